// UTF-8 text to and from Qt strings. Any thread.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kyv::toolkit::qt {

inline QString ToQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace kyv::toolkit::qt
