/*
 * Reads one scoop of every plot file with a thread per drive and hashes the data on the shared
 * pool. A reader waits for a free buffer, fills it and posts a job; the job reports its best hit,
 * then returns the buffer, which throttles the reader to the speed of hashing. A single counter of
 * outstanding work covers readers, jobs and the constructor, and its drop to zero ends the round.
 * Abandoning sets a flag that readers and jobs test, but they still give up their share of the
 * count, so the destructor can wait for zero.
 */
#include "kyv/miner/round.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "kyv/miner/plot_reader.h"
#include "kyv/poc/plot_file.h"

namespace kyv::miner {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// Describes one filled buffer. The data and file pointers are borrowed from the round's State,
// which outlives its jobs.
struct Job {
  size_t drive = 0;
  size_t buffer = 0;
  const uint8_t* data = nullptr;
  size_t count = 0;
  uint64_t account = 0;
  uint64_t first_nonce = 0;
  const PlotFile* file = nullptr;
};

// The free list holds indexes into buffers. The buffers vector is filled before the readers start
// and stays unchanged until the destructor, so it is read without the lock.
struct DrivePool {
  size_t buffer_bytes = 0;
  std::vector<AlignedBuffer> buffers;
  std::vector<size_t> free;
  std::condition_variable cv;
};

}  // namespace

struct Round::State {
  RoundParams params;
  std::vector<std::vector<PlotFile>> drives;
  RoundOptions opt;
  HashPool& hashing;
  Logger& log;
  OnFound on_found;
  OnDone on_done;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  std::mutex mu;  // guards pools' free lists, work, done
  std::condition_variable done_cv;
  // Sized once in the constructor, because a DrivePool holds a condition variable and cannot be
  // moved. It must be declared after drives, whose size it uses.
  std::vector<DrivePool> pools;
  size_t work = 0;  // running readers + queued or running jobs + the constructor's hold
  bool done = false;
  std::atomic<bool> abandoned{false};
  std::atomic<uint64_t> bytes_read{0};

  std::mutex best_mu;
  std::map<uint64_t, uint64_t> best;  // account -> best deadline this round

  std::vector<std::thread> threads;

  State(RoundParams p, std::vector<std::vector<PlotFile>> d, RoundOptions o, HashPool& hp, Logger& l, OnFound f,
        OnDone dn)
      : params(p), drives(std::move(d)), opt(o), hashing(hp), log(l), on_found(std::move(f)), on_done(std::move(dn)),
        pools(drives.size()) {}

  // Blocks until a job gives a buffer back. Returns kNone once the round is abandoned, even if a
  // buffer is free.
  size_t AcquireBuffer(size_t drive) {
    std::unique_lock lock(mu);
    auto& pool = pools[drive];
    pool.cv.wait(lock, [&] { return !pool.free.empty() || abandoned.load(); });
    if (abandoned.load()) return kNone;
    const size_t b = pool.free.back();
    pool.free.pop_back();
    return b;
  }

  void ReleaseBuffer(size_t drive, size_t buffer) {
    std::lock_guard lock(mu);
    pools[drive].free.push_back(buffer);
    pools[drive].cv.notify_one();
  }

  // Gives up one share of the work; the caller that brings the count to zero ends the round. The
  // callback runs without the lock, so it may call Done or Abandon, and done is set after it
  // returns, so the destructor cannot free the State during the callback.
  void FinishWork() {
    bool finished = false;
    {
      std::lock_guard lock(mu);
      if (--work == 0) finished = !abandoned.load();
    }
    if (finished && on_done) {
      const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
      on_done(RoundStats{bytes_read.load(), static_cast<uint64_t>(us.count())});
    }
    std::lock_guard lock(mu);
    if (work == 0) {
      done = true;
      done_cv.notify_all();
    }
  }

