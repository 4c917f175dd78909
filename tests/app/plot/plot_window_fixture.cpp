/*
 * Gives each plot window test a plot directory, 100 GiB of reported free space and the "cn"
 * language, and waits by running UI events in the test's own thread. A test writes a scripted
 * plotter, creates and fills a window, clicks its start button and pumps until the expected state
 * shows. Teardown kills the plotters and waits until their jobs are joined before it takes out the
 * free-space source.
 */
#include "plot_window_fixture.h"

#include <thread>

#include "config/config.h"
#include "gui/plot/plot_job.h"
#include "kyv/toolkit/testing.h"
#include "kyv/toolkit/toolkit.h"

namespace kyv::testing {

void PlotWindowTest::SetUp() {
  plotDir_ = home_ / "my plots";
  std::filesystem::create_directories(plotDir_);
  plotter_ = home_ / "miner/XPlotter.exe";
  freeBytes_ = uint64_t{100} << 30;
  // The lambda reads the fixture's member at each call, so a test can change freeBytes_ between
  // clicks. It also holds the fixture's address, so it must be taken out before the fixture goes
  // away.
  gui::testing::SetFreeSpaceSource([this](const std::string& path) -> uint64_t {
    return path.empty() ? 0 : freeBytes_;
  });
  config::CurrentConfig().Language.Set("cn");
  toolkit::testing::ClearDialogRecords();
}

void PlotWindowTest::TearDown() {
  gui::KillAllPlotters();
  EXPECT_TRUE(PumpUntil([] { return gui::PlotJob::JoinEnded(); })) << "plot job tasks still running";
  gui::testing::SetFreeSpaceSource(nullptr);
  gui::testing::SetNoncesPerCapacityUnit(0);
}

// The windows stay hidden unless a test needs them shown: painting on the
// offscreen platform hands work to Qt's own thread pool, whose hand-offs the
// thread sanitizer cannot see into, and the handlers work the same hidden.
gui::TFormPlot* PlotWindowTest::NewWindow() {
  auto form = toolkit::CreateFromLayout<gui::TFormPlot>("TFormPlot");
  EXPECT_TRUE(form.ok()) << form.message();
  if (!form.ok()) return nullptr;
  return *form;
}

void PlotWindowTest::Fill(gui::TFormPlot* form, const std::string& dir, const std::string& capacity,
                          const std::string& cache, const std::string& id, const std::string& threads) {
  toolkit::testing::QueueDirectoryChoice({true, dir});
  form->ButtonSel->Click();
  form->EditCapacity->SetText(capacity);
  form->Edit1->SetText(cache);
  form->EditId->SetText(id);
  form->Edit2->SetText(threads);
}

void PlotWindowTest::WritePlotter(const std::string& body) { WriteFakePlotter(plotter_, body); }

bool PlotWindowTest::PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    toolkit::testing::PumpEvents(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool PlotWindowTest::WaitIdle(gui::TFormPlot* form) {
  // The process pointer alone is not enough: a stop click clears it while the job is still ending.
  return PumpUntil([form] { return form->fields.process == nullptr && !form->HasJob(); });
}

}  // namespace kyv::testing
