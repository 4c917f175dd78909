// kyv-miner: the desktop application. It reads no command-line arguments.
// SIGTERM, SIGHUP and SIGINT close it as its window's close box does.
#include "main/startup.h"
#include "main/termination_signals.h"

int main(int argc, char** argv) {
  kyv::app::BlockTerminationSignals();
  kyv::app::RunApplication(argc, argv, kyv::app::WatchTerminationSignals);
}
