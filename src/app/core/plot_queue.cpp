#include "core/plot_queue.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace kyv::gui {

uint64_t FittingCapacity(uint64_t freeBytes) {
  return freeBytes < kFreeSpaceReserve ? 0 : (freeBytes - kFreeSpaceReserve) >> kCapacityShift;
}

std::string JoinFolders(const std::vector<std::string>& folders, std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < folders.size(); ++i) {
    if (i > 0) text += separator;
    text += folders[i];
  }
  return text;
}

bool FolderExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(std::filesystem::path(std::u8string(path.begin(), path.end())), ec);
}

std::string QueuePlace(size_t position, size_t count) {
  return "(" + std::to_string(position + 1) + "/" + std::to_string(count) + ") ";
}

PlotQueue::PlotQueue(std::vector<std::string> folders, uint64_t totalCapacity, const PlotSettings& settings,
                     int64_t noncesPerUnit)
    : folders_(std::move(folders)),
      total_(totalCapacity),
      settings_(settings),
      noncesPerUnit_(noncesPerUnit),
      remaining_(totalCapacity) {}

bool PlotQueue::Done() const { return position_ >= folders_.size() || (remaining_ == 0 && !current_); }

PlotQueue::Step PlotQueue::Begin(const FreeSpaceSource& freeBytes,
                                 const std::function<bool(const std::string&)>& isFolder,
                                 const std::function<int64_t()>& drawStartNonce) {
  // A stopped plot goes on where its plotter left it.
  if (current_) return {current_, std::nullopt};
  const std::string& folder = folders_[position_];
  const uint64_t fits = FittingCapacity(freeBytes(folder));
  if (fits == 0) {
    QueueFailure failure{folder, isFolder(folder) ? poc::PlotFailure::kNoSpace : poc::PlotFailure::kFolderMissing};
    failures_.push_back(failure);
    MoveOn();
    return {std::nullopt, failure};
  }
  const uint64_t capacity = std::min(remaining_, fits);
  PlotCommand command;
  command.accountId = settings_.accountId;
  if (!nextStart_) nextStart_ = drawStartNonce();
  command.startNonce = *nextStart_;
  command.nonceNum = static_cast<int64_t>(capacity) * noncesPerUnit_;
  command.threads = settings_.threads;
  command.filePath = folder;
  command.cacheSize = settings_.cacheSize;
  current_ = command;
  return {current_, std::nullopt};
}

void PlotQueue::Written() {
  if (!current_) return;
  ++written_;
  remaining_ -= std::min<uint64_t>(remaining_, static_cast<uint64_t>(current_->nonceNum / noncesPerUnit_));
  // The next plot starts after this one; past the largest start nonce the
  // numbers begin again from 0.
  const int64_t most = std::numeric_limits<int64_t>::max();
  nextStart_ = current_->startNonce <= most - current_->nonceNum ? current_->startNonce + current_->nonceNum : 0;
  MoveOn();
}

void PlotQueue::Failed(poc::PlotFailure kind) {
  if (!current_) return;
  failures_.push_back({current_->filePath, kind});
  MoveOn();
}

void PlotQueue::MoveOn() {
  current_.reset();
  ++position_;
}

}  // namespace kyv::gui
