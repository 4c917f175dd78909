#include "kyv/testing/ansi_text.h"

namespace kyv::testing {

std::optional<std::string> AnsiFolderName() {
  for (const char* name : {"挖矿 工具", "Grüße Ordner"}) {
    if (AnsiBytes(name)) return std::string(name);
  }
  return std::nullopt;
}

}  // namespace kyv::testing
