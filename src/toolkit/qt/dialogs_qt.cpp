// The modal dialogs of the Qt backend.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QTreeView>
#include <QMessageBox>

#include "backend.h"
#include "qt/text_qt.h"

namespace kyv::toolkit::detail {

void NativeMessageBox(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, qt::ToQt(title), qt::ToQt(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

// Qt's own dialog, not the platform's: only Qt's lets several directories be
// selected. Directory mode takes the selected entries of its list, or the
// names typed into its name field ("a" "b" for several), in that order.
DirectoryChoices NativePickDirectories(const std::string& caption) {
  QFileDialog dialog(QApplication::activeWindow(), qt::ToQt(caption));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  // Its list and detail views, by the names Qt gives them (the side bar of
  // places is a list view too and keeps its single selection).
  if (auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"))) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  }
  if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  DirectoryChoices choices{true, {}};
  for (const QString& dir : dialog.selectedFiles()) choices.paths.push_back(qt::FromQt(QDir::toNativeSeparators(dir)));
  if (choices.paths.empty()) return {};
  return choices;
}

DirectoryChoice NativePickDirectory(const std::string& caption) {
  const QString dir = QFileDialog::getExistingDirectory(QApplication::activeWindow(), qt::ToQt(caption), QString());
  if (dir.isEmpty()) return {};
  return {true, qt::FromQt(QDir::toNativeSeparators(dir))};
}

}  // namespace kyv::toolkit::detail
