// Archive tables: the records of a table that meet the condition of its
// catalogue key ARCHIV-CREATE are copied, with their position records, into
// archive tables, and an action runs on each copied record; and the copy of
// a table without duplicate key values.
//
// Per archived record every copy is made first (the positions of every
// position definition, then the head record), and only then do the actions
// run (the positions' actions, then the head's), so an action that deletes
// or changes a source record never runs before its copies exist.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/indexrun/lauf_intern.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace indexlauf;

namespace {

// An action still to run: the record of an area and the action text.
struct Nachher {
  int area;
  std::uint32_t recno;
  std::string aktion;
};

std::string el(const Value& a, std::size_t i) {
  if (!a.isArray() || a.arr().items.size() <= i || !a.arr().items[i].isText()) return {};
  return a.arr().items[i].text();
}
int elNum(const Value& a, std::size_t i) {
  if (!a.isArray() || a.arr().items.size() <= i || !a.arr().items[i].isNumber()) return 0;
  return static_cast<int>(a.arr().items[i].asInt());
}

Value evalText(const std::string& t) { return t.empty() ? Value() : lang::eval(t); }

// Opens the archive table of a path under prefix + its place in aOpen,
// creating it with the structure of the source alias when missing; selects
// it.
void archivTabelle(const std::string& pfad, const std::string& prefix, const std::string& quelle) {
  Value offen = var("aOpen");
  if (!offen.isArray()) return;
  auto& items = offen.arr().items;
  std::size_t platz = 0;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].isText() && items[i].text() == pfad) platz = i + 1;
  if (!platz) {
    items.push_back(Value(pfad));
    platz = items.size();
    if (!Qxfile(pfad)) {
      QxDirMake(pfad);
      CreateDbf(pfad, Value(quelle));
    }
    usedbf(pfad, prefix + katalog::twoDigits(static_cast<int>(platz)));
  }
  table::selectArea(prefix + katalog::twoDigits(static_cast<int>(platz)));
}

// Copies the positions of the current record for one definition; their
// actions are collected in `nachher`.
int kopierePositionen(const Value& def, std::vector<Nachher>& nachher) {
  const std::string pfad = varText("cLwQx") + lang::eval(el(def, 5)).text();
  const std::string posAlias = el(def, 1);
  if (QXSEEK(posAlias, elNum(def, 2), evalText(el(def, 3))).text() == kEofMarker) return 0;
  const int posNr = table::selectNumber(posAlias);
  archivTabelle(pfad, "ZWIP", posAlias);
  const int archivNr = table::currentAreaNumber();
  table::selectArea(posNr);
  lang::ExprRef solange = lang::compile(el(def, 4).empty() ? ".F." : el(def, 4));
  int n = 0;
  while (!table::requireArea("ARCHIV").eof() && solange->eval().isTrue()) {
    table::selectArea(archivNr);
    satzadd();
    SATZCOPY(posAlias);
    table::requireArea("ARCHIV").unlock();
    table::selectArea(posNr);
    nachher.push_back({posNr, table::requireArea("ARCHIV").recno(), el(def, 6)});
    ++n;
    table::requireArea("ARCHIV").skip(1);
  }
  return n;
}

void fuehreAus(const std::vector<Nachher>& liste) {
  for (const Nachher& n : liste) {
    table::selectArea(n.area);
    table::WorkArea& a = table::requireArea("ARCHIV");
    a.goTo(n.recno);
    if (!satzlock()) continue;
    evalText(n.aktion);
    table::requireArea("ARCHIV").unlock();
  }
}

}  // namespace

void QxCreateArchivLauf() {
  for (const std::string& name : sektionen())
    if (!leer(kat(name, "ARCHIV-CREATE"))) QxCreateArchiv(name);
}

