// Plot jobs run from the plot window against scripted fake plotters.
#include <gtest/gtest.h>

#include <fstream>

#include "config/config.h"
#include "core/plot_failure_text.h"
#include "gui/plot/plot_job.h"
#include "plot_window_fixture.h"
#include "utils/random.h"

namespace kyv::testing {
namespace {

using gui::TFormPlot;

namespace tk = toolkit;

// The script command that waits until the test creates the file `name` in the home.
std::string WaitFor(const TempHome& home, const std::string& name) { return "waitfile " + (home / name) + "\n"; }

// Ends the wait that WaitFor put into the script under the same name.
void Touch(const TempHome& home, const std::string& name) { std::ofstream(home / name) << "go"; }

// Returns a bool instead of asserting, so that it can serve as a PumpUntil condition as well as an
// expectation.
bool Shows(TFormPlot* form, int position, const std::string& caption) {
  return form->ProgressBar1->Position() == position && form->LabelInfo->Caption() == caption;
}

// Only text ended by "\n" counts as a line: "a\n\nb" gives "a" and "", and the unended "b" is
// dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  return lines;
}

TEST_F(PlotWindowTest, ExampleValuesGiveTheExactCommandLine) {
  const auto argsFile = home_ / "args.txt";
  WritePlotter(RecordArguments(argsFile));
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  Fill(form, plotDir_.string(), "1", "8", "123", "4");
  // The generator is seeded twice with the same value: the first draw tells the test which start
  // nonce to expect, and the second seeding makes the click draw that number again. This holds as
  // long as the start nonce is the first number the click draws.
  utils::SeedRandom(20240601);
  const int64_t startNonce = utils::Random();
  utils::SeedRandom(20240601);
  ::testing::internal::CaptureStdout();
  form->ButtonStart->Click();
  const std::string line = ::testing::internal::GetCapturedStdout();
  const std::string sn = std::to_string(startNonce);
  EXPECT_EQ(line, "-id 123 -sn " + sn + " -n 4096 -t 4 -path " + plotDir_.string() + " -mem 8G\n");
  // These expectations hold right after the click, before any event is pumped: the button already
  // offers the stop, and the bar is set to 4096 nonces for capacity 1 and stands at 1.
  EXPECT_EQ(form->ButtonStart->Caption(), "停止");
  EXPECT_EQ(form->LabelInfo->Caption(), "准备中。。。");
  EXPECT_NE(form->fields.process, nullptr);
  EXPECT_EQ(form->fields.nonceNum, 4096);
  EXPECT_EQ(form->ProgressBar1->Maximum(), 4096);
  EXPECT_EQ(form->ProgressBar1->Position(), 1);
  ASSERT_TRUE(WaitIdle(form));
  // The directory, blank included, arrives as one argument.
  EXPECT_EQ(Lines(ReadWholeFile(argsFile)),
            (std::vector<std::string>{"-id", "123", "-sn", sn, "-n", "4096", "-t", "4", "-path", plotDir_.string(),
                                      "-mem", "8G"}));
  // The recording plotter has ended by itself, so the button offers a start again; the bar keeps
  // the job's maximum.
  EXPECT_EQ(form->ButtonStart->Caption(), "开始");
  EXPECT_EQ(form->ProgressBar1->Position(), 1);
  EXPECT_EQ(form->ProgressBar1->Maximum(), 4096);
}

TEST_F(PlotWindowTest, LimitFreeSpaceAndNegativeThreadsPass) {
  const auto argsFile = home_ / "args.txt";
  WritePlotter(RecordArguments(argsFile));
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  Fill(form, plotDir_.string(), "3", "2", "7", "-2");
  // Exactly the reserve of 134217728 bytes plus the 3 GiB of the plot, 3355443200 in all. Equality
  // must pass, so no message may appear.
  freeBytes_ = 134217728 + (uint64_t{3} << 30);
  form->ButtonStart->Click();
  EXPECT_TRUE(tk::testing::ShownMessages().empty());
  ASSERT_TRUE(WaitIdle(form));
  const auto args = Lines(ReadWholeFile(argsFile));
  // Six options with a value each, so the values stand at odd indexes: 5 follows "-n" (3 * 4096 =
  // 12288), 7 follows "-t" and 11 follows "-mem".
  ASSERT_EQ(args.size(), 12u);
  EXPECT_EQ(args[5], "12288");
  EXPECT_EQ(args[7], "-2");
  EXPECT_EQ(args[11], "2G");
}

// The worked examples, one piece at a time: the plotter writes a piece and
// waits until the window shows its effect.
TEST_F(PlotWindowTest, ProgressTextsMoveBarAndPercentage) {
  // The second step repeats the first piece under "en": the position stays 2048, so only the
  // caption can show that the piece arrived.
  struct Step {
    std::string command;  // the script command that writes the piece
    int position;
    std::string caption;
    std::string language = "cn";
  } steps[] = {
      {"out CPU: 2048 nonces done, (512 nonces/min)\\n", 2048, "当前进度 50.00%"},
      {"out CPU: 2048 nonces done, (512 nonces/min)\\n", 2048, "Progress 50.00%", "en"},
      {"out \\nCPU: 1024 nonces done   \\r", 1024, "当前进度 25.00%"},
      {"out CPU:  77 nonces done\\r", 77, "当前进度 1.88%"},
      {"out \\rCPU: 3072 nonces done, (512 nonces/min)\\r\\n", 3072, "当前进度 75.00%"},
      // Above nonceNum: the bar stops at its maximum, the percentage goes on.
      {"out Closing file...\\nCPU: 5000 nonces done\\r", 4096, "当前进度 122.07%"},
      {"err CPU: 3 nonces done\\r", 3, "当前进度 0.07%"},
      {"out CPU: x nonces done\\r", 0, "当前进度 0.00%"},
  };
  std::string script;
  // After each piece the script waits for its own "step" file, so no later piece can overwrite the
  // display before the test has seen this one.
  for (size_t i = 0; i < std::size(steps); ++i) {
    script += steps[i].command + "\n" + WaitFor(home_, "step" + std::to_string(i));
  }
  WritePlotter(script);
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  Fill(form, plotDir_.string(), "1", "8", "123", "4");
  form->ButtonStart->Click();
  for (size_t i = 0; i < std::size(steps); ++i) {
    config::CurrentConfig().Language.Set(steps[i].language);
    EXPECT_TRUE(PumpUntil([&] { return Shows(form, steps[i].position, steps[i].caption); }))
        << steps[i].command << ": " << form->ProgressBar1->Position() << " " << form->LabelInfo->Caption();
    // Lets the plotter go on to the next piece. After the last one the script runs out and the
    // plotter ends normally.
    Touch(home_, "step" + std::to_string(i));
  }
  config::CurrentConfig().Language.Set("cn");
  ASSERT_TRUE(WaitIdle(form));
  // Completion sets the bar to 1, whatever the last piece left there, here 0.
  EXPECT_EQ(form->ProgressBar1->Position(), 1);
  EXPECT_EQ(form->ButtonStart->Caption(), "开始");
}

// A stopped plot is not complete: the window keeps its last progress, also
// after the plotter has exited; a plotter that ends by itself completes.
TEST_F(PlotWindowTest, StopKeepsTheLastProgressAndANormalEndCompletes) {
  // "hang" keeps the plotter alive after its one report, so the job can end only through the stop
  // click. 100 of 4096 nonces are 2.44%.
  WritePlotter("out \\rCPU: 100 nonces done\\r\nhang\n");
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  Fill(form, plotDir_.string(), "1", "8", "123", "4");
  form->ButtonStart->Click();
  ASSERT_TRUE(PumpUntil([&] { return Shows(form, 100, "当前进度 2.44%"); }));
  form->ButtonStart->Click();  // stop
  // The click itself detaches the process from the window and resets the button, without waiting
  // for the plotter to exit.
  EXPECT_EQ(form->fields.process, nullptr);
  EXPECT_EQ(form->ButtonStart->Caption(), "开始");
  EXPECT_TRUE(Shows(form, 100, "当前进度 2.44%"));
  ASSERT_TRUE(WaitIdle(form));
  // Checked a second time because the end of the job arrives later and must not turn the stop into
  // a completion.
  EXPECT_TRUE(Shows(form, 100, "当前进度 2.44%"));
  EXPECT_EQ(form->ButtonStart->Caption(), "开始");

  // Without "hang" this plotter exits by itself, so its 200 gives way to 1 and the completion
  // text.
  WritePlotter("out \\rCPU: 200 nonces done\\r\n");
  form->ButtonStart->Click();
  ASSERT_TRUE(WaitIdle(form));
  EXPECT_TRUE(Shows(form, 1, "已完成"));
  EXPECT_EQ(form->ButtonStart->Caption(), "开始");
}

// The plotter's exit status gives the kind of its failure, which the window
// tells in the current language about its own folder and plot; the text
// follows a language change and goes with the next start.
TEST_F(PlotWindowTest, FailingPlotterShowsWhyInTheChosenLanguage) {
  using poc::PlotFailure;
  struct Case {
    std::string script;
    PlotFailure kind;
    int status;
    std::string line;  // the plotter's last line on standard error
  } cases[] = {
      {"err kyv-plot: directory does not exist: x\\n\nexit 4\n", PlotFailure::kFolderMissing, 4,
       "kyv-plot: directory does not exist: x"},
      {"err kyv-plot: another plotter is writing x\\n\nexit 7\n", PlotFailure::kLocked, 7,
       "kyv-plot: another plotter is writing x"},
      // Killed, not by us: whatever the status, the plotter's line tells why.
      {"err out of memory\\n\ncrash\n", PlotFailure::kOther, 0, "out of memory"},
      {"exit 1\n", PlotFailure::kOther, 1, ""},
  };
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  Fill(form, plotDir_.string(), "1", "8", "123", "4");
  for (const auto& c : cases) {
    WritePlotter(c.script);
    utils::SeedRandom(7);
    const int64_t startNonce = utils::Random();
    utils::SeedRandom(7);
    form->ButtonStart->Click();
    EXPECT_TRUE(PumpUntil([&] { return form->fields.process == nullptr && !form->HasJob(); })) << c.script;
    gui::PlotFailureFacts facts{c.kind, c.status, plotDir_.string(), {123, static_cast<uint64_t>(startNonce), 4096},
                                c.line};
    config::CurrentConfig().Language.Set("cn");
    form->setLanguage();
    EXPECT_EQ(form->LabelInfo->Caption(), gui::PlotFailureText(facts)) << c.script;
    config::CurrentConfig().Language.Set("en");
    form->setLanguage();
    EXPECT_EQ(form->LabelInfo->Caption(), gui::PlotFailureText(facts)) << c.script;
    config::CurrentConfig().Language.Set("cn");
    form->setLanguage();
    EXPECT_EQ(form->ButtonStart->Caption(), "开始");
    EXPECT_EQ(form->ProgressBar1->Position(), 1);
  }
  const std::string missing = form->LabelInfo->Caption();
  EXPECT_NE(missing, "");
  // A new start clears it, also one that a check refuses.
  form->EditCapacity->SetText("");
  form->ButtonStart->Click();
  EXPECT_EQ(tk::testing::ShownMessages(), std::vector<std::string>{"请输入P盘容量"});
  EXPECT_EQ(form->LabelInfo->Caption(), "");
}

// The command line is printed and the bar set up before the plotter is started, so both remain
// when the start fails: capacity 2 leaves a maximum of 8192. The message names the program, and
// the window is ready for another start.
TEST_F(PlotWindowTest, StartFailureLeavesBarAndCommandLine) {
  TFormPlot* form = NewWindow();  // no plotter written
  ASSERT_TRUE(form);
  Fill(form, plotDir_.string(), "2", "8", "123", "4");
  ::testing::internal::CaptureStdout();
  form->ButtonStart->Click();
  const std::string line = ::testing::internal::GetCapturedStdout();
  // rfind with position 0 can match only at the start of the line, so this is a prefix test; the
  // start nonce after it is random.
  EXPECT_EQ(line.rfind("-id 123 -sn ", 0), 0u) << line;
  const auto shown = tk::testing::ShownMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("XPlotter.exe"), std::string::npos) << shown[0];
  EXPECT_EQ(form->fields.process, nullptr);
  EXPECT_EQ(form->ButtonStart->Caption(), "开始");
  EXPECT_EQ(form->ProgressBar1->Maximum(), 8192);
  EXPECT_EQ(form->ProgressBar1->Position(), 1);
}

