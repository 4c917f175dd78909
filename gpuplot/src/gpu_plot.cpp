/*
 * Spreads one plot job over several engines and writes the finished batches to one plot file. Each
 * engine has at most one batch in flight, and a queue in start order decides which engine is
 * waited for next. When a batch has been collected, its engine gets the next range of nonces
 * before the host writes the collected one, so computing and disk writing overlap. The first
 * failing step ends the run with its status.
 */
#include "kyv/gpuplot/gpu_plot.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

namespace kyv::gpuplot {
namespace {

struct Batch {
  size_t engine;
  uint64_t first;  // within the plot
  uint32_t count;
};

// The carriage return puts each report over the previous one on the same line, so the caller has
// to end the line.
void printProgress(std::ostream& out, uint64_t done, std::chrono::steady_clock::duration spent) {
  const double minutes = std::chrono::duration<double>(spent).count() / 60.0;
  const uint64_t rate = minutes > 0 ? static_cast<uint64_t>(static_cast<double>(done) / minutes) : 0;
  out << "\rCPU: " << done << " nonces done, (" << rate << " nonces/min)" << std::flush;
}

}  // namespace

Status RunGpuPlot(const PlotJob& job, const std::vector<std::unique_ptr<GpuNonceEngine>>& engines,
                  PlotWriter& writer, std::ostream& progress) {
  const auto began = std::chrono::steady_clock::now();
  std::vector<std::vector<uint8_t>> buffers;
  std::vector<uint32_t> batchSize;
  for (const auto& engine : engines) {
    const uint64_t size = std::min<uint64_t>(engine->batchCapacity(), job.batchLimit);
    // A size of 0 would queue empty batches without advancing next, and the loop would not end.
    batchSize.push_back(static_cast<uint32_t>(std::max<uint64_t>(size, 1)));
    // One buffer per engine is enough: it is refilled by that engine's next Finish, which comes
    // after this batch was written.
    buffers.emplace_back(std::min<uint64_t>(batchSize.back(), job.nonces) * kNonceBytes);
  }

  uint64_t next = 0;
  std::deque<Batch> running;
  // Hands the engine the next unassigned range. With 1000 nonces and two engines of batch size
  // 400, the ranges start at 0, 400 and 800, the last with 200 nonces. Once nothing is left it
  // queues nothing, which lets the main loop drain.
  auto startOn = [&](size_t engine) -> Status {
    if (next >= job.nonces) return Ok();
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(batchSize[engine], job.nonces - next));
    if (Status s = engines[engine]->Start(job.account, job.startNonce + next, count); !s) return s;
    running.push_back({engine, next, count});
    next += count;
    return Ok();
  };
  for (size_t e = 0; e < engines.size(); ++e) {
    if (Status s = startOn(e); !s) return s;
  }

  uint64_t done = 0;
  while (!running.empty()) {
    const Batch batch = running.front();
    running.pop_front();
    std::span<uint8_t> out(buffers[batch.engine].data(), batch.count * kNonceBytes);
    if (Status s = engines[batch.engine]->Finish(out); !s) return s;
    // Restarting before the write keeps the device busy while the disk works; out still holds the
    // collected batch.
    if (Status s = startOn(batch.engine); !s) return s;
    if (Status s = writer.WriteBatch(batch.first, batch.count, out); !s) return s;
    done += batch.count;
    printProgress(progress, done, std::chrono::steady_clock::now() - began);
  }
  return writer.Finish();
}

}  // namespace kyv::gpuplot
