// The header sort: header sort definitions (aKopfSortierung, one per header
// column), the sort state aSortSchalter {active column, marked header
// element, last search text, order after the last switch, -}, the order
// switch (an index order, or a temporary index over the browser's range),
// and the search in the active column.
//
// A temporary sort index is added to the work area as an extra order and
// removed again, exactly it, at the next switch and at the end of the form:
// the caller's own index files stay open and up to date, the table is never
// reopened, and its locks, relations and alias stay as they were.
#include <cstdio>

#include "basics/masken/browser/browser.h"
#include "basics/masken/browser/intern.h"
#include "platform/gui/part.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"

namespace qx::browser {

namespace {

// Does the definition denote index order n?  A number n, or an array whose
// element 1 is the number n.
bool denotes(const Value& def, int n) {
  const Value o = def.isArray() ? at(def, 1) : def;
  return o.isNumber() && inum(o) == n;
}

int columnOfOrder(const MVBrowser& b, int order) {
  for (std::size_t i = 1; i <= len(b.aKopfSortierung); ++i)
    if (denotes(at(b.aKopfSortierung, i), order)) return static_cast<int>(i);
  return 0;
}

Value autoSeekFor(const Value& def) {
  std::string para = txt(at(def, 7));
  const std::size_t p = upper(para).find("/AUTOSEEK=");
  std::string mode;
  if (p != std::string::npos) {
    mode = para.substr(p + 10);
    mode = mode.substr(0, mode.find('/'));
  }
  return arr({Value(0), Value(""), Value(""), Value(0), Value(trim(mode)), Value(""),
              len(def) >= 8 ? at(def, 8) : Value(""), Value(""), Value("")});
}

void setSortState(MVBrowser& b, std::size_t i, Value v) {
  if (!b.aSortSchalter.isArray()) b.aSortSchalter = arr({Value(0), Value(), Value(""), Value(0), Value()});
  while (len(b.aSortSchalter) < 5) b.aSortSchalter.arr().items.emplace_back();
  b.aSortSchalter.arr().items[i - 1] = std::move(v);
}

void unmark(MVBrowser& b, const Value& header) {
  if (header.isObject()) b.Inverse(header, false, Value(), Value(), Value(), Value(), Value(), Value());
}
void mark(MVBrowser& b, const Value& header) {
  if (!header.isObject()) return;
  gui::PartRef part = gui::partOf(header);
  Value bg = part ? part->colorBG() : Value();
  b.Inverse(header, true, Value(), Value(6), bg.isNil() ? Value() : bg, Value(), Value(), Value());
}

Value headerChild(const MVBrowser& b, int n) {
  if (!b.oKopfDaten.isObject()) return Value();
  return at(childrenOf(b.oKopfDaten), static_cast<std::size_t>(n));
}

// Sets the wait pointer of the form's main dialog while it lives.
class WaitPointer {
 public:
  explicit WaitPointer(const Value& dialog) : dialog_(dialog) { callIfThere("QxSandUhr", {dialog_, Value(true)}); }
  ~WaitPointer() {
    try {
      callIfThere("QxSandUhr", {dialog_, Value(false)});
    } catch (...) {
    }
  }
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;

