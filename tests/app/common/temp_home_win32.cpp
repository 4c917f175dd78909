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

static std::wstring Wide(const std::string& text) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

void SetTestEnvironment(const std::string& name, const std::string& value) {
  ::SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str());
}

void UnsetTestEnvironment(const std::string& name) { ::SetEnvironmentVariableW(Wide(name).c_str(), nullptr); }

}  // namespace kyv::testing
