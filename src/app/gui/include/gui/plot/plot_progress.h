// What one piece of the plotter's output does to the progress display.
//
// ProgressFromText is updateInfo's computation without the window: blanks
// are removed, the count is the text between the first "CPU:" and the first
// "nonce" after it, and the caption is the translated "当前进度", a blank, the
// percentage of nonceNum with two decimals and "%". It gives nothing for an
// empty text, a text without a count, or a nonceNum of 0.
//
// Pure apart from reading the current language; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kyv::gui {

struct ProgressView {
  int64_t position = 0;  // ToInt64 of the count: 0 when it is not a number
  std::string caption;
};

std::optional<ProgressView> ProgressFromText(std::string_view text, int64_t nonceNum);

// value in fixed notation with exactly two decimals, rounded on the exact
// binary value; "NaN", "+Inf" and "-Inf" for the special values.
std::string FormatTwoDecimals(double value);

}  // namespace kyv::gui
