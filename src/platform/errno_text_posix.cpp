#include "errno_text_posix.h"

#include <cstring>

namespace kyv::platform::detail {

std::string ErrnoText(int error) {
  char buf[256];
  // The GNU strerror_r returns the text (maybe not in buf); the XSI one fills
  // buf and returns int. Handle both through overloads.
  struct Pick {
    static const char* Text(const char* result, const char*) { return result; }
    static const char* Text(int result, const char* b) { return result == 0 ? b : "Unknown error"; }
  };
  return Pick::Text(strerror_r(error, buf, sizeof buf), buf);
}

Error ErrnoFailure(std::string_view subject, int error) {
  std::string message(subject);
  message += ": ";
  message += ErrnoText(error);
  return Fail(std::move(message), error);
}

}  // namespace kyv::platform::detail
