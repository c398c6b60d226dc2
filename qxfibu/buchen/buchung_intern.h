// Helpers the booking's sources share: fields of the current record and
// variables of the booking context read and written by name, the creation
// lock of a table, and the calendar of YYYYMMDD date texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "basics/function/records/satz.h"
#include "platform/lang/format.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/betrag.h"

namespace qx::fibu::buchen {

using lang::Value;

// A character field as stored ("" when the area has no such field or it is no text).
inline std::string feld(table::WorkArea& a, std::string_view name) {
  if (!a.fieldPos(name)) return {};
  Value v = a.get(name);
  return v.isText() ? v.text() : std::string();
}
inline double zahl(table::WorkArea& a, std::string_view name) {
  if (!a.fieldPos(name)) return 0;
  Value v = a.get(name);
  return v.isNumber() ? v.asDouble() : 0.0;
}
// A text into a character field, cut to the field's width.
inline void text(table::WorkArea& a, std::string_view name, std::string_view s) {
  const int len = satz::fieldLen(a, name);
  if (len <= 0) return;
  a.put(name, Value(std::string(s.substr(0, static_cast<std::size_t>(len)))));
}
// An amount rounded to the cent (never a negative zero).
inline Value geldWert(double v) {
  const double r = chck(v);
  return lang::numberValue(r == 0 ? 0.0 : r, 2);
}
inline void geld(table::WorkArea& a, std::string_view name, double v) {
  if (a.fieldPos(name)) a.put(name, geldWert(v));
}
inline std::string varText(std::string_view name) {
  Value v;
  if (!lang::tryGetVariable(name, v)) return {};
  return v.isText() ? v.text() : satz::valueText(v);
}
inline double varZahl(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isNumber() ? v.asDouble() : 0.0;
}
inline bool varWahr(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isLogical() && v.logical();
}
inline std::string pad(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}
inline bool leer(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }
inline int lkey() {
  Value v;
  return lang::tryGetVariable("n_lkey", v) && v.isNumber() ? static_cast<int>(v.asInt()) : 0;
}

// The creation lock of a table: one byte just below the engine's append
// lock, taken on a handle of its own (open-file-description locks conflict
// between handles, so threads and instances exclude each other).  Held
// while a test for "is the record there / may it be appended" and the
// append that follows must not be separated by another instance's append.
class ErstellSperre {
 public:
  explicit ErstellSperre(table::WorkArea& a);
  ~ErstellSperre();
  ErstellSperre(const ErstellSperre&) = delete;
  ErstellSperre& operator=(const ErstellSperre&) = delete;

 private:
  os::File f_;
  bool gesperrt_ = false;
};

}  // namespace qx::fibu::buchen

namespace qx::fibu::datum {
// YYYYMMDD texts on calendar days; an invalid text is given back unchanged.
bool lesen(const std::string& s, int& y, int& m, int& d);
std::string plusTage(const std::string& s, long n);
// Year and month n months on, with the day lowered until it is valid.
std::string monatTag(const std::string& s, int monate, int tag);
long abstand(const std::string& von, const std::string& bis);
std::string plusMonate(const std::string& s, int monate);
}  // namespace qx::fibu::datum
