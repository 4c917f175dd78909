// A list view in report style: rows of cells under captioned columns.
//
// The first cell of a row is its caption; further cells are appended one by
// one. Column and row handles are small values naming an index in their
// list view; they stay usable while that index exists (ClearRows ends every
// row handle). Cells beyond the column count are kept and shown once enough
// columns exist. Rows are indexed from 0; -1 means no row.
//
// Thread: UI thread only.
#pragma once

#include <string>
#include <string_view>

#include "kyv/toolkit/controls.h"

namespace kyv::toolkit {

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

  virtual int SelectedIndex() const = 0;
  // As the user: selects row `index`; outside the rows selects none.
  virtual void SetSelectedIndex(int index) = 0;

  virtual ListColumn AddColumn() = 0;
  virtual int ColumnCount() const = 0;
  ListColumn Column(int index) { return ListColumn(this, index); }

  virtual void ClearRows() = 0;
  virtual int RowCount() const = 0;
  virtual ListRow AddRow() = 0;
  ListRow Row(int index) { return ListRow(this, index); }

  // Makes `menu` the context menu in place of the one attached before;
  // nullptr detaches. The menu must belong to the list's window.
  virtual void SetPopupMenu(PopupMenu* menu) = 0;
  virtual PopupMenu* GetPopupMenu() const = 0;

  // Cell access behind the handles. Out-of-range indices read as empty and
  // writes to them are ignored.
  virtual std::string ColumnCaption(int column) const = 0;
  virtual void SetColumnCaption(int column, std::string_view caption) = 0;
  virtual int ColumnWidth(int column) const = 0;
  virtual void SetColumnWidth(int column, int pixels) = 0;
  virtual std::string CellText(int row, int column) const = 0;
  virtual void SetCellText(int row, int column, std::string_view text) = 0;
  virtual void AddCell(int row, std::string_view text) = 0;
  virtual int CellCount(int row) const = 0;
};

}  // namespace kyv::toolkit
