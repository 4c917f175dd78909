// The Win32 application: DPI awareness, the common controls, COM for the
// shell's dialogs, the UI thread's hidden message window and the event loop.
//
// Other threads reach the UI thread by posting to the message window: a
// wake-up that makes it run the call RunOnUiThread parked (the hand-off
// itself goes through RunOnUiThread's mutex), or a function of its own for
// PostToUiThread.
#include <objbase.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backend.h"
#include "core.h"
#include "kyv/toolkit/application.h"
#include "win32/common_win32.h"
#include "win32/form_win32.h"

namespace kyv::toolkit {
namespace {

constexpr wchar_t kMessageClass[] = L"KyvToolkitUiThread";
constexpr UINT kWake = WM_APP + 1;     // run the parked RunOnUiThread call
constexpr UINT kRunPosted = WM_APP + 2;  // lParam: a std::function<void()>* to run and delete
constexpr UINT kLoopCheck = WM_APP + 3;  // no data: a running loop looks at its quit flag

std::atomic<HWND> messageWindow{nullptr};
std::vector<bool*> runningLoops;  // UI thread only: the quit flags, innermost last
bool applicationAlive = false;

LRESULT CALLBACK MessageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kWake:
      detail::RunPendingUiCall();
      return 0;
    case kRunPosted: {
      auto* fn = reinterpret_cast<std::function<void()>*>(lParam);
      (*fn)();
      delete fn;
      return 0;
    }
    case kLoopCheck: return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

HWND NewMessageWindow() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = MessageProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kMessageClass;
  RegisterClassExW(&wc);
  return CreateWindowExW(0, kMessageClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                         nullptr);
}

// Tab, arrow keys and the like move the focus between a form's controls.
bool IsFormNavigation(MSG& msg) {
  if (msg.hwnd == nullptr) return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  if (root == nullptr || root == msg.hwnd) return false;
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  return IsDialogMessageW(root, &msg) != FALSE;
}

}  // namespace

void win32::DispatchUiMessage(MSG& msg) {
  if (IsFormNavigation(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

struct Application::Impl {
  bool mainOnTaskBar = true;
  bool comInitialised = false;
};

Application::Application(int&, char**) : impl_(std::make_unique<Impl>()) {
  if (applicationAlive) {
    std::fprintf(stderr, "kyv::toolkit::Application: an application already exists\n");
    std::abort();
  }
  applicationAlive = true;
  // Per-monitor (v2) awareness: the windows scale themselves by their
  // monitor's DPI. A manifest that says so already makes this call fail,
  // which changes nothing.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                                   ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  impl_->comInitialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  messageWindow = NewMessageWindow();
  detail::BeginUiThread();
}

Application::~Application() {
  // After EndUiThread no caller can be inside WakeUiThread: callers wake the
  // UI thread only while holding the hand-off mutex with the UI alive.
  detail::EndUiThread();
  detail::ReleaseAllWindows();
  HWND window = messageWindow.exchange(nullptr);
  // Functions posted but never run are released without running.
  MSG msg;
  while (PeekMessageW(&msg, window, kRunPosted, kRunPosted, PM_REMOVE)) {
    delete reinterpret_cast<std::function<void()>*>(msg.lParam);
  }
  DestroyWindow(window);
  if (impl_->comInitialised) CoUninitialize();
  applicationAlive = false;
}

void Application::SetMainWindowOnTaskBar(bool on) { impl_->mainOnTaskBar = on; }

bool detail::PostToUiThread(std::function<void()> fn) {
  HWND window = messageWindow.load();
  if (window == nullptr) return false;
  auto* posted = new std::function<void()>(std::move(fn));
  if (!PostMessageW(window, kRunPosted, 0, reinterpret_cast<LPARAM>(posted))) {
    delete posted;
    return false;
  }
  return true;
}

// A post can fail for a moment (a full message queue): the caller waits for
// the call it parked, so the wake-up is tried again for up to a second.
bool detail::WakeUiThread() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    HWND window = messageWindow.load();
    if (window == nullptr) return false;
    if (PostMessageW(window, kWake, 0, 0)) return true;
    Sleep(10);
  }
  return false;
}

void detail::RunNativeEventLoop() {
  bool quit = false;
  runningLoops.push_back(&quit);
  MSG msg;
  while (!quit) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));  // for an outer loop
      break;
    }
    win32::DispatchUiMessage(msg);
  }
  runningLoops.pop_back();
}

void detail::QuitNativeEventLoop() {
  if (runningLoops.empty()) return;
  *runningLoops.back() = true;
  if (HWND window = messageWindow.load()) PostMessageW(window, kLoopCheck, 0, 0);
}

}  // namespace kyv::toolkit
