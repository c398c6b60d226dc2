/*
 * Supplies the text matching, file access and evaluation that the INI functions build on. Texts
 * are compared byte by byte through one Cp1252 upper-case table, and only the text being searched
 * is folded: callers pass names and keys already upper-cased, as INIFind does with upper and
 * sectionKey. The section helpers hand out pointers into the caller's INI array, not copies, while
 * the file helpers reduce the results of the general file functions to a bool or a text.
 */
#include "basics/function/ini/ini_intern.h"

#include "basics/function/helpers/literal.h"

#include <array>
#include <system_error>

#include "basics/function/helpers/dateiart.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/os/codepage.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"


namespace qx::ini {

namespace {

// Built once, at the first call. Indexes must go through unsigned char: where char is signed, byte
// 0xE4 would otherwise index at -28.
const std::array<char, 256>& upperTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (int i = 0; i < 256; ++i)
      t[static_cast<std::size_t>(i)] = os::toUpper(os::CodePage::Cp1252, static_cast<char>(i));
    return t;
  }();
  return table;
}

}  // namespace

char up(char c) noexcept { return upperTable()[static_cast<unsigned char>(c)]; }

// Each byte maps to one byte, so the length and all positions stay those of the original text.
std::string upper(std::string_view text) {
  std::string r(text);
  const auto& t = upperTable();
  for (char& c : r) c = t[static_cast<unsigned char>(c)];
  return r;
}

std::string_view ltrim(std::string_view s) noexcept {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// Only blanks count here, as in ltrim; a tab stays part of the text.
std::string_view rtrim(std::string_view s) noexcept {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view trim(std::string_view s) noexcept { return rtrim(ltrim(s)); }

bool equalsUpper(std::string_view text, std::string_view upperText) noexcept {
  return text.size() == upperText.size() && startsWithUpper(text, upperText);
}

// The prefix is not folded: "k" as prefix fails even against "k", because the text's side becomes
// "K".
bool startsWithUpper(std::string_view text, std::string_view upperPrefix) noexcept {
  if (text.size() < upperPrefix.size()) return false;
  const auto& t = upperTable();
  for (std::size_t i = 0; i < upperPrefix.size(); ++i)
    if (t[static_cast<unsigned char>(text[i])] != upperPrefix[i]) return false;
  return true;
}

// The result counts from the start of the text, not from the given offset. An empty needle is
// found at the offset itself, as long as that lies within the text or at its end.
std::size_t findUpper(std::string_view text, std::string_view upperNeedle, std::size_t from) noexcept {
  if (upperNeedle.empty()) return from <= text.size() ? from : std::string_view::npos;
  if (text.size() < upperNeedle.size()) return std::string_view::npos;
  for (std::size_t i = from; i + upperNeedle.size() <= text.size(); ++i)
    if (startsWithUpper(text.substr(i), upperNeedle)) return i;
  return std::string_view::npos;
}

bool lineHasKey(std::string_view line, std::string_view upperKey) noexcept {
  line = ltrim(line);
  // Most lines differ from the key in their first letter: an ASCII letter
  // can only be the key's letter in either case (the same but for bit 5).
  if (!upperKey.empty() && !line.empty() && line[0] != upperKey[0] && static_cast<unsigned char>(line[0]) < 0x80 &&
      (line[0] | 0x20) != (upperKey[0] | 0x20))
    return false;
  if (!startsWithUpper(line, upperKey)) return false;
  if (line.size() == upperKey.size()) return true;
  // The key must end here: "K" fits "k = 1" and "K=1", but not "KX = 1".
  char next = line[upperKey.size()];
  return next == ' ' || next == '=';
}

// Element 0 holds the name, the entry lines follow from element 1. Null means that the value is no
// section.
const std::string* sectionName(const Value& section) noexcept {
  if (!section.isArray()) return nullptr;
  const auto& items = section.arr().items;
  if (items.empty() || !items[0].isText()) return nullptr;
  return &items[0].text();
}

bool sectionIs(const Value& section, std::string_view upperName) noexcept {
  const std::string* name = sectionName(section);
  return name && equalsUpper(*name, upperName);
}

std::string sectionKey(std::string_view name) { return upper(rtrim(name)); }

lang::Array* sections(const Value& aIni) noexcept { return aIni.isArray() ? &aIni.arr() : nullptr; }

// Runs unguarded; INIMacro sets up the error handler around this call when one is wanted.
Value evaluate(std::string_view expression) { return lang::eval(expression); }

std::string memoRead(std::string_view fileName) { return QxMemoRead(fileName); }

std::string memoPath(std::string_view fileName) { return QxGetDir(MemoDateiName(fileName)); }

bool readMemoPath(const std::string& path, std::string& text) {
  text.clear();
  if (ReadWholeFile(path, text)) return true;
  // A failed read must not leave part of a text with the caller.
  text.clear();
  return false;
}

bool writeFile(std::string_view fileName, std::string_view text) { return strfile(text, fileName, false) == 0; }

bool removeFile(std::string_view fileName) {
  std::error_code ec;
  return os::deleteFile(fileName, ec);
}

bool fileExists(std::string_view fileName) { return Qxfile(fileName); }

std::string fullPath(std::string_view fileName) {
  std::string path = QxGetDir(fileName);
  // A path that cannot be formed falls back to the name as given; memoPath has no such fallback.
  return path.empty() ? std::string(fileName) : path;
}

std::string literal(const Value& v) { return Variable2Text(v); }

void wrongType(std::string_view directive, std::string_view expected) {
  lang::raiseError(lang::kGenDataType, "INI directive " + std::string(directive) + " needs " + std::string(expected),
                   std::string(directive));
}

}  // namespace qx::ini
