#include "small_volume.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "kyv/testing/child_program.h"

namespace kyv::testing {
namespace {

namespace fs = std::filesystem;

// The first of the places Debian keeps a system program in.
std::string SystemProgram(const std::string& name) {
  for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
    if (fs::exists(folder + name)) return folder + name;
  }
  return "";
}

}  // namespace

SmallVolume::SmallVolume(Kind kind, uint64_t bytes) {
  const std::string mount = SystemProgram("mount");
  const std::string mkfs = SystemProgram("mkfs.ext4");
  if (::geteuid() != 0) {
    why_ = "mounting needs the superuser";
    return;
  }
  if (mount.empty() || (kind == Kind::kExt4 && mkfs.empty())) {
    why_ = "no mount or mkfs.ext4 program";
    return;
  }
  ProgramResult made;
  if (kind == Kind::kTmpfs) {
    made = RunProgram(mount, {"-t", "tmpfs", "-o", "size=" + std::to_string(bytes), "tmpfs", path()});
  } else {
    const std::string image = image_ / "ext4.img";
    std::ofstream{image};
    std::error_code error;
    fs::resize_file(image, bytes, error);
    // -m 0: no blocks kept for the superuser, who runs the test.
    made = RunProgram(mkfs, {"-q", "-F", "-m", "0", image});
    if (made.exitCode == 0) made = RunProgram(mount, {"-o", "loop", image, path()});
  }
  if (made.exitCode != 0) {
    why_ = "the mount was refused: " + made.err;
    return;
  }
  mounted_ = true;
}

SmallVolume::~SmallVolume() {
  if (mounted_) (void)RunProgram(SystemProgram("umount"), {"-l", path()});
}

}  // namespace kyv::testing
