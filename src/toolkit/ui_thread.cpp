// RunOnUiThread: one process-wide mutex guards the single pending call.
//
// A caller waits until no other call is in flight, parks its function in the
// slot, posts a wake-up to the UI thread and waits on the condition variable
// until the UI thread has run it. The hand-off goes through this mutex (not
// only through the toolkit's own queue), so the caller's writes before the
// call and the UI thread's writes inside it are ordered for every observer,
// ThreadSanitizer included: the wake-up itself carries no data.
#include <cassert>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "backend.h"
#include "core.h"
#include "kyv/toolkit/application.h"

namespace kyv::toolkit {
namespace {

struct UiState {
  std::mutex mutex;
  std::condition_variable changed;
  bool alive = false;
  std::thread::id uiThread;
  bool busy = false;                        // a call is in flight
  std::function<void()>* pending = nullptr;  // the call's function, until run
  bool done = false;
};

UiState& State() {
  static UiState state;
  return state;
}

}  // namespace

// Runs on the UI thread, woken by RunOnUiThread.
void detail::RunPendingUiCall() {
  auto& s = State();
  std::unique_lock lock(s.mutex);
  std::function<void()>* fn = s.pending;
  if (fn == nullptr || s.done) return;
  lock.unlock();
  (*fn)();
  lock.lock();
  s.done = true;
  s.changed.notify_all();
}

void detail::BeginUiThread() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.alive = true;
  s.uiThread = std::this_thread::get_id();
}

void detail::EndUiThread() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.alive = false;
  s.uiThread = std::thread::id();
  s.changed.notify_all();
}

bool IsUiThread() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.alive && s.uiThread == std::this_thread::get_id();
}

void RunOnUiThread(std::function<void()> fn) {
  if (IsUiThread()) {
    assert(false && "RunOnUiThread called on the UI thread");
    fn();  // release builds: run it here rather than wait for ourselves
    return;
  }
  auto& s = State();
  std::unique_lock lock(s.mutex);
  s.changed.wait(lock, [&] { return !s.busy || !s.alive; });
  if (!s.alive) return;
  s.busy = true;
  s.pending = &fn;
  s.done = false;
  if (detail::WakeUiThread()) {
    s.changed.wait(lock, [&] { return s.done || !s.alive; });
  }
  s.pending = nullptr;
  s.busy = false;
  s.changed.notify_all();
}

}  // namespace kyv::toolkit
