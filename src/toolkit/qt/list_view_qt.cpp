#include "qt/list_view_qt.h"

#include <QHeaderView>
#include <QTableWidget>
#include <vector>

#include "kyv/toolkit/list_view.h"
#include "qt/menu_qt.h"
#include "qt/text_qt.h"

namespace kyv::toolkit::qt {
namespace {

class QtListView final : public QtControl<ListView> {
 public:
  QtListView(const ControlLayout& l, QWidget* parent, Size baseParent)
      : QtControl(new QTableWidget(parent), l, baseParent), table_(static_cast<QTableWidget*>(widget_)) {
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(false);
    // The window sizes the columns to the list's outer width, which exceeds the
    // viewport by the frame's few pixels; a scroll bar for those would only
    // take a row's room. Texts too long for their cell are elided instead.
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(table_, &QWidget::customContextMenuRequested, table_, [this](const QPoint& pos) {
      if (menu_ != nullptr) menu_->PopupAt(table_->viewport()->mapToGlobal(pos));
    });
    SetReportStyle(false);
    SetRowSelect(false);
    SetReadOnly(false);
    SetGridLines(false);
  }

  void SetReportStyle(bool on) override {
    report_ = on;
    table_->horizontalHeader()->setVisible(on);
  }
  void SetRowSelect(bool on) override {
    rowSelect_ = on;
    table_->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  }
  void SetReadOnly(bool on) override {
    readOnly_ = on;
    table_->setEditTriggers(on ? QAbstractItemView::NoEditTriggers : QAbstractItemView::DoubleClicked);
  }
  void SetGridLines(bool on) override {
    grid_ = on;
    table_->setShowGrid(on);
  }
  bool IsReportStyle() const override { return report_; }
  bool IsRowSelect() const override { return rowSelect_; }
  bool IsReadOnly() const override { return readOnly_; }
  bool HasGridLines() const override { return grid_; }

  int Width() const override { return table_->width(); }

  int SelectedIndex() const override {
    const auto rows = table_->selectionModel()->selectedRows();
    if (!rows.isEmpty()) return rows.front().row();
    const auto items = table_->selectedItems();
    return items.isEmpty() ? -1 : items.front()->row();
  }
  void SetSelectedIndex(int index) override {
    if (index >= 0 && index < RowCount()) {
      table_->selectRow(index);
    } else {
      table_->clearSelection();
    }
  }

  ListColumn AddColumn() override {
    const int c = table_->columnCount();
    table_->setColumnCount(c + 1);
    table_->setHorizontalHeaderItem(c, new QTableWidgetItem());
    table_->setColumnWidth(c, 50);
    for (int r = 0; r < RowCount(); ++r) ShowCell(r, c);
    return ListColumn(this, c);
  }
  int ColumnCount() const override { return table_->columnCount(); }

  void ClearRows() override {
    table_->clearSelection();
    table_->setRowCount(0);
    cells_.clear();
  }
  int RowCount() const override { return static_cast<int>(cells_.size()); }
  ListRow AddRow() override {
    const int r = RowCount();
    cells_.push_back({std::string()});
    table_->insertRow(r);
    ShowCell(r, 0);
    return ListRow(this, r);
  }

  void SetPopupMenu(PopupMenu* menu) override { menu_ = dynamic_cast<QtPopupMenu*>(menu); }
  PopupMenu* GetPopupMenu() const override { return menu_; }

  std::string ColumnCaption(int column) const override {
    const QTableWidgetItem* h = HasColumn(column) ? table_->horizontalHeaderItem(column) : nullptr;
    return h != nullptr ? FromQt(h->text()) : std::string();
  }
  void SetColumnCaption(int column, std::string_view caption) override {
    if (HasColumn(column)) table_->horizontalHeaderItem(column)->setText(ToQt(caption));
  }
  int ColumnWidth(int column) const override { return HasColumn(column) ? table_->columnWidth(column) : 0; }
  void SetColumnWidth(int column, int pixels) override {
    if (HasColumn(column)) table_->setColumnWidth(column, pixels);
  }
  std::string CellText(int row, int column) const override {
    if (row < 0 || row >= RowCount() || column < 0 || column >= CellCount(row)) return {};
    const QTableWidgetItem* item = table_->item(row, column);
    return item != nullptr ? FromQt(item->text()) : Cells(row)[static_cast<size_t>(column)];
  }
  void SetCellText(int row, int column, std::string_view text) override {
    if (row < 0 || row >= RowCount() || column < 0 || column >= CellCount(row)) return;
    Cells(row)[static_cast<size_t>(column)] = std::string(text);
    ShowCell(row, column);
  }
  void AddCell(int row, std::string_view text) override {
    if (row < 0 || row >= RowCount()) return;
    Cells(row).emplace_back(text);
    ShowCell(row, CellCount(row) - 1);
  }
  int CellCount(int row) const override {
    return row >= 0 && row < RowCount() ? static_cast<int>(Cells(row).size()) : 0;
  }

 private:
  bool HasColumn(int column) const { return column >= 0 && column < table_->columnCount(); }
  std::vector<std::string>& Cells(int row) { return cells_[static_cast<size_t>(row)]; }
  const std::vector<std::string>& Cells(int row) const { return cells_[static_cast<size_t>(row)]; }

  // Puts the stored text of a cell into the table when its column exists.
  void ShowCell(int row, int column) {
    if (!HasColumn(column) || column >= CellCount(row)) return;
    auto* item = new QTableWidgetItem(ToQt(Cells(row)[static_cast<size_t>(column)]));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (readOnly_ ? Qt::NoItemFlags : Qt::ItemIsEditable));
    table_->setItem(row, column, item);
  }

  QTableWidget* table_;
  std::vector<std::vector<std::string>> cells_;
  QtPopupMenu* menu_ = nullptr;
  bool report_ = false;
  bool rowSelect_ = false;
  bool readOnly_ = false;
  bool grid_ = false;
};

}  // namespace

Placed* NewListView(const ControlLayout& layout, QWidget* parent, Size baseParent) {
  return new QtListView(layout, parent, baseParent);
}

}  // namespace kyv::toolkit::qt
