// MD5 in lower-case hex, from the system's library (OpenSSL on POSIX, CNG on
// Windows; md5_<platform>.cpp), for comparing plots with published digests.
// Pure; any thread. The empty text when the system refuses.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kyv::testing {

std::string Md5Hex(std::span<const uint8_t> bytes);

}  // namespace kyv::testing
