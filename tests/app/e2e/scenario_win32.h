// The end-to-end story of the Windows application, run from outside through
// its windows: kyv-pool.exe on a port of the system's choice; config.yaml in
// the work folder with the pool's address and the (empty) plot folder; the
// application started there, and the miner it carries reporting the block,
// the finished scan, the total capacity and the folder's capacity cell; a
// plot of the given capacity made from the plot window through the carried
// plotter until it shows "已完成"; then the miner taking the new plot in at
// the next block (the capacity cell and the capacity label) and the pool
// accepting a deadline of one of its nonces; last, the application ending
// when its main window closes.
//
// Called once, from the driver's main thread. Each step prints "ok: ..." or
// "FAILED: ..." with what it last saw; the story stops at the first failed
// step, shows the application's windows and the end of its output, and ends
// the programs it started. Every wait is bounded.
#pragma once

#include <string>

namespace kyv::e2e {

struct ScenarioPaths {
  std::string application;  // kyv-miner.exe
  std::string pool;         // kyv-pool.exe
  std::string work;         // the application's working folder, empty
  std::string plots;        // the plot folder, empty
};

// True when every step held.
bool RunScenario(const ScenarioPaths& paths, int capacityGb);

}  // namespace kyv::e2e