// A stopped job whose plotter lingers (a grandchild keeps its pipes open)
// ends after a new job has started: it must leave the new job alone.
TEST_F(PlotWindowTest, StaleWaiterLeavesTheNewJobAlone) {
  // The holder outlives the stopped plotter and keeps its pipes open, so the old job is still
  // unended when the next one starts.
  WritePlotter("holder 3000\nout \\rCPU: 10 nonces done\\r\nhang\n");
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  Fill(form, plotDir_.string(), "1", "8", "123", "4");
  form->ButtonStart->Click();
  ASSERT_TRUE(PumpUntil([&] { return form->ProgressBar1->Position() == 10; }));
  form->ButtonStart->Click();  // stop; the old waiter drains for a while
  WritePlotter("out \\rCPU: 20 nonces done\\r\nhang\n");
  form->ButtonStart->Click();  // new job
  // Kept to show later that the end of the old job has not replaced or cleared the process of the
  // new one.
  const auto newProcess = form->fields.process;
  ASSERT_NE(newProcess, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return form->ProgressBar1->Position() == 20; }));
  // Until the old waiter has delivered its end.
  ASSERT_TRUE(PumpUntil([] { return gui::PlotJob::Unended() == 1; }));
  // Two jobs were unended and the new one hangs, so a count of 1 means that the old one has
  // delivered its end. Only from here on do the checks prove anything.
  EXPECT_EQ(form->fields.process, newProcess);
  EXPECT_EQ(form->ButtonStart->Caption(), "停止");
  EXPECT_TRUE(Shows(form, 20, "当前进度 0.49%"));
  form->ButtonStart->Click();
  ASSERT_TRUE(WaitIdle(form));
}

