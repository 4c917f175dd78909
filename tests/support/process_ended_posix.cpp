#include "kyv/testing/process_ended.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace kyv::testing {
namespace {

// The state letter and the parent's id from /proc/<pid>/stat; false when
// the entry cannot be read. The name in parentheses may hold blanks.
bool ReadStat(const std::string& pid, char& state, int64_t& parent) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream rest(text.substr(close + 1));
  return static_cast<bool>(rest >> state >> parent);
}

}  // namespace

bool ProcessEnded(int64_t pid) {
  char state = 0;
  int64_t parent = 0;
  return !ReadStat(std::to_string(pid), state, parent) || state == 'Z';
}

bool WaitUntilEnded(int64_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!ProcessEnded(pid) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ProcessEnded(pid);
}

std::vector<int64_t> LiveChildrenOf(int64_t pid) {
  std::vector<int64_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    char state = 0;
    int64_t parent = 0;
    if (ReadStat(name, state, parent) && parent == pid && state != 'Z') children.push_back(std::stoll(name));
  }
  return children;
}

}  // namespace kyv::testing
