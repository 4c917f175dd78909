// Home folder rules and the slash-path cleaning they rely on.
#include <gtest/gtest.h>

#include "utils/home.h"
#include "utils/path.h"

namespace kyv::utils {
namespace {

TEST(CleanPath, FollowsTheSlashOnlyRules) {
  // Only the forward slash separates elements. In "a\/.." the element is "a\", which ".." removes,
  // leaving "."; "C:\x\..\y" is a single element and stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"", "."},          {"a//b", "a/b"},       {"a/./b/", "a/b"},   {"a/b/../c", "a/c"},
      {"../a", "../a"},   {"a/../..", ".."},     {"/../a", "/a"},     {"/", "/"},
      {"//", "/"},        {"C:\\x\\..\\y", "C:\\x\\..\\y"},            {"a\\/..", "."},
      {"C:\\Users\\ann\\/miner", "C:\\Users\\ann\\/miner"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(CleanPath(in), want) << in;
}

TEST(JoinPath, DropsEmptyElements) {
  // Joining nothing gives the empty text, not the "." that CleanPath makes of an empty path.
  EXPECT_EQ(JoinPath({"", ""}), "");
  EXPECT_EQ(JoinPath({"", "scavenger.exe"}), "scavenger.exe");
  EXPECT_EQ(JoinPath({"/home/ann/", "miner/x"}), "/home/ann/miner/x");
  EXPECT_EQ(JoinPath({".", "config.yaml"}), "config.yaml");
}

TEST(DirPart, IsEverythingBeforeTheLastSlash) {
  // Without a forward slash there is no folder part, however many backslashes the path has.
  EXPECT_EQ(DirPart("C:\\apps\\miner.exe"), ".");
  EXPECT_EQ(DirPart("C:/apps/miner.exe"), "C:/apps");
  EXPECT_EQ(DirPart("/usr/bin/kyv-miner"), "/usr/bin");
  EXPECT_EQ(DirPart("/kyv-miner"), "/");
  EXPECT_EQ(DirPart("./bin//kyv-miner"), "bin");
}

TEST(HomeJoin, CleansSlashesBeforeTurningBackslashes) {
  EXPECT_EQ(HomeJoin("C:\\Users\\ann", "miner"), "C:/Users/ann/miner");
  EXPECT_EQ(HomeJoin("C:\\Users\\ann", "miner/scavenger.exe"), "C:/Users/ann/miner/scavenger.exe");
  // The join gives "C:\Users\ann\/miner", where cleaning sees one slash; the backslash before it
  // is turned only afterwards, so the double slash stays.
  EXPECT_EQ(HomeJoin("C:\\Users\\ann\\", "miner"), "C:/Users/ann//miner");
  EXPECT_EQ(HomeJoin("/home/ann/", "miner"), "/home/ann/miner");
}

TEST(HomeWindows, PrefersDriveAndPathThenProfile) {
  EXPECT_EQ(*homeWindowsFrom("C:", "\\Users\\ann", "D:\\profile"), "C:\\Users\\ann");
  // The drive counts only together with a path; if either is blank, the profile is used.
  EXPECT_EQ(*homeWindowsFrom("C:", "", "D:\\profile"), "D:\\profile");
  EXPECT_EQ(*homeWindowsFrom("", "\\Users\\ann", "D:\\profile"), "D:\\profile");
  const auto blank = homeWindowsFrom("C:", "", "");
  ASSERT_FALSE(blank.ok());
  EXPECT_EQ(blank.message(), "HOMEDRIVE, HOMEPATH, and USERPROFILE are blank");
}

}  // namespace
}  // namespace kyv::utils
