// A miner stand-in that writes its log lines as fast as it can.
//
// It writes KYV_FLOOD_LINES (default 100000) lines that carry the markers the
// application reads (a block, a directory, a finished round, in turn), then
// one last "total capacity=done" line, and waits until it is killed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "kyv/platform/system.h"

int main() {
  const auto lines = kyv::platform::GetEnvironmentVariable("KYV_FLOOD_LINES");
  const long count = lines ? std::atol(lines->c_str()) : 100000;
  for (long i = 0; i < count; ++i) {
    switch (i % 3) {
      case 0: std::printf("12:00:00 [INFO]  new block: height=%ld, scoop=17\r\n", i); break;
      case 1: std::printf("12:00:00 [INFO]  path=/plots/%ld, files=3, size=2.5 TiB\r\n", i % 7); break;
      default: std::printf("12:00:00 [INFO]  round finished: roundtime=%ldms, speed=1MiB/s\r\n", i); break;
    }
  }
  std::printf("12:00:00 [INFO]  plot files loaded: total drives=1, total capacity=done\r\n");
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
