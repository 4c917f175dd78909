// Windows pipes. Each Pipe is a named pipe with one instance: the parent's
// read end is the server end, opened for overlapped I/O; the write end is the
// client end, opened for ordinary (synchronous) writes, which is what a child
// expects of its standard output. Both are created non-inheritable.
//
// Every Read issues its own overlapped ReadFile and waits for either its
// completion or the interrupt event. Interrupt sets that manual-reset event
// once, for good: each waiting reader then cancels its own read with CancelIoEx
// and waits for the cancel to complete before its buffer goes out of scope.
// The pipe handle stays open until the ReadEnd is destroyed.
#include "kyv/platform/pipe.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <utility>

#include "last_error_win32.h"
#include "pipe_system.h"

namespace kyv::platform {

void detail::CloseNative(NativeHandle& handle) {
  if (handle != kInvalidHandle && handle != 0) ::CloseHandle(detail::AsHandle(handle));
  handle = kInvalidHandle;
}
namespace {

using detail::AsHandle;
using detail::AsNative;
using detail::LastErrorFailure;
using detail::ScopedHandle;

constexpr DWORD kPipeBuffer = 65536;

Error InterruptedFailure() { return Fail("read from a closed pipe", WindowsCode(ERROR_OPERATION_ABORTED)); }

// A name no other pipe of this or another process uses; the pipe is created
// with FILE_FLAG_FIRST_PIPE_INSTANCE, so a name taken by someone else fails
// instead of joining their pipe.
std::wstring PipeName() {
  static std::atomic<unsigned long long> counter{0};
  static const unsigned long long salt = [] {
    std::random_device random;
    return (static_cast<unsigned long long>(random()) << 32) ^ random();
  }();
  return L"\\\\.\\pipe\\kyv-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(salt) + L"-" +
         std::to_wstring(counter.fetch_add(1));
}

}  // namespace

Result<size_t> ReadEnd::Read(char* buf, size_t n) {
  if (n == 0) return Fail("read of zero bytes from a pipe", WindowsCode(ERROR_INVALID_PARAMETER));
  if (interrupted_.load(std::memory_order_acquire)) return InterruptedFailure();
  const HANDLE pipe = AsHandle(handle_);
  ScopedHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done.valid()) return LastErrorFailure("read from pipe", ::GetLastError());
  const auto want = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
  for (;;) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = done.get();
    DWORD got = 0;
    if (!::ReadFile(pipe, buf, want, nullptr, &overlapped)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_BROKEN_PIPE) return size_t{0};
      if (error != ERROR_IO_PENDING) return LastErrorFailure("read from pipe", error);
      const HANDLE waitFor[2] = {done.get(), AsHandle(wakeRead_)};
      const DWORD woken = ::WaitForMultipleObjects(2, waitFor, FALSE, INFINITE);
      if (woken != WAIT_OBJECT_0) {
        // Interrupted (or the wait failed): the read must not outlive buf.
        ::CancelIoEx(pipe, &overlapped);
        ::GetOverlappedResult(pipe, &overlapped, &got, TRUE);
        if (woken == WAIT_OBJECT_0 + 1) return InterruptedFailure();
        return LastErrorFailure("wait for pipe", ::GetLastError());
      }
    }
    if (!::GetOverlappedResult(pipe, &overlapped, &got, FALSE)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_BROKEN_PIPE) return size_t{0};
      if (error == ERROR_OPERATION_ABORTED && Interrupted()) return InterruptedFailure();
      return LastErrorFailure("read from pipe", error);
    }
    if (got > 0) return static_cast<size_t>(got);
    // A zero-byte write by the other side completes a read with nothing:
    // that is not the end of the stream, so read again.
    if (interrupted_.load(std::memory_order_acquire)) return InterruptedFailure();
    ::ResetEvent(done.get());
  }
}

void ReadEnd::Interrupt() {
  if (interrupted_.exchange(true, std::memory_order_acq_rel)) return;
  ::SetEvent(AsHandle(wakeRead_));
}

bool ReadEnd::Interrupted() const { return interrupted_.load(std::memory_order_acquire); }

Result<Pipe> Pipe::Create() {
  SECURITY_ATTRIBUTES notInherited{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  ScopedHandle server;
  std::wstring name;
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 16 && !server.valid(); ++attempt) {
    name = PipeName();
    server.reset(::CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, kPipeBuffer, 0,
        &notInherited));
    error = ::GetLastError();
    if (!server.valid() && error != ERROR_ACCESS_DENIED && error != ERROR_PIPE_BUSY) break;
  }
  if (!server.valid()) return LastErrorFailure("create pipe", error);
  // FILE_READ_ATTRIBUTES lets the child's runtime ask what kind of handle its
  // standard output is.
  ScopedHandle client(::CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, &notInherited,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!client.valid()) return LastErrorFailure("create pipe", ::GetLastError());
  ScopedHandle wake(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!wake.valid()) return LastErrorFailure("create pipe", ::GetLastError());
  std::shared_ptr<ReadEnd> readEnd(new ReadEnd(AsNative(server.release()), AsNative(wake.release()), kInvalidHandle));
  return Pipe(std::move(readEnd), AsNative(client.release()));
}

Status Pipe::Write(std::string_view bytes) {
  if (write_ == kInvalidHandle) {
    return Fail("write to a pipe whose write end is closed", WindowsCode(ERROR_INVALID_HANDLE));
  }
  while (!bytes.empty()) {
    DWORD put = 0;
    const auto chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(AsHandle(write_), bytes.data(), chunk, &put, nullptr)) {
      return LastErrorFailure("write to pipe", ::GetLastError());
    }
    bytes.remove_prefix(put);
  }
  return Ok();
}

}  // namespace kyv::platform
