// A MinerStatusSink that records every call as one text, in order.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "gui/main/miner_output.h"

namespace kyv::testing {

class RecordingSink : public gui::MinerStatusSink {
 public:
  void storeCapacity(const std::string& directory, std::string size) override { Add("store " + directory + "=" + size); }
  void refreshList(const std::string& directory) override { Add("list " + directory); }
  void updateTask(const std::string& text) override { Add("task " + text); }
  void updateScanInfo(const std::string& text) override { Add("info " + text); }
  void updateCapacity(const std::string& text) override { Add("capacity " + text); }

  // Returns a copy made under the lock, so a test can compare it while more calls arrive.
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> lock(mu_);
    return calls_;
  }

 private:
  void Add(std::string call) {
    std::lock_guard<std::mutex> lock(mu_);
    calls_.push_back(std::move(call));
  }
  mutable std::mutex mu_;
  std::vector<std::string> calls_;
};

}  // namespace kyv::testing
