// Reading and writing config.yaml: the one reader and the one writer of the
// settings file that the application and the miner share.
//
// ReadSettings takes the file's bytes. A UTF-8 byte order mark is dropped;
// bytes that are not valid UTF-8 are taken, on Windows, as text in the
// system's ANSI code page (what Notepad before Windows 10 1903 saved: GBK on
// Chinese systems) and turned into UTF-8; elsewhere they are kept as they are.
// The rules of the file: keys the table lacks are ignored, a key given twice
// takes its later value, a null value stands for the key's empty value (empty
// list, empty text, 0, false), a null item of the folder list names no folder
// and is dropped. A plain scalar is read as a number or a boolean, a quoted
// one only as a text. A value of the wrong type is left out and reported with
// its line (the document's other values are read); a syntax error or a
// document that is not a mapping yields no values at all.
//
// WriteSettings writes every key of the table, in table order, each once:
// the folder list in block style (an empty one as []), texts as valid UTF-8
// (each invalid byte becoming U+FFFD), double-quoted wherever a plain scalar
// would read back as something else, whole numbers in decimal, booleans as
// true or false; newline-terminated.
//
// ReadSettingsFile reads a settings file only when it is a regular file of at
// most kMaxFileBytes: a FIFO, a device, a folder or a larger file is a read
// failure, found without waiting for a writer or reading the file whole.
//
// Pure functions but ReadSettingsFile (which reads the file system); any
// thread. Nothing throws, whatever the bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kyv/result.h"
#include "kyv/settings/keys.h"

namespace kyv::settings {

inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

// One key's value; the member of the key's type holds it.
struct Value {
  std::vector<std::string> list;
  std::string text;
  std::int64_t number = 0;
  bool flag = false;
};

// A value for every key, indexed by Key.
using Values = std::array<Value, kKeyCount>;

struct Document {
  enum class Shape {
    kMapping,      // a mapping: `given` and `typeErrors` say what it holds
    kEmpty,        // no document, or a null one: nothing is given
    kSyntaxError,  // not YAML: `problem` says where and why
    kNotMapping,   // a scalar or a sequence: `problem` says which
  };
  Shape shape = Shape::kEmpty;
  std::string problem;
  // The last value of each key that had the right type; none when the key is
  // absent or every value of it was mistyped.
  std::array<std::optional<Value>, kKeyCount> given;
  // "line <n>: cannot read <what> as <type> for key <name>", in file order.
  std::vector<std::string> typeErrors;

  const std::optional<Value>& operator[](Key key) const { return given[static_cast<std::size_t>(key)]; }
  // The type errors in one line, joined by "; ".
  std::string TypeErrorText() const;
};

// The key's default from the table, as a value (a key without a default: the
// empty value).
Value DefaultValue(Key key);

// The bytes of a settings file as UTF-8 text, by the rule above.
std::string SettingsText(std::string_view bytes);

Document ReadSettings(std::string_view bytes);

std::string WriteSettings(const Values& values);

Result<std::string> ReadSettingsFile(const std::string& path);

}  // namespace kyv::settings
