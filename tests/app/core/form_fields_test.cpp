// The window state records: the concurrent map, the locked status texts and
// the shared miner pointer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/form_fields.h"
#include "kyv/platform/pipe.h"
#include "kyv/platform/process.h"

namespace kyv::gui {
namespace {

TEST(CapacityMap, ReplacesUnderTheSameKey) {
  CapacityMap map;
  EXPECT_FALSE(map.Lookup("/a").has_value());
  map.Store("/a", "1 TiB");
  map.Store("/a", "2 TiB");
  map.Store("", "0");
  EXPECT_EQ(map.Lookup("/a"), "2 TiB");
  EXPECT_EQ(map.Lookup(""), "0");
  EXPECT_FALSE(map.Lookup("/b").has_value());
}

TEST(FormFields, StartEmpty) {
  TFormMainFields main;
  EXPECT_EQ(main.process.load(), nullptr);
  EXPECT_TRUE(main.pathList.empty());
  EXPECT_EQ(main.jobInfo(), "");
  EXPECT_EQ(main.information(), "");
  EXPECT_EQ(main.capacity(), "");
  TFormPlotFields plot;
  EXPECT_EQ(plot.process, nullptr);
  EXPECT_EQ(plot.filePath, "");
  EXPECT_EQ(plot.nonceNum, 0);
}

// A miner-side writer and a UI-side reader: every read is one whole text.
TEST(FormFields, ConcurrentStatusTextsAndCapacities) {
  TFormMainFields fields;
  fields.setJobInfo("--");
  fields.setInformation("--");
  fields.setCapacity("--");
  const std::string a(300, 'a');
  const std::string b(5, 'b');
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) {
      const std::string& text = i % 2 ? a : b;
      fields.setJobInfo(text);
      fields.setInformation(text);
      fields.setCapacity(text);
      fields.mapCapacity.Store("/plots/" + std::to_string(i % 8), text);
    }
    done = true;
  });
  int bad = 0;
  while (!done.load()) {
    for (const std::string& text : {fields.jobInfo(), fields.information(), fields.capacity()}) {
      if (text != a && text != b && text != "--") ++bad;
    }
    const auto stored = fields.mapCapacity.Lookup("/plots/3");
    if (stored && *stored != a && *stored != b) ++bad;
  }
  writer.join();
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(fields.mapCapacity.Lookup("/plots/7"), a);
}

std::shared_ptr<platform::Process> StartTrue() {  // a child that exits at once
  auto out = platform::Pipe::Create();
  auto err = platform::Pipe::Create();
  EXPECT_TRUE(out.ok() && err.ok());
  if (!out.ok() || !err.ok()) return nullptr;
  platform::Process::StartOptions options;
  options.program = KYV_TEST_CHILD;  // a small program of the platform tests
  options.args = {"--exit", "0"};
  auto process = platform::Process::Start(options, *out, *err);
  EXPECT_TRUE(process.ok()) << process.message();
  return process.ok() ? *process : nullptr;
}

// A handler clears the miner it killed, but not one the supervisor has
// stored since it loaded the pointer.
TEST(SharedProcess, ClearIfKeepsANewerProcess) {
  const auto killed = StartTrue();
  const auto newer = StartTrue();
  ASSERT_TRUE(killed && newer);
  SharedProcess process;
  process.store(killed);
  process.store(newer);
  EXPECT_FALSE(process.clearIf(killed));
  EXPECT_EQ(process.load(), newer);
  EXPECT_TRUE(process.clearIf(newer));
  EXPECT_EQ(process.load(), nullptr);
  EXPECT_FALSE(process.clearIf(newer));
  EXPECT_TRUE(process.clearIf(nullptr));
  EXPECT_TRUE(killed->Wait().ok());
  EXPECT_TRUE(newer->Wait().ok());
}

}  // namespace
}  // namespace kyv::gui
