#include "kyv/miner/round.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "kyv/miner/plot_reader.h"
#include "kyv/poc/plot_file.h"

namespace kyv::miner {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// One plot file of a drive. Opened once, by the first reader that needs it;
// closed by the reader that finishes its last chunk.
struct FileSlot {
  const PlotFile* file = nullptr;
  std::once_flag opened;
  std::unique_ptr<PlotReader> reader;  // set under `opened`; null if the open failed
  std::atomic<uint64_t> chunksLeft{0};
  std::atomic<bool> failed{false};
};

struct Chunk {
  size_t file = 0;
  uint64_t first = 0;  // index of the first nonce in the file
  size_t count = 0;
};

struct DriveState {
  std::unique_ptr<FileSlot[]> slots;
  size_t files = 0;
  size_t nextFile = 0;  // the reading cursor, guarded by State::mu
  uint64_t nextNonce = 0;
  size_t bufferBytes = 0;
  std::vector<HashPool::Buffer> buffers;
  std::unique_ptr<std::atomic<unsigned>[]> piecesLeft;  // per buffer: hashing tasks still running
  std::vector<size_t> free;                              // guarded by State::mu
  std::condition_variable cv;
};

// One hashing task: part of a filled buffer.
struct Piece {
  size_t drive = 0;
  size_t buffer = 0;
  const uint8_t* data = nullptr;
  size_t count = 0;
  uint64_t account = 0;
  uint64_t firstNonce = 0;
  const PlotFile* file = nullptr;
};

uint64_t NanosecondsSince(std::chrono::steady_clock::time_point t0) {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count());
}

uint64_t ChunkCount(const PlotFile& f, uint64_t chunkNonces) {
  return (f.id.nonces + chunkNonces - 1) / chunkNonces;
}

}  // namespace

struct Round::State {
  RoundParams params;
  std::vector<std::vector<PlotFile>> files;
  RoundOptions opt;
  uint64_t chunkNonces;
  size_t pieceNonces;
  HashPool& pool;
  Logger& log;
  OnFound onFound;
  OnDone onDone;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  std::mutex mu;  // guards the drives' cursors and free lists, work, done
  std::condition_variable doneCv;
  std::vector<DriveState> drives;
  size_t work = 0;  // running readers + buffers being hashed + the constructor's hold
  bool done = false;
  std::atomic<bool> abandoned{false};
  std::atomic<uint64_t> bytesRead{0};
  std::atomic<uint64_t> readingNs{0};
  std::atomic<uint64_t> bufferWaitNs{0};

  std::mutex bestMu;
  std::map<uint64_t, uint64_t> best;  // account -> best deadline this round

  State(RoundParams p, std::vector<std::vector<PlotFile>> d, RoundOptions o, HashPool& hp, Logger& l, OnFound f,
        OnDone dn)
      : params(p),
        files(std::move(d)),
        opt(o),
        chunkNonces(o.chunkBytes / poc::kScoopSize),
        pieceNonces(std::max<size_t>(1, o.hashPieceBytes / poc::kScoopSize)),
        pool(hp),
        log(l),
        onFound(std::move(f)),
        onDone(std::move(dn)),
        drives(files.size()) {}

  size_t AcquireBuffer(size_t d) {
    std::unique_lock lock(mu);
    auto& drive = drives[d];
    drive.cv.wait(lock, [&] { return !drive.free.empty() || abandoned.load(); });
    if (abandoned.load()) return kNone;
    const size_t b = drive.free.back();
    drive.free.pop_back();
    return b;
  }

  // Wakes a waiting reader after the lock is released: a wake-up can take
  // long on a busy machine, and the readers must not wait for it on `mu`.
  void ReleaseBuffer(size_t d, size_t buffer) {
    {
      std::lock_guard lock(mu);
      drives[d].free.push_back(buffer);
    }
    drives[d].cv.notify_one();
  }

  bool NextChunk(size_t d, Chunk& chunk) {
    std::lock_guard lock(mu);
    auto& drive = drives[d];
    while (drive.nextFile < drive.files) {
      const uint64_t nonces = drive.slots[drive.nextFile].file->id.nonces;
      if (drive.nextNonce < nonces) {
        chunk.file = drive.nextFile;
        chunk.first = drive.nextNonce;
        chunk.count = static_cast<size_t>(std::min(chunkNonces, nonces - drive.nextNonce));
        drive.nextNonce += chunk.count;
        return true;
      }
      ++drive.nextFile;
      drive.nextNonce = 0;
    }
    return false;
  }