 private:
  Value dialog_;
};

}  // namespace

// A key value as the text the field SUCHE holds: numbers and dates the way
// index keys turn them into text.
Value searchKeyText(const Value& v) {
  if (v.isText()) return v;
  if (v.isNumber()) return lang::callFunction("STR", {v});
  if (v.isDate()) return lang::callFunction("DTOS", {v});
  if (v.isLogical()) return Value(v.isTrue() ? "T" : "F");
  return Value("");
}

// ---- QxOkDateiname -------------------------------------------------------------

namespace {

// Opens the file exclusively for reading and writing and closes it again;
// false when it cannot be opened so (another holder).
bool probeExclusive(const std::string& name) {
  Value h = lang::callFunction("FOPEN", {Value(name), Value(18)});
  if (!h.isNumber() || h.asDouble() < 0) return false;
  lang::callFunction("FCLOSE", {h});
  return true;
}

bool fileExists(const std::string& name) {
  if (lang::isFunction("Qxfile")) return lang::callFunction("Qxfile", {Value(name)}).isTrue();
  return lang::callFunction("FILE", {Value(name)}).isTrue();
}

}  // namespace

int QxOkDateiname(std::string& cDatei) {
  const std::size_t dot = cDatei.rfind('.');
  const std::string stem = dot == std::string::npos ? cDatei : cDatei.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : cDatei.substr(dot);
  bool ok = !fileExists(cDatei) || probeExclusive(cDatei);
  int tried = 0;
  while (!ok && tried < 200 && fileExists(cDatei)) {
    ++tried;
    char count[8];
    std::snprintf(count, sizeof count, "%03d", tried);
    cDatei = stem + count + ext;
    ok = !fileExists(cDatei) || probeExclusive(cDatei);
  }
  if (!ok && fileExists(cDatei)) return 2;
  return tried == 0 ? 0 : 1;
}

QX_FUNCTION(QxOkDateiname) {
  std::string name = txt(args[0]);
  const int r = QxOkDateiname(name);
  if (args.isByRef(0)) args.ref(0) = Value(name);
  return Value(r);
}

// ---- the entry points ------------------------------------------------------------

void MVBrowser::SortDisplayReset() {
  unmark(*this, at(aSortSchalter, 2));
  setSortState(*this, 2, Value());
  const int column = columnOfOrder(*this, inum(nIndexOrder));
  setSortState(*this, 1, Value(column));
  if (column == 0) return;
  const Value def = at(aKopfSortierung, static_cast<std::size_t>(column));
  if (def.isArray() && len(def) > 6 && at(def, 7).isText() && contains(upper(at(def, 7).text()), "/AUTOSEEK="))
    aAutoSeek = autoSeekFor(def);
  const Value header = headerChild(*this, column);
  if (header.isObject()) {
    mark(*this, header);
    setSortState(*this, 2, header);
  }
}

bool MVBrowser::SetIndex() {
  table::WorkArea* a = area();
  if (!a) return false;
  const int order = a->order();
  const std::uint32_t rec = a->recno();
  const int column = columnOfOrder(*this, order);
  if (column == 0) return false;
  DeAktiv = Value(false);
  lang::ArgList args({Value(column), Value(), Value(false), Value("GOWERTE"), Value(1),
                      Value(static_cast<long long>(rec == 0 ? 1 : rec))});
  sort(args);
  return true;
}

bool MVBrowser::RowSeek(const Value& nNrArg, const Value& cSuchByteArg) {
  const Value saved = DeAktiv;
  const Value text = cSuchByteArg.isText() ? cSuchByteArg : Value("");
  int n = inum(nNrArg);
  if (n == 0) n = inum(at(aSortSchalter, 1));
  if (n == 0) return false;
  if (n < 0) {
    setSortState(*this, 1, Value(0));
    lang::ArgList args({Value(-n)});
    sort(args);
    return true;
  }
  DeAktiv = Value(false);
  try {
    if (n != inum(at(aSortSchalter, 1))) {
      lang::ArgList args({Value(n)});
      sort(args);
    }
    lang::ArgList search({Value(-2), Value(), Value(), Value(), Value(), Value(), Value(), text});
    sort(search);
  } catch (...) {
    DeAktiv = saved;
    throw;
  }
  DeAktiv = saved;
  return true;
}

void MVBrowser::dropTempOrder() {
  if (tempOrderBag.empty()) return;
  const std::string bag = tempOrderBag;
  tempOrderBag.clear();
  table::WorkArea* a = area();
  if (!a) return;
  // The list without the temporary bag: the other files opened again in
  // their order, the controlling order kept when it was one of them.
  std::vector<std::string> keep;
  int controlling = 0, dropped = 0;
  for (int n = 1; n <= a->orderCount(); ++n) {
    if (os::sameFileName(a->orderBag(n), bag)) {
      dropped = n;
      continue;
    }
    keep.push_back(a->orderBag(n));
    if (a->order() == n) controlling = static_cast<int>(keep.size());
  }
  if (dropped == 0) return;
  const std::uint32_t rec = a->recno();
  const bool eof = a->eof();
  a->orderListClear();
  for (const std::string& b : keep) a->orderListAdd(b);
  a->setOrder(controlling);
  if (eof)
    GoTo(Value(0));
  else
    a->goTo(rec);
}

// ---- sort: entry, order switch, column search -------------------------------------

namespace {

struct SortCall {
  MVBrowser& b;
  int nNr;
  Value oObj;
  bool nurIndex;
  double goSatz;
  bool okSeek;
  std::string suchByte;
  Value def;
  Value cIndex;
  std::string cPara;

