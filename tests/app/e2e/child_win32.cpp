/*
 * Launches child processes with their output sent to an anonymous pipe or a file, and later
 * collects that output and the exit. Start fills a Program whose handles stay open until End
 * closes them and resets the struct, so End comes last for each started child. LineWith works on a
 * child started with a pipe, while TailOf opens a file by path and needs no Program. Paths and
 * arguments arrive as UTF-8 and go through Wide before the wide Windows calls.
 */
#include "child_win32.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "ui_probe_win32.h"

namespace kyv::e2e {

Program Start(const std::string& program, const std::string& args, const std::string& folder,
              const std::string& outputFile) {
  Program child;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE writeEnd = nullptr;
  if (outputFile.empty()) {
    // CreatePipe applies the inheritable attributes to both ends, so the flag is then cleared on
    // the read end, which belongs to the driver alone.
    if (!::CreatePipe(&child.output, &writeEnd, &inherit, 0)) return child;
    ::SetHandleInformation(child.output, HANDLE_FLAG_INHERIT, 0);
  } else {
    writeEnd = ::CreateFileW(Wide(outputFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writeEnd == INVALID_HANDLE_VALUE) {
      std::printf("cannot create %s: error %lu\n", outputFile.c_str(), ::GetLastError());
      return child;
    }
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  // The quotes keep a program path with spaces in one argument. CreateProcessW may write into the
  // command line, hence a mutable string passed through data().
  std::wstring command = L"\"" + Wide(program) + L"\" " + Wide(args);
  const std::wstring wideFolder = Wide(folder);
  child.ok = ::CreateProcessW(Wide(program).c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                              folder.empty() ? nullptr : wideFolder.c_str(), &startup, &child.info) != 0;
  // The error is read before CloseHandle can replace it. The driver's copy of the write end must
  // be closed after the start: while it stayed open, the pipe would not break when the child ends,
  // and LineWith could only run out its limit.
  if (!child.ok) std::printf("cannot start %s: error %lu\n", program.c_str(), ::GetLastError());
  ::CloseHandle(writeEnd);
  return child;
}

std::string LineWith(Program& child, const std::string& text, std::chrono::milliseconds limit) {
  std::string all;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (child.output != nullptr && std::chrono::steady_clock::now() < end && all.size() < (1u << 20)) {
    DWORD waiting = 0;
    if (!::PeekNamedPipe(child.output, nullptr, 0, nullptr, &waiting, nullptr)) break;  // the child has ended
    if (waiting == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    char buffer[512];
    DWORD got = 0;
    if (!::ReadFile(child.output, buffer, std::min<DWORD>(waiting, sizeof buffer), &got, nullptr)) break;
    all.append(buffer, got);
    // The search covers everything read so far, because text and its line end may arrive in
    // different reads.
    const size_t at = all.find(text);
    const size_t lineEnd = at == std::string::npos ? at : all.find('\n', at);
    if (lineEnd != std::string::npos) {
      // For "a\nlistening on X\r\n" the text is found at 2, the previous newline is at 1, so the
      // line runs from 2 to the newline at 17 and then loses its '\r'.
      const size_t from = all.rfind('\n', at) == std::string::npos ? 0 : all.rfind('\n', at) + 1;
      std::string line = all.substr(from, lineEnd - from);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
  }
  return "";
}

bool End(Program& child, HWND window, std::chrono::milliseconds limit) {
  if (!child.ok) return false;
  if (window != nullptr) ::PostMessageW(window, WM_CLOSE, 0, 0);
  const bool exited = ::WaitForSingleObject(child.info.hProcess, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
  // TerminateProcess only requests the end, so a second bounded wait follows before the handles
  // are closed.
  if (!exited) ::TerminateProcess(child.info.hProcess, 1);
  ::WaitForSingleObject(child.info.hProcess, 10000);
  ::CloseHandle(child.info.hThread);
  ::CloseHandle(child.info.hProcess);
  if (child.output != nullptr) ::CloseHandle(child.output);
  // The reset clears ok, so a second End returns at once instead of using closed handles.
  child = Program{};
  return exited;
}

std::string TailOf(const std::string& path, int maxLines) {
  // The sharing flags admit a writer that still has the file open, as when Story::Run takes the
  // tail before it ends the application.
  HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "";
  LARGE_INTEGER size{};
  ::GetFileSizeEx(file, &size);
  constexpr LONGLONG kTail = 65536;
  LARGE_INTEGER from{};
  from.QuadPart = std::max<LONGLONG>(0, size.QuadPart - kTail);
  ::SetFilePointerEx(file, from, nullptr, FILE_BEGIN);
  std::string text(static_cast<size_t>(std::min<LONGLONG>(size.QuadPart, kTail)), '\0');
  DWORD got = 0;
  if (!::ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) got = 0;
  ::CloseHandle(file);
  text.resize(got);
  size_t start = text.size();
  // Walks back over maxLines + 1 newlines, the file's final one being the first. With "a\nb\nc\n"
  // and maxLines 2 it stops on the newline after a, and the result is that newline followed by the
  // lines b and c.
  for (int lines = 0; start > 0 && lines <= maxLines;) {
    --start;
    if (text[start] == '\n') ++lines;
  }
  return text.substr(start);
}

}  // namespace kyv::e2e
