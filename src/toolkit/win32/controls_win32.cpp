#include "win32/controls_win32.h"

#include <algorithm>
#include <vector>

namespace kyv::toolkit::win32 {
namespace {

DWORD LabelStyle(unsigned style) {
  DWORD s = SS_NOTIFY | SS_NOPREFIX;  // SS_NOTIFY: the label takes its clicks
  // The alignments are values of one field, not separate flags, so exactly one is chosen; right
  // wins if the layout sets both right and centre.
  if (style & kStyleAlignRight) {
    s |= SS_RIGHT;
  } else if (style & kStyleAlignHCenter) {
    s |= SS_CENTER;
  } else {
    s |= SS_LEFTNOWORDWRAP;
  }
  if (style & kStyleAlignVCenter) s |= SS_CENTERIMAGE;
  return s;
}

class Win32Label final : public Win32Control<Label> {
 public:
  Win32Label(Host& host, const ControlLayout& l, Placed* parent)
      : Win32Control(host, l, parent, L"STATIC", LabelStyle(l.style), 0, l.text),
        autoSize_(l.style & kStyleAutoSize),
        vCentred_(l.style & kStyleAlignVCenter) {
    Place(Bounds());
  }
  std::string Caption() const override { return WindowText(hwnd_); }
  void SetCaption(std::string_view caption) override {
    // A vertically centred label is drawn as one line; a caption of several
    // lines is drawn from the top instead, each line as it is.
    if (vCentred_) {
      const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
      const bool lines = caption.find('\n') != std::string_view::npos;
      SetWindowLongPtrW(hwnd_, GWL_STYLE, lines ? style & ~LONG_PTR{SS_CENTERIMAGE} : style | SS_CENTERIMAGE);
    }
    SetWindowTextUtf8(hwnd_, caption);
    if (autoSize_) Place(Bounds());
  }
  void Click() override { SendMessageW(host_.Handle(), WM_COMMAND, MAKEWPARAM(Id(), STN_CLICKED), LPARAM(hwnd_)); }
  bool Connect(Event e, std::function<void()> fire) override {
    if (e != Event::Click) return false;
    onClick_ = std::move(fire);
    return true;
  }
  void OnCommand(WORD code) override {
    if (code == STN_CLICKED && onClick_) onClick_();
  }
  bool TakesFocus() const override { return false; }

 protected:
  // An auto-sized label keeps only the position it is given. The measured size is what gets
  // recorded, so Bounds reports the real extent, also after a relayout.
  void Place(Rect r) override {
    if (autoSize_) {
      const Size s = TextSize();
      r.width = s.width;
      r.height = s.height;
    }
    Win32Control::Place(r);
  }

 private:
  // The caption's size in the label's font, in layout pixels.
  Size TextSize() const {
    std::wstring text = Widen(WindowText(hwnd_));
    // An empty caption is measured as one space, which keeps the label a line high instead of
    // collapsing it.
    if (text.empty()) text = L" ";
    HDC dc = GetDC(hwnd_);
    // A fresh device context has the system's default font, not the one sent by WM_SETFONT, so the
    // label's font is selected for measuring and the old one put back before the release.
    HGDIOBJ old = SelectObject(dc, host_.Font());
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    const UINT dpi = host_.Dpi();
    // The extra pixel makes up for rounding down. At 240 DPI a text 51 pixels wide becomes 20.4,
    // rounded to 20, which scales back to only 50; 21 scales to 53 and the text fits.
    return {MulDiv(r.right - r.left, kDesignDpi, static_cast<int>(dpi)) + 1,
            MulDiv(r.bottom - r.top, kDesignDpi, static_cast<int>(dpi)) + 1};
  }

  bool autoSize_;
  bool vCentred_;
  std::function<void()> onClick_;
};

class Win32Button final : public Win32Control<Button> {
 public:
  Win32Button(Host& host, const ControlLayout& l, Placed* parent)
      : Win32Control(host, l, parent, L"BUTTON", BS_PUSHBUTTON, 0, l.text) {
    Place(Bounds());
  }
  std::string Caption() const override { return WindowText(hwnd_); }
  void SetCaption(std::string_view caption) override { SetWindowTextUtf8(hwnd_, caption); }
  // The notification the button sends its form when it is pressed.
  void Click() override { SendMessageW(host_.Handle(), WM_COMMAND, MAKEWPARAM(Id(), BN_CLICKED), LPARAM(hwnd_)); }
  bool Connect(Event e, std::function<void()> fire) override {
    if (e != Event::Click) return false;
    onClick_ = std::move(fire);
    return true;
  }
  void OnCommand(WORD code) override {
    if (code == BN_CLICKED && onClick_) onClick_();
  }

