// DelimitedReader: pieces, buffer boundaries, end of stream and failures.
#include "kyv/platform/delimited_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "child_fixture.h"

namespace kyv::platform {
namespace {

using Kind = ReadPiece::Kind;

struct Expected {
  Kind kind;
  std::string data;
};

// Collects pieces up to and including the first that is not a Piece, so the returned list ends
// with EndOfStream or Failed.
std::vector<Expected> ReadEverything(const std::string& input, char delim) {
  Result<Pipe> pipe = Pipe::Create();
  EXPECT_TRUE(pipe.ok());
  EXPECT_TRUE(pipe->Write(input).ok());  // inputs stay below the pipe's capacity
  // With the write end still open, the last ReadUntil would wait for more bytes instead of
  // reporting the end of the stream.
  pipe->CloseWriteEnd();
  DelimitedReader reader(pipe->TakeReadEnd());
  std::vector<Expected> got;
  for (;;) {
    ReadPiece piece = reader.ReadUntil(delim);
    got.push_back({piece.kind, piece.data});
    if (piece.kind != Kind::Piece) return got;
  }
}

TEST(DelimitedReader, Table) {
  // The boundary inputs are sized from the reader's own constant and so stay on the boundary if it
  // changes; their names fit a buffer of 4096 bytes.
  const size_t kBuf = DelimitedReader::kBufferSize;
  const std::string x4095(kBuf - 1, 'x');
  const std::string x4096(kBuf, 'x');
  const std::string x10000(10000, 'x');
  struct Case {
    const char* name;
    std::string input;
    char delim;
    std::vector<Expected> expected;
  };
  // A Piece keeps its delimiter, and what follows the last delimiter arrives with EndOfStream:
  // "a\ntail" gives "a\n" and then "tail" as the end's data. Input that ends in the delimiter, or
  // is empty, gives an end with empty data.
  const std::vector<Case> cases = {
      {"lines", "a\nbc\n", '\n', {{Kind::Piece, "a\n"}, {Kind::Piece, "bc\n"}, {Kind::EndOfStream, ""}}},
      {"empty stream", "", '\n', {{Kind::EndOfStream, ""}}},
      {"empty pieces", "\n\n", '\n', {{Kind::Piece, "\n"}, {Kind::Piece, "\n"}, {Kind::EndOfStream, ""}}},
      {"end without delimiter", "a\ntail", '\n', {{Kind::Piece, "a\n"}, {Kind::EndOfStream, "tail"}}},
      {"CR LF split at LF", "a\r\nb\r", '\n', {{Kind::Piece, "a\r\n"}, {Kind::EndOfStream, "b\r"}}},
      {"CR LF split at CR", "a\r\nb\r", '\r', {{Kind::Piece, "a\r"}, {Kind::Piece, "\nb\r"}, {Kind::EndOfStream, ""}}},
      {"delimiter is the buffer's last byte", x4095 + "\ny\n", '\n',
       {{Kind::Piece, x4095 + "\n"}, {Kind::Piece, "y\n"}, {Kind::EndOfStream, ""}}},
      {"delimiter is the next buffer's first byte", x4096 + "\ny", '\n',
       {{Kind::Piece, x4096 + "\n"}, {Kind::EndOfStream, "y"}}},
      {"piece longer than the buffer", "s\n" + x10000 + "\n", '\n',
       {{Kind::Piece, "s\n"}, {Kind::Piece, x10000 + "\n"}, {Kind::EndOfStream, ""}}},
      {"long tail", x10000, '\n', {{Kind::EndOfStream, x10000}}},
  };
  for (const Case& c : cases) {
    std::vector<Expected> got = ReadEverything(c.input, c.delim);
    // Stops the test on a differing count, since the loop below indexes both lists by the size of
    // got.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kind, c.expected[i].kind) << c.name << " #" << i;
      EXPECT_EQ(got[i].data, c.expected[i].data) << c.name << " #" << i;
    }
  }
}

// A child's piece is kept up to kMaxPieceBytes before its delimiter; of a
// longer one (up to a 10 MB line, with or without its line end) the reader
// keeps the first part, marked as cut, drops the rest and holds no more.
TEST(DelimitedReader, LongPiecesAreCutAndTheRestDropped) {
  const std::string max(kMaxPieceBytes, 'x');
  const std::string marked = max + std::string(kCutMarker);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<Expected> expected;
    std::vector<bool> cut;
  };
  const std::string over = std::to_string(kMaxPieceBytes + 1);
  const std::string atLimit = std::to_string(kMaxPieceBytes);
  const std::string beforeLast = std::to_string(kMaxPieceBytes - 1);
  const std::vector<Case> cases = {
      {"at the limit", {"--fill", "x", atLimit, "--out", "\nnext\n"},
       {{Kind::Piece, max + "\n"}, {Kind::Piece, "next\n"}, {Kind::EndOfStream, ""}}, {false, false, false}},
      {"one byte over", {"--fill", "x", over, "--out", "\nnext\n"},
       {{Kind::Piece, marked + "\n"}, {Kind::Piece, "next\n"}, {Kind::EndOfStream, ""}}, {true, false, false}},
      {"a character cut in two goes whole", {"--fill", "x", beforeLast, "--out", "我\n"},
       {{Kind::Piece, std::string(kMaxPieceBytes - 1, 'x') + std::string(kCutMarker) + "\n"},
        {Kind::EndOfStream, ""}},
       {true, false}},
      {"10 MB line", {"--fill", "x", "10000000", "--out", "\nnext\n"},
       {{Kind::Piece, marked + "\n"}, {Kind::Piece, "next\n"}, {Kind::EndOfStream, ""}}, {true, false, false}},
      {"10 MB without a line end", {"--fill", "x", "10000000"}, {{Kind::EndOfStream, marked}}, {true}},
  };
  for (const Case& c : cases) {
    testing::RunningChild child = testing::StartChild(c.args);
    ASSERT_TRUE(child.process) << c.name;
    DelimitedReader reader(child.out);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      ReadPiece piece = reader.ReadUntil('\n');
      EXPECT_EQ(piece.kind, c.expected[i].kind) << c.name << " #" << i;
      EXPECT_EQ(piece.data, c.expected[i].data) << c.name << " #" << i;
      EXPECT_EQ(piece.cut, c.cut[i]) << c.name << " #" << i;
      EXPECT_LE(piece.data.capacity(), 2 * kMaxPieceBytes) << c.name << " #" << i;
    }
    EXPECT_EQ(*child.process->Wait(), 0) << c.name;
  }
}

