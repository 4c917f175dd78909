// NonceProducer on the processor: `threads` worker threads, each with its own
// poc::NonceWorkspace, take groups of SIMD lanes from a shared counter.
//
// Owned by the caller; Produce() may be called from one thread at a time.
#pragma once

#include <memory>
#include <vector>

#include "kyv/plotter/nonce_producer.h"
#include "kyv/poc/nonce.h"

namespace kyv::plotter {

class CpuNonceProducer final : public NonceProducer {
 public:
  explicit CpuNonceProducer(int threads);
  uint64_t WorkingBytes() const override;
  size_t BatchMultiple() const override;
  Status Produce(uint64_t account, uint64_t start, size_t count, const BatchBuffer& batch,
                 std::atomic<uint64_t>& done) override;

 private:
  std::vector<std::unique_ptr<poc::NonceWorkspace>> workspaces_;
};

}  // namespace kyv::plotter
