// The miner output interpreter: turns the miner's log lines into status.
//
// Each miner run has two reader threads. The output reader reads the miner's
// standard output line by line and hands every line to HandleMinerLine, which
// recognises four markers and reports to a MinerStatusSink (the main window):
//   "path="           a plot directory and its size -> storeCapacity, its rows
//   "height="         a new block -> updateTask, updateScanInfo(scanning)
//   "finished:"       a scan ended -> updateScanInfo(consumed + roundtime)
//   "total capacity=" the plots counted -> updateCapacity
// and then copies the line, plus one more line feed, to standard output. The
// error reader only copies. A StopSignal, set once by the runner after the
// miner has exited and both read ends were interrupted, ends the readers.
//
// Threads: the readers call the sink from their own thread; the sink reaches
// the UI thread itself. Nothing here fails: unreadable input is skipped.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/stop_signal.h"
#include "kyv/platform/pipe.h"

namespace kyv::gui {

// What the output reader changes; each call returns when its effect is done.
class MinerStatusSink {
 public:
  virtual ~MinerStatusSink() = default;
  virtual void storeCapacity(const std::string& directory, std::string size) = 0;
  // On the UI thread: the list's rows of `directory` show what storeCapacity
  // stored for it (the effect of updateList on those rows, at the cost of
  // those rows alone).
  virtual void refreshList(const std::string& directory) = 0;
  virtual void updateTask(const std::string& text) = 0;
  virtual void updateScanInfo(const std::string& text) = 0;
  virtual void updateCapacity(const std::string& text) = 0;
};

// Applies the four rules to one line (its line end included). Returns whether
// the line is to be echoed: false only for a directory line whose directory
// text is empty.
bool HandleMinerLine(std::string_view line, MinerStatusSink& sink);

// The reader loops; each returns at the end of its stream or at the first
// check after `stop` was set.
void RunOutputReader(std::shared_ptr<platform::ReadEnd> source, const StopSignal& stop, MinerStatusSink& sink);
void RunErrorReader(std::shared_ptr<platform::ReadEnd> source, const StopSignal& stop);

}  // namespace kyv::gui
