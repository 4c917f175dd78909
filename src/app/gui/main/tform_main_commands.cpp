// TFormMain: the user's commands (add, remove, save, plot, language, close).
#include <algorithm>

#include "config/config.h"
#include "gui/main/tform_main.h"
#include "gui/plot/tform_plot.h"
#include "kyv/platform/process.h"
#include "kyv/settings/url.h"
#include "language/language.h"

namespace kyv::gui {

namespace tk = toolkit;

void TFormMain::OnFormClick(tk::Object&) {}
void TFormMain::OnEditUrlChange(tk::Object&) {}
void TFormMain::OnLabelAddressClick(tk::Object&) {}

// The miner must read the settings just saved: end it, and the supervisor
// starts a fresh one. The kill fails harmlessly when the miner has exited.
void TFormMain::killMinerAfterChange() {
  if (auto process = fields.process.load()) {
    (void)process->Kill();
    fields.process.clearIf(process);
  }
}

void TFormMain::OnButtonAddClick(tk::Object&) {
  const tk::DirectoryChoice choice = tk::PickDirectory("选择扫盘目录");
  if (!choice.chosen) return;
  auto& dirs = config::CurrentConfig().PlotDirs;
  if (std::find(dirs.begin(), dirs.end(), choice.path) != dirs.end()) {
    tk::ShowMessageBox("已经添加过，请勿重复添加");
    return;
  }
  dirs.push_back(choice.path);
  (void)config::CurrentConfig().Save();
  updateList();
  killMinerAfterChange();
}

void TFormMain::menuOper(int64_t) {
  const int i = ListViewPath->SelectedIndex();
  if (i < 0 || static_cast<size_t>(i) >= fields.pathList.size()) return;
  const std::string removed = fields.pathList[static_cast<size_t>(i)];
  auto& dirs = config::CurrentConfig().PlotDirs;
  dirs.erase(std::remove(dirs.begin(), dirs.end(), removed), dirs.end());
  (void)config::CurrentConfig().Save();
  updateList();
  killMinerAfterChange();
}

// The edit shows the URL's password as "***" (ShownUrl); an edited URL that
// keeps "***" keeps the password. A URL whose port is no number from 1 to
// 65535 is not saved: the miner could not use it.
void TFormMain::OnButtonSaveClick(tk::Object&) {
  const std::string url = settings::UnshownPassword(EditUrl->Text(), config::CurrentConfig().Url);
  if (url == config::CurrentConfig().Url) return;
  if (const auto port = settings::BadPort(url)) {
    tk::ShowMessageBox(language::Translate("端口无效，须为 1 到 65535 之间的数字：") + *port);
    return;
  }
  config::CurrentConfig().Url = url;
  (void)config::CurrentConfig().Save();
  if (auto process = fields.process.load()) {
    const Status killed = process->Kill();
    if (!killed.ok()) tk::ShowMessageBox(killed.message());
    fields.process.clearIf(process);
  }
}

void TFormMain::OnButtonPlotClick(tk::Object&) {
  auto created = tk::CreateFromLayout<TFormPlot>("TFormPlot");
  if (!created.ok()) {
    tk::ShowMessageBox(created.message());
    return;
  }
  FormPlot = *created;
  FormPlot->CenterOnScreen();
  FormPlot->Show();
}

void TFormMain::OnComboBoxLanguageChange(tk::Object&) {
  const int i = ComboBoxLanguage->SelectedIndex();
  if (i < 0 || static_cast<size_t>(i) >= language::LanguageCodes.size()) return;
  config::CurrentConfig().Language.Set(std::string(language::LanguageCodes[static_cast<size_t>(i)]));
  (void)config::CurrentConfig().Save();
  refreshLanguage();
  if (FormPlot != nullptr && FormPlot->IsVisible()) FormPlot->setLanguage();
}

void TFormMain::OnFormClose(tk::Object&, tk::CloseAction&) {
  if (auto process = fields.process.load()) (void)process->Kill();
  if (FormPlot != nullptr) {
    FormPlot->Close();
    FormPlot = nullptr;
  }
  // Every plot window's plotter ends with the application, not only the
  // last window's: a plotter left running would fill the disk unwatched.
  KillAllPlotters();
}

}  // namespace kyv::gui