 private:
  std::function<void()> onClick_;
};

// A frame drawn on the form, not a parent window: its children are placed by the area that
// ChildArea reports. The sizes from the layout are kept so that the client area can be worked out
// for any later size.
class Win32GroupBox final : public Win32Control<GroupBox> {
 public:
  Win32GroupBox(Host& host, const ControlLayout& l, Placed* parent)
      : Win32Control(host, l, parent, L"BUTTON", BS_GROUPBOX, 0, l.text),
        designBox_{l.bounds.width, l.bounds.height}, designClient_(l.client), outer_(parent) {
    Place(Bounds());
  }
  std::string Caption() const override { return WindowText(hwnd_); }
  void SetCaption(std::string_view caption) override { SetWindowTextUtf8(hwnd_, caption); }
  Rect ClientRect() const override {
    const Rect b = Bounds();
    return detail::GroupClientRect({b.width, b.height}, designBox_, designClient_);
  }
  Rect ChildArea() const override {
    const Rect b = Bounds();
    // Adds up the offsets of all enclosing boxes. A box at (10, 20) whose client area starts at
    // (2, 15) gives its children the origin (12, 35); a box at (5, 5) inside it, with the same
    // inset, gives (19, 55).
    const Rect origin = outer_ != nullptr ? outer_->ChildArea() : Rect{};
    const Rect c = ClientRect();
    return {origin.left + b.left + c.left, origin.top + b.top + c.top, c.width, c.height};
  }
  bool IsGroupBox() const override { return true; }
  bool TakesFocus() const override { return false; }

 private:
  Size designBox_;
  Size designClient_;
  Placed* outer_;
};

class Win32Edit final : public Win32Control<Edit> {
 public:
  Win32Edit(Host& host, const ControlLayout& l, Placed* parent)
      : Win32Control(host, l, parent, L"EDIT", ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE, l.text) {
    Place(Bounds());
  }
  std::string Text() const override { return WindowText(hwnd_); }
  // An edit reports a change for every WM_SETTEXT; setting the same text
  // changes nothing, so it sends none.
  void SetText(std::string_view text) override {
    if (Text() != text) SetWindowTextUtf8(hwnd_, text);
  }
  std::string ToolTip() const override { return toolTip_; }
  // A tooltip control of the edit's own, made on the first text, which
  // shows the text while the pointer rests on the edit (TTF_SUBCLASS: it
  // watches the edit's mouse messages itself).
  void SetToolTip(std::string_view text) override {
    toolTip_ = std::string(text);
    std::wstring wide = Widen(toolTip_);
    if (tip_ == nullptr) {
      if (toolTip_.empty()) return;
      tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, host_.Handle(), nullptr,
                             GetModuleHandleW(nullptr), nullptr);
      if (tip_ == nullptr) return;
      // Several lines: a width makes the control break at line feeds.
      SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 1000);
      TTTOOLINFOW info = ToolInfo(wide);
      SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
      return;
    }
    TTTOOLINFOW info = ToolInfo(wide);
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  }
  bool Connect(Event e, std::function<void()> fire) override {
    if (e != Event::Change) return false;
    onChange_ = std::move(fire);
    return true;
  }
  void OnCommand(WORD code) override {
    if (code == EN_CHANGE && onChange_) onChange_();
  }

 private:
  TTTOOLINFOW ToolInfo(std::wstring& text) const {
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = host_.Handle();
    info.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    info.lpszText = text.data();
    return info;
  }

  std::function<void()> onChange_;
  std::string toolTip_;
  HWND tip_ = nullptr;  // owned by the window: destroyed with it
};

