// Test fixtures: scripted stand-ins for the plotter (and the shared
// temporary folder).
//
// A fake plotter is a copy of the scripted fake plotter program
// (fake_plotter_main.cpp) at a given path, with its script in a file beside
// it that the environment names. Test code: failures throw.
#pragma once

#include <filesystem>
#include <string>

#include "kyv/testing/temp_folder.h"

namespace kyv::testing {

// Installs the fake plotter at file (creating its folder; a copy already
// there, possibly still running, is kept) to run script from now on.
void WriteFakePlotter(const std::filesystem::path& file, const std::string& script);

// The script command that writes each argument on a line of its own into file.
std::string RecordArguments(const std::filesystem::path& file);

std::string ReadWholeFile(const std::filesystem::path& file);

}  // namespace kyv::testing
