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
    SetWindowSubclass(hwnd_, NoHorizontalScroll, 1, 0);
    SetWindowSubclass(hwnd_, WatchInput, 2, reinterpret_cast<DWORD_PTR>(this));
    Place(Bounds());
  }

  ~Win32ListView() override {
    RemoveWindowSubclass(hwnd_, WatchInput, 2);
    RemoveWindowSubclass(hwnd_, NoHorizontalScroll, 1);
  }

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

  // A menu of another kind becomes nullptr here, which leaves the list without a menu. The pointer
  // is not owned.
  void SetPopupMenu(PopupMenu* menu) override { menu_ = dynamic_cast<Win32PopupMenu*>(menu); }
  PopupMenu* GetPopupMenu() const override { return menu_; }
  Win32PopupMenu* ContextMenu() const override { return menu_; }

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

 protected:
  void ShowColumn(int column) override {
    LVCOLUMNW col{};
    col.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_FMT;
    col.fmt = LVCFMT_LEFT;
    col.cx = Scale(50, host_.Dpi());
    wchar_t empty[1] = {L'\0'};
    col.pszText = empty;
    SendMessageW(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
  }
  void ShowColumnCaption(int column, const std::string& caption) override {
    std::wstring text = Widen(caption);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = text.data();
    SendMessageW(hwnd_, LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
  }
  int ShownColumnWidth(int column) const override {
    return Unscale(static_cast<int>(SendMessageW(hwnd_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0)),
                   host_.Dpi());
  }
  void ShowColumnWidth(int column, int pixels) override {
    SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(Scale(pixels, host_.Dpi()), 0));
  }
  void ShowRow(int row) override {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    wchar_t empty[1] = {L'\0'};
    item.pszText = empty;
    SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  void ShowCell(int row, int column, const std::string& text) override {
    std::wstring wide = Widen(text);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = wide.data();
    SendMessageW(hwnd_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
  void RemoveRows() override { SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0); }
  void ShowSelection(int row) override {
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    if (row < 0) return;
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }

 private:
  // The user's clicks and keys change the control's selection: the model
  // learns it once the control has handled them, and before a context menu
  // opens (the list sends that from within its click).
  static LRESULT CALLBACK WatchInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR self) {
    auto* list = reinterpret_cast<Win32ListView*>(self);
    if (message == WM_CONTEXTMENU) list->ReportSelection(list->NativeSelection());
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    switch (message) {
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_KEYDOWN:
        list->ReportSelection(list->NativeSelection());
        break;
      default:
        break;
    }
    return result;
  }
  int NativeSelection() const {
    return static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  LONG Style() const { return GetWindowLongW(hwnd_, GWL_STYLE); }
  DWORD ExStyle() const { return static_cast<DWORD>(SendMessageW(hwnd_, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)); }
  void SetStyle(LONG mask, LONG value) {
    SetWindowLongW(hwnd_, GWL_STYLE, (Style() & ~mask) | value);
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  void SetExStyle(DWORD mask, bool on) {
    SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, mask, on ? mask : 0);
  }

  Win32PopupMenu* menu_ = nullptr;
  // The DPI the control's current column widths belong to; Restyle replaces it only after reading
  // them.
  UINT dpi_ = host_.Dpi();
};

}  // namespace

Placed* NewListView(Host& host, const ControlLayout& layout, Placed* parent) {
  return new Win32ListView(host, layout, parent);
}

}  // namespace kyv::toolkit::win32
