// kyv-gpuplot: the plot generator of kyv-plot with the nonces computed on
// OpenCL devices. Takes kyv-plot's options plus -d <devices file> (default
// devices.txt beside the program) and -l (list the OpenCL platforms and
// devices). Writes the same file with the same progress lines and errors.
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kyv/gpuplot/cl_devices.h"
#include "kyv/gpuplot/devices_file.h"
#include "kyv/gpuplot/gpu_producer.h"
#include "kyv/gpuplot/kernel_sources.h"
#include "kyv/gpuplot/program_dir.h"
#include "kyv/platform/console.h"
#include "kyv/platform/program_arguments.h"
#include "kyv/plotter/plot_main.h"

namespace {

using namespace kyv::gpuplot;

constexpr std::string_view kProgram = "kyv-gpuplot";
const std::set<std::string_view> kValueOptions = {"-id", "-sn", "-n", "-t", "-path", "-mem"};
constexpr const char* kGpuUsage =
    "  -d <file>    devices file, one line per device: platform device globalWork localWork"
    " hashesPerCall (default: devices.txt beside the program)\n"
    "  -l           list the OpenCL platforms and devices\n";

int Report(const std::string& message, int code) {
  kyv::platform::WriteText(stderr, std::string(kProgram) + ": " + message + "\n");
  return code;
}

int ListDevices() {
  auto platforms = ListPlatforms();
  if (!platforms) return Report(platforms.message(), 1);
  kyv::platform::WriteText(stdout, FormatDeviceList(*platforms));
  return 0;
}

kyv::Result<std::unique_ptr<kyv::plotter::NonceProducer>> MakeProducer(
    const std::optional<std::string>& devicesFile) {
  auto programDir = ProgramDirectory();
  if (!programDir) return programDir.error();
  auto devices =
      LoadDevicesFile(devicesFile ? *devicesFile : (*programDir / "devices.txt").string());
  if (!devices) return devices.error();
  auto sources = LoadKernelSources(*programDir / "kernel");
  if (!sources) return sources.error();
  auto producer = GpuNonceProducer::Open(*devices, *sources);
  if (!producer) return producer.error();
  return std::unique_ptr<kyv::plotter::NonceProducer>(std::move(*producer));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> all = kyv::platform::ProgramArguments(argc, argv);
  std::vector<std::string_view> args;
  std::optional<std::string> devicesFile;
  bool list = false;
  bool help = false;
  for (size_t i = 1; i < all.size(); ++i) {
    const std::string_view arg = all[i];
    if (arg == "-l") {
      list = true;
    } else if (arg == "-d") {
      if (i + 1 >= all.size()) return Report("-d needs a value", 2);
      devicesFile = all[++i];
    } else {
      help = help || arg == "-h" || arg == "--help";
      args.push_back(arg);
      // The plotter's options with a value: the value goes along unread.
      if (kValueOptions.contains(arg) && i + 1 < all.size()) args.push_back(all[++i]);
    }
  }
  if (list && !help) return ListDevices();
  const int status = kyv::plotter::PlotMain(
      kProgram, args, [&](const kyv::plotter::PlotOptions&) { return MakeProducer(devicesFile); });
  if (help && status == 0) kyv::platform::WriteText(stdout, kGpuUsage);
  return status;
}
