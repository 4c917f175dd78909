// The system calls behind files.h, made by files_posix.cpp or
// files_win32.cpp; files.cpp holds what is the same everywhere (the checks of
// a path, the read loop with its limit, the temporary name beside a file and
// the order of write, flush, rename and clean-up).
//
// Internal to kyv_platform. Stateless; any thread. Failures name the path
// they are given as `subject` and carry the system's text and code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kyv/platform/native_handle.h"
#include "kyv/result.h"

namespace kyv::platform::detail {

// The system's codes for the faults that files.cpp finds itself.
struct FileCodes {
  ErrorCode badName;       // a zero byte in a path
  ErrorCode fileNotFound;  // an empty file path
  ErrorCode pathNotFound;  // an empty folder path
  ErrorCode notRegular;    // a folder, FIFO, device or socket where a file is read
  ErrorCode tooLarge;      // a file beyond the caller's limit
  ErrorCode exists;        // CreateNewFile: the name is taken
  ErrorCode diskFull[2];   // the volume or the user's quota is full: either code
};
extern const FileCodes kFileCodes;

// An open file of the system; closed when the object goes.
class SystemFile {
 public:
  SystemFile() = default;
  explicit SystemFile(NativeHandle handle) : handle_(handle) {}
  ~SystemFile();
  SystemFile(SystemFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kInvalidHandle; }
  SystemFile& operator=(SystemFile&& other) noexcept;
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;

  NativeHandle get() const { return handle_; }
  bool valid() const { return handle_ != kInvalidHandle; }
  // Closes the file; a failure of the close (a write the system could not
  // finish) names subject.
  Status Close(const std::string& subject);

 private:
  NativeHandle handle_ = kInvalidHandle;
};

// Closes handle; false when the system reports a failure.
bool CloseSystemFile(NativeHandle handle);

// Opens an existing file for reading; a link is followed.
Result<SystemFile> OpenForReading(const std::string& path);

// Opens path for reading only when it is a regular file, without waiting for
// a FIFO's writer or opening a device: `file` is left closed when it is not.
struct RegularFile {
  SystemFile file;
  bool regular = false;
  std::uint64_t size = 0;
};
Result<RegularFile> OpenRegularForReading(const std::string& path);

// Reads up to size bytes; 0 at the end of the file.
Result<std::size_t> ReadSome(NativeHandle file, char* data, std::size_t size, const std::string& subject);
// Writes up to size bytes (at least one); how many were written.
Result<std::size_t> WriteSome(NativeHandle file, const char* data, std::size_t size, const std::string& subject);

// Creates path for writing, never opening what is there: a name that is
// taken (a file, a folder, a link, even a dangling one) fails with
// kFileCodes.exists. POSIX: mode less the umask; Windows: an ordinary file.
Result<SystemFile> CreateNewFile(const std::string& path, unsigned mode, const std::string& subject);

// Opens path for writing, creating it (mode less the umask) or truncating
// it; existed tells which.
struct OverwrittenFile {
  SystemFile file;
  bool existed = false;
};
Result<OverwrittenFile> OpenToOverwrite(const std::string& path, unsigned mode);

// Sets the open file's permission bits to exactly mode (Windows: nothing).
Status SetFileMode(NativeHandle file, unsigned mode, const std::string& subject);

// The mode a file that replaces path keeps from it: a regular file's bits,
// read and write for its owner added; none for anything else (POSIX), and
// none on Windows, where replaced files need no bits.
std::optional<unsigned> KeptMode(const std::string& path);

// Writes the file's data through to the disk.
Status FlushFile(NativeHandle file, const std::string& subject);

// Renames from over to, replacing whatever to is (a link is replaced, not
// followed), and makes the rename durable where the system allows. On
// failure to is as it was.
Status MoveOver(const std::string& from, const std::string& to, const std::string& subject);

// Removes a file; a failure is not reported (nothing is left to undo).
void RemoveQuietly(const std::string& path);

// This process's id, for names no other process uses.
std::uint64_t CurrentProcessId();

bool Exists(const std::string& path);
Status MakeFolder(const std::string& path, unsigned mode);

}  // namespace kyv::platform::detail
