// TFormTest: a small window type with one control of every kind, registered
// under "TFormTest". Its handlers count what reached them.
#pragma once

#include <vector>

#include "kyv/toolkit/toolkit.h"

namespace kyv::toolkit::test {

class TFormTest : public Window {
 public:
  ListView* ListViewItems = nullptr;
  GroupBox* GroupBox1 = nullptr;
  Button* ButtonInner = nullptr;
  Edit* EditName = nullptr;
  Label* LabelStatus = nullptr;
  Button* ButtonGo = nullptr;
  ComboBox* ComboBoxPick = nullptr;
  ProgressBar* ProgressBar1 = nullptr;
  Label* LabelAuto = nullptr;

  int created = 0, goClicks = 0, edits = 0, picks = 0, resizes = 0, closes = 0, labelClicks = 0, formClicks = 0;
  CloseAction closeAction = CloseAction::Hide;
  std::vector<long long> menuTags;
  PopupMenu* menu = nullptr;
  bool* destroyed = nullptr;  // set on destruction when not null

  ~TFormTest() override;
  const Bindings& GetBindings() const override;

  void OnFormCreate(Object& sender);
  void OnFormClose(Object& sender, CloseAction& action);
  void OnFormResize(Object& sender);
  void OnFormClick(Object& sender);
  void OnButtonGoClick(Object& sender);
  void OnEditNameChange(Object& sender);
  void OnComboBoxPickChange(Object& sender);
  void OnLabelStatusClick(Object& sender);
};

// Registers TFormTest (once; later calls do nothing).
void RegisterTestWindow();

// A new TFormTest; fails the calling test when creation fails.
TFormTest* NewTestWindow();

}  // namespace kyv::toolkit::test
