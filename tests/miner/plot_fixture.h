// Test helpers: PoC2 plot files written with kyv_poc (and the shared
// temporary folder).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kyv/poc/nonce.h"
#include "kyv/poc/plot_file.h"
#include "kyv/testing/temp_folder.h"

namespace kyv::testing {

using kyv::testing::TempFolder;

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
