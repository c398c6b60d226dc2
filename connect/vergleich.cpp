// The compare run over the table definitions: per active export table
// definition, the records of its pre-run table (VORLAUF\<datei>) that are
// new, changed or gone against its compare table (VERGL\<datei>, the state
// last sent), left in EXPORT\ for the transfer run:
//
//   EXPORT\<stamm>.KENN   the difference list: KENNUNG (as in the pre-run
//                         table), ART ("N" new, "A" changed, "L" deleted),
//                         RECVORL N 10, RECVERGL N 10; the "N"/"A" entries
//                         in the pre-run table's record order, then the "L"
//                         entries in the compare table's
//   EXPORT\<datei>        a copy of the pre-run record of every "N"/"A"
//                         entry, in the same order
//
// The run never changes a record of a compare table; it only adapts its
// structure (QxCo_OpenVerglDBF: built beside as VERGL\$<datei>, swapped in
// by rename) and rebuilds its index.  The directory definitions follow
// (vergleichverz.cpp).  Pre-run tables of a pass that did not
// end cleanly (the pre-run's pass marker) are not compared: they may be
// half built, and their missing records would be sent as deletions.
#include <string>
#include <vector>

#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::textVar;
using intern::feldText;
using intern::sekunden;
using intern::loeschen;

namespace {



void progressEnde() {
  Value p;
  if (lang::tryGetVariable("oProgress", p))
    if (auto pr = progressOf(p)) pr->ende();
}

void progressWeiter() {
  Value p;
  if (lang::tryGetVariable("oProgress", p))
    if (auto pr = progressOf(p)) pr->weiter(1);
}

void fehler(const std::string& text) { QxCo_LogEintrag("QXCO_FEHLER", text); }


bool gleicheStruktur(const table::Structure& a, const table::Structure& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].len != b[i].len || a[i].dec != b[i].dec) return false;
  return true;
}


// The name less its extension (the last four characters).
std::string stamm(const std::string& datei) { return datei.size() > 4 ? datei.substr(0, datei.size() - 4) : datei; }

// Exact equality of two field values: texts byte for byte, numbers and
// dates by value.
bool gleich(const Value& a, const Value& b) {
  if (a.isText() && b.isText()) return a.text() == b.text();
  if (a.isNumber() && b.isNumber()) return a.asDouble() == b.asDouble();
  if (a.isDate() && b.isDate()) return a.julian() == b.julian();
  if (a.isLogical() && b.isLogical()) return a.isTrue() == b.isTrue();
  return a.isNil() && b.isNil();
}

}  // namespace

int QxCo_OpenVerglDBF(std::string_view dateiname, const table::Structure& soll) {
  const std::string verz = textVar("cMandantVerz");
  const std::string datei = verz + "VERGL\\" + std::string(dateiname);
  const std::string temp = verz + "VERGL\\$" + std::string(dateiname);
  auto scheitern = [&] {
    closedbf("ORIG");
    progressEnde();
    fehler(std::string(dateiname) + ": Vergleichsdatei konnte nicht angepasst werden!");
    return -1;
  };
  if (!os::exists(datei)) {
    table::createTable(datei, soll, "DBFNTX");
    table::useArea(true, "DBFNTX", datei, "VERGL", true);
    return 0;
  }
  table::WorkArea* v = table::useArea(true, "DBFNTX", datei, "VERGL", true);
  if (gleicheStruktur(v->structure(), soll)) return 0;
  const std::uint32_t anzahl = v->lastRec();
  closedbf("VERGL");
  loeschen(temp);
  loeschen(stamm(temp) + ".DBT");
  bool ok = true;
  try {
    table::createTable(temp, soll, "DBFNTX");
    table::WorkArea* n = table::useArea(true, "DBFNTX", temp, "VERGLNEU", false);
    table::appendFrom(*n, datei, {}, table::Scope{});
    ok = n->lastRec() == anzahl;
  } catch (const std::exception&) {
    ok = false;
  }
  closedbf("VERGLNEU");
  if (!ok) {
    loeschen(temp);
    return scheitern();
  }
  // The adapted table takes the old one's place in one rename: the old
  // file is never gone before the new one stands under its name.
  std::error_code ec;
  const bool memo = os::exists(stamm(temp) + ".DBT");
  if (!os::replaceFile(temp, datei, ec)) return scheitern();
  if (memo) os::replaceFile(stamm(temp) + ".DBT", stamm(datei) + ".DBT", ec);
  else loeschen(stamm(datei) + ".DBT");
  table::useArea(true, "DBFNTX", datei, "VERGL", true);
  return 0;
}

