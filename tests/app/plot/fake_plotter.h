// Test fixtures: a temporary folder and scripted stand-ins for the plotter.
//
// A fake plotter is a POSIX shell script written to a given path with mode
// 0755; the body is shell code run with the plotter's arguments. The folder
// is removed with everything in it when the TempFolder goes.
#pragma once

#include <filesystem>
#include <string>

namespace kyv::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes "#!/bin/sh" and body to file (creating its folder) and makes it
// executable.
void WriteFakePlotter(const std::filesystem::path& file, const std::string& body);

// Shell code that writes each argument on a line of its own into file.
std::string RecordArguments(const std::filesystem::path& file);

std::string ReadWholeFile(const std::filesystem::path& file);

}  // namespace kyv::testing
