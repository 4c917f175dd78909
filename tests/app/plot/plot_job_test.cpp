// The plot job's tasks against scripted plotters, with a stand-in UI thread:
// every call that the job hands to the UI runs under one lock, as the real
// UI thread would serialise it.
#include "gui/plot/plot_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>

#include "fake_plotter.h"

namespace kyv::gui {
namespace {

using testing::TempFolder;
using testing::WriteFakePlotter;

// Collects what a job reports and lets the test thread wait for it. The callbacks capture this, so
// the recorder must outlive the job's tasks.
class Recorder {
 public:
  PlotJob::Callbacks Callbacks() {
    return {[this](const std::function<void()>& fn) {
              // A lock apart from mu_, because fn may itself report a text or the end, and those
              // callbacks take mu_; one shared non-recursive mutex would deadlock.
              std::lock_guard<std::mutex> lock(ui_);
              fn();
            },
            [this](const std::string& text) {
              std::lock_guard<std::mutex> lock(mu_);
              texts_.push_back(text);
              changed_.notify_all();
            },
            [this](const PlotJobEnd& end) {
              std::lock_guard<std::mutex> lock(mu_);
              // Counted instead of flagged, so that a test can tell a repeated finished call from
              // a single one.
              ++finishedCalls_;
              end_ = end;
              changed_.notify_all();
            }};
  }
  bool WaitFinished(std::chrono::seconds limit = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> lock(mu_);
    // The predicate is checked before waiting, so a job that has already finished returns at once.
    // False means the limit passed.
    return changed_.wait_for(lock, limit, [&] { return finishedCalls_ > 0; });
  }
  bool WaitForText(const std::string& text) {
    std::unique_lock<std::mutex> lock(mu_);
    // Searches everything recorded so far, so a text that came before this call counts too. The
    // match is exact, line ends included.
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
      return std::find(texts_.begin(), texts_.end(), text) != texts_.end();
    });
  }
  std::vector<std::string> texts() {
    std::lock_guard<std::mutex> lock(mu_);
    return texts_;
  }
  PlotJobEnd end() {
    std::lock_guard<std::mutex> lock(mu_);
    return end_;
  }
  int finishedCalls() {
    std::lock_guard<std::mutex> lock(mu_);
    return finishedCalls_;
  }

 private:
  std::mutex ui_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<std::string> texts_;
  PlotJobEnd end_;
  int finishedCalls_ = 0;
};

// The job's tasks end right after the finished call; join them so no task
// outlives the recorder it calls.
bool WaitTasksEnded() { return PlotJob::JoinAll(std::chrono::seconds(20)); }

class PlotJobTest : public ::testing::Test {
 protected:
  // Launches the scripted plotter and starts its tasks on the shared recorder. ASSERT macros
  // cannot be used in a function that returns a value, so a failed launch is recorded and gives
  // null.
  std::shared_ptr<PlotJob> Run(const std::string& script) {
    const auto program = folder_ / "plotter.exe";
    WriteFakePlotter(program, script);
    auto job = PlotJob::Launch(program, {});
    EXPECT_TRUE(job.ok()) << job.message();
    if (!job.ok()) return nullptr;
    (*job)->RunTasks(recorder_.Callbacks());
    return *job;
  }
  // Runs before the members are destroyed, so the tasks are over before recorder_ and folder_ go
  // away.
  void TearDown() override { EXPECT_TRUE(WaitTasksEnded()); }
  TempFolder folder_;
  Recorder recorder_;
};

TEST_F(PlotJobTest, OutputPiecesReachUpdateInfoWholeAndCopiesAppearOnceInOrder) {
  ::testing::internal::CaptureStdout();
  // The doubled backslashes reach the script as escapes, which the fake plotter turns into control
  // characters; the plain \n ends a script command.
  Run("out \\rCPU: 1 nonces done, (5 nonces/min)\\rCPU:  2 nonces\\tdone\\r\\nClosing file...\\nno end\n"
      "err CPU: 3 nonces done\\r\n");
  const bool finished = recorder_.WaitFinished();
  const std::string copied = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(finished);
  // A piece ended by \r arrives without it, one ended by \n keeps it, and the tab has become a
  // blank. The first entry is empty because the output begins with \r, and the unterminated "no
  // end" is not reported.
  const std::vector<std::string> expected = {"",
                                             "CPU: 1 nonces done, (5 nonces/min)",
                                             "CPU:  2 nonces done",
                                             "\n",
                                             "Closing file...\n"};
  auto texts = recorder_.texts();
  // The error reader's piece may come at any point between the others.
  auto err = std::find(texts.begin(), texts.end(), "CPU: 3 nonces done\r");
  ASSERT_NE(err, texts.end());
  texts.erase(err);
  EXPECT_EQ(texts, expected);
  // Each standard output piece is copied with one \n added, so "\n" becomes two line ends. The
  // error reader's piece is not copied.
  EXPECT_EQ(copied, "\nCPU: 1 nonces done, (5 nonces/min)\nCPU:  2 nonces done\n\n\nClosing file...\n\n");
  EXPECT_FALSE(recorder_.end().Failed());
  EXPECT_EQ(recorder_.finishedCalls(), 1);
}

