#include "kyv/settings/set_aside.h"

#include "rename_unless_taken.h"

namespace kyv::settings {
namespace {

constexpr int kMaxNumber = 9999;

}  // namespace

Result<std::string> SetAside(const std::string& path) {
  for (int number = 0; number <= kMaxNumber; ++number) {
    std::string target = path + ".bad";
    if (number > 0) target += "." + std::to_string(number);
    Result<bool> moved = RenameUnlessTaken(path, target);
    if (!moved) return moved.error();
    if (*moved) return target;
  }
  return Fail(path + ": no free name to keep it under (" + path + ".bad to .bad." + std::to_string(kMaxNumber) +
              " are taken)");
}

}  // namespace kyv::settings
