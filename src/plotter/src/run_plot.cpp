// The plot job: checks, resume, allocation, and the produce/write pipeline.
#include "kyv/plotter/run_plot.h"

#include <algorithm>
#include <memory>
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

// Stores nonces k0 .. k0 + count - 1 of the file from a batch, flushes them
// and then records them as done.
Status WriteBatch(PlotFile& file, const BatchBuffer& batch, size_t count, const poc::PlotFileName& plot,
                  uint64_t k0, PlotFolder& folder, const std::string& record) {
  for (uint64_t s = 0; s < poc::kScoopsPerNonce; ++s) {
    Status st = file.WriteAt(batch.data + s * batch.stride * poc::kScoopSize, count * poc::kScoopSize,
                             poc::ScoopOffset(plot.nonces, s, k0));
    if (!st.ok()) return st;
  }
  Status st = file.Sync();
  if (!st.ok()) return st;
  return WriteRecord(folder, record, plot, k0 + count);
}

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

  // The whole file's space is reserved before anything else is spent on the
  // job, one plotter of the volume after the other: of two plotters started
  // together on a disk with room for one, one gets it and the other is
  // refused at once. A resumed file keeps what it holds.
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

  std::unique_ptr<uint8_t[]> buffers[2];
  for (int b = 0; b < plan->buffers; ++b) {
    buffers[b].reset(new (std::nothrow) uint8_t[plan->batch * poc::kNonceSize]);
    if (!buffers[b])
      return refuse(Fail("cannot allocate " + std::to_string(plan->batch * poc::kNonceSize / kMiB) +
                  " MiB for a batch of nonces",
                  kPlotNoMemory));
  }
  // From the first second on, the file can be resumed by a later run.
  if (Status st = WriteRecord(folder, names.record, plot, done); !st.ok()) return st;

  std::atomic<uint64_t> produced{0};
  ProgressLine progress(out, producer.Name(), done, produced);
  std::thread writer;
  Status writeStatus = Ok();
  auto joinWriter = [&]() -> Status {
    if (writer.joinable()) writer.join();
    return writeStatus;
  };
  int current = 0;
  for (uint64_t next = done; next < plot.nonces; next += plan->batch, current ^= plan->buffers - 1) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(plan->batch, plot.nonces - next));
    const BatchBuffer batch{buffers[current].get(), plan->batch};
    Status producedStatus = producer.Produce(plot.account, plot.start + next, count, batch, produced);
    if (Status st = joinWriter(); !st.ok()) return st;
    if (!producedStatus.ok()) return producedStatus;
    try {
      writer = std::thread([&, batch, count, next] {
        writeStatus = WriteBatch(*file, batch, count, plot, next, folder, names.record);
      });
    } catch (const std::system_error& e) {
      return Fail(std::string("cannot start the writer thread: ") + e.what());
    }
  }
  if (Status st = joinWriter(); !st.ok()) return st;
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
