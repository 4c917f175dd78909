// Sizes of the Proof-of-Capacity plot format.
//
// A nonce is 262144 bytes: 4096 scoops of 64 bytes, each scoop two 32-byte
// Shabal-256 hashes. These are plain compile-time values, usable anywhere.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kyv::poc {

inline constexpr size_t kHashSize = 32;
inline constexpr size_t kScoopSize = 64;
inline constexpr size_t kScoopsPerNonce = 4096;
inline constexpr size_t kNonceSize = kScoopSize * kScoopsPerNonce;  // 262144
inline constexpr size_t kHashesPerNonce = kNonceSize / kHashSize;   // 8192
// Seed (account id and nonce number, 8 bytes big-endian each) behind the nonce.
inline constexpr size_t kSeedSize = 16;

}  // namespace kyv::poc
