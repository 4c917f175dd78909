// std::filesystem paths from and to the UTF-8 texts in which the miner keeps
// every path. A narrow string given to std::filesystem is read in the ANSI
// code page on Windows, so a plot folder with non-ASCII letters would be
// missed there; going through char8_t keeps the UTF-8 meaning on every
// platform (on POSIX the bytes stay as they are). Pure; any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kyv::miner {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace kyv::miner