  int switchOrder();
  int search();
};

int SortCall::switchOrder() {
  table::KeepArea keep;
  table::WorkArea* a = b.area();
  if (!a) return 1;
  table::selectArea(txt(b.cAlias));
  // A temporary index needs a usable file before anything changes: without
  // one the browser keeps its order and marking, and says so.
  std::string file;
  if (cIndex.isText() && !b.xfinder.isTrue()) {
    char column[8];
    std::snprintf(column, sizeof column, "%2d", nNr);
    file = txt(variable("cQXTemp")) + "Z1" + trim(txt(variable("cp_sbnr"))) + trim(column) + ".NTX";
    if (QxOkDateiname(file) >= 2) {
      const std::string msg = "Sortierung nicht m\x94glich: keine tempor\x84re Indexdatei " + file;
      callIfThere("QxError", {Value(msg)});
      callIfThere("Emask_MeldungStatusZeile", {Value(msg)});
      return 1;
    }
  }
  setSortState(b, 4, Value(0));
  if (!nurIndex && classOf(oObj) == "QxStatic") callIfMethod(oObj, "setColorFG", {colourOfNumber(Value(4))});

  if (b.xfinder.isTrue()) {
    std::string expr;
    if (cIndex.isNumber()) {
      table::WorkArea* src = table::areaByAlias(txt(b.cSicAlias));
      expr = src ? src->orderKey(inum(cIndex)) : std::string();
    } else {
      expr = txt(cIndex);
    }
    if (trim(expr).empty()) expr = "str(recno(),7)";
    a->orderListClear();
    a->goTop();
    while (!a->eof()) {
      b.GoTo(Value(static_cast<long long>(a->recno())));
      Value v = lang::eval(txt(b.cSicAlias) + "->(" + expr + ")");
      a->put("SUCHE", searchKeyText(v));
      a->skip(1);
    }
    a->orderCreate(txt(variable("cQXTemp")) + txt(b.cAlias), "suche", Value(), false);
    b.nIndexOrder = Value(1);
    b.cQxIndex_Feld = Value(expr);
  } else if (cIndex.isNumber()) {
    b.dropTempOrder();
    b.nIndexOrder = cIndex;
    b.cSeek = Value(keyText(b, "SEEK"));
  } else {
    b.dropTempOrder();
    WaitPointer wait(member(b.form(), "HauptDialog"));
    b.cSeek = Value(keyText(b, "SEEK"));
    b.nIndexOrder = b.nStartIndexOrder;
    b.SeekAnfang(false);
    // The index covers the range: from its first record while the row
    // condition holds.  Without a condition of the section's own the row
    // condition is only the end-of-file test, and a range that starts at
    // the top is the whole table: then the index is built in one pass over
    // the records.
    const std::uint32_t first = a->eof() ? 0 : a->recno();
    const bool plainCondition = trim(keyText(b, "BEDINGUNG")).empty();
    bool fromTop = false;
    if (plainCondition && first != 0) {
      a->goTop();
      fromTop = !a->eof() && a->recno() == first;
      a->goTo(first);
    }
    if (fromTop) {
      a->orderCreate(file, txt(cIndex), Value(), false);
    } else {
      table::IndexCondition cond;
      const std::string bedingung = txt(b.cBedingung);
      cond.whileBlock = Value(lang::makeBlock([bedingung](lang::Args&) {
        return bedingung.empty() ? Value(true) : lang::eval(bedingung);
      }));
      if (first != 0)
        cond.start = first;
      else
        cond.record = a->lastRec() + 1;  // an empty range: an empty index
      a->orderCreate(file, txt(cIndex), Value(), false, cond);
    }
    b.tempOrderBag = a->orderBag(a->order());
    b.cSeek = Value("\"\"");
    b.nIndexOrder = Value(a->order());
  }
  if (nurIndex) return 2;
  b.SeekEnde();
  b.SeekAnfang(true);
  unmark(b, at(b.aSortSchalter, 2));
  mark(b, oObj);
  setSortState(b, 2, oObj);
  setSortState(b, 1, Value(nNr));
  setSortState(b, 4, b.nIndexOrder);
  if (goSatz == 0) b.load(Value("UMSORT"), 0, Value(0));
  return 0;
}

int SortCall::search() {
  const Value start = at(b.aSortSchalter, 3);
  if (!okSeek || !def.isArray()) return 0;
  const std::string prefix = txt(at(def, 2));
  const Value length = at(def, 3).isNil() ? Value(30) : at(def, 3);
  const Value caption = at(def, 4).isNil() ? member(oObj, "caption") : at(def, 4);
  const std::string pict = at(def, 5).isNil() ? std::string("@!") : txt(at(def, 5));
  const bool autoSeek = contains(upper(cPara), "/AUTOSEEK=");
  table::WorkArea* a = b.area();
  if (!a) return 0;
  const std::uint32_t remembered = a->recno();
  auto back = [&](const std::string& entered) {
    callIfThere("QXGOTO", {b.cAlias, Value(static_cast<long long>(remembered))});
    setSortState(b, 3, Value(entered));
  };

  // The input box of the standard dialogs, when the program has it; without
  // it the search cannot ask and says so in the log.
  auto ask = [](std::initializer_list<Value> args) {
    if (!lang::isFunction("QxEingabe")) {
      callIfThere("QxError", {Value("Spaltensuche: keine Eingabe m\x94glich (QxEingabe fehlt)")});
      return Value();
    }
    return lang::callFunction("QxEingabe", args);
  };
  std::string text;
  if (!suchByte.empty()) {
    text = suchByte;
  } else if (len(def) >= 6 && !at(def, 6).isNil()) {
    Value v = lang::eval(txt(at(def, 6)));
    text = v.isText() ? v.text() : std::string();
  } else if (length.isArray()) {
    const int dec = inum(at(length, 2)), width = inum(at(length, 1));
    Value entered = ask({Value(num(lang::callFunction("VAL", {Value(txt(start))}))), caption, Value(width), Value(),
                         Value(), Value(), Value(), Value(), Value(pict)});
    if (!entered.isNumber()) return 0;
    text = txt(lang::callFunction("STR", {entered, Value(width), Value(dec)}));
  } else if (autoSeek) {
    callIfThere("Browser_AutoSeek", {Value(), b.self(), len(def) >= 8 ? at(def, 8) : Value("")});
    return 0;
  } else {
    Value entered = ask({Value(txt(start)), caption, length, Value(), Value(), Value(), Value(), Value(), Value(pict)});
    text = rtrim(txt(entered));
  }
  // Esc counts only for the search's own input box, never an earlier one.
  const bool askedUser = suchByte.empty() && !(len(def) >= 6 && !at(def, 6).isNil()) && !autoSeek;
  if (text.empty() || (askedUser && inum(variable("n_lkey")) == 27)) return 0;
  const std::string entered = text;
  if (contains(pict, "/DSC")) text = txt(callIfThere("QxNumDescend", {Value(text)}));

  const std::string keyExpr = txt(b.cAlias) + "->(" + a->orderKey() + ")";
  auto keyBegins = [&](const std::string& with) {
    if (a->eof() || trim(a->orderKey()).empty()) return false;
    Value k = lang::eval(keyExpr);
    return k.isText() && startsWith(k.text(), with);
  };
  a->seek(Value(prefix + text), false);
  if (a->eof() && !autoSeek) {
    a->seek(Value(prefix + text), true);
    if (a->eof() || !keyBegins(prefix)) {
      callIfThere("QxMsgBox", {Value("Kein Datensatz gefunden !")});
      back(entered);
      setLastKey(0);
      return 0;
    }
    if (suchByte.empty() &&
        txt(callIfThere("QxMsgBox", {Value("Kein Datensatz gefunden ! nachfolgende Anzeigen ?"), Value("JN")})) == "J") {
      text.clear();
    } else {
      back(entered);
      setLastKey(0);
      return 0;
    }
    setLastKey(0);
  }
  int counter = 0;
  while (!a->eof() && counter < 10000 && !b.passes() && keyBegins(prefix + text)) {
    ++counter;
    a->skip(1);
  }
  if (a->eof() || !keyBegins(prefix + text) || !b.passes()) {
    if (autoSeek) {
      b.load(Value("LEEREMASKE"));
      return 0;
    }
    callIfThere("QxMsgBox", {Value("Kein Datensatz gefunden !")});
    back(entered);
    return 0;
  }
  b.load(Value("GOWERTE"), 1, Value(static_cast<long long>(a->recno())));
  setSortState(b, 3, Value(entered));
  return 0;
}

}  // namespace

int MVBrowser::sort(lang::Args& args) {
  SortCall c{*this,
             inum(args[0]),
             args[1],
             args[2].isTrue(),
             num(args[5]),
             args[6].isTrue(),
             txt(args[7]),
             Value(),
             Value(),
             std::string()};
  if (DeAktiv.isTrue() && c.nNr != -1 && c.nNr != -2) return 1;
  if (c.nNr == -1) {
    c.nNr = inum(at(aSortSchalter, 1));
    setSortState(*this, 1, Value(0));
  } else if (c.nNr == -2) {
    c.nNr = inum(at(aSortSchalter, 1));
    c.okSeek = true;
  }
  if (c.nNr <= 0 || !aKopfSortierung.isArray() || c.nNr > static_cast<int>(len(aKopfSortierung))) return 1;
  c.def = at(aKopfSortierung, static_cast<std::size_t>(c.nNr));
  if (c.def.isNil()) return 1;
  const bool active = c.nNr == inum(at(aSortSchalter, 1));
  if (c.def.isArray()) {
    c.cIndex = at(c.def, 1);
    if (len(c.def) > 6 && at(c.def, 7).isText()) c.cPara = at(c.def, 7).text();
    if (!active && contains(upper(c.cPara), "/AUTOSEEK=")) aAutoSeek = autoSeekFor(c.def);
  } else {
    c.cIndex = c.def;
  }
  if (c.cIndex.isNil() || (c.cIndex.isText() && trim(c.cIndex.text()).empty())) return 1;
  if (c.oObj.isNil()) c.oObj = headerChild(*this, c.nNr);
  if (c.nurIndex) return active ? 0 : c.switchOrder();
  if (active || !c.suchByte.empty()) return c.search();
  setSortState(*this, 3, Value(""));
  return c.switchOrder();
}

}  // namespace qx::browser
