// The toolkit-neutral core: anchor arithmetic, group box client areas, the
// tab chain and the check of a layout against its binding table.
#include <gtest/gtest.h>

#include "core.h"
#include "test_window.h"

namespace kyv::toolkit {
namespace {

// Along each axis, a control anchored to both sides stretches by the whole change, one anchored
// only to the far side moves by it, and one anchored to neither moves by half. With +100 and +60,
// all anchors turn 100 × 30 into 200 × 90, and no anchors move 10, 20 to 60, 50. Shrinking the
// width from 400 to 200 would leave 100 - 200 = -100, which is held at 0.
TEST(Anchors, PlaceControlsByTheirAnchors) {
  const Rect base{10, 20, 100, 30};
  const Size designed{400, 300};
  const Size grown{500, 360};  // +100 wide, +60 high
  struct Case {
    unsigned anchors;
    Rect expected;
  } cases[] = {
      {kAnchorTopLeft, {10, 20, 100, 30}},
      {kAnchorTop | kAnchorLeft | kAnchorRight, {10, 20, 200, 30}},
      {kAnchorTop | kAnchorRight, {110, 20, 100, 30}},
      {kAnchorAll, {10, 20, 200, 90}},
      {kAnchorLeft | kAnchorBottom, {10, 80, 100, 30}},
      {kAnchorTop, {60, 20, 100, 30}},  // no horizontal anchor: half the change
      {0, {60, 50, 100, 30}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detail::AnchoredBounds(base, c.anchors, designed, grown), c.expected) << "anchors " << c.anchors;
    // At the designed size each combination must give back the base bounds unchanged.
    EXPECT_EQ(detail::AnchoredBounds(base, c.anchors, designed, designed), base) << "anchors " << c.anchors;
  }
  // Shrinking below the design never gives a negative size.
  EXPECT_EQ(detail::AnchoredBounds(base, kAnchorAll, designed, {200, 200}).width, 0);
}

TEST(Anchors, GroupBoxClientAreaKeepsItsFrame) {
  // The main window's group box: 760 × 127 with a 750 × 108 client area.
  EXPECT_EQ(detail::GroupClientRect({760, 127}, {760, 127}, {750, 108}), (Rect{5, 14, 750, 108}));
  // The frame takes 760 - 750 = 10 across and 127 - 108 = 19 down, and keeps that when the box
  // grows: 860 - 10 = 850 and 150 - 19 = 131.
  EXPECT_EQ(detail::GroupClientRect({860, 150}, {760, 127}, {750, 108}), (Rect{5, 14, 850, 131}));
  // Without a designed client size the same 10 and 19 are taken off: 100 - 10 = 90 and 50 - 19 =
  // 31.
  EXPECT_EQ(detail::GroupClientRect({100, 50}, {100, 50}, {}), (Rect{5, 14, 90, 31}));
}

TEST(TabChain, OrdersSiblingsAndExpandsGroupBoxes) {
  Layout l;
  // Tab orders count among siblings, so InA and InB restart at 0 inside the group. The chain goes
  // List (0), Group (1), then the group's children InA and InB, then After (2). The label has no
  // tab order and stays out. The controls are listed out of order so that the result cannot come
  // from the listing.
  l.controls = {
      {.name = "Group", .kind = ControlKind::GroupBox, .tabOrder = 1},
      {.name = "List", .kind = ControlKind::ListView, .tabOrder = 0},
      {.name = "Label", .kind = ControlKind::Label},
      {.name = "InB", .kind = ControlKind::Button, .tabOrder = 1, .parent = "Group"},
      {.name = "InA", .kind = ControlKind::Edit, .tabOrder = 0, .parent = "Group"},
      {.name = "After", .kind = ControlKind::Button, .tabOrder = 2},
  };
  EXPECT_EQ(detail::TabChain(l), (std::vector<std::string>{"List", "Group", "InA", "InB", "After"}));
}

// A window class for broken tables: a label member and two handlers.
class TFormBroken : public Window {
 public:
  // The tables take pointers to these members, not their values, so CheckBindings can be tested
  // without making a window.
  Label* Label1 = nullptr;
  Edit* Edit1 = nullptr;
  void OnFormCreate(Object&) {}
  void OnFormClose(Object&, CloseAction&) {}
  const Bindings& GetBindings() const override { return table; }
  // Each object has a table of its own, so a layout's factory can fill in the mismatch it wants
  // before handing the window over.
  Bindings table;
};

TEST(CheckBindings, NamesEveryMismatch) {
  using B = BindingEntry<TFormBroken>;
  // The matching pair comes first: it must give no problems at all, or the messages found below
  // would prove little.
  const auto full = MakeBindings<TFormBroken>({B{"Label1", &TFormBroken::Label1},
                                               B{"OnFormCreate", &TFormBroken::OnFormCreate},
                                               B{"OnFormClose", &TFormBroken::OnFormClose}});
  const Layout good{.events = {{Event::Create, "OnFormCreate"}, {Event::Close, "OnFormClose"}},
                    .controls = {{.name = "Label1", .kind = ControlKind::Label}}};
  EXPECT_TRUE(detail::CheckBindings(good, full).empty());

  // Each row holds a layout, a table and a piece of the message expected for them. A handler's
  // name is On, then Form or the control's name, then the event, which is why a Resize event bound
  // to OnFormCreate is misnamed. The last rows for handlers use OnFormCreate under a correct name:
  // as OnFormClose it lacks the CloseAction parameter, and as OnLabel1Change it leaves only the
  // event itself to object to.
  struct Case {
    const char* what;
    Layout layout;
    Bindings bindings;
    std::string expected;
  } cases[] = {
      {"control without member",
       {.controls = {{.name = "Label1", .kind = ControlKind::Label}, {.name = "Label9", .kind = ControlKind::Label}}},
       MakeBindings<TFormBroken>({B{"Label1", &TFormBroken::Label1}}),
       "control Label9 has no member"},
      {"member without control", {}, MakeBindings<TFormBroken>({B{"Label1", &TFormBroken::Label1}}),
       "binding Label1 is not in the layout"},
      {"unknown handler", {.events = {{Event::Create, "OnFormCreate"}}}, {}, "handler OnFormCreate is not in the binding table"},
      {"misnamed handler",
       {.events = {{Event::Resize, "OnFormCreate"}}},
       MakeBindings<TFormBroken>({B{"OnFormCreate", &TFormBroken::OnFormCreate}}),
       "should be named OnFormResize"},
      {"close handler without action",
       {.events = {{Event::Close, "OnFormClose"}}},
       MakeBindings<TFormBroken>({B{"OnFormClose", &TFormBroken::OnFormCreate}}),
       "must take (Object&, CloseAction&)"},
      {"event the kind lacks",
       {.controls = {{.name = "Label1", .kind = ControlKind::Label, .events = {{Event::Change, "OnLabel1Change"}}}}},
       MakeBindings<TFormBroken>({B{"Label1", &TFormBroken::Label1}, B{"OnLabel1Change", &TFormBroken::OnFormCreate}}),
       "control Label1 has no Change event"},
      {"parent not a group box",
       {.controls = {{.name = "Label1", .kind = ControlKind::Label, .parent = "Nowhere"}}},
       MakeBindings<TFormBroken>({B{"Label1", &TFormBroken::Label1}}),
       "parent Nowhere of Label1 is not a group box"},
      {"duplicate control",
       {.controls = {{.name = "Label1", .kind = ControlKind::Label}, {.name = "Label1", .kind = ControlKind::Label}}},
       MakeBindings<TFormBroken>({B{"Label1", &TFormBroken::Label1}}),
       "control Label1 is listed twice"},
  };
  for (const auto& c : cases) {
    const auto problems = detail::CheckBindings(c.layout, c.bindings);
    // A case may give several problems, so they are joined and searched; neither their number nor
    // their order matters.
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_NE(all.find(c.expected), std::string::npos) << c.what << ": " << all;
  }
}

TEST(CreateFromLayout, ReportsProgrammingErrorsAndCreatesNothing) {
  // The message must carry the requested name, so that a misspelt layout name can be found from
  // it.
  auto unknown = CreateFromLayout("TFormNoSuchType");
  ASSERT_FALSE(unknown.ok());
  EXPECT_NE(unknown.message().find("TFormNoSuchType"), std::string::npos);

  // The label's member is an Edit*: the kinds do not fit.
  RegisterLayout("TFormBroken", {.controls = {{.name = "Edit1", .kind = ControlKind::Label}}}, [] {
    // The name Edit1 is in both the layout and the table, so the names agree and only the types
    // clash.
    auto w = std::make_unique<TFormBroken>();
    w->table = MakeBindings<TFormBroken>({BindingEntry<TFormBroken>{"Edit1", &TFormBroken::Edit1}});
    return w;
  });
  // Compared with its earlier value rather than with null, so the check also holds when a main
  // window already exists.
  Window* mainBefore = MainWindow();
  auto misfit = CreateFromLayout("TFormBroken");
  ASSERT_FALSE(misfit.ok());
  EXPECT_NE(misfit.message().find("member Edit1 does not fit"), std::string::npos) << misfit.message();
  EXPECT_EQ(MainWindow(), mainBefore);

  // This layout is registered, so its name is found; what must be refused is asking for its window
  // as a TFormBroken.
  kyv::testing::RegisterTestWindow();
  auto wrongClass = CreateFromLayout<TFormBroken>("TFormTest");
  EXPECT_FALSE(wrongClass.ok());
}

}  // namespace
}  // namespace kyv::toolkit
