#include "instance_win32.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "child_win32.h"
#include "ui_probe_win32.h"

namespace kyv::e2e {

namespace {

using std::chrono::seconds;

constexpr const char* kMinerName = "scavenger.exe";

bool Check(bool held, const std::string& what) {
  std::printf("%s: %s\n", held ? "ok" : "FAILED", what.c_str());
  std::fflush(stdout);
  return held;
}

// The processes named name, with their parents' ids.
std::vector<PROCESSENTRY32W> ProcessesNamed(const std::string& name) {
  std::vector<PROCESSENTRY32W> found;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    if (::lstrcmpiW(entry.szExeFile, Wide(name).c_str()) == 0) found.push_back(entry);
  }
  ::CloseHandle(snapshot);
  return found;
}

size_t MinersOf(DWORD parent) {
  size_t count = 0;
  for (const auto& p : ProcessesNamed(kMinerName)) count += p.th32ParentProcessID == parent;
  return count;
}

void EndMiners() {
  for (const auto& p : ProcessesNamed(kMinerName)) {
    if (HANDLE h = ::OpenProcess(PROCESS_TERMINATE, FALSE, p.th32ProcessID)) {
      ::TerminateProcess(h, 1);
      ::CloseHandle(h);
    }
  }
}

class InstanceStory {
 public:
  InstanceStory(const std::string& application, const std::string& work) : application_(application), work_(work) {}

  ~InstanceStory() {
    if (first_.ok) End(first_, nullptr, seconds(0));
    if (next_.ok) End(next_, nextWindow_, seconds(10));
    EndMiners();
  }

  bool Run() {
    // A pool nobody serves: the miner keeps asking.
    std::ofstream(Wide(work_ + "\\config.yaml").c_str()) << "plot_dirs: []\nurl: http://localhost:1\nlanguage: en\n";
    const bool held = StartFirst() && SecondStartRaisesTheFirst() && KilledFirstBlocksNothing();
    if (!held) {
      for (const char* output : {"first.txt", "second.txt", "next.txt"}) {
        std::printf("the end of %s:\n%s\n", output, TailOf(work_ + "\\" + output, 20).c_str());
      }
    }
    return held;
  }

 private:
  // Started as a user does, its window up and its miner running.
  bool StartApplication(Program& program, HWND& window, const std::string& output) {
    program = Start(application_, "", work_, work_ + "\\" + output);
    if (!program.ok) return Check(false, "the application starts");
    const DWORD pid = program.info.dwProcessId;
    const bool shown =
        WaitFor([&] { return (window = TopWindow(pid, "KYV Miner")) != nullptr; }, seconds(60));
    if (!Check(shown, "its main window comes up")) return false;
    return Check(WaitFor([&] { return MinersOf(pid) == 1; }, seconds(30)), "it runs its miner");
  }

  bool StartFirst() {
    if (!StartApplication(first_, firstWindow_, "first.txt")) return false;
    ::ShowWindow(firstWindow_, SW_MINIMIZE);
    return Check(WaitFor([&] { return ::IsIconic(firstWindow_) != FALSE; }, seconds(10)),
                 "the first window is minimised");
  }

  bool SecondStartRaisesTheFirst() {
    Program second = Start(application_, "", work_, work_ + "\\second.txt");
    if (!Check(second.ok, "a second start in the same folder")) return false;
    const bool ended = ::WaitForSingleObject(second.info.hProcess, 30000) == WAIT_OBJECT_0;
    DWORD status = 1;
    ::GetExitCodeProcess(second.info.hProcess, &status);
    const DWORD secondPid = second.info.dwProcessId;
    End(second, nullptr, seconds(0));
    if (!Check(ended && status == 0, "it ends by itself with status 0 (status " + std::to_string(status) + ")")) {
      return false;
    }
    const bool raised = WaitFor(
        [&] { return ::IsIconic(firstWindow_) == FALSE && ::GetForegroundWindow() == firstWindow_; }, seconds(10));
    if (!Check(raised, "the first window is restored and in the foreground")) return false;
    const auto miners = ProcessesNamed(kMinerName);
    return Check(miners.size() == 1 && miners[0].th32ParentProcessID == first_.info.dwProcessId &&
                     MinersOf(secondPid) == 0,
                 "one miner runs, the first instance's (" + std::to_string(miners.size()) + " found)");
  }

  bool KilledFirstBlocksNothing() {
    End(first_, nullptr, seconds(0));
    first_.ok = false;
    // The miner goes with the application it belonged to.
    WaitFor([] { return ProcessesNamed(kMinerName).empty(); }, seconds(10));
    EndMiners();
    return StartApplication(next_, nextWindow_, "next.txt") &&
           Check(::WaitForSingleObject(next_.info.hProcess, 0) == WAIT_TIMEOUT,
                 "after the first was killed, the next start runs");
  }

  std::string application_;
  std::string work_;
  Program first_;
  HWND firstWindow_ = nullptr;
  Program next_;
  HWND nextWindow_ = nullptr;
};

}  // namespace

bool RunInstanceStory(const std::string& application, const std::string& work) {
  return InstanceStory(application, work).Run();
}

}  // namespace kyv::e2e
