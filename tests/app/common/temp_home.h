// The home folder of one test and the test process's environment.
//
// TempHome gives a test a home folder of its own for its lifetime: on POSIX a
// new temporary folder made HOME and removed afterwards; on Windows, where
// the home folder is the account's profile directory and cannot be moved
// from inside the process, that profile directory, of which everything the
// test adds is removed afterwards (the tests run in a wine prefix of their
// own). For the test's main thread only; failures throw (test code).
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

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
  std::string old_;
  std::set<std::filesystem::path> existing_;
};

}  // namespace kyv::testing