class Win32ProgressBar final : public Win32Control<ProgressBar> {
 public:
  Win32ProgressBar(Host& host, const ControlLayout& l, Placed* parent)
      : Win32Control(host, l, parent, PROGRESS_CLASSW, 0, 0, "") {
    SetRange(0, 100);
    Place(Bounds());
  }
  // The native bar clamps its position into the range, also when the range
  // changes.
  void SetMinimum(int value) override { SetRange(value, std::max(value, Maximum())); }
  // A limit that crosses the other one takes it along: with a range of 0 to 100, a maximum of -5
  // gives -5 to -5, and a minimum of 150 gives 150 to 150.
  void SetMaximum(int value) override { SetRange(std::min(value, Minimum()), value); }
  void SetPosition(int value) override { SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(value), 0); }
  // PBM_GETRANGE returns the low limit for TRUE and the high one for FALSE.
  int Minimum() const override { return static_cast<int>(SendMessageW(hwnd_, PBM_GETRANGE, TRUE, 0)); }
  int Maximum() const override { return static_cast<int>(SendMessageW(hwnd_, PBM_GETRANGE, FALSE, 0)); }
  int Position() const override { return static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0)); }
  bool TakesFocus() const override { return false; }

 private:
  void SetRange(int lo, int hi) {
    // Read before the range changes, then clamped: position 80 becomes 50 when the maximum drops
    // to 50. std::clamp needs lo <= hi, which the callers ensure.
    const int pos = Position();
    SendMessageW(hwnd_, PBM_SETRANGE32, static_cast<WPARAM>(lo), static_cast<LPARAM>(hi));
    SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(std::clamp(pos, lo, hi)), 0);
  }
};

// A drop-down list. The layout's height is that of the closed box; the
// window itself is taller by the room of its open list. The list draws its
// own items (CBS_OWNERDRAWFIXED), because only an owner-drawn list takes an
// item height of the program's on every system.
constexpr DWORD kComboStyle = WS_VSCROLL | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;

