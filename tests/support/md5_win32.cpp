#include "kyv/platform/windows_api.h"

#include <bcrypt.h>

#include <algorithm>
#include <cstdio>

#include "kyv/testing/md5.h"

namespace kyv::testing {

// MD5 through the system's CNG; the empty text when it refuses.
std::string Md5Hex(std::span<const uint8_t> bytes) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0) != 0) return {};
  unsigned char digest[16] = {};
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool ok = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0;
  // BCryptHashData takes at most 4 GiB per call.
  for (size_t done = 0; ok && done < bytes.size();) {
    const ULONG part = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, 1u << 30));
    ok = BCryptHashData(hash, const_cast<PUCHAR>(bytes.data() + done), part, 0) == 0;
    done += part;
  }
  ok = ok && BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
  if (hash != nullptr) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!ok) return {};
  std::string hex;
  char part[3];
  for (unsigned char byte : digest) {
    std::snprintf(part, sizeof part, "%02x", byte);
    hex += part;
  }
  return hex;
}

}  // namespace kyv::testing
