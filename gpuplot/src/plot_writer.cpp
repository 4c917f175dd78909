/*
 * Builds a plot under a temporary name and gives it its final name once the data has been written
 * and the file closed. Creation reserves the full size up front, so batches can be written at
 * their offsets in any order. Each batch is spread over the file, one piece per scoop, because the
 * file groups the data by scoop and not by nonce. The finished_ flag tells the destructor whether
 * the temporary file must be removed.
 */
#include "kyv/gpuplot/plot_writer.h"

#include <string>
#include <system_error>

#include "kyv/poc/constants.h"
#include "kyv/poc/plot_file.h"

namespace kyv::gpuplot {

Result<std::unique_ptr<PlotWriter>> PlotWriter::Create(const std::filesystem::path& dir,
                                                       uint64_t account, uint64_t startNonce,
                                                       uint64_t nonces) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return Fail("No such directory: " + dir.string());

  // The constructor is private, so make_unique cannot call it.
  std::unique_ptr<PlotWriter> writer(new PlotWriter());
  writer->nonces_ = nonces;
  writer->finalPath_ = dir / poc::FormatPlotFileName({account, startNonce, nonces});
  writer->tempPath_ = writer->finalPath_;
  // The += operator appends to the file name itself, whereas / would start a new path component.
  writer->tempPath_ += ".plotting";
  if (fs::exists(writer->finalPath_, ec)) {
    return Fail("The plot file " + writer->finalPath_.string() + " already exists");
  }

  const uint64_t size = poc::PlotFileSize(nonces);
  uint64_t reusable = 0;  // a leftover temporary file's space is ours again
  if (fs::exists(writer->tempPath_, ec)) reusable = fs::file_size(writer->tempPath_, ec);
  const fs::space_info space = fs::space(dir, ec);
  if (ec) return Fail("Cannot query the free space of " + dir.string() + ": " + ec.message());
  if (space.available + reusable < size) {
    return Fail("Not enough free space in " + dir.string() + ": the plot needs " +
                std::to_string(size) + " bytes, " + std::to_string(space.available) +
                " are available");
  }

  {
    // Truncating drops the contents of a leftover file. The enclosing block closes the stream
    // before the file is resized.
    std::ofstream create(writer->tempPath_, std::ios::binary | std::ios::trunc);
    if (!create) return Fail("Cannot create " + writer->tempPath_.string());
  }
  fs::resize_file(writer->tempPath_, size, ec);
  if (ec) {
    fs::remove(writer->tempPath_, ec);
    return Fail("Cannot allocate " + writer->tempPath_.string() + ": " + ec.message());
  }
  // Opening with in and out together keeps the existing contents and size; out alone would
  // truncate the file again.
  writer->file_.open(writer->tempPath_, std::ios::binary | std::ios::in | std::ios::out);
  if (!writer->file_) return Fail("Cannot open " + writer->tempPath_.string());
  return writer;
}

PlotWriter::~PlotWriter() {
  if (finished_) return;
  // Closed before removal, since Windows normally refuses to delete a file that is open.
  file_.close();
  std::error_code ec;
  std::filesystem::remove(tempPath_, ec);
}

Status PlotWriter::WriteBatch(uint64_t first, uint64_t count, std::span<const uint8_t> batch) {
  if (first + count > nonces_ || batch.size() != count * poc::kNonceSize) {
    return Fail("Batch of nonces " + std::to_string(first) + "+" + std::to_string(count) +
                " does not fit the plot");
  }
  // The batch holds count consecutive scoops of 64 bytes for each scoop number, so a batch of 20
  // nonces writes 4096 pieces of 1280 bytes.
  const uint64_t run = count * poc::kScoopSize;
  for (uint64_t scoop = 0; scoop < poc::kScoopsPerNonce; ++scoop) {
    file_.seekp(static_cast<std::streamoff>(poc::ScoopOffset(nonces_, scoop, first)));
    file_.write(reinterpret_cast<const char*>(batch.data() + scoop * run),
                static_cast<std::streamsize>(run));
  }
  // Stream errors persist, so one test after the loop catches a failure in any of the pieces.
  if (!file_) return Fail("Cannot write to " + tempPath_.string());
  return Ok();
}

// The state is saved after the flush and tested again after the close, as either can report a
// failed write. On failure finished_ stays false and the destructor removes the temporary file.
Status PlotWriter::Finish() {
  file_.flush();
  const bool written = static_cast<bool>(file_);
  file_.close();
  if (!written || file_.fail()) return Fail("Cannot write to " + tempPath_.string());
  std::error_code ec;
  std::filesystem::rename(tempPath_, finalPath_, ec);
  if (ec) return Fail("Cannot rename " + tempPath_.string() + ": " + ec.message());
  finished_ = true;
  return Ok();
}

}  // namespace kyv::gpuplot
