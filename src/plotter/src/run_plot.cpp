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

// The names of a plot's files in its folder.
struct Names {
  std::string finalFile, tempFile, record;
};

Names NamesOf(const poc::PlotFileName& plot) {
  const std::string name = poc::FormatPlotFileName(plot);
  return {name, poc::UnfinishedPlotFileName(plot), poc::ProgressRecordFileName(plot)};
}

Status CheckDirectory(const std::string& dir) {
  const PathKind kind = GetPathKind(dir);
  if (kind == PathKind::kMissing) return Fail("directory does not exist: " + dir, kPlotFolderMissing);
  if (kind != PathKind::kDirectory) return Fail("not a directory: " + dir, kPlotNotAFolder);
  if (!IsWritableDirectory(dir)) return Fail("directory is not writable: " + dir, kPlotFolderNotWritable);
  return Ok();
}

// None of the plot's names may be a link; the finished name must be free,
// and the other two, where they exist, regular files.
Status CheckNames(const PlotFolder& folder, const Names& names) {
  for (const std::string* name : {&names.finalFile, &names.tempFile, &names.record}) {
    const EntryKind kind = folder.Kind(*name);
    if (kind == EntryKind::kLink) return LinkInTheWay(folder.PathOf(*name));
    if (name == &names.finalFile && kind != EntryKind::kMissing)
      return Fail("plot file already exists, not overwriting it: " + folder.PathOf(*name), kPlotExists);
    if (kind == EntryKind::kOther) return Fail("not a regular file, not writing it: " + folder.PathOf(*name));
  }
  return Ok();
}

// Fails unless the volume has room for the part of a plot of `size` bytes
// that its unfinished file does not hold yet.
Status CheckSpace(const std::string& dir, uint64_t size, uint64_t allocated) {
  auto freeSpace = FreeSpace(dir);
  if (!freeSpace.ok()) return freeSpace.error();
  if (*freeSpace >= size - allocated) return Ok();
  return Fail("not enough free space in " + dir + ": the plot needs " + std::to_string(MiBRoundedUp(size - allocated)) +
              " MiB more, " + std::to_string(*freeSpace / kMiB) + " MiB are free",
              kPlotNoSpace);
}

// Records that the first `done` nonces of the file are stored, replacing the
// record whole.
Status WriteRecord(PlotFolder& folder, const std::string& record, const poc::PlotFileName& plot, uint64_t done) {
  return folder.ReplaceSmallFile(record, FormatProgressRecord(plot, done));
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
  Writers(PlotFile& file, const poc::PlotFileName& plot, PlotFolder& folder, const std::string& record)
      : file_(file), plot_(plot), folder_(folder), record_(record) {}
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
    if (st.ok()) st = WriteRecord(folder_, record_, plot_, k0 + count);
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
  PlotFolder& folder_;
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
Status CheckBeforeRename(PlotFolder& folder, const Names& names, const poc::PlotFileName& plot,
                         const NonceSource& reference) {
  std::mt19937_64 rng(std::random_device{}());
  const std::string temp = folder.PathOf(names.tempFile);
  auto check = CheckPlotSamples(temp, plot, PickSamples(plot.nonces, kFinalSamples, rng), reference);
  if (check.ok() && check->bad == 0) return Ok();
  if (!check.ok() && check.error().code != kPlotWrongSize) return check.error();
  (void)folder.Remove(names.record);
  if (!check.ok()) return Fail("the plot is not complete, so it keeps its name " + temp + ": " +
                               check.message() + "; the next run plots it again");
  return Fail(std::to_string(check->bad) + " of " + std::to_string(check->sampled) +
              " regenerated nonces differ from " + temp + " (first bad nonce " +
              std::to_string(check->firstBad) + "), so it keeps its name; the next run plots it again");
}

}  // namespace

Status CheckPlotTarget(const PlotOptions& options) {
  const poc::PlotFileName plot{options.account, options.start, options.nonces};
  if (plot.nonces == 0) return Fail("-n must be at least 1 nonce");
  if (Status st = CheckDirectory(options.path); !st.ok()) return st;
  auto folder = PlotFolder::Open(options.path);
  if (!folder.ok()) return folder.error();
  const Names names = NamesOf(plot);
  if (Status st = CheckNames(*folder, names); !st.ok()) return st;
  const uint64_t size = poc::PlotFileSize(plot.nonces);
  return CheckSpace(options.path, size, std::min(folder->AllocatedBytes(names.tempFile), size));
}