void QxCreateArchiv(std::string_view cRubrikIn) {
  if (!Qxfile("QXARCHIV_CREATE.MSK")) return;
  const std::string rubrik = cRubrikIn.empty() ? std::string("QXTPLAN") : std::string(cRubrikIn);
  const Value cfg = kat(rubrik, "ARCHIV-CREATE");
  if (!cfg.isArray() || cfg.arr().items.size() < 3) return;
  const std::string alias = katText(rubrik, "ALIAS");
  lang::PrivateScope scope;
  lang::declarePrivate("cLwQx", Value(QxGetDir({}, "DBF")));
  lang::declarePrivate("aOpen", Value::newArray());
  lang::declarePrivate("oThread", Value());
  lang::declarePrivate("cCopyDatei", Value(""));
  lang::declarePrivate("xDummy", Value());
  std::vector<Value> defs(cfg.arr().items.begin() + 3, cfg.arr().items.end());
  for (const Value& d : defs) opendbf(el(d, 0));
  opendbf(rubrik);
  table::WorkArea* t = table::areaByAlias(alias);
  if (!t) return;
  const int tabNr = t->number();
  // The progress form of the run, in the stand-in's form: the user closes
  // it (ende) to stop the run after the current record.
  lang::setVariable("oThread", NewQxProgress(rubrik, "", "", false));
  auto form = progressOf(lang::getVariable("oThread"));
  form->cMaske = Value("QXARCHIV_CREATE.MSK");
  form->Wechsel(Value(static_cast<long long>(t->lastRec())), Value(rubrik));
  t->setOrder(0);
  t->goTop();
  const std::string bedingung = el(cfg, 0);
  while (!table::areaAt(tabNr)->eof()) {
    if (form->beendet()) break;
    form->weiter();
    table::selectArea(tabNr);
    table::WorkArea& q = table::requireArea("ARCHIV");
    if (!q.deleted() && evalText(bedingung).isTrue()) {
      std::vector<Nachher> nachher;
      for (const Value& d : defs) kopierePositionen(d, nachher);
      const std::string pfad = varText("cLwQx") + evalText(el(cfg, 1)).text();
      lang::setVariable("cCopyDatei", Value(pfad));
      archivTabelle(pfad, "ZWI", alias);
      satzadd();
      SATZCOPY(alias);
      table::requireArea("ARCHIV").unlock();
      nachher.push_back({tabNr, table::areaAt(tabNr)->recno(), el(cfg, 2)});
      fuehreAus(nachher);
    }
    table::selectArea(tabNr);
    table::requireArea("ARCHIV").skip(1);
  }
  form->ende();
}

int QxCreateArchivPos(const Value& aPosArchiv) {
  std::vector<Nachher> nachher;
  const int n = kopierePositionen(aPosArchiv, nachher);
  const int hier = table::currentAreaNumber();
  fuehreAus(nachher);
  table::selectArea(hier);
  return n;
}

void QxDeleteDoppelte(std::string_view cDatei, std::string_view cNeuDatei, std::string_view cFeldIn) {
  const std::string feld = cFeldIn.empty() ? std::string("KENNUNG") : std::string(cFeldIn);
  usedbf(cDatei, "DOPP");
  table::WorkArea* dopp = table::areaByAlias("DOPP");
  if (!dopp) return;
  lang::PrivateScope scope;
  lang::declarePrivate("XP_Progress", QxProgressMini(dopp->lastRec(), "Doppeltedatens\xE4tze"));
  auto mini = progressOf(lang::getVariable("XP_Progress"));
  CreateDbf(cNeuDatei, Value("DOPP"));
  usedbf(cNeuDatei, "NEU");
  table::WorkArea* neu = table::areaByAlias("NEU");
  if (!neu) return;
  // The index goes beside the new table under its own extension, never
  // over the table file itself.
  std::string ntx(cNeuDatei);
  if (katalog::up(ntx).size() > 4 && katalog::up(ntx).substr(ntx.size() - 4) == ".DBF") ntx.resize(ntx.size() - 4);
  neu->orderCreate(ntx + ".NTX", feld, Value(), false);
  lang::ExprRef key = lang::compile(feld);
  table::selectArea("DOPP");
  dopp->goTop();
  while (!dopp->eof()) {
    mini->weiter();
    const Value k = key->eval();
    if (!neu->seek(k, false)) {
      table::selectArea("NEU");
      satzadd();
      SATZCOPY("DOPP");
      neu->unlock();
      table::selectArea("DOPP");
    }
    dopp->skip(1);
  }
  mini->ende();
}

}  // namespace qx

using qx::lang::args::textOr;

QX_FUNCTION(QxCreateArchivLauf) {
  qx::QxCreateArchivLauf();
  return qx::Value();
}
QX_FUNCTION(QxCreateArchiv) {
  qx::QxCreateArchiv(textOr(args[0]));
  return qx::Value();
}
QX_FUNCTION(QxCreateArchivPos) { return qx::Value(qx::QxCreateArchivPos(args[0])); }
QX_FUNCTION(QxDeleteDoppelte) {
  qx::QxDeleteDoppelte(textOr(args[0]), textOr(args[1]), textOr(args[2]));
  return qx::Value();
}
