#include "kyv/miner/log_pattern.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <limits>

#include "kyv/miner/line_end.h"

namespace kyv::miner {

struct LogPattern::Node {
  enum class Kind { kLiteral, kDate, kLevel, kMessage, kNewline, kGroup };
  Kind kind = Kind::kLiteral;
  std::string text;  // the literal, or the date format
  std::vector<Node> children;
  size_t minWidth = 0;
  size_t maxWidth = std::numeric_limits<size_t>::max();
  bool padLeft = false;
};

namespace {

using Node = LogPattern::Node;
// Bounds the recursion of the parser, and so that of rendering too. The top level is depth 0, so
// 16 nested groups compile and a 17th is refused.
constexpr int kMaxDepth = 16;
constexpr const char* kDefaultDateFormat = "%Y-%m-%dT%H:%M:%S";

// Conversions every C library's strftime knows; others are refused so that
// no platform ever sees an invalid specifier.
bool ValidDateFormat(std::string_view fmt) {
  static constexpr std::string_view kConversions = "aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ%";
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') continue;
    if (++i == fmt.size()) return false;
    // The modifiers E and O stand before the real conversion, so %Ey is judged by its y. A
    // modifier at the very end is not skipped and fails the lookup below.
    if ((fmt[i] == 'E' || fmt[i] == 'O') && i + 1 < fmt.size()) ++i;
    if (kConversions.find(fmt[i]) == std::string_view::npos) return false;
  }
  return true;
}

class Parser {
 public:
  explicit Parser(std::string_view p) : p_(p) {}

  // Parses up to the end of the text or, within a group, up to its closing parenthesis, which
  // stays unread so that the caller can check it. Outside a group a closing parenthesis is
  // ordinary text.
  Result<std::vector<Node>> Sequence(bool inGroup, int depth) {
    if (depth > kMaxDepth) return Fail("log pattern nests too deeply");
    std::vector<Node> nodes;
    std::string literal;
    auto flush = [&] {
      if (literal.empty()) return;
      nodes.push_back(Node{Node::Kind::kLiteral, std::move(literal), {}});
      // A moved-from string has an unspecified value, so it is emptied before more text is
      // collected.
      literal.clear();
    };
    while (pos_ < p_.size()) {
      const char c = p_[pos_];
      if (c == ')' && inGroup) break;
      if (c == '\\') {
        // A backslash makes the next character literal; as the last character of the pattern it
        // stands for itself.
        ++pos_;
        if (pos_ < p_.size()) literal += p_[pos_++];
        else literal += '\\';
      } else if (c == '{') {
        // The text collected so far must become a node before the placeholder, or the output order
        // would change.
        flush();
        auto node = Placeholder(depth);
        if (!node) return node.error();
        nodes.push_back(std::move(*node));
      } else {
        literal += c;
        ++pos_;
      }
    }
    flush();
    return nodes;
  }

  bool AtEnd() const { return pos_ >= p_.size(); }

 private:
  Result<Node> Placeholder(int depth) {
    const size_t begin = pos_++;  // past '{'
    Node node;
    if (Peek() == '(') {
      ++pos_;
      auto children = Sequence(true, depth + 1);
      if (!children) return children.error();
      if (Peek() != ')') return Fail("unclosed group in log pattern at " + std::to_string(begin));
      ++pos_;
      node.kind = Node::Kind::kGroup;
      node.children = std::move(*children);
    } else {
      std::string name;
      while (pos_ < p_.size() && (std::isalpha(static_cast<unsigned char>(p_[pos_])) || p_[pos_] == '_'))
        name += p_[pos_++];
      std::vector<std::string> args;
      while (Peek() == '(') {
        ++pos_;
        std::string arg;
        while (pos_ < p_.size() && p_[pos_] != ')') {
          if (p_[pos_] == '\\' && pos_ + 1 < p_.size()) ++pos_;
          arg += p_[pos_++];
        }
        if (Peek() != ')') return Fail("unclosed argument in log pattern at " + std::to_string(begin));
        ++pos_;
        args.push_back(std::move(arg));
      }
      if (name == "d" || name == "date") {
        node.kind = Node::Kind::kDate;
        node.text = args.empty() ? kDefaultDateFormat : args.front();
        if (!ValidDateFormat(node.text)) return Fail("invalid date format in log pattern: " + node.text);
      } else if (name == "l" || name == "level") {
        node.kind = Node::Kind::kLevel;
      } else if (name == "m" || name == "message") {
        node.kind = Node::Kind::kMessage;
      } else if (name == "n") {
        node.kind = Node::Kind::kNewline;
      } else {
        return Fail("unknown placeholder {" + name + "} in log pattern");
      }
    }
    if (Peek() == ':') {
      ++pos_;
      if (Peek() == '<' || Peek() == '>') node.padLeft = p_[pos_++] == '>';
      auto width = Number();
      if (width) node.minWidth = *width;
      if (Peek() == '.') {
        ++pos_;
        auto max = Number();
        if (!max) return Fail("missing precision in log pattern at " + std::to_string(begin));
        node.maxWidth = *max;
      }
    }
    if (Peek() != '}') return Fail("unclosed placeholder in log pattern at " + std::to_string(begin));
    ++pos_;
    return node;
  }

