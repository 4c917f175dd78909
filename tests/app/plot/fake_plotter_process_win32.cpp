/*
 * Does the fake plotter's process work through the Win32 API and the C runtime's stream modes. The
 * holder is this same executable started again with the holder argument.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include <cstdlib>

#include "fake_plotter_process.h"

namespace kyv::testing {

void UseBinaryOutput() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

void LeaveHolder(const char* /*argv0*/, const std::string& ms) {
  wchar_t self[MAX_PATH];
  if (::GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) std::_Exit(99);
  // Quoted because the path may contain blanks. Widening ms character by character is enough for
  // ASCII digits.
  std::wstring command = L"\"" + std::wstring(self) + L"\" --hold-output-for " + std::wstring(ms.begin(), ms.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // The holder keeps the pipes open only because its standard handles are named here and
  // CreateProcessW is told to inherit handles.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
    std::_Exit(99);
  }
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
}

void EndAsKilled() {
  ::TerminateProcess(::GetCurrentProcess(), 137);
  std::_Exit(99);
}

}  // namespace kyv::testing
