// Reads a stream piece by piece, each piece ending in a delimiter byte.
//
// A DelimitedReader reads its `ReadEnd` through its own 4096-byte buffer; a
// piece longer than the buffer still comes whole. Several DelimitedReaders may
// share one ReadEnd (each on its own thread): each byte then reaches exactly
// one of them. One DelimitedReader is used by one thread at a time.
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

#include "kyv/platform/pipe.h"

namespace kyv::platform {

struct ReadPiece {
  enum class Kind { Piece, EndOfStream, Failed };
  Kind kind = Kind::Piece;
  std::string data;
  std::string error;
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
