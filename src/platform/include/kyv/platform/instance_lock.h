// One running application per settings folder, and the way a later start
// asks the running one to show its main window.
//
// `InstanceLock::Claim` makes this process the one instance of a folder. On
// POSIX the claim is an flock on the file "kyv-miner.lock" in the folder
// (opened without following a link, never written); on Windows a named mutex
// whose name holds a hash of the folder's full path, normalised and
// case-folded, so that every spelling of one folder gives one name. Both die
// with the process: a killed instance never blocks the next start.
//
// The claimed lock also opens a channel for later starts: on POSIX a local
// socket in the abstract namespace (no file, so none is ever left behind),
// named after the folder's device and inode; on Windows a named event, with
// the holder's process id in named shared memory so that a later start can
// allow it to take the foreground. `RaiseRunningInstance` is the later
// start's side: a request that `Listen`'s callback receives. A request made
// before the holder listens waits for it, so nothing is lost while the first
// instance is still starting.
//
// Threads: Claim and RaiseRunningInstance from any thread; one thread owns an
// InstanceLock. The callback runs on a thread of the lock's own, one request
// at a time; the destructor stops that thread and releases the lock.
// Failures carry the system's message and the folder.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "kyv/result.h"

namespace kyv::platform {

// The lock file's name inside the settings folder (POSIX).
inline constexpr char kInstanceLockFileName[] = "kyv-miner.lock";

class InstanceLock {
 public:
  // Claims folder for this process. An empty pointer: another instance holds
  // it (on Windows also one of another account or session). An error: the
  // claim could not be made either way (a folder that does not exist, a lock
  // file that cannot be made, a link in its place).
  static Result<std::unique_ptr<InstanceLock>> Claim(const std::string& folder);

  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Calls onRaise, on a thread of the lock's own, for every request of a
  // later start (and at once for requests made since the claim). At most one
  // call of Listen per lock.
  Status Listen(std::function<void()> onRaise);

  struct State;

 private:
  explicit InstanceLock(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// A later start's request that the instance holding folder brings its main
// window to the front. Retries for up to limit while the holder is still
// setting its channel up; an error when no holder could be reached (none
// runs any more, or it belongs to another account).
Status RaiseRunningInstance(const std::string& folder, std::chrono::milliseconds limit);

}  // namespace kyv::platform
