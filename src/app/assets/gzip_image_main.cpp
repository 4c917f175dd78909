// kyv-gzip-image: compresses one file into one gzip member for the tool store.
//
// Usage: kyv-gzip-image <input> <output>. The member is deflated at the best
// compression level and carries neither a file name nor a time stamp, so the
// same input always gives the same image. A build-time tool: it runs on the
// build host, reports failures on standard error and exits with status 1.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool Compress(const std::string& input, std::string& output) {
  if (input.size() > 0xFFFFFFF0u) return false;  // one deflate call takes a uInt count
  z_stream stream{};
  // 15 window bits + 16 selects the gzip wrapper; zlib writes time 0, no name.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  output.resize(deflateBound(&stream, static_cast<uLong>(input.size())) + 64);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(output.data());
  stream.avail_out = static_cast<uInt>(output.size());
  const int rc = deflate(&stream, Z_FINISH);
  output.resize(stream.total_out);
  deflateEnd(&stream);
  return rc == Z_STREAM_END;
}

bool ReadAll(const char* path, std::string& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char chunk[1 << 16];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kyv-gzip-image <input> <output>\n");
    return 1;
  }
  std::string input;
  if (!ReadAll(argv[1], input)) {
    std::fprintf(stderr, "kyv-gzip-image: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string output;
  if (!Compress(input, output)) {
    std::fprintf(stderr, "kyv-gzip-image: cannot compress %s\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(output.data(), static_cast<std::streamsize>(output.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "kyv-gzip-image: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
