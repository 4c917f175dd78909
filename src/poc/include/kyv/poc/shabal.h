// Shabal-256, one message at a time or many equal-length messages side by side.
//
// Shabal256() is the plain one-shot hash. Shabal256Many() hashes `count`
// messages of the same length with the active SIMD variant (see simd.h), one
// message per lane; its results equal Shabal256() on each message.
//
// Thread safety: pure functions, callable from any thread. No failure modes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kyv::poc {

using Digest = std::array<uint8_t, 32>;

Digest Shabal256(const void* data, size_t size);

// digests[i] = Shabal256(messages[i], size) for i < count.
void Shabal256Many(const uint8_t* const* messages, size_t size, size_t count, Digest* digests);

}  // namespace kyv::poc
