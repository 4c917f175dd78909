// Windows direct reads: FILE_FLAG_NO_BUFFERING, through the W calls with
// UTF-8 paths converted by win32::SystemPath.
#include "kyv/platform/windows_api.h"

#include <string>

#include "direct_read.h"
#include "kyv/platform/win32_text.h"

namespace kyv::plotter {
namespace {

using platform::win32::SystemPath;

// Lets the open succeed while another handle may write the file, provided that handle shares
// reading, and lets others rename or delete it meanwhile.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class Win32DirectReader final : public DirectReader {
 public:
  Win32DirectReader(HANDLE file, uint64_t size, std::string path) : file_(file), size_(size), path_(std::move(path)) {}
  ~Win32DirectReader() override { ::CloseHandle(file_); }

  uint64_t Size() const override { return size_; }

  Status ReadAt(uint8_t* data, size_t size, uint64_t offset) override {
    while (size > 0) {
      // ReadFile takes a 32-bit count. The 1 GiB cap is a multiple of kDirectAlign, so full pieces
      // keep the next offset aligned: 2.5 GiB is asked for as 1, 1 and 0.5 GiB.
      const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
      OVERLAPPED at{};
      // The handle is opened without FILE_FLAG_OVERLAPPED, so the read still blocks and only takes
      // its position from here, in two halves: offset 0x180000000 gives Offset 0x80000000 and
      // OffsetHigh 1.
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      DWORD got = 0;
      if (!::ReadFile(file_, data, want, &got, &at)) {
        const DWORD err = ::GetLastError();
        // A read with an explicit offset at or past the end fails with this code instead of
        // returning zero bytes; both forms get the same message.
        if (err == ERROR_HANDLE_EOF) return Fail("reading " + path_ + ": the file ends early");
        return platform::win32::Failure("reading " + path_, err);
      }
      if (got == 0) return Fail("reading " + path_ + ": the file ends early");
      data += got;
      size -= got;
      offset += got;
    }
    return Ok();
  }

 private:
  HANDLE file_;
  uint64_t size_;
  std::string path_;
};

HANDLE Open(const std::string& path, DWORD flags) {
  return ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
}

}  // namespace

Result<std::unique_ptr<DirectReader>> OpenDirectReader(const std::string& path) {
  HANDLE file = Open(path, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_BUFFERING);
  // Volumes that refuse unbuffered reads are read through the cache.
  if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_INVALID_PARAMETER)
    file = Open(path, FILE_ATTRIBUTE_NORMAL);
  if (file == INVALID_HANDLE_VALUE) return platform::win32::Failure("opening " + path, ::GetLastError());
  // A device or a pipe is refused by its type before anything is read.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    return Fail("not a regular file: " + path, kNotRegularFile);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) {
    const DWORD err = ::GetLastError();
    ::CloseHandle(file);
    return platform::win32::Failure("examining " + path, err);
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    ::CloseHandle(file);
    return Fail("not a regular file: " + path, kNotRegularFile);
  }
  const uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return std::unique_ptr<DirectReader>(new Win32DirectReader(file, size, path));
}

}  // namespace kyv::plotter
