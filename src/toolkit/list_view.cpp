// The list view's portable half: the model, and which drawing each change
// asks of the backend. The column and row handles forward to their list view.
#include "kyv/toolkit/list_view.h"

#include "list_model.h"

namespace kyv::toolkit {

std::string ListColumn::Caption() const { return view_->ColumnCaption(index_); }
void ListColumn::SetCaption(std::string_view caption) { view_->SetColumnCaption(index_, caption); }
int ListColumn::Width() const { return view_->ColumnWidth(index_); }
void ListColumn::SetWidth(int pixels) { view_->SetColumnWidth(index_, pixels); }

std::string ListRow::Caption() const { return view_->CellText(index_, 0); }
void ListRow::SetCaption(std::string_view caption) { view_->SetCellText(index_, 0, caption); }
void ListRow::AddCell(std::string_view text) { view_->AddCell(index_, text); }
int ListRow::CellCount() const { return view_->CellCount(index_); }
std::string ListRow::Cell(int column) const { return view_->CellText(index_, column); }

ListView::ListView() : model_(std::make_unique<ListModel>()) {}
ListView::~ListView() = default;

int ListView::SelectedIndex() const { return model_->Selected(); }

void ListView::SetSelectedIndex(int index) {
  model_->Select(index);
  ShowSelection(model_->Selected());
}

ListColumn ListView::AddColumn() {
  const int c = model_->AddColumn();
  ShowColumn(c);
  // Cells that waited for this column.
  for (int r = 0; r < model_->RowCount(); ++r)
    if (model_->Shown(r, c)) ShowCell(r, c, model_->Cell(r, c));
  return ListColumn(this, c);
}

int ListView::ColumnCount() const { return model_->ColumnCount(); }

void ListView::ClearRows() {
  model_->ClearRows();
  RemoveRows();
}

int ListView::RowCount() const { return model_->RowCount(); }

ListRow ListView::AddRow() {
  const int r = model_->AddRow();
  ShowRow(r);
  if (model_->Shown(r, 0)) ShowCell(r, 0, model_->Cell(r, 0));
  return ListRow(this, r);
}

std::string ListView::ColumnCaption(int column) const { return model_->ColumnCaption(column); }

void ListView::SetColumnCaption(int column, std::string_view caption) {
  if (model_->SetColumnCaption(column, caption)) ShowColumnCaption(column, model_->ColumnCaption(column));
}

int ListView::ColumnWidth(int column) const { return model_->HasColumn(column) ? ShownColumnWidth(column) : 0; }

void ListView::SetColumnWidth(int column, int pixels) {
  if (model_->HasColumn(column)) ShowColumnWidth(column, pixels);
}

std::string ListView::CellText(int row, int column) const { return model_->Cell(row, column); }

void ListView::SetCellText(int row, int column, std::string_view text) {
  if (model_->SetCell(row, column, text) && model_->Shown(row, column))
    ShowCell(row, column, model_->Cell(row, column));
}

void ListView::AddCell(int row, std::string_view text) {
  const int column = model_->AddCell(row, text);
  if (column >= 0 && model_->Shown(row, column)) ShowCell(row, column, model_->Cell(row, column));
}

int ListView::CellCount(int row) const { return model_->CellCount(row); }

void ListView::ReportSelection(int row) { model_->Select(row); }

void ListView::ReportCellEdit(int row, int column, std::string_view text) { model_->SetCell(row, column, text); }

}  // namespace kyv::toolkit
