/*
 * Installs the prebuilt fake plotter once per path and steers it through a script file beside it.
 * The script's path travels in this process's environment, so WriteFakePlotter must run before the
 * plotter is started.
 */
#include "fake_plotter.h"

#include <fstream>
#include <sstream>

#include "kyv/testing/scoped_env.h"

namespace kyv::testing {

namespace fs = std::filesystem;

void WriteFakePlotter(const fs::path& file, const std::string& script) {
  fs::create_directories(file.parent_path());
  if (!fs::exists(file)) fs::copy_file(KYV_FAKE_PLOTTER, file);
  const fs::path scriptFile = file.string() + ".script";
  // The temporary stream closes at the end of this statement, so the script is complete before a
  // plotter can read it.
  std::ofstream(scriptFile, std::ios::binary | std::ios::trunc) << script;
  SetEnv("KYV_FAKE_PLOTTER_SCRIPT", scriptFile.string());
}

std::string RecordArguments(const fs::path& file) { return "args " + file.string() + "\n"; }

std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace kyv::testing
