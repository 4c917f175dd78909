// Fixture of the plot window tests: a home folder of its own (TempHome, so
// the plot job finds its plotter at <home>/miner/XPlotter.exe), a
// real plot directory, a settable free-space figure, and helpers that pump
// the UI thread's events while waiting for the window to change.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "fake_plotter.h"
#include "kyv/testing/scoped_env.h"
#include "gui/plot/tform_plot.h"
#include "temp_home.h"

namespace kyv::testing {

class PlotWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  gui::TFormPlot* NewWindow();
  // Chooses dir through the picker (queued answer) and fills the edits.
  void Fill(gui::TFormPlot* form, const std::string& dir, const std::string& capacity, const std::string& cache,
            const std::string& id, const std::string& threads);
  void WritePlotter(const std::string& body);
  // Pumps events until cond holds or the limit passes; returns cond().
  bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Waits until the window's job has ended, however it ended.
  bool WaitIdle(gui::TFormPlot* form);

  TempHome home_;
  std::filesystem::path plotDir_;
  std::filesystem::path plotter_;
  uint64_t freeBytes_ = 0;
};

}  // namespace kyv::testing
