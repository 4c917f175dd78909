// The plot job: checks, resume, allocation, and the produce/write pipeline.
#include "kyv/plotter/run_plot.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include "kyv/platform/files.h"
#include "kyv/platform/volume_space.h"
#include "kyv/plotter/plot_check.h"
#include "kyv/poc/plot_file.h"
#include "memory_plan.h"
#include "plot_io.h"
#include "plot_lock.h"
#include "progress_line.h"
#include "progress_record.h"

namespace kyv::plotter {
namespace {

constexpr uint64_t kMiB = 1ull << 20;
// A progress record is one short line; a larger file there is not one.
constexpr size_t kMaxRecordBytes = 4096;
// Random nonces regenerated before the rename, beside the first and the last.
constexpr uint64_t kFinalSamples = 6;

// Whole MiB, rounded up, without the overflow of (bytes + kMiB - 1) / kMiB.
uint64_t MiBRoundedUp(uint64_t bytes) { return bytes / kMiB + (bytes % kMiB != 0 ? 1 : 0); }

// Bytes the calling user may still use on the volume of dir.
Result<uint64_t> FreeSpace(const std::string& dir) {
  auto space = platform::QueryVolumeSpace(dir);
  if (!space.ok()) return space.error();
  return space->freeForCaller;
}

struct Paths {
  std::string finalFile, tempFile, record;
};

Status CheckDirectory(const std::string& dir) {
  const PathKind kind = GetPathKind(dir);
  if (kind == PathKind::kMissing) return Fail("directory does not exist: " + dir);
  if (kind != PathKind::kDirectory) return Fail("not a directory: " + dir);
  if (!IsWritableDirectory(dir)) return Fail("directory is not writable: " + dir);
  return Ok();
}

// Records that the first `done` nonces of the file are stored, replacing the
// record whole.
Status WriteRecord(const std::string& record, const poc::PlotFileName& plot, uint64_t done) {
  Status st = platform::ReplaceFileAtomically(record, FormatProgressRecord(plot, done));
  if (!st.ok() && platform::IsDiskFull(st.error())) return Fail("disk full while writing " + record, kDiskFull);
  return st;
}

// Stores nonces k0 .. k0 + count - 1 of the file from a batch.
Status WriteRows(PlotFile& file, const BatchBuffer& batch, size_t count, const poc::PlotFileName& plot,
                 uint64_t k0) {
  for (uint64_t s = 0; s < poc::kScoopsPerNonce; ++s) {
    Status st = file.WriteAt(batch.data + s * batch.stride * poc::kScoopSize, count * poc::kScoopSize,
                             poc::ScoopOffset(plot.nonces, s, k0));
    if (!st.ok()) return st;
  }
  return Ok();
}

// The writers of a job's batches, one thread per batch: it stores the
// batch's rows (its buffer is free again after that), then, once the batch
// before is flushed and recorded, flushes and records its own. So the rows
// of one batch are copied while the one before goes to the disk, and the
// records follow the batches in order. At most two writers run at once.
class Writers {
 public:
  Writers(PlotFile& file, const poc::PlotFileName& plot, const std::string& record)
      : file_(file), plot_(plot), record_(record) {}
  ~Writers() { (void)JoinAll(); }

  // Starts the writer of batch b (b = 0, 1, ... in order).
  Status Start(uint64_t b, const BatchBuffer& batch, size_t count, uint64_t k0) {
    std::thread& slot = threads_[b % 2];
    if (slot.joinable()) slot.join();  // the writer of batch b - 2
    try {
      slot = std::thread([this, b, batch, count, k0] { Write(b, batch, count, k0); });
    } catch (const std::system_error& e) {
      return Fail(std::string("cannot start the writer thread: ") + e.what());
    }
    return Ok();
  }

  // Waits until the rows of batches 0 .. b - 1 are stored (their buffers
  // free) or a write failed.
  Status WaitCopied(uint64_t b) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return copied_ >= b || !failed_.ok(); });
    return failed_;
  }

  // Waits for every writer; the first failure, if any.
  Status JoinAll() {
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
    std::lock_guard lock(mutex_);
    return failed_;
  }

 private:
  void Write(uint64_t b, const BatchBuffer& batch, size_t count, uint64_t k0) {
    Status st = WriteRows(file_, batch, count, plot_, k0);
    {
      std::unique_lock lock(mutex_);
      if (!st.ok()) return Failed(st);
      copied_ = b + 1;
      changed_.notify_all();
      changed_.wait(lock, [&] { return synced_ >= b || !failed_.ok(); });
      if (!failed_.ok()) return;
    }
    st = file_.Sync();
    if (st.ok()) st = WriteRecord(record_, plot_, k0 + count);
    std::lock_guard lock(mutex_);
    if (!st.ok()) return Failed(st);
    synced_ = b + 1;
    changed_.notify_all();
  }

  // With mutex_ held.
  void Failed(const Status& st) {
    if (failed_.ok()) failed_ = st;
    changed_.notify_all();
  }

  PlotFile& file_;
  const poc::PlotFileName& plot_;
  const std::string& record_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t copied_ = 0, synced_ = 0;
  Status failed_ = Ok();
  std::thread threads_[2];
};

