/*
 * Finds the home folder by trying sources in order, the override, the account's folder and then
 * the environment variables, and builds slash-separated paths under it. Callers of GetHomePath see
 * only a text, while HomePath keeps the error.
 */
#include "utils/home.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "kyv/platform/files.h"
#include "kyv/platform/system.h"
#include "utils/path.h"

namespace kyv::utils {

namespace {

struct HomeOverride {
  std::mutex lock;
  std::string folder;
};

HomeOverride& Override() {
  static HomeOverride override;
  return override;
}

}  // namespace

Result<std::string> homeWindowsFrom(std::string_view homeDrive, std::string_view homePath,
                                    std::string_view userProfile) {
  // Both parts are needed, as "C:" and "\Users\me" form "C:\Users\me"; with only one of them set,
  // the pair is ignored and USERPROFILE is tried.
  if (!homeDrive.empty() && !homePath.empty()) return std::string(homeDrive) + std::string(homePath);
  if (!userProfile.empty()) return std::string(userProfile);
  return Fail("HOMEDRIVE, HOMEPATH, and USERPROFILE are blank");
}

Result<std::string> homeWindows() {
  const auto var = [](const char* name) { return platform::GetEnvironmentVariable(name).value_or(""); };
  return homeWindowsFrom(var("HOMEDRIVE"), var("HOMEPATH"), var("USERPROFILE"));
}

Result<std::string> HomePath() {
  {
    // The inner block releases the lock before the system is asked, so a slow query does not hold
    // it.
    HomeOverride& override = Override();
    std::lock_guard<std::mutex> guard(override.lock);
    if (!override.folder.empty()) return override.folder;
  }
  auto account = platform::AccountHomeFolder();
  if (account.ok()) return account;
  return homeWindows();
}

std::string HomeJoin(std::string_view home, std::string_view sub) {
  std::string path = JoinPath({home, sub});
  // Backslashes are replaced after cleaning: "C:\Users\me" and "miner" give "C:/Users/me/miner",
  // but a ".." between backslashes is not resolved.
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string GetHomePath(std::string_view sub) {
  const auto home = HomePath();
  if (!home.ok()) return {};
  return HomeJoin(*home, sub);
}

bool PathExists(const std::string& path) { return platform::PathExists(path); }

namespace testing {

void SetHomeFolder(std::string folder) {
  HomeOverride& override = Override();
  std::lock_guard<std::mutex> guard(override.lock);
  override.folder = std::move(folder);
}

}  // namespace testing

}  // namespace kyv::utils
