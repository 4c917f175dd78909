#include "list_model.h"

namespace kyv::toolkit {

int ListModel::AddColumn() {
  captions_.emplace_back();
  return ColumnCount() - 1;
}

std::string ListModel::ColumnCaption(int column) const {
  return HasColumn(column) ? captions_[static_cast<size_t>(column)] : std::string();
}

bool ListModel::SetColumnCaption(int column, std::string_view caption) {
  if (!HasColumn(column)) return false;
  captions_[static_cast<size_t>(column)] = std::string(caption);
  return true;
}

int ListModel::AddRow() {
  rows_.push_back({std::string()});
  return RowCount() - 1;
}

void ListModel::ClearRows() {
  rows_.clear();
  selected_ = -1;
}

int ListModel::CellCount(int row) const {
  return HasRow(row) ? static_cast<int>(rows_[static_cast<size_t>(row)].size()) : 0;
}

std::string ListModel::Cell(int row, int column) const {
  if (column < 0 || column >= CellCount(row)) return {};
  return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

bool ListModel::SetCell(int row, int column, std::string_view text) {
  if (column < 0 || column >= CellCount(row)) return false;
  rows_[static_cast<size_t>(row)][static_cast<size_t>(column)] = std::string(text);
  return true;
}

int ListModel::AddCell(int row, std::string_view text) {
  if (!HasRow(row)) return -1;
  rows_[static_cast<size_t>(row)].emplace_back(text);
  return CellCount(row) - 1;
}

}  // namespace kyv::toolkit
