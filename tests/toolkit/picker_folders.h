// Folders for the real picker's tests: made under a temporary folder, named
// as the system spells them (its own separators), UTF-8. Test code: a
// folder that cannot be made fails the calling test.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "kyv/testing/temp_folder.h"

namespace kyv::testing {

inline std::vector<std::string> MakeFolders(const TempFolder& root, std::initializer_list<const char*> names) {
  std::vector<std::string> folders;
  for (const char* name : names) {
    const std::string utf8 = root / name;
    std::filesystem::path dir(std::u8string(utf8.begin(), utf8.end()));
    std::filesystem::create_directories(dir);
    const std::u8string text = dir.make_preferred().u8string();
    folders.emplace_back(text.begin(), text.end());
  }
  return folders;
}

}  // namespace kyv::testing
