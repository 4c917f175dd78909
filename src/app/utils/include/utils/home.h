// The user's home folder and paths under it, and a path existence test.
//
// HomePath asks the system for the account's profile folder and falls back to
// homeWindows, which reads HOMEDRIVE, HOMEPATH and USERPROFILE. GetHomePath
// forms a slash-separated path under the home folder and turns any failure
// into the empty text. Any thread; the only state is the tests' replacement
// of the home folder (testing::SetHomeFolder), read under a lock.
#pragma once

#include <string>
#include <string_view>

#include "kyv/result.h"

namespace kyv::utils {

// The profile folder as the system gives it, else homeWindows(); the
// folder set by testing::SetHomeFolder while one is set.
Result<std::string> HomePath();

// HOMEDRIVE + HOMEPATH when both are non-empty, else USERPROFILE when it is
// non-empty, else the failure "HOMEDRIVE, HOMEPATH, and USERPROFILE are blank".
Result<std::string> homeWindows();
// The same rule over given values (unset counts as empty); pure.
Result<std::string> homeWindowsFrom(std::string_view homeDrive, std::string_view homePath,
                                    std::string_view userProfile);

// home and sub joined with "/" and cleaned, then every backslash made a "/".
std::string HomeJoin(std::string_view home, std::string_view sub);
// HomeJoin(HomePath(), sub), or "" when there is no home folder.
std::string GetHomePath(std::string_view sub);

// True when a status query on path succeeds; false on any failure.
bool PathExists(const std::string& path);

namespace testing {
// Makes HomePath() give folder instead of the account's profile folder (on
// Windows that folder is the system's and the same for every process of the
// account, so a test cannot give itself a fresh one otherwise); an empty text
// restores the system's answer. Called by test set-up while no other thread
// asks for the home folder.
void SetHomeFolder(std::string folder);
}  // namespace testing

}  // namespace kyv::utils
