/*
 * Logs what a user changed in a mask. A list of {name, start value} pairs is the shared state: the
 * start values are taken by evaluating the names, and at saving the names are evaluated again and
 * each difference becomes a line with the old value. The lines go with the log text into LOGDBT,
 * and a LOGEMASK record refers to them. LogEmaskWriteLoad drives both phases for a list of mask
 * areas, and for writing evaluates the area's own cLogEmask text.
 */
#include "basics/masken/classic/aenderungslog.h"

#include <ctime>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/records/journal.h"
#include "basics/function/records/memokette.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::classic {

using lang::Value;

namespace {

bool istText(const Value& v) { return v.isText() || v.typeLetter() == 'M'; }

// The search starts from the front after each removal, so parts that join up go too: "ab" taken
// out of "aabb" leaves nothing. An empty part would be found without end, hence the check.
void entfernen(std::string& s, const std::string& teil) {
  if (teil.empty()) return;
  for (size_t p; (p = s.find(teil)) != std::string::npos;) s.erase(p, teil.size());
}

std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string publicText(const char* name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

std::string systemzeit() {
  const std::time_t jetzt = std::time(nullptr);
  std::tm t{};
  localtime_r(&jetzt, &t);
  char b[16];
  std::strftime(b, sizeof b, "%H:%M:%S", &t);
  return b;
}

// The value of index expression n of the alias's table for its record.
Value indexWert(std::string_view cAlias, int n) {
  // For alias KUNDEN and index expression NR this evaluates "KUNDEN->(NR)", so the fields are
  // those of that table whichever area is selected.
  table::WorkArea* area = table::areaByAlias(cAlias);
  if (!area) return Value("");
  const std::string ausdruck = area->orderKey(n);
  if (ausdruck.empty()) return Value("");
  return lang::eval(std::string(cAlias) + "->(" + ausdruck + ")");
}

std::string alsText(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) return lang::numberToTrimmedText(v);
  return {};
}

// Line ends count as empty because LogEmaskAenderungen adds one even for a change that yields no
// text.
bool nurLeer(const std::string& s) { return s.find_first_not_of(" \r\n") == std::string::npos; }

}  // namespace

// Gives the line with the old value: KUNDEN->ORT with start value "Bonn  " and alias KUNDEN
// becomes "ORT=Bonn". The present value is evaluated only to compare kinds. A name with a
// parenthesis is not evaluated and gives an empty line, as do differing kinds and kinds other than
// number and text.
std::string LogEmaskFeldEintrag(std::string_view cWert, const Value& xPuffer, std::string_view cAlias) {
  std::string zeile;
  if (cWert.find('(') == std::string_view::npos) {
    const Value jetzt = lang::eval(cWert);
    if (jetzt.isNumber() && xPuffer.isNumber())
      zeile = std::string(cWert) + "=" + textutil::trim(lang::numberToTrimmedText(xPuffer));
    else if (istText(jetzt) && istText(xPuffer))
      zeile = lang::upperText(cWert) + "=" + textutil::rtrim(xPuffer.text());
  }
  // Two passes, since text names were put in upper case above while number names keep their
  // spelling.
  entfernen(zeile, lang::upperText(cAlias) + "->");
  entfernen(zeile, lowerAscii(std::string(cAlias)) + "->");
  return zeile;
}

std::string LogEmaskAenderungen(const Value& aAbbruch, std::string_view cAlias) {
  std::string text;
  if (!aAbbruch.isArray()) return text;
  for (const Value& e : aAbbruch.arr().items) {
    // Entries that are not a {name, value} pair with a text name are skipped.
    if (!e.isArray() || e.arr().items.size() < 2 || !e.arr().items[0].isText()) continue;
    const std::string& name = e.arr().items[0].text();
    const Value& start = e.arr().items[1];
    const Value jetzt = lang::eval(name);
    // The type letter is compared first, so a change of type counts as a change.
    if (jetzt.typeLetter() == start.typeLetter() && lang::valueExactEquals(jetzt, start)) continue;
    text += LogEmaskFeldEintrag(name, start, cAlias) + "\r\n";
  }
  return text;
}

