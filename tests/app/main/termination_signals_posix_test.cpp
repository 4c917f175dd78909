// The real application ends its miner however it is ended: SIGTERM, SIGHUP
// and SIGINT close it as its window does (status 0), SIGKILL takes the miner
// with it; the settings file is left as the user saved it.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kyv/testing/child_program.h"
#include "kyv/testing/process_ended.h"
#include "kyv/testing/scoped_env.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::testing {
namespace {

namespace fs = std::filesystem;

struct SignalCase {
  int signal;
  int exitCode;
};

TEST(ApplicationSignals, EveryWayOfEndingItEndsTheMiner) {
  const SignalCase cases[] = {{SIGTERM, 0}, {SIGHUP, 0}, {SIGINT, 0}, {SIGKILL, 128 + SIGKILL}};
  for (const SignalCase& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signal));
    TempFolder home("app-signals");
    fs::create_directories(home / "work");
    const std::string config = home / "work/config.yaml";
    const std::string settings = "plot_dirs:\n  - " + (home / "我的 plots") + "\nurl: http://localhost:1\n";
    std::ofstream(config, std::ios::binary) << settings;
    ScopedEnv homeVariable("HOME", home.path());
    ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    const fs::path previous = fs::current_path();
    fs::current_path(home / "work");
    ChildProgram app(KYV_MINER_APP, {});
    fs::current_path(previous);
    ASSERT_TRUE(app.process);

    std::vector<int64_t> miners;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (miners.empty() && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      miners = LiveChildrenOf(app.process->Pid());
    }
    ASSERT_EQ(miners.size(), 1u) << "the application started no miner";
    ASSERT_EQ(::kill(static_cast<pid_t>(app.process->Pid()), c.signal), 0);
    const ProgramResult ended = app.Wait();
    EXPECT_EQ(ended.exitCode, c.exitCode) << ended.err;
    EXPECT_TRUE(WaitUntilEnded(miners[0])) << "the miner outlived the application";
    if (!ProcessEnded(miners[0])) ::kill(static_cast<pid_t>(miners[0]), SIGKILL);
    EXPECT_EQ(FileText(config), settings);
  }
}

}  // namespace
}  // namespace kyv::testing