// In the script $2 is the value after "-id" and $4 the one after "-sn". The nonce file is written
// before the progress, so both files exist once both windows show their counts.
TEST_F(PlotWindowTest, TwoWindowsPlotSideBySide) {
  // Each plotter reports its account ID as its count and records its start
  // nonce in a file named after the ID.
  WritePlotter("write " + home_.path() + "/sn-$2|$4\\n\nout \\rCPU: $2 nonces done\\r\nhang\n");
  TFormPlot* a = NewWindow();
  TFormPlot* b = NewWindow();
  ASSERT_TRUE(a && b);
  Fill(a, plotDir_.string(), "1", "8", "111", "4");
  Fill(b, plotDir_.string(), "2", "8", "222", "4");
  a->ButtonStart->Click();
  b->ButtonStart->Click();
  // Both captions read 2.71% because 111 of 4096 equals 222 of 8192; the positions tell the
  // windows apart.
  ASSERT_TRUE(PumpUntil([&] { return Shows(a, 111, "当前进度 2.71%") && Shows(b, 222, "当前进度 2.71%"); }));
  EXPECT_NE(a->fields.process, b->fields.process);
  EXPECT_NE(ReadWholeFile(home_ / "sn-111"), ReadWholeFile(home_ / "sn-222"));
  a->ButtonStart->Click();
  ASSERT_TRUE(WaitIdle(a));
  // Stopping one window must leave the other's process, button and progress as they were.
  EXPECT_NE(b->fields.process, nullptr);
  EXPECT_EQ(b->ButtonStart->Caption(), "停止");
  EXPECT_TRUE(Shows(b, 222, "当前进度 2.71%"));
  b->ButtonStart->Click();
  ASSERT_TRUE(WaitIdle(b));
}

