// The native window of the Win32 backend: a top-level window with its
// controls (all child windows of it), its menus and items. It places the
// controls by their anchors on WM_SIZE, keeps its size limits through
// WM_GETMINMAXINFO and follows its monitor's DPI (WM_DPICHANGED): every
// geometry of the layout is in pixels at 96 DPI and is scaled by the DPI of
// the window.
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "win32/control_win32.h"
#include "win32/controls_win32.h"
#include "win32/form_win32.h"
#include "win32/list_view_win32.h"
#include "win32/menu_win32.h"

namespace kyv::toolkit::win32 {
namespace {

constexpr wchar_t kFormClass[] = L"KyvToolkitForm";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW;  // no WS_CLIPCHILDREN: group boxes leave their inside to the form
// What a window of a fixed size goes without.
constexpr DWORD kSizingStyle = WS_MAXIMIZEBOX | WS_THICKFRAME;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;
constexpr UINT_PTR kMenuProbeTimer = 1;
constexpr int kFirstControlId = 1000;  // above IDOK, IDCANCEL and the like

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The static initializer runs at the first form only; later forms reuse the registered class.
void RegisterFormClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A class brush may be a system colour index plus one, the offset keeping index 0 distinct
    // from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));  // the program's icon, if it has one
    wc.lpszClassName = kFormClass;
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
}

// The frame style of a window with these size limits.
DWORD FormStyle(Size minSize, Size maxSize) {
  const bool fixed = maxSize != Size{} && minSize == maxSize;
  return fixed ? kFormStyle & ~kSizingStyle : kFormStyle;
}

// The outer size of a window of this style whose client area is `client`
// physical pixels.
SIZE FrameSize(SIZE client, UINT dpi, DWORD style) {
  RECT r{0, 0, client.cx, client.cy};
  AdjustWindowRectExForDpi(&r, style, FALSE, kFormExStyle, dpi);
  return {r.right - r.left, r.bottom - r.top};
}

// Undoes the doubling that lets a menu show a literal ampersand: "Save && exit" is read as "Save &
// exit". A single ampersand, which marks the access key, stays in the text.
std::string MenuText(HMENU menu, int position) {
  wchar_t buffer[512] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), buffer, 512, MF_BYPOSITION);
  std::wstring text;
  for (const wchar_t* c = buffer; *c != L'\0'; ++c) {
    if (*c == L'&' && c[1] == L'&') ++c;
    text += *c;
  }
  return Narrow(text);
}

