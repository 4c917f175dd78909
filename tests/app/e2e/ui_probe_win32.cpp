/*
 * Reads and operates another process's windows through window messages, and converts between UTF-8
 * and UTF-16 for the rest of the driver. TopWindow and Child find windows by owner, class and
 * caption, building on Children, ClassOf and Text. The messages that wait for an answer carry a
 * time limit, so a hung application yields an empty or zero result instead of blocking the driver.
 * Callers therefore repeat their probes through WaitFor until the state they want appears. No
 * state is kept between calls.
 */
#include "ui_probe_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace kyv::e2e {

namespace {

constexpr UINT kMessageLimitMs = 2000;

}  // namespace

std::wstring Wide(const std::string& text) {
  // The first call only measures. As the length is passed explicitly, no terminating null is
  // counted, and empty or failed input gives size 0 and an empty result.
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(size, 0)), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                        nullptr);
  return text;
}

bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the clock, so it runs at least once even with a zero limit. A
  // slow condition is not interrupted and can stretch the wait past the limit.
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string Text(HWND window) {
  wchar_t buffer[1024];
  DWORD_PTR length = 0;
  // Windows itself carries WM_GETTEXT's buffer across processes, so a local one works here, unlike
  // in Cell.
  if (!::SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer),
                             SMTO_ABORTIFHUNG, kMessageLimitMs, &length)) {
    return "";
  }
  return Narrow(std::wstring(buffer, std::min<size_t>(length, std::size(buffer) - 1)));
}

std::wstring ClassOf(HWND window) {
  wchar_t name[128];
  const int length = ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return std::wstring(name, static_cast<size_t>(std::max(length, 0)));
}

HWND TopWindow(DWORD pid, const std::string& caption, const wchar_t* className) {
  // EnumWindows takes a plain function pointer, so the lambda cannot capture; the criteria and the
  // result travel through the LPARAM.
  struct Search {
    DWORD pid;
    const std::string* caption;
    const wchar_t* className;
    HWND found = nullptr;
  } search{pid, &caption, className};
  ::EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        // TRUE goes on to the next window and FALSE stops. Owner and visibility are tested first,
        // so Text sends its message only to windows of the wanted process.
        if (owner != s->pid || !::IsWindowVisible(window)) return TRUE;
        if (s->className != nullptr && ClassOf(window) != s->className) return TRUE;
        if (Text(window) != *s->caption) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> Children(HWND parent) {
  // EnumChildWindows also descends into children of children, so nested controls are in the list.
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

HWND Child(HWND parent, const wchar_t* className, const std::string& prefix) {
  for (HWND child : Children(parent)) {
    // rfind with position 0 tests only the start of the text. An empty prefix matches any text,
    // which finds a control by class alone.
    if (ClassOf(child) == className && Text(child).rfind(prefix, 0) == 0) return child;
  }
  return nullptr;
}

int RowCount(HWND list) {
  DWORD_PTR count = 0;
  if (!::SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, kMessageLimitMs, &count)) return 0;
  return static_cast<int>(count);
}

std::string Cell(HWND list, int row, int column) {
  if (row >= RowCount(list)) return "";
  DWORD pid = 0;
  ::GetWindowThreadProcessId(list, &pid);
  HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process == nullptr) return "";
  constexpr size_t kChars = 512;
  // Windows does not carry the pointers of list-view messages across processes, so the item and
  // its text buffer must lie in the list's own process. One block holds both: the LVITEMW first,
  // then room for 512 characters.
  auto* remote = static_cast<char*>(
      ::VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
  std::string text;
  if (remote != nullptr) {
    LVITEMW item{};
    item.iSubItem = column;
    item.cchTextMax = kChars;
    // This address is valid only in the other process; here it is just a number to pass on. The
    // LVITEMW layout must match as well, so both processes need the same pointer size.
    item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
    SIZE_T moved = 0;
    std::wstring wide(kChars, L'\0');
    DWORD_PTR length = 0;
    if (::WriteProcessMemory(process, remote, &item, sizeof item, &moved) &&
        ::SendMessageTimeoutW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote),
                              SMTO_ABORTIFHUNG, kMessageLimitMs, &length) &&
        ::ReadProcessMemory(process, remote + sizeof(LVITEMW), wide.data(), (kChars - 1) * sizeof(wchar_t),
                            &moved)) {
      text = Narrow(std::wstring(wide.c_str()));
    }
    ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  ::CloseHandle(process);
  return text;
}

void SetText(HWND control, const std::string& text) {
  const std::wstring wide = Wide(text);
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()), SMTO_ABORTIFHUNG,
                        kMessageLimitMs, &result);
}

// Posted, not sent: a handler that opens a modal dialog returns only when the dialog closes, and
// the driver must go on to answer that dialog.
void Click(HWND button) { ::PostMessageW(button, BM_CLICK, 0, 0); }

bool AnswerPicker(DWORD pid, const std::string& caption, const std::string& folder) {
  HWND dialog = nullptr;
  // "#32770" is the window class of standard Windows dialogs; it tells the picker from other
  // windows with the same caption.
  if (!WaitFor([&] { return (dialog = TopWindow(pid, caption, L"#32770")) != nullptr; },
               std::chrono::seconds(20))) {
    return false;
  }
  // The dialog fills its controls after it shows.
  HWND field = nullptr;
  WaitFor(
      [&] {
        for (HWND child : Children(dialog)) {
          // There is no break, so with several visible edits the last one listed is used.
          if (ClassOf(child) == L"Edit" && ::IsWindowVisible(child)) field = child;
        }
        return field != nullptr;
      },
      std::chrono::seconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  HWND ok = ::GetDlgItem(dialog, IDOK);
  if (field == nullptr || ok == nullptr) return false;
  SetText(field, folder);
  Click(ok);
  // Success means that the dialog has gone, destroyed or hidden; whether the folder was taken over
  // is for the caller to check.
  return WaitFor([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }, std::chrono::seconds(20));
}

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
    // Hidden top-level windows are skipped, but hidden children of visible ones are listed and
    // marked, since a control that failed to show may explain a failed step.
    if (owner != pid || !::IsWindowVisible(top)) continue;
    std::printf("window %s \"%s\"\n", Narrow(ClassOf(top)).c_str(), Text(top).c_str());
    for (HWND child : Children(top)) {
      std::printf("  %s id %d%s \"%s\"\n", Narrow(ClassOf(child)).c_str(), ::GetDlgCtrlID(child),
                  ::IsWindowVisible(child) ? "" : " hidden", Text(child).c_str());
    }
  }
  std::fflush(stdout);
}

}  // namespace kyv::e2e
