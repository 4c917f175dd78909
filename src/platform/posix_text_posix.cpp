#include "kyv/platform/posix_text.h"

#include <cstring>

#include "kyv/platform/std_error_code.h"

namespace kyv::platform {

ErrorCode CodeOf(const std::error_code& error) {
  if (error.category() != std::generic_category() && error.category() != std::system_category()) return {};
  return ErrnoCode(error.value());
}

}  // namespace kyv::platform

namespace kyv::platform::posix {

std::string ErrorText(int error) {
  char buf[256];
  // The GNU strerror_r returns the text (maybe not in buf); the XSI one fills
  // buf and returns int. Handle both through overloads.
  struct Pick {
    static const char* Text(const char* result, const char*) { return result; }
    static const char* Text(int result, const char* b) { return result == 0 ? b : "Unknown error"; }
  };
  return Pick::Text(strerror_r(error, buf, sizeof buf), buf);
}

Error Failure(std::string_view subject, int error) {
  std::string message(subject);
  message += ": ";
  message += ErrorText(error);
  return Fail(std::move(message), ErrnoCode(error));
}

}  // namespace kyv::platform::posix