  std::optional<size_t> Number() {
    size_t value = 0;
    bool any = false;
    while (pos_ < p_.size() && p_[pos_] >= '0' && p_[pos_] <= '9') {
      // Capping at 4096 on each digit keeps the value from overflowing, and the remaining digits
      // are still consumed.
      value = std::min<size_t>(value * 10 + static_cast<size_t>(p_[pos_] - '0'), 4096);
      any = true;
      ++pos_;
    }
    if (!any) return std::nullopt;
    return value;
  }

  // Gives a zero character at the end of the text. It equals none of the delimiters the callers
  // look for, so a pattern that breaks off fails their checks without a read past the end.
  char Peek() const { return pos_ < p_.size() ? p_[pos_] : '\0'; }

  std::string_view p_;
  size_t pos_ = 0;
};

// Byte length of the first `count` UTF-8 code points of s (all of s if fewer).
size_t PrefixBytes(std::string_view s, size_t count, size_t& points) {
  size_t i = 0;
  points = 0;
  while (i < s.size() && points < count) {
    // The first byte is taken whatever it is, so malformed text still moves the loop forward and a
    // stray continuation byte counts as a point.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    ++points;
  }
  return i;
}

// The format is user text, checked by ValidDateFormat when compiled.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void RenderDate(const std::string& fmt, const std::tm& time, std::string& out) {
  if (fmt.empty()) return;
  // strftime returns 0 both for a buffer that is too small and for an empty result, so sizes 128,
  // 512 and 2048 are tried and then nothing is appended.
  for (size_t size = 128; size <= 4096; size *= 4) {
    std::string buf(size, '\0');
    const size_t n = std::strftime(buf.data(), buf.size(), fmt.c_str(), &time);
    if (n > 0) {
      out.append(buf.data(), n);
      return;
    }
  }
}
#pragma GCC diagnostic pop

void RenderNodes(const std::vector<Node>& nodes, const LogRecord& r, std::string& out);

void RenderNode(const Node& node, const LogRecord& r, std::string& out) {
  const size_t start = out.size();
  switch (node.kind) {
    case Node::Kind::kLiteral: out += node.text; break;
    case Node::Kind::kDate: RenderDate(node.text, r.time, out); break;
    case Node::Kind::kLevel: out += LogLevelName(r.level); break;
    case Node::Kind::kMessage: out += r.message; break;
    case Node::Kind::kNewline: out += kLineEnd; break;
    case Node::Kind::kGroup: RenderNodes(node.children, r, out); break;
  }
  if (node.minWidth == 0 && node.maxWidth == std::numeric_limits<size_t>::max()) return;
  size_t points = 0;
  const size_t keep = PrefixBytes(std::string_view(out).substr(start), node.maxWidth, points);
  out.resize(start + keep);
  if (points < node.minWidth) {
    const size_t pad = node.minWidth - points;
    if (node.padLeft) out.insert(start, pad, ' ');
    else out.append(pad, ' ');
  }
}

void RenderNodes(const std::vector<Node>& nodes, const LogRecord& r, std::string& out) {
  for (const auto& n : nodes) RenderNode(n, r, out);
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::kError: return "ERROR";
    case LogLevel::kWarn: return "WARN";
    case LogLevel::kInfo: return "INFO";
    case LogLevel::kDebug: return "DEBUG";
    case LogLevel::kTrace: return "TRACE";
  }
  // Reached only by a value outside the enumeration.
  return "INFO";
}

Result<LogPattern> LogPattern::Compile(std::string_view pattern) {
  Parser parser(pattern);
  auto nodes = parser.Sequence(false, 0);
  if (!nodes) return nodes.error();
  LogPattern compiled;
  compiled.nodes_ = std::make_shared<const std::vector<Node>>(std::move(*nodes));
  return compiled;
}

void LogPattern::Render(const LogRecord& record, std::string& out) const {
  // Without a compiled tree nothing is appended.
  if (nodes_) RenderNodes(*nodes_, record, out);
}

std::string LogPattern::Render(const LogRecord& record) const {
  std::string out;
  Render(record, out);
  return out;
}

}  // namespace kyv::miner