class FormWin32 final : public detail::FormBackend, public Host {
 public:
  explicit FormWin32(const Layout& layout)
      : baseClient_(layout.clientSize), minSize_(layout.minSize), maxSize_(layout.maxSize) {
    RegisterFormClass();
    dpi_ = GetDpiForSystem();
    style_ = FormStyle(minSize_, maxSize_);
    const SIZE frame = FrameSize(PhysicalClient(baseClient_), dpi_, style_);
    hwnd_ = CreateWindowExW(kFormExStyle, kFormClass, Widen(layout.caption).c_str(), style_, CW_USEDEFAULT,
                            CW_USEDEFAULT, frame.cx, frame.cy, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    const UINT actual = GetDpiForWindow(hwnd_);
    if (actual != 0) dpi_ = actual;
    font_ = NewMessageFont(dpi_);
    ResizeClient(baseClient_);
  }

  ~FormWin32() override {
    // No message reaches this object once its destruction has begun.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    // The child windows go with the form while their wrappers still exist. The font is deleted
    // last, when no control window can be using it, and menus_ is emptied before items_ is
    // destroyed as a member.
    DestroyWindow(hwnd_);
    controls_.clear();
    menus_.clear();
    if (font_ != nullptr) DeleteObject(font_);
  }

  // Host
  HWND Handle() const override { return hwnd_; }
  UINT Dpi() const override { return dpi_; }
  HFONT Font() const override { return font_; }
  Size ClientLogical() const override {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return {Unscale(r.right, dpi_), Unscale(r.bottom, dpi_)};
  }
  int NewControlId() override { return nextControlId_++; }

  // FormBackend
  Control* AddControl(const ControlLayout& layout, Control* parent) override {
    // Only a group box may be a parent. Any other parent gives nullptr before a window is created.
    Placed* area = nullptr;
    if (parent != nullptr) {
      area = dynamic_cast<Placed*>(parent);
      if (area == nullptr || !area->IsGroupBox()) return nullptr;
    }
    Placed* made = layout.kind == ControlKind::ListView ? NewListView(*this, layout, area)
                                                        : NewSimpleControl(*this, layout, area);
    if (made == nullptr) return nullptr;
    // Ownership passes to controls_ here. Appending also keeps a group box ahead of its children,
    // since it must exist before it can be named as their parent.
    controls_.emplace_back(made);
    return dynamic_cast<Control*>(made);
  }

  bool ConnectEvent(Control* control, Event event, std::function<void()> fire) override {
    auto* p = dynamic_cast<Placed*>(control);
    return p != nullptr && p->Connect(event, std::move(fire));
  }

  // The dialog manager's focus order (IsDialogMessage) is the order of the
  // child windows; group boxes go below all, as they only frame the others.
  void SetTabOrder(const std::vector<Control*>& chain) override {
    // Each window is inserted directly behind the previous one, so a chain A, B, C ends up as A,
    // B, C from the top. Controls that take no focus are skipped and do not break the chain.
    HWND previous = HWND_TOP;
    for (Control* c : chain) {
      auto* p = dynamic_cast<Placed*>(c);
      if (p == nullptr || !p->TakesFocus()) continue;
      HWND h = p->Handle();
      SetWindowLongW(h, GWL_STYLE, GetWindowLongW(h, GWL_STYLE) | WS_TABSTOP);
      SetWindowPos(h, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      previous = h;
      // Set once; this is the control that gets the focus on activation while no earlier focus is
      // remembered.
      if (firstFocus_ == nullptr) firstFocus_ = h;
    }
    for (auto& p : controls_) {
      if (p->IsGroupBox()) SetWindowPos(p->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }

  void SetCallbacks(detail::FormCallbacks callbacks) override { callbacks_ = std::move(callbacks); }

  void SetCaption(const std::string& caption) override { SetWindowTextUtf8(hwnd_, caption); }
  std::string Caption() const override { return WindowText(hwnd_); }

  void CenterOnScreen() override {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &info)) return;
    RECT frame{};
    GetWindowRect(hwnd_, &frame);
    // The work area leaves out the taskbar, and its origin need not be 0,0 on a second monitor,
    // hence the added left and top. With a work area of 1920 x 1040 at the origin, an 800 x 600
    // window goes to 560, 220.
    const RECT& work = info.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int x = work.left + (work.right - work.left - width) / 2;
    const int y = work.top + (work.bottom - work.top - height) / 2;
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void Show() override {
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
    UpdateWindow(hwnd_);
  }
  // SetForegroundWindow succeeds for a process the system lets take the
  // foreground: the active one, or one a later start allowed
  // (AllowSetForegroundWindow).
  void BringToFront() override {
    ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd_);
    BringWindowToTop(hwnd_);
  }
  void Close() override { SendMessageW(hwnd_, WM_CLOSE, 0, 0); }
  bool IsVisible() const override { return IsWindowVisible(hwnd_) != FALSE; }
  Size ClientSize() const override { return ClientLogical(); }

  void Resize(Size size) override { ResizeClient(Clamp(size)); }
  void SetMinSize(Size size) override {
    minSize_ = size;
    ApplyStyle();
  }
  void SetMaxSize(Size size) override {
    maxSize_ = size;
    ApplyStyle();
  }
  Size MinSize() const override { return minSize_; }
  Size MaxSize() const override { return maxSize_; }

  PopupMenu* NewPopupMenu() override {
    menus_.push_back(std::make_unique<Win32PopupMenu>());
    return menus_.back().get();
  }
  MenuItem* NewMenuItem() override {
    items_.push_back(std::make_unique<Win32MenuItem>(nextMenuId_++));
    return items_.back().get();
  }

  void Click() override {
    if (callbacks_.onClick) callbacks_.onClick();
  }

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  std::string FocusedName() const {
    HWND focus = GetFocus();
    if (focus == nullptr) return {};
    // Searched from the end so that a child is tried before the group box it was added to. IsChild
    // covers controls whose focus sits in an inner window of their own.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
      const auto& c = *it;
      const auto* control = dynamic_cast<const Control*>(c.get());
      if (control != nullptr && (c->Handle() == focus || IsChild(c->Handle(), focus))) return control->Name();
    }
    return {};
  }

 private:
  SIZE PhysicalClient(Size s) const { return {Scale(s.width, dpi_), Scale(s.height, dpi_)}; }

  // Works in 96 DPI pixels. A zero maximum leaves that dimension unbounded, and the maximum is
  // applied last, so it wins over a larger minimum. With minimum 300 x 200 and maximum 0 x 400, a
  // request for 100 x 500 becomes 300 x 400.
  Size Clamp(Size s) const {
    if (minSize_.width > 0 || minSize_.height > 0) {
      s.width = std::max(s.width, minSize_.width);
      s.height = std::max(s.height, minSize_.height);
    }
    if (maxSize_.width > 0 || maxSize_.height > 0) {
      if (maxSize_.width > 0) s.width = std::min(s.width, maxSize_.width);
      if (maxSize_.height > 0) s.height = std::min(s.height, maxSize_.height);
    }
    return s;
  }

  // The frame follows the size limits; the client area keeps its size.
  void ApplyStyle() {
    const DWORD style = FormStyle(minSize_, maxSize_);
    if (style == style_) return;
    const Size client = ClientLogical();
    style_ = style;
    SetWindowLongW(hwnd_, GWL_STYLE, static_cast<LONG>((GetWindowLongW(hwnd_, GWL_STYLE) & ~kSizingStyle) | (style & kSizingStyle)));
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ResizeClient(client);
  }

  void ResizeClient(Size logical) {
    const SIZE frame = FrameSize(PhysicalClient(logical), dpi_, style_);
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Relayout();
  }

  // Parents come before their children in controls_, so a group box has its
  // new client area before its children are placed in it.
  void Relayout() {
    for (auto& c : controls_) c->Relayout();
  }

  Placed* ControlById(int id) const {
    for (const auto& c : controls_) {
      if (c->Id() == id) return c.get();
    }
    return nullptr;
  }

  // The order matters: dpi_ and font_ must be new before the controls restyle themselves, and the
  // old font may be deleted only after they have let go of it. The final Relayout covers the case
  // where the suggested rectangle causes no WM_SIZE.
  void OnDpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    HFONT old = font_;
    font_ = NewMessageFont(dpi_);
    for (auto& c : controls_) c->Restyle();
    if (old != nullptr) DeleteObject(old);
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Relayout();
  }

