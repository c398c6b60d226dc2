// Search input with history: see suche.h.
#include "basics/masken/service/suche.h"

#include <cstdio>

#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/masken/forms/runner.h"
#include "basics/masken/service/tasten.h"
#include "basics/masken/service/util.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::service {

namespace {

const Value kParameter("PARAMETER");
const Value kSuche("SUCHE");
const Value kHistorie("HISTORIE");
constexpr const char* kNotFound = "*FALSCHE EINGABE*  Kein Datensatz gefunden";
constexpr const char* kBadNumber = "*FALSCHE EINGABE*  Ung\x81ltige Laufende Nummer";  // code page 850

std::string variableText(std::string_view name) {
  const Value v = variableOrNil(name);
  return v.isText() ? v.text() : std::string();
}

long long lastKey() {
  const Value v = variableOrNil("n_lkey");
  return v.isNumber() ? v.asInt() : 0;
}
// The variable also carries the state between the mask and its commands: -1 marks a mask just
// started, -2 that a VORBELEG has run, 0 that the key is used up. After 0 the end of
// QxProjekt_Suche_Eingabe_Wahl leaves a refused input alone.
void setLastKey(long long k) { lang::setVariable("n_lkey", Value(k)); }

// The registered QXPROJEKT is preferred over the direct call when it exists. The preset is its
// seventh argument, hence the five empty values between it and the mask.
Value runForm(const Value& mask, const Value& preset = {}) {
  if (lang::isFunction("QXPROJEKT")) {
    if (preset.isNil()) return lang::callFunction("QXPROJEKT", {mask});
    return lang::callFunction("QXPROJEKT", {mask, Value(), Value(), Value(), Value(), Value(), preset});
  }
  return forms::QXPROJEKT(mask, {}, {}, {}, {}, {}, preset);
}

// The number of earlier entries a field keeps: F7-ANZAHL of the running
// form's HAUPTMASKE, 20 when 0 or missing.
long long keepCount() {
  const Value ini = memberOrNil(currentForm(), "aProjINI");
  const Value n = INIFindNum(ini, Value("HAUPTMASKE"), "F7-ANZAHL");
  const long long k = n.isNumber() ? n.asInt() : 0;
  return k == 0 ? 20 : k;
}

void setFormEnd(bool end) {
  const Value form = currentForm();
  if (form.isObject()) lang::objectSet(form, "ende", Value(end));
}
void setFormReturn(const Value& v) {
  const Value form = currentForm();
  if (form.isObject()) lang::objectSet(form, "xReturn", v);
}

Value message(const char* text) { return Value::array({Value(text), Value("4"), Value("6")}); }

Value firstHistoryEntry(const Value& store, const std::string& field) {
  const Value h = INIFind(store, kHistorie, field);
  if (h.isArray() && !h.arr().items.empty() && h.arr().items[0].isText()) return h.arr().items[0];
  return Value();
}

bool enterOrF10() {
  const long long k = lastKey();
  return k == 13 || k == -9;
}

// Decides what the common end of a command does: Accepted stores a non-empty input in the history
// and ends the form; Refused, the starting value, clears the input if a key is still set. Commands
// that settle everything themselves return earlier.
enum class Outcome { Accepted, Refused, Handled };

}  // namespace

std::string searchStoreName(const std::string& cMSK) {
  std::string clerk = variableText("cp_sbnr");
  clerk.erase(clerk.find_last_not_of(' ') + 1);
  // Takes off four characters whatever they are, a dot and three letters being expected: KUNDE.MSK
  // with clerk "07  " gives KUNDE_07.SUCHE behind cQXTemp. A name of four characters or fewer
  // leaves an empty base.
  const std::string base = cMSK.size() > 4 ? cMSK.substr(0, cMSK.size() - 4) : std::string();
  return variableText("cQXTemp") + base + "_" + clerk + ".SUCHE";
}

