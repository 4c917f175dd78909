/*
 * Gives a window test its own working folder, a program in the miner's place and an event loop
 * served by hand. SetUp resets the settings and enters the folder; the test then installs a
 * program and creates the window, in that order because creation starts the supervisor. Waits go
 * through PumpUntil. TearDown ends the supervisor before it restores the settings and folder,
 * which the whole process shares.
 */
#include "main_window_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "config/config.h"
#include "kyv/toolkit/testing.h"
#include "kyv/toolkit/toolkit.h"

namespace kyv::testing {

namespace fs = std::filesystem;

// The condition is tested before the clock, so one that already holds gives true even with a limit
// of zero.
bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    toolkit::testing::PumpEvents(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void MainWindowTest::SetUp() {
  previousDirectory_ = fs::current_path().string();
  fs::create_directories(home_.path() + "/work");
  fs::current_path(home_.path() + "/work");
  // As the application sees it (backslashes on Windows).
  work_ = fs::current_path().string();
  config::CurrentConfig() = config::Config{};
  config::CurrentConfig().Url = "http://localhost:1";
  toolkit::testing::ClearDialogRecords();
}

void MainWindowTest::TearDown() {
  if (form_ != nullptr) {
    // The wait serves events while the supervisor ends, and the window is closed only after that.
    form_->StopMinerSupervisor();
    EXPECT_TRUE(PumpUntil([&] { return form_->MinerSupervisorEnded(); }));
    if (form_->IsVisible()) form_->Close();
  }
  config::CurrentConfig() = config::Config{};
  fs::current_path(previousDirectory_);
}

void MainWindowTest::InstallMiner(const std::string& script) {
  std::ofstream(home_.path() + "/script.txt", std::ios::trunc) << script;
  InstallProgram(KYV_FAKE_MINER);
}

void MainWindowTest::InstallProgram(const std::string& path) {
  fs::create_directories(home_.path() + "/miner");
  const std::string target = home_.path() + "/miner/scavenger.exe";
  // copy_file does not overwrite and throws if the target is still there, so an earlier program
  // has to go first.
  std::error_code ignored;
  fs::remove(target, ignored);
  fs::copy_file(path, target);
}

void MainWindowTest::CreateWindow() {
  auto created = toolkit::CreateFromLayout<gui::TFormMain>("TFormMain");
  ASSERT_TRUE(created.ok()) << created.message();
  form_ = *created;
}

// Reads the whole log again on each call; before the first start there is no file and the list is
// empty. A line "1700 -c a b" gives 1700 and "-c a b".
std::vector<MinerStart> MainWindowTest::Starts() const {
  std::vector<MinerStart> starts;
  std::ifstream log(home_.path() + "/starts.log");
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    MinerStart start;
    fields >> start.nanoseconds;
    std::getline(fields >> std::ws, start.args);
    starts.push_back(start);
  }
  return starts;
}

bool MainWindowTest::WaitForStarts(size_t count, std::chrono::milliseconds limit) {
  return PumpUntil([&] { return Starts().size() >= count; }, limit);
}

std::string MainWindowTest::ReadFile(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace kyv::testing
