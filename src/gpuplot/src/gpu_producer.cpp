/*
 * Spreads a batch of nonces over several OpenCL engines and gathers the results in one shared
 * buffer. Each engine is started once, then the oldest running sub-batch is awaited, copied out,
 * and its engine given the next piece until none are left. An engine has at most one sub-batch in
 * flight, which keeps its start and finish calls alternating. On an error the remaining engines
 * are drained before returning.
 */
#include "kyv/gpuplot/gpu_producer.h"

#include <algorithm>
#include <deque>

#include "kyv/gpuplot/cl_devices.h"
#include "kyv/poc/constants.h"

namespace kyv::gpuplot {
namespace {

// `first` gives both the nonce offset from the job's start and the column where the results go.
struct SubBatch {
  size_t engine;
  size_t first;  // column within the job's batch
  uint32_t count;
};

}  // namespace

Result<std::unique_ptr<GpuNonceProducer>> GpuNonceProducer::Open(
    const std::vector<DeviceConfig>& devices, const KernelSources& sources) {
  std::unique_ptr<GpuNonceProducer> producer(new GpuNonceProducer());
  for (const DeviceConfig& config : devices) {
    auto engine = GpuNonceEngine::Open(config, sources);
    if (!engine) return engine.error();
    auto ref = FindDevice(config.platform, config.device);
    if (!ref) return ref.error();
    auto info = QueryDevice(ref->device);
    if (!info) return info.error();
    if (info->type & CL_DEVICE_TYPE_CPU) {
      // Widened to 64 bits before multiplying, so large work sizes do not overflow.
      producer->workingBytes_ += uint64_t{config.globalWork} * (2 * poc::kNonceSize + poc::kSeedSize);
    }
    // The sum of all capacities: devices of 1024 and 512 give 1536, a batch that fills each once.
    producer->batchMultiple_ += config.globalWork;
    producer->engines_.push_back(std::move(*engine));
  }
  return producer;
}

Status GpuNonceProducer::Produce(uint64_t account, uint64_t start, size_t count,
                                 const plotter::BatchBuffer& batch, std::atomic<uint64_t>& done) {
  // Share the batch evenly when it is smaller than all devices together.
  const size_t share = (count + engines_.size() - 1) / engines_.size();
  const size_t rowPitch = batch.stride * poc::kScoopSize;
  size_t next = 0;
  std::deque<SubBatch> running;
  auto startOn = [&](size_t e) -> Status {
    if (next >= count) return Ok();
    // With 10 nonces and two engines of capacity 4, the share is 5 and the pieces are 4, 4 and 2.
    const auto n = static_cast<uint32_t>(
        std::min({size_t{engines_[e]->batchCapacity()}, share, count - next}));
    if (Status s = engines_[e]->Start(account, start + next, n); !s) return s;
    // Recorded only after a successful start, so drain never waits on an engine that has nothing
    // queued.
    running.push_back({e, next, n});
    next += n;
    return Ok();
  };
  auto drain = [&] {
    // Wait for the devices still computing before the caller reuses the buffer.
    for (const SubBatch& sub : running) {
      // Results are dropped because the first failure is the one reported.
      static_cast<void>(engines_[sub.engine]->FinishInto(batch.data + sub.first * poc::kScoopSize,
                                                         rowPitch));
    }
  };

  for (size_t e = 0; e < engines_.size(); ++e) {
    if (Status s = startOn(e); !s) {
      drain();
      return s;
    }
  }
  while (!running.empty()) {
    const SubBatch sub = running.front();
    running.pop_front();
    Status s = engines_[sub.engine]->FinishInto(batch.data + sub.first * poc::kScoopSize, rowPitch);
    if (s) s = startOn(sub.engine);
    if (!s) {
      drain();
      return s;
    }
    // Relaxed order suffices for a progress count; it does not publish the nonce data to other
    // threads.
    done.fetch_add(sub.count, std::memory_order_relaxed);
  }
  return Ok();
}

}  // namespace kyv::gpuplot