Status RunPlot(const PlotOptions& options, NonceProducer& producer, std::FILE* out) {
  return RunPlot(options, producer, out, PocNonceSource());
}

Status RunPlot(const PlotOptions& options, NonceProducer& producer, std::FILE* out, const NonceSource& reference) {
  const poc::PlotFileName plot{options.account, options.start, options.nonces};
  if (plot.nonces == 0) return Fail("-n must be at least 1 nonce");
  if (Status st = CheckDirectory(options.path); !st.ok()) return st;
  auto opened = PlotFolder::Open(options.path);
  if (!opened.ok()) return opened.error();
  PlotFolder& folder = *opened;
  const Names names = NamesOf(plot);
  if (Status st = CheckNames(folder, names); !st.ok()) return st;

  // Held until the job ends: a second plotter of this file stops here.
  auto locked = LockPlotFile(folder, names.tempFile);
  if (!locked.ok()) return locked.error();
  std::unique_ptr<PlotFile> file;
  // Anything that stops the job before it starts plotting leaves no new
  // file, and so no reserved space either.
  auto refuse = [&](Error error) -> Status {
    file.reset();
    if (locked->created) (void)folder.Remove(names.tempFile);
    return error;
  };
  if (Status st = CheckNames(folder, names); !st.ok()) return refuse(st.error());

  uint64_t done = 0;
  if (!locked->created) {
    auto text = folder.ReadSmallFile(names.record, kMaxRecordBytes);
    if (text.ok()) done = ParseProgressRecord(*text, plot).value_or(0);
  }
  auto plan = PlanMemory(options.memBytes, producer.WorkingBytes(), plot.nonces - done,
                         std::max<size_t>(1, producer.BatchMultiple()));
  if (!plan.ok()) return refuse(plan.error());

  std::unique_ptr<uint8_t[]> buffers[2];
  for (int b = 0; b < plan->buffers; ++b) {
    buffers[b].reset(new (std::nothrow) uint8_t[plan->batch * poc::kNonceSize]);
    if (!buffers[b])
      return refuse(Fail("cannot allocate " + std::to_string(plan->batch * poc::kNonceSize / kMiB) +
                  " MiB for a batch of nonces",
                  kPlotNoMemory));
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
  // The first ones are queued before the file's space is reserved.
  while (queued < batches && queued < static_cast<uint64_t>(plan->buffers)) queue();

  // The whole file's space is reserved before anything is written, one
  // plotter of the volume after the other: of two plotters started together
  // on a disk with room for one, one gets it and the other is refused at
  // once. A resumed file keeps what it holds. The first batches are hashed
  // meanwhile: the reservation can take seconds (tmpfs fills the pages in).
  const uint64_t size = poc::PlotFileSize(plot.nonces);
  {
    const std::unique_ptr<SpaceLock> spaceLock = LockVolumeSpace(folder);
    const uint64_t allocated = locked->created ? 0 : std::min(folder.AllocatedBytes(names.tempFile), size);
    if (Status st = CheckSpace(options.path, size, allocated); !st.ok()) return refuse(st.error());
    auto opening = folder.OpenFile(names.tempFile);
    if (!opening.ok()) return refuse(opening.error());
    file = std::move(*opening);
    if (Status st = file->Preallocate(size); !st.ok()) {
      if (st.error().code != kDiskFull) return refuse(st.error());
      // Taken meanwhile by a writer that does not take the lock.
      const Status space = CheckSpace(options.path, size, allocated);
      return refuse(space.ok() ? st.error() : space.error());
    }
  }

  // From the first second on, the file can be resumed by a later run.
  if (Status st = WriteRecord(folder, names.record, plot, done); !st.ok()) return st;

  ProgressLine progress(out, producer.Name(), done, produced);
  Writers writers(*file, plot, folder, names.record);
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
  if (Status st = file->Sync(); !st.ok()) return st;
  if (Status st = file->Close(); !st.ok()) return st;
  if (Status st = CheckBeforeRename(folder, names, plot, reference); !st.ok()) {
    progress.Stop();
    return st;
  }
  if (Status st = folder.Rename(names.tempFile, names.finalFile); !st.ok()) return st;
  (void)folder.Remove(names.record);
  progress.Finish(names.finalFile);
  return Ok();
}

}  // namespace kyv::plotter