class Win32ComboBox final : public Win32Control<ComboBox> {
 public:
  Win32ComboBox(Host& host, const ControlLayout& l, Placed* parent)
      : Win32Control(host, l, parent, WC_COMBOBOXW, CBS_DROPDOWNLIST | kComboStyle, 0, "") {
    // Set before Place, because ExtraHeight computes the open list's room from it.
    itemHeight_ = l.itemHeight;
    ApplyItemHeight();
    Place(Bounds());
  }
  // Switching between list-only and typed entry needs a new window of the
  // other style; items and selection move over.
  void SetListOnly(bool listOnly) override {
    if (listOnly == listOnly_) return;
    listOnly_ = listOnly;
    // SelectedIndex asks the window in hwnd_, so it must be read before that is replaced.
    const int selected = SelectedIndex();
    HWND old = hwnd_;
    // The new window keeps the control's id, so its notifications still reach this object, and
    // takes over the old one's tab stop.
    hwnd_ = CreateWindowExW(0, WC_COMBOBOXW, L"",
                            WS_CHILD | WS_VISIBLE | kComboStyle | (listOnly ? CBS_DROPDOWNLIST : CBS_DROPDOWN) |
                                (GetWindowLongW(old, GWL_STYLE) & WS_TABSTOP),
                            0, 0, 0, 0, host_.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id())),
                            GetModuleHandleW(nullptr), nullptr);
    // Dialog navigation follows the z-order, so the new window goes directly behind the old one to
    // keep its place in the tab order. The old window must still exist for this.
    SetWindowPos(hwnd_, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DestroyWindow(old);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(host_.Font()), FALSE);
    for (const auto& item : items_) SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    ApplyItemHeight();
    // Has to follow the items: in an empty list every index is out of range and would clear the
    // selection.
    SetSelectedIndex(selected);
    Place(Bounds());
  }
  bool IsListOnly() const override { return listOnly_; }
  void SetItemHeight(int pixels) override {
    itemHeight_ = pixels;
    ApplyItemHeight();
  }
  int ItemHeight() const override {
    const auto h = SendMessageW(hwnd_, CB_GETITEMHEIGHT, 0, 0);
    return h > 0 ? Unscale(static_cast<int>(h), host_.Dpi()) : 0;
  }
  void AddItem(std::string_view text) override {
    // The style has no CBS_SORT, so the native list appends as well and an item has the same index
    // in both; OnDrawItem relies on that.
    items_.push_back(Widen(text));
    SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items_.back().c_str()));
  }
  int ItemCount() const override { return static_cast<int>(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0)); }
  std::string ItemText(int index) const override {
    if (index < 0 || index >= ItemCount()) return {};
    const auto length = SendMessageW(hwnd_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // Covers both an empty item and the negative CB_ERR.
    if (length <= 0) return {};
    // CB_GETLBTEXT also writes a terminating null, which needs the extra character and is cut off
    // again below.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(hwnd_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return Narrow(text);
  }
  int SelectedIndex() const override { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }
  void SetSelectedIndex(int index) override {
    // An index out of range clears the selection. CB_SETCURSEL sends no notification, so the
    // change handler stays silent here, unlike after Choose.
    const bool inside = index >= 0 && index < ItemCount();
    SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(inside ? index : -1), 0);
  }
  // As the user: select, then the notification the list sends its form.
  void Choose(int index) override {
    SetSelectedIndex(index);
    SendMessageW(host_.Handle(), WM_COMMAND, MAKEWPARAM(Id(), CBN_SELCHANGE), LPARAM(hwnd_));
  }
  bool Connect(Event e, std::function<void()> fire) override {
    if (e != Event::Change) return false;
    onChange_ = std::move(fire);
    return true;
  }
  void OnCommand(WORD code) override {
    if (code == CBN_SELCHANGE && onChange_) onChange_();
  }
  void Restyle() override {
    Win32Control::Restyle();
    // The native item height is in physical pixels, so it is computed again for the form's new
    // DPI.
    ApplyItemHeight();
  }
  void OnDrawItem(const DRAWITEMSTRUCT& d) override {
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    FillRect(d.hDC, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // An item id of -1 means there is no item to draw, as in an empty list; only the background is
    // painted then.
    if (d.itemID != static_cast<UINT>(-1) && d.itemID < items_.size()) {
      const std::wstring& text = items_[d.itemID];
      SetBkMode(d.hDC, TRANSPARENT);
      SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      HGDIOBJ old = SelectObject(d.hDC, host_.Font());
      RECT r = d.rcItem;
      r.left += Scale(3, host_.Dpi());
      DrawTextW(d.hDC, text.c_str(), static_cast<int>(text.size()), &r,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      // The device context is only lent for the drawing, so its previous font goes back.
      SelectObject(d.hDC, old);
    }
    if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &d.rcItem);
  }

 protected:
  // The open list: room for eight items below the box.
  int ExtraHeight() const override {
    // Without an item height the closed box's height stands in. An item height of 16 gives 8 * 16
    // + 2 = 130 layout pixels, which is 195 physical ones at 144 DPI.
    const int item = itemHeight_ > 0 ? itemHeight_ : Bounds().height;
    return Scale(8 * item + 2, host_.Dpi());
  }

 private:
  void ApplyItemHeight() {
    // Zero or less leaves the height the system chose.
    if (itemHeight_ <= 0) return;
    SendMessageW(hwnd_, CB_SETITEMHEIGHT, 0, Scale(itemHeight_, host_.Dpi()));
  }

  bool listOnly_ = true;
  int itemHeight_ = 0;
  std::vector<std::wstring> items_;
  std::function<void()> onChange_;
};

}  // namespace

Placed* NewSimpleControl(Host& host, const ControlLayout& layout, Placed* parent) {
  // There is no default case, so a compiler can warn about a new kind that is not handled. A null
  // result means that the kind is not built here.
  switch (layout.kind) {
    case ControlKind::Label: return new Win32Label(host, layout, parent);
    case ControlKind::Button: return new Win32Button(host, layout, parent);
    case ControlKind::GroupBox: return new Win32GroupBox(host, layout, parent);
    case ControlKind::Edit: return new Win32Edit(host, layout, parent);
    case ControlKind::ProgressBar: return new Win32ProgressBar(host, layout, parent);
    case ControlKind::ComboBox: return new Win32ComboBox(host, layout, parent);
    case ControlKind::ListView: return nullptr;
  }
  return nullptr;
}

}  // namespace kyv::toolkit::win32
