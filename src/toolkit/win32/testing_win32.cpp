// The test functions of the Win32 backend: input goes in as the window
// messages the system sends for a user's, to the window the system finds
// at the point.
#include <windowsx.h>

#include <algorithm>
#include <chrono>

#include "core.h"
#include "kyv/toolkit/testing.h"
#include "win32/common_win32.h"
#include "win32/form_win32.h"

namespace kyv::toolkit::testing {
namespace {

HWND HandleOf(const Window& window) { return win32::FormHandle(detail::WindowAccess::Form(window)); }

UINT DpiOf(HWND hwnd) {
  const UINT dpi = GetDpiForWindow(hwnd);
  return dpi != 0 ? dpi : win32::kDesignDpi;
}

// A left button press and release at `screen`, sent to the window the
// system finds there (its hit test lets a group box's click through to
// the form, as a user's click goes).
void ClickAtScreen(POINT screen) {
  HWND target = WindowFromPoint(screen);
  if (target == nullptr) return;
  POINT local = screen;
  ScreenToClient(target, &local);
  const LPARAM at = MAKELPARAM(local.x, local.y);
  SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(target, WM_LBUTTONUP, 0, at);
}

// The modal dialog NativeDialogButtons waits for, and what it found there.
struct DialogProbe {
  std::vector<std::string> buttons;
  bool done = false;
};
DialogProbe* probe = nullptr;  // UI thread only

BOOL CALLBACK CollectButton(HWND child, LPARAM) {
  wchar_t name[32] = {};
  GetClassNameW(child, name, 32);
  if (lstrcmpiW(name, L"Button") == 0 && IsWindowVisible(child)) {
    const std::string text = win32::WindowText(child);
    if (!text.empty()) probe->buttons.push_back(text);
  }
  return TRUE;
}

// The first visible window of a class (compared without case) that an
// enumeration meets.
struct ClassSearch {
  const wchar_t* className;
  HWND found = nullptr;
};

BOOL CALLBACK FindOfClass(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<ClassSearch*>(search);
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  if (lstrcmpiW(name, s->className) == 0 && IsWindowVisible(window)) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindDialogOfThisThread() {
  ClassSearch search{L"#32770"};
  EnumThreadWindows(GetCurrentThreadId(), FindOfClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Runs in the dialog's own modal loop.
void CALLBACK LookForDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  if (probe == nullptr || probe->done) return;
  HWND dialog = FindDialogOfThisThread();
  if (dialog == nullptr) return;
  KillTimer(nullptr, timer);
  probe->done = true;
  EnumChildWindows(dialog, CollectButton, 0);
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

// The picker NativePickerTyped waits for, the names it types there, and
// when it pressed OK: a picker still up a while later has refused the
// names and is cancelled, so that the caller does not wait for ever.
struct PickerTyping {
  std::wstring names;
  DWORD pressedAt = 0;
  bool done = false;
};
PickerTyping* typing = nullptr;  // UI thread only
constexpr DWORD kRefusedAfterMs = 3000;

void CALLBACK TypeIntoPicker(HWND, UINT, UINT_PTR timer, DWORD) {
  if (typing == nullptr || typing->done) return;
  HWND dialog = FindDialogOfThisThread();
  if (dialog == nullptr) return;
  if (typing->pressedAt != 0) {
    if (GetTickCount() - typing->pressedAt < kRefusedAfterMs) return;
    KillTimer(nullptr, timer);
    typing->done = true;
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  ClassSearch edit{L"Edit"};  // the name field
  EnumChildWindows(dialog, FindOfClass, reinterpret_cast<LPARAM>(&edit));
  if (edit.found == nullptr) return;
  SetWindowTextW(edit.found, typing->names.c_str());
  typing->pressedAt = GetTickCount() | 1;
  HWND ok = GetDlgItem(dialog, IDOK);
  if (ok != nullptr) {
    SendMessageW(ok, BM_CLICK, 0, 0);
  } else {
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  }
}

}  // namespace

void NativePickerTyped(const std::function<void()>& open, const std::string& names) {
  PickerTyping here{win32::Widen(names)};
  typing = &here;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, TypeIntoPicker);
  open();
  if (!here.done) KillTimer(nullptr, timer);
  typing = nullptr;
}

std::vector<std::string> NativeDialogButtons(const std::function<void()>& open) {
  DialogProbe here;
  probe = &here;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, LookForDialog);
  open();
  if (!here.done) KillTimer(nullptr, timer);
  probe = nullptr;
  return here.buttons;
}

void PumpEvents(int maxWaitMs) {
  if (maxWaitMs > 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(maxWaitMs), QS_ALLINPUT);
  MSG msg;
  // Bounded: what the pumped messages post in turn waits for the next call.
  for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    win32::DispatchUiMessage(msg);
  }
}

void NativeClick(Control& control) {
  HWND hwnd = win32::ControlHandle(control);
  if (hwnd == nullptr) return;
  RECT r{};
  GetClientRect(hwnd, &r);
  // A combo box's window is taller than its box: aim at the box.
  const Rect b = control.Bounds();
  POINT centre{r.right / 2, std::min<LONG>(r.bottom, win32::Scale(b.height, DpiOf(hwnd))) / 2};
  ClientToScreen(hwnd, &centre);
  ClickAtScreen(centre);
}

void NativeClickAt(Window& window, int x, int y) {
  HWND hwnd = HandleOf(window);
  if (hwnd == nullptr) return;
  const UINT dpi = DpiOf(hwnd);
  POINT at{win32::Scale(x, dpi), win32::Scale(y, dpi)};
  ClientToScreen(hwnd, &at);
  ClickAtScreen(at);
}

void NativeTab(Window& window) {
  HWND hwnd = HandleOf(window);
  HWND focus = GetFocus();
  if (hwnd == nullptr || focus == nullptr || !IsChild(hwnd, focus)) return;
  // Through the thread's queue and the event loop's own dispatch, where the
  // dialog manager moves the focus.
  PostMessageW(focus, WM_KEYDOWN, VK_TAB, 0x000F0001);
  PostMessageW(focus, WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC00F0001u));
  PumpEvents();
}

std::string FocusedControl(const Window& window) {
  return win32::FocusedControlName(detail::WindowAccess::Form(window));
}

void NativeClickRow(ListView& list, int row) {
  HWND hwnd = win32::ControlHandle(list);
  if (hwnd == nullptr) return;
  RECT r{};
  r.left = LVIR_LABEL;
  if (!SendMessageW(hwnd, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r))) return;
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // The list follows a press until the button is released: the release is
  // waiting in the queue when it looks.
  PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PumpEvents();
}

