#include <openssl/evp.h>

#include <cstdio>

#include "kyv/testing/md5.h"

namespace kyv::testing {

std::string Md5Hex(std::span<const uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  std::string hex;
  char part[3];
  for (unsigned int i = 0; i < size; ++i) {
    std::snprintf(part, sizeof part, "%02x", digest[i]);
    hex += part;
  }
  return hex;
}

}  // namespace kyv::testing
