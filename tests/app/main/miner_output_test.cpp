// The miner output interpreter: the four rules, the echo, the reader loop.
#include <thread>

#include <gtest/gtest.h>

#include "config/config.h"
#include "gui/main/miner_output.h"
#include "kyv/platform/delimited_reader.h"
#include "kyv/platform/pipe.h"
#include "recording_sink.h"

namespace kyv::gui {
namespace {

using Calls = std::vector<std::string>;

// Sets the shared language code for one scope and puts the old one back on leaving it, also when a
// failed assertion returns early.
struct LanguageScope {
  explicit LanguageScope(std::string code) : old(config::CurrentConfig().Language.Get()) {
    config::CurrentConfig().Language.Set(std::move(code));
  }
  ~LanguageScope() { config::CurrentConfig().Language.Set(old); }
  std::string old;
};

// One output line with the return value expected of HandleMinerLine and, for each language, the
// sink calls in their order. A call is written as its kind and its text, such as "task 500".
struct LineCase {
  const char* line;
  bool echoed;
  Calls cn;
  Calls en;
};

TEST(HandleMinerLine, WorkedExamplesInBothLanguages) {
  const LineCase cases[] = {
      {"12:00:00 [INFO]  plot files loaded: total drives=2, total capacity=7.25 TiB\r\n", true,
       {"capacity 7.25 TiB"}, {"capacity 7.25 TiB"}},
      {"12:00:00 [INFO]  path=D:\\plots, files=3, size=2.5 TiB\r\n", true,
       {"store D:\\plots=2.5 TiB", "list D:\\plots"}, {"store D:\\plots=2.5 TiB", "list D:\\plots"}},
      {"12:00:05 [INFO]  new block: height=500, scoop=17\r\n", true,
       {"task 500", "info 扫盘中"}, {"task 500", "info Scan ..."}},
      {"12:00:20 [INFO]  round finished: roundtime=950ms, speed=12.5MiB/s\r\n", true,
       {"info 扫盘消耗 950ms"}, {"info Consume 950ms"}},
      {"12:00:20 [INFO]  drive D:\\plots finished, speed=80 MiB/s\r\n", true, {}, {}},
      {"12:00:00 [INFO]  path=, files=0, size=0 TiB\r\n", false, {}, {}},
      // A comma in the directory cuts the key; no "size=" stores the empty text.
      {"path=/mnt/a,b, files=1, size=1 TiB\n", true, {"store /mnt/a=1 TiB", "list /mnt/a"}, {"store /mnt/a=1 TiB", "list /mnt/a"}},
      {"path=/mnt/p, files=1\n", true, {"store /mnt/p=", "list /mnt/p"}, {"store /mnt/p=", "list /mnt/p"}},
      // "height=" without a comma: empty task text, still the scanning text.
      {"new block: height=77\n", true, {"task ", "info 扫盘中"}, {"task ", "info Scan ..."}},
      {"deadline mismatch: height=501, account=1\n", true, {"task 501", "info 扫盘中"},
       {"task 501", "info Scan ..."}},
      // One line can meet several rules, in rule order.
      {"path=/x, size=3 TiB height=9, finished: roundtime=5ms, total capacity=4 TiB\n", true,
       {"store /x=3 TiB height=9, finished: roundtime=5ms, total capacity=4 TiB", "list /x", "task 9", "info 扫盘中",
        "info 扫盘消耗 5ms", "capacity 4 TiB"},
       {"store /x=3 TiB height=9, finished: roundtime=5ms, total capacity=4 TiB", "list /x", "task 9",
        "info Scan ...", "info Consume 5ms", "capacity 4 TiB"}},
      {"Height=5, Path=/x\n", true, {}, {}},
  };
  for (const char* code : {"cn", "en"}) {
    LanguageScope language(code);
    for (const LineCase& c : cases) {
      testing::RecordingSink sink;
      EXPECT_EQ(HandleMinerLine(c.line, sink), c.echoed) << code << ": " << c.line;
      EXPECT_EQ(sink.Calls(), std::string(code) == "cn" ? c.cn : c.en) << code << ": " << c.line;
    }
  }
}

TEST(RunOutputReaderThreads, ReadsLongLinesAndDropsAnUnterminatedTail) {
  LanguageScope language("");
  auto pipe = platform::Pipe::Create();
  ASSERT_TRUE(pipe.ok()) << pipe.message();
  auto source = pipe->TakeReadEnd();
  StopSignal stop;
  testing::RecordingSink sink;
  std::thread reader([&] { RunOutputReader(source, stop, sink); });

  const std::string longHeight(5000, '7');
  ASSERT_TRUE(pipe->Write("\n\nnew block: height=" + longHeight + ", scoop=1\n").ok());
  // A 10 MB line is kept up to the limit and marked as cut.
  const std::string prefix = "path=/x, size=";
  ASSERT_TRUE(pipe->Write(prefix + std::string(10'000'000, '9') + "\n").ok());
  ASSERT_TRUE(pipe->Write("total capacity=1 TiB\ntotal capacity=2 TiB").ok());
  pipe->CloseWriteEnd();
  reader.join();
  const std::string keptSize = std::string(platform::kMaxPieceBytes - prefix.size(), '9') + " …[cut]";
  EXPECT_EQ(sink.Calls(), (Calls{"task " + longHeight, "info " + std::string("扫盘中"), "store /x=" + keptSize,
                                 "list /x", "capacity 1 TiB"}));
}

TEST(RunOutputReaderThreads, EndsOnceInterruptedAndStopped) {
  auto pipe = platform::Pipe::Create();
  ASSERT_TRUE(pipe.ok()) << pipe.message();
  auto source = pipe->TakeReadEnd();
  StopSignal stop;
  testing::RecordingSink sink;
  std::thread reader([&] { RunOutputReader(source, stop, sink); });
  ASSERT_TRUE(pipe->Write("total capacity=3 TiB\n").ok());
  // The write end stays open, as when a grandchild holds it: only the
  // interrupt and the stop signal end the reader.
  while (sink.Calls().empty()) std::this_thread::yield();
  // The interrupt comes first, so the reader may wake while the stop signal is not yet set, and
  // must still end once it is.
  source->Interrupt();
  stop.Set();
  reader.join();
  EXPECT_EQ(sink.Calls(), (Calls{"capacity 3 TiB"}));
}

}  // namespace
}  // namespace kyv::gui
