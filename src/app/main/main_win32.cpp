// kyv-miner.exe: the desktop application, a GUI program (no console). It
// reads no command-line arguments; the program's own path, the first of
// them, comes from the UTF-16 command line as UTF-8.
#include "kyv/platform/windows_api.h"

#include <string>
#include <vector>

#include "kyv/platform/program_arguments.h"
#include "main/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  std::vector<std::string> args = kyv::platform::ProgramArguments(0, nullptr);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  kyv::app::RunApplication(static_cast<int>(args.size()), argv.data());
}
