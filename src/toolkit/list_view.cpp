// The column and row handles forward to their list view.
#include "kyv/toolkit/list_view.h"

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

}  // namespace kyv::toolkit
