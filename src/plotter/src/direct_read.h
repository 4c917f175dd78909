// Reading a plot file past the page cache, for the plot checker.
//
// OpenDirectReader opens an existing regular file for reading with direct
// I/O where the system and the file system allow it (O_DIRECT on Linux,
// FILE_FLAG_NO_BUFFERING on Windows), so what is read comes from the disk
// and not from memory that still holds what was written; where direct I/O is
// refused (tmpfs, some network file systems) the file is read through the
// cache instead. ReadAt needs a buffer, a size and an offset that are all
// multiples of kDirectAlign; a read that ends early (a file shorter than the
// request) is an error. Anything but a regular file (a folder, a FIFO, a
// device) is refused with kNotRegularFile, without waiting for a FIFO's
// writer. ReadAt may be called from several threads at once.
//
// Errors name the file and give the system's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "kyv/result.h"

namespace kyv::plotter {

// Covers the logical sector sizes of today's disks (512 and 4096 bytes).
inline constexpr size_t kDirectAlign = 4096;

inline constexpr ErrorCode kNotRegularFile{ErrorDomain::kPlotter, 4};

class DirectReader {
 public:
  virtual ~DirectReader() = default;
  virtual uint64_t Size() const = 0;
  virtual Status ReadAt(uint8_t* data, size_t size, uint64_t offset) = 0;
};

Result<std::unique_ptr<DirectReader>> OpenDirectReader(const std::string& path);

}  // namespace kyv::plotter
