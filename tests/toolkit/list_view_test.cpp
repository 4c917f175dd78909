// The list view: style flags, columns, rows and cells, selection.
#include <gtest/gtest.h>

#include "test_window.h"

namespace kyv::toolkit {
namespace {

// The style and width checks depend on setup done elsewhere: TFormTest::OnFormCreate turns the
// four flags on, and 384 is the width in the layout bounds {8, 8, 384, 150}.
TEST(ListView, ColumnsRowsAndCells) {
  ListView* list = kyv::testing::NewTestWindow()->ListViewItems;
  EXPECT_TRUE(list->IsReportStyle());
  EXPECT_TRUE(list->IsRowSelect());
  EXPECT_TRUE(list->IsReadOnly());
  EXPECT_TRUE(list->HasGridLines());
  EXPECT_EQ(list->Width(), 384);

  // Cells appended before their column exists appear once it does.
  ListRow early = list->AddRow();
  early.SetCaption("/data/早");
  early.AddCell("1.00 TiB");
  // The caption is cell 0, so a single AddCell makes two cells and puts "1.00 TiB" at index 1.
  EXPECT_EQ(early.CellCount(), 2);
  EXPECT_EQ(early.Cell(1), "1.00 TiB");

  for (const char* caption : {"路径", "容量", "剩余空间"}) {
    ListColumn c = list->AddColumn();
    c.SetCaption(caption);
  }
  ASSERT_EQ(list->ColumnCount(), 3);
  EXPECT_EQ(list->Column(2).Caption(), "剩余空间");
  EXPECT_EQ(list->Column(3).Caption(), "");  // out of range reads empty
  const int widths[] = {457, 152, 152};
  // The widths add up to 761, well past the list's own 384, and each must still read back exactly.
  for (int i = 0; i < 3; ++i) list->Column(i).SetWidth(widths[i]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list->Column(i).Width(), widths[i]);

  ListRow second = list->AddRow();
  EXPECT_EQ(second.Index(), 1);
  second.SetCaption("/data/b");
  second.AddCell("--");
  // This lands in cell 2, after the caption and "--", which makes Cell(3) the first index past the
  // end.
  second.AddCell("2.50 GiB");
  ASSERT_EQ(list->RowCount(), 2);
  EXPECT_EQ(list->Row(0).Caption(), "/data/早");
  EXPECT_EQ(list->Row(0).Cell(1), "1.00 TiB");
  EXPECT_EQ(list->Row(1).Cell(2), "2.50 GiB");
  EXPECT_EQ(list->Row(1).Cell(3), "");
  EXPECT_EQ(list->Row(5).Caption(), "");

  EXPECT_EQ(list->SelectedIndex(), -1);
  list->SetSelectedIndex(1);
  EXPECT_EQ(list->SelectedIndex(), 1);
  // With two rows, 7 is out of range: it clears the selection instead of leaving row 1 selected.
  list->SetSelectedIndex(7);
  EXPECT_EQ(list->SelectedIndex(), -1);

  // Row 0 is selected first because the selection is already -1 here; otherwise the check after
  // ClearRows would prove nothing.
  list->SetSelectedIndex(0);
  list->ClearRows();
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_EQ(list->SelectedIndex(), -1);
  EXPECT_EQ(list->ColumnCount(), 3);  // columns stay
  list->AddRow().SetCaption("again");
  EXPECT_EQ(list->Row(0).Caption(), "again");
  EXPECT_EQ(list->Row(0).CellCount(), 1);
}

TEST(ListView, StyleFlagsSwitchOff) {
  ListView* list = kyv::testing::NewTestWindow()->ListViewItems;
  list->SetReportStyle(false);
  list->SetRowSelect(false);
  list->SetReadOnly(false);
  list->SetGridLines(false);
  // The flags start on, so one that failed to switch off makes the whole expression true.
  EXPECT_FALSE(list->IsReportStyle() || list->IsRowSelect() || list->IsReadOnly() || list->HasGridLines());
}

}  // namespace
}  // namespace kyv::toolkit
