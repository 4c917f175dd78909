// Reads byte ranges of one plot file for mining.
//
// Open asks for direct I/O (O_DIRECT on Linux, FILE_FLAG_NO_BUFFERING on
// Windows) so that a round reads from the disk without filling the page
// cache; where the file system refuses it, the file is read through the cache
// with sequential read-ahead advice instead. With direct I/O, offsets, lengths and buffers
// must be multiples of kDirectAlignment; callers always read aligned windows.
//
// Read() may be called from several threads at once (each read is a
// positioned read of its own), so one open file serves all the reads a drive
// keeps in flight (on Windows the file is opened for overlapped I/O, so reads
// of several threads are in flight together instead of queueing behind each
// other on the handle). Failures carry the path and the system's message; a read
// that ends early (the file shrank) is an error.
#pragma once

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "kyv/result.h"

namespace kyv::miner {

inline constexpr size_t kDirectAlignment = 4096;

class PlotReader {
 public:
  static Result<std::unique_ptr<PlotReader>> Open(const std::string& path, bool direct);
  ~PlotReader();
  PlotReader(const PlotReader&) = delete;
  PlotReader& operator=(const PlotReader&) = delete;

  // Reads up to len bytes at offset into buf; fails unless at least `needed`
  // bytes arrived (a window may run past the end of the file).
  Status Read(uint64_t offset, uint8_t* buf, size_t len, size_t needed);
  bool direct() const { return direct_.load(std::memory_order_relaxed); }

 private:
  PlotReader(std::string path, std::intptr_t handle, bool direct)
      : path_(std::move(path)), handle_(handle), direct_(direct) {}
  std::string path_;
  std::intptr_t handle_;  // a file descriptor on POSIX, a HANDLE on Windows
  std::atomic<bool> direct_;
};

// Memory aligned for direct I/O; freed by the deleter.
struct AlignedFree {
  void operator()(uint8_t* p) const;
};
using AlignedBuffer = std::unique_ptr<uint8_t[], AlignedFree>;
AlignedBuffer AllocateAligned(size_t bytes);

}  // namespace kyv::miner
