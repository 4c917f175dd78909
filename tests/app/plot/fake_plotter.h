// Test fixtures: scripted stand-ins for the plotter (and the shared
// temporary folder).
//
// A fake plotter is a POSIX shell script written to a given path with mode
// 0755; the body is shell code run with the plotter's arguments.
#pragma once

#include <filesystem>
#include <string>

#include "kyv/testing/temp_folder.h"

namespace kyv::testing {

// Writes "#!/bin/sh" and body to file (creating its folder) and makes it
// executable.
void WriteFakePlotter(const std::filesystem::path& file, const std::string& body);

// Shell code that writes each argument on a line of its own into file.
std::string RecordArguments(const std::filesystem::path& file);

std::string ReadWholeFile(const std::filesystem::path& file);

}  // namespace kyv::testing
