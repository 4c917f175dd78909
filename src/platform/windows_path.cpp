#include "kyv/platform/windows_path.h"

namespace kyv::platform {
namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

std::u16string WithBackslashes(std::u16string_view path) {
  std::u16string out(path);
  for (char16_t& c : out) {
    if (c == u'/') c = u'\\';
  }
  return out;
}

}  // namespace

std::u16string LongPathForm(std::u16string_view fullPath) {
  const std::u16string path = WithBackslashes(fullPath);
  // \\?\ and \\.\ (and the NT form \??\) are in a namespace already.
  if (path.size() >= 4 && path[0] == u'\\' && (path[1] == u'\\' || path[1] == u'?') &&
      (path[2] == u'?' || path[2] == u'.') && path[3] == u'\\') {
    return std::u16string(fullPath);
  }
  if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == u':' && IsSeparator(path[2])) {
    return u"\\\\?\\" + path;
  }
  // \\server\share...: a server name must follow the two separators.
  if (path.size() >= 3 && path[0] == u'\\' && path[1] == u'\\' && !IsSeparator(path[2])) {
    return u"\\\\?\\UNC\\" + path.substr(2);
  }
  return std::u16string(fullPath);
}

}  // namespace kyv::platform
