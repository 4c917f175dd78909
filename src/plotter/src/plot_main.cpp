// Command-line front end shared by the plotters.
#include "kyv/plotter/plot_main.h"

#include <cstdio>
#include <string>

#include "kyv/platform/console.h"
#include "kyv/platform/system.h"
#include "kyv/plotter/plot_check.h"
#include "kyv/plotter/run_plot.h"
#include "kyv/poc/simd.h"

namespace kyv::plotter {
namespace {

int Report(std::string_view program, const std::string& message, int code) {
  platform::WriteText(stderr, std::string(program) + ": " + message + "\n");
  return code;
}

}  // namespace

int PlotMain(std::string_view program, const std::vector<std::string_view>& args,
             const ProducerFactory& makeProducer) {
  if (!args.empty() && args[0] == "-check")
    return CheckMain(program, std::vector<std::string_view>(args.begin() + 1, args.end()));
  auto options = ParsePlotArgs(args);
  if (!options.ok()) return Report(program, options.message(), 2);
  if (options->help) {
    platform::WriteText(stdout, PlotUsage(program));
    return 0;
  }
  // Every argument before the producer exists: its threads, workspaces or
  // device buffers are the first memory a job takes.
  if (Status limits = CheckPlotLimits(*options, platform::LogicalProcessorCount()); !limits.ok())
    return Report(program, limits.message(), 2);
  if (Status target = CheckPlotTarget(*options); !target.ok()) return Report(program, target.message(), 1);
  if (Status simd = poc::InitSimd(platform::GetEnvironmentVariable(poc::kSimdVariable)); !simd.ok())
    return Report(program, simd.message(), 2);
  auto producer = makeProducer(*options);
  if (!producer.ok()) return Report(program, producer.message(), 1);
  Status status = RunPlot(*options, **producer, stdout);
  if (!status.ok()) return Report(program, status.message(), 1);
  return 0;
}

}  // namespace kyv::plotter
