// kyv-miner.exe: the desktop application, a GUI program (no console). It
// reads no command-line arguments; the program's own path, the first of
// them, comes from the UTF-16 command line as UTF-8.
#include "kyv/platform/windows_api.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "kyv/platform/win32_text.h"
#include "main/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 0; wide != nullptr && i < argc; ++i) args.push_back(kyv::platform::win32::Narrow(wide[i]));
  if (wide != nullptr) LocalFree(wide);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  kyv::app::RunApplication(static_cast<int>(args.size()), argv.data());
}
