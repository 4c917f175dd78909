// kyv-gpuplot: writes a PoC2 plot file with nonces computed on OpenCL
// devices. Errors go to standard error as one line each (a kernel build
// failure adds the build log) and the exit status is 1.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "kyv/gpuplot/cl_devices.h"
#include "kyv/gpuplot/devices_file.h"
#include "kyv/gpuplot/gpu_plot.h"
#include "kyv/gpuplot/kernel_sources.h"
#include "kyv/gpuplot/nonce_engine.h"
#include "kyv/gpuplot/options.h"
#include "kyv/gpuplot/plot_writer.h"
#include "kyv/gpuplot/program_dir.h"

namespace {

using namespace kyv::gpuplot;

// Flushes standard output first so that pending progress text appears before the error. Returns 1
// so that callers can return its result as the exit status.
int fail(const std::string& message) {
  std::cout << std::flush;
  std::cerr << message << "\n" << std::flush;
  return 1;
}

int listDevices() {
  auto platforms = ListPlatforms();
  if (!platforms) return fail(platforms.message());
  std::cout << FormatDeviceList(*platforms) << std::flush;
  return 0;
}

// Goes from the cheap checks to the costly ones: configuration files, memory limit, devices, and
// the plot file last. A device that cannot be opened therefore fails before any plot file is
// created. On a later failure the writer goes out of scope unfinished and removes its temporary
// file.
int plot(const GpuPlotOptions& options) {
  auto programDir = ProgramDirectory();
  if (!programDir) return fail(programDir.message());
  const std::string devicesPath =
      options.devicesFile ? *options.devicesFile : (*programDir / "devices.txt").string();
  auto devices = LoadDevicesFile(devicesPath);
  if (!devices) return fail(devices.message());
  auto sources = LoadKernelSources(*programDir / "kernel");
  if (!sources) return fail(sources.message());

  PlotJob job{options.account, options.startNonce, options.nonces};
  // Without -mem the job keeps its default batchLimit.
  if (options.memBytes) {
    // The memory is split evenly and rounded down to whole nonces: 1 GiB over 3 devices is
    // 357913941 bytes each, which holds 1365 nonces of 256 KiB.
    const uint64_t perDevice = *options.memBytes / devices->size() / kNonceBytes;
    if (perDevice == 0) {
      return fail("-mem is too small: each device needs at least 256 KiB (one nonce)");
    }
    job.batchLimit = perDevice;
  }

  std::vector<std::unique_ptr<GpuNonceEngine>> engines;
  for (const DeviceConfig& config : *devices) {
    auto engine = GpuNonceEngine::Open(config, *sources);
    if (!engine) return fail(engine.message());
    engines.push_back(std::move(*engine));
  }
  auto writer = PlotWriter::Create(options.path, options.account, options.startNonce,
                                   options.nonces);
  if (!writer) return fail(writer.message());
  if (kyv::Status s = RunGpuPlot(job, engines, **writer, std::cout); !s) {
    // Ends the progress line, which has no newline of its own, before the error is printed.
    std::cout << "\n";
    return fail(s.message());
  }
  std::cout << "\n" << std::flush;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto options = ParseOptions(args);
  if (!options) return fail(options.message() + "\n" + UsageText());
  // Help is tested before the list option, so -h wins when both are given.
  if (options->help) {
    std::cout << UsageText() << std::flush;
    return 0;
  }
  if (options->list) return listDevices();
  return plot(*options);
}
