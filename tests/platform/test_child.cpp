// kyv_test_child: a small scripted child for the platform tests. It runs its
// arguments as commands, in order:
//   --out TEXT      write TEXT to standard output (bytes as given, no newline)
//   --err TEXT      write TEXT to standard error
//   --fill C N      write the character C N times to standard output
//   --sleep-ms N    sleep N milliseconds
//   --stdin         write "stdin:eof" when standard input is at its end at
//                   once, else "stdin:data"
//   --exit N        exit with status N at once
//   --echo-args     write every further argument as "<length>:<bytes>\n"
// and exits with status 0 after the last one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

void Write(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string command = argv[i];
    const bool hasValue = i + 1 < argc;
    if (command == "--out" && hasValue) {
      Write(stdout, argv[++i]);
    } else if (command == "--err" && hasValue) {
      Write(stderr, argv[++i]);
    } else if (command == "--fill" && i + 2 < argc) {
      const char c = argv[i + 1][0];
      const auto count = static_cast<size_t>(std::strtoull(argv[i + 2], nullptr, 10));
      i += 2;
      Write(stdout, std::string(count, c));
    } else if (command == "--sleep-ms" && hasValue) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoll(argv[++i])));
    } else if (command == "--stdin") {
      Write(stdout, std::fgetc(stdin) == EOF ? "stdin:eof" : "stdin:data");
    } else if (command == "--exit" && hasValue) {
      std::exit(std::atoi(argv[++i]));
    } else if (command == "--echo-args") {
      for (++i; i < argc; ++i) {
        const std::string arg = argv[i];
        Write(stdout, std::to_string(arg.size()) + ":" + arg + "\n");
      }
    } else {
      Write(stderr, "kyv_test_child: unknown command " + command + "\n");
      return 2;
    }
  }
  return 0;
}
