// A fresh, empty folder under the system's temporary folder for one test,
// removed with its contents when the object goes (after giving its owner all
// rights back, so that a test that took them away leaves nothing behind).
//
// The name holds the tag and a random part, so that tests of several build
// folders and processes that run at once never share a folder. A folder that
// cannot be made fails the calling test. One thread owns the object; the
// folder itself may be used by any.
#pragma once

#include <string>
#include <string_view>

namespace kyv::testing {

class TempFolder {
 public:
  explicit TempFolder(std::string_view tag = "test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's path (UTF-8), without a trailing separator.
  const std::string& path() const { return path_; }
  const std::string& str() const { return path_; }
  // A path inside the folder: path() + separator + name.
  std::string operator/(std::string_view name) const;

 private:
  std::string path_;
};

// The whole content of a file; "" when it cannot be read.
std::string FileText(const std::string& path);

}  // namespace kyv::testing
