// TFormMain: creation, captions, column widths, the list and the status lines.
#include "gui/main/tform_main.h"

#include "config/config.h"
#include "core/convert.h"
#include "core/disk_usage.h"
#include "gui/plot/tform_plot.h"
#include "kyv/settings/url.h"
#include "language/language.h"

namespace kyv::gui {

namespace tk = toolkit;
using language::Translate;

namespace {

constexpr double kColumnRatios[] = {0.6, 0.2, 0.2};
// Handed back to menuOper on a click, which ignores its value.
constexpr int64_t kRemovePathTag = 2;

std::string StatusText(std::string_view key, const std::string& text) { return Translate(key) + ": " + text; }

}  // namespace

TFormMain* FormMain = nullptr;
std::string SettingsNotice;

TFormMain::TFormMain() = default;

// The supervisor thread uses this object's members, so it must have ended before they are
// destroyed; destroying a std::thread that is still joinable would also terminate the program.
TFormMain::~TFormMain() {
  StopMinerSupervisor();
  if (supervisor_.joinable()) supervisor_.join();
}

void TFormMain::OnFormCreate(tk::Object&) {
  SetCaption("KYV Miner");
  ListViewPath->SetReportStyle(true);
  ListViewPath->SetRowSelect(true);
  ListViewPath->SetReadOnly(true);
  ListViewPath->SetGridLines(true);
  ComboBoxLanguage->SetListOnly(true);
  ComboBoxLanguage->AddItem("中文");
  ComboBoxLanguage->AddItem("English");
  const std::string code = config::CurrentConfig().Language.Get();
  for (size_t i = 0; i < language::LanguageCodes.size(); ++i) {
    if (language::LanguageCodes[i] == code) ComboBoxLanguage->SetSelectedIndex(static_cast<int>(i));
  }
  fields.setCapacity("--");
  fields.setJobInfo("--");
  fields.setInformation("--");
  EditUrl->SetText(settings::ShownUrl(config::CurrentConfig().Url));
  CenterOnScreen();
  for (const char* caption : {"路径", "容量", "剩余空间"}) ListViewPath->AddColumn().SetCaption(caption);
  updateList();
  tk::PopupMenu* menu = NewPopupMenu();
  addPopupMenu(this, menu, "移除路径", kRemovePathTag, [this](int64_t tag) { menuOper(tag); });
  ListViewPath->SetPopupMenu(menu);
  supervisor_ = std::thread([this] { MinerSupervisor(); });
  refreshLanguage();
  // The toolkit may not report the first size: apply the widths once here.
  OnFormResize(*this);
}

// Sets the translated captions again after a language change. The status labels are rebuilt from
// the values kept in fields, so a new prefix does not lose the last reported value.
void TFormMain::refreshLanguage() {
  // The toolkit's own dialog texts (buttons, the picker's labels) too.
  tk::SetDialogLocale(language::DialogLocale(config::CurrentConfig().Language.Get()));
  for (int i = 0; i < 3; ++i) ListViewPath->Column(i).SetCaption(Translate(language::ListColumnKeys[i]));
  // The item's caption is translated, so a new menu is built and takes the place of the one set
  // before.
  tk::PopupMenu* menu = NewPopupMenu();
  addPopupMenu(this, menu, Translate("移除路径"), kRemovePathTag, [this](int64_t tag) { menuOper(tag); });
  ListViewPath->SetPopupMenu(menu);
  GroupBox1->SetCaption(Translate("信息"));
  ButtonSave->SetCaption(Translate("保存"));
  ButtonPlot->SetCaption(Translate("P盘"));
  ButtonAdd->SetCaption(Translate("添加"));
  LabelAddress->SetCaption(Translate("地址"));
  LabelTask->SetCaption(StatusText("任务", fields.jobInfo()));
  LabelInfo->SetCaption(StatusText("信息", fields.information()));
  LabelCapacity->SetCaption(StatusText("容量", fields.capacity()));
}

void TFormMain::OnFormResize(tk::Object&) {
  const double width = ListViewPath->Width();
  // The cast drops the fraction: a width of 762 gives 457, 152 and 152, together 761, so the
  // columns never add up to more than the list.
  for (int i = 0; i < 3; ++i) ListViewPath->Column(i).SetWidth(static_cast<int>(width * kColumnRatios[i]));
}

void TFormMain::updateList() {
  if (ListViewPath->RowCount() > 0) ListViewPath->ClearRows();
  rowsOfDirectory_.clear();
  fields.pathList = config::CurrentConfig().PlotDirs;
  for (const std::string& dir : fields.pathList) {
    tk::ListRow row = ListViewPath->AddRow();
    row.SetCaption(dir);
    row.AddCell("");
    row.AddCell("");
    fillCells(row.Index(), dir);
    rowsOfDirectory_[dir].push_back(row.Index());
  }
}

void TFormMain::updateRowsOf(const std::string& directory) {
  const auto rows = rowsOfDirectory_.find(directory);
  if (rows == rowsOfDirectory_.end()) return;
  for (int row : rows->second) fillCells(row, directory);
}

// Second cell: the capacity the miner last reported, or "--"; third: the
// free space of the directory's volume.
void TFormMain::fillCells(int row, const std::string& directory) {
  const auto size = fields.mapCapacity.Lookup(directory);
  ListViewPath->SetCellText(row, 1, size ? ToString(*size) : "--");
  ListViewPath->SetCellText(row, 2, ToShowCapacity(DiskUsage(directory).Free));
}

// Called from the reader of the miner's output, so the label is changed through the UI thread. The
// field is set first, so that a later refreshLanguage shows the same text.
void TFormMain::updateTask(const std::string& text) {
  fields.setJobInfo(text);
  tk::RunOnUiThread([this, &text] { LabelTask->SetCaption(StatusText("任务", text)); });
}

void TFormMain::updateScanInfo(const std::string& text) {
  fields.setInformation(text);
  tk::RunOnUiThread([this, &text] { LabelInfo->SetCaption(StatusText("信息", text)); });
}

void TFormMain::updateCapacity(const std::string& text) {
  fields.setCapacity(text);
  tk::RunOnUiThread([this, &text] { LabelCapacity->SetCaption(StatusText("容量", text)); });
}

// Changes only the map; the row shows the new size at the next updateList, which HandleMinerLine
// requests right after this call.
void TFormMain::storeCapacity(const std::string& directory, std::string size) {
  fields.mapCapacity.Store(directory, std::move(size));
}

void TFormMain::refreshList(const std::string& directory) {
  tk::RunOnUiThread([this, &directory] { updateRowsOf(directory); });
}

void addPopupMenu(tk::Window* owner, tk::PopupMenu* menu, const std::string& caption, int64_t tag,
                  std::function<void(int64_t)> callback) {
  tk::MenuItem* item = owner->NewMenuItem();
  item->SetCaption(caption);
  item->SetTag(tag);
  // The item owns its copy of the callback and passes the clicked item's tag, so one callback can
  // serve several items.
  item->SetOnClick([callback = std::move(callback)](tk::MenuItem& clicked) { callback(clicked.Tag()); });
  menu->Add(item);
}

const tk::Bindings& TFormMain::GetBindings() const {
  // Built on the first call and shared by all later ones. The names are the strings MainLayout
  // uses for its controls and event handlers, so a rename has to be made in both places.
  static const auto table = tk::MakeBindings<TFormMain>({
      {"ListViewPath", &TFormMain::ListViewPath},
      {"GroupBox1", &TFormMain::GroupBox1},
      {"LabelAddress", &TFormMain::LabelAddress},
      {"EditUrl", &TFormMain::EditUrl},
      {"ButtonAdd", &TFormMain::ButtonAdd},
      {"LabelTask", &TFormMain::LabelTask},
      {"LabelCapacity", &TFormMain::LabelCapacity},
      {"LabelInfo", &TFormMain::LabelInfo},
      {"ButtonSave", &TFormMain::ButtonSave},
      {"ButtonPlot", &TFormMain::ButtonPlot},
      {"Label2", &TFormMain::Label2},
      {"ComboBoxLanguage", &TFormMain::ComboBoxLanguage},
      {"OnFormCreate", &TFormMain::OnFormCreate},
      {"OnFormClose", &TFormMain::OnFormClose},
      {"OnFormResize", &TFormMain::OnFormResize},
      {"OnFormClick", &TFormMain::OnFormClick},
      {"OnLabelAddressClick", &TFormMain::OnLabelAddressClick},
      {"OnEditUrlChange", &TFormMain::OnEditUrlChange},
      {"OnButtonSaveClick", &TFormMain::OnButtonSaveClick},
      {"OnButtonPlotClick", &TFormMain::OnButtonPlotClick},
      {"OnButtonAddClick", &TFormMain::OnButtonAddClick},
      {"OnComboBoxLanguageChange", &TFormMain::OnComboBoxLanguageChange},
  });
  return table;
}

}  // namespace kyv::gui