// The limit is tested before each addition, which is why one entry more than keep fits. With keep
// 2, input x and old {a, b, c} the result is {x, a, b}. An input already in the list moves to the
// front instead of appearing twice, and nil entries are dropped.
Value newHistory(const std::string& input, const Value& old, long long keep) {
  lang::Values list{Value(input)};
  if (old.isArray())
    for (const Value& e : old.arr().items) {
      if (e.isNil() || (e.isText() && e.text() == input)) continue;
      if (static_cast<long long>(list.size()) > keep) break;
      list.push_back(e);
    }
  return Value::array(std::move(list));
}

std::string choiceMaskText(const std::string& field, long long count) {
  static const char* const kLines[] = {
      "[HAUPTMASKE]",
      "PosSize     = {{0,0},{30,<PBAnz>*1.5},\"/H/V\"}",
      "Schrift     = QxProjekt_Touch(\"Schrift\",20)",
      ":Title      = \"Letzten Eingaben <Feld>\"",
      "EMASK-STATUS      = 5",
      "KEYBOARD    = {xbeK_ESC,'{n_lKey:=27,oProjekt:ende:=.t.}'}",
      "KEYBOARD    = {xbeK_F+10,'oProjekt:ende:=oProjekt:oEmask:ende(-9)'}",
      "",
      "[WAHL]",
      "OBJEKT      = \"EM_MENU\"",
      "PosSize     = {{0,0},{0,0},\"/L/O\"}",
      "EingabeFeld = cInhalt",
      ":nAktTaste  = 1",
      ":nModus     = 5",
      "MENU        = aWahl",
  };
  std::string text;
  for (const char* line : kLines) text += std::string("     ") + line + "\r\n";
  char n[16];
  std::snprintf(n, sizeof n, "%3lld", count);
  // The field name goes into the title's text literal: a field name is
  // mask data, but a quote in it must not end the literal.
  std::string safeField = field;
  for (char& c : safeField)
    if (c == '"') c = '\'';
  text = textutil::replaceAll(text, "<Feld>", safeField);
  return textutil::replaceAll(text, "<PBAnz>", n);
}

Value QxProjekt_Suche_Eingabe(const std::string& cMSK, const std::string& cAlias, bool okMsk,
                              const std::string& cGetFeld, Value* lxFind) {
  if (lxFind) *lxFind = Value(false);
  // The scope makes the privates below visible to the commands called from the mask's fields and
  // removes them when this function returns.
  lang::PrivateScope scope;
  const std::string store = searchStoreName(cMSK);
  Value info = INIReadDBF(store);
  if (!info.isArray()) info = Value::newArray();
  lang::declarePrivate("cSucheAlias", Value(cAlias));
  lang::declarePrivate("cSucheInfoName", Value(store));
  lang::declarePrivate("aSucheInfo", info);
  lang::declarePrivate("okMskAufruf", Value(okMsk));

  // With a field name no mask is run: the answer is the newest history entry if FOCUS names that
  // field, otherwise an empty text.
  if (!cGetFeld.empty()) {
    const Value focus = INIFind(info, kParameter, "FOCUS");
    if (focus.isText() && focus.text() == cGetFeld) {
      const Value first = firstHistoryEntry(info, cGetFeld);
      if (first.isText()) return first;
    }
    return Value("");
  }

  setLastKey(-1);
  Value result = runForm(Value(cMSK));
  if (lastKey() == -8) return Value::array({Value("RESET"), Value(), Value()});
  // At least five elements mean an FTEXT result {XFIND, input, xWert, xWert2, xWert3}; a SETINDEX
  // result has four and is passed on as it is. xWert2 then gives the mask of the second run, and
  // its preset becomes {xWert3, XFIND, input, xWert}, with xWert3 BROWSER unless the field gave
  // another.
  if (lastKey() != 27 && okMsk && result.isArray() && result.arr().items.size() >= 5) {
    const auto& r = result.arr().items;
    const Value preset = Value::array({r[4], r[0], r[1], r[2]});
    result = runForm(r[3], preset);
    if (lxFind) *lxFind = Value(true);
  }
  return result;
}

