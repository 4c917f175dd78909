// The portable part of the file functions: the checks of a path, the read
// loops and their limit, and the steps of a replacement (a new file beside
// the old one, written, flushed and renamed over it, or removed again on any
// failure). The system calls are in files_system.h.
#include "kyv/platform/files.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "files_system.h"

namespace kyv::platform {
namespace {

using detail::kFileCodes;
using detail::SystemFile;

bool HasZeroByte(const std::string& path) { return path.find('\0') != std::string::npos; }

Error ZeroByteFailure(const std::string& path) {
  return Fail("path holds a zero byte: " + path.substr(0, path.find('\0')), kFileCodes.badName);
}

Status WriteAll(NativeHandle file, std::string_view bytes, const std::string& subject) {
  while (!bytes.empty()) {
    Result<std::size_t> put = detail::WriteSome(file, bytes.data(), bytes.size(), subject);
    if (!put.ok()) return put.error();
    bytes.remove_prefix(*put);
  }
  return Ok();
}

// A name beside path that no other writer in this or another process uses.
std::string TemporaryName(const std::string& path, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(detail::CurrentProcessId()) + "-" + std::to_string(counter.fetch_add(1)) +
         "-" + std::to_string(attempt);
}

// Writes bytes to a new file beside path, gives it mode when one is given,
// flushes it and renames it over path; on any failure the new file goes and
// path is as it was.
Status ReplaceWith(const std::string& path, std::string_view bytes, std::optional<unsigned> mode) {
  if (path.empty()) return Fail("replace file: the path is empty", kFileCodes.fileNotFound);
  if (HasZeroByte(path)) return ZeroByteFailure(path);
  std::string temporary;
  Result<SystemFile> created = Fail(path, kFileCodes.exists);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary = TemporaryName(path, attempt);
    // 0666, so that the umask applies to a file that gets no mode.
    created = detail::CreateNewFile(temporary, 0666, path);
    if (created.ok() || created.error().code != kFileCodes.exists) break;
  }
  if (!created.ok()) return created.error();
  SystemFile file = std::move(*created);

  Status status = WriteAll(file.get(), bytes, path);
  if (status.ok() && mode) status = detail::SetFileMode(file.get(), *mode, path);
  if (status.ok()) status = detail::FlushFile(file.get(), path);
  if (status.ok()) status = file.Close(path);
  if (status.ok()) status = detail::MoveOver(temporary, path, path);
  if (!status.ok()) {
    (void)file.Close(path);
    detail::RemoveQuietly(temporary);
  }
  return status;
}

}  // namespace

namespace detail {

SystemFile::~SystemFile() {
  if (valid()) CloseSystemFile(handle_);
}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
  if (this != &other) {
    if (valid()) CloseSystemFile(handle_);
    handle_ = other.handle_;
    other.handle_ = kInvalidHandle;
  }
  return *this;
}

}  // namespace detail

Result<std::string> ReadWholeFile(const std::string& path) {
  if (HasZeroByte(path)) return ZeroByteFailure(path);
  Result<SystemFile> file = detail::OpenForReading(path);
  if (!file.ok()) return file.error();
  std::string content;
  char buf[65536];
  for (;;) {
    Result<std::size_t> got = detail::ReadSome(file->get(), buf, sizeof buf, path);
    if (!got.ok()) return got.error();
    if (*got == 0) return content;
    content.append(buf, *got);
  }
}

Result<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  if (HasZeroByte(path)) return ZeroByteFailure(path);
  const auto tooLarge = [&] {
    return Fail(path + ": larger than " + std::to_string(maxBytes) + " bytes", kFileCodes.tooLarge);
  };
  Result<detail::RegularFile> opened = detail::OpenRegularForReading(path);
  if (!opened.ok()) return opened.error();
  if (!opened->regular) return Fail(path + ": not a regular file", kFileCodes.notRegular);
  if (opened->size > maxBytes) return tooLarge();
  // One byte past the limit, so that a file that grew is caught too.
  std::string content;
  char buf[65536];
  for (;;) {
    const std::size_t want = std::min(sizeof buf, maxBytes + 1 - content.size());
    Result<std::size_t> got = detail::ReadSome(opened->file.get(), buf, want, path);
    if (!got.ok()) return got.error();
    if (*got == 0) return content;
    content.append(buf, *got);
    if (content.size() > maxBytes) return tooLarge();
  }
}

Status ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  return ReplaceWith(path, bytes, HasZeroByte(path) ? std::nullopt : detail::KeptMode(path));
}

Status ReplaceFileWithMode(const std::string& path, std::string_view bytes, unsigned mode) {
  return ReplaceWith(path, bytes, mode & 07777);
}

Status WriteWholeFile(const std::string& path, std::string_view bytes, unsigned mode) {
  if (path.empty()) return Fail("write file: the path is empty", kFileCodes.fileNotFound);
  if (HasZeroByte(path)) return ZeroByteFailure(path);
  const unsigned bits = mode & 07777;
  Result<detail::OverwrittenFile> opened = detail::OpenToOverwrite(path, bits);
  if (!opened.ok()) return opened.error();
  SystemFile& file = opened->file;
  if (opened->existed && (bits & 0111) != 0) {
    if (Status status = detail::SetFileMode(file.get(), bits, path); !status.ok()) return status;
  }
  if (Status status = WriteAll(file.get(), bytes, path); !status.ok()) return status;
  return file.Close(path);
}

bool IsDiskFull(const Error& err) {
  return err.code == kFileCodes.diskFull[0] || err.code == kFileCodes.diskFull[1];
}

bool PathExists(const std::string& path) {
  if (path.empty() || HasZeroByte(path)) return false;
  return detail::Exists(path);
}

Status CreateDirectory(const std::string& path, unsigned mode) {
  if (path.empty()) return Fail("create folder: the path is empty", kFileCodes.pathNotFound);
  if (HasZeroByte(path)) return ZeroByteFailure(path);
  return detail::MakeFolder(path, mode & 07777);
}

}  // namespace kyv::platform
