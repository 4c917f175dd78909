// Drives the real kyv-miner.exe from outside, as a user would, for the
// Windows end-to-end test and the start-up figures.
//
//   kyv_e2e_driver startup <kyv-miner.exe> <work folder> <runs>
//     starts the program <runs> times in the work folder and prints the time
//     from the start to its main window, the median, and the idle memory of
//     the last run (5 s after the window came up); ends each run.
//   kyv_e2e_driver run <kyv-miner.exe> <kyv-pool.exe | url=<address>> <work folder> <plot folder> <capacity GB>
//     starts the test pool on a port of the system's choice (or uses the one
//     at address), writes
//     config.yaml with its address into the work folder, starts the program
//     there, waits for the miner's lines in the status labels, plots
//     <capacity GB> into the plot folder from the plot window until it shows
//     "已完成", adds the folder in the main window and waits until the miner
//     has read the plot (the row's capacity cell and the status labels).
// It finds the windows by caption, reads control texts (the list view's
// cells through a buffer in the program's own memory), sets edit texts and
// clicks buttons; the directory pickers are answered through their file name
// field. Every wait is bounded; exit status 0 when all held, 1 otherwise.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::wstring Wide(const std::string& text) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                        nullptr);
  return text;
}

bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!cond()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string Text(HWND window) {
  wchar_t buffer[1024];
  DWORD_PTR length = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer),
                             SMTO_ABORTIFHUNG, 2000, &length)) {
    return "";
  }
  return Narrow(std::wstring(buffer, length));
}

std::wstring ClassOf(HWND window) {
  wchar_t name[128];
  const int length = ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return std::wstring(name, static_cast<size_t>(std::max(length, 0)));
}

// The visible top-level window of process pid with this caption, or null.
HWND TopWindow(DWORD pid, const std::string& caption) {
  struct Search {
    DWORD pid;
    std::string caption;
    HWND found = nullptr;
  } search{pid, caption};
  ::EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner != s->pid || !::IsWindowVisible(window) || Text(window) != s->caption) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  ::EnumChildWindows(
      parent,
      [](HWND child, LPARAM param) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

// The first child of parent of this class whose text starts with prefix.
HWND Child(HWND parent, const wchar_t* className, const std::string& prefix) {
  for (HWND child : Children(parent)) {
    if (ClassOf(child) == className && Text(child).rfind(prefix, 0) == 0) return child;
  }
  return nullptr;
}

// The text of a list view cell, read through a buffer in the list's process.
std::string Cell(HWND list, int row, int column) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(list, &pid);
  HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process == nullptr) return "";
  constexpr size_t kChars = 512;
  auto* remote = static_cast<char*>(
      ::VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
  std::string text;
  if (remote != nullptr) {
    LVITEMW item{};
    item.iSubItem = column;
    item.cchTextMax = kChars;
    item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
    SIZE_T moved = 0;
    ::WriteProcessMemory(process, remote, &item, sizeof item, &moved);
    DWORD_PTR length = 0;
    ::SendMessageTimeoutW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote),
                          SMTO_ABORTIFHUNG, 2000, &length);
    std::wstring wide(kChars, L'\0');
    ::ReadProcessMemory(process, remote + sizeof(LVITEMW), wide.data(), kChars * sizeof(wchar_t), &moved);
    text = Narrow(std::wstring(wide.c_str()));
    ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  ::CloseHandle(process);
  return text;
}

