// The plot window's shell: creation defaults, captions, the directory
// picker and the close handler.
#include "gui/plot/tform_plot.h"

#include "core/convert.h"
#include "core/plot_queue.h"
#include "core/plot_start.h"
#include "gui/plot/plot_job.h"
#include "language/language.h"
#include "plot_window_state.h"

namespace kyv::gui {

using language::Translate;

TFormPlot::TFormPlot() : link_(std::make_shared<JobLink>(JobLink{this})) {}

TFormPlot::~TFormPlot() {
  link_->window = nullptr;
  // No window is left to stop the plotter with.
  if (job_) (void)job_->Stop();
}

void TFormPlot::OnFormCreate(toolkit::Object&) {
  CenterOnScreen();
  EditPath->SetText("");
  Edit1->SetText("8");
  EditCapacity->SetText("");
  EditId->SetText("");
  Edit2->SetText(ToString(Value(static_cast<int64_t>(ProcessorCountAtStart()))));
  LabelInfo->SetCaption("");
  ProgressBar1->SetMinimum(0);
  setLanguage();
}

void TFormPlot::setLanguage() {
  SetCaption(Translate("P盘"));
  // While a plotter runs the button stops it, so it keeps the stop caption.
  ButtonStart->SetCaption(Translate(fields.process ? "停止" : "开始"));
  Label1->SetCaption(Translate("保存路径"));
  Label2->SetCaption(Translate("算力ID"));
  Label3->SetCaption(Translate("P盘容量"));
  Label4->SetCaption(Translate("缓存大小"));
  Label6->SetCaption(Translate("线程数"));
  if (failure_) LabelInfo->SetCaption(PlotFailureText(*failure_));
}

void TFormPlot::OnButtonSelClick(toolkit::Object&) {
  const toolkit::DirectoryChoices choice = toolkit::PickDirectories(Translate("选择P盘目录"));
  if (!choice.chosen || choice.paths.empty()) return;
  fields.filePaths = choice.paths;
  fields.filePath = choice.paths.front();
  EditPath->SetText(JoinFolders(choice.paths, "; "));
  EditPath->SetToolTip(choice.paths.size() > 1 ? JoinFolders(choice.paths, "\n") : "");
  // The whole free GiB of every folder, summed.
  uint64_t capacity = 0;
  for (const std::string& path : choice.paths) {
    const uint64_t units = CapacityForFreeBytes(PlotFreeBytes(path));
    capacity = units > UINT64_MAX - capacity ? UINT64_MAX : capacity + units;
  }
  EditCapacity->SetText(ToString(Value(capacity)));
}

void TFormPlot::OnFormClose(toolkit::Object&, toolkit::CloseAction&) {
  // The job clears `process` once the killed plotter has exited.
  if (fields.process) stopJob();
}

void TFormPlot::ShowMessage(const std::string& text) {
  toolkit::RunOnUiThread([&text] { toolkit::ShowMessageBox(text); });
}

void TFormPlot::stopJob() {
  if (job_ && job_->process() == fields.process) {
    (void)job_->Stop();
  } else if (fields.process) {
    (void)fields.process->Kill();
  }
}

}  // namespace kyv::gui
