#include "fake_plotter.h"

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "temp_home.h"

namespace kyv::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::mt19937_64 random(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = fs::temp_directory_path() / ("kyv-plot-test-" + std::to_string(random() % 1000000000));
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void WriteFakePlotter(const fs::path& file, const std::string& script) {
  fs::create_directories(file.parent_path());
  if (!fs::exists(file)) fs::copy_file(KYV_FAKE_PLOTTER, file);
  const fs::path scriptFile = file.string() + ".script";
  std::ofstream(scriptFile, std::ios::binary | std::ios::trunc) << script;
  SetTestEnvironment("KYV_FAKE_PLOTTER_SCRIPT", scriptFile.string());
}

std::string RecordArguments(const fs::path& file) { return "args " + file.string() + "\n"; }

std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace kyv::testing