// Regenerates a few nonces and compares them with the file before it gets
// its finished name. A mismatch (or a file of the wrong size) discards the
// progress record, so the next run plots the file again from its start.
Status CheckBeforeRename(const Paths& paths, const poc::PlotFileName& plot, const NonceSource& reference) {
  std::mt19937_64 rng(std::random_device{}());
  auto check = CheckPlotSamples(paths.tempFile, plot, PickSamples(plot.nonces, kFinalSamples, rng), reference);
  if (check.ok() && check->bad == 0) return Ok();
  if (!check.ok() && check.error().code != kPlotWrongSize) return check.error();
  (void)RemoveFile(paths.record);
  if (!check.ok()) return Fail("the plot is not complete, so it keeps its name " + paths.tempFile + ": " +
                               check.message() + "; the next run plots it again");
  return Fail(std::to_string(check->bad) + " of " + std::to_string(check->sampled) +
              " regenerated nonces differ from " + paths.tempFile + " (first bad nonce " +
              std::to_string(check->firstBad) + "), so it keeps its name; the next run plots it again");
}

}  // namespace

Status CheckPlotTarget(const PlotOptions& options) {
  const poc::PlotFileName plot{options.account, options.start, options.nonces};
  if (plot.nonces == 0) return Fail("-n must be at least 1 nonce");
  if (Status st = CheckDirectory(options.path); !st.ok()) return st;
  const std::string name = poc::FormatPlotFileName(plot);
  if (GetPathKind(JoinPath(options.path, name)) != PathKind::kMissing)
    return Fail("plot file already exists, not overwriting it: " + JoinPath(options.path, name));
  const std::string temp = JoinPath(options.path, name + ".plotting");
  const uint64_t size = poc::PlotFileSize(plot.nonces);
  const uint64_t allocated = GetPathKind(temp) == PathKind::kFile ? std::min(AllocatedBytes(temp), size) : 0;
  auto freeSpace = FreeSpace(options.path);
  if (!freeSpace.ok()) return freeSpace.error();
  if (*freeSpace < size - allocated)
    return Fail("not enough free space in " + options.path + ": the plot needs " +
                std::to_string(MiBRoundedUp(size - allocated)) + " MiB more, " +
                std::to_string(*freeSpace / kMiB) + " MiB are free");
  return Ok();
}

Status RunPlot(const PlotOptions& options, NonceProducer& producer, std::FILE* out) {
  return RunPlot(options, producer, out, PocNonceSource());
}

