// Test helper: runs a program with arguments (no shell), capturing its exit
// status, standard output and standard error; and files in a fresh
// temporary directory. POSIX only, like the tests that use it.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Starts a program with posix_spawn, sends its two output streams to files in a temporary
// directory, waits for the exit and then reads the files back. Files rather than pipes mean the
// child cannot block on a full pipe while the caller just waits. Spawn and WaitExit are separate
// steps: a pid from Spawn has to go to WaitExit once, and the output is read after that. The log
// directory lives as long as its TempDir, so the text is copied out before the function returns.
extern char** environ;

namespace kyv::testing {

struct ToolResult {
  int exitCode = -1;
  std::string out, err;
};

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer that
    // outlives the call.
    std::string templ = (std::filesystem::temp_directory_path() / "kyv-plot-test-XXXXXX").string();
    path_ = mkdtemp(templ.data());
  }
  ~TempDir() {
    std::error_code ec;
    // Entries of a directory without write permission cannot be removed, so the owner's rights
    // come back first. The error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Starts the program; returns its pid (or -1), with output going to files.
inline pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& out, const std::filesystem::path& err) {
  std::vector<char*> argv;
  // Owns the strings that argv points into. It is filled completely before data() is taken, since
  // growth would move the strings.
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  // posix_spawn returns an error number and does not search PATH, so program must be a path.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

inline int WaitExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  // Exit status 3 gives 3; death by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline ToolResult RunTool(const std::string& program, const std::vector<std::string>& args) {
  TempDir logs;
  const auto out = logs.path() / "out", err = logs.path() / "err";
  ToolResult r;
  const pid_t pid = Spawn(program, args, out, err);
  // A failed start keeps exitCode at -1 and both texts empty.
  if (pid < 0) return r;
  r.exitCode = WaitExit(pid);
  r.out = ReadAll(out);
  r.err = ReadAll(err);
  return r;
}

inline std::string Md5Sum(const std::filesystem::path& file) {
  TempDir logs;
  const pid_t pid = Spawn("/usr/bin/md5sum", {file.string()}, logs.path() / "out", logs.path() / "err");
  if (pid < 0 || WaitExit(pid) != 0) return "md5sum failed";
  // md5sum prints 32 hex digits and then the file name; only the digits are kept.
  return ReadAll(logs.path() / "out").substr(0, 32);
}

}  // namespace kyv::testing
