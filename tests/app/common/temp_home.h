// The home folder of one test and the test process's environment.
//
// TempHome gives a test a home folder of its own for its lifetime: a new
// temporary folder (TempFolder), removed afterwards. On POSIX it is made
// HOME (for the child processes too); on Windows, where the home folder is
// the account's profile directory and the same for every process, it is
// made the application's home folder through utils::testing::SetHomeFolder
// (in this process only). For the test's main thread only; failures throw
// (test code).
#pragma once

#include <string>
#include <string_view>

#include "kyv/testing/temp_folder.h"

namespace kyv::testing {

class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  // The folder's path (UTF-8, forward slashes on Windows too).
  const std::string& path() const { return path_; }
  const std::string& str() const { return path_; }
  // A path inside the folder: path() + "/" + name.
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
  std::string old_;    // POSIX: the HOME before
  TempFolder folder_;  // removed with the object
};

}  // namespace kyv::testing