void SetText(HWND control, const std::string& text) {
  ::SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

// Clicks without waiting: a click may open a modal dialog.
void Click(HWND button) { ::PostMessageW(button, BM_CLICK, 0, 0); }

struct Program {
  PROCESS_INFORMATION info{};
  HANDLE output = nullptr;
  bool ok = false;
};

Program Start(const std::string& program, const std::string& args, const std::string& folder, bool readOutput) {
  Program child;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE writeEnd = nullptr;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (readOutput) {
    if (!::CreatePipe(&child.output, &writeEnd, &inherit, 0)) return child;
    ::SetHandleInformation(child.output, HANDLE_FLAG_INHERIT, 0);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  }
  std::wstring command = L"\"" + Wide(program) + L"\" " + Wide(args);
  const std::wstring wideFolder = Wide(folder);
  child.ok = ::CreateProcessW(Wide(program).c_str(), command.data(), nullptr, nullptr, readOutput, 0, nullptr,
                              folder.empty() ? nullptr : wideFolder.c_str(), &startup, &child.info) != 0;
  if (writeEnd != nullptr) ::CloseHandle(writeEnd);
  if (!child.ok) std::printf("cannot start %s: error %lu\n", program.c_str(), ::GetLastError());
  return child;
}

void End(Program& child, HWND window) {
  if (!child.ok) return;
  if (window != nullptr) ::PostMessageW(window, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(child.info.hProcess, 10000) != WAIT_OBJECT_0) ::TerminateProcess(child.info.hProcess, 1);
  ::WaitForSingleObject(child.info.hProcess, 10000);
  ::CloseHandle(child.info.hThread);
  ::CloseHandle(child.info.hProcess);
  if (child.output != nullptr) ::CloseHandle(child.output);
  child.ok = false;
}

// Reads the child's output until a line holds text (at most 30 s of output).
std::string LineWith(Program& child, const std::string& text) {
  std::string all;
  char buffer[512];
  DWORD got = 0;
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < end && ::ReadFile(child.output, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    all.append(buffer, got);
    const size_t at = all.find(text);
    if (at != std::string::npos && all.find('\n', at) != std::string::npos) {
      const size_t from = all.rfind('\n', at) == std::string::npos ? 0 : all.rfind('\n', at) + 1;
      return all.substr(from, all.find('\n', at) - from);
    }
  }
  return "";
}

int Startup(const std::string& program, const std::string& folder, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    Program child = Start(program, "", folder, false);
    if (!child.ok) return 1;
    HWND window = nullptr;
    const bool shown = WaitFor([&] { return (window = TopWindow(child.info.dwProcessId, "KYV Miner")) != nullptr; },
                               std::chrono::seconds(60));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!shown) {
      std::printf("run %d: no main window within 60 s\n", i + 1);
      End(child, nullptr);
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
    End(child, window);
  }
  std::sort(times.begin(), times.end());
  std::printf("median: %.0f ms\n", times[times.size() / 2]);
  return 0;
}

// Prints every visible top-level window of process pid with its children.
void Dump(DWORD pid) {
  std::vector<HWND> tops;
  ::EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tops));
  for (HWND top : tops) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(top, &owner);
    if (owner != pid || !::IsWindowVisible(top)) continue;
    std::printf("window %s \"%s\"\n", Narrow(ClassOf(top)).c_str(), Text(top).c_str());
    for (HWND child : Children(top)) {
      std::printf("  %s id %d%s \"%s\"\n", Narrow(ClassOf(child)).c_str(), ::GetDlgCtrlID(child),
                  ::IsWindowVisible(child) ? "" : " hidden", Text(child).c_str());
    }
  }
}

// Answers the directory picker that a click opened: the dialog of process
// pid with this caption, its file name field set to folder, then OK.
bool AnswerPicker(DWORD pid, const std::string& caption, const std::string& folder) {
  HWND dialog = nullptr;
  const bool opened = WaitFor(
      [&] {
        struct Search {
          DWORD pid;
          const std::string* caption;
          HWND found = nullptr;
        } search{pid, &caption};
        ::EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
              auto* s = reinterpret_cast<Search*>(param);
              DWORD owner = 0;
              ::GetWindowThreadProcessId(window, &owner);
              if (owner != s->pid || !::IsWindowVisible(window) || ClassOf(window) != L"#32770") return TRUE;
              if (Text(window) != *s->caption) return TRUE;
              s->found = window;
              return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return (dialog = search.found) != nullptr;
      },
      std::chrono::seconds(20));
  if (!opened) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  HWND field = nullptr;
  for (HWND child : Children(dialog)) {
    if (ClassOf(child) == L"Edit" && ::IsWindowVisible(child)) field = child;
  }
  if (field == nullptr) return false;
  SetText(field, folder);
  HWND ok = ::GetDlgItem(dialog, IDOK);
  if (ok == nullptr) return false;
  Click(ok);
  return WaitFor([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }, std::chrono::seconds(20));
}

bool Check(bool held, const char* what) {
  std::printf("%s: %s\n", held ? "ok" : "FAILED", what);
  std::fflush(stdout);
  return held;
}

