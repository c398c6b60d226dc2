// The INI dialect of every settings, form, layout, rights and definition
// file: the reader, the lookups, the setters and deleters, the writer and
// the merge functions.
//
// An INI array is an array value: an ordered list of sections, each section
// an array whose element 1 is the section name (upper-cased by the reader)
// and whose further elements are the entry lines, each one whole text
// ("KEY = value").  Values are expressions, evaluated at every lookup.
// Every function here is also registered for calls by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "basics/function/helpers/ini_hooks.h"
#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// ---- reader --------------------------------------------------------------

// Reads an INI text (a text holding CR LF) or the file of that name into a
// new INI array.  A missing file gives an empty array.
Value INIRead(std::string_view source);

// Includes nested deeper than this, or a file that is already being read
// further up the chain, add nothing.
inline constexpr int kIniMaxIncludeDepth = 16;
// No more includes than this in one read (bounds repeated includes).
inline constexpr int kIniMaxIncludes = 1000;

// ---- lookups -------------------------------------------------------------

// The evaluated value of the key in the section (a name, a list of names or
// a section number); the empty text when missing.  The option ("MACRO=off",
// "MACRO=check") counts only when given.
Value INIFind(const Value& aIni, const Value& section, std::string_view key,
              std::optional<std::string_view> option = std::nullopt);
Value INIFindNum(const Value& aIni, const Value& section, std::string_view key, std::string_view option = {});
Value INIFindArray(const Value& aIni, const Value& section, std::string_view key, std::string_view option = {});
std::string INIFindUpper(const Value& aIni, const Value& section, std::string_view key,
                         std::string_view option = {});
std::string INIFindBS(const Value& aIni, const Value& section, std::string_view key, std::string_view option = {});
// The raw value text; a variant reference in double quotes is followed, a
// multi-line value is given without its marker.
std::string INIFindOhne(const Value& aIni, const Value& section, std::string_view key);
// The first line of the key whose text contains content (any case);
// position receives {section number, line number}.
std::string INIFind2Ohne(const Value& aIni, std::string_view section, std::string_view key,
                         std::string_view content, Value& position);
// All entry lines of the sections named in the blank-separated text,
// appended to list (a new array when list is not an array).
Value INIFindAlle(const Value& aIni, std::string_view names, Value list = {});
std::string INIWertLinks(std::string_view line);
std::string INIWertRechts(std::string_view line);
// Evaluates a value text.  Guarded unless unguarded is true (default: the
// switch IniMacroAufruf); a guarded failure gives kIniVariableMarker.
Value INIMacro(std::string_view text, std::optional<bool> unguarded = std::nullopt);

// kIniVariableMarker (helpers/ini_hooks.h) is the text of a guarded failure.
// The error handler of a guarded evaluation: leaves it with the marker text.
[[noreturn]] void INIFehlMacro(const Value& error);

// ---- setters and deleters ------------------------------------------------

Value INISet(const Value& aIni, const Value& section, std::string_view key, const Value& value);
Value INISetOhne(const Value& aIni, std::string_view section, std::string_view key, std::string_view value);
Value INISet2Ohne(const Value& aIni, std::string_view section, std::string_view key, std::string_view content,
                  std::string_view value);
Value INISetTab(const Value& aIni, std::string_view section, std::string_view key, const Value& values);
Value INIChange(const Value& aIni, const Value& section, std::string_view key, const Value& value,
                std::string_view parameter = {});
Value INIDel(const Value& aIni, std::string_view section);
Value INIDelItem(const Value& aIni, const Value& section, std::string_view key);
Value INIDelPack(const Value& aIni, const Value& section, std::string_view key);
Value INIAdd(const Value& list);

// The head of an entry line written by the setters: the key padded to 20
// characters and "= ".
std::string INILineHead(std::string_view key);

// ---- writer and merging --------------------------------------------------

// Writes the INI array to the file (through a temporary file in the same
// folder that replaces the target), or with textOnly returns its text.
// Returns the text with textOnly, else 0.
Value INIWrite(const Value& aIni, std::string_view file, bool textOnly = false, bool withHead = true);
// The text INIWrite writes.
std::string INIText(const Value& aIni, bool withHead = true);
// Exchanges lines of keys that exist; returns how many were exchanged.
int INITausch(const Value& aIni, const Value& source);
// Sets every key of the source; adds missing sections.
Value INIUpdate(const Value& aIni, const Value& source);
// One-off conversion of four command-definition files.
void SetMvUpdate();

}  // namespace qx
