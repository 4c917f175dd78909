// TFormMain: the main window, its miner runner and its status display.
//
// Start-up creates the window once with CreateFromLayout("TFormMain"); its
// OnFormCreate fills it from CurrentConfig and starts MinerSupervisor, a
// thread that runs `scan` (one miner run) and pauses one second, for as long
// as the application runs. The user's changes are saved to config.yaml at
// once; adding or removing a plot directory and saving a new URL then kill
// the running miner, so that the next run reads the new file.
//
// Threads: handlers, refreshLanguage and updateList run on the UI thread.
// MinerSupervisor and the miner's two reader threads reach the window only
// through RunOnUiThread (ShowMessage, refreshList, the three status updates),
// and touch `fields` under its own guards (form_fields.h).
//
// Failures the user must see (a miner that cannot be started, a failed kill on
// save) are shown in a message box with the failure's own text; a URL whose
// port cannot be used is refused with a translated one. The URL is shown with
// its password as "***". When the pipe
// for the miner's output cannot be created, the application ends with exit
// status 1 once the box is dismissed.
//
// Shutdown: the application normally ends while MinerSupervisor still runs.
// StopMinerSupervisor ends it in an orderly way (tests, the destructor): it
// kills the running miner and lets the loop return instead of starting the
// next run.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/form_fields.h"
#include "gui/main/miner_output.h"
#include "kyv/toolkit/toolkit.h"

namespace kyv::gui {

class TFormPlot;

class TFormMain : public toolkit::Window, private MinerStatusSink {
 public:
  toolkit::ListView* ListViewPath = nullptr;
  toolkit::GroupBox* GroupBox1 = nullptr;
  toolkit::Label* LabelAddress = nullptr;
  toolkit::Edit* EditUrl = nullptr;
  toolkit::Button* ButtonAdd = nullptr;
  toolkit::Label* LabelTask = nullptr;
  toolkit::Label* LabelCapacity = nullptr;
  toolkit::Label* LabelInfo = nullptr;
  toolkit::Button* ButtonSave = nullptr;
  toolkit::Button* ButtonPlot = nullptr;
  toolkit::Label* Label2 = nullptr;
  toolkit::ComboBox* ComboBoxLanguage = nullptr;

  TFormMainFields fields;

  // The plot window opened last; none before the first click on ButtonPlot
  // and after this window has closed. UI thread only.
  TFormPlot* FormPlot = nullptr;

  TFormMain();
  ~TFormMain() override;

  void OnFormCreate(toolkit::Object& sender);
  void OnFormResize(toolkit::Object& sender);
  void OnFormClose(toolkit::Object& sender, toolkit::CloseAction& action);
  void OnFormClick(toolkit::Object& sender);
  void OnButtonAddClick(toolkit::Object& sender);
  void OnButtonSaveClick(toolkit::Object& sender);
  void OnButtonPlotClick(toolkit::Object& sender);
  void OnComboBoxLanguageChange(toolkit::Object& sender);
  void OnEditUrlChange(toolkit::Object& sender);
  void OnLabelAddressClick(toolkit::Object& sender);
  void menuOper(int64_t tag);

  void refreshLanguage();
  // Rebuilds every row from CurrentConfig.PlotDirs.
  void updateList();
  // Sets the capacity and free-space cells of the rows listing `directory`
  // (none when it is not listed), as updateList would; the other rows are
  // left as they are.
  void updateRowsOf(const std::string& directory);

  // From the miner's output reader: store the text, then set its label on the
  // UI thread; each returns after the label is set.
  void updateTask(const std::string& text) override;
  void updateScanInfo(const std::string& text) override;
  void updateCapacity(const std::string& text) override;

  // From a thread other than the UI thread: a message box, returning when the
  // user has dismissed it.
  void ShowMessage(const std::string& text);

  // One miner run, and the loop around it; MinerSupervisor thread only.
  void scan();
  void MinerSupervisor();

  // Asks MinerSupervisor to end and kills the running miner; returns at once.
  // UI thread. MinerSupervisorEnded tells when the thread has returned.
  void StopMinerSupervisor();
  bool MinerSupervisorEnded() const;

  const toolkit::Bindings& GetBindings() const override;

 private:
  void storeCapacity(const std::string& directory, std::string size) override;
  void refreshList(const std::string& directory) override;
  void fillCells(int row, const std::string& directory);
  bool stopRequested() const;
  void killMinerAfterChange();

  // The row indices of each listed directory text, set by updateList; a
  // capacity line of the miner touches its directory's rows only, so that
  // one line per folder costs the list time in proportion to the folders,
  // not to their square. UI thread only.
  std::unordered_map<std::string, std::vector<int>> rowsOfDirectory_;

  std::thread supervisor_;
  mutable std::mutex supervisorMu_;
  std::condition_variable supervisorWake_;
  bool stopRequested_ = false;
  bool supervisorEnded_ = false;
};

// The main window, set by start-up when it creates it. UI thread only.
extern TFormMain* FormMain;

// What start-up has to tell about config.yaml (a file that failed to load
// and where it went), empty when nothing. Set by start-up before it creates
// the main window, whose MinerSupervisor shows it in a message box before the
// first miner run; not changed afterwards.
extern std::string SettingsNotice;

// Adds one item to menu: caption, tag and a click handler that calls
// callback with the clicked item's tag. Menu and item belong to owner.
void addPopupMenu(toolkit::Window* owner, toolkit::PopupMenu* menu, const std::string& caption, int64_t tag,
                  std::function<void(int64_t)> callback);

// The stored layout, registered under "TFormMain".
toolkit::Layout MainLayout();

// Registers the main window's layout, then the plot window's. Start-up calls
// it once, before any window is created.
void RegisterLayouts();

}  // namespace kyv::gui
