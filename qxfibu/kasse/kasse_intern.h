// What the cash book's sources share: the window's variables by name, the
// message masks and boxes, the current cash account, voucher-number texts
// and the refresh of the window's elements and list.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::kasse {

// A line of the display box (kept in the log of the scripted driver).
inline void melden(const std::string& t) { CRTBOX(lang::Value(t)); }

// A plain message box with OK; the display box when no box is there.
inline void hinweisBox(const std::string& t) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {lang::Value(t)});
  else melden(t);
}

// A message mask of the message table; the answer ("" without the masks,
// which are then named in the display box).
inline std::string maske(const std::string& name) {
  if (!lang::isFunction("QXMENU")) {
    melden(name);
    return {};
  }
  const lang::Value v = lang::callFunction("QXMENU", {lang::Value(name)});
  return v.isText() ? v.text() : std::string();
}

// The key code of Esc, as the masks leave it in n_lkey.
inline constexpr int kEscTaste = 27;

// A function of definition data called by name when it is there (NIL
// otherwise: the masks and lists are missing in a bare installation).
inline lang::Value rufeWennDa(const char* name, std::initializer_list<lang::Value> args = {}) {
  if (!lang::isFunction(name)) return lang::Value();
  return lang::callFunction(name, args);
}

inline void setzen(const char* name, lang::Value v) {
  if (lang::variableExists(name)) lang::setVariable(name, std::move(v));
  else lang::declarePrivate(name, std::move(v));
}

// The cash account on which KASSYS stands, 7 characters; "" without one.
inline std::string kasseKonto() {
  table::WorkArea* k = table::areaByAlias("KASSYS");
  return k && !k->eof() ? pad(feld(*k, "KONTONR"), 7).substr(0, 7) : std::string();
}

// The numeric value of the leading digits of a voucher number.
inline long nummer(std::string_view s) {
  long n = 0;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 100000; ++i) n = n * 10 + (s[i] - '0');
  return n;
}

inline std::string drei(long n) {
  char b[24];
  std::snprintf(b, sizeof b, "%03ld", n);
  return b;
}

inline std::string gross(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

inline bool feldDa(table::WorkArea& a, const char* name) { return a.fieldPos(name) > 0; }

// The window's form, when one runs.
inline bool formDa() {
  lang::Value p;
  return lang::tryGetVariable("oProjekt", p) && p.isObject() && lang::isMemberVar(p, "aBrowser");
}

// The elements of the rubric (a "PREFIX*" pattern too) shown afresh.
inline void auffrischen(const char* rubrik) {
  if (formDa() && lang::isFunction("Projekt_RefreshObjekt"))
    lang::callFunction("Projekt_RefreshObjekt", {lang::Value(rubrik)});
}

// The window's list reloaded with a command of the list browser ("END",
// "REFRESH", "GOTO" with a record number).
inline void listeLaden(const std::string& befehl, long long rec = 0) {
  if (!formDa()) return;
  lang::eval("IF(LEN(oProjekt:aBrowser) > 0, oProjekt:aBrowser[1]:DatenLaden('" + befehl + "'" +
             (rec > 0 ? ", " + std::to_string(rec) : std::string()) + "), nil)");
}

// The key of the cash account's lines of the period in order 1.
inline std::string zeilenKey() { return textVar("cPeriode") + kasseKonto(); }

inline bool zeileDesKontos(table::WorkArea& kas, const std::string& key) {
  return !kas.eof() && feld(kas, "PERIODE") + pad(feld(kas, "KONTONR"), 7) == key;
}

}  // namespace qx::fibu::kasse
