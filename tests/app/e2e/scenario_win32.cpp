/*
 * Plays one complete user session against the real application and pool, printing a verdict for
 * each step. Story runs its steps as a short-circuit chain, in which every step leaves behind what
 * later ones need: the pool's address, the process id, the window handles and the first nonce of
 * the plot. Window steps poll through WaitFor until the expected text shows, and Check reports the
 * outcome together with the last text seen. Whatever the outcome, Run then ends the application
 * first and the pool after it.
 */
#include "scenario_win32.h"

#include <windows.h>
#include <commctrl.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "child_win32.h"
#include "pool_status_win32.h"
#include "ui_probe_win32.h"

namespace kyv::e2e {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

// Typed into the plot window, then expected in the plot file's name and in the pool's accepted
// submission.
constexpr uint64_t kAccount = 123;
constexpr uint64_t kNoncesPerGb = 4096;
// 4096 nonces of 262144 bytes make 1073741824 bytes, so one capacity unit is exactly 2^30 bytes.
constexpr uint64_t kNonceBytes = 262144;
// A new block every few seconds: the miner looks at its folders again at
// every new block. Every deadline is below the target deadline.
constexpr const char* kPoolArgs = "--port 0 --block-time 5 --target-deadline 18446744073709551615";

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Returns held unchanged, so a step can print its verdict and return it in one expression. The
// flush keeps the printed steps visible even if the driver is ended from outside.
bool Check(bool held, const std::string& what, const std::string& seen) {
  std::printf("%s: %s\n", held ? "ok" : "FAILED", what.c_str());
  if (!seen.empty()) std::printf("  %s%s\n", held ? "" : "last seen: ", seen.c_str());
  std::fflush(stdout);
  return held;
}

// The miner's capacity text for a plot of gb units of 2^30 bytes.
std::string TibText(int gb) {
  char text[32];
  // 0 gives "0.0000 TiB" and 1 gives "0.0010 TiB" (1/1024 = 0.00098 rounded), so four decimals are
  // enough to tell even the smallest plot from an empty folder.
  std::snprintf(text, sizeof text, "%.4f TiB", gb / 1024.0);
  return text;
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Carries the state of a single run. The steps are not independent: each relies on members set by
// the ones before it, so they are called in the order Run gives and a story is not run twice.
class Story {
 public:
  Story(const ScenarioPaths& paths, int gb) : paths_(paths), gb_(gb) {}

  bool Run() {
    const auto start = Clock::now();
    // The && chain skips all steps after the first failure, which keeps them from using handles or
    // an address that were never set.
    const bool held = StartPool() && WriteSettings() && StartApplication() && MinerReports() && OpenPlotWindow() &&
                      Plot() && FindPlotFile() && MinerTakesPlot() && PoolAccepts();
    if (!held && app_.ok) {
      // This must come before End, since the windows to list disappear with the process.
      Dump(app_.info.dwProcessId);
      std::printf("the end of the application's output:\n%s\n", TailOf(output_, 40).c_str());
    }
    // With no main window found, main_ is null, so End posts no close message and ends the process
    // by force after 20 s. An application that never started counts as closed here, but held is
    // already false then.
    const bool closed = !app_.ok || Check(End(app_, main_, seconds(20)),
                                          "the application ends when its main window closes", "");
    End(pool_, nullptr, seconds(0));
    std::printf("the story took %.1f s\n", SecondsSince(start));
    return held && closed;
  }

 private:
  bool StartPool() {
    pool_ = Start(paths_.pool, kPoolArgs, "", "");
    const std::string line = pool_.ok ? LineWith(pool_, "listening on ", seconds(30)) : "";
    const size_t at = line.find("http://");
    // Cuts the address at the next blank. Without one, find_first_of gives npos, and substr clips
    // the huge count to the end of the line.
    if (at != std::string::npos) url_ = line.substr(at, line.find_first_of(" \t", at) - at);
    return Check(!url_.empty(), "the pool listens", url_);
  }

  bool WriteSettings() {
    // Single quotes: YAML takes the backslashes of the path as they are.
    std::ofstream settings(Wide(paths_.work + "\\config.yaml").c_str());
    settings << "url: \"" << url_ << "\"\nplot_dirs:\n  - '" << paths_.plots << "'\n";
    // Closing flushes the file, so good() covers the final write too, and the application finds
    // complete settings when it starts.
    settings.close();
    return Check(settings.good(), "the settings are written", paths_.work + "\\config.yaml");
  }

  bool StartApplication() {
    output_ = paths_.work + "\\output.txt";
    app_ = Start(paths_.application, "", paths_.work, output_);
    if (!app_.ok) return Check(false, "the application starts", paths_.application);
    pid_ = app_.info.dwProcessId;
    const auto start = Clock::now();
    const bool shown = WaitFor([&] { return (main_ = TopWindow(pid_, "KYV Miner")) != nullptr; }, seconds(60));
    char took[64];
    std::snprintf(took, sizeof took, "after %.1f s", SecondsSince(start));
    if (!Check(shown, "the main window shows", took)) return false;
    // The labels are found by the start of their captions, once. The handles stay the same when
    // the texts change, so later steps read them again without a new search.
    task_ = Child(main_, L"Static", "任务");
    info_ = Child(main_, L"Static", "信息");
    capacity_ = Child(main_, L"Static", "容量");
    list_ = Child(main_, WC_LISTVIEWW, "");
    return Check(task_ && info_ && capacity_ && list_, "the main window has its status labels and its list", "");
  }

  std::string MainSeen() {
    return Text(task_) + " | " + Text(info_) + " | " + Text(capacity_) + " | row: " + Cell(list_, 0, 0) + " | " +
           Cell(list_, 0, 1) + " | " + Cell(list_, 0, 2);
  }

  // The labels after a block and its scan, and the folder's row, with the
  // capacity the miner reported.
  bool MainShows(const std::string& capacity) {
    // The text "任务: --" also starts with the wanted prefix, so it is excluded by name: a label
    // without a job must not pass.
    return StartsWith(Text(task_), "任务: ") && Text(task_) != "任务: --" &&
           StartsWith(Text(info_), "信息: 扫盘消耗") && Text(capacity_) == "容量: " + capacity &&
           Cell(list_, 0, 0) == paths_.plots && Cell(list_, 0, 1) == capacity;
  }

  bool MinerReports() {
    // The plot folder is still empty, so "0.0000 TiB" is expected. Seeing this first proves that
    // the later capacity in MinerTakesPlot is a change.
    const bool shown = WaitFor([&] { return MainShows(TibText(0)); }, seconds(60));
    return Check(shown, "the miner's lines reach the job, information and capacity labels and the folder's capacity cell",
                 MainSeen());
  }

  bool OpenPlotWindow() {
    Click(Child(main_, L"Button", "P盘"));
    const bool shown = WaitFor([&] { return (plot_ = TopWindow(pid_, "P盘")) != nullptr; }, seconds(20));
    if (!Check(shown, "the plot window shows", "")) return false;
    Click(Child(plot_, L"Button", "..."));
    // A closed picker alone does not prove the choice; an edit in the plot window must also begin
    // with the chosen path.
    const bool chosen = AnswerPicker(pid_, "选择P盘目录", paths_.plots) &&
                        WaitFor([&] { return Child(plot_, L"Edit", paths_.plots) != nullptr; }, seconds(5));
    return Check(chosen, "the plot folder is chosen in the picker and shown", "");
  }

  // The edit that follows the label with this caption.
  HWND PlotField(const std::string& label) {
    HWND named = Child(plot_, L"Static", label);
    // Relies on the plot window numbering each edit one above its label. A null label gives null,
    // which Plot reports before it types anything.
    return named ? ::GetDlgItem(plot_, ::GetDlgCtrlID(named) + 1) : nullptr;
  }

  // The plot window's information label: its one label without a fixed caption.
  HWND PlotInfoLabel() {
    // The information label has no stable text to search for, so it is found by elimination. A new
    // label with a fixed caption must be added here, or it could be taken for this one.
    static const std::set<std::string> fixed{"保存路径", "算力ID", "P盘容量", "GB", "缓存大小", "线程数"};
    for (HWND child : Children(plot_)) {
      if (ClassOf(child) == L"Static" && fixed.count(Text(child)) == 0) return child;
    }
    return nullptr;
  }

  bool Plot() {
    HWND label = PlotInfoLabel();
    // The order is capacity, cache size, account and thread count; the SetText calls below index
    // into it.
    const HWND fields[] = {PlotField("P盘容量"), PlotField("缓存大小"), PlotField("算力ID"), PlotField("线程数")};
    if (!Check(label && fields[0] && fields[1] && fields[2] && fields[3], "the plot window has its fields", "")) {
      return false;
    }
    SetText(fields[0], std::to_string(gb_));
    SetText(fields[1], "1");
    SetText(fields[2], std::to_string(kAccount));
    SetText(fields[3], "2");
    const auto start = Clock::now();
    Click(Child(plot_, L"Button", "开始"));
    if (!Check(WaitFor([&] { return Child(plot_, L"Button", "停止") != nullptr; }, seconds(20)),
               "the plot job starts: the start button turns into 停止", Text(label))) {
      return false;
    }
    // Until "已完成", or the start button back for a while without it (the
    // window sets the button before the label, so a moment apart is normal).
    std::string last;
    std::string progress;
    std::optional<Clock::time_point> buttonBack;
    WaitFor(
        [&] {
          last = Text(label);
          // Kept apart from last because "已完成" overwrites the progress text, and the check below
          // needs proof that progress was shown.
          if (StartsWith(last, "当前进度")) progress = last;
          if (last == "已完成") return true;
          if (Child(plot_, L"Button", "开始") == nullptr) {
            // Any poll without the start button clears the timer, so only more than two unbroken
            // seconds of it end the wait early. The verdict comes from last, not from WaitFor's
            // result.
            buttonBack.reset();
          } else if (!buttonBack) {
            buttonBack = Clock::now();
          }
          return buttonBack && Clock::now() - *buttonBack > seconds(2);
        },
        std::chrono::minutes(5));
    char took[64];
    std::snprintf(took, sizeof took, "after %.1f s", SecondsSince(start));
    return Check(!progress.empty(), "the plotter's progress reaches the plot window's label", progress) &&
           Check(last == "已完成", "the plot ends with 已完成", last == "已完成" ? took : last);
  }

  bool FindPlotFile() {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(Wide(paths_.plots + "\\*").c_str(), &found);
    uint64_t size = 0;
    if (search != INVALID_HANDLE_VALUE) {
      do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        names.push_back(Narrow(found.cFileName));
        // Holds the size of the last file listed, which is meaningful only because the check below
        // insists on exactly one file.
        size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
      } while (::FindNextFileW(search, &found));
      ::FindClose(search);
    }
    const uint64_t nonces = static_cast<uint64_t>(gb_) * kNoncesPerGb;
    std::string seen;
    for (const auto& name : names) seen += name + " ";
    uint64_t account = 0;
    uint64_t count = 0;
    int used = 0;
    const bool named = names.size() == 1 &&
                       std::sscanf(names[0].c_str(), "%" SCNu64 "_%" SCNu64 "_%" SCNu64 "%n", &account, &startNonce_,
                                   &count, &used) == 3 &&
                       static_cast<size_t>(used) == names[0].size();
    const bool held = named && account == kAccount && count == nonces && size == nonces * kNonceBytes;
    return Check(held, "the folder holds the one finished plot file of the right size",
                 seen + "(" + std::to_string(size) + " bytes)");
  }

  bool MinerTakesPlot() {
    const bool shown = WaitFor([&] { return MainShows(TibText(gb_)); }, seconds(60));
    return Check(shown, "the miner takes the new plot in: the capacity cell and the capacity label", MainSeen());
  }

  bool PoolAccepts() {
    // The end is exclusive: a one-unit plot that starts at nonce 0 covers 0 to 4095, and end is
    // 4096.
    const uint64_t end = startNonce_ + static_cast<uint64_t>(gb_) * kNoncesPerGb;
    std::string seen = "no answer from the pool's status page";
    const bool accepted = WaitFor(
        [&] {
          const auto submissions = PoolSubmissions(url_);
          if (!submissions) return false;
          seen = std::to_string(submissions->size()) + " submissions";
          for (const PoolSubmission& s : *submissions) {
            if (s.account == kAccount && s.nonce >= startNonce_ && s.nonce < end && s.accepted) {
              seen = "height " + std::to_string(s.height) + ", nonce " + std::to_string(s.nonce);
              return true;
            }
            if (!s.accepted) seen += "; refused: " + s.reason;
          }
          // WaitFor alone would poll every 5 ms; this pause keeps the HTTP requests to about two a
          // second.
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          return false;
        },
        seconds(60));
    return Check(accepted, "the pool accepts a deadline of a nonce of the new plot", seen);
  }

  // A reference, so the caller's paths must outlive the story; RunScenario's temporary ends within
  // the call.
  const ScenarioPaths& paths_;
  const int gb_;
  Program pool_;
  std::string url_;
  Program app_;
  std::string output_;
  DWORD pid_ = 0;
  HWND main_ = nullptr;
  HWND task_ = nullptr;
  HWND info_ = nullptr;
  HWND capacity_ = nullptr;
  HWND list_ = nullptr;
  HWND plot_ = nullptr;
  uint64_t startNonce_ = 0;
};

}  // namespace

bool RunScenario(const ScenarioPaths& paths, int capacityGb) { return Story(paths, capacityGb).Run(); }

}  // namespace kyv::e2e
