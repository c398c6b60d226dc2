// Result views: instead of its source table a browser shows a temporary
// result table (SNR N 7: the source record; SUCHE C 60: a search text or a
// computed order key): the hits of a full-text search (XFIND; without a
// catalogue table the text is looked for in the browser's own rows), of a key
// search (SUCHE with search definitions), a list of record numbers
// (TABELLE), a saved result table (DBF), a table the caller prepared
// (QXINDEXOHNE) or the own records in a computed order (QXINDEX).  RESET
// (worte.cpp) goes back to the source view.
//
// Every browser has result tables of its own: ZWBRXF<n> (XFIND, QXINDEX)
// and ZWBXF<n> (SUCHE, TABELLE, DBF), n its number, so a second browser's
// search never closes the first one's table; the file actually created is
// what the form's end records for the next start.
//
// The rows read the source through PROJEKT_ZWIDATEI: the column text goes
// into that call as a value (a literal built so that any quote in it stays
// part of the text), never spliced between quotes.
#include <cstdio>
#include <cstdlib>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/tempdbf.h"
#include "basics/masken/browser/browser.h"
#include "basics/masken/browser/intern.h"
#include "basics/masken/forms/maske.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::browser {

namespace {

Value resultStructure() {
  return arr({arr({Value("SNR"), Value("N"), Value(7), Value(0)}),
              arr({Value("SUCHE"), Value("C"), Value(60), Value(0)})});
}

}  // namespace

std::string textLiteral(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'+\"'\"+'";
    else
      out += c;
  }
  return out + "'";
}

namespace {

struct ResultView : WordCall {
  void reset() {
    Value c(0), r(0);
    b.Datenladen(Value("RESET"), c, r, false);
  }
  void setSortColumn(int n) {
    if (b.aSortSchalter.isArray() && len(b.aSortSchalter) >= 1) b.aSortSchalter.arr().items[0] = Value(n);
  }
  int sortColumn() { return inum(at(b.aSortSchalter, 1)); }
  void saveView() { b.axFinderInfo = arr({Value(static_cast<long long>(b.rowRecno(1))), Value(b.cursorRow())}); }

  // Creates the result table under its alias; false when no name was usable.
  table::WorkArea* create(const std::string& alias, const Value& index, const std::string& append = {}) {
    std::string file = txt(variable("cQXTemp")) + alias + ".DBF";
    table::KeepArea keep;
    if (CreateDBFTemp(file, alias, resultStructure(), index, {}, append) != 0) return nullptr;
    b.resultFile = file;
    return table::areaByAlias(alias);
  }

  void switchTo(const std::string& alias, int order, bool withFilter) {
    const std::string columns = txt(b.cSpaltenInfo);
    b.cAlias = Value(alias);
    b.nStopZeile = Value(0);
    b.cBedingung = Value("!" + alias + "->(EOF())");
    b.cSeek = Value("");
    b.cFilter = Value(withFilter ? filterKey(b) : std::string());
    b.cSpaltenInfo = Value("PROJEKT_ZWIDATEI(" + textLiteral(columns) + ",\"" + alias + "\",\"" + txt(b.cSicAlias) + "\")");
    b.nIndexOrder = Value(order);
    b.xfinder = Value(true);
  }

  // The rows from the first record of the result, cursor on row 1.
  bool showFromTop() {
    b.SeekEnde();
    b.SeekAnfang(true);
    cursor = Value(1);
    return go(key::kHome);
  }

  void fullText(const Value& tables, const std::string& text, const std::string& alias) {
    const std::vector<Value> names = tables.isArray() ? tables.arr().items : std::vector<Value>{tables};
    for (const Value& name : names) {
      table::KeepArea keep;
      lang::callFunction("PROJEKT_QFinder", {name, Value(0), Value(trim(text)), Value(10000), Value(alias)});
    }
  }

  // The texts of the row's cells (nested arrays), one line each.
  static void appendTexts(const Value& v, std::string& out) {
    if (v.isText()) out += v.text() + '\n';
    if (v.isArray())
      for (const Value& e : v.arr().items) appendTexts(e, out);
  }

  // Without a catalogue table the free text is searched in the browser's
  // own rows: every record of its range whose column texts hold the text
  // (letter case ignored) is a hit, in the order of the range.
  void ownRows(table::WorkArea& r, const std::string& text) {
    const std::string wanted = upper(trim(text));
    b.SeekAnfang(false);
    while (!b.atEof() && b.condition()) {
      if (b.passes()) {
        std::string row;
        appendTexts(b.columnsOf(), row);
        if (upper(row).find(wanted) != std::string::npos) appendHit(r, b.recno(), Value());
      }
      b.skip(1);
    }
    r.commit();
  }

