// Windows built from the TFormTest layout: binding, events from native
// input, anchors on resize, size limits and the close actions.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backend.h"
#include "kyv/toolkit/testing.h"
#include "test_window.h"

namespace kyv::toolkit {
namespace {

using kyv::testing::NewTestWindow;
using kyv::testing::TFormTest;

int CentreDistance(const Rect& a, const Rect& b) {
  return std::abs((a.left + a.width / 2) - (b.left + b.width / 2)) +
         std::abs((a.top + a.height / 2) - (b.top + b.height / 2));
}

TEST(Window, CreateBindsEveryMemberThenRunsCreate) {
  TFormTest* w = NewTestWindow();
  EXPECT_EQ(w->created, 1);
  EXPECT_EQ(w->Name(), "TFormTest");
  EXPECT_EQ(w->Caption(), "FormTest");
  EXPECT_FALSE(w->IsVisible());
  EXPECT_EQ(w->ClientSize(), (Size{400, 300}));
  EXPECT_EQ(w->MinSize(), (Size{400, 300}));
  EXPECT_EQ(w->MaxSize(), (Size{}));
  EXPECT_EQ(w->LabelStatus->Name(), "LabelStatus");
  EXPECT_EQ(w->LabelStatus->Caption(), "状态");
  EXPECT_EQ(w->EditName->Text(), "EditName");
  EXPECT_EQ(w->ButtonGo->Caption(), "开始");
  EXPECT_EQ(w->GroupBox1->Caption(), "信息");
  EXPECT_EQ(w->ButtonGo->Bounds(), (Rect{317, 268, 75, 25}));
  EXPECT_EQ(w->ButtonInner->Bounds(), (Rect{306, 8, 60, 25}));  // in the group's client area
  EXPECT_EQ(w->GroupBox1->ClientRect(), (Rect{5, 14, 374, 77}));
  EXPECT_EQ(w->ComboBoxPick->ItemHeight(), 19);
  EXPECT_TRUE(w->ComboBoxPick->IsListOnly());
  EXPECT_EQ(w->ComboBoxPick->SelectedIndex(), -1);
  // An auto-size label takes its text's size, whatever the layout said.
  EXPECT_GT(w->LabelAuto->Bounds().width, 10);

  TFormTest* second = NewTestWindow();
  EXPECT_NE(second, w);
  EXPECT_NE(second->ButtonGo, w->ButtonGo);
  EXPECT_EQ(second->created, 1);
}

TEST(Window, NativeInputReachesTheHandlers) {
  TFormTest* w = NewTestWindow();
  w->SetCaption("输入测试");
  w->Show();
  testing::PumpEvents();

  testing::NativeClick(*w->ButtonGo);
  EXPECT_EQ(w->goClicks, 1);
  testing::NativeClick(*w->LabelStatus);
  EXPECT_EQ(w->labelClicks, 1);
  EXPECT_EQ(w->formClicks, 0);  // the label took its click
  testing::NativeClickAt(*w, 395, 295);
  EXPECT_EQ(w->formClicks, 1);

  w->ButtonGo->Click();
  w->LabelStatus->Click();
  w->Click();
  EXPECT_EQ(w->goClicks, 2);
  EXPECT_EQ(w->labelClicks, 2);
  EXPECT_EQ(w->formClicks, 2);
  w->Close();
}

TEST(Window, EditAndDropDownChanges) {
  TFormTest* w = NewTestWindow();
  EXPECT_EQ(w->edits, 0);  // the layout text fires nothing
  w->EditName->SetText("abc");
  w->EditName->SetText("abc");
  EXPECT_EQ(w->EditName->Text(), "abc");
  EXPECT_EQ(w->edits, 1);
  w->EditName->SetText("地址 http://池");
  EXPECT_EQ(w->EditName->Text(), "地址 http://池");
  EXPECT_EQ(w->edits, 2);

  ASSERT_EQ(w->ComboBoxPick->ItemCount(), 2);
  EXPECT_EQ(w->ComboBoxPick->ItemText(0), "中文");
  EXPECT_EQ(w->ComboBoxPick->ItemText(2), "");
  w->ComboBoxPick->SetSelectedIndex(1);
  EXPECT_EQ(w->ComboBoxPick->SelectedIndex(), 1);
  EXPECT_EQ(w->picks, 0);  // code selecting fires nothing
  for (int outside : {-1, 2, 99}) {
    w->ComboBoxPick->SetSelectedIndex(outside);
    EXPECT_EQ(w->ComboBoxPick->SelectedIndex(), -1) << outside;
  }
  w->ComboBoxPick->Choose(0);
  EXPECT_EQ(w->ComboBoxPick->SelectedIndex(), 0);
  EXPECT_EQ(w->picks, 1);

  // Typed entry and back keep the items and the selection.
  w->ComboBoxPick->SetListOnly(false);
  EXPECT_FALSE(w->ComboBoxPick->IsListOnly());
  w->ComboBoxPick->SetListOnly(true);
  EXPECT_TRUE(w->ComboBoxPick->IsListOnly());
  EXPECT_EQ(w->ComboBoxPick->ItemText(1), "English");
  EXPECT_EQ(w->ComboBoxPick->SelectedIndex(), 0);
  w->ComboBoxPick->Choose(1);
  EXPECT_EQ(w->picks, 2);  // the new list reports to the same handler
}

TEST(Window, ProgressBarKeepsItsPositionInRange) {
  TFormTest* w = NewTestWindow();
  ProgressBar* bar = w->ProgressBar1;
  EXPECT_EQ(bar->Minimum(), 0);
  EXPECT_EQ(bar->Position(), 0);
  bar->SetMaximum(1000);
  bar->SetPosition(250);
  EXPECT_EQ(bar->Position(), 250);
  bar->SetPosition(5000);
  EXPECT_EQ(bar->Position(), 1000);
  bar->SetMaximum(100);
  EXPECT_EQ(bar->Maximum(), 100);
  EXPECT_EQ(bar->Position(), 100);
  // Above 16 bits: the plot window counts nonces.
  bar->SetMaximum(4000000);
  bar->SetPosition(3000000);
  EXPECT_EQ(bar->Maximum(), 4000000);
  EXPECT_EQ(bar->Position(), 3000000);
}

TEST(Window, AnchorsFollowTheWindowSize) {
  for (bool shown : {false, true}) {
    TFormTest* w = NewTestWindow();
    if (shown) w->Show();
    const int resizesBefore = w->resizes;
    w->Resize({500, 360});  // +100, +60
    testing::PumpEvents();
    EXPECT_EQ(w->ClientSize(), (Size{500, 360}));
    EXPECT_EQ(w->ListViewItems->Bounds(), (Rect{8, 8, 484, 210})) << shown;   // all four
    EXPECT_EQ(w->ListViewItems->Width(), 484);
    EXPECT_EQ(w->GroupBox1->Bounds(), (Rect{8, 226, 484, 96})) << shown;      // left, right, bottom
    EXPECT_EQ(w->ButtonInner->Bounds(), (Rect{406, 8, 60, 25})) << shown;     // right, in the group
    EXPECT_EQ(w->EditName->Bounds(), (Rect{8, 10, 200, 22})) << shown;        // top-left, in the group
    EXPECT_EQ(w->ButtonGo->Bounds(), (Rect{417, 328, 75, 25})) << shown;      // right, bottom
    EXPECT_EQ(w->LabelStatus->Bounds(), (Rect{8, 332, 100, 16})) << shown;    // left, bottom
    EXPECT_EQ(w->ComboBoxPick->Bounds(), (Rect{210, 330, 100, 20})) << shown; // bottom only
    if (shown) {
      EXPECT_GT(w->resizes, resizesBefore);
    }

    // Below the minimum the window keeps its minimum; back at the design
    // size every control is where the layout put it.
    w->Resize({100, 100});
    testing::PumpEvents();
    EXPECT_EQ(w->ClientSize(), (Size{400, 300}));
    EXPECT_EQ(w->ButtonGo->Bounds(), (Rect{317, 268, 75, 25}));
    EXPECT_EQ(w->ButtonInner->Bounds(), (Rect{306, 8, 60, 25}));
    w->Close();
  }
}

TEST(Window, SizeLimitsAndCentring) {
  TFormTest* w = NewTestWindow();
  w->SetMaxSize({400, 300});
  EXPECT_EQ(w->MaxSize(), (Size{400, 300}));
  w->Resize({600, 500});
  EXPECT_EQ(w->ClientSize(), (Size{400, 300}));
  w->SetMaxSize({});
  EXPECT_EQ(w->MaxSize(), (Size{}));
  w->SetCaption("居中");
  w->CenterOnScreen();  // before showing, the frame may not be known yet
  w->Show();
  testing::PumpEvents();
  EXPECT_LE(CentreDistance(testing::FrameOnScreen(*w), testing::ScreenWorkArea(*w)), 6);
  testing::MoveWindowTo(*w, 0, 0);
  EXPECT_GT(CentreDistance(testing::FrameOnScreen(*w), testing::ScreenWorkArea(*w)), 6);
  w->CenterOnScreen();
  EXPECT_LE(CentreDistance(testing::FrameOnScreen(*w), testing::ScreenWorkArea(*w)), 2);
  w->Close();
}

// Equal limits make a window of a fixed size, whose frame offers neither the
// maximise box nor sizing; the client area keeps its size either way.
TEST(Window, AWindowOfAFixedSizeHasNoMaximiseBox) {
  TFormTest* w = NewTestWindow();
  w->Show();
  testing::PumpEvents();
  EXPECT_TRUE(testing::HasMaximizeBox(*w));
  EXPECT_TRUE(testing::HasSizingBorder(*w));
  for (int round = 0; round < 2; ++round) {
    w->SetMaxSize({400, 300});
    testing::PumpEvents();
    EXPECT_FALSE(testing::HasMaximizeBox(*w)) << round;
    EXPECT_FALSE(testing::HasSizingBorder(*w)) << round;
    EXPECT_TRUE(w->IsVisible()) << round;
    EXPECT_EQ(w->ClientSize(), (Size{400, 300})) << round;
    w->SetMaxSize({800, 600});
    testing::PumpEvents();
    EXPECT_TRUE(testing::HasMaximizeBox(*w)) << round;
    EXPECT_TRUE(testing::HasSizingBorder(*w)) << round;
    EXPECT_EQ(w->ClientSize(), (Size{400, 300})) << round;
  }
  w->SetMaxSize({});
  w->Close();
}

TEST(Window, BringToFrontRestoresAMinimisedWindowAndActivatesIt) {
  TFormTest* front = NewTestWindow();
  TFormTest* other = NewTestWindow();
  front->Show();
  other->Show();
  testing::PumpEvents(50);
  testing::Minimize(*front);
  testing::PumpEvents(50);
  ASSERT_TRUE(testing::IsMinimized(*front));
  front->BringToFront();
  testing::PumpEvents(50);
  EXPECT_FALSE(testing::IsMinimized(*front));
  EXPECT_TRUE(front->IsVisible());
  EXPECT_TRUE(testing::IsActive(*front));
  EXPECT_FALSE(testing::IsActive(*other));
  // A hidden window comes back as well.
  front->Close();
  front->BringToFront();
  testing::PumpEvents(50);
  EXPECT_TRUE(front->IsVisible());
  EXPECT_TRUE(testing::IsActive(*front));
  front->Close();
  other->Close();
}

TEST(Window, CloseHidesOrFreesAsTheHandlerDecides) {
  TFormTest* kept = NewTestWindow();
  kept->Show();
  EXPECT_TRUE(kept->IsVisible());
  kept->Close();
  EXPECT_EQ(kept->closes, 1);
  EXPECT_FALSE(kept->IsVisible());
  kept->Show();  // a hidden window keeps its state and can come back
  EXPECT_TRUE(kept->IsVisible());
  EXPECT_EQ(kept->closes, 1);
  kept->Close();

  bool destroyed = false;
  TFormTest* freed = NewTestWindow();
  freed->destroyed = &destroyed;
  freed->closeAction = CloseAction::Free;
  freed->Show();
  freed->Close();
  EXPECT_FALSE(destroyed);  // released only once back in the event loop
  testing::PumpEvents();
  EXPECT_TRUE(destroyed);
}

TEST(Window, RunEventLoopShowsTheMainWindowAndEndsWhenItCloses) {
  TFormTest* main = NewTestWindow();
  TFormTest* other = NewTestWindow();
  SetMainWindow(main);
  EXPECT_EQ(MainWindow(), main);
  other->Show();
  bool sawMainShown = false;
  // Calls the loop runs once it has started, the second after the first.
  detail::PostToUiThread([&] {
    sawMainShown = main->IsVisible();
    other->Close();  // not the main window: the loop goes on
    detail::PostToUiThread([&] { main->Close(); });
  });
  RunEventLoop();
  EXPECT_TRUE(sawMainShown);
  EXPECT_EQ(other->closes, 1);
  EXPECT_EQ(main->closes, 1);
  RunEventLoop();  // the main window has closed: returns at once
}

TEST(Window, PopupMenuItemsReportTheirTag) {
  TFormTest* w = NewTestWindow();
  ASSERT_EQ(w->ListViewItems->GetPopupMenu(), w->menu);
  ASSERT_EQ(w->menu->ItemCount(), 2);
  EXPECT_EQ(w->menu->Item(0)->Caption(), "移除路径");
  EXPECT_EQ(w->menu->Item(2), nullptr);
  w->menu->Item(1)->Click();
  w->menu->Item(0)->Click();
  EXPECT_EQ(w->menuTags, (std::vector<long long>{7, 2}));

  // A right click on the list opens the attached menu; choosing its first
  // item runs that item's handler.
  w->SetCaption("菜单");
  w->Show();
  testing::PumpEvents();
  EXPECT_EQ(testing::NativeContextMenu(*w->ListViewItems, 20, 40, 0),
            (std::vector<std::string>{"移除路径", "其他"}));
  EXPECT_EQ(w->menuTags.back(), 2);
  EXPECT_EQ(w->menuTags.size(), 3u);
  // Closed without a choice, nothing runs.
  EXPECT_EQ(testing::NativeContextMenu(*w->ListViewItems, 20, 40, -1).size(), 2u);
  EXPECT_EQ(w->menuTags.size(), 3u);

  // A new caption reaches the menu that shows the item.
  w->menu->Item(1)->SetCaption("A & B");
  EXPECT_EQ(testing::NativeContextMenu(*w->ListViewItems, 20, 40, -1),
            (std::vector<std::string>{"移除路径", "A & B"}));

  // A new menu replaces the attached one; an empty one opens nothing to choose.
  PopupMenu* replacement = w->NewPopupMenu();
  w->ListViewItems->SetPopupMenu(replacement);
  EXPECT_EQ(w->ListViewItems->GetPopupMenu(), replacement);
  EXPECT_TRUE(testing::NativeContextMenu(*w->ListViewItems, 20, 40, 0).empty());
  EXPECT_EQ(w->menuTags.size(), 3u);
  w->Close();
}

}  // namespace
}  // namespace kyv::toolkit

namespace kyv::toolkit {
namespace {

TEST(Window, TabMovesTheFocusAlongTheTabOrder) {
  kyv::testing::TFormTest* w = kyv::testing::NewTestWindow();
  w->SetCaption("焦点");
  w->Show();
  testing::PumpEvents();
  testing::NativeClick(*w->EditName);  // a click on an edit gives it the focus
  testing::PumpEvents();
  ASSERT_EQ(testing::FocusedControl(*w), "EditName");
  // Inside the group box by its own order, then the window's next stops; the
  // labels, the group box and the progress bar take no focus.
  for (const char* next : {"ButtonInner", "ButtonGo", "ComboBoxPick"}) {
    testing::NativeTab(*w);
    testing::PumpEvents();
    EXPECT_EQ(testing::FocusedControl(*w), next);
  }
  w->Close();
}

}  // namespace
}  // namespace kyv::toolkit
