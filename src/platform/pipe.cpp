// The parts of Pipe that are the same on every platform: ownership of the two
// ends. Creating the pipe, writing into it and closing a native handle live in
// pipe_posix.cpp and pipe_win32.cpp.
#include "kyv/platform/pipe.h"

#include <utility>

namespace kyv::platform {

Pipe::Pipe(std::shared_ptr<ReadEnd> readEnd, NativeHandle write) : readEnd_(std::move(readEnd)), write_(write) {}

Pipe::Pipe(Pipe&& other) noexcept
    : readEnd_(std::move(other.readEnd_)), write_(std::exchange(other.write_, kInvalidHandle)) {}

Pipe& Pipe::operator=(Pipe&& other) noexcept {
  if (this != &other) {
    CloseWriteEnd();
    readEnd_ = std::move(other.readEnd_);
    write_ = std::exchange(other.write_, kInvalidHandle);
  }
  return *this;
}

Pipe::~Pipe() { CloseWriteEnd(); }

std::shared_ptr<ReadEnd> Pipe::TakeReadEnd() { return std::move(readEnd_); }

}  // namespace kyv::platform
