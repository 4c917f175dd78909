#include "kyv/miner/miner.h"

#include <charconv>
#include <chrono>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "kyv/miner/fault_latch.h"
#include "kyv/miner/host_name.h"
#include "kyv/miner/plot_scan.h"
#include "kyv/miner/pool_client.h"
#include "kyv/miner/pool_failure.h"
#include "kyv/miner/round.h"
#include "kyv/miner/submitter.h"
#include "kyv/platform/system.h"

namespace kyv::miner {
namespace {

// The capacity lines, after the warnings that the scan before (`before`)
// did not give: an unusable file is warned about once, and again only when
// it changes, however often anything else in the folders changes.
void LogPlots(Logger& log, const PlotSet& plots, const std::vector<ScanWarning>& before) {
  std::set<std::pair<std::string_view, std::string_view>> given;
  for (const auto& w : before) given.emplace(w.text, w.subject);
  for (const auto& w : plots.warnings) {
    if (given.count({w.text, w.subject}) == 0) log.Warn(w.text);
  }
  for (const auto& d : plots.dirs)
    log.Info("path=" + d.dir + ", files=" + std::to_string(d.files.size()) + ", size=" + FormatTiB(d.bytes) +
             " TiB");
  log.Info("plot files loaded: total drives=" + std::to_string(plots.drives.size()) +
           ", total capacity=" + FormatTiB(plots.total_bytes) + " TiB");
}

// The warnings count too, so a newly skipped file is logged even when the folders' contents
// compare equal.
bool SamePlots(const PlotSet& a, const PlotSet& b) { return a.dirs == b.dirs && a.warnings == b.warnings; }

}  // namespace

std::string RoundFinishedMessage(uint64_t bytes, uint64_t elapsedUs) {
  // An elapsed time of 0 counts as one microsecond to avoid dividing by zero. For example,
  // 1073741824 bytes in 8000000 microseconds give roundtime=8000ms, speed=128.00MiB/s.
  const double seconds = static_cast<double>(elapsedUs > 0 ? elapsedUs : 1) / 1e6;
  const double mibPerS = static_cast<double>(bytes) / (1024.0 * 1024.0) / seconds;
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, mibPerS, std::chars_format::fixed, 2);
  const std::string speed = ec == std::errc() ? std::string(buf, end) : "0.00";
  return "round finished: roundtime=" + std::to_string(elapsedUs / 1000) + "ms, speed=" + speed + "MiB/s";
}

void Miner::Stop() {
  std::lock_guard lock(mu_);
  stop_ = true;
  cv_.notify_all();
}

bool Miner::WaitFor(int64_t ms) {
  // The wait's end is the clock's now plus the wait, in nanoseconds: a wait
  // of more than a day (the settings allow an hour) is cut, so that the sum
  // cannot pass 64 bits and end the wait at once.
  constexpr int64_t kLongestWaitMs = 24 * 3600 * 1000;
  const int64_t bounded = ms < 0 ? 0 : (ms > kLongestWaitMs ? kLongestWaitMs : ms);
  std::unique_lock lock(mu_);
  cv_.wait_for(lock, std::chrono::milliseconds(bounded), [&] { return stop_; });
  return !stop_;
}

int Miner::Run() {
  const ClientIdentity identity{settings_.sendProxyDetails, settings_.sendProxyDetails ? HostName() : ""};
  auto poll = PoolClient::Create(settings_.url, identity, limits_);
  auto submit = PoolClient::Create(settings_.url, identity, limits_);
  if (!poll || !submit) {
    log_.Error(poll ? submit.message() : poll.message());
    return 1;
  }
  PoolClient* submitClient = submit->get();
  // Outages are tracked per request kind: a pool that answers one and not
  // the other gives one line for the failing kind, not one per retry.
  FaultLatch network(log_, RecoveryLine(PoolRequest::kGetMiningInfo));
  FaultLatch submitNetwork(log_, RecoveryLine(PoolRequest::kSubmitNonce));
  FaultLatch answers(log_, "");
  Submitter submitter(std::move(*submit), log_, submitNetwork);

  std::string threadWarning;
  HashPool hashing(
      HashingThreadCount(settings_.cpuWorkerTaskCount, platform::LogicalProcessorCount(), threadWarning));
  if (!threadWarning.empty()) log_.Warn(threadWarning);
  const RoundOptions options;

  PlotSet plots = ScanPlotDirs(settings_.plotDirs);
  LogPlots(log_, plots, {});
  std::string gensigHex;
  std::unique_ptr<Round> round;

  while (WaitFor(0)) {
    auto info = (*poll)->GetMiningInfo();
    if (!info) {
      if (info.error().code == kPoolUnreachable) {
        network.Failure(info.message());
      } else {
        network.Success();
        answers.Failure(info.message());
      }
    } else {
      network.Success();
      answers.Success();
      if (info->gensigHex != gensigHex) {
        gensigHex = info->gensigHex;
        round.reset();  // abandons and joins the old round
        submitter.NewRound(info->height, info->targetDeadline);
        PlotSet rescanned = ScanPlotDirs(settings_.plotDirs);
        if (!SamePlots(rescanned, plots)) LogPlots(log_, rescanned, plots.warnings);
        plots = std::move(rescanned);
        const uint64_t gib = plots.total_bytes >> 30;
        (*poll)->SetCapacityGiB(gib);
        submitClient->SetCapacityGiB(gib);
        RoundParams params{info->height, info->gensig, info->baseTarget,
                           poc::ScoopNumber(info->gensig, info->height)};
        log_.Info("new block: height=" + std::to_string(params.height) + ", scoop=" + std::to_string(params.scoop));
        round = std::make_unique<Round>(
            params, plots.drives, options, hashing, log_, [&submitter](const Found& f) { submitter.Offer(f); },
            [this](const RoundStats& s) { log_.Info(RoundFinishedMessage(s.bytes_read, s.elapsedUs)); });
      }
    }
    if (!WaitFor(settings_.getMiningInfoInterval)) break;
  }
  round.reset();
  return 0;
}

}  // namespace kyv::miner