  void OnMinMax(MINMAXINFO* info) const {
    if (minSize_.width > 0 || minSize_.height > 0) {
      const SIZE f = FrameSize(PhysicalClient(minSize_), dpi_, style_);
      info->ptMinTrackSize = {f.cx, f.cy};
    }
    if (maxSize_.width > 0 || maxSize_.height > 0) {
      const SIZE f = FrameSize(PhysicalClient(maxSize_), dpi_, style_);
      if (maxSize_.width > 0) info->ptMaxTrackSize.x = f.cx;
      if (maxSize_.height > 0) info->ptMaxTrackSize.y = f.cy;
    }
  }

  // The context menu of a list view: a right click on it, or the menu key.
  bool OnContextMenu(HWND source, LPARAM lParam) {
    // False sends the message on to default handling. A list without a menu returns true, which
    // ends the message there.
    Placed* p = nullptr;
    for (const auto& c : controls_) {
      if (c->Handle() == source) p = c.get();
    }
    auto* list = dynamic_cast<ContextMenuSource*>(p);
    if (list == nullptr) return false;
    Win32PopupMenu* menu = list->ContextMenu();
    if (menu == nullptr) return true;
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (lParam == -1) {  // from the keyboard: at the list's corner
      at = {Scale(8, dpi_), Scale(8, dpi_)};
      ClientToScreen(source, &at);
    }
    // Blocks in the menu's own message loop, during which OnMessage still receives the
    // WM_INITMENUPOPUP, WM_ENTERIDLE and WM_TIMER that drive the probe. TPM_RETURNCMD makes the
    // call return the chosen ID, or 0 when the menu is dismissed, instead of sending WM_COMMAND.
    UINT chosen = static_cast<UINT>(
        TrackPopupMenuEx(menu->Handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, hwnd_, nullptr));
    auto& probe = TheMenuProbe();
    // A probed menu is closed by EndMenu, which selects nothing, so the ID recorded by
    // OnMenuOpened stands in for the result. Disarming leaves the next menu to the user.
    if (probe.armed) {
      KillTimer(hwnd_, kMenuProbeTimer);
      chosen = probe.chosenId;
      probe.armed = false;
    }
    if (Win32MenuItem* item = menu->ItemById(chosen)) item->Click();
    return true;
  }

  void OnMenuOpened(HMENU menu) {
    auto& probe = TheMenuProbe();
    // Only the first popup after arming is read; a submenu opening later leaves the captions as
    // they are.
    if (!probe.armed || probe.opened) return;
    probe.opened = true;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) probe.captions.push_back(MenuText(menu, i));
    if (probe.choose >= 0 && probe.choose < count) probe.chosenId = GetMenuItemID(menu, probe.choose);
    // Closed once the menu loop is idle, or by the timer should it not say so.
    SetTimer(hwnd_, kMenuProbeTimer, 200, nullptr);
  }

  HWND hwnd_ = nullptr;
  DWORD style_ = kFormStyle;
  UINT dpi_ = kDesignDpi;
  HFONT font_ = nullptr;
  Size baseClient_;
  Size minSize_;
  Size maxSize_;
  int nextControlId_ = kFirstControlId;
  // Starts at 1 because TrackPopupMenuEx uses 0 for "nothing chosen".
  UINT nextMenuId_ = 1;
  HWND firstFocus_ = nullptr;
  HWND lastFocus_ = nullptr;
  detail::FormCallbacks callbacks_;
  std::vector<std::unique_ptr<Placed>> controls_;
  std::vector<std::unique_ptr<Win32PopupMenu>> menus_;
  std::vector<std::unique_ptr<Win32MenuItem>> items_;
};

