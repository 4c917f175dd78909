// TFormTest: a small window type with one control of every kind, registered
// under "TFormTest". Its handlers count what reached them.
#pragma once

#include <vector>

#include "kyv/toolkit/toolkit.h"

namespace kyv::testing {

class TFormTest : public toolkit::Window {
 public:
  toolkit::ListView* ListViewItems = nullptr;
  toolkit::GroupBox* GroupBox1 = nullptr;
  toolkit::Button* ButtonInner = nullptr;
  toolkit::Edit* EditName = nullptr;
  toolkit::Label* LabelStatus = nullptr;
  toolkit::Button* ButtonGo = nullptr;
  toolkit::ComboBox* ComboBoxPick = nullptr;
  toolkit::ProgressBar* ProgressBar1 = nullptr;
  toolkit::Label* LabelAuto = nullptr;

  int created = 0, goClicks = 0, edits = 0, picks = 0, resizes = 0, closes = 0, labelClicks = 0, formClicks = 0;
  toolkit::CloseAction closeAction = toolkit::CloseAction::Hide;
  std::vector<long long> menuTags;
  toolkit::PopupMenu* menu = nullptr;
  bool* destroyed = nullptr;  // set on destruction when not null

  ~TFormTest() override;
  const toolkit::Bindings& GetBindings() const override;

  void OnFormCreate(toolkit::Object& sender);
  void OnFormClose(toolkit::Object& sender, toolkit::CloseAction& action);
  void OnFormResize(toolkit::Object& sender);
  void OnFormClick(toolkit::Object& sender);
  void OnButtonGoClick(toolkit::Object& sender);
  void OnEditNameChange(toolkit::Object& sender);
  void OnComboBoxPickChange(toolkit::Object& sender);
  void OnLabelStatusClick(toolkit::Object& sender);
};

// Registers TFormTest (once; later calls do nothing).
void RegisterTestWindow();

// A new TFormTest; fails the calling test when creation fails.
TFormTest* NewTestWindow();

}  // namespace kyv::testing
