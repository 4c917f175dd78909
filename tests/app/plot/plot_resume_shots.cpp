// kyv_plot_resume_shots: not a test. Runs the real plotter from a real plot
// window, stops it mid-way, resumes it and lets it finish, and saves a
// picture of the window in each of the three states, for looking at them.
//
//   kyv_plot_resume_shots cn|en <folder for the pictures>
//
// Works in a scratch folder of its own (HOME points there while it runs).
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "config/config.h"
#include "fake_plotter.h"
#include "gui/plot/tform_plot.h"
#include "kyv/testing/scoped_env.h"
#include "kyv/toolkit/toolkit.h"

namespace fs = std::filesystem;
namespace tk = kyv::toolkit;

namespace {

// The condition is looked at before the deadline, so one that already holds succeeds whatever the
// limit. Events have to be processed here because the window's handlers run in this same thread.
bool PumpUntil(const std::function<bool()>& cond, std::chrono::seconds limit = std::chrono::seconds(120)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool Save(kyv::gui::TFormPlot* form, const fs::path& file) {
  PumpUntil([] { return false; }, std::chrono::seconds(0));
  // The form gives no widget here, so its window is found among the visible top-level ones by its
  // title. No match counts as a failed save.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible() || widget->windowTitle().toStdString() != form->Caption()) continue;
    const bool saved = widget->grab().save(QString::fromStdString(file.string()));
    std::printf("%s: %s (%s)\n", file.string().c_str(), saved ? "saved" : "NOT SAVED",
                form->LabelInfo->Caption().c_str());
    return saved;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string language = argv[1];
  const fs::path out = argv[2];
  const kyv::testing::TempFolder home;
  kyv::testing::SetEnv("HOME", home.path());
  fs::create_directories(home / "miner");
  fs::copy_file(KYV_PLOT_PROGRAM, home / "miner/XPlotter.exe");
  const fs::path dir = home / "plots";
  fs::create_directories(dir);
  fs::create_directories(out);

  tk::Application app(argc, argv);
  kyv::config::CurrentConfig().Language.Set(language);
  kyv::gui::RegisterPlotLayout();
  tk::testing::EnableDialogHooks();
  kyv::gui::testing::SetNoncesPerCapacityUnit(2048);
  auto created = tk::CreateFromLayout<kyv::gui::TFormPlot>("TFormPlot");
  if (!created) return 1;
  kyv::gui::TFormPlot* form = *created;
  form->Show();
  tk::testing::QueueDirectoryChoice({true, dir.string()});
  form->ButtonSel->Click();
  form->EditCapacity->SetText("1");
  form->Edit1->SetText("1");
  form->EditId->SetText("12345678901234567890");
  form->Edit2->SetText("1");
  auto idle = [&] { return form->fields.process == nullptr && !form->HasJob(); };
  auto progressing = [&] { return form->ProgressBar1->Position() > 700; };

  form->ButtonStart->Click();
  if (!PumpUntil(progressing)) return 1;
  form->ButtonStart->Click();  // stop
  if (!PumpUntil(idle)) return 1;
  bool ok = Save(form, out / ("plot-stopped-" + language + ".png"));
  const int stoppedAt = form->ProgressBar1->Position();
  form->ButtonStart->Click();  // resumes
  if (!PumpUntil([&] { return form->ProgressBar1->Position() > stoppedAt + 50; })) return 1;
  ok = Save(form, out / ("plot-resumed-" + language + ".png")) && ok;
  if (!PumpUntil(idle)) return 1;
  ok = Save(form, out / ("plot-finished-" + language + ".png")) && ok;
  for (const auto& entry : fs::directory_iterator(dir)) std::printf("  %s\n", entry.path().filename().string().c_str());
  return ok ? 0 : 1;
}
