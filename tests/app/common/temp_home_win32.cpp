#include <windows.h>

#include <filesystem>
#include <stdexcept>

#include "temp_home.h"
#include "utils/home.h"

namespace kyv::testing {

namespace fs = std::filesystem;

static fs::path Utf8Path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

TempHome::TempHome() {
  auto home = utils::HomePath();
  if (!home.ok()) throw std::runtime_error(home.message());
  // With forward slashes, as the application writes paths below the home folder.
  path_ = utils::HomeJoin(*home, "");
  for (const auto& entry : fs::directory_iterator(Utf8Path(path_))) existing_.insert(entry.path());
}

TempHome::~TempHome() {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(Utf8Path(path_), ignored)) {
    if (existing_.count(entry.path()) == 0) fs::remove_all(entry.path(), ignored);
  }
}

}  // namespace kyv::testing
