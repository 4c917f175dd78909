// The live windows, the main window and the event loop that ends with it.
// UI thread only, so no lock.
#include <algorithm>
#include <vector>

#include "backend.h"
#include "core.h"
#include "kyv/toolkit/application.h"

namespace kyv::toolkit {
namespace {

struct LiveWindows {
  std::vector<std::unique_ptr<Window>> windows;
  Window* main = nullptr;
  bool mainClosed = false;
};

LiveWindows& Live() {
  static LiveWindows live;
  return live;
}

bool IsLive(Window* w) {
  const auto& ws = Live().windows;
  return std::any_of(ws.begin(), ws.end(), [w](const auto& p) { return p.get() == w; });
}

}  // namespace

Window* detail::AdoptWindow(std::unique_ptr<Window> window) {
  auto& live = Live();
  Window* w = window.get();
  live.windows.push_back(std::move(window));
  if (live.main == nullptr) SetMainWindow(w);
  return w;
}

void detail::FreeWindowLater(Window* window) {
  PostToUiThread([window] {
    auto& live = Live();
    auto it = std::find_if(live.windows.begin(), live.windows.end(),
                           [window](const auto& p) { return p.get() == window; });
    if (it == live.windows.end()) return;  // already released
    if (live.main == window) live.main = nullptr;
    auto doomed = std::move(*it);
    live.windows.erase(it);
  });
}

void detail::WindowClosed(Window* window) {
  auto& live = Live();
  if (window != live.main) return;
  live.mainClosed = true;
  QuitNativeEventLoop();
}

void detail::ReleaseAllWindows() {
  auto& live = Live();
  live.main = nullptr;
  live.mainClosed = false;
  // Release the newest first; a window's destructor may still look at others.
  while (!live.windows.empty()) {
    auto doomed = std::move(live.windows.back());
    live.windows.pop_back();
  }
}

Window* MainWindow() { return Live().main; }

void SetMainWindow(Window* window) {
  auto& live = Live();
  live.main = (window != nullptr && IsLive(window)) ? window : nullptr;
  live.mainClosed = false;
}

void RunEventLoop() {
  auto& live = Live();
  if (live.main == nullptr || live.mainClosed) return;
  if (!live.main->IsVisible()) live.main->Show();
  detail::RunNativeEventLoop();
}

}  // namespace kyv::toolkit
