/*
 * Makes a randomly named folder, builds paths inside it, and gives the owner's rights back before
 * deleting the tree. An empty path_ marks a folder that was never made, which the destructor
 * leaves alone.
 */
#include "kyv/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "kyv/platform/files.h"

namespace kyv::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder(std::string_view tag) {
  std::random_device random;
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  // create_directory returns false without an error when the folder already exists, so another
  // random number is tried; a real error ends the loop.
  for (int attempt = 0; attempt < 100 && path_.empty() && !error; ++attempt) {
    const fs::path candidate = base / ("kyv-" + std::string(tag) + "-" + std::to_string(random()));
    if (fs::create_directory(candidate, error)) path_ = candidate.string();
  }
  EXPECT_FALSE(path_.empty()) << "no temporary folder: " << error.message();
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  // The iterator enters a subfolder only when it is advanced, after the body has made that
  // subfolder readable again.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_, ignored)) {
    if (entry.is_directory(ignored)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::string FileText(const std::string& path) {
  Result<std::string> text = platform::ReadWholeFile(path);
  return text.ok() ? *text : "";
}

std::string TempFolder::operator/(std::string_view name) const { return (fs::path(path_) / name).string(); }

}  // namespace kyv::testing
