/*
 * Swaps the process's standard handle without duplicating or closing anything, so the given handle
 * must stay open throughout; the C runtime's stdout is not redirected.
 */
#include "kyv/platform/windows_api.h"

#include "standard_output.h"

namespace kyv::platform::testing {

ScopedStandardOutput::ScopedStandardOutput(NativeHandle handle)
    : saved_(reinterpret_cast<NativeHandle>(::GetStdHandle(STD_OUTPUT_HANDLE))) {
  ::SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(handle));
}

ScopedStandardOutput::~ScopedStandardOutput() { ::SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(saved_)); }

bool BrokenPipeSignalPending() { return false; }

}  // namespace kyv::platform::testing
