// A small file system of its own for one test, mounted on a fresh folder: a
// tmpfs, or an ext4 in an image file on a loop device (ext4 keeps what a
// failed fallocate took, tmpfs gives it back). Mounting needs the superuser
// and the system's mount programs; where they are missing, or the mount is
// refused (a container without the right), ok() is false and the test is
// skipped. Unmounted when the object goes. POSIX only (small_volume_posix.cpp):
// on Windows ok() is always false (small_volume_win32.cpp).
//
// One thread owns the object; the folder may be used by any.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kyv/testing/temp_folder.h"

namespace kyv::testing {

class SmallVolume {
 public:
  enum class Kind { kTmpfs, kExt4 };
  SmallVolume(Kind kind, uint64_t bytes);
  ~SmallVolume();
  SmallVolume(const SmallVolume&) = delete;
  SmallVolume& operator=(const SmallVolume&) = delete;

  bool ok() const { return mounted_; }
  // Why ok() is false, for the skip message.
  const std::string& why() const { return why_; }
  const std::string& path() const { return mountPoint_.path(); }
  std::string operator/(std::string_view name) const { return mountPoint_ / name; }

 private:
  TempFolder image_{"volume-image"};
  TempFolder mountPoint_{"volume"};
  bool mounted_ = false;
  std::string why_;
};

}  // namespace kyv::testing