// Reading on after the end is allowed and reports the end again, neither blocking nor failing.
TEST(DelimitedReader, EndOfStreamRepeats) {
  Result<Pipe> pipe = Pipe::Create();
  ASSERT_TRUE(pipe.ok());
  pipe->CloseWriteEnd();
  DelimitedReader reader(pipe->TakeReadEnd());
  EXPECT_EQ(reader.ReadUntil('\n').kind, Kind::EndOfStream);
  EXPECT_EQ(reader.ReadUntil('\n').kind, Kind::EndOfStream);
}

// Text read before an interrupt comes back with the failure, to be handled as
// a piece; the next read fails at once with nothing.
TEST(DelimitedReaderThreads, FailureCarriesTheTextReadBeforeIt) {
  Result<Pipe> pipe = Pipe::Create();
  ASSERT_TRUE(pipe.ok());
  // The test keeps its own reference to the read end, because the interrupt has to reach the same
  // object the reader is using.
  std::shared_ptr<ReadEnd> end = pipe->TakeReadEnd();
  // The write end stays open throughout, so the second read can finish only through the interrupt,
  // not through an end of stream.
  ASSERT_TRUE(pipe->Write("done\npartial").ok());
  DelimitedReader reader(end);
  EXPECT_EQ(reader.ReadUntil('\n').data, "done\n");
  // The pause gives the main thread time to take in "partial" and block, so that the interrupt
  // meets a read in progress.
  std::thread closer([end] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    end->Interrupt();
  });
  ReadPiece piece = reader.ReadUntil('\n');  // reads "partial", then blocks
  closer.join();
  EXPECT_EQ(piece.kind, Kind::Failed);
  EXPECT_EQ(piece.data, "partial");
  EXPECT_EQ(piece.error, "read from a closed pipe");
  ReadPiece next = reader.ReadUntil('\n');
  EXPECT_EQ(next.kind, Kind::Failed);
  // The partial text was handed over once with the first failure and must not be delivered a
  // second time.
  EXPECT_EQ(next.data, "");
}

}  // namespace
}  // namespace kyv::platform
