// TFormPlot: the plot window, its plot job and its progress display.
//
// The main window creates one with CreateFromLayout("TFormPlot") on every
// click of its plot button; the layout is registered by RegisterPlotLayout(),
// which start-up calls right after registering the main window's layout.
// Closing the window hides it (and kills its running plotter); the toolkit
// frees it when the application ends, which kills a plotter still running.
//
// Each window runs at most one plot job (plot_job.h) at a time; several
// windows plot side by side. The job's tasks reach the window only through
// RunOnUiThread, and only while the job is the window's current one: the
// waiter of a stopped job that a new start has replaced changes nothing.
// When the plotter fails (a non-zero exit, or killed by anything but our own
// stop), LabelInfo shows instead of the completion text why, in the current
// language, from the kind its exit status gives (core/plot_failure_text.h),
// until the next start; after our own stop, LabelInfo and the bar keep the
// last progress shown. A start in a directory that holds an unfinished plot
// of the same account ID and capacity finishes that plot (plot_resume.h).
//
// The picker takes several folders in one use. EditPath then names them
// all ("; " between them, one a line in its tooltip), EditCapacity proposes
// the sum of their whole free GiB, and a start plots them one after another
// as a queue (core/plot_queue.h): LabelInfo puts the place in the queue,
// "(2/3) ", before the current plot's progress; a stop halts the queue with
// its plot, and the next start (with the same folders and inputs) resumes
// that plot and goes on. A folder that fails is named in LabelInfo and the
// queue goes on; at its end LabelInfo shows the completion text, or how
// many plots were written and which folders failed.
//
// KillAllPlotters() kills the plotter of every plot job of the process, in
// every plot window; the main window calls it when the application ends. A
// queue whose plot ends after that starts no further plot until the user
// starts one.
//
// Thread: everything here runs on the UI thread, KillAllPlotters included,
// except ShowMessage, which is for other tasks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/form_fields.h"
#include "core/plot_command.h"
#include "core/plot_failure_text.h"
#include "core/plot_queue.h"
#include "kyv/toolkit/toolkit.h"

namespace kyv::gui {

class PlotJob;
struct PlotJobEnd;

class TFormPlot : public toolkit::Window {
 public:
  toolkit::Label* Label1 = nullptr;
  toolkit::Edit* EditPath = nullptr;
  toolkit::Button* ButtonSel = nullptr;
  toolkit::Label* Label2 = nullptr;
  toolkit::Edit* EditId = nullptr;
  toolkit::Label* Label3 = nullptr;
  toolkit::Edit* EditCapacity = nullptr;
  toolkit::Label* LabelInfo = nullptr;
  toolkit::Button* ButtonStart = nullptr;
  toolkit::Label* Label5 = nullptr;
  toolkit::Label* Label4 = nullptr;
  toolkit::Edit* Edit1 = nullptr;
  toolkit::Label* Label6 = nullptr;
  toolkit::Edit* Edit2 = nullptr;
  toolkit::ProgressBar* ProgressBar1 = nullptr;

  TFormPlotFields fields;

  TFormPlot();
  ~TFormPlot() override;

  void OnFormCreate(toolkit::Object& sender);
  void OnFormClose(toolkit::Object& sender, toolkit::CloseAction& action);
  void OnButtonSelClick(toolkit::Object& sender);
  void OnButtonStartClick(toolkit::Object& sender);

  void setLanguage();
  void updateInfo(const std::string& text);
  // A message box shown from a task other than the UI thread; returns once
  // it has been dismissed.
  void ShowMessage(const std::string& text);

  const toolkit::Bindings& GetBindings() const override;

  // True from a start until that job has ended (its plotter has exited and
  // its readers are done), also after a stop.
  bool HasJob() const { return job_ != nullptr; }

  // The jobs' way back to this window: null once the window is gone.
  // UI thread only.
  struct JobLink {
    TFormPlot* window = nullptr;
  };

 private:
  void stopJob();
  void finishJob(const PlotJob* job, const PlotJobEnd& end);
  void startQueue();
  void runQueue();
  // Starts the plotter with command, or shows why it cannot start; place
  // goes before the progress texts.
  void launch(const PlotCommand& command, const std::string& place);

  std::shared_ptr<JobLink> link_;
  std::shared_ptr<PlotJob> job_;  // the job started last, until its end
  PlotCommand jobCommand_;        // what that job's plotter was given
  std::optional<PlotFailureFacts> failure_;  // the failure LabelInfo shows
  std::optional<PlotQueue> queue_;           // the plots of several folders
  std::vector<std::string> queueTexts_;      // the inputs it was planned with
  std::string place_;                        // "(2/3) " in a queue, else empty
};

// Registers the stored layout under "TFormPlot" and takes the processor
// count that new windows propose. Call once at start-up.
void RegisterPlotLayout();

// The stored layout, for RegisterPlotLayout and tests.
toolkit::Layout PlotLayout();

void KillAllPlotters();

namespace testing {
// Replaces the free-space query of the plot windows (DiskUsage(path).Free);
// an empty function restores it.
void SetFreeSpaceSource(std::function<uint64_t(const std::string&)> source);
// Replaces the 4096 nonces per unit of capacity of new jobs; 0 restores it.
void SetNoncesPerCapacityUnit(int64_t nonces);
}  // namespace testing

}  // namespace kyv::gui