Status RunPlot(const PlotOptions& options, NonceProducer& producer, std::FILE* out, const NonceSource& reference) {
  const poc::PlotFileName plot{options.account, options.start, options.nonces};
  if (plot.nonces == 0) return Fail("-n must be at least 1 nonce");
  if (Status st = CheckDirectory(options.path); !st.ok()) return st;
  const std::string name = poc::FormatPlotFileName(plot);
  const Paths paths{JoinPath(options.path, name), JoinPath(options.path, name + ".plotting"),
                    JoinPath(options.path, name + ".progress")};
  if (GetPathKind(paths.finalFile) != PathKind::kMissing)
    return Fail("plot file already exists, not overwriting it: " + paths.finalFile);

  // Held until the job ends: a second plotter of this file stops here.
  auto locked = LockPlotFile(paths.tempFile);
  if (!locked.ok()) return locked.error();
  // Anything that stops the job before it allocates leaves no new file.
  auto refuse = [&](Error error) -> Status {
    if (locked->created) (void)RemoveFile(paths.tempFile);
    return error;
  };
  if (GetPathKind(paths.finalFile) != PathKind::kMissing)
    return refuse(Fail("plot file already exists, not overwriting it: " + paths.finalFile));

  uint64_t done = 0;
  const bool haveTemp = !locked->created && GetPathKind(paths.tempFile) == PathKind::kFile;
  if (haveTemp) {
    auto text = platform::ReadRegularFile(paths.record, kMaxRecordBytes);
    if (text.ok()) done = ParseProgressRecord(*text, plot).value_or(0);
  }

  const uint64_t size = poc::PlotFileSize(plot.nonces);
  const uint64_t allocated = haveTemp ? std::min(AllocatedBytes(paths.tempFile), size) : 0;
  auto freeSpace = FreeSpace(options.path);
  if (!freeSpace.ok()) return refuse(freeSpace.error());
  if (*freeSpace < size - allocated)
    return refuse(Fail("not enough free space in " + options.path + ": the plot needs " +
                       std::to_string(MiBRoundedUp(size - allocated)) + " MiB more, " +
                       std::to_string(*freeSpace / kMiB) + " MiB are free"));

  auto plan = PlanMemory(options.memBytes, producer.WorkingBytes(), plot.nonces - done,
                         std::max<size_t>(1, producer.BatchMultiple()));
  if (!plan.ok()) return refuse(plan.error());
  std::unique_ptr<uint8_t[]> buffers[2];
  for (int b = 0; b < plan->buffers; ++b) {
    buffers[b].reset(new (std::nothrow) uint8_t[plan->batch * poc::kNonceSize]);
    if (!buffers[b])
      return refuse(Fail("cannot allocate " + std::to_string(plan->batch * poc::kNonceSize / kMiB) +
                  " MiB for a batch of nonces"));
  }

  std::atomic<uint64_t> produced{0};
  // Batches of plan->batch nonces, except that with two buffers the job's
  // last batch is only one batch multiple (a group for every thread): its
  // write is the one that no hashing overlaps, so it is kept short.
  const uint64_t left = plot.nonces - done;
  const uint64_t tail =
      plan->buffers > 1 ? std::min<uint64_t>({left, plan->batch, std::max<size_t>(1, producer.BatchMultiple())})
                        : 0;
  const uint64_t body = left - tail;
  const uint64_t bodyBatches = body == 0 ? 0 : (body + plan->batch - 1) / plan->batch;
  const uint64_t batches = bodyBatches + (tail > 0 ? 1 : 0);
  struct Range {
    uint64_t first;  // index k of the batch's first nonce in the file
    size_t count;
  };
  auto range = [&](uint64_t b) {
    if (b == bodyBatches) return Range{done + body, static_cast<size_t>(tail)};
    return Range{done + b * plan->batch, static_cast<size_t>(std::min<uint64_t>(plan->batch, body - b * plan->batch))};
  };
  uint64_t queued = 0, collected = 0;
  auto queue = [&] {
    const Range r = range(queued);
    producer.Submit(BatchJob{plot.account, plot.start + r.first, r.count,
                             BatchBuffer{buffers[queued % plan->buffers].get(), plan->batch}, &produced});
    ++queued;
  };
  // Whatever ends the job, no queued batch is still being filled when the
  // buffers go.
  struct Drain {
    NonceProducer& producer;
    const uint64_t& queued;
    const uint64_t& collected;
    ~Drain() {
      if (collected < queued) producer.Abandon();
    }
  } drain{producer, queued, collected};
  // Batch b goes into buffer b % buffers and is queued as soon as that
  // buffer's previous batch is written out, before the batch ahead of it is
  // complete, so that the producer's threads go on to it without a pause.
  // The first batches are hashed while the file is opened and its space
  // allocated, which can take seconds.
  while (queued < batches && queued < static_cast<uint64_t>(plan->buffers)) queue();

  auto file = OpenPlotFile(paths.tempFile);
  if (!file.ok()) return file.error();
  if (Status st = (*file)->Preallocate(size); !st.ok()) return st;
  // From the first second on, the file can be resumed by a later run.
  if (Status st = WriteRecord(paths.record, plot, done); !st.ok()) return st;

  ProgressLine progress(out, producer.Name(), done, produced);
  Writers writers(**file, plot, paths.record);
  // The rows of batch b - 1 are stored before the batch after b takes its
  // buffer. A producer that fills queued batches by itself gets that batch
  // before batch b is waited for; one that fills a batch only while it is
  // waited for (the default) makes batch b while batch b - 1 is written.
  const bool ahead = producer.FillsAhead();
  auto freeAndQueue = [&](uint64_t b) -> Status {
    if (Status st = writers.WaitCopied(b); !st.ok()) return st;
    while (queued < batches && queued < b + plan->buffers) queue();
    return Ok();
  };
  for (uint64_t b = 0; b < batches; ++b) {
    if (ahead)
      if (Status st = freeAndQueue(b); !st.ok()) return st;
    Status producedStatus = producer.WaitOldest();
    ++collected;
    if (!producedStatus.ok()) return producedStatus;
    if (!ahead)
      if (Status st = freeAndQueue(b); !st.ok()) return st;
    progress.Now();
    const Range r = range(b);
    const BatchBuffer batch{buffers[b % plan->buffers].get(), plan->batch};
    if (Status st = writers.Start(b, batch, r.count, r.first); !st.ok()) return st;
  }
  if (Status st = writers.JoinAll(); !st.ok()) return st;
  if (Status st = (*file)->Sync(); !st.ok()) return st;
  if (Status st = (*file)->Close(); !st.ok()) return st;
  if (Status st = CheckBeforeRename(paths, plot, reference); !st.ok()) {
    progress.Stop();
    return st;
  }
  if (Status st = RenameFile(paths.tempFile, paths.finalFile); !st.ok()) return st;
  (void)RemoveFile(paths.record);
  progress.Finish(name);
  return Ok();
}

}  // namespace kyv::plotter
