// A main window under test: HOME and the working directory in a temporary
// folder, empty settings, the fake miner installed where the runner starts
// scavenger.exe, and helpers that serve the event loop while waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/main/tform_main.h"
#include "kyv/testing/scoped_env.h"
#include "kyv/testing/temp_folder.h"
#include "temp_home.h"

namespace kyv::testing {

// Serves the UI thread's events until pred holds or limit has passed.
bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(10));

struct MinerStart {
  int64_t nanoseconds = 0;
  std::string args;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Installs the fake miner as ~/miner/scavenger.exe with this script.
  void InstallMiner(const std::string& script);
  // Installs the program at path as ~/miner/scavenger.exe.
  void InstallProgram(const std::string& path);
  // Creates the main window (starting its miner supervisor).
  void CreateWindow();
  std::vector<MinerStart> Starts() const;
  bool WaitForStarts(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));
  std::string ReadFile(const std::string& path) const;

  TempHome home_;
  ScopedEnv minerLog_{"KYV_FAKE_MINER_LOG", home_ / "starts.log"};
  ScopedEnv minerScript_{"KYV_FAKE_MINER_SCRIPT", home_ / "script.txt"};
  std::string work_;
  std::string previousDirectory_;
  gui::TFormMain* form_ = nullptr;
};

}  // namespace kyv::testing
