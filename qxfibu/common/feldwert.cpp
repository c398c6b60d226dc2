// The shared field and variable readers: see feldwert.h.
#include "qxfibu/common/feldwert.h"

#include <cstdlib>

#include "basics/function/records/satz.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"

namespace qx::fibu {

using lang::Value;

// The position check comes first, so a missing field never reaches feldStreng, whose a.get raises
// the error.
std::string feld(table::WorkArea& a, std::string_view name) {
  if (!a.fieldPos(name)) return {};
  return feldStreng(a, name);
}

std::string feldStreng(table::WorkArea& a, std::string_view name) {
  const Value v = a.get(name);
  return v.isText() ? v.text() : std::string();
}

double zahl(table::WorkArea& a, std::string_view name) {
  if (!a.fieldPos(name)) return 0;
  const Value v = a.get(name);
  return v.isNumber() ? v.asDouble() : 0.0;
}

// Only a blank text or a value neither number nor text falls back to sonst: " 0042 " is trimmed
// and gives 42, "   " gives sonst.
long long ganzzahl(table::WorkArea& a, std::string_view name, long long sonst) {
  if (!a.fieldPos(name)) return sonst;
  const Value v = a.get(name);
  if (v.isNumber()) return v.asInt();
  if (!v.isText()) return sonst;
  const std::string t = textutil::trim(v.text());
  return t.empty() ? sonst : std::atoll(t.c_str());
}

void text(table::WorkArea& a, std::string_view name, std::string_view s) {
  const int len = satz::fieldLen(a, name);
  // Must stand before the cast below: a negative length would become a huge size_t and nothing
  // would be cut.
  if (len <= 0) return;
  a.put(name, Value(std::string(s.substr(0, static_cast<std::size_t>(len)))));
}

void textAn(table::WorkArea& a, int pos, std::string_view s) {
  if (!pos) return;
  // Positions count from 1 but fields() from 0, so field 1 is entry 0. Position 0 has to be gone
  // by here, as it would index entry -1.
  const int len = a.fields()[static_cast<std::size_t>(pos - 1)].len;
  if (len <= 0) return;
  a.putText(pos, s.substr(0, static_cast<std::size_t>(len)));
}

Value geldWert(double v) {
  const double r = chck(v);
  // -0.0 == 0 is true, so the comparison also catches the negative zero that -0.001 rounds to and
  // puts a plain 0.0 in its place.
  return lang::numberValue(r == 0 ? 0.0 : r, 2);
}

void geld(table::WorkArea& a, std::string_view name, double v) { a.put(name, geldWert(v)); }

void geldAn(table::WorkArea& a, int pos, std::string_view name, double v) {
  if (!pos) {
    geld(a, name, v);
    return;
  }
  // Rounding and zero handling repeat geldWert without building a Value; change both together, or
  // a field's content depends on which writer was used.
  const double r = chck(v);  // (as geldWert gives it)
  a.putNumber(pos, r == 0 ? 0.0 : r, 2);
}

void geldFallsDa(table::WorkArea& a, std::string_view name, double v) {
  if (a.fieldPos(name)) a.put(name, geldWert(v));
}

std::string varText(std::string_view name) {
  Value v;
  if (!lang::tryGetVariable(name, v)) return {};
  return v.isText() ? v.text() : satz::valueText(v);
}

std::string textVar(std::string_view name) {
  Value v;
  // The type test runs only after the variable was found, so v.text() is never asked of a value
  // that is no text.
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

double varZahl(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isNumber() ? v.asDouble() : 0.0;
}

bool varWahr(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isLogical() && v.logical();
}

int lkey() {
  Value v;
  return lang::tryGetVariable("n_lkey", v) && v.isNumber() ? static_cast<int>(v.asInt()) : 0;
}

std::string feldAn(table::WorkArea& a, int pos) {
  if (!pos) return {};
  const Value v = a.get(pos);
  return v.isText() ? v.text() : std::string();
}

double zahlAn(table::WorkArea& a, int pos) {
  if (!pos) return 0;
  const Value v = a.get(pos);
  return v.isNumber() ? v.asDouble() : 0.0;
}

Value varWert(std::string_view name) {
  Value v;
  // The result can be ignored, since v starts as the NIL to be returned for an unknown name.
  lang::tryGetVariable(name, v);
  return v;
}

void varSetzen(std::string_view name, const Value& v) {
  // Asking first means an existing variable is assigned where it stands, and a private is declared
  // only for a new name.
  if (lang::variableExists(name)) lang::setVariable(name, v);
  else lang::declarePrivate(name, v);
}

// Joined without a separator, so the variables must bring their own backslashes; one that is
// missing or no text adds nothing.
std::string firmaVerzeichnis() { return textVar("cQXLaufwerk") + textVar("cQXVerzeichniss"); }

std::string textVon(const Value& v) { return v.isText() ? v.text() : std::string(); }

std::string pad(std::string_view s, std::size_t n) {
  // substr takes at most n characters and resize fills up the rest: with n = 4, "abcdef" gives
  // "abcd" and "ab" gives "ab" plus two blanks.
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

bool leer(std::string_view s) { return textutil::trim(s).empty(); }

bool leerWeiss(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace qx::fibu
