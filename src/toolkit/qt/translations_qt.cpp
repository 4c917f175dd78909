// Qt's own translations (the qtbase catalogue in Qt's translations folder,
// Debian's qt6-translations-l10n) for the texts Qt puts into its dialogs.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "backend.h"
#include "qt/text_qt.h"

namespace kyv::toolkit::detail {
namespace {

// UI thread only. Left to the process's end once installed: a translator
// must not be destroyed after the application object is gone.
QTranslator* installed = nullptr;

}  // namespace

void NativeSetDialogLocale(const std::string& locale) {
  if (installed != nullptr) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  if (locale.empty()) return;
  auto* translator = new QTranslator;
  // Missing translations leave Qt's English texts in place.
  if (!translator->load(QLocale(qt::ToQt(locale)), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
}

}  // namespace kyv::toolkit::detail
