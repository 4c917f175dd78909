#include "kyv/platform/delimited_reader.h"

#include <algorithm>
#include <utility>

namespace kyv::platform {
namespace {

// The length of text without an incomplete UTF-8 sequence at its end.
size_t WithoutSplitSequence(const std::string& text) {
  size_t back = 0;  // continuation bytes at the end
  while (back < 3 && back < text.size() &&
         (static_cast<unsigned char>(text[text.size() - 1 - back]) & 0xC0) == 0x80) {
    ++back;
  }
  if (back == text.size()) return text.size();
  const auto lead = static_cast<unsigned char>(text[text.size() - 1 - back]);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1) return text.size();      // ASCII or a stray byte: kept as is
  if (back + 1 >= length) return text.size();  // the sequence is whole
  return text.size() - 1 - back;
}

}  // namespace

void PieceText::Append(std::string_view bytes) {
  const size_t room = kMaxPieceBytes - text_.size();
  if (bytes.size() > room) {
    cut_ = true;
    bytes = bytes.substr(0, room);
  }
  text_.append(bytes);
}

std::string PieceText::Take(std::string_view end) {
  std::string piece = std::move(text_);
  if (cut_) {
    piece.resize(WithoutSplitSequence(piece));
    piece.append(kCutMarker);
  }
  piece.append(end);
  text_.clear();
  cut_ = false;
  return piece;
}

DelimitedReader::DelimitedReader(std::shared_ptr<ReadEnd> source) : source_(std::move(source)) {}

ReadPiece DelimitedReader::ReadUntil(char delim) {
  ReadPiece piece;
  PieceText text;
  const auto finish = [&](ReadPiece::Kind kind, std::string_view end) {
    piece.kind = kind;
    piece.cut = text.cut();
    piece.data = text.Take(end);
    return std::move(piece);
  };
  for (;;) {
    const char* first = buffer_.data() + begin_;
    const char* last = buffer_.data() + end_;
    const char* found = std::find(first, last, delim);
    if (found != last) {
      text.Append(std::string_view(first, static_cast<size_t>(found - first)));
      begin_ += static_cast<size_t>(found + 1 - first);
      return finish(ReadPiece::Kind::Piece, std::string_view(&delim, 1));
    }
    // No delimiter in what is buffered: keep it and refill the whole buffer.
    text.Append(std::string_view(first, static_cast<size_t>(last - first)));
    begin_ = end_ = 0;
    if (!source_) {
      piece.error = "read from a missing pipe";
      return finish(ReadPiece::Kind::Failed, {});
    }
    Result<size_t> got = source_->Read(buffer_.data(), buffer_.size());
    if (!got.ok()) {
      piece.error = got.error().message;
      return finish(ReadPiece::Kind::Failed, {});
    }
    if (*got == 0) return finish(ReadPiece::Kind::EndOfStream, {});
    end_ = *got;
  }
}

}  // namespace kyv::platform
