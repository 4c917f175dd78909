// One application per settings folder, tried from outside on the real
// kyv-miner.exe: started in the work folder, its main window minimised, a
// second start there ends by itself with status 0 and the first window is
// restored and in the foreground, with one miner running on the machine;
// then the first is killed, and the next start comes up with its window.
//
// Called once, from the driver's main thread. Each step prints "ok: ..." or
// "FAILED: ..."; the story stops at the first failed step and ends the
// programs it started. Every wait is bounded.
#pragma once

#include <string>

namespace kyv::e2e {

// True when every step held. work is an empty folder.
bool RunInstanceStory(const std::string& application, const std::string& work);

}  // namespace kyv::e2e
