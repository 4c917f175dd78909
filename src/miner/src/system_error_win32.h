// <windows.h> for the miner's *_win32.cpp files, without its min/max macros,
// and the platform layer's UTF-8 <-> UTF-16 and error-text helpers under a
// short name. Private to miner/src; compiled only on Windows.
#pragma once

#include "kyv/platform/windows_api.h"

#include "kyv/platform/win32_text.h"

namespace kyv::miner {
namespace win32 = platform::win32;
}  // namespace kyv::miner
