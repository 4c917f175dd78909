// kyv-plot: the CPU plot generator.
#include <memory>
#include <string_view>
#include <vector>

#include "kyv/plotter/cpu_producer.h"
#include "kyv/plotter/plot_main.h"

int main(int argc, char** argv) {
  // The views point into argv, which outlives the call; argv[0] is left out because PlotMain gets
  // the program name separately.
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return kyv::plotter::PlotMain(
      "kyv-plot", args,
      [](const kyv::plotter::PlotOptions& options)
          -> kyv::Result<std::unique_ptr<kyv::plotter::NonceProducer>> {
        // The conversion to the base class pointer is explicit, so Result receives exactly its
        // value type.
        return std::unique_ptr<kyv::plotter::NonceProducer>(
            std::make_unique<kyv::plotter::CpuNonceProducer>(options.threads));
      });
}
