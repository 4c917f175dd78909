#include "test_window.h"

#include <cstdio>
#include <cstdlib>

namespace kyv::toolkit::test {

TFormTest::~TFormTest() {
  if (destroyed != nullptr) *destroyed = true;
}

const Bindings& TFormTest::GetBindings() const {
  static const auto table = MakeBindings<TFormTest>({
      {"ListViewItems", &TFormTest::ListViewItems},
      {"GroupBox1", &TFormTest::GroupBox1},
      {"ButtonInner", &TFormTest::ButtonInner},
      {"EditName", &TFormTest::EditName},
      {"LabelStatus", &TFormTest::LabelStatus},
      {"ButtonGo", &TFormTest::ButtonGo},
      {"ComboBoxPick", &TFormTest::ComboBoxPick},
      {"ProgressBar1", &TFormTest::ProgressBar1},
      {"LabelAuto", &TFormTest::LabelAuto},
      {"OnFormCreate", &TFormTest::OnFormCreate},
      {"OnFormClose", &TFormTest::OnFormClose},
      {"OnFormResize", &TFormTest::OnFormResize},
      {"OnFormClick", &TFormTest::OnFormClick},
      {"OnButtonGoClick", &TFormTest::OnButtonGoClick},
      {"OnEditNameChange", &TFormTest::OnEditNameChange},
      {"OnComboBoxPickChange", &TFormTest::OnComboBoxPickChange},
      {"OnLabelStatusClick", &TFormTest::OnLabelStatusClick},
  });
  return table;
}

void TFormTest::OnFormCreate(Object&) {
  ++created;
  // Members are bound before the create handler runs.
  ListViewItems->SetReportStyle(true);
  ListViewItems->SetRowSelect(true);
  ListViewItems->SetReadOnly(true);
  ListViewItems->SetGridLines(true);
  ComboBoxPick->SetListOnly(true);
  ComboBoxPick->AddItem("中文");
  ComboBoxPick->AddItem("English");
  menu = NewPopupMenu();
  for (long long tag : {2, 7}) {
    MenuItem* item = NewMenuItem();
    item->SetCaption(tag == 2 ? "移除路径" : "其他");
    item->SetTag(tag);
    item->SetOnClick([this](MenuItem& clicked) { menuTags.push_back(clicked.Tag()); });
    menu->Add(item);
  }
  ListViewItems->SetPopupMenu(menu);
}

void TFormTest::OnFormClose(Object&, CloseAction& action) {
  ++closes;
  action = closeAction;
}
void TFormTest::OnFormResize(Object&) { ++resizes; }
void TFormTest::OnFormClick(Object&) { ++formClicks; }
void TFormTest::OnButtonGoClick(Object&) { ++goClicks; }
void TFormTest::OnEditNameChange(Object&) { ++edits; }
void TFormTest::OnComboBoxPickChange(Object&) { ++picks; }
void TFormTest::OnLabelStatusClick(Object&) { ++labelClicks; }

namespace {

Layout TestLayout() {
  return {
      .caption = "FormTest",
      .clientSize = {400, 300},
      .minSize = {400, 300},
      .events = {{Event::Create, "OnFormCreate"},
                 {Event::Close, "OnFormClose"},
                 {Event::Resize, "OnFormResize"},
                 {Event::Click, "OnFormClick"}},
      .controls = {
          {.name = "ListViewItems", .kind = ControlKind::ListView, .bounds = {8, 8, 384, 150},
           .anchors = kAnchorAll, .tabOrder = 0},
          {.name = "GroupBox1", .kind = ControlKind::GroupBox, .bounds = {8, 166, 384, 96},
           .anchors = kAnchorLeft | kAnchorRight | kAnchorBottom, .text = "信息", .tabOrder = 1,
           .client = {374, 77}},
          {.name = "ButtonInner", .kind = ControlKind::Button, .bounds = {306, 8, 60, 25},
           .anchors = kAnchorTop | kAnchorRight, .text = "添加", .tabOrder = 1, .parent = "GroupBox1"},
          {.name = "EditName", .kind = ControlKind::Edit, .bounds = {8, 10, 200, 22}, .text = "EditName",
           .tabOrder = 0, .parent = "GroupBox1", .events = {{Event::Change, "OnEditNameChange"}}},
          {.name = "LabelStatus", .kind = ControlKind::Label, .bounds = {8, 272, 100, 16},
           .anchors = kAnchorLeft | kAnchorBottom, .text = "状态", .style = kStyleAlignRight,
           .events = {{Event::Click, "OnLabelStatusClick"}}},
          {.name = "ComboBoxPick", .kind = ControlKind::ComboBox, .bounds = {160, 270, 100, 20},
           .anchors = kAnchorBottom, .text = "ComboBoxPick", .tabOrder = 3, .itemHeight = 19,
           .events = {{Event::Change, "OnComboBoxPickChange"}}},
          {.name = "ButtonGo", .kind = ControlKind::Button, .bounds = {317, 268, 75, 25},
           .anchors = kAnchorRight | kAnchorBottom, .text = "开始", .tabOrder = 2,
           .events = {{Event::Click, "OnButtonGoClick"}}},
          {.name = "ProgressBar1", .kind = ControlKind::ProgressBar, .bounds = {8, 45, 200, 20},
           .anchors = kAnchorTopLeft, .tabOrder = 4, .parent = "GroupBox1"},
          {.name = "LabelAuto", .kind = ControlKind::Label, .bounds = {220, 48, 10, 10}, .text = "Language",
           .style = kStyleAutoSize, .parent = "GroupBox1"},
      },
  };
}

}  // namespace

void RegisterTestWindow() {
  static const bool once = [] {
    RegisterLayout<TFormTest>("TFormTest", TestLayout());
    return true;
  }();
  (void)once;
}

TFormTest* NewTestWindow() {
  RegisterTestWindow();
  auto made = CreateFromLayout<TFormTest>("TFormTest");
  if (!made) {
    std::fprintf(stderr, "TFormTest: %s\n", made.message().c_str());
    std::abort();
  }
  return *made;
}

}  // namespace kyv::toolkit::test
