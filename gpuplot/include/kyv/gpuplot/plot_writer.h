// Writing one PoC2 plot file from batches of nonces.
//
// `Create` checks the folder and its free space, then makes the file under
// its final name plus ".plotting" at its full size, so that a miner never
// scans a half-written plot. `WriteBatch` puts a batch that is in scoop-major
// order (scoop s of the batch's nonce k at (s * count + k) * 64) at its place
// in the file. `Finish` flushes, closes and renames the file to its final
// name {account}_{start}_{nonces}. A writer destroyed before Finish removes
// its temporary file. One thread owns a writer. Failures name the file and
// leave any existing plot untouched.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>

#include "kyv/result.h"

namespace kyv::gpuplot {

class PlotWriter {
 public:
  static Result<std::unique_ptr<PlotWriter>> Create(const std::filesystem::path& dir,
                                                    uint64_t account, uint64_t startNonce,
                                                    uint64_t nonces);
  ~PlotWriter();
  PlotWriter(const PlotWriter&) = delete;
  PlotWriter& operator=(const PlotWriter&) = delete;

  // Nonces first .. first + count - 1 of the file (0-based within it).
  Status WriteBatch(uint64_t first, uint64_t count, std::span<const uint8_t> batch);
  Status Finish();

  const std::filesystem::path& finalPath() const { return finalPath_; }
  const std::filesystem::path& tempPath() const { return tempPath_; }

 private:
  PlotWriter() = default;

  std::filesystem::path finalPath_;
  std::filesystem::path tempPath_;
  std::fstream file_;
  uint64_t nonces_ = 0;
  bool finished_ = false;
};

}  // namespace kyv::gpuplot
