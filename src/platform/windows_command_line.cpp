#include "kyv/platform/windows_command_line.h"

namespace kyv::platform {
namespace {

bool NeedsQuotes(const std::string& arg) {
  return arg.empty() || arg.find_first_of(" \t\n\v\"") != std::string::npos;
}

void AppendQuoted(const std::string& arg, std::string& line) {
  if (!NeedsQuotes(arg)) {
    line += arg;
    return;
  }
  line += '"';
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // 2n backslashes give n, and one more escapes the quote.
      line.append(2 * backslashes + 1, '\\');
    } else {
      line.append(backslashes, '\\');
    }
    backslashes = 0;
    line += c;
  }
  // Before the closing quote backslashes must be doubled to stay literal.
  line.append(2 * backslashes, '\\');
  line += '"';
}

}  // namespace

std::string QuoteWindowsCommandLine(const std::vector<std::string>& argv) {
  std::string line;
  for (size_t i = 0; i < argv.size(); ++i) {
    if (i != 0) line += ' ';
    AppendQuoted(argv[i], line);
  }
  return line;
}

}  // namespace kyv::platform
