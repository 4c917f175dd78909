// The settings reader over yaml-cpp.
#include <yaml-cpp/yaml.h>

#include <charconv>
#include <exception>

#include "kyv/platform/files.h"
#include "kyv/settings/file.h"
#include "kyv/settings/legacy_code_page.h"
#include "kyv/settings/utf8.h"

namespace kyv::settings {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kIntTag = "tag:yaml.org,2002:int";
constexpr std::string_view kBoolTag = "tag:yaml.org,2002:bool";

// A plain scalar (or one tagged explicitly with `tag`) may be read as a number
// or a boolean; a quoted one is a text.
bool IsUntypedScalar(const YAML::Node& node, std::string_view tag) {
  return node.IsScalar() && (node.Tag() == "?" || node.Tag() == tag);
}

// YAML 1.2 core integers: [-+]?[0-9]+, 0o[0-7]+, 0x[0-9a-fA-F]+, in range.
std::optional<std::int64_t> ParseYamlInt(std::string_view text) {
  int base = 10;
  bool negative = false;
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
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr std::uint64_t kMaxPositive = 9223372036854775807ULL;
  if (negative) {
    if (magnitude > kMaxPositive + 1) return std::nullopt;
    return static_cast<std::int64_t>(0 - magnitude);
  }
  if (magnitude > kMaxPositive) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

std::string Describe(const YAML::Node& node) {
  if (node.IsScalar()) return "\"" + node.Scalar() + "\"";
  if (node.IsSequence()) return "a sequence";
  return "a mapping";
}

// Reads one value of the key's type; a mistyped one adds to `errors` and
// gives no value.
class ValueReader {
 public:
  explicit ValueReader(std::vector<std::string>& errors) : errors_(errors) {}

  std::optional<Value> Read(const KeySpec& spec, const YAML::Node& node) {
    if (node.IsNull()) return Value{};
    Value value;
    switch (spec.type) {
      case KeyType::kText:
        if (!node.IsScalar()) return Mistyped(spec, node, "a text");
        value.text = node.Scalar();
        return value;
      case KeyType::kInteger: {
        std::optional<std::int64_t> parsed;
        if (IsUntypedScalar(node, kIntTag)) parsed = ParseYamlInt(node.Scalar());
        if (!parsed) return Mistyped(spec, node, "a signed 64-bit integer");
        value.number = *parsed;
        return value;
      }
      case KeyType::kBoolean:
        if (!IsUntypedScalar(node, kBoolTag) || !YAML::convert<bool>::decode(node, value.flag))
          return Mistyped(spec, node, "a boolean");
        return value;
      case KeyType::kTextList:
        if (!node.IsSequence()) return Mistyped(spec, node, "a sequence of texts");
        for (const YAML::Node& item : node) {
          if (item.IsNull()) continue;
          if (!item.IsScalar()) return Mistyped(spec, item, "a text");
          value.list.push_back(item.Scalar());
        }
        return value;
    }
    return std::nullopt;
  }

 private:
  std::nullopt_t Mistyped(const KeySpec& spec, const YAML::Node& node, const char* wanted) {
    errors_.push_back("line " + std::to_string(node.Mark().line + 1) + ": cannot read " + Describe(node) + " as " +
                      wanted + " for key " + std::string(spec.name));
    return std::nullopt;
  }

  std::vector<std::string>& errors_;
};

Document Failed(Document::Shape shape, std::string problem) {
  Document document;
  document.shape = shape;
  document.problem = std::move(problem);
  return document;
}

}  // namespace

std::string Document::TypeErrorText() const {
  std::string joined;
  for (const std::string& error : typeErrors) {
    if (!joined.empty()) joined += "; ";
    joined += error;
  }
  return joined;
}

Value DefaultValue(Key key) {
  const KeySpec& spec = Spec(key);
  Value value;
  value.text = std::string(spec.defaultText);
  value.number = spec.defaultNumber;
  value.flag = spec.defaultFlag;
  return value;
}

std::string SettingsText(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  if (!IsValidUtf8(bytes)) {
    if (std::optional<std::string> decoded = LegacyCodePageToUtf8(bytes)) return std::move(*decoded);
  }
  return std::string(bytes);
}

Document ReadSettings(std::string_view bytes) {
  try {
    const YAML::Node root = YAML::Load(SettingsText(bytes));
    if (!root.IsDefined() || root.IsNull()) return {};
    if (!root.IsMap()) return Failed(Document::Shape::kNotMapping, "the document is " + Describe(root) + ", not a mapping");
    Document document;
    document.shape = Document::Shape::kMapping;
    ValueReader reader(document.typeErrors);
    // Iterating keeps every pair of the document in order, duplicates
    // included, so the later of two equal keys is read last.
    for (const auto& pair : root) {
      if (!pair.first.IsScalar()) continue;
      const std::optional<Key> key = FindKey(pair.first.Scalar());
      if (!key) continue;
      if (std::optional<Value> value = reader.Read(Spec(*key), pair.second))
        document.given[static_cast<std::size_t>(*key)] = std::move(*value);
    }
    return document;
  } catch (const YAML::Exception& e) {
    std::string what = e.msg;
    if (!e.mark.is_null()) {
      what = "line " + std::to_string(e.mark.line + 1) + ", column " + std::to_string(e.mark.column + 1) + ": " + what;
    }
    return Failed(Document::Shape::kSyntaxError, what);
  } catch (const std::exception& e) {
    return Failed(Document::Shape::kSyntaxError, e.what());
  }
}

Result<std::string> ReadSettingsFile(const std::string& path) {
  return platform::ReadRegularFile(path, kMaxFileBytes);
}

}  // namespace kyv::settings
