// Sampled comparison of a plot file with regenerated nonces.
#include "kyv/plotter/plot_check.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <system_error>
#include <thread>

#include "direct_read.h"
#include "kyv/poc/nonce.h"

namespace kyv::plotter {
namespace {

// Samples checked together: their nonces and what the file holds for them.
constexpr size_t kGroup = 64;
// Scoops of neighbouring samples closer than this are read with one request.
constexpr uint64_t kWindow = 1u << 20;
constexpr unsigned kMaxThreads = 16;

// With a kDirectAlign of 4096, 5000 rounds down to 4096 and up to 8192, which gives the aligned
// offsets and sizes ReadAt requires.
uint64_t AlignDown(uint64_t x) { return x / kDirectAlign * kDirectAlign; }
uint64_t AlignUp(uint64_t x) { return (x + kDirectAlign - 1) / kDirectAlign * kDirectAlign; }

// Memory from the aligned operator new[] must go back through the matching aligned delete; the
// default deleter would be undefined behaviour.
struct AlignedDelete {
  void operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t{kDirectAlign}); }
};
using AlignedBuffer = std::unique_ptr<uint8_t[], AlignedDelete>;

// Failure gives a null pointer instead of an exception, and CheckPlotSamples turns that into an
// error.
AlignedBuffer Allocate(size_t size) {
  return AlignedBuffer(static_cast<uint8_t*>(::operator new[](size, std::align_val_t{kDirectAlign}, std::nothrow)));
}

// Runs work(t) for t = 0 .. threads-1, on that many threads where they can
// be started (this thread takes the rest).
template <class Work>
void OnThreads(unsigned threads, const Work& work) {
  std::atomic<unsigned> next{0};
  auto run = [&] {
    for (unsigned t = next.fetch_add(1); t < threads; t = next.fetch_add(1)) work(t);
  };
  std::vector<std::thread> helpers;
  try {
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(run);
  } catch (const std::system_error&) {
    // Fewer helpers: this thread does the rest.
  }
  run();
  for (auto& h : helpers) h.join();
}

// Copies scoops first .. last - 1 of the group's nonces from the file into
// `got`, one nonce after the other, reading neighbouring scoops of one row
// together.
Status ReadRows(DirectReader& reader, const poc::PlotFileName& plot, const uint64_t* ks, size_t count,
                uint64_t first, uint64_t last, uint8_t* got, uint8_t* window) {
  for (uint64_t s = first; s < last; ++s) {
    for (size_t i = 0; i < count;) {
      const uint64_t begin = AlignDown(poc::ScoopOffset(plot.nonces, s, ks[i]));
      size_t j = i;
      while (j + 1 < count && poc::ScoopOffset(plot.nonces, s, ks[j + 1]) + poc::kScoopSize - begin <= kWindow) ++j;
      const uint64_t end = AlignUp(poc::ScoopOffset(plot.nonces, s, ks[j]) + poc::kScoopSize);
      if (Status st = reader.ReadAt(window, static_cast<size_t>(end - begin), begin); !st.ok()) return st;
      for (size_t t = i; t <= j; ++t)
        std::memcpy(got + t * poc::kNonceSize + s * poc::kScoopSize,
                    window + (poc::ScoopOffset(plot.nonces, s, ks[t]) - begin), poc::kScoopSize);
      i = j + 1;
    }
  }
  return Ok();
}

// Runs source for every nonce of the group, on a few threads.
void Regenerate(const poc::PlotFileName& plot, const uint64_t* ks, size_t count, uint8_t* out,
                const NonceSource& source) {
  const unsigned threads = std::min<unsigned>({std::max(1u, std::thread::hardware_concurrency()), kMaxThreads,
                                               static_cast<unsigned>(count)});
  std::atomic<size_t> next{0};
  OnThreads(threads, [&](unsigned) {
    for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1))
      source(plot.account, plot.start + ks[i], out + i * poc::kNonceSize);
  });
}

