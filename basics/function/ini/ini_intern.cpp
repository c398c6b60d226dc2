#include "basics/function/ini/ini_intern.h"

#include "basics/function/helpers/literal.h"

#include <array>
#include <system_error>

#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/os/codepage.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"


namespace qx::ini {

namespace {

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

std::string_view rtrim(std::string_view s) noexcept {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view trim(std::string_view s) noexcept { return rtrim(ltrim(s)); }

bool equalsUpper(std::string_view text, std::string_view upperText) noexcept {
  return text.size() == upperText.size() && startsWithUpper(text, upperText);
}

bool startsWithUpper(std::string_view text, std::string_view upperPrefix) noexcept {
  if (text.size() < upperPrefix.size()) return false;
  const auto& t = upperTable();
  for (std::size_t i = 0; i < upperPrefix.size(); ++i)
    if (t[static_cast<unsigned char>(text[i])] != upperPrefix[i]) return false;
  return true;
}

std::size_t findUpper(std::string_view text, std::string_view upperNeedle, std::size_t from) noexcept {
  if (upperNeedle.empty()) return from <= text.size() ? from : std::string_view::npos;
  if (text.size() < upperNeedle.size()) return std::string_view::npos;
  for (std::size_t i = from; i + upperNeedle.size() <= text.size(); ++i)
    if (startsWithUpper(text.substr(i), upperNeedle)) return i;
  return std::string_view::npos;
}

bool lineHasKey(std::string_view line, std::string_view upperKey) noexcept {
  line = ltrim(line);
  if (!startsWithUpper(line, upperKey)) return false;
  if (line.size() == upperKey.size()) return true;
  char next = line[upperKey.size()];
  return next == ' ' || next == '=';
}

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

Value evaluate(std::string_view expression) { return lang::eval(expression); }

std::string memoRead(std::string_view fileName) {
  if (lang::findFunction("QxMemoRead")) {
    Value r = lang::callFunction("QxMemoRead", {Value(fileName)});
    return r.isText() ? r.text() : std::string();
  }
  std::error_code ec;
  os::File f = os::File::open(fileName, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (!f.isOpen()) return {};
  std::int64_t size = f.size();
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  std::int64_t got = f.readAt(text.data(), text.size(), 0);
  if (got < 0) return {};
  text.resize(static_cast<std::size_t>(got));
  return text;
}

bool writeFile(std::string_view fileName, std::string_view text) {
  if (lang::findFunction("strfile")) {
    Value r = lang::callFunction("strfile", {Value(text), Value(fileName), Value(false)});
    return r.isNumber() && r.asInt() == 0;
  }
  std::error_code ec;
  os::File f = os::File::open(fileName, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
  if (!f.isOpen()) return false;
  return text.empty() || f.writeAt(text.data(), text.size(), 0) == static_cast<std::int64_t>(text.size());
}

bool removeFile(std::string_view fileName) {
  std::error_code ec;
  return os::deleteFile(fileName, ec);
}

bool fileExists(std::string_view fileName) {
  if (lang::findFunction("Qxfile")) {
    Value r = lang::callFunction("Qxfile", {Value(fileName)});
    return r.isLogical() && r.logical();
  }
  return os::exists(fileName) && !os::isDirectory(fileName);
}

std::string fullPath(std::string_view fileName) {
  if (lang::findFunction("QxGetDir")) {
    Value r = lang::callFunction("QxGetDir", {Value(fileName)});
    if (r.isText() && !r.text().empty()) return r.text();
  }
  return std::string(fileName);
}

std::string literal(const Value& v) { return Variable2Text(v); }

void wrongType(std::string_view directive, std::string_view expected) {
  lang::raiseError(lang::kGenDataType, "INI directive " + std::string(directive) + " needs " + std::string(expected),
                   std::string(directive));
}

}  // namespace qx::ini
