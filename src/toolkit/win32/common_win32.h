// What every file of the Win32 backend shares: <windows.h> with the common
// controls, UTF-8 <-> UTF-16 at the boundary (the platform layer's helpers),
// the window texts, and the arithmetic between the layouts' pixels (at 96
// DPI) and a window's physical pixels.
//
// Thread: the conversions are pure; the window calls are UI-thread only.
#pragma once

#include "kyv/platform/windows_api.h"

#include <commctrl.h>

#include <string>
#include <string_view>

#include "kyv/platform/win32_text.h"

namespace kyv::toolkit::win32 {

using platform::win32::Narrow;
using platform::win32::Widen;

inline constexpr UINT kDesignDpi = 96;

// Layout pixels to physical pixels at `dpi`, and back (rounded).
inline int Scale(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), kDesignDpi); }
inline int Unscale(int pixels, UINT dpi) { return MulDiv(pixels, kDesignDpi, static_cast<int>(dpi)); }

inline std::string WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return Narrow(text);
}

inline void SetWindowTextUtf8(HWND hwnd, std::string_view text) { SetWindowTextW(hwnd, Widen(text).c_str()); }

// The system's message font (the one the system's own dialogs use) at `dpi`.
// The caller owns the font.
HFONT NewMessageFont(UINT dpi);

}  // namespace kyv::toolkit::win32
