// The plot window's start button, its progress display and the end of a job.
#include "gui/plot/tform_plot.h"

#include <algorithm>
#include <limits>

#include "assets/tool_names.h"
#include "core/convert.h"
#include "core/plot_failure_text.h"
#include "core/plot_queue.h"
#include "core/plot_start.h"
#include "gui/plot/plot_job.h"
#include "gui/plot/plot_progress.h"
#include "kyv/platform/console.h"
#include "language/language.h"
#include "plot_window_state.h"
#include "utils/home.h"

namespace kyv::gui {

using language::Translate;

namespace {

// The bar holds 32-bit values; larger counts are shown at its limit.
int BarValue(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max()));
}

PlotFailureFacts FailureOf(const PlotCommand& command, const PlotJobEnd& end) {
  PlotFailureFacts facts;
  facts.kind = poc::PlotFailureOfExitStatus(end.exitCode);
  facts.exitStatus = end.exitCode;
  facts.folder = command.filePath;
  facts.plot = {command.accountId, static_cast<uint64_t>(command.startNonce), static_cast<uint64_t>(command.nonceNum)};
  facts.plotterLine = end.lastErrorLine;
  return facts;
}

// Set by KillAllPlotters: a queue whose plot ends after that starts no
// further plot by itself (the application is ending); a user's start
// clears it.
bool gPlottersEnding = false;

}  // namespace

void TFormPlot::OnButtonStartClick(toolkit::Object&) {
  gPlottersEnding = false;
  if (fields.process) {
    stopJob();
    fields.process.reset();
    ButtonStart->SetCaption(Translate("开始"));
    return;
  }
  // The failure of the last job goes with the next start.
  if (failure_) {
    failure_.reset();
    LabelInfo->SetCaption("");
  }
  if (fields.filePaths.size() > 1) {
    startQueue();
    return;
  }
  queue_.reset();
  PlotInputs inputs{fields.filePath, EditCapacity->Text(), Edit1->Text(), EditId->Text(), Edit2->Text()};
  auto decided = DecidePlotStart(inputs, PlotFreeBytes, NoncesPerCapacityUnit(), DrawStartNonce);
  if (!decided) {
    toolkit::ShowMessageBox(Translate(decided.message()));
    return;
  }
  launch(decided->command, "");
}

void TFormPlot::startQueue() {
  const std::vector<std::string> texts{EditCapacity->Text(), Edit1->Text(), EditId->Text(), Edit2->Text()};
  // A stopped queue goes on with the same folders and inputs; anything else
  // plans a new one.
  if (!queue_ || queue_->Done() || queue_->folders() != fields.filePaths || queueTexts_ != texts) {
    // The folders' space is the queue's to share out: only the inputs are
    // checked here.
    auto checked = CheckPlotInputs({fields.filePaths.front(), texts[0], texts[1], texts[2], texts[3]},
                                   [](const std::string&) { return std::numeric_limits<uint64_t>::max(); });
    if (!checked) {
      toolkit::ShowMessageBox(Translate(checked.message()));
      return;
    }
    queue_.emplace(fields.filePaths, checked->capacity, *checked, NoncesPerCapacityUnit());
    queueTexts_ = texts;
  }
  runQueue();
}

void TFormPlot::runQueue() {
  while (!queue_->Done()) {
    const std::string place = QueuePlace(queue_->position(), queue_->folders().size());
    const PlotQueue::Step step = queue_->Begin(PlotFreeBytes, FolderExists, DrawStartNonce);
    if (step.failure) {
      PlotFailureFacts facts;
      facts.kind = step.failure->kind;
      facts.folder = step.failure->folder;
      LabelInfo->SetCaption(PlotFailureText(facts));
      continue;
    }
    // A plotter that cannot start has shown why; the next start tries the
    // same plot again.
    launch(*step.plot, place);
    return;
  }
  ProgressBar1->SetPosition(1);
  std::vector<std::string> failed;
  for (const QueueFailure& failure : queue_->failures()) failed.push_back(failure.folder);
  LabelInfo->SetCaption(failed.empty() ? Translate("已完成") : QueueEndText(queue_->written(), failed));
}

void TFormPlot::launch(const PlotCommand& command, const std::string& place) {
  const std::string program = utils::GetHomePath(assets::ToolPath(assets::kPlotterFileName));
  fields.nonceNum = command.nonceNum;
  ProgressBar1->SetMaximum(BarValue(fields.nonceNum));
  ProgressBar1->SetPosition(1);
  const std::vector<std::string> args = PlotArguments(command);
  platform::WriteStandardOutput(CommandLineText(args));

  auto launched = PlotJob::Launch(program, args);
  if (!launched) {
    toolkit::ShowMessageBox(launched.message());
    return;
  }
  std::shared_ptr<PlotJob> job = std::move(*launched);
  // Until the job's plotter has exited, no other job resumes its file: the
  // claim goes when the job has ended, or with the job if it never starts.
  auto claim = std::make_shared<PlotClaim>(
      ClaimPlot(command.filePath, command.accountId, command.startNonce, command.nonceNum));
  place_ = place;
  LabelInfo->SetCaption(place_ + Translate("准备中"));
  const PlotJob* id = job.get();
  std::shared_ptr<JobLink> link = link_;
  PlotJob::Callbacks callbacks;
  callbacks.runOnUi = [](const std::function<void()>& fn) { toolkit::RunOnUiThread(fn); };
  callbacks.updateInfo = [link, id](const std::string& text) {
    if (link->window && link->window->job_.get() == id) link->window->updateInfo(text);
  };
  callbacks.finished = [link, id, claim](const PlotJobEnd& end) {
    claim->reset();
    if (link->window) link->window->finishJob(id, end);
  };
  job->RunTasks(std::move(callbacks));
  fields.process = job->process();
  job_ = std::move(job);
  jobCommand_ = command;
  ButtonStart->SetCaption(Translate("停止"));
}

void TFormPlot::finishJob(const PlotJob* job, const PlotJobEnd& end) {
  // A job that a newer start has replaced leaves the window alone.
  if (job_.get() != job) return;
  job_.reset();
  fields.process.reset();
  ButtonStart->SetCaption(Translate("开始"));
  // A stopped plot is not complete (it keeps its unfinished name): the label
  // and the bar keep the last progress it showed, and a queue waits with it
  // for the next start.
  if (end.stopped) return;
  if (queue_ && !queue_->Done()) {
    // The folder's failure shows until the next plot of the queue starts;
    // the queue's end names every folder that failed.
    if (end.Failed()) {
      const PlotFailureFacts facts = FailureOf(jobCommand_, end);
      LabelInfo->SetCaption(PlotFailureText(facts));
      queue_->Failed(facts.kind);
    } else {
      queue_->Written();
    }
    if (!gPlottersEnding) runQueue();
    return;
  }
  if (end.Failed()) {
    failure_ = FailureOf(jobCommand_, end);
    LabelInfo->SetCaption(PlotFailureText(*failure_));
  } else {
    LabelInfo->SetCaption(Translate("已完成"));
  }
  ProgressBar1->SetPosition(1);
}

void TFormPlot::updateInfo(const std::string& text) {
  const auto view = ProgressFromText(text, fields.nonceNum);
  if (!view) return;
  ProgressBar1->SetPosition(BarValue(view->position));
  LabelInfo->SetCaption(place_ + view->caption);
}

void KillAllPlotters() {
  gPlottersEnding = true;
  PlotJob::StopAll();
}

}  // namespace kyv::gui
