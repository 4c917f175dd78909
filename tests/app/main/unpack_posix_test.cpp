// unpack writes the three programs into ~/miner, runnable, on every start.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "assets/assets.h"
#include "main/unpack.h"
#include "kyv/testing/scoped_env.h"
#include "kyv/testing/temp_folder.h"
#include "utils/home.h"

namespace kyv::app {
namespace {

// Reads in binary mode so the bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Unpack, WritesTheThreeProgramsRunnableAndReplacesChangedOnes) {
  kyv::testing::TempFolder home("home");
  // Set before unpack, which finds its folder through HOME. Declared after the folder, so it is
  // destroyed first.
  kyv::testing::ScopedEnv homeVariable("HOME", home.path());
  EXPECT_EQ(utils::GetHomePath("miner/scavenger.exe"), home.path() + "/miner/scavenger.exe");

  unpack();
  const std::string folder = home.path() + "/miner/";
  for (const char* name : {"scavenger.exe", "gpuPlotGenerator.exe", "XPlotter.exe"}) {
    EXPECT_EQ(Slurp(folder + name), *assets::Asset(name)) << name;
    struct stat st {};
    ASSERT_EQ(::stat((folder + name).c_str(), &st), 0) << name;
    // The mask keeps the execute bits of owner, group and others, and all three must be set: 0755
    // gives 0111, 0644 gives 0.
    EXPECT_EQ(st.st_mode & 0111, 0111u) << name << " must be executable";
  }
  EXPECT_FALSE(utils::PathExists(folder + "devices.txt"));

  // A file the user put in place, with other bits, is replaced at the next start.
  { std::ofstream(folder + "XPlotter.exe", std::ios::trunc) << "someone else's program"; }
  ::chmod((folder + "XPlotter.exe").c_str(), 0600);
  // The second run must restore the mode as well as the bytes: writing into the existing file
  // would leave it at 0600, and 0600 & 0111 is 0.
  unpack();
  EXPECT_EQ(Slurp(folder + "XPlotter.exe"), *assets::Asset("XPlotter.exe"));
  struct stat st {};
  ASSERT_EQ(::stat((folder + "XPlotter.exe").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0111u);
}

// A link planted where a tool goes, to the user's own file or to a name that
// does not exist yet, is replaced by the tool: its target is never written,
// created or made executable.
TEST(Unpack, ReplacesALinkInTheToolsFolderAndLeavesItsTargetAlone) {
  kyv::testing::TempFolder home("home");
  kyv::testing::ScopedEnv homeVariable("HOME", home.path());
  const std::string folder = home.path() + "/miner/";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string own = home.path() + "/notes.txt";
  const std::string absent = home.path() + "/absent";
  { std::ofstream(own) << "the user's own file"; }
  ASSERT_EQ(::chmod(own.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(own.c_str(), (folder + "scavenger.exe").c_str()), 0);
  ASSERT_EQ(::symlink(absent.c_str(), (folder + "XPlotter.exe").c_str()), 0);

  unpack();
  EXPECT_TRUE(Slurp(own) == "the user's own file") << "the link's target was written";
  struct stat st {};
  ASSERT_EQ(::stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_FALSE(utils::PathExists(absent));
  for (const char* name : {"scavenger.exe", "XPlotter.exe"}) {
    ASSERT_EQ(::lstat((folder + name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name << " is still a link";
    EXPECT_EQ(st.st_mode & 0111, 0111u) << name;
    EXPECT_TRUE(Slurp(folder + name) == *assets::Asset(name)) << name;
  }
}

TEST(SaveFile, UnknownNameWritesNothing) {
  kyv::testing::TempFolder home("home");
  kyv::testing::ScopedEnv homeVariable("HOME", home.path());
  // Differs from the real program name by its capital S alone, so the lookup must be
  // case-sensitive.
  saveFile(home.path(), "Scavenger.exe");
  EXPECT_FALSE(utils::PathExists(home.path() + "/Scavenger.exe"));
}

}  // namespace
}  // namespace kyv::app