std::vector<std::string> NativeContextMenu(ListView& list, int x, int y, int choose) {
  HWND hwnd = win32::ControlHandle(list);
  if (hwnd == nullptr) return {};
  const UINT dpi = DpiOf(hwnd);
  POINT at{win32::Scale(x, dpi), win32::Scale(y, dpi)};
  ClientToScreen(hwnd, &at);
  auto& probe = win32::TheMenuProbe();
  probe = win32::MenuProbe{};
  probe.armed = true;
  probe.choose = choose;
  // What a right click's release sends: the list passes it to its form.
  SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(at.x, at.y));
  std::vector<std::string> captions = std::move(probe.captions);
  probe = win32::MenuProbe{};
  return captions;
}

Rect FrameOnScreen(const Window& window) {
  RECT r{};
  if (HWND hwnd = HandleOf(window)) GetWindowRect(hwnd, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Rect ScreenWorkArea(const Window& window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(HandleOf(window), MONITOR_DEFAULTTOPRIMARY), &info)) return {};
  const RECT& w = info.rcWork;
  return {w.left, w.top, w.right - w.left, w.bottom - w.top};
}

void MoveWindowTo(Window& window, int x, int y) {
  if (HWND hwnd = HandleOf(window)) SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// <windows.h> spells IsIconic as IsMinimized too.
#undef IsMinimized

void Minimize(Window& window) {
  if (HWND hwnd = HandleOf(window)) ShowWindow(hwnd, SW_MINIMIZE);
}

bool IsMinimized(const Window& window) {
  HWND hwnd = HandleOf(window);
  return hwnd != nullptr && IsIconic(hwnd);
}

bool IsActive(const Window& window) {
  HWND hwnd = HandleOf(window);
  return hwnd != nullptr && GetForegroundWindow() == hwnd;
}

bool HasMaximizeBox(const Window& window) {
  HWND hwnd = HandleOf(window);
  return hwnd != nullptr && (GetWindowLongW(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX) != 0;
}

bool HasSizingBorder(const Window& window) {
  HWND hwnd = HandleOf(window);
  return hwnd != nullptr && (GetWindowLongW(hwnd, GWL_STYLE) & WS_THICKFRAME) != 0;
}

}  // namespace kyv::toolkit::testing
