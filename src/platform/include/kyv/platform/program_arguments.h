// The program's command-line arguments as UTF-8 texts, taken once at its
// entry point.
//
// POSIX: argv as the system gives it. Windows: the C runtime's narrow argv is
// in the ANSI code page and has already lost every letter outside it (a
// folder "挖矿 工具" arrives as "?? ??"), so the arguments come from the
// UTF-16 command line (GetCommandLineW, split by CommandLineToArgvW) and argc
// and argv are not looked at. Any thread; no failure: a command line the
// system cannot split gives argv as it stands.
#pragma once

#include <string>
#include <vector>

namespace kyv::platform {

// Every argument, the program's own name first.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace kyv::platform
