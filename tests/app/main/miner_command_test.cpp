// The miner's settings path, from the invocation path and the working folder.
#include <set>

#include <gtest/gtest.h>

#include "gui/main/miner_command.h"

namespace kyv::gui {
namespace {

TEST(MinerSettingsPath, BesideTheProgramElseInTheWorkingFolder) {
  const std::set<std::string> files = {"C:/apps/config.yaml", "config.yaml", "/opt/kyv/config.yaml"};
  const auto exists = [&](const std::string& p) { return files.count(p) > 0; };
  const auto cwd = [] { return std::string("D:\\work"); };
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\apps\\miner.exe", "config.yaml"},
      {"C:/apps/miner.exe", "C:/apps/config.yaml"},
      {"C:/other/miner.exe", "D:\\work/config.yaml"},
      {"/opt/kyv/bin/../kyv-miner", "/opt/kyv/config.yaml"},
      {"kyv-miner", "config.yaml"},
  };
  for (const auto& [invocation, want] : cases) EXPECT_EQ(MinerSettingsPath(invocation, exists, cwd), want) << invocation;

  // An unreadable working folder gives the bare name; a missing file is used all the same.
  EXPECT_EQ(MinerSettingsPath("/nowhere/x", exists, [] { return std::string(); }), "config.yaml");
  EXPECT_EQ(MinerSettingsPath("/nowhere/x", [](const std::string&) { return false; }, cwd), "D:\\work/config.yaml");
}

}  // namespace
}  // namespace kyv::gui
