/*
 * Finds the nonce count in a piece of plotter output and turns it into a bar position and a
 * translated caption with the percentage; a text without a count gives no view.
 */
#include "gui/plot/plot_progress.h"

#include <charconv>
#include <cmath>

#include "core/convert.h"
#include "language/language.h"

namespace kyv::gui {

std::string FormatTwoDecimals(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char buffer[400];  // the largest double has 309 integer digits
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (ec != std::errc()) return "";
  return std::string(buffer, end);
}

std::optional<ProgressView> ProgressFromText(std::string_view text, int64_t nonceNum) {
  if (text.empty()) return std::nullopt;
  std::string t;
  t.reserve(text.size());
  for (char c : text) {
    if (c != ' ') t.push_back(c);
  }
  const std::string count = SubleString(t, "CPU:", "nonce");
  // A nonceNum of 0 would make the division below yield infinity or NaN.
  if (count.empty() || nonceNum == 0) return std::nullopt;
  ProgressView view;
  view.position = ToInt64(Value(count));
  // A count of 250 with nonceNum 1000 gives 100.0 * 250 / 1000 = 25, shown as 25.00%.
  const double percent = 100.0 * ToFloat(Value(count)) / static_cast<double>(nonceNum);
  view.caption = language::Translate("当前进度") + " " + FormatTwoDecimals(percent) + "%";
  return view;
}

}  // namespace kyv::gui
