// kyv-mine: mines the plot files of the settings' directories against a pool.
#include <cstdio>
#include <string>
#include <string_view>

#include "kyv/miner/logger.h"
#include "kyv/miner/miner.h"
#include "kyv/miner/rolling_file.h"
#include "kyv/miner/settings.h"
#include "kyv/miner/version.h"
#include "kyv/poc/simd.h"
#include "kyv/settings/keys.h"

namespace {

constexpr const char* kUsage =
    "usage: kyv-mine [-c <settings file>] [-h] [-V]\n"
    "  -c FILE   settings file (default config.yaml)\n"
    "  -h        show this help\n"
    "  -V        show the version\n";

kyv::miner::LogPattern PatternOrDefault(const std::string& text, const std::string& fallback, std::string& warning) {
  auto pattern = kyv::miner::LogPattern::Compile(text);
  if (pattern) return *pattern;
  warning = pattern.message() + "; using the default pattern";
  return *kyv::miner::LogPattern::Compile(fallback);
}

}  // namespace

int main(int argc, char** argv) {
  std::string config(kyv::settings::kFileName);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "-V" || arg == "--version") {
      std::printf("%s %s\n", kyv::miner::kProgramName, kyv::miner::kVersion);
      return 0;
    }
    if (arg == "-c" && i + 1 < argc) {
      config = argv[++i];
      continue;
    }
    std::fprintf(stderr, "kyv-mine: unknown argument \"%s\"\n%s", argv[i], kUsage);
    return 1;
  }

  auto settings = kyv::miner::LoadSettings(config);
  if (!settings) {
    std::fprintf(stderr, "kyv-mine: %s\n", settings.message().c_str());
    return 1;
  }

  kyv::miner::Logger log;
  std::string consoleWarning, fileWarning;
  log.AddSink(kyv::miner::MakeConsoleSink(
      PatternOrDefault(settings->consoleLogPattern, kyv::miner::DefaultConsolePattern(), consoleWarning)));
  std::string sizeWarning;
  const uint64_t logBytes = kyv::miner::LogFileLimitBytes(settings->logfileMaxSize, sizeWarning);
  auto file = kyv::miner::RollingFile::Open("log", logBytes,
                                            static_cast<int>(settings->logfileMaxCount));
  auto filePattern =
      PatternOrDefault(settings->logfileLogPattern, kyv::miner::DefaultLogfilePattern(), fileWarning);
  if (file) log.AddSink(kyv::miner::MakeFileSink(filePattern, std::move(*file)));
  for (const std::string& warning : settings->warnings) log.Warn(warning);
  if (!sizeWarning.empty()) log.Warn(sizeWarning);
  if (!consoleWarning.empty()) log.Warn(std::string(kyv::settings::KeyName(kyv::settings::Key::kConsoleLogPattern)) + ": " + consoleWarning);
  if (!fileWarning.empty()) log.Warn(std::string(kyv::settings::KeyName(kyv::settings::Key::kLogfileLogPattern)) + ": " + fileWarning);
  if (!file) log.Warn(file.message() + "; logging to the console only");

  if (auto simd = kyv::poc::InitSimdFromEnv(); !simd) log.Warn(simd.message());
  log.Info(std::string(kyv::miner::kProgramName) + " " + kyv::miner::kVersion + ": hashing with " +
           kyv::poc::SimdName(kyv::poc::ActiveSimd()));

  kyv::miner::Miner miner(std::move(*settings), log);
  return miner.Run();
}
