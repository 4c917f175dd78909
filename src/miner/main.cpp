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

namespace {

constexpr const char* kUsage =
    "usage: kyv-mine [-c <settings file>] [-h] [-V]\n"
    "  -c FILE   settings file (default config.yaml)\n"
    "  -h        show this help\n"
    "  -V        show the version\n";

kyv::miner::LogPattern PatternOrDefault(const std::string& text, const char* fallback, std::string& warning) {
  auto pattern = kyv::miner::LogPattern::Compile(text);
  if (pattern) return *pattern;
  warning = pattern.message() + "; using the default pattern";
  return *kyv::miner::LogPattern::Compile(fallback);
}

}  // namespace

int main(int argc, char** argv) {
  using kyv::platform::WriteText;
  const std::vector<std::string> args = kyv::platform::ProgramArguments(argc, argv);
  std::string config = "config.yaml";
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
      PatternOrDefault(settings->console_log_pattern, kyv::miner::kDefaultConsolePattern, consoleWarning)));
  std::string sizeWarning;
  const uint64_t log_bytes = kyv::miner::LogFileLimitBytes(settings->logfile_max_size, sizeWarning);
  auto file = kyv::miner::RollingFile::Open("log", log_bytes,
                                            static_cast<int>(std::min<int64_t>(settings->logfile_max_count, 1000)));
  auto filePattern =
      PatternOrDefault(settings->logfile_log_pattern, kyv::miner::kDefaultLogfilePattern, fileWarning);
  if (file) log.AddSink(kyv::miner::MakeFileSink(filePattern, std::move(*file)));
  if (!sizeWarning.empty()) log.Warn(sizeWarning);
  if (!consoleWarning.empty()) log.Warn("console_log_pattern: " + consoleWarning);
  if (!fileWarning.empty()) log.Warn("logfile_log_pattern: " + fileWarning);
  if (!file) log.Warn(file.message() + "; logging to the console only");

  if (auto simd = kyv::poc::InitSimd(kyv::platform::GetEnvironmentVariable(kyv::poc::kSimdVariable)); !simd)
    log.Warn(simd.message());
  log.Info(std::string(kyv::miner::kProgramName) + " " + kyv::miner::kVersion + ": hashing with " +
           kyv::poc::SimdName(kyv::poc::ActiveSimd()));

  kyv::miner::Miner miner(std::move(*settings), log);
  return miner.Run();
}
