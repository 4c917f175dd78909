// The plot window's shell: layout, defaults, captions, picker, checks.
#include <gtest/gtest.h>

#include "config/config.h"
#include "kyv/platform/system.h"
#include "kyv/toolkit/testing.h"
#include "plot_window_fixture.h"

namespace kyv::testing {
namespace {

using gui::TFormPlot;

namespace tk = toolkit;

// One GiB in bytes, the unit that the window's capacity field counts in.
constexpr uint64_t kGiB = uint64_t{1} << 30;
// 128 MiB that must stay free beyond the plot itself. The table of failing checks refuses a 1 GiB
// plot at kReserve + kGiB - 1 free bytes.
constexpr uint64_t kReserve = 134217728;

TEST_F(PlotWindowTest, NewWindowDefaultsAndFixedSize) {
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->EditPath->Text(), "");
  EXPECT_EQ(form->EditId->Text(), "");
  EXPECT_EQ(form->EditCapacity->Text(), "");
  EXPECT_EQ(form->LabelInfo->Caption(), "");
  EXPECT_EQ(form->Edit1->Text(), "8");
  EXPECT_EQ(form->Edit2->Text(), std::to_string(platform::LogicalProcessorCount()));
  EXPECT_EQ(form->ProgressBar1->Minimum(), 0);
  EXPECT_EQ(form->ClientSize(), (tk::Size{400, 370}));
  EXPECT_EQ(form->MinSize(), (tk::Size{400, 370}));
  EXPECT_EQ(form->MaxSize(), (tk::Size{400, 370}));
  EXPECT_FALSE(tk::testing::HasMaximizeBox(*form));
  EXPECT_FALSE(tk::testing::HasSizingBorder(*form));
  form->Resize({800, 600});
  EXPECT_EQ(form->ClientSize(), (tk::Size{400, 370}));
  EXPECT_EQ(form->ButtonSel->Caption(), "...");
  EXPECT_EQ(form->Label5->Caption(), "GB");
  EXPECT_EQ(form->ButtonStart->Bounds(), (tk::Rect{168, 288, 75, 25}));
  EXPECT_EQ(form->ProgressBar1->Bounds(), (tk::Rect{98, 240, 222, 24}));
}

TEST_F(PlotWindowTest, CaptionsInEachLanguage) {
  struct Case {
    std::string code;
    // Compared position by position with the list built in the loop, so both must keep this order.
    // Label5 is not in it; its "GB" is checked with the defaults.
    std::vector<std::string> captions;  // window, start, Label1, 2, 3, 4, 6
  } cases[] = {
      {"cn", {"P盘", "开始", "保存路径", "算力ID", "P盘容量", "缓存大小", "线程数"}},
      {"en", {"Plot", "Start", "Save Path", "Plot ID", "Capacity", "Cache size", "Threads"}},
  };
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  for (const auto& c : cases) {
    // setLanguage() takes no argument, so the code has to be in the current config before the
    // call. The same open window is relabelled for each case.
    config::CurrentConfig().Language.Set(c.code);
    form->setLanguage();
    const std::vector<std::string> shown = {form->Caption(),          form->ButtonStart->Caption(),
                                            form->Label1->Caption(),  form->Label2->Caption(),
                                            form->Label3->Caption(),  form->Label4->Caption(),
                                            form->Label6->Caption()};
    EXPECT_EQ(shown, c.captions) << c.code;
  }
}

TEST_F(PlotWindowTest, PickerFillsPathAndWholeGibibytesFree) {
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  // One and a half GiB free has to show as "1": the capacity is rounded down to whole GiB.
  freeBytes_ = kGiB + kGiB / 2;
  // The choice is queued before the click, because the click opens the picker and needs its answer
  // at once.
  tk::testing::QueueDirectoryChoice({true, plotDir_.string()});
  form->ButtonSel->Click();
  EXPECT_EQ(tk::testing::PickerCaptions(), std::vector<std::string>{"选择P盘目录"});
  EXPECT_EQ(form->fields.filePath, plotDir_.string());
  EXPECT_EQ(form->EditPath->Text(), plotDir_.string());
  EXPECT_EQ(form->EditCapacity->Text(), "1");

  // One byte short of a GiB leaves no whole one, so the second pick must replace the earlier "1"
  // with "0".
  freeBytes_ = kGiB - 1;
  tk::testing::QueueDirectoryChoice({true, "/elsewhere"});
  form->ButtonSel->Click();
  EXPECT_EQ(form->EditCapacity->Text(), "0");

  tk::testing::QueueDirectoryChoice({false, ""});  // cancelled: nothing changes
  form->ButtonSel->Click();
  EXPECT_EQ(form->fields.filePath, "/elsewhere");
  EXPECT_EQ(form->EditCapacity->Text(), "0");
}

// Each failing check shows its message and changes nothing else.
TEST_F(PlotWindowTest, ChecksInOrderWithTheirMessages) {
  // Each row spoils one input and keeps the others acceptable, so the message tells which check
  // refused it.
  struct Case {
    std::string dir;  // empty: none chosen (only typed into EditPath)
    // Zero is answered with the path message, not the space message. At kReserve - 1 the unsigned
    // difference freeBytes - kReserve would wrap to a huge number, yet the row must still be
    // refused.
    uint64_t freeBytes;
    // Plain digits are required: signs, blanks and decimal points are refused. The largest 64-bit
    // number does count as a capacity, and it is the space check that turns it down.
    std::string capacity, cache, id, threads;
    std::string message;
  } cases[] = {
      {"", 100 * kGiB, "1", "8", "123", "4", "请选择P盘路径"},
      {"D", 0, "1", "8", "123", "4", "请选择P盘路径"},
      {"D", 100 * kGiB, "", "8", "123", "4", "请输入P盘容量"},
      {"D", 100 * kGiB, " 1", "8", "123", "4", "请输入P盘容量"},
      {"D", 100 * kGiB, "+1", "8", "123", "4", "请输入P盘容量"},
      {"D", 100 * kGiB, "1.0", "8", "123", "4", "请输入P盘容量"},
      {"D", kReserve + kGiB - 1, "1", "8", "123", "4", "磁盘可用空间不足"},
      {"D", kReserve - 1, "1", "8", "123", "4", "磁盘可用空间不足"},
      {"D", 100 * kGiB, "18446744073709551615", "8", "123", "4", "磁盘可用空间不足"},
      {"D", 100 * kGiB, "1", "0", "123", "4", "请输入缓存大小"},
      {"D", 100 * kGiB, "1", "8 ", "123", "4", "请输入缓存大小"},
      {"D", 100 * kGiB, "1", "-8", "123", "4", "请输入缓存大小"},
      {"D", 100 * kGiB, "1", "8", "", "4", "请输入算力ID"},
      {"D", 100 * kGiB, "1", "8", "+123", "4", "请输入算力ID"},
      {"D", 100 * kGiB, "1", "8", "12.3", "4", "请输入算力ID"},
      {"D", 100 * kGiB, "1", "8", "123", "0", "请输入线程数"},
      {"D", 100 * kGiB, "1", "8", "123", " 4", "请输入线程数"},
      {"D", 100 * kGiB, "1", "8", "123", "4.0", "请输入线程数"},
  };
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  for (const auto& c : cases) {
    // The rows share one window, so the path picked for the previous row is dropped; otherwise a
    // row without a choice would still have one.
    form->fields.filePath.clear();
    if (c.dir.empty()) {
      form->EditPath->SetText(plotDir_.string());  // typed, not picked: not used
    } else {
      tk::testing::QueueDirectoryChoice({true, plotDir_.string()});
      form->ButtonSel->Click();
    }
    // Set after the pick, so a row passes only if the start button asks for the free space again
    // instead of reusing what the picker saw.
    freeBytes_ = c.freeBytes;
    // Typed after the pick, because picking a folder fills EditCapacity itself and would overwrite
    // the row's value.
    form->EditCapacity->SetText(c.capacity);
    form->Edit1->SetText(c.cache);
    form->EditId->SetText(c.id);
    form->Edit2->SetText(c.threads);
    // Forgets the previous row's messages, since the whole list is compared below and must hold
    // exactly one.
    tk::testing::ClearDialogRecords();
    ::testing::internal::CaptureStdout();
    form->ButtonStart->Click();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.message;
    EXPECT_EQ(tk::testing::ShownMessages(), std::vector<std::string>{c.message})
        << c.capacity << "|" << c.cache << "|" << c.id << "|" << c.threads;
    // No nonce count, no process and an unchanged button caption together show that no plot was
    // started.
    EXPECT_EQ(form->fields.nonceNum, 0);
    EXPECT_EQ(form->fields.process, nullptr);
    EXPECT_EQ(form->ButtonStart->Caption(), "开始");
    EXPECT_EQ(form->LabelInfo->Caption(), "");
  }
}

TEST_F(PlotWindowTest, CheckMessagesInEnglish) {
  config::CurrentConfig().Language.Set("en");
  TFormPlot* form = NewWindow();
  ASSERT_TRUE(form);
  // Path, capacity and ID are all still empty here, yet one message appears: the path is checked
  // first and the first failure ends the checks.
  form->ButtonStart->Click();
  EXPECT_EQ(tk::testing::ShownMessages(), std::vector<std::string>{"Plot path"});
}

}  // namespace
}  // namespace kyv::testing
