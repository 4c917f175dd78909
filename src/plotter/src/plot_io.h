// The plotter's own file-system calls: one plot file opened for writing at
// offsets, space allocation, flushing, and the rename that never replaces.
// plot_io_posix.cpp and plot_io_win32.cpp implement it; free space and the
// small progress record go through the platform layer (kyv/platform).
//
// Errors are values whose message names the file and gives the system's
// text; the code is the system error number, or kDiskFull. A PlotFile is used by one
// thread at a time (the writer) after RunPlot opened it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "kyv/result.h"

namespace kyv::plotter {

// Error code for "no space left" from any call here.
inline constexpr ErrorCode kDiskFull{ErrorDomain::kPlotter, 1};

class PlotFile {
 public:
  virtual ~PlotFile() = default;
  // Allocates `size` bytes; returns Ok without allocating where the file
  // system cannot (the writes then extend the file).
  virtual Status Preallocate(uint64_t size) = 0;
  virtual Status WriteAt(const uint8_t* data, size_t size, uint64_t offset) = 0;
  virtual Status Sync() = 0;
  virtual Status Close() = 0;
};

// Opens (creating if needed, never truncating) `path` for writing.
Result<std::unique_ptr<PlotFile>> OpenPlotFile(const std::string& path);

enum class PathKind { kMissing, kFile, kDirectory, kOther };
PathKind GetPathKind(const std::string& path);
bool IsWritableDirectory(const std::string& path);
// Bytes of disk the file already occupies (0 if missing).
uint64_t AllocatedBytes(const std::string& path);
// Renames within one directory and flushes the directory entry.
Status RenameFile(const std::string& from, const std::string& to);
Status RemoveFile(const std::string& path);
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace kyv::plotter
