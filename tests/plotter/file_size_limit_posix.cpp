#include "file_size_limit.h"

#include <sys/resource.h>

#include <csignal>

namespace kyv::plotter {

struct ScopedFileSizeLimit::Saved {
  rlimit limit{};
  void (*handler)(int) = SIG_DFL;
};

ScopedFileSizeLimit::ScopedFileSizeLimit(uint64_t bytes) {
  auto saved = std::make_unique<Saved>();
  if (getrlimit(RLIMIT_FSIZE, &saved->limit) != 0) return;
  rlimit small = saved->limit;
  small.rlim_cur = static_cast<rlim_t>(bytes);
  // Past the cap a write fails with EFBIG instead of ending the process.
  saved->handler = std::signal(SIGXFSZ, SIG_IGN);
  if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
    std::signal(SIGXFSZ, saved->handler);
    return;
  }
  saved_ = std::move(saved);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  if (!saved_) return;
  setrlimit(RLIMIT_FSIZE, &saved_->limit);
  std::signal(SIGXFSZ, saved_->handler);
}

}  // namespace kyv::plotter
