// The real dialogs (no hooks) in the toolkit's languages: the texts Qt puts
// into the message box and the directory picker follow SetDialogLocale.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "kyv/toolkit/dialogs.h"
#include "qt/text_qt.h"

namespace kyv::toolkit {
namespace {

// Texts are kept as Qt holds them, with the & that marks a shortcut key, so expected values need
// it too.
struct DialogTexts {
  std::vector<std::string> buttons, labels;
};

// Once the modal dialog `open` shows is up, records its visible buttons and
// labels and rejects it.
DialogTexts TextsOf(const std::function<void()>& open) {
  // open must show a modal QDialog and return only once it is closed. Since it blocks, the first
  // look is scheduled beforehand and runs from the dialog's own event loop. Until a modal dialog
  // is active, look schedules itself again every 10 ms.
  DialogTexts texts;
  std::function<void()> look = [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      QTimer::singleShot(10, look);
      return;
    }
    for (auto* button : dialog->findChildren<QAbstractButton*>())
      if (button->isVisible() && !button->text().isEmpty()) texts.buttons.push_back(qt::FromQt(button->text()));
    for (auto* label : dialog->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty()) texts.labels.push_back(qt::FromQt(label->text()));
    // Rejecting ends the dialog's event loop, which lets open() return and the collected texts be
    // handed back.
    dialog->reject();
  };
  QTimer::singleShot(10, look);
  open();
  return texts;
}

// Compares whole texts, so "Choose" would not match "&Choose".
bool Has(const std::vector<std::string>& texts, const std::string& text) {
  for (const auto& t : texts)
    if (t == text) return true;
  return false;
}

// Used for failure output; the brackets show where each text begins and ends.
std::string Join(const std::vector<std::string>& texts) {
  std::string all;
  for (const auto& t : texts) all += "[" + t + "]";
  return all;
}

TEST(DialogLocale, MessageBoxAndPickerSpeakTheChosenLanguage) {
  // The empty locale stands for the English texts. Returning to zh_CN in the last row shows that a
  // language can be set again after another was in use.
  const struct {
    std::string locale, ok, choose, cancel, lookIn, directory;
  } cases[] = {
      {"zh_CN", "确定", "选择(&C)", "取消", "查找范围：", "目录："},
      {"", "OK", "&Choose", "Cancel", "Look in:", "Directory:"},
      {"zh_CN", "确定", "选择(&C)", "取消", "查找范围：", "目录："},  // switched back
  };
  for (const auto& c : cases) {
    SetDialogLocale(c.locale);
    // Both dialogs are opened anew after each change of locale, so the texts come from dialogs
    // made under it.
    const DialogTexts box = TextsOf([] { ShowMessageBox("text"); });
    EXPECT_TRUE(Has(box.buttons, c.ok)) << c.locale << ": " << Join(box.buttons);
    const DialogTexts picker = TextsOf([] { (void)PickDirectory("caption"); });
    EXPECT_TRUE(Has(picker.buttons, c.choose)) << c.locale << ": " << Join(picker.buttons);
    EXPECT_TRUE(Has(picker.buttons, c.cancel)) << c.locale << ": " << Join(picker.buttons);
    EXPECT_TRUE(Has(picker.labels, c.lookIn)) << c.locale << ": " << Join(picker.labels);
    EXPECT_TRUE(Has(picker.labels, c.directory)) << c.locale << ": " << Join(picker.labels);
  }
  // The setting outlasts this test, so it is put back to the default for whatever runs next.
  SetDialogLocale("");
}

}  // namespace
}  // namespace kyv::toolkit
