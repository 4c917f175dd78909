// A scripted stand-in for the plotter, started by the plot job.
//
// It runs the script named by KYV_FAKE_PLOTTER_SCRIPT, one command a line;
// "$N" in a command's text is replaced by the N-th argument it got ("$10"
// is the tenth, the plot folder), and in
// out/err/write texts \r, \n, \t and \\ are the control characters:
//   out <text>          writes text to standard output (no line end added)
//   err <text>          the same to standard error
//   args <file>         writes each argument on a line of its own into file
//   write <file>|<text> writes text into file
//   waitfile <file>     waits until file exists
//   sleep <ms>          pauses
//   holder <ms>         leaves a process behind that holds the output pipes
//                       open for ms milliseconds
//   hang                waits until killed
//   crash               ends as if killed by the system
//   exit <n>            ends with status n
// At the end of the script it exits with status 0.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "fake_plotter_process.h"
#include "kyv/platform/system.h"

namespace {

std::string Substitute(const std::string& text, int argc, char** argv) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
      int n = 0;
      while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') n = 10 * n + (text[++i] - '0');
      if (n < argc) out += argv[n];
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == kyv::testing::kHolderArgument) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return 0;
  }
  kyv::testing::UseBinaryOutput();
  const auto scriptPath = kyv::platform::GetEnvironmentVariable("KYV_FAKE_PLOTTER_SCRIPT");
  if (!scriptPath) return 0;
  std::ifstream script(*scriptPath, std::ios::binary);
  std::string line;
  while (std::getline(script, line)) {
    const size_t blank = line.find(' ');
    const std::string command = line.substr(0, blank);
    const std::string rest = Substitute(blank == std::string::npos ? "" : line.substr(blank + 1), argc, argv);
    if (command == "out" || command == "err") {
      std::FILE* stream = command == "out" ? stdout : stderr;
      std::fputs(Unescape(rest).c_str(), stream);
      std::fflush(stream);
    } else if (command == "args") {
      std::ofstream out(rest, std::ios::binary);
      for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
    } else if (command == "write") {
      const size_t bar = rest.find('|');
      std::ofstream(rest.substr(0, bar), std::ios::binary) << Unescape(rest.substr(bar + 1));
    } else if (command == "waitfile") {
      while (!std::filesystem::exists(rest)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else if (command == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(rest.c_str())));
    } else if (command == "holder") {
      kyv::testing::LeaveHolder(argv[0], rest);
    } else if (command == "hang") {
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    } else if (command == "crash") {
      kyv::testing::EndAsKilled();
    } else if (command == "exit") {
      return std::atoi(rest.c_str());
    }
  }
  return 0;
}
