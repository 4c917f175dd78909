/*
 * Feeds small texts to the parser of the devices file and compares the resulting configurations or
 * error messages. Accepted texts must give their devices in file order; refused ones must name the
 * source and, where one line is to blame, its number. The loader is tested only for a path that
 * cannot be opened.
 */
#include "kyv/gpuplot/devices_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kyv::gpuplot {
namespace {

TEST(DevicesFile, ParsesDeviceLines) {
  struct Case {
    const char* text;
    std::vector<DeviceConfig> devices;
  };
  // The last newline may be missing, tabs and repeated blanks separate numbers, a carriage return
  // is ignored, and comment or blank lines add no device.
  const Case cases[] = {
      {"0 0 8192 256 8192\n", {{0, 0, 8192, 256, 8192}}},
      {"0 0 8192 256 8192", {{0, 0, 8192, 256, 8192}}},
      {"1\t2  64 8 100\r\n", {{1, 2, 64, 8, 100}}},
      {"# platform device global local hashes\n\n0 0 16 4 3000\n  \n0 1 32 8 8192\n",
       {{0, 0, 16, 4, 3000}, {0, 1, 32, 8, 8192}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = ParseDevicesFile(c.text, "devices.txt");
    ASSERT_TRUE(parsed.ok()) << parsed.message();
    EXPECT_EQ(*parsed, c.devices);
  }
}

TEST(DevicesFile, RejectsMalformedLinesWithTheirNumber) {
  struct Case {
    const char* text;
    const char* message;
  };
  const char* kLayout =
      "expected five numbers: platform device globalWork localWork hashesPerCall";
  // A message ending in a blank stands for that text followed by kLayout. 99999999999 is refused
  // because it does not fit in 32 bits.
  const Case cases[] = {
      {"0 0 8192 256\n", "devices.txt line 1: "},
      {"0 0 16 4 3000\n0 0 8192 256 8192 1\n", "devices.txt line 2: "},
      {"0 0 -16 4 3000\n", "devices.txt line 1: "},
      {"0 0 16x 4 3000\n", "devices.txt line 1: "},
      {"0 0 99999999999 4 3000\n", "devices.txt line 1: "},
      {"0 0 16 0 3000\n", "devices.txt line 1: work sizes and hashes per call must be at least 1"},
      {"", "devices.txt: no device listed"},
      {"# nothing\n\n", "devices.txt: no device listed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = ParseDevicesFile(c.text, "devices.txt");
    ASSERT_FALSE(parsed.ok());
    // rfind from position 0 finds the text only at the very start, which makes this a prefix test.
    EXPECT_EQ(parsed.message().rfind(c.message, 0), 0u) << parsed.message();
    if (std::string(c.message).back() == ' ') {
      EXPECT_EQ(parsed.message(), std::string(c.message) + kLayout);
    }
  }
}

TEST(DevicesFile, MissingFileNamesThePath) {
  auto loaded = LoadDevicesFile("/nonexistent/devices.txt");
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.message(), "Cannot open the devices file /nonexistent/devices.txt");
}

}  // namespace
}  // namespace kyv::gpuplot
