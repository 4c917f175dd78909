#include "fake_plotter.h"

#include <fstream>
#include <sstream>

namespace kyv::testing {

void WriteFakePlotter(const std::filesystem::path& file, const std::string& body) {
  std::filesystem::create_directories(file.parent_path());
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "#!/bin/sh\n" << body << "\n";
  }
  using std::filesystem::perms;
  std::filesystem::permissions(file, perms::owner_all | perms::group_read | perms::group_exec |
                                         perms::others_read | perms::others_exec);
}

std::string RecordArguments(const std::filesystem::path& file) {
  return "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + file.string() + "'\n";
}

std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace kyv::testing
