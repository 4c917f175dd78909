// The plotter's own file-system calls: the folder a plot goes into, opened
// once, and within it the plot file opened for writing at offsets, space
// reserved for it, the small progress record, and the rename that never
// replaces. plot_io_posix.cpp and plot_io_win32.cpp implement it; free space
// goes through the platform layer (kyv/platform).
//
// No call here follows a link to create, open for writing, rename or remove
// a file of the plot. On POSIX every name is taken relative to the folder's
// open descriptor (openat with O_NOFOLLOW, O_EXCL where a file is created,
// renameat, unlinkat, fstatat without following), so that not even a folder
// swapped on the way is followed; on Windows files are opened with
// FILE_FLAG_OPEN_REPARSE_POINT and refused when their attributes say link.
// A link met where a plot file goes fails with kLinkInTheWay.
//
// Errors are values whose message names the file and gives the system's
// text; the code is the system error number, kDiskFull or kLinkInTheWay. A
// PlotFolder and a PlotFile are used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kyv/platform/native_handle.h"
#include "kyv/result.h"

namespace kyv::plotter {

// Error code for "no space left" from any call here.
inline constexpr ErrorCode kDiskFull{ErrorDomain::kPlotter, 1};
// Error code for a link found where a file of the plot goes.
inline constexpr ErrorCode kLinkInTheWay{ErrorDomain::kPlotter, 5};

// The one error line for a link at path, where a file of the plot goes.
inline Error LinkInTheWay(const std::string& path) {
  return Fail("a link stands where a plot file goes, not writing through it: " + path, kLinkInTheWay);
}

class PlotFile {
 public:
  virtual ~PlotFile() = default;
  // Reserves `size` bytes of disk for the file, so that no other writer can
  // take them; returns Ok without reserving where the file system cannot
  // (the writes then extend the file). When the volume has too little room
  // the error has the code kDiskFull and whatever part was reserved is given
  // back; the file's data stay as they were.
  virtual Status Preallocate(uint64_t size) = 0;
  virtual Status WriteAt(const uint8_t* data, size_t size, uint64_t offset) = 0;
  virtual Status Sync() = 0;
  virtual Status Close() = 0;
};

// What a name in the plot folder is, a link not followed.
enum class EntryKind { kMissing, kFile, kLink, kOther };

class PlotFolder {
 public:
  // Opens the folder dir. A link naming the folder itself is followed: the
  // user gave that path.
  static Result<PlotFolder> Open(const std::string& dir);
  PlotFolder(PlotFolder&& other) noexcept;
  PlotFolder& operator=(PlotFolder&& other) noexcept;
  PlotFolder(const PlotFolder&) = delete;
  PlotFolder& operator=(const PlotFolder&) = delete;
  ~PlotFolder();

  const std::string& path() const { return path_; }
  // The path of a name in the folder, for messages and for tests.
  std::string PathOf(const std::string& name) const;
  // The folder's open descriptor on POSIX (for the plot lock); unused on Windows.
  platform::NativeHandle handle() const { return handle_; }

  EntryKind Kind(const std::string& name) const;
  // Bytes of disk a regular file already occupies (0 if missing or not one).
  uint64_t AllocatedBytes(const std::string& name) const;
  // Opens a regular file for writing, creating it if missing, never
  // truncating it.
  Result<std::unique_ptr<PlotFile>> OpenFile(const std::string& name);
  // The content of a regular file of at most maxBytes bytes.
  Result<std::string> ReadSmallFile(const std::string& name, size_t maxBytes) const;
  // Writes bytes to a new file beside name, flushes it and renames it over
  // name, which then holds either the old or the new content.
  Status ReplaceSmallFile(const std::string& name, std::string_view bytes);
  // Renames within the folder, never replacing what is at to, and flushes
  // the folder's entry.
  Status Rename(const std::string& from, const std::string& to);
  // Removes a name (a link itself, never what it points to); a missing name
  // is not an error.
  Status Remove(const std::string& name);

 private:
  PlotFolder(std::string path, platform::NativeHandle handle) : path_(std::move(path)), handle_(handle) {}
  std::string path_;
  platform::NativeHandle handle_ = platform::kInvalidHandle;
};

// For the folder given by the user, before it is opened (links followed).
enum class PathKind { kMissing, kFile, kDirectory, kOther };
PathKind GetPathKind(const std::string& path);
bool IsWritableDirectory(const std::string& path);
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace kyv::plotter