  bool xfind() {
    const Value text = cursor, tables = roll;
    if (!text.isText()) return go(kRefresh);
    const bool own = !(tables.isText() || tables.isArray());
    if (b.xfinder.isTrue() || trim(text.text()).empty()) {
      reset();
      if (trim(text.text()).empty()) return done(Value(0));
      setSortColumn(1);
    }
    saveView();
    const std::string alias = "ZWBRXF" + std::to_string(inum(b.nNr));
    if (!create(alias, Value(""))) return done(Value(1));
    if (own) {
      if (table::WorkArea* r = table::areaByAlias(alias)) ownRows(*r, text.text());
    } else {
      fullText(tables, text.text(), alias);
    }
    refresh = false;
    switchTo(alias, 0, true);
    if (const int column = sortColumn(); column != 0) {
      b.ZeileInverse(Value(false), Value(), Value());
      setSortColumn(0);
      b.aAktCursorPosition = arr({Value(0), Value(0)});
      lang::ArgList a({Value(num(b.nXfinderIndex) > 0 ? inum(b.nXfinderIndex) : std::abs(column))});
      if (b.sort(a) == 0) return done(Value(0));
    }
    return showFromTop();
  }

  bool qxIndexOhne() {
    table::WorkArea* selected = table::currentArea();
    const std::string alias = selected ? selected->alias() : std::string();
    if (b.xfinder.isTrue()) reset();
    saveView();
    b.cSicAlias = b.cAlias;
    switchTo(alias, 1, false);
    return showFromTop();
  }

  // Is the record number already in the result table (index on SNR)?
  static bool listed(table::WorkArea& r, double recno) {
    char key[16];
    std::snprintf(key, sizeof key, "%7.0f", recno);
    return r.seek(Value(std::string(key)), false);
  }
  static void appendHit(table::WorkArea& r, double recno, const Value& text) {
    r.append();
    r.put("SNR", Value(recno));
    if (!text.isNil()) r.put("SUCHE", searchKeyText(text));
  }

  bool sucheTabelleDbf(const std::string& w) {
    const Value a = cursor, bArg = roll;
    refresh = false;
    lang::PrivateScope scope;
    lang::declarePrivate("nSuchGefunden", Value(0));
    if (b.xfinder.isTrue()) {
      reset();
      setSortColumn(1);
    }
    saveView();
    const std::string alias = "ZWBXF" + std::to_string(inum(b.nNr));
    const bool dbf = startsWith(w, "DBF");
    table::WorkArea* r = create(alias, Value("str(snr,7)"), dbf ? txt(a) : std::string());
    if (!r) return done(Value(1));
    if (startsWith(w, "TABELLE")) {
      for (const Value& e : a.isArray() ? a.arr().items : std::vector<Value>{}) {
        const Value n = e.isArray() ? at(e, 1) : Value();
        if (!n.isNumber() || num(n) <= 0 || listed(*r, num(n))) continue;
        appendHit(*r, num(n), Value());
      }
      setSortColumn(bArg.isNumber() ? inum(bArg) : 0);
    } else if (a.isArray() && len(a) > 0) {
      keySearch(*r, a);
    } else if (!dbf) {
      fullText(bArg, txt(a), alias);
    }
    r->commit();
    switchTo(alias, 0, true);
    if (const int column = sortColumn(); column != 0) {
      setSortColumn(0);
      lang::ArgList s({Value(std::abs(column))});
      b.sort(s);
    }
    return showFromTop();
  }