TEST_F(PlotWindowTest, CloseAndKillAllEndEveryPlotter) {
  WritePlotter("out \\rCPU: 5 nonces done\\r\nhang\n");
  TFormPlot* a = NewWindow();
  TFormPlot* b = NewWindow();
  TFormPlot* c = NewWindow();
  ASSERT_TRUE(a && b && c);
  for (TFormPlot* form : {a, b, c}) {
    Fill(form, plotDir_.string(), "1", "8", "123", "4");
    form->ButtonStart->Click();
  }
  ASSERT_TRUE(PumpUntil([&] { return a->ProgressBar1->Position() == 5 && b->ProgressBar1->Position() == 5 &&
                                     c->ProgressBar1->Position() == 5; }));
  // New windows start hidden, so this one is shown first; otherwise the visibility check after
  // Close() would prove nothing.
  a->Show();
  a->Close();  // hides and kills; process stays until the plotter has exited
  EXPECT_FALSE(a->IsVisible());
  ASSERT_TRUE(WaitIdle(a));
  gui::KillAllPlotters();  // the other two windows' plotters
  ASSERT_TRUE(WaitIdle(b));
  ASSERT_TRUE(WaitIdle(c));
}

// The button's label depends on the running job as well as on the language: relabelling during a
// job has to give "Stop", not "Start".
TEST_F(PlotWindowTest, LanguageChangeWhilePlottingKeepsTheStopCaption) {
  WritePlotter("hang\n");
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  Fill(form, plotDir_.string(), "1", "8", "123", "4");
  form->ButtonStart->Click();
  config::CurrentConfig().Language.Set("en");
  form->setLanguage();
  EXPECT_EQ(form->ButtonStart->Caption(), "Stop");
  form->ButtonStart->Click();
  EXPECT_EQ(form->ButtonStart->Caption(), "Start");
  ASSERT_TRUE(WaitIdle(form));
  EXPECT_EQ(form->ButtonStart->Caption(), "Start");
  // The info text set when the job started stays in its old language; neither setLanguage() nor
  // the stop rewrites it.
  EXPECT_EQ(form->LabelInfo->Caption(), "准备中。。。");  // a stop does not complete
}

}  // namespace
}  // namespace kyv::testing
