// A list view in report style: rows of cells under captioned columns.
//
// The first cell of a row is its caption; further cells are appended one by
// one. Column and row handles are small values naming an index in their
// list view; they stay usable while that index exists (ClearRows ends every
// row handle). Cells beyond the column count are kept and shown once enough
// columns exist. Rows are indexed from 0; -1 means no row.
//
// What the list holds (captions, cells, the selection) is kept in one
// portable model (list_model.h) by this class; a backend only draws the
// changes it is told of (the protected Show* and Remove* calls) and reports
// what the user did there (ReportSelection, ReportCellEdit).
//
// Thread: UI thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kyv/toolkit/controls.h"

namespace kyv::toolkit {

class ListModel;
class ListView;
class PopupMenu;

class ListColumn {
 public:
  ListColumn(ListView* view, int index) : view_(view), index_(index) {}
  int Index() const { return index_; }
  std::string Caption() const;
  void SetCaption(std::string_view caption);
  int Width() const;
  void SetWidth(int pixels);

 private:
  ListView* view_;
  int index_;
};

class ListRow {
 public:
  ListRow(ListView* view, int index) : view_(view), index_(index) {}
  int Index() const { return index_; }
  std::string Caption() const;
  void SetCaption(std::string_view caption);
  // Appends the row's next cell (the second, third, ... column's text).
  void AddCell(std::string_view text);
  int CellCount() const;  // the caption counts as cell 0
  std::string Cell(int column) const;  // empty when out of range

 private:
  ListView* view_;
  int index_;
};

class ListView : public Control {
 public:
  ListView();
  ~ListView() override;

  // Report style (column headers shown), whole-row selection, read-only
  // cells, grid lines.
  virtual void SetReportStyle(bool on) = 0;
  virtual void SetRowSelect(bool on) = 0;
  virtual void SetReadOnly(bool on) = 0;
  virtual void SetGridLines(bool on) = 0;
  virtual bool IsReportStyle() const = 0;
  virtual bool IsRowSelect() const = 0;
  virtual bool IsReadOnly() const = 0;
  virtual bool HasGridLines() const = 0;

  // Width of the whole control in pixels.
  virtual int Width() const = 0;

  int SelectedIndex() const;
  // As the user: selects row `index`; outside the rows selects none.
  void SetSelectedIndex(int index);

  ListColumn AddColumn();
  int ColumnCount() const;
  ListColumn Column(int index) { return ListColumn(this, index); }

  void ClearRows();
  int RowCount() const;
  ListRow AddRow();
  ListRow Row(int index) { return ListRow(this, index); }

  // Makes `menu` the context menu in place of the one attached before;
  // nullptr detaches. The menu must belong to the list's window.
  virtual void SetPopupMenu(PopupMenu* menu) = 0;
  virtual PopupMenu* GetPopupMenu() const = 0;

  // Cell access behind the handles. Out-of-range indices read as empty and
  // writes to them are ignored.
  std::string ColumnCaption(int column) const;
  void SetColumnCaption(int column, std::string_view caption);
  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int pixels);
  std::string CellText(int row, int column) const;
  void SetCellText(int row, int column, std::string_view text);
  void AddCell(int row, std::string_view text);
  int CellCount(int row) const;

 protected:
  // Drawing, called once the model has changed; indices are in range.
  // A new column (empty caption), its caption and width in layout pixels.
  virtual void ShowColumn(int column) = 0;
  virtual void ShowColumnCaption(int column, const std::string& caption) = 0;
  virtual int ShownColumnWidth(int column) const = 0;
  virtual void ShowColumnWidth(int column, int pixels) = 0;
  // A new last row with an empty caption; a cell whose column exists.
  virtual void ShowRow(int row) = 0;
  virtual void ShowCell(int row, int column, const std::string& text) = 0;
  virtual void RemoveRows() = 0;
  // The selected row, or none (-1).
  virtual void ShowSelection(int row) = 0;

  // Input: the user selected a row (-1: none) or edited a cell's text.
  void ReportSelection(int row);
  void ReportCellEdit(int row, int column, std::string_view text);

 private:
  std::unique_ptr<ListModel> model_;
};

}  // namespace kyv::toolkit
