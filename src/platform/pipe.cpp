// The parts of Pipe and ReadEnd that are the same on every platform:
// ownership of the ends. Creating the pipe, reading and writing, and closing a
// native handle live in pipe_posix.cpp and pipe_win32.cpp.
#include "kyv/platform/pipe.h"

#include <utility>

#include "pipe_system.h"

namespace kyv::platform {

ReadEnd::ReadEnd(NativeHandle handle, NativeHandle wakeRead, NativeHandle wakeWrite)
    : handle_(handle), wakeRead_(wakeRead), wakeWrite_(wakeWrite) {}

ReadEnd::~ReadEnd() {
  detail::CloseNative(handle_);
  detail::CloseNative(wakeRead_);
  detail::CloseNative(wakeWrite_);
}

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

void Pipe::CloseWriteEnd() { detail::CloseNative(write_); }

}  // namespace kyv::platform
