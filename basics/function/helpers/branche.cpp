// The industry-code filter of the list selections.  gbranche shows the
// industry codes of the code table (work area INFO, from the key "C" on) in
// the search list BRANCHE; the list's F1, F2 and F3 call sbranche, which sorts
// the code under the cursor into one of three lists: codes that must all be
// present (c_brAND), codes of which one must be present (c_brOR) and codes
// that must be absent (c_brNOT).  When the list ends, gbranche turns the three
// lists into one filter expression over the field BRANCHE, for example
//   ((("12"$BRANCHE.and."7"$BRANCHE).or.("3"$BRANCHE)).and.(.not."9"$BRANCHE))
// and returns it (the empty text when nothing was marked); the expression is
// also left in c_branche while gbranche runs.
//
// A list holds each code followed by a comma, in the order marked; a code is
// looked up as a whole entry, so "1" is not found inside "12,".  Each code
// goes into the expression as a value literal, so a code holding a quote
// stays a code.  The three lists are privates of gbranche, so sbranche only
// means something inside the search list gbranche opened.  c_1branche and n_ein are assigned by name as
// the selection programs expect: a visible variable of that name is written,
// otherwise a private of the run is made.
#include <algorithm>
#include <string>

#include "basics/function/helpers/literal.h"

#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

std::string text(const char* name) {
  const Value v = lang::getVariable(name);
  return v.isText() ? v.text() : std::string();
}

void setzen(const char* name, Value v) {
  if (lang::variableExists(name)) lang::setVariable(name, std::move(v));
  else lang::declarePrivate(name, std::move(v));
}

// "12"$BRANCHE: true when the code occurs in the record's field BRANCHE.  A
// code that no one pair of quotes can hold becomes a sum in parentheses.
std::string atom(const std::string& code) {
  const std::string l = Variable2Text(Value(code));
  const bool einfach = l.size() >= 2 && (l[0] == '"' || l[0] == '\'') && l.find(l[0], 1) == l.size() - 1;
  return (einfach ? l : "(" + l + ")") + "$BRANCHE";
}

// Takes the first code off the list held in the variable `liste`.  A list
// that does not end with a comma cannot come from sbranche; its rest after
// the last comma is taken as its last code, so the list is always used up.
std::string naechsterCode(const char* liste) {
  const std::string l = text(liste);
  const std::size_t komma = l.find(',');
  setzen("n_ein", Value(static_cast<long long>(komma == std::string::npos ? 0 : komma + 1)));
  if (komma == std::string::npos) {
    lang::setVariable(liste, Value(std::string()));
    return l;
  }
  lang::setVariable(liste, Value(l.substr(komma + 1)));
  return l.substr(0, komma);
}

void n_lkeyNull() {
  if (lang::variableExists("n_lkey")) lang::setVariable("n_lkey", Value(0));
  else lang::declarePublic("n_lkey", Value(0));
}

}  // namespace

std::string gbranche() {
  lang::PrivateScope scope;
  for (const char* n : {"c_brAND", "c_brOR", "c_brNOT", "c_branche"}) lang::declarePrivate(n, Value(std::string()));

  // The list is ended with any key, Esc included; n_lkey is 0 afterwards
  // whichever it was, also when the search list fails.
  struct LetzteTaste {
    ~LetzteTaste() { n_lkeyNull(); }
  } letzteTaste;
  lang::evalCommand("DBSELECTAREA('INFO')");
  if (table::WorkArea* info = table::currentArea()) info->seek(Value("C"));
  lang::eval("QXSUCHE('BRANCHE', 'INFO')");

  std::string ausdruck;
  while (!text("c_brAND").empty()) {
    const std::string a = atom(naechsterCode("c_brAND"));
    ausdruck = ausdruck.empty() ? a : ausdruck + ".and." + a;
  }
  if (!ausdruck.empty()) ausdruck = "(" + ausdruck + ")";

  setzen("c_1branche", Value(std::string()));
  std::string oder;
  while (!text("c_brOR").empty()) {
    const std::string a = atom(naechsterCode("c_brOR"));
    oder = oder.empty() ? a : oder + ".or." + a;
  }
  lang::setVariable("c_1branche", Value(oder));
  if (!oder.empty()) ausdruck = ausdruck.empty() ? "(" + oder + ")" : "(" + ausdruck + ".or.(" + oder + "))";

  std::string nicht;
  while (!text("c_brNOT").empty()) {
    const std::string a = atom(naechsterCode("c_brNOT"));
    nicht = nicht.empty() ? ".not." + a : nicht + ".and..not." + a;
  }
  lang::setVariable("c_1branche", Value(nicht));
  if (!nicht.empty()) ausdruck = ausdruck.empty() ? "(" + nicht + ")" : "(" + ausdruck + ".and.(" + nicht + "))";

  lang::setVariable("c_branche", Value(ausdruck));
  return ausdruck;
}

long long sbranche(long long nPara) {
  lang::PrivateScope scope;
  Value knr = lang::eval("KNR");
  std::string code = knr.isText() ? knr.text() : std::string();
  code.erase(code.find_last_not_of(' ') + 1);
  lang::declarePrivate("cBrNr", Value(code));
  const char* liste = nPara == 28 ? "c_brAND" : nPara == -1 ? "c_brOR" : nPara == -2 ? "c_brNOT" : nullptr;
  if (!liste) return 6;
  // The code's entry in the list: the position of the first entry equal to
  // it, 0 when there is none (the selection programs read it as n_ein).
  const std::string l = text(liste);
  std::size_t anfang = 0, pos = std::string::npos;
  while (anfang < l.size()) {
    std::size_t komma = l.find(',', anfang);
    if (komma == std::string::npos) komma = l.size();
    if (l.compare(anfang, komma - anfang, code) == 0) {
      pos = anfang;
      break;
    }
    anfang = komma + 1;
  }
  setzen("n_ein", Value(pos == std::string::npos ? 0LL : static_cast<long long>(pos) + 1));
  if (pos == std::string::npos) lang::setVariable(liste, Value(l + code + ","));
  else lang::setVariable(liste, Value(l.substr(0, pos) + l.substr(std::min(l.size(), pos + code.size() + 1))));
  return 6;
}

QX_FUNCTION(gbranche) { return Value(gbranche()); }

QX_FUNCTION(sbranche) {
  const long long n = args.size() > 0 && args[0].isNumber() ? args[0].asInt() : 0;
  return Value(sbranche(n));
}

}  // namespace qx
