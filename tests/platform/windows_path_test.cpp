// The long form of full Windows paths: drive paths and shares get their
// prefix, everything else stays as it is.
#include "kyv/platform/windows_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kyv/platform/utf16.h"

namespace kyv::platform {
namespace {

TEST(WindowsPath, LongPathFormTable) {
  struct Case {
    std::u16string full;
    std::u16string longForm;
  };
  const std::vector<Case> cases = {
      {u"C:\\plots\\a", u"\\\\?\\C:\\plots\\a"},
      {u"d:\\", u"\\\\?\\d:\\"},
      {u"C:/plots/\u6316\u77FF \u5DE5\u5177/\u76D8 1", u"\\\\?\\C:\\plots\\\u6316\u77FF \u5DE5\u5177\\\u76D8 1"},
      {u"\\\\server\\share\\plots", u"\\\\?\\UNC\\server\\share\\plots"},
      {u"//server/share/plots", u"\\\\?\\UNC\\server\\share\\plots"},
      // In a namespace already: as given, slashes included.
      {u"\\\\?\\C:\\plots", u"\\\\?\\C:\\plots"},
      {u"\\\\?\\UNC\\server\\share", u"\\\\?\\UNC\\server\\share"},
      {u"\\\\.\\pipe\\kyv", u"\\\\.\\pipe\\kyv"},
      {u"\\??\\C:\\plots", u"\\??\\C:\\plots"},
      // Not full paths: nothing to put in front of them.
      {u"plots\\a", u"plots\\a"},
      {u"\\plots", u"\\plots"},
      {u"C:plots", u"C:plots"},
      {u"\\\\\\x", u"\\\\\\x"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(LongPathForm(c.full), c.longForm) << Utf16ToUtf8(c.full);
}

}  // namespace
}  // namespace kyv::platform
