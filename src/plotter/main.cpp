// kyv-plot: the CPU plot generator.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kyv/platform/program_arguments.h"
#include "kyv/plotter/cpu_producer.h"
#include "kyv/plotter/plot_main.h"

int main(int argc, char** argv) {
  const std::vector<std::string> all = kyv::platform::ProgramArguments(argc, argv);
  const std::vector<std::string_view> args(all.begin() + (all.empty() ? 0 : 1), all.end());
  return kyv::plotter::PlotMain(
      "kyv-plot", args,
      [](const kyv::plotter::PlotOptions& options)
          -> kyv::Result<std::unique_ptr<kyv::plotter::NonceProducer>> {
        return std::unique_ptr<kyv::plotter::NonceProducer>(
            std::make_unique<kyv::plotter::CpuNonceProducer>(options.threads));
      });
}
