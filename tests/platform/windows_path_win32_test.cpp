// win32::SystemPath, the one conversion every file call of the Windows build
// uses: short paths only widened, long ones made full and put in the
// namespace of \\?\ (of \\?\UNC\ for shares).
#include "kyv/platform/windows_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kyv/platform/system.h"
#include "kyv/platform/win32_text.h"

namespace kyv::platform {
namespace {

TEST(WindowsPathWin32, SystemPathTable) {
  const std::string a(260, 'a');
  const std::wstring wa(260, L'a');
  const Result<std::string> cwd = CurrentDirectory();
  ASSERT_TRUE(cwd.ok()) << cwd.message();
  const std::wstring wcwd = win32::Widen(*cwd);
  const std::wstring here = wcwd.back() == L'\\' ? wcwd : wcwd + L"\\";
  struct Case {
    std::string path;
    std::wstring system;
  };
  const std::vector<Case> cases = {
      {"config.yaml", L"config.yaml"},
      {"C:/short/\xE6\x8C\x96\xE7\x9F\xBF", L"C:/short/\u6316\u77FF"},
      {"", L""},
      {"C:\\" + a, L"\\\\?\\C:\\" + wa},
      {"C:/x/../\xE6\x8C\x96\xE7\x9F\xBF \xE5\xB7\xA5\xE5\x85\xB7/./" + a, L"\\\\?\\C:\\\u6316\u77FF \u5DE5\u5177\\" + wa},
      {"\\\\server\\share\\" + a, L"\\\\?\\UNC\\server\\share\\" + wa},
      {"\\\\?\\C:\\" + a, L"\\\\?\\C:\\" + wa},
      // Short, but long once joined to the current folder.
      {std::string(250, 'r'), L"\\\\?\\" + here + std::wstring(250, L'r')},
  };
  for (const Case& c : cases) EXPECT_EQ(win32::SystemPath(c.path), c.system) << c.path;
}

}  // namespace
}  // namespace kyv::platform
