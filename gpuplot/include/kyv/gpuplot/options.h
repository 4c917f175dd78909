// The command line of kyv-gpuplot.
//
//   kyv-gpuplot -id <account> -sn <start nonce> -n <nonces> -path <dir>
//               [-mem <size>] [-d <devices file>]
//   kyv-gpuplot -l        lists the OpenCL platforms and devices
//   kyv-gpuplot -h        prints the usage
//
// -mem is the host memory the batches may use: a number of MiB, or with the
// suffix G (GiB) or T (TiB); without it each device gets one full batch.
// -d defaults to devices.txt beside the program (the caller fills it in).
// Pure functions; any thread. Bad arguments fail with a one-line message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kyv/result.h"

namespace kyv::gpuplot {

struct GpuPlotOptions {
  bool help = false;
  bool list = false;
  uint64_t account = 0;
  uint64_t startNonce = 0;
  uint64_t nonces = 0;
  std::string path;
  std::optional<uint64_t> memBytes;
  std::optional<std::string> devicesFile;
};

// `args` excludes the program name.
Result<GpuPlotOptions> ParseOptions(const std::vector<std::string>& args);

// "-mem" values: "512" (MiB), "8G", "1T".
Result<uint64_t> ParseMemory(const std::string& text);

std::string UsageText();

}  // namespace kyv::gpuplot