  // Only the thread that ends the last piece of work reports and marks the
  // round done: once `done` is set the destructor may free the state, so
  // nothing may touch it after that.
  void FinishWork() {
    bool finished = false;
    {
      std::lock_guard lock(mu);
      if (--work > 0) return;
      finished = !abandoned.load();
    }
    if (finished && onDone) {
      const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
      onDone(RoundStats{bytesRead.load(), static_cast<uint64_t>(us.count()), readingNs.load() / 1000,
                         bufferWaitNs.load() / 1000});
    }
    std::lock_guard lock(mu);
    done = true;
    doneCv.notify_all();
  }

  // Reads one chunk into buffer b and hands it to the hashing threads; false
  // when the file was skipped (cannot be opened or read, or the round ends).
  bool ReadChunk(size_t d, size_t b, const Chunk& chunk) {
    FileSlot& slot = drives[d].slots[chunk.file];
    const PlotFile& file = *slot.file;
    std::call_once(slot.opened, [&] {
      auto reader = PlotReader::Open(file.path, opt.directIo);
      if (reader) {
        slot.reader = std::move(*reader);
      } else {
        slot.failed.store(true);
        log.Error("cannot open plot file " + reader.message());
      }
    });
    bool ok = false;
    uint8_t* buf = drives[d].buffers[b].data.get();
    const uint64_t off = poc::ScoopOffset(file.id.nonces, params.scoop, 0) + chunk.first * poc::kScoopSize;
    const uint64_t alignedOff = off / kDirectAlignment * kDirectAlignment;
    const size_t skip = static_cast<size_t>(off - alignedOff);
    if (!slot.failed.load() && !abandoned.load()) {
      const uint64_t end = off + chunk.count * poc::kScoopSize;
      const uint64_t alignedEnd = (end + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
      const auto t0 = std::chrono::steady_clock::now();
      const Status st = slot.reader->Read(alignedOff, buf, static_cast<size_t>(alignedEnd - alignedOff),
                                          skip + chunk.count * poc::kScoopSize);
      readingNs += NanosecondsSince(t0);
      if (st) {
        ok = true;
      } else if (!slot.failed.exchange(true)) {
        log.Error("cannot read plot file " + st.message());
      }
    }
    if (slot.chunksLeft.fetch_sub(1) == 1) slot.reader.reset();  // nobody else uses it now
    if (!ok) return false;
    bytesRead += chunk.count * poc::kScoopSize;
    const size_t pieces = (chunk.count + pieceNonces - 1) / pieceNonces;
    drives[d].piecesLeft[b].store(static_cast<unsigned>(pieces));
    {
      std::lock_guard lock(mu);
      ++work;
    }
    for (size_t p = 0; p < pieces; ++p) {
      const size_t first = p * pieceNonces;
      const Piece piece{d, b, buf + skip + first * poc::kScoopSize, std::min(pieceNonces, chunk.count - first),
                        file.id.account, file.id.start + chunk.first + first, &file};
      pool.Post([this, piece] { Hash(piece); });
    }
    return true;
  }

  void Reader(size_t d) {
    for (;;) {
      const auto t0 = std::chrono::steady_clock::now();
      const size_t b = AcquireBuffer(d);
      bufferWaitNs += NanosecondsSince(t0);
      if (b == kNone) break;
      Chunk chunk;
      if (!NextChunk(d, chunk)) {
        ReleaseBuffer(d, b);
        break;
      }
      if (!ReadChunk(d, b, chunk)) ReleaseBuffer(d, b);
    }
    FinishWork();
  }

  void Report(const Piece& piece, uint64_t nonce, uint64_t deadline) {
    std::lock_guard lock(bestMu);
    auto [it, added] = best.emplace(piece.account, deadline);
    if (!added && deadline >= it->second) return;
    it->second = deadline;
    if (onFound) onFound(Found{params.height, piece.account, nonce, deadline, piece.file->name, piece.file->path});
  }

  void Hash(const Piece& piece) {
    if (!abandoned.load() && opt.hash) {
      const poc::BestHit hit = poc::FindBestHit(params.gensig, piece.data, piece.count);
      Report(piece, piece.firstNonce + hit.index, poc::Deadline(hit.hit, params.baseTarget));
    }
    if (drives[piece.drive].piecesLeft[piece.buffer].fetch_sub(1) == 1) {
      ReleaseBuffer(piece.drive, piece.buffer);
      FinishWork();
    }
  }

  // Sets up drive d's files and buffers; returns how many readers it needs.
  unsigned SetUpDrive(size_t d, unsigned buffers) {
    DriveState& drive = drives[d];
    drive.files = files[d].size();
    drive.slots = std::make_unique<FileSlot[]>(drive.files);
    uint64_t chunks = 0;
    size_t largest = 0;
    for (size_t i = 0; i < drive.files; ++i) {
      const PlotFile& f = files[d][i];
      drive.slots[i].file = &f;
      drive.slots[i].chunksLeft.store(ChunkCount(f, chunkNonces));
      chunks += ChunkCount(f, chunkNonces);
      largest = static_cast<size_t>(std::max<uint64_t>(largest, std::min(f.id.nonces, chunkNonces)));
    }
    drive.bufferBytes = largest * poc::kScoopSize + 2 * kDirectAlignment;
    const uint64_t count = std::min<uint64_t>(buffers, chunks);
    for (uint64_t i = 0; i < count; ++i) {
      auto buffer = pool.TakeBuffer(drive.bufferBytes);
      if (!buffer.data) break;
      drive.free.push_back(drive.buffers.size());
      drive.buffers.push_back(std::move(buffer));
    }
    drive.piecesLeft = std::make_unique<std::atomic<unsigned>[]>(drive.buffers.size());
    if (drive.buffers.empty() && chunks > 0) {
      log.Error("out of memory for read buffers: skipping a drive this round");
      drive.files = 0;
      return 0;
    }
    return static_cast<unsigned>(std::min<uint64_t>({opt.readsInFlight, chunks, drive.buffers.size()}));
  }
};

Round::Round(RoundParams params, std::vector<std::vector<PlotFile>> drives, RoundOptions options, HashPool& pool,
             Logger& log, OnFound onFound, OnDone onDone) {
  if (options.chunkBytes < kDirectAlignment) options.chunkBytes = kDirectAlignment;
  options.chunkBytes = options.chunkBytes / kDirectAlignment * kDirectAlignment;
  if (options.readsInFlight == 0) options.readsInFlight = 1;
  const unsigned buffers = options.buffersPerDrive ? options.buffersPerDrive : 2 * options.readsInFlight + 2;
  state_ = std::make_unique<State>(params, std::move(drives), options, pool, log, std::move(onFound),
                                   std::move(onDone));
  State& s = *state_;
  std::vector<unsigned> readers(s.drives.size());
  unsigned total = 0;
  for (size_t d = 0; d < s.drives.size(); ++d) total += readers[d] = s.SetUpDrive(d, buffers);
  pool.EnsureReaders(total);  // every reader of the round runs at once
  s.work = total + 1;
  for (size_t d = 0; d < s.drives.size(); ++d)
    for (unsigned r = 0; r < readers[d]; ++r) pool.PostRead([&s, d] { s.Reader(d); });
  if (total > 0) pool.PrimeHashing();  // polling by the time the first read is in
  s.FinishWork();
}

Round::~Round() {
  Abandon();
  // The round's reader and hashing tasks may still be queued or running.
  std::unique_lock lock(state_->mu);
  state_->doneCv.wait(lock, [&] { return state_->done; });
  for (auto& drive : state_->drives)
    for (auto& b : drive.buffers) state_->pool.GiveBuffer(std::move(b));
}

void Round::Abandon() {
  State& s = *state_;
  std::lock_guard lock(s.mu);
  s.abandoned.store(true);
  for (auto& drive : s.drives) drive.cv.notify_all();
}

bool Round::Done() const {
  std::lock_guard lock(state_->mu);
  return state_->done;
}

}  // namespace kyv::miner
