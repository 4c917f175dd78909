// SubleString: cutting a value out from between two markers, on texts
// re-encoded as valid UTF-8 first.
#include "core/text.h"

namespace kyv::gui {

std::string SubleString(std::string_view text, std::string_view start, std::string_view end) {
  const std::string whole = ValidUtf8(text);
  const std::string from = ValidUtf8(start);
  const std::string to = ValidUtf8(end);
  const std::size_t i = whole.find(from);
  if (i == std::string::npos) return {};
  const std::string_view rest = std::string_view(whole).substr(i + from.size());
  const std::size_t j = rest.find(to);
  if (j == std::string_view::npos) return {};
  return std::string(rest.substr(0, j));
}

}  // namespace kyv::gui
