// Splitting and cleaning of the plotter's output pieces.
#include "gui/plot/plot_output.h"

#include <gtest/gtest.h>

namespace kyv::gui {
namespace {

// One splitter takes all chunks in turn, so a text cut by a chunk border is carried into the next
// Feed. Text after the last delimiter never reaches the returned pieces; it can be had only
// through pending.
std::vector<OutputPiece> Split(std::initializer_list<std::string_view> chunks, std::string* pending = nullptr) {
  OutputSplitter splitter("\r\n");
  std::vector<OutputPiece> pieces;
  for (auto chunk : chunks) splitter.Feed(chunk, pieces);
  if (pending) *pending = splitter.TakePending();
  return pieces;
}

TEST(OutputSplitter, EveryByteLandsInOnePieceInStreamOrder) {
  std::string pending;
  // The plotter's own form: each text starts with a carriage return; chunk
  // borders fall inside texts.
  auto pieces = Split({"\rCPU: 1 nonces do", "ne, (5 nonces/min)\rCPU: 2 nonces done\r\n", "Closing file...\ntail"},
                      &pending);
  // Each delimiter ends a piece of its own: the leading "\r" is a piece without text, and "\r\n"
  // ends one piece at "\r" and leaves "\n" alone as pieces[3].
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_EQ(pieces[0].text, "\r");
  EXPECT_EQ(pieces[1].text, "CPU: 1 nonces done, (5 nonces/min)\r");
  EXPECT_EQ(pieces[1].delimiter, '\r');
  EXPECT_EQ(pieces[2].text, "CPU: 2 nonces done\r");
  EXPECT_EQ(pieces[3].text, "\n");
  EXPECT_EQ(pieces[3].delimiter, '\n');
  EXPECT_EQ(pieces[4].text, "Closing file...\n");
  EXPECT_EQ(pending, "tail");
}

TEST(OutputSplitter, PieceLongerThanAReadBufferStaysWhole) {
  const std::string longText(10000, 'x');
  // The chunks are 4096, 5904 and 1 bytes long. The first two hold no delimiter, so the one piece
  // appears only with the "\r".
  auto pieces = Split({longText.substr(0, 4096), longText.substr(4096), "\r"});
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].text, longText + "\r");
}

// A plotter's piece without end, fed in read-sized chunks: the splitter keeps
// the first platform::kMaxPieceBytes, marked as cut, and the next piece comes
// whole; a pending piece is bounded the same way.
TEST(OutputSplitter, EndlessPieceIsCutAndTheNextComesWhole) {
  OutputSplitter splitter("\r\n");
  std::vector<OutputPiece> pieces;
  const std::string chunk(4096, 'x');
  for (int i = 0; i < 2500; ++i) splitter.Feed(chunk, pieces);  // 10 MB
  EXPECT_TRUE(pieces.empty());
  splitter.Feed("\rCPU: 5 nonces done\r", pieces);
  const std::string kept = std::string(platform::kMaxPieceBytes, 'x') + std::string(platform::kCutMarker);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].text, kept + "\r");
  EXPECT_EQ(pieces[1].text, "CPU: 5 nonces done\r");
  for (int i = 0; i < 2500; ++i) splitter.Feed(chunk, pieces);
  EXPECT_EQ(splitter.TakePending(), kept);
}

TEST(OutputSplitter, ErrorStreamSplitsAtCarriageReturnOnly) {
  OutputSplitter splitter("\r");
  std::vector<OutputPiece> pieces;
  splitter.Feed("a\nb\rc\n", pieces);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].text, "a\nb\r");
  EXPECT_EQ(splitter.TakePending(), "c\n");
}

TEST(PieceCleaning, CarriageReturnAndLineRules) {
  // lastPart is what follows the last "\r", with tabs dropped and "\n" kept: "x\ty\n" gives
  // "xy\n", and a piece ending in "\r" gives "". In cleaned, one tab becomes one space but three
  // become two.
  struct Case {
    std::string piece, cleaned, lastPart;
  } cases[] = {
      {"\nCPU: 1024 nonces done   \r", "CPU: 1024 nonces done   ", ""},
      {"a\t\t\tb\r", "a  b", ""},
      {"x\ty\n", "x y", "xy\n"},
      {"CPU: 1024 nonces done, (512 nonces/min)\r\n", "CPU: 1024 nonces done, (512 nonces/min)", "\n"},
      {"one\rtwo\rthree\n", "onetwothree", "three\n"},
      {"\r\n", "", "\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CleanCarriageReturnPiece(c.piece), c.cleaned) << c.piece;
    EXPECT_EQ(LastLinePart(c.piece), c.lastPart) << c.piece;
  }
}

TEST(ErrorTail, KeepsLastNonEmptyLineAlsoWithoutLineEnd) {
  ErrorTail tail;
  EXPECT_EQ(tail.LastLine(), "");
  tail.Feed("first\r\nsec");
  EXPECT_EQ(tail.LastLine(), "sec");
  // "ond" joins the open "sec"; the empty lines after it do not replace "second".
  tail.Feed("ond\n\n\r");
  EXPECT_EQ(tail.LastLine(), "second");
  tail.Feed("kyv-plot: cannot create /x: Permission denied");
  EXPECT_EQ(tail.LastLine(), "kyv-plot: cannot create /x: Permission denied");
}

}  // namespace
}  // namespace kyv::gui
