// Reads a stream piece by piece, each piece ending in a delimiter byte.
//
// A DelimitedReader reads its `ReadEnd` through its own 4096-byte buffer; a
// piece longer than the buffer still comes whole, up to kMaxPieceBytes before
// its delimiter. Of a longer piece the first kMaxPieceBytes are kept (fewer
// by the bytes of a UTF-8 sequence cut in two), followed by kCutMarker and
// the delimiter, and `cut` is set; the rest up to the delimiter is read and
// dropped. So a reader holds at most about 64 KiB, whatever a writer sends.
// Several DelimitedReaders may share one ReadEnd (each on its own thread):
// each byte then reaches exactly one of them. One DelimitedReader is used by
// one thread at a time.
//
// PieceText is that bound on its own, for readers that split a stream
// themselves; a plain value for one thread.
//
// Kinds of result:
// - Piece: `data` ends with the delimiter.
// - EndOfStream: the writers have closed the pipe; `data` holds the text read
//   before the end without a delimiter (callers drop it). Later calls give
//   EndOfStream again.
// - Failed: the read failed (the read end was interrupted, or a system error);
//   `data` holds the text read before the failure (callers treat it as a
//   piece), `error` the message.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "kyv/platform/pipe.h"

namespace kyv::platform {

inline constexpr size_t kMaxPieceBytes = 64 * 1024;
// Ends the kept part of a piece that was cut, before its delimiter.
inline constexpr std::string_view kCutMarker = " …[cut]";

struct ReadPiece {
  enum class Kind { Piece, EndOfStream, Failed };
  Kind kind = Kind::Piece;
  std::string data;
  std::string error;
  bool cut = false;  // data holds the first part of a longer piece
};

// The text of one piece as it arrives in parts: the first kMaxPieceBytes are
// kept, the rest dropped.
class PieceText {
 public:
  // Adds bytes of the piece (not its delimiter).
  void Append(std::string_view bytes);
  bool cut() const { return cut_; }
  bool empty() const { return text_.empty() && !cut_; }
  // The kept text, then kCutMarker if bytes were dropped (a UTF-8 sequence
  // cut in two at the end of the kept part goes as well), then `end`; the
  // PieceText is empty again.
  std::string Take(std::string_view end = {});

 private:
  std::string text_;
  bool cut_ = false;
};

class DelimitedReader {
 public:
  static constexpr size_t kBufferSize = 4096;

  explicit DelimitedReader(std::shared_ptr<ReadEnd> source);

  ReadPiece ReadUntil(char delim);

 private:
  std::shared_ptr<ReadEnd> source_;
  std::array<char, kBufferSize> buffer_{};
  size_t begin_ = 0;  // first unread byte in buffer_
  size_t end_ = 0;    // one past the last valid byte in buffer_
};

}  // namespace kyv::platform
