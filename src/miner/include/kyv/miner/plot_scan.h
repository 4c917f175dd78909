// The plot directory scan.
//
// ScanPlotDirs lists each configured directory (not recursively) and keeps
// the finished PoC2 plot files: names {account}_{start}_{nonces} with exactly
// nonces * 262144 bytes. Everything else is skipped: files still being written
// (a `.plotting` suffix, or any other suffix), PoC1 names with a stagger,
// other names silently; a plot name with the wrong size with a warning. A
// directory that is missing or cannot be listed gives a warning and no files;
// the scan never fails as a whole. Files are grouped into drives by the
// device of their directory, one reader thread per drive.
//
// Each folder and each plot file is counted and mined once, however many
// names lead to it (`p`, `p/`, `p/.`, a link to p, a hard link of a plot
// file): they are told apart by device and file number, not by path. A
// folder listed again under another name is kept in `dirs` with no files and
// one warning; the same name listed again is warned about once and left out;
// a second name of a plot file already found is skipped with a warning.
//
// Each warning names its subject as it stands: the folder's name, and for a
// plot file its path, device, file number, size and time of change. A
// caller that scans again and again (the miner, at every block) repeats a
// warning only when its text or its subject differs from every warning of
// the scan before, so an unusable file is warned about once and again only
// when that file itself changes.
//
// Stateless; any thread. FormatTiB gives the four-decimal TiB text of the
// capacity log lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kyv/poc/plot_file.h"

namespace kyv::miner {

struct PlotFile {
  std::string path;  // directory + "/" + name
  std::string name;
  poc::PlotFileName id;
  bool operator==(const PlotFile&) const = default;
};

struct PlotDir {
  std::string dir;  // as configured
  uint64_t device = 0;
  bool usable = false;  // exists and could be listed
  std::vector<PlotFile> files;
  uint64_t bytes = 0;
  bool operator==(const PlotDir&) const = default;
};

struct ScanWarning {
  std::string text;
  std::string subject;  // what it is about, as described above
  bool operator==(const ScanWarning&) const = default;
};

struct PlotSet {
  std::vector<PlotDir> dirs;
  std::vector<std::vector<PlotFile>> drives;  // one entry per device
  uint64_t total_bytes = 0;
  std::vector<ScanWarning> warnings;
};

PlotSet ScanPlotDirs(const std::vector<std::string>& dirs);

// bytes / 2^40 with four decimals, e.g. "1.5000".
std::string FormatTiB(uint64_t bytes);

}  // namespace kyv::miner