int QxCo_LaufVergleichDBF() {
  const std::string verz = textVar("cMandantVerz");
  const std::string stufe = textVar("cStufe");
  table::WorkArea* k = table::areaByAlias("COKOPF");
  table::WorkArea* p = table::areaByAlias("COPOS");
  if (!k || !p) return 0;
  const bool vorlaufOk = vorlaufFertig() || !os::exists(vorlaufMarke());
  table::selectArea(k->number());
  QXSEEK("COKOPF", 1, Value("EDBF "), Value(""), 1);
  for (; !k->eof() && feldText(k, "ART") == "DBF " && feldText(k, "EXPIMP") == "E"; table::selectArea(k->number()), k->skip(1)) {
    progressWeiter();
    if (feldText(k, "INAKTIV") == "J") continue;
    if (stufe != "0" && stufe != feldText(k, "STUFE")) continue;
    const std::string nummer = feldText(k, "NUMMER");
    const std::string dateiname = textutil::rtrim(feldText(k, "DATEINAME"));
    const std::string vorl = verz + "VORLAUF\\" + dateiname;
    if (!os::exists(vorl)) {
      progressEnde();
      fehler(dateiname + ": Vorlaufdaten nicht vorhanden!");
      continue;
    }
    if (!vorlaufOk) {
      progressEnde();
      fehler(dateiname + ": Vorlauf nicht vollst\x84ndig beendet - kein Vergleich!");
      continue;
    }
    table::WorkArea* orig = table::useArea(true, "DBFNTX", vorl, "ORIG", true);
    const table::Structure struktur = orig->structure();
    table::Structure kenn;
    for (const auto& f : struktur)
      if (f.name == "KENNUNG") kenn.push_back(f);
    if (kenn.empty()) {
      closedbf("ORIG");
      progressEnde();
      fehler(dateiname + ": Feld Kennung nicht vorhanden!");
      continue;
    }
    kenn.push_back({"ART", 'C', 1, 0});
    kenn.push_back({"RECVORL", 'N', 10, 0});
    kenn.push_back({"RECVERGL", 'N', 10, 0});
    if (QxCo_OpenVerglDBF(dateiname, struktur) == -1) continue;
    orig = table::areaByAlias("ORIG");
    table::WorkArea* vergl = table::areaByAlias("VERGL");
    orig->orderCreate(stamm(vorl) + ".NTX", "kennung", Value(), false);
    vergl->orderCreate(stamm(verz + "VERGL\\" + dateiname) + ".NTX", "kennung", Value(), false);

    const std::string exp = verz + "EXPORT\\" + dateiname;
    const std::string kennDatei = stamm(exp) + ".KENN";
    loeschen(exp);
    loeschen(stamm(exp) + ".DBT");
    loeschen(kennDatei);
    table::WorkArea* coexp = nullptr;
    table::WorkArea* cokenn = nullptr;
    try {
      table::createTable(exp, struktur, "DBFNTX");
      table::createTable(kennDatei, kenn, "DBFNTX");
      coexp = table::useArea(true, "DBFNTX", exp, "COEXPORT", false);
      cokenn = table::useArea(true, "DBFNTX", kennDatei, "COKENN", false);
    } catch (const std::exception&) {
      coexp = cokenn = nullptr;
    }
    if (!coexp || !cokenn || coexp->lastRec() != 0 || cokenn->lastRec() != 0) {
      closedbf("ORIG");
      closedbf("VERGL");
      closedbf("COEXPORT");
      closedbf("COKENN");
      progressEnde();
      fehler(dateiname + ": Export-Dateien konnten nicht erstellt werden!");
      continue;
    }
    // The compare fields: positions of the field list that are compared
    // and that the pre-run table has.
    std::vector<int> felder;
    for (QXSEEK("COPOS", 1, Value(nummer)); !p->eof() && feldText(p, "NUMMER") == nummer; p->skip(1)) {
      if (feldText(p, "VERGLAKTIV") == "N") continue;
      const int pos = orig->fieldPos(textutil::rtrim(feldText(p, "FELDNAME")));
      if (pos > 0 && orig->fields()[static_cast<std::size_t>(pos - 1)].name == textutil::rtrim(feldText(p, "FELDNAME")))
        felder.push_back(pos);
    }
    const int kennPos = orig->fieldPos("KENNUNG");
    const int vKennPos = vergl->fieldPos("KENNUNG");
    const int n = static_cast<int>(struktur.size());
    auto eintrag = [&](const Value& kennung, const char* art, std::uint32_t recVorl, std::uint32_t recVergl) {
      cokenn->appendFilled({{1, kennung},
                            {2, Value(art)},
                            {3, Value(static_cast<long long>(recVorl))},
                            {4, Value(static_cast<long long>(recVergl))}});
    };
    orig->setOrder(0);
    for (orig->goTop(); !orig->eof(); orig->skip(1)) {
      const Value kennung = orig->get(kennPos);
      const bool gefunden = vergl->seek(kennung, false);
      bool anders = !gefunden;
      if (gefunden)
        for (int pos : felder)
          if (!gleich(orig->get(pos), vergl->get(pos))) {
            anders = true;
            break;
          }
      if (!anders) continue;
      eintrag(kennung, gefunden ? "A" : "N", orig->recno(), vergl->recno());
      std::vector<std::pair<int, Value>> werte;
      werte.reserve(static_cast<std::size_t>(n));
      for (int i = 1; i <= n; ++i) werte.emplace_back(i, orig->get(i));
      coexp->appendFilled(werte);
    }
    orig->setOrder(1);
    vergl->setOrder(0);
    for (vergl->goTop(); !vergl->eof(); vergl->skip(1)) {
      const Value kennung = vergl->get(vKennPos);
      if (!orig->seek(kennung, false)) eintrag(kennung, "L", 0, vergl->recno());
    }
    for (const char* a : {"COKENN", "COEXPORT", "ORIG", "VERGL"}) closedbf(a);
  }
  table::selectArea(k->number());
  return 0;
}

