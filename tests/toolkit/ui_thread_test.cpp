// RunOnUiThread: workers change a label while the event loop runs; calls are
// serialised and each returns only after its function has run.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "test_window.h"

namespace kyv::toolkit {
namespace {

TEST(UiThread, WorkersChangeALabelWhileTheLoopRuns) {
  kyv::testing::TFormTest* w = kyv::testing::NewTestWindow();
  SetMainWindow(w);
  constexpr int kWorkers = 4;
  constexpr int kCalls = 50;
  std::atomic<bool> inside{false};
  std::atomic<int> overlaps{0};
  int ranOnUi = 0;  // touched on the UI thread only
  std::atomic<int> wrongThread{0};

  std::thread coordinator([&] {
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i) {
      workers.emplace_back([&, i] {
        for (int j = 0; j < kCalls; ++j) {
          const std::string text = "工作 " + std::to_string(i) + "/" + std::to_string(j);
          std::string seen;
          RunOnUiThread([&] {
            if (inside.exchange(true)) ++overlaps;
            if (!IsUiThread()) ++wrongThread;
            w->LabelStatus->SetCaption(text);
            seen = w->LabelStatus->Caption();
            ++ranOnUi;
            inside = false;
          });
          EXPECT_EQ(seen, text);  // the call returned after the label was set
        }
      });
    }
    for (auto& t : workers) t.join();
    RunOnUiThread([&] { w->Close(); });
  });
  RunEventLoop();
  coordinator.join();

  EXPECT_EQ(ranOnUi, kWorkers * kCalls);
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(wrongThread, 0);
  EXPECT_EQ(w->LabelStatus->Caption().rfind("工作 ", 0), 0u);
  EXPECT_EQ(w->closes, 1);
}

TEST(UiThread, CallOnTheUiThreadIsAProgrammingError) {
  ASSERT_TRUE(IsUiThread());
#ifdef NDEBUG
  // Release builds run the function at once instead of waiting for itself.
  bool ran = false;
  RunOnUiThread([&] { ran = true; });
  EXPECT_TRUE(ran);
#else
  EXPECT_DEATH(RunOnUiThread([] {}), "RunOnUiThread called on the UI thread");
#endif
  bool workerIsUi = true;
  std::thread([&] { workerIsUi = IsUiThread(); }).join();
  EXPECT_FALSE(workerIsUi);
}

}  // namespace
}  // namespace kyv::toolkit
