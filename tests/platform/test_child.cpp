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
//   --claim FOLDER  claim the instance lock of FOLDER for the rest of the
//                   run; write "claimed", "held" or "error: <message>"
// and exits with status 0 after the last one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kyv/platform/instance_lock.h"
#include "kyv/platform/program_arguments.h"
#include "test_child_platform.h"

namespace {

void Write(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
  kyv::testing::UseBinaryStreams();
  const std::vector<std::string> args = kyv::platform::ProgramArguments(argc, argv);
  const size_t count = args.size();
  for (size_t i = 1; i < count; ++i) {
    const std::string& command = args[i];
    const bool hasValue = i + 1 < count;
    if (command == "--out" && hasValue) {
      Write(stdout, args[++i]);
    } else if (command == "--err" && hasValue) {
      Write(stderr, args[++i]);
    } else if (command == "--fill" && i + 2 < count) {
      const char c = args[i + 1].empty() ? ' ' : args[i + 1][0];
      const auto n = static_cast<size_t>(std::strtoull(args[i + 2].c_str(), nullptr, 10));
      i += 2;
      Write(stdout, std::string(n, c));
    } else if (command == "--sleep-ms" && hasValue) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoll(args[++i].c_str())));
    } else if (command == "--stdin") {
      Write(stdout, std::fgetc(stdin) == EOF ? "stdin:eof" : "stdin:data");
    } else if (command == "--exit" && hasValue) {
      std::exit(std::atoi(args[++i].c_str()));
    } else if (command == "--claim" && hasValue) {
      static std::unique_ptr<kyv::platform::InstanceLock> held;
      auto claim = kyv::platform::InstanceLock::Claim(args[++i]);
      if (!claim.ok()) {
        Write(stdout, "error: " + claim.message() + "\n");
      } else {
        held = std::move(*claim);
        Write(stdout, held ? "claimed\n" : "held\n");
      }
    } else if (command == "--echo-args") {
      for (++i; i < count; ++i) Write(stdout, std::to_string(args[i].size()) + ":" + args[i] + "\n");
    } else {
      Write(stderr, "kyv_test_child: unknown command " + command + "\n");
      return 2;
    }
  }
  return 0;
}
