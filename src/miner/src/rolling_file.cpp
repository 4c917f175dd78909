#include "kyv/miner/rolling_file.h"

#include <filesystem>
#include <system_error>

#include "kyv/miner/utf8_path.h"
#include "kyv/platform/std_error_code.h"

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

 private:
  LogPattern pattern_;
  std::unique_ptr<RollingFile> file_;
  std::string line_;
};

}  // namespace

RollingFile::RollingFile(std::string dir, uint64_t max_bytes, int max_files)
    : dir_(std::move(dir)), path_(dir_ + "/kyv-mine.log"), max_bytes_(max_bytes),
      max_files_(max_files < 1 ? 1 : max_files) {}

Result<std::unique_ptr<RollingFile>> RollingFile::Open(std::string dir, uint64_t max_bytes, int max_files) {
  std::error_code ec;
  fs::create_directories(PathFromUtf8(dir), ec);
  if (ec) return Fail("cannot create log folder " + dir + ": " + ec.message(), platform::CodeOf(ec));
  std::unique_ptr<RollingFile> file(new RollingFile(std::move(dir), max_bytes, max_files));
  if (!file->Reopen()) return Fail("cannot open log file " + file->path_);
  return file;
}

std::string RollingFile::Numbered(int index) const {
  return index == 0 ? path_ : dir_ + "/kyv-mine." + std::to_string(index) + ".log";
}

bool RollingFile::Reopen() {
  out_.close();
  out_.clear();
  out_.open(PathFromUtf8(path_), std::ios::binary | std::ios::app);
  std::error_code ec;
  const auto size = fs::file_size(PathFromUtf8(path_), ec);
  size_ = ec ? 0 : size;
  return out_.is_open();
}

void RollingFile::Roll() {
  out_.close();
  std::error_code ec;
  fs::remove(PathFromUtf8(Numbered(max_files_ - 1)), ec);
  for (int i = max_files_ - 2; i >= 0; --i) fs::rename(PathFromUtf8(Numbered(i)), PathFromUtf8(Numbered(i + 1)), ec);
  if (max_files_ == 1) fs::remove(PathFromUtf8(path_), ec);
  Reopen();
}

void RollingFile::Write(std::string_view line) {
  if (size_ > 0 && size_ + line.size() > max_bytes_) Roll();
  if (!out_.is_open() && !Reopen()) return;
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  out_.flush();
  if (out_) {
    size_ += line.size();
  } else {
    Reopen();  // drop the line; the next one tries a fresh stream
  }
}

std::unique_ptr<LogSink> MakeFileSink(LogPattern pattern, std::unique_ptr<RollingFile> file) {
  return std::make_unique<FileSink>(std::move(pattern), std::move(file));
}

}  // namespace kyv::miner
