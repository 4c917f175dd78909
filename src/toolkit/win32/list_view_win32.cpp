/*
 * Drives a native list-view control while keeping a parallel copy of its cell texts and a count of
 * its columns. A text write goes into the copy first, and ShowCell then passes it to the control
 * if its column exists; AddColumn later brings over the texts that were waiting for the new
 * column. Rows are added and cleared in the copy and the control together, because one index
 * addresses both. The style switches are not stored here but read back from the window. Column
 * widths are converted between layout and device pixels on their way in and out.
 */
#include "win32/list_view_win32.h"

#include <vector>

#include "kyv/toolkit/list_view.h"

namespace kyv::toolkit::win32 {
namespace {

// SelectedIndex returns a single index, which relies on LVS_SINGLESEL. LVS_SHOWSELALWAYS keeps the
// selection drawn while another control has the focus.
constexpr DWORD kViewStyles = LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;

// The window sizes the columns to the list's outer width, which exceeds the
// client area by the frame's few pixels; a horizontal scroll bar for those
// would only take a row's room. The list shows texts too long for their cell
// with an ellipsis instead, so it never gets one.
LRESULT CALLBACK NoHorizontalScroll(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  // The client area is worked out in this message, so the style bit has to be gone before
  // DefSubclassProc runs; cleared afterwards, the bar's row would already have been taken off.
  if (message == WM_NCCALCSIZE) {
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    if (style & WS_HSCROLL) SetWindowLongW(hwnd, GWL_STYLE, style & ~WS_HSCROLL);
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

class Win32ListView final : public Win32Control<ListView>, public ContextMenuSource {
 public:
  Win32ListView(Host& host, const ControlLayout& l, Placed* parent)
      : Win32Control(host, l, parent, WC_LISTVIEWW, kViewStyles | LVS_LIST, WS_EX_CLIENTEDGE, "") {
    // Installed before Place, so that a size calculation caused by placing already passes through
    // it. Procedure and id 1 together identify the subclass, and the destructor must name the same
    // pair to remove it.
    SetWindowSubclass(hwnd_, NoHorizontalScroll, 1, 0);
    Place(Bounds());
  }

  ~Win32ListView() override { RemoveWindowSubclass(hwnd_, NoHorizontalScroll, 1); }

  // The view is a two-bit number, not a flag: LVS_REPORT is 1 and LVS_LIST is 3. The whole mask is
  // therefore cleared before the new value goes in, and IsReportStyle compares the masked value,
  // since testing bit 1 alone would also match the list view.
  void SetReportStyle(bool on) override { SetStyle(LVS_TYPEMASK, on ? LVS_REPORT : LVS_LIST); }
  void SetRowSelect(bool on) override { SetExStyle(LVS_EX_FULLROWSELECT, on); }
  // The sense is reversed: the style bit allows editing, so read-only means the bit is off.
  void SetReadOnly(bool on) override { SetStyle(LVS_EDITLABELS, on ? 0 : LVS_EDITLABELS); }
  void SetGridLines(bool on) override { SetExStyle(LVS_EX_GRIDLINES, on); }
  bool IsReportStyle() const override { return (Style() & LVS_TYPEMASK) == LVS_REPORT; }
  bool IsRowSelect() const override { return (ExStyle() & LVS_EX_FULLROWSELECT) != 0; }
  bool IsReadOnly() const override { return (Style() & LVS_EDITLABELS) == 0; }
  bool HasGridLines() const override { return (ExStyle() & LVS_EX_GRIDLINES) != 0; }

  int Width() const override { return Bounds().width; }

  int SelectedIndex() const override {
    // Starting at -1 makes the search include the first item; the result is -1 when nothing is
    // selected.
    return static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  void SetSelectedIndex(int index) override {
    // Item index -1 addresses every item, and a zero state under this mask clears both bits. An
    // index out of range, such as -1, therefore ends up as a plain deselection.
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    if (index < 0 || index >= RowCount()) return;
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }

  ListColumn AddColumn() override {
    const int c = ColumnCount();
    LVCOLUMNW col{};
    col.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_FMT;
    col.fmt = LVCFMT_LEFT;
    col.cx = Scale(50, host_.Dpi());
    // pszText is a pointer to non-const, so an empty literal cannot be given to it directly.
    wchar_t empty[1] = {L'\0'};
    col.pszText = empty;
    // The message answers with the new column's index, or -1 on failure. Counting only a match
    // keeps HasColumn from accepting a column the control does not have, and ShowCell below then
    // does nothing.
    if (SendMessageW(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col)) == c) {
      ++columns_;
    }
    // Rows may already hold texts for this column, added while it did not exist.
    for (int r = 0; r < RowCount(); ++r) ShowCell(r, c);
    return ListColumn(this, c);
  }
  int ColumnCount() const override { return columns_; }

  void ClearRows() override {
    SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0);
    cells_.clear();
  }
  int RowCount() const override { return static_cast<int>(cells_.size()); }
  ListRow AddRow() override {
    const int r = RowCount();
    // A new row starts with one empty cell, the one for column 0. The first AddCell on it thus
    // fills column 1; column 0 is set through SetCellText.
    cells_.push_back({std::string()});
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = r;
    wchar_t empty[1] = {L'\0'};
    item.pszText = empty;
    SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return ListRow(this, r);
  }

  // A menu of another kind becomes nullptr here, which leaves the list without a menu. The pointer
  // is not owned.
  void SetPopupMenu(PopupMenu* menu) override { menu_ = dynamic_cast<Win32PopupMenu*>(menu); }
  PopupMenu* GetPopupMenu() const override { return menu_; }
  Win32PopupMenu* ContextMenu() const override { return menu_; }

  std::string ColumnCaption(int column) const override {
    if (!HasColumn(column)) return {};
    wchar_t buffer[512] = {};
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = buffer;
    col.cchTextMax = 512;
    SendMessageW(hwnd_, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
    return Narrow(buffer);
  }
  void SetColumnCaption(int column, std::string_view caption) override {
    if (!HasColumn(column)) return;
    std::wstring text = Widen(caption);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = text.data();
    SendMessageW(hwnd_, LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
  }
  int ColumnWidth(int column) const override {
    if (!HasColumn(column)) return 0;
    return Unscale(static_cast<int>(SendMessageW(hwnd_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0)),
                   host_.Dpi());
  }
  void SetColumnWidth(int column, int pixels) override {
    if (!HasColumn(column)) return;
    SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(Scale(pixels, host_.Dpi()), 0));
  }
  std::string CellText(int row, int column) const override {
    if (row < 0 || row >= RowCount() || column < 0 || column >= CellCount(row)) return {};
    // The control knows nothing of a cell whose column is still to come, so the copy answers for
    // it.
    if (!HasColumn(column)) return Cells(row)[static_cast<size_t>(column)];
    std::wstring buffer(4096, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    const auto length = SendMessageW(hwnd_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    // The returned length leaves out the terminating zero; without the cut the text would carry
    // the rest of the 4096 characters as zeros.
    buffer.resize(static_cast<size_t>(length > 0 ? length : 0));
    return Narrow(buffer);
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

  // Column widths are kept in layout pixels across a change of DPI.
  void Restyle() override {
    // The widths must be read with the DPI they were set under, which is dpi_; ColumnWidth would
    // use the host's, possibly the new one already. For example, a column of 100 device pixels is
    // 200 wide after the DPI doubles, and its layout width stays the same.
    std::vector<int> widths;
    for (int c = 0; c < ColumnCount(); ++c) {
      widths.push_back(Unscale(static_cast<int>(SendMessageW(hwnd_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0)),
                               dpi_));
    }
    dpi_ = host_.Dpi();
    Win32Control::Restyle();
    for (int c = 0; c < static_cast<int>(widths.size()); ++c) SetColumnWidth(c, widths[static_cast<size_t>(c)]);
  }

 private:
  LONG Style() const { return GetWindowLongW(hwnd_, GWL_STYLE); }
  DWORD ExStyle() const { return static_cast<DWORD>(SendMessageW(hwnd_, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)); }
  void SetStyle(LONG mask, LONG value) {
    SetWindowLongW(hwnd_, GWL_STYLE, (Style() & ~mask) | value);
    // Windows keeps frame data cached after a style change; SWP_FRAMECHANGED makes it recalculate
    // the frame, while the other flags leave position, size, order and activation alone.
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  void SetExStyle(DWORD mask, bool on) {
    // The mask in wParam limits the change to these bits, so grid lines and row select do not
    // disturb each other.
    SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, mask, on ? mask : 0);
  }
  bool HasColumn(int column) const { return column >= 0 && column < ColumnCount(); }
  std::vector<std::string>& Cells(int row) { return cells_[static_cast<size_t>(row)]; }
  const std::vector<std::string>& Cells(int row) const { return cells_[static_cast<size_t>(row)]; }

  // Puts the stored text of a cell into the list when its column exists.
  void ShowCell(int row, int column) {
    // Both cases are normal: a cell ahead of its column, and, when AddColumn walks the rows, a row
    // shorter than the new column's index.
    if (!HasColumn(column) || column >= CellCount(row)) return;
    std::wstring text = Widen(Cells(row)[static_cast<size_t>(column)]);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    SendMessageW(hwnd_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }

  // Indexed by row, then column; rows may differ in length and may be longer than columns_.
  std::vector<std::vector<std::string>> cells_;
  Win32PopupMenu* menu_ = nullptr;
  int columns_ = 0;
  // The DPI the control's current column widths belong to; Restyle replaces it only after reading
  // them.
  UINT dpi_ = host_.Dpi();
};

}  // namespace

Placed* NewListView(Host& host, const ControlLayout& layout, Placed* parent) {
  return new Win32ListView(host, layout, parent);
}

}  // namespace kyv::toolkit::win32