// Every scoop of the group's nonces, the rows shared out among a few
// threads: from a file in memory (tmpfs, the cache) the copying is what
// takes the time, and a disk takes several requests at once in its stride.
Status ReadGroup(DirectReader& reader, const poc::PlotFileName& plot, const uint64_t* ks, size_t count,
                 uint8_t* got) {
  const unsigned threads = std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), kMaxThreads);
  const uint64_t rows = (poc::kScoopsPerNonce + threads - 1) / threads;
  std::vector<Status> results(threads, Ok());
  OnThreads(threads, [&](unsigned t) {
    AlignedBuffer window = Allocate(static_cast<size_t>(kWindow + 2 * kDirectAlign));
    if (!window) {
      results[t] = Fail("cannot allocate memory for reading the plot");
      return;
    }
    const uint64_t first = std::min<uint64_t>(poc::kScoopsPerNonce, t * rows);
    const uint64_t last = std::min<uint64_t>(poc::kScoopsPerNonce, first + rows);
    results[t] = ReadRows(reader, plot, ks, count, first, last, got, window.get());
  });
  for (const Status& st : results)
    if (!st.ok()) return st;
  return Ok();
}

}  // namespace

NonceSource PocNonceSource() {
  return [](uint64_t account, uint64_t nonce, uint8_t* out) { poc::GenerateNonce(account, nonce, out); };
}

std::vector<uint64_t> PickSamples(uint64_t nonces, uint64_t random, std::mt19937_64& rng) {
  std::vector<uint64_t> all;
  if (nonces == 0) return all;
  // With 10 nonces and 64 random samples, 10 <= 66 returns 0 to 9; with 1000 nonces the set below
  // grows to 66.
  if (nonces <= random + 2) {
    for (uint64_t k = 0; k < nonces; ++k) all.push_back(k);
    return all;
  }
  // The set drops repeated draws, which leave its size unchanged and so cause another draw, and it
  // hands the indices back in ascending order.
  std::set<uint64_t> picked{0, nonces - 1};
  std::uniform_int_distribution<uint64_t> any(1, nonces - 2);
  // Distinct draws from more than `random` candidates: ends quickly.
  while (picked.size() < random + 2) picked.insert(any(rng));
  return {picked.begin(), picked.end()};
}

Result<SampleCheck> CheckPlotSamples(const std::string& path, const poc::PlotFileName& plot,
                                     const std::vector<uint64_t>& samples, const NonceSource& source) {
  auto reader = OpenDirectReader(path);
  if (!reader.ok()) return reader.error();
  const uint64_t size = poc::PlotFileSize(plot.nonces);
  if ((*reader)->Size() != size)
    return Fail(path + " has " + std::to_string((*reader)->Size()) + " bytes, a plot of " +
                    std::to_string(plot.nonces) + " nonces has " + std::to_string(size),
                kPlotWrongSize);
  const size_t group = std::min(kGroup, std::max<size_t>(1, samples.size()));
  AlignedBuffer got = Allocate(group * poc::kNonceSize);
  AlignedBuffer want = Allocate(group * poc::kNonceSize);
  if (!got || !want) return Fail("cannot allocate memory for checking " + path);

  SampleCheck check;
  check.sampled = samples.size();
  for (size_t g = 0; g < samples.size(); g += group) {
    const size_t count = std::min(group, samples.size() - g);
    const uint64_t* ks = samples.data() + g;
    if (Status st = ReadGroup(**reader, plot, ks, count, got.get()); !st.ok()) return st.error();
    Regenerate(plot, ks, count, want.get(), source);
    for (size_t i = 0; i < count; ++i) {
      if (std::memcmp(got.get() + i * poc::kNonceSize, want.get() + i * poc::kNonceSize, poc::kNonceSize) == 0)
        continue;
      if (check.bad++ == 0) check.firstBad = plot.start + ks[i];
    }
  }
  return check;
}

}  // namespace kyv::plotter
