// Small helpers the connect library's files share: a private or public
// text by name, a text or memo field of a work area, the Esc of the last
// form, the seconds since midnight, the check of a plain file name and the
// removal of a file that may be missing.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "platform/lang/registry.h"
#include "platform/lang/value.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"

namespace qx::connect::intern {

// The variable's text; "" when it is missing or holds no text.
inline std::string textVar(std::string_view name) {
  lang::Value v;
  if (!lang::tryGetVariable(name, v)) return {};
  return v.isText() ? v.text() : std::string();
}

// The text of a field of the area's current record; "" for another type
// or a field the table lacks.
inline std::string feldText(table::WorkArea* a, const char* name) {
  if (a->fieldPos(name) == 0) return {};
  const lang::Value v = a->get(std::string_view(name));
  return v.isText() ? v.text() : std::string();
}

// Did the user leave the last form with Esc (n_lKey 27)?
inline bool esc() {
  lang::Value k;
  return lang::tryGetVariable("n_lKey", k) && k.isNumber() && k.asDouble() == 27;
}

// Refreshes the elements of the running form that the name (or pattern
// ending in "*") names.
inline void refresh(const char* name) {
  if (lang::isFunction("Projekt_RefreshObjekt")) lang::callFunction("Projekt_RefreshObjekt", {lang::Value(name)});
}

inline long long sekunden() {
  const lang::Value s = lang::callFunction("SECONDS");
  return s.isNumber() ? static_cast<long long>(s.asDouble()) : 0;
}

// The text of a (memo) field of the area's current record; "" at the end
// of the table, for another type or a field the table lacks.
inline std::string memoText(table::WorkArea* a, const char* feld) {
  if (!a || a->eof() || a->fieldPos(feld) == 0) return {};
  const lang::Value v = a->get(std::string_view(feld));
  return v.isText() ? v.text() : std::string();
}

// A file name that stays in the folder it is put in: no folder part, no
// drive, not "." or "..".
inline bool einfacherName(const std::string& n) {
  return !n.empty() && n.find_first_of("\\/:") == std::string::npos && n != "." && n != "..";
}

inline void loeschen(const std::string& datei) {
  std::error_code ec;
  if (os::exists(datei)) os::deleteFile(datei, ec);
}

}  // namespace qx::connect::intern