Value QxProjekt_Suche_Eingabe_Wahl(const std::string& cPara, const std::string& cFeld, const Value& xWert,
                                   const Value& xWert2In, const Value& xWert3In) {
  Value info = variableOrNil("aSucheInfo");
  const Value raw = INIFind(info, kSuche, cFeld);
  const std::string input(textutil::trim(raw.isText() ? raw.text() : std::string()));
  const Value xWert2 = xWert2In.isNil() ? Value("") : xWert2In;
  const Value xWert3 = xWert3In.isNil() ? Value("BROWSER") : xWert3In;
  auto is = [&](std::string_view word) { return cPara.starts_with(word); };

  Outcome outcome = Outcome::Refused;
  if (is("VORBELEG")) {
    // True for the first VORBELEG after the start only, since the key is set to -2 on the way out.
    if (lastKey() == -1) {
      const Value focus = INIFind(info, kParameter, "FOCUS");
      if (focus.isText() && focus.text() == cFeld && !INIFind(info, kSuche, cFeld).empty()) {
        const Value first = firstHistoryEntry(info, cFeld);
        if (first.isText()) INISet(info, kSuche, cFeld, first);
        INISet(info, kParameter, "FOCUS", Value(""));
      }
    }
    setLastKey(-2);
    return Value();
  } else if (is("INDEX") && enterOrF10()) {
    if (input.empty()) return Value(0);
    table::WorkArea* before = table::currentArea();
    const int order = before ? before->order() : 0;
    const std::uint32_t recno = before ? before->recno() : 0;
    table::WorkArea* area = table::selectArea(variableText("cSucheAlias")) ? table::currentArea() : nullptr;
    std::string key = (xWert2.isText() ? xWert2.text() : std::string()) + input;
    key.erase(key.find_last_not_of(' ') + 1);
    if (area) area->setOrder(static_cast<int>(lang::args::wholeNumber(xWert, 0)));
    if (area) area->seek(Value(key));
    // A miss keeps the mask open, uses up the key and returns the message; this return skips the
    // end of the function, so neither the history nor the store is touched.
    if (!area || area->eof()) {
      if (area) {
        area->goTo(recno);
        area->setOrder(order);
      }
      setFormEnd(false);
      setLastKey(0);
      return message(kNotFound);
    }
    outcome = Outcome::Accepted;
    if (!variableOrNil("okMskAufruf").isTrue())
      setFormReturn(Value::array({Value("SETINDEX"), xWert, Value(static_cast<long long>(area->recno())), xWert2}));
  } else if (is("FUNCT") && enterOrF10()) {
    if (input.empty()) return Value(0);
    INISet(info, Value("LETZTE-EINGABE"), cFeld, Value(input));
    const Value ok = xWert2.isText() ? lang::eval(xWert2.text()) : Value();
    // Only a logical false counts as not found. Any other result, or an xWert2 that is no text,
    // accepts the input.
    if (ok.isLogical() && !ok.logical()) {
      setFormEnd(false);
      setLastKey(0);
      return message(kNotFound);
    }
    outcome = Outcome::Accepted;
  } else if (is("GOTO") && enterOrF10()) {
    if (input.empty()) return Value(0);
    table::WorkArea* area = table::currentArea();
    if (area) area->setOrder(0);
    const double n = lang::valueOfText(input).asDouble();
    // Negative numbers and numbers past the last record are turned away before the cast below,
    // because converting a double outside the unsigned range has no defined result.
    if (!area || n <= 0 || n > area->lastRec()) {
      setFormEnd(false);
      setLastKey(0);
      return message(kBadNumber);
    }
    area->goTo(static_cast<std::uint32_t>(n));
    outcome = Outcome::Accepted;
  } else if (is("FTEXT") && !input.empty() && enterOrF10()) {
    // An empty input does not get in here; it falls through as Refused. The order of these five
    // elements is what QxProjekt_Suche_Eingabe relies on for its second run.
    setFormReturn(Value::array({Value("XFIND"), Value(input), xWert, xWert2, xWert3}));
    outcome = Outcome::Accepted;
  } else if (is("ENDE")) {
    // ENDE stores FOCUS but no history, and the form's end flag takes the answer of oEmask's ende
    // method.
    if (lastKey() == 13 && !INIFind(info, kSuche, cFeld).empty()) {
      INISet(info, kParameter, "FOCUS", Value(cFeld));
      const Value emask = memberOrNil(currentForm(), "oEmask");
      if (emask.isObject()) setFormEnd(callMethod(emask, "ende", {Value(-9)}).isTrue());
    }
    return Value(0);
  } else if (is("F7")) {
    // The choices are taken from a private copy of the history by their
    // position: an entry is handed over as a value and never becomes code.
    const long long count = keepCount();
    lang::PrivateScope choice;
    lang::declarePrivate("cInhalt", Value(""));
    lang::Values copies, menu;
    const Value history = INIFind(info, kHistorie, cFeld);
    if (history.isArray())
      for (const Value& e : history.arr().items) {
        // Entries that are no text go into neither list, so both stay in step. The index is read
        // after the copy is added and thus starts at 1: the second text entry gets aWahlWerte[2].
        if (!e.isText()) continue;
        copies.push_back(e);
        menu.push_back(Value::array({Value(".<" + e.text()), Value(),
                                     Value("{cInhalt:=aWahlWerte[" + std::to_string(copies.size()) +
                                           "],oProjekt:ende:=.t.}")}));
      }
    lang::declarePrivate("aWahlWerte", Value::array(std::move(copies)));
    lang::declarePrivate("aWahl", Value::array(std::move(menu)));
    lang::declarePrivate("nPBAnz", Value(count));
    const std::string text = variableText("cSucheInfoName") + "F7_" + variableText("cp_sbnr") + "\r\n" +
                             choiceMaskText(cFeld, count);
    setLastKey(0);
    const Value caller = currentForm();
    runForm(Value(text));
    // The mask under the list must stay open, so its end flag is reset after the choice.
    if (caller.isObject()) lang::objectSet(caller, "ende", Value(false));
    // Leaving by another key than Esc takes cInhalt even without a choice; it starts empty, so the
    // field's input is then cleared.
    if (lastKey() != 27) INISet(info, kSuche, cFeld, lang::getVariable("cInhalt"));
    setLastKey(0);
    return Value(0);
  } else if (is("SET")) {
    outcome = Outcome::Accepted;
  }

  // An accepted but empty input, possible with SET, takes the second branch like a refused one. So
  // does INDEX, FUNCT, GOTO or FTEXT called after another key than Enter or F10; the input is
  // cleared there unless the key is 0.
  if (outcome == Outcome::Accepted && !input.empty()) {
    INISet(info, kHistorie, cFeld, newHistory(input, INIFind(info, kHistorie, cFeld), keepCount()));
    INISet(info, kParameter, "FOCUS", Value(cFeld));
    INIWriteDBF(info, variableText("cSucheInfoName"));
    setFormEnd(true);
    setLastKey(0);
  } else if (lastKey() != 0) {
    INISet(info, kSuche, cFeld, Value(""));
    if (lang::isFunction("Projekt_RefreshObjekt")) lang::callFunction("Projekt_RefreshObjekt", {Value(cFeld)});
  }
  return Value(0);
}

QX_FUNCTION(QxProjekt_Suche_Eingabe) {
  Value* found = args.isByRef(4) ? &args.ref(4) : nullptr;
  return QxProjekt_Suche_Eingabe(lang::args::textOr(args[0]), lang::args::textOr(args[1]),
                                 lang::args::logicalOr(args[2], true), lang::args::textOr(args[3]), found);
}

QX_FUNCTION(QxProjekt_Suche_Eingabe_Wahl) {
  // The command word comes from the second argument, one place further than in the C++ function,
  // and the rest follow in order.
  return QxProjekt_Suche_Eingabe_Wahl(lang::args::textOr(args[1]), lang::args::textOr(args[2]), args[3], args[4],
                                      args[5]);
}

}  // namespace qx::service
