// Test helpers: a scratch folder and PoC2 plot files written with kyv_poc.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "kyv/poc/nonce.h"
#include "kyv/poc/plot_file.h"

namespace kyv::testing {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag)
      : path_(std::filesystem::temp_directory_path() / ("kyv-" + tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& s) const { return path_ / s; }

 private:
  std::filesystem::path path_;
};

// Writes {account}_{start}_{nonces} into dir and returns its path.
inline std::string WritePlot(const std::filesystem::path& dir, uint64_t account, uint64_t start, uint64_t nonces) {
  std::filesystem::create_directories(dir);
  std::vector<uint8_t> data(nonces * poc::kNonceSize);
  poc::GenerateNonces(account, start, nonces, data.data(), poc::ScoopMajor(nonces));
  const auto path = dir / poc::FormatPlotFileName({account, start, nonces});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                              static_cast<std::streamsize>(data.size()));
  return path.string();
}

}  // namespace kyv::testing
