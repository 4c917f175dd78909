/*
 * Turns a YAML document into field values of an existing settings record. The file entry point
 * reads the bytes and passes them to the text entry point, which builds the node tree, walks the
 * top-level pairs and hands each to a dispatcher that picks a typed reader by key. One reader
 * object gathers the type errors of the whole walk, and they are joined into a single failure at
 * the end. A load that fails this way has still changed the fields whose values did fit.
 */
#include "config/load.h"

#include <yaml-cpp/yaml.h>

#include <charconv>
#include <exception>
#include <optional>
#include <vector>

#include "kyv/platform/files.h"

namespace kyv::config {
namespace {

constexpr std::string_view kIntTag = "tag:yaml.org,2002:int";
constexpr std::string_view kBoolTag = "tag:yaml.org,2002:bool";

// A plain scalar (or one tagged explicitly with `tag`) may be read as a number
// or a boolean; a quoted one is a text.
bool IsUntypedScalar(const YAML::Node& node, std::string_view tag) {
  // yaml-cpp gives a plain scalar the tag "?" and a quoted one "!", so 10 passes here while "10"
  // in quotes does not.
  return node.IsScalar() && (node.Tag() == "?" || node.Tag() == tag);
}

// YAML 1.2 core integers: [-+]?[0-9]+, 0o[0-7]+, 0x[0-9a-fA-F]+, in range.
std::optional<std::int64_t> ParseYamlInt(std::string_view text) {
  int base = 10;
  bool negative = false;
  // The size test demands something after the prefix: a bare 0x is tried as decimal and fails at
  // the x. A sign is looked for only when there is no prefix, so -0x10 fails the same way.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'o')) {
    base = text[1] == 'x' ? 16 : 8;
    text.remove_prefix(2);
  } else if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
  std::uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // The parse must consume the whole text: from 12abc from_chars takes 12 and stops at the a,
  // which is refused. A magnitude beyond 64 bits sets ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr std::uint64_t kMaxPositive = 9223372036854775807ULL;
  if (negative) {
    // The negative range reaches one further, so -9223372036854775808 is accepted. Subtracting
    // from zero in unsigned arithmetic wraps to the right bit pattern, where negating a signed
    // value of that size would overflow.
    if (magnitude > kMaxPositive + 1) return std::nullopt;
    return static_cast<std::int64_t>(0 - magnitude);
  }
  if (magnitude > kMaxPositive) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

// Callers deal with null beforehand, because a null node would be described as a mapping here.
std::string Describe(const YAML::Node& node) {
  if (node.IsScalar()) return "\"" + node.Scalar() + "\"";
  if (node.IsSequence()) return "a sequence";
  return "a mapping";
}

// Collects the type errors of one mapping; each reader returns false when the
// value does not fit and leaves its field unchanged then.
class Reader {
 public:
  void Text(const std::string& key, const YAML::Node& value, std::string& field) {
    if (value.IsNull()) {
      field.clear();
    } else if (value.IsScalar()) {
      field = value.Scalar();
    } else {
      Mistyped(key, value, "a text");
    }
  }

  void Language(const std::string& key, const YAML::Node& value, SharedText& field) {
    // SharedText hands out copies, not references, so Text works on a copy. An unchanged error
    // count shows that the value was accepted, and only then is it set.
    std::string text = field.Get();
    const std::size_t before = errors_.size();
    Text(key, value, text);
    if (errors_.size() == before) field.Set(std::move(text));
  }

  void Int(const std::string& key, const YAML::Node& value, std::int64_t& field) {
    if (value.IsNull()) {
      field = 0;
      return;
    }
    std::optional<std::int64_t> parsed;
    // A quoted or differently tagged value skips the parser and leaves the result empty, so it is
    // reported just like a number out of range.
    if (IsUntypedScalar(value, kIntTag)) parsed = ParseYamlInt(value.Scalar());
    if (parsed) {
      field = *parsed;
    } else {
      Mistyped(key, value, "a signed 64-bit integer");
    }
  }

  void Bool(const std::string& key, const YAML::Node& value, bool& field) {
    if (value.IsNull()) {
      field = false;
      return;
    }
    bool parsed = false;
    // The decoder also accepts words such as yes and off. It writes to a local, which keeps the
    // field as it was on failure.
    if (IsUntypedScalar(value, kBoolTag) && YAML::convert<bool>::decode(value, parsed)) {
      field = parsed;
    } else {
      Mistyped(key, value, "a boolean");
    }
  }

