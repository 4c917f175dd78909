// Drives the real kyv-miner.exe from outside, as a user would, for the
// Windows end-to-end test and the start-up figures.
//
//   kyv_e2e_driver startup <kyv-miner.exe> <kyv-pool.exe> <work folder> <runs>
//     starts the test pool and the program <runs> times in the work folder,
//     with settings that name the pool and no plots, and prints the time
//     from the start to its main window, the median, and the idle memory of
//     the last run and of its miner (5 s after the window came up); ends
//     each run.
//   kyv_e2e_driver run <kyv-miner.exe> <kyv-pool.exe> <work folder> <plot folder> <capacity GB>
//     the end-to-end story (scenario_win32.cpp): the test pool on a port of the
//     system's choice, the settings with its address and the empty plot
//     folder, the miner's lines in the main window, a plot from the plot
//     window, and the miner mining it.
//   kyv_e2e_driver instance <kyv-miner.exe> <work folder>
//     one application per settings folder (instance_win32.cpp): a second
//     start in the work folder brings the first one's minimised window to the
//     front and ends, starting no miner; a killed first instance blocks no
//     later start.
// Exit status 0 when everything held, 1 otherwise, 2 for a bad command line.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_win32.h"
#include "instance_win32.h"
#include "scenario_win32.h"
#include "ui_probe_win32.h"

namespace kyv::e2e {

namespace {

void PrintMemory(const char* what, HANDLE process) {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (::GetProcessMemoryInfo(process, &memory, sizeof memory)) {
    std::printf("idle: %s working set %.1f MiB, peak %.1f MiB\n", what, memory.WorkingSetSize / 1048576.0,
                memory.PeakWorkingSetSize / 1048576.0);
  }
}

// The memory of the children of process pid (the carried miner).
void PrintChildMemory(DWORD pid) {
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID != pid) continue;
    HANDLE child = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID);
    if (child == nullptr) continue;
    PrintMemory(Narrow(entry.szExeFile).c_str(), child);
    ::CloseHandle(child);
  }
  ::CloseHandle(snapshot);
}

// The application started runs times in folder, with settings that name the
// test pool (started here on a port of the system's choice) and no plots.
int Startup(const std::string& program, const std::string& poolProgram, const std::string& folder, int runs) {
  Program pool = Start(poolProgram, "--port 0", "", "");
  const std::string line = pool.ok ? LineWith(pool, "listening on ", std::chrono::seconds(30)) : "";
  const size_t at = line.find("http://");
  if (at == std::string::npos) {
    std::printf("the pool does not listen\n");
    End(pool, nullptr, std::chrono::seconds(0));
    return 1;
  }
  std::ofstream(Wide(folder + "\\config.yaml").c_str())
      << "url: \"" << line.substr(at, line.find_first_of(" \t", at) - at) << "\"\nplot_dirs: []\n";
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    Program child = Start(program, "", folder, folder + "\\output.txt");
    if (!child.ok) break;
    HWND window = nullptr;
    const bool shown = WaitFor(
        [&] { return (window = TopWindow(child.info.dwProcessId, "KYV Miner")) != nullptr; },
        std::chrono::seconds(60));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!shown) {
      std::printf("run %d: no main window within 60 s\n", i + 1);
      End(child, nullptr, std::chrono::seconds(0));
      break;
    }
    times.push_back(ms);
    std::printf("run %d: main window after %.0f ms\n", i + 1, ms);
    if (i + 1 == runs) {
      std::this_thread::sleep_for(std::chrono::seconds(5));
      PrintMemory("kyv-miner.exe", child.info.hProcess);
      PrintChildMemory(child.info.dwProcessId);
    }
    End(child, window, std::chrono::seconds(10));
  }
  End(pool, nullptr, std::chrono::seconds(0));
  if (times.size() != static_cast<size_t>(runs)) return 1;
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
  if (args.size() == 5 && args[0] == "startup" && count(args[4]) > 0) {
    return Startup(args[1], args[2], args[3], count(args[4]));
  }
  if (args.size() == 6 && args[0] == "run" && count(args[5]) > 0) {
    ScenarioPaths paths{args[1], args[2], args[3], args[4]};
    return RunScenario(paths, count(args[5])) ? 0 : 1;
  }
  if (args.size() == 3 && args[0] == "instance") return RunInstanceStory(args[1], args[2]) ? 0 : 1;
  std::printf(
      "usage: kyv_e2e_driver startup <exe> <pool exe> <folder> <runs> | run <exe> <pool exe> <work> <plots> <GB>"
      " | instance <exe> <work>\n");
  return 2;
}
