#include "core/plot_failure_text.h"

#include <algorithm>
#include <vector>

#include "kyv/settings/utf8.h"
#include "language/language.h"

namespace kyv::gui {
namespace {

using poc::PlotFailure;

// One character of valid UTF-8 text: its bytes and its columns.
struct Glyph {
  std::string_view bytes;
  int columns = 1;
};

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// The characters of text, which ValidUtf8 has made valid.
std::vector<Glyph> Glyphs(std::string_view text) {
  std::vector<Glyph> glyphs;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    glyphs.push_back({text.substr(i, length), IsWide(c) ? 2 : 1});
    i += length;
  }
  return glyphs;
}

bool BreaksAfter(std::string_view glyph) {
  return glyph == " " || glyph == "/" || glyph == "\\" || glyph == "," || glyph == "：" ||
         glyph == "，";
}

// Lines of at most `columns` each. With `soft`, a line ends after a blank,
// a separator or a punctuation mark when one lies in its second half; else,
// and without `soft`, between any two characters.
std::vector<std::string> Break(std::string_view text, int columns, bool soft = true) {
  std::vector<std::vector<Glyph>> lines(1);
  int used = 0;
  for (const Glyph& g : Glyphs(text)) {
    if (used + g.columns > columns && used > 0) {
      std::vector<Glyph>& line = lines.back();
      std::vector<Glyph> carried;
      int kept = used;
      for (size_t k = line.size(); k > 0; --k) {
        if (soft && BreaksAfter(line[k - 1].bytes) && 2 * kept >= columns) {
          carried.assign(line.begin() + static_cast<std::ptrdiff_t>(k), line.end());
          line.resize(k);
          break;
        }
        kept -= line[k - 1].columns;
      }
      lines.push_back(std::move(carried));
      used = 0;
      for (const Glyph& c : lines.back()) used += c.columns;
    }
    lines.back().push_back(g);
    used += g.columns;
  }
  std::vector<std::string> texts;
  for (const auto& line : lines) {
    std::string t;
    for (const Glyph& g : line) t.append(g.bytes);
    texts.push_back(std::move(t));
  }
  // A blank where a line was broken is not shown.
  for (size_t i = 0; i + 1 < texts.size(); ++i)
    while (!texts[i].empty() && texts[i].back() == ' ') texts[i].pop_back();
  return texts;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\n" : "") + lines[i];
  return text;
}

// The plot's file in the folder, with the folder's own kind of separator.
std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  if (last == '/' || last == '\\') return folder + name;
  const bool backslashes = folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos;
  return folder + (backslashes ? '\\' : '/') + name;
}

struct Sentence {
  const char* key;  // "{}" stands for the detail
  std::string detail;
};

Sentence SentenceOf(const PlotFailureFacts& f) {
  const std::string unfinished = InFolder(f.folder, poc::UnfinishedPlotFileName(f.plot));
  const std::string line = !f.plotterLine.empty() ? f.plotterLine : "exit status " + std::to_string(f.exitStatus);
  switch (f.kind) {
    case PlotFailure::kNoSpace: return {"磁盘空间不足：{}", f.folder};
    case PlotFailure::kFolderMissing: return {"目录不存在：{}", f.folder};
    case PlotFailure::kNotAFolder: return {"不是目录：{}", f.folder};
    case PlotFailure::kNotWritable: return {"目录不可写：{}", f.folder};
    case PlotFailure::kLocked: return {"另一个P盘程序正在写入：{}", unfinished};
    case PlotFailure::kPlotExists: return {"P盘文件已存在：{}", InFolder(f.folder, poc::FormatPlotFileName(f.plot))};
    case PlotFailure::kNoMemory: return {"内存不足，请减小缓存大小", ""};
    case PlotFailure::kDiskFull: return {"写入时磁盘已满：{}", unfinished};
    case PlotFailure::kLinkInTheWay: return {"链接挡住了P盘文件：{}", unfinished};
    case PlotFailure::kBadArgument: return {"P盘参数错误：{}", line};
    case PlotFailure::kNone:
    case PlotFailure::kOther: break;
  }
  return {"P盘失败：{}", line};
}

}  // namespace

