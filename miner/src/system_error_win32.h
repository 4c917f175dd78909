// <windows.h> for the miner's *_win32.cpp files, without its min/max macros,
// and the platform layer's UTF-8 <-> UTF-16 and error-text helpers under a
// short name. Private to miner/src; compiled only on Windows.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "kyv/platform/win32_text.h"

namespace kyv::miner {
namespace win32 = platform::win32;
}  // namespace kyv::miner
