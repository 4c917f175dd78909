// Shows TFormTest with Chinese captions until it is closed; for looking at
// the rendering (for example under Xvfb).
#include <cstdio>

#include "test_window.h"

int main(int argc, char** argv) {
  namespace tk = kyv::toolkit;
  tk::Application app(argc, argv);
  kyv::testing::TFormTest* w = kyv::testing::NewTestWindow();
  w->SetCaption("KYV Miner 中文测试");
  w->ListViewItems->AddColumn().SetCaption("路径");
  w->ListViewItems->AddColumn().SetCaption("容量");
  w->ListViewItems->AddColumn().SetCaption("剩余空间");
  w->ListViewItems->Column(0).SetWidth(200);
  tk::ListRow row = w->ListViewItems->AddRow();
  row.SetCaption("/home/用户/plots");
  row.AddCell("1.50 TiB");
  row.AddCell("320.00 GiB");
  w->LabelStatus->SetCaption("任务: 123456");
  w->EditName->SetText("地址 http://pool");
  w->ComboBoxPick->SetSelectedIndex(0);
  w->ProgressBar1->SetPosition(40);
  w->CenterOnScreen();
  tk::RunEventLoop();
  std::puts("closed");
  return 0;
}
