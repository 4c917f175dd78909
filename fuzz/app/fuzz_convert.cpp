/*
 * Hands each libFuzzer input to CheckConvert, which traps when a property fails.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kyv::fuzz::CheckConvert(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
