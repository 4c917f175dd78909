#include "kyv/miner/rolling_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "kyv/miner/utf8_path.h"
#include "kyv/platform/std_error_code.h"
#include "kyv/settings/keys.h"

namespace kyv::miner {
namespace {

namespace fs = std::filesystem;

class FileSink : public LogSink {
 public:
  FileSink(LogPattern pattern, std::unique_ptr<RollingFile> file)
      : pattern_(std::move(pattern)), file_(std::move(file)) {}
  void Write(const LogRecord& record) override {
    line_.clear();
    pattern_.Render(record, line_);
    file_->Write(line_);
  }
  std::string TakeNotice() override { return file_->TakeNotice(); }

 private:
  LogPattern pattern_;
  std::unique_ptr<RollingFile> file_;
  // A member rather than a local, so that its storage can be reused from one record to the next.
  std::string line_;
};

}  // namespace

// The live file counts as one of maxFiles, so values below 1 become 1; Roll depends on this for
// its file numbers.
RollingFile::RollingFile(std::string dir, uint64_t maxBytes, int maxFiles)
    : dir_(std::move(dir)), path_(dir_ + "/kyv-mine.log"), maxBytes_(maxBytes),
      maxFiles_(maxFiles < 1 ? 1 : maxFiles) {}

Result<std::unique_ptr<RollingFile>> RollingFile::Open(std::string dir, uint64_t maxBytes, int maxFiles) {
  std::error_code ec;
  fs::create_directories(PathFromUtf8(dir), ec);
  if (ec) return Fail("cannot create log folder " + dir + ": " + ec.message(), platform::CodeOf(ec));
  std::unique_ptr<RollingFile> file(new RollingFile(std::move(dir), maxBytes, maxFiles));
  if (const int error = file->Reopen(); error != 0)
    return Fail("cannot open log file " + file->path_ + ": " + std::generic_category().message(error),
                ErrnoCode(error));
  return file;
}

// Index 0 is the live file; a higher index is an older one.
std::string RollingFile::Numbered(int index) const {
  return index == 0 ? path_ : dir_ + "/kyv-mine." + std::to_string(index) + ".log";
}

int RollingFile::Reopen() {
  out_.close();
  out_.clear();
  errno = 0;
  out_.open(PathFromUtf8(path_), std::ios::binary | std::ios::app);
  // The stream gives no reason for a failed open, so errno is zeroed beforehand and read here. EIO
  // stands in if it is still 0, because a return of 0 means success.
  const int error = out_.is_open() ? 0 : (errno != 0 ? errno : EIO);
  std::error_code ec;
  const auto size = fs::file_size(PathFromUtf8(path_), ec);
  // Append mode keeps what an earlier run wrote, so counting starts from the size on disk; a size
  // that cannot be read counts as 0.
  size_ = ec ? 0 : size;
  return error;
}

void RollingFile::Roll() {
  // Closed before the renames, since Windows normally refuses to rename a file that is still open.
  out_.close();
  std::error_code ec;
  fs::remove(PathFromUtf8(Numbered(maxFiles_ - 1)), ec);
  // Goes from the oldest down, so no rename lands on a file still to be moved: with maxFiles_ 3,
  // number 2 is already removed, 1 becomes 2 and the live file becomes 1. Errors are ignored, as
  // the early rolls find some numbers missing.
  for (int i = maxFiles_ - 2; i >= 0; --i) fs::rename(PathFromUtf8(Numbered(i)), PathFromUtf8(Numbered(i + 1)), ec);
  if (maxFiles_ == 1) fs::remove(PathFromUtf8(path_), ec);
  Reopen();
}

void RollingFile::Write(std::string_view line) {
  // With a limit of 100 and 90 bytes written, a line of 10 still fits and one of 11 rolls. An
  // empty file is never rolled, so a line longer than the limit is written whole.
  if (size_ > 0 && size_ + line.size() > maxBytes_) Roll();
  if (!out_.is_open()) {
    if (const int error = Reopen(); error != 0) return Dropped(error);
  }
  errno = 0;
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  out_.flush();
  if (out_) {
    size_ += line.size();
    Written();
  } else {
    Dropped(errno);
    Reopen();  // the next line tries a fresh stream
  }
}

void RollingFile::Dropped(int error) {
  ++dropped_;
  if (dropping_) return;
  dropping_ = true;
  notice_ = "cannot write the log file " + path_ + (error != 0 ? ": " + std::generic_category().message(error) : "") +
            "; log lines are dropped until it can be written again";
}

void RollingFile::Written() {
  if (!dropping_) return;
  notice_ = "the log file " + path_ + " is written again; " + std::to_string(dropped_) + " lines were dropped";
  dropping_ = false;
  dropped_ = 0;
}

uint64_t LogFileLimitBytes(int64_t mib, std::string& warning) {
  if (mib <= 0) return uint64_t{1} << 20;
  if (static_cast<uint64_t>(mib) <= kMaxLogFileMiB) return static_cast<uint64_t>(mib) << 20;
  warning = std::string(settings::KeyName(settings::Key::kLogfileMaxSize)) + " " + std::to_string(mib) + " is above the largest log file size; using " +
            std::to_string(kMaxLogFileMiB) + " MiB";
  return kMaxLogFileMiB << 20;
}

std::unique_ptr<LogSink> MakeFileSink(LogPattern pattern, std::unique_ptr<RollingFile> file) {
  return std::make_unique<FileSink>(std::move(pattern), std::move(file));
}

}  // namespace kyv::miner
