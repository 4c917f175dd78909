/*
 * Creates the message font for a given DPI from the system's metrics, falling back to scaled
 * metrics and then the stock GUI font.
 */
#include "win32/common_win32.h"

namespace kyv::toolkit::win32 {

HFONT NewMessageFont(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
    // Older systems: the metrics at the system's DPI, scaled.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    // A height of -12 at 96 DPI becomes -18 at 144.
    metrics.lfMessageFont.lfHeight =
        MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(GetDpiForSystem()));
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace kyv::toolkit::win32