int TextColumns(std::string_view text) {
  int columns = 0;
  const std::string valid = settings::ValidUtf8(text);
  for (const Glyph& g : Glyphs(valid)) columns += g.columns;
  return columns;
}

std::string ShortenMiddle(std::string_view text, int columns) {
  const std::string valid = settings::ValidUtf8(text);
  const std::vector<Glyph> glyphs = Glyphs(valid);
  if (TextColumns(valid) <= columns) return valid;
  const int room = columns - 1;  // "…" takes one
  if (room <= 0) return columns == 1 ? "…" : "";
  // The end keeps the last part of a path whole (from its last separator)
  // when that leaves a few columns for the beginning; otherwise the
  // beginning gets a third.
  int lastPart = 0;
  for (size_t k = glyphs.size(); k > 0; --k) {
    lastPart += glyphs[k - 1].columns;
    if (glyphs[k - 1].bytes == "/" || glyphs[k - 1].bytes == "\\") break;
  }
  constexpr int kFewColumns = 8;
  const int headRoom = lastPart <= room - kFewColumns ? std::min(room - lastPart, room / 2) : room / 3;
  std::string head, tail;
  int used = 0;
  size_t first = 0;
  for (; first < glyphs.size() && used + glyphs[first].columns <= headRoom; ++first) {
    head.append(glyphs[first].bytes);
    used += glyphs[first].columns;
  }
  std::vector<std::string_view> end;
  for (size_t k = glyphs.size(); k > first && used + glyphs[k - 1].columns <= room; --k) {
    end.push_back(glyphs[k - 1].bytes);
    used += glyphs[k - 1].columns;
  }
  for (auto it = end.rbegin(); it != end.rend(); ++it) tail.append(*it);
  return head + "…" + tail;
}

namespace {

// `text` with its "{}" replaced by detail, broken into the label's lines;
// the detail follows the sentence and is shortened in the middle, a little
// more for as long as the breaks push it onto a further line.
std::string FitToLabel(const std::string& text, const std::string& rawDetail) {
  const size_t mark = text.find("{}");
  const std::string before = text.substr(0, mark);
  const std::string after = mark == std::string::npos ? "" : text.substr(mark + 2);
  const int room = kInfoLines * kInfoColumns - TextColumns(before) - TextColumns(after);
  std::vector<std::string> lines;
  for (int columns = room;; --columns) {
    const std::string detail = mark == std::string::npos ? "" : ShortenMiddle(rawDetail, std::max(columns, 1));
    lines = Break(before + detail + after, kInfoColumns);
    if (static_cast<int>(lines.size()) <= kInfoLines) break;
    // A name longer than a line is broken inside rather than cut further.
    lines = Break(before + detail + after, kInfoColumns, false);
    if (static_cast<int>(lines.size()) <= kInfoLines || columns <= 1) break;
  }
  return Join(lines);
}

}  // namespace

std::string PlotFailureText(const PlotFailureFacts& facts) {
  const Sentence sentence = SentenceOf(facts);
  return FitToLabel(language::Translate(sentence.key), sentence.detail);
}

std::string QueueEndText(size_t written, const std::vector<std::string>& failedFolders) {
  std::string text = language::Translate("已写入{}个P盘文件，失败的目录：{}");
  const size_t count = text.find("{}");
  if (count != std::string::npos) text.replace(count, 2, std::to_string(written));
  std::string folders;
  for (size_t i = 0; i < failedFolders.size(); ++i) folders += (i > 0 ? "; " : "") + failedFolders[i];
  return FitToLabel(text, folders);
}


}  // namespace kyv::gui