  void ReadFile(size_t drive, const PlotFile& file) {
    auto reader = PlotReader::Open(file.path, opt.direct_io);
    if (!reader) {
      log.Error("cannot open plot file " + reader.message());
      return;
    }
    const uint64_t nonces = file.id.nonces;
    const uint64_t run_start = poc::ScoopOffset(nonces, params.scoop, 0);
    const uint64_t chunk_nonces = opt.chunk_bytes / poc::kScoopSize;
    for (uint64_t k0 = 0; k0 < nonces && !abandoned.load(); k0 += chunk_nonces) {
      const size_t b = AcquireBuffer(drive);
      if (b == kNone) return;
      const size_t n = static_cast<size_t>(std::min(chunk_nonces, nonces - k0));
      const uint64_t off = run_start + k0 * poc::kScoopSize;
      // Widens the read to aligned bounds. With an alignment of 4096, an offset of 10048 and 64
      // nonces, the data ends at 14144; the read covers 8192 to 16384 and the scoops begin 1856
      // bytes into the buffer.
      const uint64_t aligned_off = off / kDirectAlignment * kDirectAlignment;
      const uint64_t end = off + n * poc::kScoopSize;
      const uint64_t aligned_end = (end + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
      uint8_t* buf = pools[drive].buffers[b].get();
      const size_t skip = static_cast<size_t>(off - aligned_off);
      Status st = (*reader)->Read(aligned_off, buf, static_cast<size_t>(aligned_end - aligned_off),
                                  skip + n * poc::kScoopSize);
      if (!st) {
        log.Error("cannot read plot file " + st.message());
        ReleaseBuffer(drive, b);
        return;
      }
      bytes_read += n * poc::kScoopSize;
      {
        std::lock_guard lock(mu);
        // Counted before posting, or a fast job could lower the count to zero while this reader is
        // still running.
        ++work;
      }
      const Job job{drive, b, buf + skip, n, file.id.account, file.id.start + k0, &file};
      hashing.Post([this, job] { Hash(job); });
    }
  }

  void Reader(size_t drive) {
    for (const auto& file : drives[drive]) {
      if (abandoned.load()) break;
      ReadFile(drive, file);
    }
    // Also reached when the round is abandoned or files were skipped, as the count must still come
    // down.
    FinishWork();
  }

  // Keeps the lowest deadline per account; ties are dropped. The callback runs under best_mu, so
  // calls come one at a time and the deadlines for an account strictly fall, but a slow callback
  // holds up the other hashing threads.
  void Report(const Job& job, uint64_t nonce, uint64_t deadline) {
    std::lock_guard lock(best_mu);
    auto [it, added] = best.emplace(job.account, deadline);
    if (!added && deadline >= it->second) return;
    it->second = deadline;
    if (on_found) on_found(Found{params.height, job.account, nonce, deadline, job.file->name});
  }

  void Hash(const Job& job) {
    if (!abandoned.load()) {
      const poc::BestHit hit = poc::FindBestHit(params.gensig, job.data, job.count);
      // The hit's index counts from the start of this chunk, so the chunk's first nonce is added.
      Report(job, job.first_nonce + hit.index, poc::Deadline(hit.hit, params.base_target));
    }
    ReleaseBuffer(job.drive, job.buffer);
    // Must come last: once the count is zero and done is set, the destructor may free the State.
    FinishWork();
  }
};

namespace {

// Buffers a drive needs this round: its chunk count (capped), and the bytes
// of its largest read, so that small plots cost little to set up.
struct DriveNeeds {
  uint64_t chunks = 0;
  size_t largest = 0;
};

// With 2 MiB chunks, a file of 100000 nonces has a run of 6400000 bytes and counts 4 chunks with a
// largest read of 2 MiB. A file of 1000 nonces counts 1 chunk of 64000 bytes.
DriveNeeds Needs(const std::vector<PlotFile>& files, size_t chunk_bytes) {
  DriveNeeds n;
  for (const auto& f : files) {
    const uint64_t run = f.id.nonces * poc::kScoopSize;
    n.chunks += (run + chunk_bytes - 1) / chunk_bytes;
    n.largest = static_cast<size_t>(std::max<uint64_t>(n.largest, std::min<uint64_t>(run, chunk_bytes)));
  }
  return n;
}

}  // namespace

Round::Round(RoundParams params, std::vector<std::vector<PlotFile>> drives, RoundOptions options, HashPool& pool,
             Logger& log, OnFound on_found, OnDone on_done) {
  if (options.chunk_bytes < kDirectAlignment) options.chunk_bytes = kDirectAlignment;
  // Rounds down to a multiple of the alignment; the minimum set just before keeps the result above
  // zero.
  options.chunk_bytes = options.chunk_bytes / kDirectAlignment * kDirectAlignment;
  const unsigned buffers = options.buffers_per_drive ? options.buffers_per_drive : pool.threads() + 2;
  state_ = std::make_unique<State>(params, std::move(drives), options, pool, log, std::move(on_found),
                                   std::move(on_done));
  State& s = *state_;
  for (size_t d = 0; d < s.pools.size(); ++d) {
    auto& drive_pool = s.pools[d];
    const DriveNeeds needs = Needs(s.drives[d], options.chunk_bytes);
    const uint64_t count = std::min<uint64_t>(buffers, needs.chunks);
    // Widening a read adds less than one alignment unit at each end, so two units of slack are
    // enough.
    drive_pool.buffer_bytes = needs.largest + 2 * kDirectAlignment;
    for (uint64_t i = 0; i < count; ++i) {
      auto buffer = pool.TakeBuffer(drive_pool.buffer_bytes);
      // Running short of memory is tolerated as long as the drive has one buffer; fewer buffers
      // only reduce the read-ahead.
      if (!buffer) break;
      drive_pool.free.push_back(drive_pool.buffers.size());
      drive_pool.buffers.push_back(std::move(buffer));
    }
    if (drive_pool.buffers.empty() && needs.chunks > 0) {
      log.Error("out of memory for read buffers: skipping a drive this round");
      // Without files the reader ends at once instead of waiting for a buffer that cannot come.
      s.drives[d].clear();
    }
  }
  s.work = s.drives.size() + 1;
  for (size_t d = 0; d < s.drives.size(); ++d) s.threads.emplace_back([&s, d] { s.Reader(d); });
  // Drops the constructor's hold, which kept the round from ending while threads were still being
  // started. If there are no drives, on_done is called right here, inside the constructor.
  s.FinishWork();
}

Round::~Round() {
  Abandon();
  // Readers are joined first, since they are the ones that post jobs; after that the count can
  // only fall.
  for (auto& t : state_->threads) t.join();
  // Tasks of this round may still sit in the pool's queue: wait for them.
  std::unique_lock lock(state_->mu);
  state_->done_cv.wait(lock, [&] { return state_->done; });
  for (auto& drive_pool : state_->pools)
    for (auto& b : drive_pool.buffers) state_->hashing.GiveBuffer(std::move(b), drive_pool.buffer_bytes);
}

void Round::Abandon() {
  State& s = *state_;
  std::lock_guard lock(s.mu);
  // Stored under the mutex so that a reader between testing the flag and going to sleep cannot
  // miss the wake-up.
  s.abandoned.store(true);
  for (auto& pool : s.pools) pool.cv.notify_all();
}

bool Round::Done() const {
  std::lock_guard lock(state_->mu);
  return state_->done;
}

}  // namespace kyv::miner
