/*
 * Starts from the kernel texts built into the program and lets files named util.cl, shabal.cl and
 * nonce.cl in kernelDir replace them one by one; a file that exists but cannot be read fails the
 * whole load.
 */
#include "kyv/gpuplot/kernel_sources.h"

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace kyv::gpuplot {
namespace {

// Replaces `text` by the file's contents when the file exists.
Status OverrideFrom(const std::filesystem::path& path, std::string& text) {
  std::error_code ec;
  // A missing file, or one whose existence check itself fails, leaves the embedded text in place.
  if (!std::filesystem::exists(path, ec)) return Ok();
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("Cannot open the kernel source " + path.string());
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) return Fail("Cannot read the kernel source " + path.string());
  text = contents.str();
  return Ok();
}

}  // namespace

Result<KernelSources> LoadKernelSources(const std::filesystem::path& kernelDir) {
  KernelSources sources = EmbeddedKernelSources();
  for (auto [name, text] : {std::pair{"util.cl", &sources.util},
                            std::pair{"shabal.cl", &sources.shabal},
                            std::pair{"nonce.cl", &sources.nonce}}) {
    if (Status s = OverrideFrom(kernelDir / name, *text); !s) return s.error();
  }
  return sources;
}

}  // namespace kyv::gpuplot
