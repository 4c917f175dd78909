// The state records of the main window and of each plot window.
//
// Each window embeds its record and owns it for the window's life.
// TFormMainFields is shared with the miner threads, each field guarded as
// follows:
// - `mapCapacity` is safe for concurrent use by itself (the miner's output
//   reader stores, the UI thread looks up);
// - `process` is a shared pointer whose every load and store is atomic (a
//   small mutex, which ThreadSanitizer can follow, unlike the lock hidden in
//   std::atomic<std::shared_ptr>): MinerSupervisor stores the miner it started
//   last, UI handlers load and kill it, then clear it unless a newer one has
//   been stored meanwhile;
// - `pathList` is touched on the UI thread only;
// - `jobInfo`, `information` and `capacity` are written by the miner's output
//   reader and read on the UI thread, each access under the record's one lock.
// TFormPlotFields is touched on the UI thread only. Nothing here fails.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kyv::platform {
class Process;
}

namespace kyv::gui {

// A text-to-text map safe for concurrent use; entries are replaced, never removed.
class CapacityMap {
 public:
  void Store(const std::string& key, std::string value);
  std::optional<std::string> Lookup(const std::string& key) const;

 private:
  mutable std::mutex mu_;
  std::map<std::string, std::string> entries_;
};

// A shared pointer to a child process that any thread may load or replace.
class SharedProcess {
 public:
  std::shared_ptr<kyv::platform::Process> load() const {
    std::lock_guard<std::mutex> lock(mu_);
    return ptr_;
  }
  void store(std::shared_ptr<kyv::platform::Process> process) {
    std::lock_guard<std::mutex> lock(mu_);
    ptr_.swap(process);
  }
  // Empties the pointer if it still holds expected; true if it did. A
  // handler that killed the process it loaded clears with this, so that a
  // process stored meanwhile by another thread is kept.
  bool clearIf(const std::shared_ptr<kyv::platform::Process>& expected) {
    std::shared_ptr<kyv::platform::Process> dropped;
    std::lock_guard<std::mutex> lock(mu_);
    if (ptr_ != expected) return false;
    dropped.swap(ptr_);
    return true;
  }

 private:
  mutable std::mutex mu_;
  std::shared_ptr<kyv::platform::Process> ptr_;
};

class TFormMainFields {
 public:
  CapacityMap mapCapacity;
  SharedProcess process;
  std::vector<std::string> pathList;

  std::string jobInfo() const;
  void setJobInfo(std::string text);
  std::string information() const;
  void setInformation(std::string text);
  std::string capacity() const;
  void setCapacity(std::string text);

 private:
  mutable std::mutex statusMu_;  // guards the three status texts
  std::string jobInfo_;
  std::string information_;
  std::string capacity_;
};

struct TFormPlotFields {
  std::shared_ptr<kyv::platform::Process> process;
  std::string filePath;
  std::int64_t nonceNum = 0;
  // Every folder of the last pick, in the order chosen; filePath is the
  // first. Several folders are plotted one after another (plot_queue.h).
  std::vector<std::string> filePaths;
};

}  // namespace kyv::gui
