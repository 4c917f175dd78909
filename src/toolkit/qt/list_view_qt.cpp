#include "qt/list_view_qt.h"

#include <QHeaderView>
#include <QTableWidget>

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
    // What the user selects and edits goes back to the list's model.
    QObject::connect(table_, &QTableWidget::itemSelectionChanged, table_,
                     [this] { ReportSelection(NativeSelection()); });
    QObject::connect(table_, &QTableWidget::itemChanged, table_, [this](QTableWidgetItem* item) {
      ReportCellEdit(item->row(), item->column(), FromQt(item->text()));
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

  void SetPopupMenu(PopupMenu* menu) override { menu_ = dynamic_cast<QtPopupMenu*>(menu); }
  PopupMenu* GetPopupMenu() const override { return menu_; }

 protected:
  void ShowColumn(int column) override {
    table_->setColumnCount(column + 1);
    table_->setHorizontalHeaderItem(column, new QTableWidgetItem());
    table_->setColumnWidth(column, 50);
  }
  void ShowColumnCaption(int column, const std::string& caption) override {
    table_->horizontalHeaderItem(column)->setText(ToQt(caption));
  }
  int ShownColumnWidth(int column) const override { return table_->columnWidth(column); }
  void ShowColumnWidth(int column, int pixels) override { table_->setColumnWidth(column, pixels); }
  void ShowRow(int row) override { table_->insertRow(row); }
  void ShowCell(int row, int column, const std::string& text) override {
    auto* item = new QTableWidgetItem(ToQt(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (readOnly_ ? Qt::NoItemFlags : Qt::ItemIsEditable));
    table_->setItem(row, column, item);
  }
  void RemoveRows() override {
    table_->clearSelection();
    table_->setRowCount(0);
  }
  void ShowSelection(int row) override {
    if (row >= 0) {
      table_->selectRow(row);
    } else {
      table_->clearSelection();
    }
  }

 private:
  int NativeSelection() const {
    const auto rows = table_->selectionModel()->selectedRows();
    if (!rows.isEmpty()) return rows.front().row();
    const auto items = table_->selectedItems();
    return items.isEmpty() ? -1 : items.front()->row();
  }

  QTableWidget* table_;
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
