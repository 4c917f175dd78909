// Plot reads through overlapped ReadFile calls: each Read() has its own
// OVERLAPPED with its own event, so the reads a drive keeps in flight from
// several threads are all queued at the device at once. Direct reads use
// FILE_FLAG_NO_BUFFERING, which bypasses the system cache and needs sector
// aligned offsets, lengths and buffers (kDirectAlignment covers sectors up to
// 4096 bytes). Without it (a file system that refuses unbuffered handles) the
// file is opened with FILE_FLAG_SEQUENTIAL_SCAN for read-ahead.
#include <malloc.h>

#include <algorithm>

#include "kyv/miner/plot_reader.h"
#include "system_error_win32.h"

namespace kyv::miner {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenFile(const std::wstring& path, DWORD flags) {
  return ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED | flags,
                       nullptr);
}

HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// One positioned read; the bytes that arrived, 0 at the end of the file.
Result<DWORD> ReadAt(HANDLE file, uint64_t offset, uint8_t* buf, DWORD len, const std::string& path) {
  const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) return win32::Failure(path, ::GetLastError());
  OVERLAPPED ov{};
  ov.Offset = static_cast<DWORD>(offset);
  ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
  ov.hEvent = event;
  DWORD got = 0;
  BOOL ok = ::ReadFile(file, buf, len, nullptr, &ov);
  DWORD error = ok ? ERROR_SUCCESS : ::GetLastError();
  if (ok || error == ERROR_IO_PENDING) {
    ok = ::GetOverlappedResult(file, &ov, &got, TRUE);
    error = ok ? ERROR_SUCCESS : ::GetLastError();
  }
  ::CloseHandle(event);
  if (error == ERROR_HANDLE_EOF) return DWORD{0};
  if (error != ERROR_SUCCESS) return win32::Failure(path, error);
  return got;
}

}  // namespace

Result<std::unique_ptr<PlotReader>> PlotReader::Open(const std::string& path, bool direct) {
  if (path.find('\0') != std::string::npos)
    return Fail(path.substr(0, path.find('\0')) + ": bad name", WindowsCode(ERROR_INVALID_NAME));
  const std::wstring wide = win32::SystemPath(path);
  HANDLE h = INVALID_HANDLE_VALUE;
  bool isDirect = false;
  if (direct) {
    h = OpenFile(wide, FILE_FLAG_NO_BUFFERING);
    isDirect = h != INVALID_HANDLE_VALUE;
  }
  if (h == INVALID_HANDLE_VALUE) h = OpenFile(wide, FILE_FLAG_SEQUENTIAL_SCAN);
  if (h == INVALID_HANDLE_VALUE) return win32::Failure(path, ::GetLastError());
  return std::unique_ptr<PlotReader>(new PlotReader(path, reinterpret_cast<std::intptr_t>(h), isDirect));
}

PlotReader::~PlotReader() { ::CloseHandle(AsHandle(handle_)); }

Status PlotReader::Read(uint64_t offset, uint8_t* buf, size_t len, size_t needed) {
  size_t done = 0;
  while (done < len) {
    // At most 1 GiB per call (a multiple of any sector size).
    const auto part = static_cast<DWORD>(std::min<size_t>(len - done, size_t{1} << 30));
    auto got = ReadAt(AsHandle(handle_), offset + done, buf + done, part, path_);
    if (!got) return got.error();
    done += *got;
    // A file read ends short only at the end of the file; asking again there
    // would be an unaligned unbuffered read, which Windows refuses.
    if (*got < part) break;
  }
  if (done < needed) return Fail(path_ + ": file ended early (truncated while mining?)");
  return Ok();
}

void AlignedFree::operator()(uint8_t* p) const { ::_aligned_free(p); }

AlignedBuffer AllocateAligned(size_t bytes) {
  const size_t rounded = (bytes + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
  return AlignedBuffer(static_cast<uint8_t*>(::_aligned_malloc(rounded, kDirectAlignment)));
}

}  // namespace kyv::miner
