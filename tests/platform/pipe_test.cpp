// Pipes and their read ends: end of stream, interrupts from another thread,
// and several readers sharing one read end.
#include "kyv/platform/pipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "kyv/platform/delimited_reader.h"

namespace kyv::platform {
namespace {

TEST(Pipe, EndOfStreamOnceTheWriteEndIsClosed) {
  Result<Pipe> pipe = Pipe::Create();
  ASSERT_TRUE(pipe.ok()) << pipe.message();
  ASSERT_TRUE(pipe->Write("abc").ok());
  std::shared_ptr<ReadEnd> end = pipe->TakeReadEnd();
  ASSERT_TRUE(end);
  EXPECT_FALSE(pipe->TakeReadEnd());  // taken once
  pipe->CloseWriteEnd();
  EXPECT_FALSE(pipe->Write("x").ok());
  char buf[10];
  EXPECT_EQ(*end->Read(buf, sizeof buf), 3u);
  EXPECT_EQ(*end->Read(buf, sizeof buf), 0u);
  EXPECT_FALSE(end->Read(buf, 0).ok());
}

TEST(Pipe, InterruptFailsEveryLaterReadEvenWithDataWaiting) {
  Result<Pipe> pipe = Pipe::Create();
  ASSERT_TRUE(pipe.ok());
  ASSERT_TRUE(pipe->Write("pending").ok());
  std::shared_ptr<ReadEnd> end = pipe->TakeReadEnd();
  EXPECT_FALSE(end->Interrupted());
  end->Interrupt();
  end->Interrupt();  // harmless twice
  EXPECT_TRUE(end->Interrupted());
  char buf[10];
  for (int i = 0; i < 2; ++i) {
    Result<size_t> got = end->Read(buf, sizeof buf);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.message(), "read from a closed pipe");
  }
}

TEST(PipeThreads, InterruptWakesEveryBlockedReader) {
  Result<Pipe> pipe = Pipe::Create();
  ASSERT_TRUE(pipe.ok());
  std::shared_ptr<ReadEnd> end = pipe->TakeReadEnd();
  std::vector<ReadPiece> pieces(3);
  std::vector<std::thread> readers;
  for (ReadPiece& piece : pieces) {
    readers.emplace_back([end, &piece] { piece = DelimitedReader(end).ReadUntil('\n'); });
  }
  // The write end stays open, so without the interrupt they block forever.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  end->Interrupt();
  for (std::thread& t : readers) t.join();
  for (const ReadPiece& piece : pieces) {
    EXPECT_EQ(piece.kind, ReadPiece::Kind::Failed);
    EXPECT_EQ(piece.error, "read from a closed pipe");
  }
}

// Two delimited readers over one read end (the plot job splits one stream at
// two bytes): every byte reaches exactly one of them, and neither stays
// blocked when the other drained what poll() announced to both.
TEST(PipeThreads, SharedReadEndDeliversEveryByteOnce) {
  Result<Pipe> pipe = Pipe::Create();
  ASSERT_TRUE(pipe.ok());
  std::shared_ptr<ReadEnd> end = pipe->TakeReadEnd();
  std::vector<std::string> got(2);
  std::vector<std::thread> readers;
  for (std::string& text : got) {
    readers.emplace_back([end, &text] {
      DelimitedReader reader(end);
      for (;;) {
        ReadPiece piece = reader.ReadUntil('\n');
        text += piece.data;
        if (piece.kind != ReadPiece::Kind::Piece) return;
      }
    });
  }
  const int kLines = 20000;
  for (int i = 0; i < kLines; ++i) ASSERT_TRUE(pipe->Write("x\n").ok());
  pipe->CloseWriteEnd();
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(got[0].size() + got[1].size(), 2u * kLines);
  for (const std::string& text : got) EXPECT_EQ(text.find_first_not_of("x\n"), std::string::npos);
}

}  // namespace
}  // namespace kyv::platform
