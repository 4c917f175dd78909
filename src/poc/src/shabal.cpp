// One-shot and many-message Shabal-256 entry points over the kernels.
#include "kyv/poc/shabal.h"

#include <algorithm>
#include <vector>

#include "kernels.h"

namespace kyv::poc {

Digest Shabal256(const void* data, size_t size) {
  const uint8_t* message = static_cast<const uint8_t*>(data);
  Digest digest;
  detail::PortableKernels()->hashMessages(&message, size, &digest);
  return digest;
}

void Shabal256Many(const uint8_t* const* messages, size_t size, size_t count, Digest* digests) {
  const detail::Kernels& k = detail::ActiveKernels();
  size_t i = 0;
  for (; i + k.lanes <= count; i += k.lanes) k.hashMessages(messages + i, size, digests + i);
  if (i == count) return;
  // Fill the unused lanes with the last message; keep only the real digests.
  std::vector<const uint8_t*> group(k.lanes, messages[count - 1]);
  std::vector<Digest> out(k.lanes);
  std::copy(messages + i, messages + count, group.begin());
  k.hashMessages(group.data(), size, out.data());
  std::copy(out.begin(), out.begin() + static_cast<ptrdiff_t>(count - i), digests + i);
}

}  // namespace kyv::poc
