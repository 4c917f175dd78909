// The modal dialogs of the Qt backend.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "backend.h"
#include "qt/text_qt.h"

namespace kyv::toolkit::detail {

void NativeMessageBox(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, qt::ToQt(title), qt::ToQt(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

DirectoryChoice NativePickDirectory(const std::string& caption) {
  const QString dir = QFileDialog::getExistingDirectory(QApplication::activeWindow(), qt::ToQt(caption), QString());
  if (dir.isEmpty()) return {};
  return {true, qt::FromQt(QDir::toNativeSeparators(dir))};
}

}  // namespace kyv::toolkit::detail
