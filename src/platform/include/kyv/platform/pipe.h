// An anonymous pipe that carries one stream of a child process to the parent.
//
// `Pipe::Create` makes the pipe with both ends close-on-exec (not inheritable),
// so a child started by another thread at the same moment never holds this
// pipe's ends. `Process::Start` hands the write end to its child as standard
// output or error and then closes the parent's copy; the parent then takes the
// read end out with `TakeReadEnd` and shares it among its reader threads.
//
// A Pipe is movable, not copyable, and closes whatever it still owns when it is
// destroyed. One thread at a time may use a Pipe object; the `ReadEnd` taken
// out of it may be used by several threads at once.
//
// `ReadEnd` is the parent's read end. `Read` blocks until data, the end of the
// stream or an interrupt. `Interrupt` plays the part of "closing" the pipe from
// another thread: it wakes every blocked `Read` and makes every later `Read`
// fail, but it does not close the descriptor, because a thread may be blocked
// on it and the number could be reused at once. The descriptor is closed in the
// destructor, i.e. when the last holder drops its shared_ptr. (On Windows the
// read end is a named pipe read with overlapped I/O, and Interrupt cancels the
// pending reads.)
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string_view>

#include "kyv/platform/native_handle.h"
#include "kyv/result.h"

namespace kyv::platform {

class ReadEnd {
 public:
  ~ReadEnd();
  ReadEnd(const ReadEnd&) = delete;
  ReadEnd& operator=(const ReadEnd&) = delete;

  // Reads up to n (> 0) bytes into buf. Returns the count read, 0 at the end
  // of the stream (every writer has closed its end). Fails once `Interrupt`
  // has been called (even when data is still waiting) and on a system error.
  // Safe to call from several threads at once; each byte goes to one caller.
  Result<size_t> Read(char* buf, size_t n);

  // Wakes every blocked Read and makes all later Reads fail. Any thread; any
  // number of times.
  void Interrupt();
  bool Interrupted() const;

 private:
  friend class Pipe;
  ReadEnd(NativeHandle handle, NativeHandle wakeRead, NativeHandle wakeWrite);

  NativeHandle handle_;
  NativeHandle wakeRead_;
  NativeHandle wakeWrite_;
  std::atomic<bool> interrupted_{false};
};

class Pipe {
 public:
  static Result<Pipe> Create();

  Pipe(Pipe&& other) noexcept;
  Pipe& operator=(Pipe&& other) noexcept;
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe();

  // Hands the read end over; null when it has been taken already.
  std::shared_ptr<ReadEnd> TakeReadEnd();

  // The parent's write end: held until a child has been started with it (or
  // until CloseWriteEnd), then kInvalidHandle.
  bool HasWriteEnd() const { return write_ != kInvalidHandle; }
  NativeHandle WriteHandle() const { return write_; }
  void CloseWriteEnd();

  // Writes all of bytes into the write end from this process (tests, or a
  // feed of the parent's own). Blocks while the pipe is full.
  Status Write(std::string_view bytes);

 private:
  Pipe(std::shared_ptr<ReadEnd> readEnd, NativeHandle write);

  std::shared_ptr<ReadEnd> readEnd_;
  NativeHandle write_ = kInvalidHandle;
};

}  // namespace kyv::platform
