// The interface's translation table and its lookup.
//
// Every text that changes with the language is written in the code as its
// Chinese text, the key. `LanguageTable()` maps each of its keys to its
// text under the codes "cn" and "en"; it is filled on first use and never
// changed, so any thread may read it without a lock. `Translate` looks a key
// up under `CurrentConfig().Language`, read anew at every call; a key that is
// not in the table, or a code the key lacks, gives the key itself.
// Thread safety: every function here may run on any thread at any time.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace kyv::language {

using Texts = std::map<std::string, std::string, std::less<>>;  // code -> text
using Table = std::map<std::string, Texts, std::less<>>;         // key -> texts

const Table& LanguageTable();

// The codes of the main window's language drop-down, item by item.
inline constexpr std::array<std::string_view, 2> LanguageCodes = {"cn", "en"};

// The keys of the captions of the main list's columns: path, capacity, free.
inline constexpr std::array<std::string_view, 3> ListColumnKeys = {"路径", "容量", "剩余空间"};

// The toolkit's locale for the dialogs' own texts under a language code:
// English for "en", Chinese ("zh_CN") for "cn", the empty code and any other
// (whose texts are the Chinese keys).
std::string DialogLocale(std::string_view code);

// The text of `key` in the current language.
std::string Translate(std::string_view key);

// The text of `key` under `code`, the same rule as Translate.
std::string TranslateIn(std::string_view code, std::string_view key);

}  // namespace kyv::language