TEST_F(PlotJobTest, FailingPlotterReportsItsLastErrorLine) {
  // A later error line replaces an earlier one, and its line end is removed. "dying" has no line
  // end at all and still counts. A plotter ended by SIGKILL reports 128 + 9 = 137.
  struct Case {
    std::string script;
    int exitCode;
    std::string lastLine;
  } cases[] = {
      {"err first\\n\nerr kyv-plot: cannot create /x: Permission denied\\n\nexit 3\n", 3,
       "kyv-plot: cannot create /x: Permission denied"},
      {"err dying\ncrash\n", 128 + 9, "dying"},
      {"exit 0\n", 0, ""},
  };
  for (const auto& c : cases) {
    // A new recorder for each case, since finishedCalls_ is not reset and WaitFinished would
    // return at once on a used one.
    Recorder recorder;
    const auto program = folder_ / "plotter.exe";
    WriteFakePlotter(program, c.script);
    auto job = PlotJob::Launch(program, {});
    ASSERT_TRUE(job.ok()) << job.message();
    (*job)->RunTasks(recorder.Callbacks());
    ASSERT_TRUE(recorder.WaitFinished());
    EXPECT_EQ(recorder.end().exitCode, c.exitCode) << c.script;
    EXPECT_EQ(recorder.end().Failed(), c.exitCode != 0) << c.script;
    EXPECT_EQ(recorder.end().lastErrorLine, c.lastLine) << c.script;
    // Joined inside the loop because this case's recorder is destroyed at the end of the pass.
    ASSERT_TRUE(WaitTasksEnded());
  }
}

TEST_F(PlotJobTest, StopKillsAndCountsAsOurs) {
  auto job = Run("out \\rCPU: 5 nonces done\\r\nhang\n");
  ASSERT_TRUE(job);
  // Shows that the plotter is running and its output is being read, so Stop hits a live process
  // that would otherwise hang.
  ASSERT_TRUE(recorder_.WaitForText("CPU: 5 nonces done"));
  EXPECT_TRUE(job->Stop().ok());
  ASSERT_TRUE(recorder_.WaitFinished());
  EXPECT_TRUE(recorder_.end().stopped);
  // The plotter was killed, yet a requested stop does not count as a failure.
  EXPECT_FALSE(recorder_.end().Failed());
  EXPECT_FALSE(job->Stop().ok());  // the plotter has been waited for
}

TEST_F(PlotJobTest, GrandchildHoldingThePipesDoesNotKeepReadersBlocked) {
  const auto start = std::chrono::steady_clock::now();
  // The holder keeps the pipes open for 8 seconds after the plotter exits. Readers that waited for
  // end of file would miss the 7 second limit, but the line written before the exit must still
  // arrive.
  Run("holder 8000\nout done\\n\nexit 0\n");
  ASSERT_TRUE(recorder_.WaitFinished(std::chrono::seconds(7)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(7));
  EXPECT_EQ(recorder_.texts(), std::vector<std::string>{"done\n"});
}

// The error comes from Launch itself, before any tasks exist, so this test needs neither the
// fixture nor a join.
TEST(PlotJobLaunch, MissingProgramGivesTheSystemMessage) {
  auto job = PlotJob::Launch("/nonexistent/XPlotter.exe", {"-id", "1"});
  ASSERT_FALSE(job.ok());
  EXPECT_NE(job.message().find("/nonexistent/XPlotter.exe"), std::string::npos) << job.message();
}

}  // namespace
}  // namespace kyv::gui
