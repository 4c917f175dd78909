// A cap on the size of every file this process writes, so that allocating or
// writing a plot fails as on a full disk: RLIMIT_FSIZE with SIGXFSZ ignored
// on POSIX (file_size_limit_posix.cpp). Windows has no such cap for one
// process (file_size_limit_win32.cpp): there the object is never active and
// the test that needs it skips itself.
//
// The cap holds for the whole process while the object lives; one thread
// makes and ends it. Nothing fails: a cap that cannot be set is not active.
#pragma once

#include <cstdint>
#include <memory>

namespace kyv::plotter {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(uint64_t bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  bool active() const { return saved_ != nullptr; }

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace kyv::plotter
