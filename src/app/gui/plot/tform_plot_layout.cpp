// The plot window's stored layout, its binding table and its registration.
#include "gui/plot/tform_plot.h"

#include "plot_window_state.h"

namespace kyv::gui {

namespace tk = toolkit;

namespace {

// Builds the caption to the left of a field. Bounds are left, top, width and height: {16, 24, 69,
// 16} ends at x = 85, and right alignment sets the text close to the edit box that starts at 96.
// The texts passed in are Chinese keys that also stand in the language table.
tk::ControlLayout FieldLabel(std::string name, tk::Rect bounds, std::string text) {
  return {.name = std::move(name), .kind = tk::ControlKind::Label, .bounds = bounds, .text = std::move(text),
          .style = tk::kStyleAlignRight | tk::kStyleAlignVCenter};
}

// The name serves twice, as the control's name and as its first text, so EditPath holds the text
// "EditPath" until something else sets it. That is why it is copied into both fields: moving it
// into the first would leave the second to read a moved-from string.
tk::ControlLayout FieldEdit(std::string name, tk::Rect bounds, int tabOrder) {
  return {.name = name, .kind = tk::ControlKind::Edit, .bounds = bounds, .text = name, .tabOrder = tabOrder};
}

}  // namespace

tk::Layout PlotLayout() {
  return {
      .caption = "FormPlot",
      .clientSize = {400, 370},
      .minSize = {400, 370},
      .maxSize = {400, 370},
      .events = {{tk::Event::Create, "OnFormCreate"}, {tk::Event::Close, "OnFormClose"}},
      .controls = {
          FieldLabel("Label1", {16, 24, 69, 16}, "保存路径"),
          FieldEdit("EditPath", {96, 18, 224, 22}, 0),
          {.name = "ButtonSel", .kind = tk::ControlKind::Button, .bounds = {320, 16, 32, 25}, .text = "...",
           .tabOrder = 1, .events = {{tk::Event::Click, "OnButtonSelClick"}}},
          FieldLabel("Label2", {16, 64, 69, 16}, "算力ID"),
          FieldEdit("EditId", {96, 58, 224, 22}, 2),
          FieldLabel("Label3", {16, 101, 69, 16}, "P盘容量"),
          FieldEdit("EditCapacity", {96, 96, 224, 22}, 3),
          {.name = "Label5", .kind = tk::ControlKind::Label, .bounds = {328, 103, 18, 16}, .text = "GB",
           .style = tk::kStyleAutoSize},
          FieldLabel("Label4", {16, 141, 69, 16}, "缓存大小"),
          FieldEdit("Edit1", {96, 136, 224, 22}, 5),
          FieldLabel("Label6", {16, 182, 69, 16}, "线程数"),
          FieldEdit("Edit2", {96, 176, 224, 22}, 6),
                    // Two lines above the bar, where a failure's text may need them.
          {.name = "LabelInfo", .kind = tk::ControlKind::Label, .bounds = {8, 208, 383, 32}, .text = "info",
           .style = tk::kStyleAlignCenter},
          {.name = "ProgressBar1", .kind = tk::ControlKind::ProgressBar, .bounds = {98, 240, 222, 24},
           .tabOrder = 7},
          {.name = "ButtonStart", .kind = tk::ControlKind::Button, .bounds = {168, 288, 75, 25}, .text = "开始",
           .tabOrder = 4, .events = {{tk::Event::Click, "OnButtonStartClick"}}},
      },
  };
}

// Ties the layout's names to members of the class. The entries are pointers to members, not to one
// object's fields, so a single static table, built on the first call, serves every instance and
// can be returned by reference.
const tk::Bindings& TFormPlot::GetBindings() const {
  static const auto table = tk::MakeBindings<TFormPlot>({
      {"Label1", &TFormPlot::Label1},
      {"EditPath", &TFormPlot::EditPath},
      {"ButtonSel", &TFormPlot::ButtonSel},
      {"Label2", &TFormPlot::Label2},
      {"EditId", &TFormPlot::EditId},
      {"Label3", &TFormPlot::Label3},
      {"EditCapacity", &TFormPlot::EditCapacity},
      {"LabelInfo", &TFormPlot::LabelInfo},
      {"ButtonStart", &TFormPlot::ButtonStart},
      {"Label5", &TFormPlot::Label5},
      {"Label4", &TFormPlot::Label4},
      {"Edit1", &TFormPlot::Edit1},
      {"Label6", &TFormPlot::Label6},
      {"Edit2", &TFormPlot::Edit2},
      {"ProgressBar1", &TFormPlot::ProgressBar1},
      {"OnFormCreate", &TFormPlot::OnFormCreate},
      {"OnFormClose", &TFormPlot::OnFormClose},
      {"OnButtonSelClick", &TFormPlot::OnButtonSelClick},
      {"OnButtonStartClick", &TFormPlot::OnButtonStartClick},
  });
  return table;
}

// The name given here is the one a later CreateFromLayout call has to pass to get this layout.
void RegisterPlotLayout() {
  ProcessorCountAtStart();
  tk::RegisterLayout<TFormPlot>("TFormPlot", PlotLayout());
}

}  // namespace kyv::gui
