// Splitting of the plotter's output streams into pieces.
//
// The plotter's standard output is read by one reader and split here at
// every carriage return and every line feed, so each byte belongs to exactly
// one piece and the pieces come out in stream order. A piece that ends in a
// carriage return is handled by the carriage-return rules, one that ends in a
// line feed by the line rules (plot_job_readers.cpp); every progress text
// ended by either byte therefore reaches the progress display whole, and its
// copy on standard output appears once, in order. A piece is kept up to
// platform::kMaxPieceBytes before its delimiter; the rest of a longer one is
// dropped and the kept part ends with platform::kCutMarker, so the splitter
// holds no more than that whatever the plotter prints.
//
// `ErrorTail` remembers the last non-empty line of the plotter's standard
// error, including a last line without a line end, so a failing plotter's
// own message can be shown when it exits.
//
// These are plain values owned by one reader; no locking inside.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kyv/platform/delimited_reader.h"

namespace kyv::gui {

// A piece: the bytes up to and including its delimiter.
struct OutputPiece {
  char delimiter = '\r';  // '\r' or '\n'
  std::string text;
};

class OutputSplitter {
 public:
  // Splits at every byte found in `delimiters` ("\r\n" for standard output,
  // "\r" for standard error).
  explicit OutputSplitter(std::string delimiters) : delimiters_(std::move(delimiters)) {}

  // Appends `bytes` and moves every completed piece, in order, to `out`.
  void Feed(std::string_view bytes, std::vector<OutputPiece>& out);

  // Text received since the last delimiter; dropped at the end of the stream,
  // handed on as a piece after a read failure.
  std::string TakePending();

 private:
  std::string delimiters_;
  platform::PieceText pending_;
};

// Carriage-return rule: every "\t\t" becomes " ", then every remaining "\t"
// becomes " ", then every "\r" and "\n" is removed.
std::string CleanCarriageReturnPiece(std::string_view piece);

// Line rule: every "\t" is removed, the rest is split at every "\r"
// (n carriage returns give n + 1 parts) and the last part is returned.
std::string LastLinePart(std::string_view piece);

class ErrorTail {
 public:
  void Feed(std::string_view bytes);
  // The last non-empty line seen, without its line end; empty if none.
  std::string LastLine() const;

 private:
  std::string last_;
  std::string current_;
};

}  // namespace kyv::gui
