// The settings writer over yaml-cpp's emitter.
#include <yaml-cpp/yaml.h>

#include <array>
#include <string_view>

#include "kyv/settings/file.h"
#include "kyv/settings/utf8.h"

namespace kyv::settings {
namespace {

// Plain scalars that a YAML 1.1 or 1.2 reader would take for something other
// than a text. Such texts are written double-quoted so they read back as texts.
constexpr std::array<std::string_view, 32> kSpecialWords = {
    "~",   "null", "Null", "NULL", "y",     "Y",     "yes",   "Yes",  "YES",  "n",    "N",
    "no",  "No",   "NO",   "true", "True",  "TRUE",  "false", "False", "FALSE", "on",   "On",
    "ON",  "off",  "Off",  "OFF",  "<<",    "=",     ".inf",  ".Inf", ".nan", ".NaN"};

bool IsNumberLike(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i >= text.size()) return false;
  const char first = text[i];
  if (!(first == '.' || (first >= '0' && first <= '9'))) return false;
  for (char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         c == '_' || c == '.' || c == ':' || c == '+' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

// Bytes that the emitter would copy raw into a plain scalar although a reader
// takes them differently: control characters (a carriage return reads as a
// line break) and anything outside ASCII, which may be one of YAML's non-ASCII
// line breaks. In double quotes the emitter escapes them. Texts are made valid
// UTF-8 first, our way (each invalid byte becomes U+FFFD): the emitter's own
// decoder would turn an overlong form into the character it stands for.
bool HasRiskyBytes(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) return true;
  }
  return false;
}

void EmitText(YAML::Emitter& out, const std::string& raw) {
  const std::string text = ValidUtf8(raw);
  bool quote = text.empty() || IsNumberLike(text) || HasRiskyBytes(text);
  for (std::string_view word : kSpecialWords) quote = quote || text == word;
  if (quote) out << YAML::DoubleQuoted;
  out << text;
}

void EmitValue(YAML::Emitter& out, KeyType type, const Value& value) {
  switch (type) {
    case KeyType::kTextList:
      if (value.list.empty()) out << YAML::Flow;
      out << YAML::BeginSeq;
      for (const std::string& item : value.list) EmitText(out, item);
      out << YAML::EndSeq;
      break;
    case KeyType::kText:
      EmitText(out, value.text);
      break;
    case KeyType::kInteger:
      out << static_cast<long long>(value.number);
      break;
    case KeyType::kBoolean:
      out << YAML::TrueFalseBool << value.flag;
      break;
  }
}

}  // namespace

std::string WriteSettings(const Values& values) {
  YAML::Emitter out;
  out << YAML::BeginMap;
  for (const KeySpec& spec : Keys()) {
    out << YAML::Key << std::string(spec.name) << YAML::Value;
    EmitValue(out, spec.type, values[static_cast<std::size_t>(spec.key)]);
  }
  out << YAML::EndMap;
  std::string text = out.c_str();
  text += '\n';
  return text;
}

}  // namespace kyv::settings
