// Command-line front end shared by the plotters: parses the arguments, prints
// the usage for -h or one error line on stderr, applies KYV_SIMD, creates the
// producer and runs the job. Returns the process exit status: 0 on success,
// 2 for bad arguments, the status of the failure's kind for a job that
// failed (kyv/poc/plot_failure.h), 1 for any other failure. Call from main().
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "kyv/plotter/nonce_producer.h"
#include "kyv/plotter/options.h"

namespace kyv::plotter {

using ProducerFactory = std::function<Result<std::unique_ptr<NonceProducer>>(const PlotOptions&)>;

int PlotMain(std::string_view program, const std::vector<std::string_view>& args,
             const ProducerFactory& makeProducer);

}  // namespace kyv::plotter
