// QuoteWindowsCommandLine against a table of exact command lines and a
// round trip through a parser that follows the CommandLineToArgvW rules for
// the arguments after the program name.
#include "kyv/platform/windows_command_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kyv::platform {
namespace {

// The argument rules: blanks and tabs separate arguments outside quotes;
// 2n backslashes before a quote give n and the quote toggles quoting; 2n+1
// give n and a literal quote; other backslashes are literal.
std::vector<std::string> ParseArguments(const std::string& line) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = line.size();
  for (;;) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= n) return args;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      if (line[i] == '\\') {
        size_t k = 0;
        while (i < n && line[i] == '\\') ++k, ++i;
        if (i < n && line[i] == '"') {
          arg.append(k / 2, '\\');
          if (k % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(k, '\\');
        }
      } else if (line[i] == '"') {
        quoted = !quoted;
        ++i;
      } else {
        arg += line[i++];
      }
    }
    args.push_back(arg);
  }
}

TEST(WindowsCommandLine, Table) {
  struct Case {
    std::vector<std::string> argv;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{"prog", "a", "b"}, "prog a b"},
      {{"prog", ""}, "prog \"\""},
      {{"prog", "", ""}, "prog \"\" \"\""},
      {{"C:\\Program Files\\x.exe", "-c"}, "\"C:\\Program Files\\x.exe\" -c"},
      {{"prog", "a b"}, "prog \"a b\""},
      {{"prog", "tab\there"}, "prog \"tab\there\""},
      {{"prog", "a\"b"}, "prog \"a\\\"b\""},
      {{"prog", "a\\b"}, "prog a\\b"},
      {{"prog", "a\\"}, "prog a\\"},
      {{"prog", "a b\\"}, "prog \"a b\\\\\""},
      {{"prog", "a\\\"b"}, "prog \"a\\\\\\\"b\""},
      {{"prog", "\\\\server\\share dir\\"}, "prog \"\\\\server\\share dir\\\\\""},
      {{"prog", "-c", "D:\\work/config.yaml"}, "prog -c D:\\work/config.yaml"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteWindowsCommandLine(c.argv), c.line);
}

TEST(WindowsCommandLine, RoundTripsRandomArguments) {
  const std::string alphabet = "a \t\"\\";
  std::mt19937 random(12345);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> argv = {"prog"};
    const int count = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < count; ++i) {
      std::string arg;
      const int length = static_cast<int>(random() % 7);
      for (int j = 0; j < length; ++j) arg += alphabet[random() % alphabet.size()];
      argv.push_back(arg);
    }
    const std::string line = QuoteWindowsCommandLine(argv);
    EXPECT_EQ(ParseArguments(line), argv) << line;
  }
}

}  // namespace
}  // namespace kyv::platform