int QxCo_LaufVergleich(bool ohnePruefung, std::string_view stufe) {
  const long long start = sekunden();
  if (!ohnePruefung && !pruefeMandant()) return 1;
  lang::PrivateScope scope;
  lang::declarePrivate("cStufe", Value(std::string(stufe)));
  lang::declarePrivate("cMandantVerz", Value(mandantVerz()));
  table::WorkArea* k = table::areaByAlias("COKOPF");
  const std::uint32_t anzahl = k ? k->lastRec() : 0;
  lang::declarePrivate("oProgress", QxProgressMini(anzahl, "Vergleiche Daten"));
  QxCo_LogEintrag("QXCO_PROTOKOLL", "Vergleichslauf gestartet");
  QxCo_PosUpdateLauf();
  QxCo_LaufVergleichDBF();
  QxCo_LaufVergleichVerz();
  QxCo_LogEintrag("QXCO_PROTOKOLL", "Vergleichslauf beendet: " + std::to_string(anzahl) + " Dateien/Verzeichnisse in " +
                                        std::to_string(sekunden() - start) + " Sek.");
  progressEnde();
  return 0;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
QX_FUNCTION(QxCo_LaufVergleich) {
  const bool ohne = args.size() == 0 || !args[0].isLogical() || args[0].isTrue();
  const std::string stufe = args.size() > 1 && args[1].isText() ? args[1].text() : std::string("0");
  return Value(static_cast<long long>(qx::connect::QxCo_LaufVergleich(ohne, stufe)));
}
QX_FUNCTION(QxCo_LaufVergleichDBF) { return Value(static_cast<long long>(qx::connect::QxCo_LaufVergleichDBF())); }
QX_FUNCTION(QxCo_OpenVerglDBF) {
  return Value(static_cast<long long>(
      qx::connect::QxCo_OpenVerglDBF(textOr(args[0]), qx::connect::strukturAusWert(args[1]))));
}
}  // namespace
