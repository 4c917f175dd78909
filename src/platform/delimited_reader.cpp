/*
 * Splits a byte stream at a delimiter, refilling the buffer from the source only once it holds no
 * delimiter, so bytes past one piece wait for the next call.
 */
#include "kyv/platform/delimited_reader.h"

#include <algorithm>
#include <utility>

namespace kyv::platform {

DelimitedReader::DelimitedReader(std::shared_ptr<ReadEnd> source) : source_(std::move(source)) {}

ReadPiece DelimitedReader::ReadUntil(char delim) {
  ReadPiece piece;
  for (;;) {
    const char* first = buffer_.data() + begin_;
    const char* last = buffer_.data() + end_;
    const char* found = std::find(first, last, delim);
    if (found != last) {
      // The delimiter stays in the piece: from "ab\ncd" with '\n', the piece gains "ab\n", begin_
      // advances by 3 and "cd" remains.
      piece.data.append(first, found + 1);
      begin_ += static_cast<size_t>(found + 1 - first);
      piece.kind = ReadPiece::Kind::Piece;
      return piece;
    }
    // No delimiter in what is buffered: keep it and refill the whole buffer.
    piece.data.append(first, last);
    // Emptied before the read, so a failure or end cannot deliver these bytes twice.
    begin_ = end_ = 0;
    if (!source_) {
      piece.kind = ReadPiece::Kind::Failed;
      piece.error = "read from a missing pipe";
      return piece;
    }
    Result<size_t> got = source_->Read(buffer_.data(), buffer_.size());
    if (!got.ok()) {
      piece.kind = ReadPiece::Kind::Failed;
      piece.error = got.error().message;
      return piece;
    }
    if (*got == 0) {
      // piece.data may still hold an undelimited tail.
      piece.kind = ReadPiece::Kind::EndOfStream;
      return piece;
    }
    end_ = *got;
  }
}

}  // namespace kyv::platform
