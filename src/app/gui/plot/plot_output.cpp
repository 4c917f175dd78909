#include "gui/plot/plot_output.h"

namespace kyv::gui {

namespace {

// A line of standard error longer than this is kept cut short.
constexpr size_t kMaxLine = 4096;

// from must not be empty: pos would never advance and the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    const size_t hit = text.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

std::string RemoveAll(std::string_view text, std::string_view bytes) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (bytes.find(c) == std::string_view::npos) out.push_back(c);
  }
  return out;
}

}  // namespace

void OutputSplitter::Feed(std::string_view bytes, std::vector<OutputPiece>& out) {
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t hit = bytes.find_first_of(delimiters_, start);
    if (hit == std::string_view::npos) {
      pending_.Append(bytes.substr(start));
      return;
    }
    pending_.Append(bytes.substr(start, hit - start));
    out.push_back(OutputPiece{bytes[hit], pending_.Take(bytes.substr(hit, 1))});
    start = hit + 1;
  }
}

std::string OutputSplitter::TakePending() { return pending_.Take(); }

std::string CleanCarriageReturnPiece(std::string_view piece) {
  // Pairs go first, so "a\t\tb" becomes "a b"; replacing single tabs first would leave two spaces.
  std::string text = ReplaceAll(std::string(piece), "\t\t", " ");
  text = ReplaceAll(std::move(text), "\t", " ");
  return RemoveAll(text, "\r\n");
}

std::string LastLinePart(std::string_view piece) {
  const std::string text = RemoveAll(piece, "\t");
  const size_t last = text.rfind('\r');
  return last == std::string::npos ? text : text.substr(last + 1);
}

void ErrorTail::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      // Empty lines, such as the one between \r and \n, do not replace the last line kept.
      if (!current_.empty()) last_ = std::move(current_);
      current_.clear();
    } else if (current_.size() < kMaxLine) {
      current_.push_back(c);
    }
  }
}

std::string ErrorTail::LastLine() const { return current_.empty() ? last_ : current_; }

}  // namespace kyv::gui
