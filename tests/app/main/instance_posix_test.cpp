// The real application, started twice in one folder (offscreen): the second
// start brings the first one's window to the front and ends at once, having
// written nothing and started no miner; a first instance that was killed
// blocks no later start.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kyv/testing/child_program.h"
#include "kyv/testing/temp_folder.h"
#include "temp_home.h"

namespace kyv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The processes whose program is exe, with their parents.
struct Running {
  int pid;
  int parent;
};
std::vector<Running> ProcessesOf(const std::string& exe) {
  std::vector<Running> found;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return found;
  while (const dirent* entry = ::readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (error || program != exe) continue;
    // The parent is the field after the parenthesised name.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    std::istringstream rest(text.substr(text.rfind(')') + 1));
    std::string state;
    int parent = 0;
    rest >> state >> parent;
    if (state != "Z") found.push_back({pid, parent});
  }
  ::closedir(proc);
  return found;
}

std::string ErrText(const ChildProgram& program) {
  std::string text;
  for (const std::string& line : program.ErrLines()) text += line + "\n";
  return text;
}

bool WaitUntil(const std::function<bool()>& cond, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::create_directories(work_);
    fs::current_path(work_);
    // A pool nobody serves: the miner keeps asking.
    std::ofstream(work_ + "/config.yaml") << "plot_dirs: []\nurl: http://localhost:1\nlanguage: en\n";
  }
  void TearDown() override {
    fs::current_path(previous_);
    // Miners left by a killed application.
    for (const Running& miner : ProcessesOf(miner_)) ::kill(miner.pid, SIGKILL);
  }

  // Starts the application in the work folder and waits until its miner runs.
  std::unique_ptr<ChildProgram> StartFirst() {
    auto app = std::make_unique<ChildProgram>(KYV_MINER_APP, std::vector<std::string>{});
    EXPECT_TRUE(app->process);
    if (!app->process) return app;
    const int pid = static_cast<int>(app->process->Pid());
    EXPECT_TRUE(WaitUntil([&] { return MinersOf(pid) == 1; }, 30s)) << "no miner of the application";
    return app;
  }

  // A later start: ends by itself, with status 0, within the limit.
  ProgramResult StartLater() {
    ChildProgram later(KYV_MINER_APP, {});
    EXPECT_TRUE(later.process);
    if (!later.process) return {};
    auto ended = std::async(std::launch::async, [&] { return later.Wait(); });
    if (ended.wait_for(20s) != std::future_status::ready) {
      ADD_FAILURE() << "the later start runs on";
      (void)later.process->Kill();
    }
    return ended.get();
  }

  size_t MinersOf(int parent) const {
    size_t count = 0;
    for (const Running& miner : ProcessesOf(miner_)) count += miner.parent == parent;
    return count;
  }

  TempHome home_;
  std::string work_ = home_ / "work";
  std::string miner_ = home_ / "miner/scavenger.exe";
  fs::path previous_;
};

TEST_F(InstanceTest, ASecondStartRaisesTheFirstAndStartsNothing) {
  auto first = StartFirst();
  ASSERT_TRUE(first->process);
  const std::string settings = FileText(work_ + "/config.yaml");
  struct stat tool {};
  ASSERT_EQ(::stat(miner_.c_str(), &tool), 0);

  const ProgramResult second = StartLater();
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.err.find("its window was brought to the front"), std::string::npos) << second.err;
  // The first instance was asked, and showed its window.
  EXPECT_TRUE(WaitUntil([&] { return ErrText(*first).find("main window brought to the front") != std::string::npos; },
                        10s))
      << ErrText(*first);

  // Nothing rewritten, one miner: the first one's.
  EXPECT_EQ(FileText(work_ + "/config.yaml"), settings);
  struct stat after {};
  ASSERT_EQ(::stat(miner_.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, tool.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, tool.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, tool.st_mtim.tv_sec);
  const auto miners = ProcessesOf(miner_);
  ASSERT_EQ(miners.size(), 1u);
  EXPECT_EQ(miners[0].parent, static_cast<int>(first->process->Pid()));
}

TEST_F(InstanceTest, AKilledFirstInstanceBlocksNoLaterStart) {
  auto killed = StartFirst();
  ASSERT_TRUE(killed->process);
  killed->Kill();
  killed->Wait();
  for (const Running& miner : ProcessesOf(miner_)) ::kill(miner.pid, SIGKILL);

  auto next = StartFirst();
  ASSERT_TRUE(next->process);
  EXPECT_FALSE(next->process->Finished());
  const ProgramResult later = StartLater();
  EXPECT_EQ(later.exitCode, 0) << later.err;
  EXPECT_NE(later.err.find("its window was brought to the front"), std::string::npos) << later.err;
}

}  // namespace
}  // namespace kyv::testing
