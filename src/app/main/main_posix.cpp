// kyv-miner: the desktop application. It reads no command-line arguments.
#include "main/startup.h"

int main(int argc, char** argv) { kyv::app::RunApplication(argc, argv); }
