// Reading mask files and mask texts: see maske.h.
#include "basics/masken/forms/maske.h"

#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_text.h"

namespace qx::forms {

namespace {

constexpr std::string_view kCrLf = "\r\n";

bool isEmptyDefinition(const Value& v) { return !v.isArray() || v.arr().items.empty(); }

}  // namespace

// maskName -> first line of a mask text longer than 100 | the argument
std::string maskName(std::string_view argument) {
  std::size_t lineEnd = argument.find(kCrLf);
  if (argument.size() > kMaskTextNameLength && lineEnd != std::string_view::npos)
    return std::string(argument.substr(0, lineEnd));
  return std::string(argument);
}

// readMask -> INIRead(argument) | INIRead("..\PUBLIC_MSK\" name) | nothing
Maske readMask(std::string_view argument) {
  Maske m;
  m.name = maskName(argument);
  m.aProjINI = INIRead(argument);
  if (!isEmptyDefinition(m.aProjINI)) {
    m.found = true;
    return m;
  }
  // A name that holds a line end is no file name: an inline text that reads
  // as nothing has no public counterpart.
  if (m.name.find(kCrLf) == std::string::npos && !m.name.empty() && m.name.find(':') == std::string::npos &&
      m.name.front() != '\\') {
    // Beside the mask folder, wherever the program was started from.
    Value shared = INIRead(QxGetDir("", "MSK") + std::string(kPublicMaskFolder) + m.name);
    if (!isEmptyDefinition(shared)) {
      m.aProjINI = shared;
      m.found = true;
      m.publicOnly = true;
      return m;
    }
  }
  m.aProjINI = Value::newArray();
  return m;
}

// sectionKind -> "ENDE" | "START" | name with "-" | "*ENDE"... | "*"... | other
SectionKind sectionKind(std::string_view sectionName) {
  std::string name = ini::upper(ini::trim(sectionName));
  if (name == "ENDE") return SectionKind::Ende;
  if (name == "START") return SectionKind::Start;
  if (name.find('-') != std::string::npos) return SectionKind::Sub;
  if (name.starts_with("*ENDE")) return SectionKind::AreaClose;
  if (name.starts_with('*')) return SectionKind::AreaOpen;
  return SectionKind::Element;
}

// rightsTag -> text "/SRR-" lock | text
RightsTag rightsTag(std::string_view text) {
  RightsTag r;
  std::size_t p = ini::findUpper(text, "/SRR-");
  if (p == std::string_view::npos) {
    r.key = std::string(text);
    return r;
  }
  r.tagged = true;
  r.key = std::string(ini::rtrim(text.substr(0, p)));
  r.lock = std::string(ini::trim(text.substr(p + 5)));
  return r;
}

std::size_t sectionPosition(const Value& aProjINI, std::string_view upperName) {
  const lang::Array* secs = ini::sections(aProjINI);
  if (!secs) return 0;
  for (std::size_t i = 0; i < secs->items.size(); ++i) {
    const std::string* n = ini::sectionName(secs->items[i]);
    if (n && ini::upper(*n) == upperName) return i + 1;
  }
  return 0;
}

}  // namespace qx::forms