  void List(const std::string& key, const YAML::Node& value, std::vector<std::string>& field) {
    if (value.IsNull()) {
      field.clear();
      return;
    }
    if (!value.IsSequence()) {
      Mistyped(key, value, "a sequence of texts");
      return;
    }
    // Items gather in a separate list, so one bad item leaves the old list whole. The first bad
    // item ends the reading, and only that one is reported.
    std::vector<std::string> items;
    for (const YAML::Node& item : value) {
      if (item.IsNull()) {
        items.emplace_back();
      } else if (item.IsScalar()) {
        items.push_back(item.Scalar());
      } else {
        Mistyped(key, item, "a text");
        return;
      }
    }
    field = std::move(items);
  }

  const std::vector<std::string>& errors() const { return errors_; }

 private:
  void Mistyped(const std::string& key, const YAML::Node& value, const char* wanted) {
    std::string message = "line " + std::to_string(value.Mark().line + 1) + ": cannot read " +
                          Describe(value) + " as " + wanted + " for key " + key;
    errors_.push_back(std::move(message));
  }

  std::vector<std::string> errors_;
};

void Store(Reader& reader, const std::string& key, const YAML::Node& value, Config& target) {
  if (key == "plot_dirs") reader.List(key, value, target.PlotDirs);
  else if (key == "url") reader.Text(key, value, target.Url);
  else if (key == "get_mining_info_interval") reader.Int(key, value, target.GetMiningInfoInterval);
  else if (key == "send_proxy_details") reader.Bool(key, value, target.SendProxyDetails);
  else if (key == "logfile_max_count") reader.Int(key, value, target.LogfileMaxCount);
  else if (key == "logfile_max_size") reader.Int(key, value, target.LogfileMaxSize);
  else if (key == "console_log_pattern") reader.Text(key, value, target.ConsoleLogPattern);
  else if (key == "logfile_log_pattern") reader.Text(key, value, target.LogfileLogPattern);
  else if (key == "cpu_worker_task_count") reader.Int(key, value, target.CpuWorkerTaskCount);
  else if (key == "language") reader.Language(key, value, target.Language);
}

Error ParserError(std::string_view path, const std::string& what) {
  return Fail("Parser " + std::string(path) + " error. " + what);
}

std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += "; ";
    joined += part;
  }
  return joined;
}

constexpr std::size_t kMaxConfigFileBytes = std::size_t{1} << 20;

}  // namespace

Status LoadConfigFromText(std::string_view path, std::string_view bytes, Config& target) {
  try {
    // The tree is complete before the walk begins, so a syntax error throws while the target is
    // still untouched.
    const YAML::Node root = YAML::Load(std::string(bytes));
    if (!root.IsDefined() || root.IsNull()) return Ok();
    if (!root.IsMap()) return ParserError(path, "the document is " + Describe(root) + ", not a mapping");
    Reader reader;
    // Iterating keeps every pair of the document in order, duplicates included,
    // so the later of two equal keys is stored last.
    for (const auto& pair : root) {
      // A key that is itself a sequence or a mapping is skipped without an error, like an unknown
      // key.
      if (pair.first.IsScalar()) Store(reader, pair.first.Scalar(), pair.second, target);
    }
    if (!reader.errors().empty()) return ParserError(path, Join(reader.errors()));
    return Ok();
  } catch (const YAML::Exception& e) {
    std::string what = e.msg;
    if (!e.mark.is_null()) {
      what = "line " + std::to_string(e.mark.line + 1) + ", column " + std::to_string(e.mark.column + 1) +
             ": " + what;
    }
    return ParserError(path, what);
  } catch (const std::exception& e) {
    return ParserError(path, e.what());
  }
}

Status LoadConfigFromFile(const std::string& path, Config& target) {
  Result<std::string> bytes = kyv::platform::ReadRegularFile(path, kMaxConfigFileBytes);
  if (!bytes.ok()) return bytes.error();
  return LoadConfigFromText(path, *bytes, target);
}

}  // namespace kyv::config
