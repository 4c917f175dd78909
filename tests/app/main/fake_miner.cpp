// A scripted stand-in for the miner, started by the main window's runner.
//
// Each start appends one line to the file named by KYV_FAKE_MINER_LOG: the
// time in nanoseconds since the epoch and the arguments it got. Then it runs
// the script named by KYV_FAKE_MINER_SCRIPT, one command a line:
//   out <text>    writes text and a line feed to standard output
//   err <text>    the same to standard error
//   sleep <ms>    pauses
//   hang          waits until killed
//   retire <path> renames the file at path to path.old (a running program
//                 can be renamed on every system, so it may retire itself)
//   exit <n>      ends with status n
// At the end of the script it exits with status 0.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "kyv/platform/system.h"

int main(int argc, char** argv) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  if (const auto log = kyv::platform::GetEnvironmentVariable("KYV_FAKE_MINER_LOG")) {
    std::ofstream out(*log, std::ios::app);
    out << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    for (int i = 1; i < argc; ++i) out << ' ' << argv[i];
    out << '\n';
  }
  const auto scriptPath = kyv::platform::GetEnvironmentVariable("KYV_FAKE_MINER_SCRIPT");
  if (!scriptPath) return 0;
  std::ifstream script(*scriptPath);
  std::string line;
  while (std::getline(script, line)) {
    const size_t blank = line.find(' ');
    const std::string command = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (command == "out" || command == "err") {
      std::FILE* stream = command == "out" ? stdout : stderr;
      std::fputs((rest + "\n").c_str(), stream);
      std::fflush(stream);
    } else if (command == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(rest.c_str())));
    } else if (command == "retire") {
      std::error_code error;
      std::filesystem::rename(rest, rest + ".old", error);
      if (error) return 99;
    } else if (command == "hang") {
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    } else if (command == "exit") {
      return std::atoi(rest.c_str());
    }
  }
  return 0;
}