  // The key search over the search definitions, with the cancel window when
  // the program has one (a form in a thread of its own).
  void keySearch(table::WorkArea& r, const Value& definitions) {
    Value thread;
    std::string mask = upper(txt(member(b.form(), "cProjINIDateiName")));
    if (const std::size_t p = mask.find(".MSK"); p != std::string::npos) mask.replace(p, 4, "_SUCHE_ABBRUCH.MSK");
    // The cancel window is only started when its mask exists.  A form that
    // cannot open ends its thread at once, and its ended state would read as
    // the user's cancel: the search would stop after however many records
    // it had visited by then.
    if (lang::findClass("ProjektThread") && forms::readMask(mask).found) {
      lang::ArgList na({Value(mask), Value(""), Value(0), Value(), Value(""), variable("CP_START")});
      thread = lang::findClass("ProjektThread")->newObject(na);
      callIfMethod(thread, "start");
    }
    auto goOn = [&thread] { return !thread.isObject() || call(thread, "ok").isTrue(); };
    int found = 0;
    for (const Value& d : definitions.arr().items) {
      table::WorkArea* src = table::areaByAlias(txt(at(d, 1)));
      if (!src) continue;
      table::selectArea(src->alias());
      src->setOrder(inum(at(d, 2)));
      const std::string keyExpr = src->orderKey();
      const Value wanted = at(d, 3);
      src->seek(wanted, false);
      const std::string cond = txt(at(d, 4)), shown = txt(at(d, 5));
      while (!src->eof() && found < 10000 && goOn()) {
        if (keyExpr.empty() || !lang::valueEquals(lang::eval(keyExpr), wanted)) break;
        if (b.passes() && (trim(cond).empty() || lang::eval(cond).isTrue()) && !listed(r, src->recno())) {
          const Value text = trim(shown).empty() ? Value() : lang::eval(shown);
          appendHit(r, src->recno(), text);
          ++found;
          lang::setVariable("nSuchGefunden", Value(found));
        }
        src->skip(1);
      }
      if (thread.isObject() && !member(thread, "okAbbruch").isTrue()) break;
    }
    callIfMethod(thread, "stop");
  }

  bool qxIndex() {
    if (b.QxIndex.isTrue()) reset();
    b.QxIndex = Value(true);
    saveView();
    const std::string alias = "ZWBRXF" + std::to_string(inum(b.nNr));
    const std::string source = txt(b.cAlias);
    const std::string field = txt(b.cQxIndex_Feld);
    const Value start = b.nStartRecno;
    std::vector<std::pair<double, Value>> hits;
    b.GoTo(start);
    if (!b.atEof())
      while (b.condition()) {
        if (b.passes()) hits.emplace_back(b.recno(), evalIn(source, source + "->(" + field + ")"));
        b.skip(1);
      }
    table::WorkArea* r = create(alias, Value("SUCHE"));
    if (!r) return done(Value(1));
    for (const auto& [recno, key] : hits) appendHit(*r, recno, key);
    r->commit();
    b.QxIndex = Value(true);
    switchTo(alias, 1, true);
    return showFromTop();
  }
};

}  // namespace

bool runResultWord(const WordCall& call, const std::string& w) {
  ResultView v{call};
  if (startsWith(w, "XFIND")) return v.xfind();
  if (startsWith(w, "QXINDEXOHNE")) return v.qxIndexOhne();
  if (contains("SUCHE,TABELLE,DBF,", w) && !w.empty()) return v.sucheTabelleDbf(w);
  if (startsWith(w, "QXINDEX")) return v.qxIndex();
  return v.go(kRefresh);
}

// ---- functions of the result views ---------------------------------------------

// PROJEKT_ZWIDATEI(cSpaltenInfo, cZWIAlias, cOriAlias): the column text on the
// source record that the result row names.
Value PROJEKT_ZWIDATEI(const std::string& columns, const std::string& result, const std::string& source) {
  table::WorkArea* r = table::areaByAlias(result);
  const Value recno = r && !r->eof() ? r->get("SNR") : Value(0);
  callIfThere("QXGOTO", {Value(source), recno});
  // The columns read the source table as in its own view.
  return evalIn(source, columns);
}

QX_FUNCTION(PROJEKT_ZWIDATEI) { return PROJEKT_ZWIDATEI(txt(args[0]), txt(args[1]), txt(args[2])); }

// PROJEKT_QFinder(cDatei, nReihe, cSuchVar, nMaxDsatz, cZWIDatei): the hits
// of the catalogue's full-text search appended to the result table.  Without
// the search engine nothing is found, and the log says so.
QX_FUNCTION(PROJEKT_QFinder) {
  const std::string result = txt(args[4]);
  if (!lang::isFunction("qxXseek")) {
    QxError("Volltextsuche nicht vorhanden: " + txt(args[0]) + " nicht durchsucht");
    table::selectArea(result);
    return Value();
  }
  Value found = Value::newArray();
  lang::callFunction("qxXseek", {args[0], args[1], args[2], args[3], Value(), found});
  table::WorkArea* r = table::areaByAlias(result);
  table::selectArea(result);
  if (!r) return Value();
  for (const Value& n : found.arr().items) {
    r->append();
    r->put(1, n);
  }
  r->commit();
  return Value();
}

QX_FUNCTION(PROJEKT_XFinder) {
  table::WorkArea* r = table::areaByAlias(txt(args[1]));
  if (!r) return Value();
  r->append();
  r->put("SNR", args[0]);
  r->commit();
  return Value();
}

}  // namespace qx::browser
