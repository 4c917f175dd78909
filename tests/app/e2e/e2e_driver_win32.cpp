// Drives the real kyv-miner.exe from outside, as a user would, for the
// Windows end-to-end test and the start-up figures.
//
//   kyv_e2e_driver startup <kyv-miner.exe> <work folder> <runs>
//     starts the program <runs> times in the work folder and prints the time
//     from the start to its main window, the median, and the idle memory of
//     the last run (5 s after the window came up); ends each run.
//   kyv_e2e_driver run <kyv-miner.exe> <kyv-pool.exe> <work folder> <plot folder> <capacity GB>
//     the end-to-end story (scenario_win32.cpp): the test pool on a port of the
//     system's choice, the settings with its address and the empty plot
//     folder, the miner's lines in the main window, a plot from the plot
//     window, and the miner mining it.
// Exit status 0 when everything held, 1 otherwise, 2 for a bad command line.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "child_win32.h"
#include "scenario_win32.h"
#include "ui_probe_win32.h"

namespace kyv::e2e {

namespace {

int Startup(const std::string& program, const std::string& folder, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    Program child = Start(program, "", folder, folder + "\\output.txt");
    if (!child.ok) return 1;
    HWND window = nullptr;
    const bool shown = WaitFor(
        [&] { return (window = TopWindow(child.info.dwProcessId, "KYV Miner")) != nullptr; },
        std::chrono::seconds(60));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!shown) {
      std::printf("run %d: no main window within 60 s\n", i + 1);
      End(child, nullptr, std::chrono::seconds(0));
      return 1;
    }
    times.push_back(ms);
    std::printf("run %d: main window after %.0f ms\n", i + 1, ms);
    if (i + 1 == runs) {
      std::this_thread::sleep_for(std::chrono::seconds(5));
      PROCESS_MEMORY_COUNTERS_EX memory{};
      memory.cb = sizeof memory;
      if (::GetProcessMemoryInfo(child.info.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                                 sizeof memory)) {
        std::printf("idle: working set %.1f MiB, peak %.1f MiB, private %.1f MiB\n",
                    memory.WorkingSetSize / 1048576.0, memory.PeakWorkingSetSize / 1048576.0,
                    memory.PrivateUsage / 1048576.0);
      }
    }
    End(child, window, std::chrono::seconds(10));
  }
  std::sort(times.begin(), times.end());
  std::printf("median: %.0f ms\n", times[times.size() / 2]);
  return 0;
}

}  // namespace

}  // namespace kyv::e2e

int wmain(int argc, wchar_t** argv) {
  using namespace kyv::e2e;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Narrow(argv[i]));
  const auto count = [](const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0' && value > 0 && value <= 100 ? static_cast<int>(value) : 0;
  };
  if (args.size() == 4 && args[0] == "startup" && count(args[3]) > 0) {
    return Startup(args[1], args[2], count(args[3]));
  }
  if (args.size() == 6 && args[0] == "run" && count(args[5]) > 0) {
    ScenarioPaths paths{args[1], args[2], args[3], args[4]};
    return RunScenario(paths, count(args[5])) ? 0 : 1;
  }
  std::printf("usage: kyv_e2e_driver startup <exe> <folder> <runs> | run <exe> <pool exe> <work> <plots> <GB>\n");
  return 2;
}
