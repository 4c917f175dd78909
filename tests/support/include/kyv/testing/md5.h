// MD5 in lower-case hex, from the system's library (OpenSSL on POSIX, CNG on
// Windows; md5_<platform>.cpp), for comparing plots with published sums.
//
// Any thread. Md5Hex gives the empty text when the system refuses;
// Md5OfFile also when the file cannot be read.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kyv::testing {

std::string Md5Hex(std::span<const uint8_t> bytes);
// The MD5 of a whole file (UTF-8 path).
std::string Md5OfFile(const std::string& path);

}  // namespace kyv::testing
