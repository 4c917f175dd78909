// A temporary folder made HOME for one test, restored afterwards (POSIX).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kyv::testing {

class TempHome {
 public:
  TempHome() {
    // mkdtemp overwrites the six X's in place, so it needs the writable buffer of a local string.
    std::string pattern = (std::filesystem::temp_directory_path() / "kyv-home-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    // Copied before setenv runs, which may invalidate the pointer from getenv.
    if (const char* old = std::getenv("HOME")) old_ = old;
    ::setenv("HOME", path_.c_str(), 1);
  }
  ~TempHome() {
    ::setenv("HOME", old_.c_str(), 1);
    // With an error code, a failed removal does not throw out of the destructor, which would end
    // the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string old_;
};

}  // namespace kyv::testing