LRESULT FormWin32::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Relayout();
      if (callbacks_.onResize) callbacks_.onResize();
      return 0;
    case WM_GETMINMAXINFO:
      OnMinMax(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE: {
      CloseAction action = CloseAction::Hide;
      if (callbacks_.onClose) callbacks_.onClose(action);
      // Returning without DefWindowProcW matters: the default handling would destroy the window
      // and leave hwnd_ and the control handles stale.
      ShowWindow(hwnd_, SW_HIDE);  // Free releases the window later
      return 0;
    }
    case WM_LBUTTONUP:
      if (callbacks_.onClick) callbacks_.onClick();
      return 0;
    case WM_COMMAND:
      // A nonzero lParam is the handle of a notifying control; commands without one go to the
      // default procedure.
      if (lParam != 0) {
        if (Placed* c = ControlById(LOWORD(wParam))) c->OnCommand(HIWORD(wParam));
        return 0;
      }
      break;
    case WM_MEASUREITEM: {
      // Owner-drawn lists ask while they are being created: one line of the
      // form's font; the control sets its own item height afterwards.
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      TEXTMETRICW tm{};
      HDC dc = GetDC(hwnd_);
      HGDIOBJ old = SelectObject(dc, font_);
      GetTextMetricsW(dc, &tm);
      // The DC's own font must be back in place before the DC is released, as font_ may be deleted
      // later at a DPI change.
      SelectObject(dc, old);
      ReleaseDC(hwnd_, dc);
      m->itemHeight = static_cast<UINT>(tm.tmHeight + Scale(4, dpi_));
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (Placed* c = ControlById(static_cast<int>(d->CtlID))) c->OnDrawItem(*d);
      return TRUE;
    }
    case WM_CONTEXTMENU:
      if (OnContextMenu(reinterpret_cast<HWND>(wParam), lParam)) return 0;
      break;
    case WM_INITMENUPOPUP:
      OnMenuOpened(reinterpret_cast<HMENU>(wParam));
      break;
    case WM_ENTERIDLE:
      // The menu loop reports idle once its queue is empty, so the menu has been opened and read
      // by then.
      if (wParam == MSGF_MENU && TheMenuProbe().armed && TheMenuProbe().opened) EndMenu();
      break;
    case WM_TIMER:
      if (wParam == kMenuProbeTimer) {
        KillTimer(hwnd_, kMenuProbeTimer);
        EndMenu();
        return 0;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Remembered so that switching to another window and back returns the user to the same
        // control.
        if (focus != nullptr && IsChild(hwnd_, focus)) lastFocus_ = focus;
      } else {
        // The remembered window may have been destroyed meanwhile, hence IsWindow. Returning 0
        // after SetFocus skips the default handling, which would move the focus to the form
        // itself.
        HWND target = lastFocus_ != nullptr && IsWindow(lastFocus_) ? lastFocus_ : firstFocus_;
        if (target != nullptr) {
          SetFocus(target);
          return 0;
        }
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The earliest message that carries the pointer given to CreateWindowExW. Anything arriving
  // before it finds empty user data and gets default handling.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* form = reinterpret_cast<FormWin32*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages before the constructor has stored the handle (creation) and
  // after the destructor has begun take the default path.
  if (form == nullptr || form->Handle() != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  return form->OnMessage(message, wParam, lParam);
}

}  // namespace

HWND FormHandle(const detail::FormBackend* form) {
  // The cast yields nullptr for a null form as well as for one of another type, so both give a
  // null handle.
  const auto* w = dynamic_cast<const FormWin32*>(form);
  return w != nullptr ? w->Handle() : nullptr;
}

std::string FocusedControlName(const detail::FormBackend* form) {
  const auto* w = dynamic_cast<const FormWin32*>(form);
  return w != nullptr ? w->FocusedName() : std::string();
}

HWND ControlHandle(const Control& control) {
  const auto* p = dynamic_cast<const Placed*>(&control);
  return p != nullptr ? p->Handle() : nullptr;
}

MenuProbe& TheMenuProbe() {
  static MenuProbe probe;
  return probe;
}

}  // namespace kyv::toolkit::win32

namespace kyv::toolkit::detail {

// Uses only the layout's caption and sizes; the controls are added afterwards through AddControl.
std::unique_ptr<FormBackend> NewFormBackend(const Layout& layout) { return std::make_unique<win32::FormWin32>(layout); }

}  // namespace kyv::toolkit::detail
