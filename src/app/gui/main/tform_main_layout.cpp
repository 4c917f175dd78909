// The main window's stored layout and the registration of both layouts.
#include "gui/main/tform_main.h"
#include "gui/plot/tform_plot.h"

namespace kyv::gui {

namespace tk = toolkit;

namespace {

// Takes the entry by value, sets its parent and returns it. The bounds of these controls are
// relative to the group: ButtonAdd ends at 677 + 63 = 740, within the group's client width of 750.
tk::ControlLayout InGroup(tk::ControlLayout control) {
  control.parent = "GroupBox1";
  return control;
}

}  // namespace

// Describes the window as data, with names that must match those in GetBindings. Several texts are
// only initial values: OnFormCreate replaces the caption and the text of EditUrl, and
// refreshLanguage the Chinese captions.
tk::Layout MainLayout() {
  using tk::ControlKind;
  using tk::Event;
  // The list ends at 16 + 376 = 392 and the group starts at 400. The list is anchored on all sides
  // and the group left, right and bottom, so extra height goes to the list and the gap of 8 stays.
  // Tab orders count separately per parent: the list and the group have 0 and 1, and the controls
  // inside the group start again at 0.
  return {
      .caption = "FormMain",
      .clientSize = {780, 540},
      .minSize = {780, 540},
      .maxSize = {},
      .events = {{Event::Create, "OnFormCreate"},
                 {Event::Close, "OnFormClose"},
                 {Event::Resize, "OnFormResize"},
                 {Event::Click, "OnFormClick"}},
      .controls = {
          {.name = "ListViewPath", .kind = ControlKind::ListView, .bounds = {8, 16, 762, 376},
           .anchors = tk::kAnchorAll, .tabOrder = 0},
          {.name = "GroupBox1", .kind = ControlKind::GroupBox, .bounds = {8, 400, 760, 127},
           .anchors = tk::kAnchorLeft | tk::kAnchorRight | tk::kAnchorBottom, .text = "信息", .tabOrder = 1,
           .client = {750, 108}},
          InGroup({.name = "LabelAddress", .kind = ControlKind::Label, .bounds = {8, 19, 51, 16},
                   .text = "地址", .style = tk::kStyleAlignRight,
                   .events = {{Event::Click, "OnLabelAddressClick"}}}),
          InGroup({.name = "EditUrl", .kind = ControlKind::Edit, .bounds = {64, 13, 224, 22}, .text = "EditUrl",
                   .tabOrder = 0, .events = {{Event::Change, "OnEditUrlChange"}}}),
          InGroup({.name = "ButtonSave", .kind = ControlKind::Button, .bounds = {296, 10, 51, 25}, .text = "保存",
                   .tabOrder = 2, .events = {{Event::Click, "OnButtonSaveClick"}}}),
          InGroup({.name = "LabelCapacity", .kind = ControlKind::Label, .bounds = {384, 11, 280, 24},
                   .anchors = tk::kAnchorTop, .text = "容量", .style = tk::kStyleAlignVCenter}),
          InGroup({.name = "ButtonPlot", .kind = ControlKind::Button, .bounds = {677, 16, 61, 25},
                   .anchors = tk::kAnchorTop | tk::kAnchorRight, .text = "P盘", .tabOrder = 3,
                   .events = {{Event::Click, "OnButtonPlotClick"}}}),
          InGroup({.name = "LabelInfo", .kind = ControlKind::Label, .bounds = {384, 41, 280, 24},
                   .anchors = tk::kAnchorTop, .text = "信息", .style = tk::kStyleAlignVCenter}),
          InGroup({.name = "LabelTask", .kind = ControlKind::Label, .bounds = {32, 49, 27, 16}, .text = "任务",
                   .style = tk::kStyleAutoSize}),
          InGroup({.name = "ButtonAdd", .kind = ControlKind::Button, .bounds = {677, 48, 63, 25},
                   .anchors = tk::kAnchorTop | tk::kAnchorRight, .text = "添加", .tabOrder = 1,
                   .events = {{Event::Click, "OnButtonAddClick"}}}),
          InGroup({.name = "Label2", .kind = ControlKind::Label, .bounds = {-1, 80, 60, 16}, .text = "Language",
                   .style = tk::kStyleAutoSize}),
          InGroup({.name = "ComboBoxLanguage", .kind = ControlKind::ComboBox, .bounds = {64, 76, 100, 20},
                   .text = "ComboBoxLanguage", .tabOrder = 4, .itemHeight = 19,
                   .events = {{Event::Change, "OnComboBoxLanguageChange"}}}),
      },
  };
}

// Must run before either window is created, because creation looks a layout up by its registered
// name, as OnButtonPlotClick does with "TFormPlot".
void RegisterLayouts() {
  tk::RegisterLayout<TFormMain>("TFormMain", MainLayout());
  RegisterPlotLayout();
}

}  // namespace kyv::gui