int Run(const std::string& program, const std::string& poolProgram, const std::string& work,
        const std::string& plots, const std::string& capacity) {
  // "url=<address>" names a pool that is already running.
  Program pool;
  std::string url;
  if (poolProgram.rfind("url=", 0) == 0) {
    url = poolProgram.substr(4);
  } else {
    pool = Start(poolProgram, "--port 0 --target-deadline 18446744073709551615", "", true);
    if (!pool.ok) return 1;
    const std::string listening = LineWith(pool, "listening on ");
    const size_t at = listening.find("http://");
    if (!Check(at != std::string::npos, "the pool listens")) return 1;
    url = listening.substr(at);
    url = url.substr(0, url.find_first_of(" \t\r\n"));
  }
  std::printf("pool: %s\n", url.c_str());
  std::ofstream(Wide(work + "\\config.yaml").c_str()) << "plot_dirs: []\nurl: \"" << url << "\"\n";

  const auto started = Clock::now();
  const auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
  Program app = Start(program, "", work, false);
  if (!app.ok) return 1;
  const DWORD pid = app.info.dwProcessId;
  HWND main = nullptr;
  bool all = Check(WaitFor([&] { return (main = TopWindow(pid, "KYV Miner")) != nullptr; }, std::chrono::seconds(60)),
                   "the main window shows");
  HWND task = main ? Child(main, L"Static", "任务") : nullptr;
  all &= Check(task && WaitFor([&] { return Text(task).rfind("任务: ", 0) == 0 && Text(task) != "任务: --"; },
                                std::chrono::seconds(60)),
               "the miner's new block reaches the job label");
  if (task) std::printf("  %s\n", Text(task).c_str());

  // A plot from the plot window.
  HWND plotButton = main ? Child(main, L"Button", "P盘") : nullptr;
  HWND plot = nullptr;
  bool plotted = false;
  if (main && plotButton) {
    Click(plotButton);
    all &= Check(WaitFor([&] { return (plot = TopWindow(pid, "P盘")) != nullptr; }, std::chrono::seconds(20)),
                 "the plot window shows");
  }
  if (plot) {
    Click(Child(plot, L"Button", "..."));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    if (std::getenv("KYV_E2E_DUMP") != nullptr) Dump(pid);
    all &= Check(AnswerPicker(pid, "选择P盘目录", plots), "the plot folder is chosen in the picker");
    // Each edit follows its label.
    const auto field = [&](const std::string& label) {
      HWND named = Child(plot, L"Static", label);
      return named ? ::GetDlgItem(plot, ::GetDlgCtrlID(named) + 1) : nullptr;
    };
    SetText(field("P盘容量"), capacity);
    SetText(field("缓存大小"), "1");
    SetText(field("算力ID"), "123");
    SetText(field("线程数"), "2");
    const auto plotStart = Clock::now();
    Click(Child(plot, L"Button", "开始"));
    HWND infoLabel = nullptr;
    bool done = WaitFor(
        [&] {
          for (HWND child : Children(plot)) {
            if (ClassOf(child) == L"Static" && Text(child) == "已完成") infoLabel = child;
          }
          // The job over without "已完成": the start button is back.
          return infoLabel != nullptr || (Clock::now() - plotStart > std::chrono::seconds(3) &&
                                          Child(plot, L"Button", "开始") != nullptr);
        },
        std::chrono::minutes(10));
    done = done && infoLabel != nullptr;
    if (!done) Dump(pid);
    all &= Check(done, "the plot ends with 已完成");
    plotted = done;
    std::printf("  plotting took %.1f s\n", std::chrono::duration<double>(Clock::now() - plotStart).count());
  }

  // The plot folder added in the main window: the miner restarts and reads it.
  if (plotted) {
    Click(Child(main, L"Button", "添加"));
    all &= Check(AnswerPicker(pid, "选择扫盘目录", plots), "the plot folder is added in the picker");
    HWND list = nullptr;
    for (HWND child : Children(main)) {
      if (ClassOf(child) == WC_LISTVIEWW) list = child;
    }
    HWND capacityLabel = Child(main, L"Static", "容量");
    HWND infoLabel = Child(main, L"Static", "信息");
    const bool mined = WaitFor(
        [&] {
          return list && Cell(list, 0, 1) != "--" && !Cell(list, 0, 1).empty() && capacityLabel &&
                 Text(capacityLabel) != "容量: --" && infoLabel && Text(infoLabel).rfind("信息: 扫盘消耗", 0) == 0;
        },
        std::chrono::seconds(120));
    all &= Check(mined, "the miner reads the plot: capacity cell, capacity and information labels");
    if (list) std::printf("  row: %s | %s | %s\n", Cell(list, 0, 0).c_str(), Cell(list, 0, 1).c_str(), Cell(list, 0, 2).c_str());
    if (capacityLabel) std::printf("  %s\n", Text(capacityLabel).c_str());
    if (infoLabel) std::printf("  %s\n", Text(infoLabel).c_str());
    if (task) std::printf("  %s\n", Text(task).c_str());
  }
  std::printf("scenario took %.1f s\n", seconds());
  End(app, main);
  End(pool, nullptr);
  return all ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Narrow(argv[i]));
  if (args.size() == 4 && args[0] == "startup") return Startup(args[1], args[2], std::stoi(args[3]));
  if (args.size() == 6 && args[0] == "run") return Run(args[1], args[2], args[3], args[4], args[5]);
  std::printf("usage: kyv_e2e_driver startup <exe> <folder> <runs> | run <exe> <pool> <work> <plots> <GB>\n");
  return 2;
}
