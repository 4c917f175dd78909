#include "kyv/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "kyv/platform/files.h"

namespace kyv::testing {

namespace fs = std::filesystem;

namespace {

// std::filesystem reads a narrow text in the ANSI code page on Windows: the
// folder's texts go through char8_t, so that they stay UTF-8 everywhere.
fs::path FromUtf8(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

TempFolder::TempFolder(std::string_view tag) {
  std::random_device random;
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  for (int attempt = 0; attempt < 100 && path_.empty() && !error; ++attempt) {
    const fs::path candidate = base / ("kyv-" + std::string(tag) + "-" + std::to_string(random()));
    if (fs::create_directory(candidate, error)) path_ = ToUtf8(candidate);
  }
  EXPECT_FALSE(path_.empty()) << "no temporary folder: " << error.message();
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  const fs::path folder = FromUtf8(path_);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  // Stepped with an error code: a folder the runtime cannot list (on Windows
  // one past MAX_PATH) ends the walk instead of throwing.
  fs::recursive_directory_iterator it(folder, ignored);
  for (; !ignored && it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  ignored.clear();
  fs::remove_all(folder, ignored);
}

std::string FileText(const std::string& path) {
  Result<std::string> text = platform::ReadWholeFile(path);
  return text.ok() ? *text : "";
}

std::string TempFolder::operator/(std::string_view name) const { return ToUtf8(FromUtf8(path_) / FromUtf8(name)); }

}  // namespace kyv::testing
