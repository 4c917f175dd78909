/*
 * Builds the window that the toolkit tests share. NewTestWindow registers the layout on first use
 * and then creates a TFormTest from it, with controls and handlers tied to members through the
 * names in GetBindings. OnFormCreate runs once the members are bound and sets up the list, the
 * drop-down and the popup menu. After that the handlers mostly count their calls in public fields,
 * which the tests read back.
 */
#include "test_window.h"

#include <cstdio>
#include <cstdlib>

namespace kyv::testing {

// A test cannot read a member of a released window, so the news goes out through a bool owned by
// the test, which must outlive the window.
TFormTest::~TFormTest() {
  if (destroyed != nullptr) *destroyed = true;
}

const toolkit::Bindings& TFormTest::GetBindings() const {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. The entries are pointers to members, not addresses inside one window, so one table
  // serves each instance. The names must match those used in TestLayout.
  static const auto table = toolkit::MakeBindings<TFormTest>({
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

void TFormTest::OnFormCreate(toolkit::Object&) {
  // Counted per window, so a test can tell that creation ran this handler exactly once.
  ++created;
  // Members are bound before the create handler runs.
  ListViewItems->SetReportStyle(true);
  ListViewItems->SetRowSelect(true);
  ListViewItems->SetReadOnly(true);
  ListViewItems->SetGridLines(true);
  ComboBoxPick->SetListOnly(true);
  ComboBoxPick->AddItem("中文");
  ComboBoxPick->AddItem("English");
  // Kept in a member so that tests can compare it with what the list returns and reach its items.
  menu = NewPopupMenu();
  // The order fixes the indexes: item 0 carries tag 2 and item 1 carries tag 7, so clicking item 1
  // and then item 0 leaves menuTags as {7, 2}.
  for (long long tag : {2, 7}) {
    toolkit::MenuItem* item = NewMenuItem();
    item->SetCaption(tag == 2 ? "移除路径" : "其他");
    item->SetTag(tag);
    // The tag is read from the clicked item, while the captured this directs it to the menuTags of
    // the window that built the menu.
    item->SetOnClick([this](toolkit::MenuItem& clicked) { menuTags.push_back(clicked.Tag()); });
    menu->Add(item);
  }
  ListViewItems->SetPopupMenu(menu);
}

void TFormTest::OnFormClose(toolkit::Object&, toolkit::CloseAction& action) {
  ++closes;
  // The action is an out parameter: Hide by default, so the window can be shown again, or Free
  // when a test asks for release, which happens once events are pumped.
  action = closeAction;
}
void TFormTest::OnFormResize(toolkit::Object&) { ++resizes; }
void TFormTest::OnFormClick(toolkit::Object&) { ++formClicks; }
void TFormTest::OnButtonGoClick(toolkit::Object&) { ++goClicks; }
void TFormTest::OnEditNameChange(toolkit::Object&) { ++edits; }
void TFormTest::OnComboBoxPickChange(toolkit::Object&) { ++picks; }
void TFormTest::OnLabelStatusClick(toolkit::Object&) { ++labelClicks; }

namespace {

// Bounds are left, top, width and height, measured in the parent's client area when a parent is
// named. Anchors keep the distance to an edge: ButtonGo ends at 317 + 75 = 392, 8 short of 400, so
// at width 500 it moves to 417. ComboBoxPick has neither side anchor and takes half of the extra
// width, from 160 to 210. Changing these numbers means changing the expected values in the tests.
toolkit::Layout TestLayout() {
  return {
      .caption = "FormTest",
      .clientSize = {400, 300},
      .minSize = {400, 300},
      .events = {{toolkit::Event::Create, "OnFormCreate"},
                 {toolkit::Event::Close, "OnFormClose"},
                 {toolkit::Event::Resize, "OnFormResize"},
                 {toolkit::Event::Click, "OnFormClick"}},
      .controls = {
          {.name = "ListViewItems", .kind = toolkit::ControlKind::ListView, .bounds = {8, 8, 384, 150},
           .anchors = toolkit::kAnchorAll, .tabOrder = 0},
          {.name = "GroupBox1", .kind = toolkit::ControlKind::GroupBox, .bounds = {8, 166, 384, 96},
           .anchors = toolkit::kAnchorLeft | toolkit::kAnchorRight | toolkit::kAnchorBottom, .text = "信息", .tabOrder = 1,
           .client = {374, 77}},
          {.name = "ButtonInner", .kind = toolkit::ControlKind::Button, .bounds = {306, 8, 60, 25},
           .anchors = toolkit::kAnchorTop | toolkit::kAnchorRight, .text = "添加", .tabOrder = 1, .parent = "GroupBox1"},
          {.name = "EditName", .kind = toolkit::ControlKind::Edit, .bounds = {8, 10, 200, 22}, .text = "EditName",
           .tabOrder = 0, .parent = "GroupBox1", .events = {{toolkit::Event::Change, "OnEditNameChange"}}},
          {.name = "LabelStatus", .kind = toolkit::ControlKind::Label, .bounds = {8, 272, 100, 16},
           .anchors = toolkit::kAnchorLeft | toolkit::kAnchorBottom, .text = "状态", .style = toolkit::kStyleAlignRight,
           .events = {{toolkit::Event::Click, "OnLabelStatusClick"}}},
          {.name = "ComboBoxPick", .kind = toolkit::ControlKind::ComboBox, .bounds = {160, 270, 100, 20},
           .anchors = toolkit::kAnchorBottom, .text = "ComboBoxPick", .tabOrder = 3, .itemHeight = 19,
           .events = {{toolkit::Event::Change, "OnComboBoxPickChange"}}},
          {.name = "ButtonGo", .kind = toolkit::ControlKind::Button, .bounds = {317, 268, 75, 25},
           .anchors = toolkit::kAnchorRight | toolkit::kAnchorBottom, .text = "开始", .tabOrder = 2,
           .events = {{toolkit::Event::Click, "OnButtonGoClick"}}},
          {.name = "ProgressBar1", .kind = toolkit::ControlKind::ProgressBar, .bounds = {8, 45, 200, 20},
           .anchors = toolkit::kAnchorTopLeft, .tabOrder = 4, .parent = "GroupBox1"},
          {.name = "LabelAuto", .kind = toolkit::ControlKind::Label, .bounds = {220, 48, 10, 10}, .text = "Language",
           .style = toolkit::kStyleAutoSize, .parent = "GroupBox1"},
      },
  };
}

}  // namespace

void RegisterTestWindow() {
  // A static local runs its initializer once, even with several threads calling, so the layout is
  // registered a single time; the bool exists only to give it a value.
  static const bool once = [] {
    toolkit::RegisterLayout<TFormTest>("TFormTest", TestLayout());
    return true;
  }();
  (void)once;
}

TFormTest* NewTestWindow() {
  // Must come before the creation below, which finds the layout by its registered name.
  RegisterTestWindow();
  auto made = toolkit::CreateFromLayout<TFormTest>("TFormTest");
  if (!made) {
    std::fprintf(stderr, "TFormTest: %s\n", made.message().c_str());
    // Ends the whole test process, so callers can use the returned pointer without a null check.
    std::abort();
  }
  return *made;
}

}  // namespace kyv::testing
