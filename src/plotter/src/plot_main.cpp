// Command-line front end shared by the plotters.
#include "kyv/plotter/plot_main.h"

#include <cstdio>
#include <string>

#include "kyv/platform/console.h"
#include "kyv/platform/system.h"
#include "kyv/plotter/plot_check.h"
#include "kyv/plotter/run_plot.h"
#include "kyv/poc/plot_failure.h"
#include "kyv/poc/simd.h"
#include "plot_io.h"
#include "plot_lock.h"

namespace kyv::plotter {
namespace {

using poc::PlotFailure;

int Report(std::string_view program, const std::string& message, int code) {
  platform::WriteText(stderr, std::string(program) + ": " + message + "\n");
  return code;
}

// The kind of a job's failure, from its error code.
PlotFailure KindOf(const Error& error) {
  static const struct {
    ErrorCode code;
    PlotFailure kind;
  } kKinds[] = {
      {kPlotNoSpace, PlotFailure::kNoSpace},           {kPlotFolderMissing, PlotFailure::kFolderMissing},
      {kPlotNotAFolder, PlotFailure::kNotAFolder},     {kPlotFolderNotWritable, PlotFailure::kNotWritable},
      {kPlotLocked, PlotFailure::kLocked},             {kPlotExists, PlotFailure::kPlotExists},
      {kPlotNoMemory, PlotFailure::kNoMemory},         {kDiskFull, PlotFailure::kDiskFull},
      {kLinkInTheWay, PlotFailure::kLinkInTheWay},
  };
  for (const auto& entry : kKinds)
    if (entry.code == error.code) return entry.kind;
  return PlotFailure::kOther;
}

int ReportFailure(std::string_view program, const Error& error) {
  return Report(program, error.message, poc::ExitStatusOf(KindOf(error)));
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
  if (Status target = CheckPlotTarget(*options); !target.ok()) return ReportFailure(program, target.error());
  if (Status simd = poc::InitSimd(platform::GetEnvironmentVariable(poc::kSimdVariable)); !simd.ok())
    return Report(program, simd.message(), 2);
  auto producer = makeProducer(*options);
  if (!producer.ok()) return Report(program, producer.message(), 1);
  Status status = RunPlot(*options, **producer, stdout);
  if (!status.ok()) return ReportFailure(program, status.error());
  return 0;
}

}  // namespace kyv::plotter