// Answers 1 when LOGEMASK is not open or takes no new record, and 0 otherwise, also when nothing
// had changed.
int LogEmaskSchreiben(std::string_view cSuch, std::string_view cAlias, int nIndexkey, const Value& aAbbruch,
                      std::string_view cLogText) {
  if (nIndexkey == 0) nIndexkey = 1;
  table::KeepArea behalten;
  table::WorkArea* log = table::areaByAlias("LOGEMASK");
  if (!log || !log->append(true)) return 1;
  const std::string aenderungen = LogEmaskAenderungen(aAbbruch, cAlias);
  if (nurLeer(aenderungen)) {
    log->unlock();
    return 0;
  }
  const std::string datum = datkurz(publicText("cp_datum"));
  const std::string uhr = systemzeit();
  Value sbnr;
  lang::tryGetVariable("cp_sbnr", sbnr);
  log->put("SBNR", Value(alsText(sbnr)));
  log->put("MASKE", Value(std::string(cSuch)));
  log->put("DATUM", Value(datum));
  log->put("UHR", Value(uhr));
  // Made from the same two values as DATUM and UHR, read once above, so the three fields agree.
  log->put("DATUM_DSC", Value(QxNumDescend(datum + uhr)));
  // The long text is stored in LOGDBT; the record keeps only the number that dbtwrite returns.
  const std::int64_t satz = dbtwrite(0, "LOGDBT", "", std::string(cLogText) + aenderungen);
  log->put("SNRTEXT", Value(static_cast<double>(satz)));
  log->put("KEY", Value(alsText(indexWert(cAlias, nIndexkey))));
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  if (sys && log->fieldPos("KENNUNG") > 0 && sys->fieldPos("FIL_NR") > 0) {
    const std::string fil(textutil::trim(alsText(sys->get("FIL_NR"))));
    // A blank FIL_NR or "Z" skips the two calls below.
    if (!fil.empty() && fil != "Z") {
      // upd and updT are given no alias, so LOGEMASK has to be selected before them.
      table::selectArea("LOGEMASK");
      upd("QXLOG.DBF", "N", "");
      updT("QXLOG.DBF", "", "SNRTEXT");
    }
  }
  log->unlock();
  return 0;
}

// Overwrites the values inside the list itself; LogEmaskWriteLoad relies on that, as it gets no
// list back.
void LogEmaskStartwerte(const Value& aAbbruch) {
  if (!aAbbruch.isArray()) return;
  for (Value& e : aAbbruch.arr().items)
    if (e.isArray() && e.arr().items.size() >= 2 && e.arr().items[0].isText())
      e.arr().items[1] = lang::eval(e.arr().items[0].text());
}

namespace {

// The member of a mask area, nil when it has none.
Value bereichMember(const Value& bereich, std::string_view name) {
  return bereich.isObject() && lang::isMemberVar(bereich, name) ? lang::objectGet(bereich, name) : Value();
}

}  // namespace

// LogEmask(cSuch, cAlias, nIndexkey, oObj[, cLogText]): with four or five
// arguments the log of the mask area oObj's save.  The log view (three
// arguments) runs a form or search list of the installation that is not
// built here: it answers 1 like a call that cannot run.
QX_FUNCTION(LogEmask) {
  using lang::args::textOr;
  if (args.size() < 4) return Value(1);
  // A value that is no number means index 1, and LogEmaskSchreiben turns 0 into 1 as well.
  const int nIndex = args[2].isNumber() ? static_cast<int>(args[2].asInt()) : 1;
  return Value(static_cast<long long>(LogEmaskSchreiben(textOr(args[0]), textOr(args[1]), nIndex,
                                                     bereichMember(args[3], "aAbbruch"),
                                                     args.size() > 4 ? textOr(args[4]) : std::string())));
}

// LogEmaskWriteLoad(xObj, tfWrite): xObj a mask area or a list of entries
// holding one first; writes the log of each (runs its cLogEmask with oObj
// set to it) or takes the start values again.
QX_FUNCTION(LogEmaskWriteLoad) {
  Value liste = args.size() > 0 ? args[0] : Value();
  // A single area is wrapped as {{area}}, so that the loop below handles both forms.
  if (liste.isObject()) {
    Value l = Value::newArray();
    Value eintrag = Value::newArray();
    eintrag.arr().items.push_back(liste);
    l.arr().items.push_back(eintrag);
    liste = l;
  }
  // Anything but a logical true, a missing argument included, means taking the start values.
  const bool schreiben = args.size() > 1 && args[1].isLogical() && args[1].logical();
  if (!liste.isArray()) return Value();
  for (const Value& e : liste.arr().items) {
    if (!e.isArray() || e.arr().items.empty()) continue;
    const Value& bereich = e.arr().items[0];
    const Value cLog = bereichMember(bereich, "cLogEmask");
    // An area without a cLogEmask text is skipped in both phases, so its start values are not
    // taken either.
    if (!cLog.isText() || textutil::trim(cLog.text()).empty()) continue;
    if (schreiben) {
      lang::PrivateScope scope;
      // The evaluated text finds the area under the name oObj, for example in LogEmask('K1',
      // 'KUNDEN', 1, oObj), so the variable must be set before the eval.
      if (lang::variableExists("oObj")) lang::setVariable("oObj", bereich);
      else lang::declarePrivate("oObj", bereich);
      lang::eval(cLog.text());
    } else {
      LogEmaskStartwerte(bereichMember(bereich, "aAbbruch"));
    }
  }
  return Value();
}

QX_FUNCTION(LogEmaskFeldEintrag) {
  using lang::args::textOr;
  // Missing arguments are passed on as nil, so a call by name may leave out trailing ones.
  return Value(LogEmaskFeldEintrag(textOr(args.size() > 0 ? args[0] : Value()), args.size() > 1 ? args[1] : Value(),
                                   textOr(args.size() > 2 ? args[2] : Value())));
}

}  // namespace qx::classic
