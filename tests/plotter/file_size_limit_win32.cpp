#include "file_size_limit.h"

namespace kyv::plotter {

// No cap: a job object limits memory and processor time, not file sizes.
struct ScopedFileSizeLimit::Saved {};

ScopedFileSizeLimit::ScopedFileSizeLimit(uint64_t) {}
ScopedFileSizeLimit::~ScopedFileSizeLimit() = default;

}  // namespace kyv::plotter
