// kyv-mine: mines the plot files of the settings' directories against a pool.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kyv/miner/logger.h"
#include "kyv/miner/miner.h"
#include "kyv/miner/rolling_file.h"
#include "kyv/miner/settings.h"
#include "kyv/miner/version.h"
#include "kyv/platform/console.h"
#include "kyv/platform/program_arguments.h"
#include "kyv/platform/system.h"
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
  using kyv::platform::WriteText;
  const std::vector<std::string> args = kyv::platform::ProgramArguments(argc, argv);
  std::string config(kyv::settings::kFileName);
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "-h" || arg == "--help") {
      WriteText(stdout, kUsage);
      return 0;
    }
    if (arg == "-V" || arg == "--version") {
      WriteText(stdout, std::string(kyv::miner::kProgramName) + " " + kyv::miner::kVersion + "\n");
      return 0;
    }
    if (arg == "-c" && i + 1 < args.size()) {
      config = args[++i];
      continue;
    }
    WriteText(stderr, "kyv-mine: unknown argument \"" + args[i] + "\"\n" + kUsage);
    return 1;
  }

  auto settings = kyv::miner::LoadSettings(config);
  if (!settings) {
    WriteText(stderr, "kyv-mine: " + settings.message() + "\n");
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

  if (auto simd = kyv::poc::InitSimd(kyv::platform::GetEnvironmentVariable(kyv::poc::kSimdVariable)); !simd)
    log.Warn(simd.message());
  log.Info(std::string(kyv::miner::kProgramName) + " " + kyv::miner::kVersion + ": hashing with " +
           kyv::poc::SimdName(kyv::poc::ActiveSimd()));

  kyv::miner::Miner miner(std::move(*settings), log);
  return miner.Run();
}
