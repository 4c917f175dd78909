#include "assets/image_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace kyv::assets {

namespace {

constexpr int kGzipWindowBits = 15 + 16;  // deflate window, gzip wrapper only
constexpr size_t kMaxSizeHint = size_t{1} << 30;

Error ReadFailure(std::string_view name, std::string_view reason) {
  return Fail("Read " + QuoteName(name) + ": " + std::string(reason));
}

// The member's trailer holds the decompressed size modulo 2^32: a good first
// guess for the buffer, which still grows when the guess is short. Deflate
// expands at most 1032-fold, so a damaged trailer cannot ask for more.
size_t SizeHint(std::span<const unsigned char> image) {
  if (image.size() < 18) return 256;
  const unsigned char* t = image.data() + image.size() - 4;
  const uint32_t isize = uint32_t{t[0]} | uint32_t{t[1]} << 8 | uint32_t{t[2]} << 16 | uint32_t{t[3]} << 24;
  return std::clamp<size_t>(isize, 256, std::min(kMaxSizeHint, image.size() * 1032));
}

}  // namespace

std::string QuoteName(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", byte);
          out += hex;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

Result<std::string> ReadImage(std::span<const unsigned char> image, std::string_view name) {
  if (image.empty()) return ReadFailure(name, "EOF");
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) return ReadFailure(name, "cannot start the decompressor");
  // zlib takes a non-const pointer but only reads the input.
  stream.next_in = const_cast<Bytef*>(image.data());
  stream.avail_in = static_cast<uInt>(image.size());

  std::string out(SizeHint(image), '\0');
  size_t used = 0;
  for (;;) {
    if (used == out.size()) out.resize(out.size() * 2);
    const size_t room = std::min<size_t>(out.size() - used, 1u << 30);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    stream.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&stream, Z_NO_FLUSH);
    used += room - stream.avail_out;
    if (rc == Z_STREAM_END) {
      if (stream.avail_in == 0) break;
      inflateReset(&stream);  // a further member follows; its header must be sound
      continue;
    }
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && stream.avail_out != 0) {
      inflateEnd(&stream);
      return ReadFailure(name, "unexpected EOF");
    }
    if (rc == Z_BUF_ERROR) continue;
    const std::string reason = stream.msg != nullptr ? stream.msg : "invalid data";
    inflateEnd(&stream);
    return ReadFailure(name, reason);
  }
  inflateEnd(&stream);
  out.resize(used);
  return out;
}

}  // namespace kyv::assets
