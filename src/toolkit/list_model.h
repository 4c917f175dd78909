// What a list view holds, apart from how it is drawn: the columns' captions,
// the rows' cells and the selected row, and what each change does to them.
// Both backends draw from it (list_view.cpp joins it to the backend's
// drawing and input); nothing here knows a widget.
//
// Rows hold their cells (cell 0 is the caption); a row may hold more cells
// than there are columns: those are kept and shown once their column exists.
// Out-of-range indices read as empty or 0, and writes to them are refused
// (false or -1). The selection is -1 or a row that exists: selecting outside
// the rows selects none, and clearing the rows ends it.
//
// A plain value; one thread (the UI thread) uses it. Nothing fails.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kyv::toolkit {

class ListModel {
 public:
  // The new column's index.
  int AddColumn();
  int ColumnCount() const { return static_cast<int>(captions_.size()); }
  bool HasColumn(int column) const { return column >= 0 && column < ColumnCount(); }
  std::string ColumnCaption(int column) const;
  bool SetColumnCaption(int column, std::string_view caption);

  // The new row's index; it holds an empty caption.
  int AddRow();
  int RowCount() const { return static_cast<int>(rows_.size()); }
  bool HasRow(int row) const { return row >= 0 && row < RowCount(); }
  // Every row goes, and the selection with them; the columns stay.
  void ClearRows();

  int CellCount(int row) const;
  std::string Cell(int row, int column) const;
  bool SetCell(int row, int column, std::string_view text);
  // Appends the row's next cell; its column index, or -1 without the row.
  int AddCell(int row, std::string_view text);
  // Whether the cell exists and has a column to be shown in.
  bool Shown(int row, int column) const { return HasColumn(column) && column < CellCount(row); }

  int Selected() const { return selected_; }
  // The row, or none (-1) when it does not exist.
  void Select(int row) { selected_ = HasRow(row) ? row : -1; }

 private:
  std::vector<std::string> captions_;
  std::vector<std::vector<std::string>> rows_;
  int selected_ = -1;
};

}  // namespace kyv::toolkit
