// The group consolidation's entry (QxZusatzpaketeKonzern, menu Z/K), the
// form's year step and the values run Konzern_WerteErmitteln.
//
// The values run reads each period of the year once in record order and
// keeps a journal line whose one account is a general-ledger account with
// a consolidation area (KONSOBER) and whose other is a debtor or creditor
// with a consolidation number (KONSONR): debit and credit kinds SD, SK, DS
// or KS; an account missing from the chart counts with a blank kind and
// blank keys.  The lines go into a new table beside QXKONSO, which takes
// the old one's place only once it is complete, so a run stopped or killed
// on the way leaves the last result whole.
#include <string>
#include <unordered_map>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/dialogs/eingabe.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/export/export_gemeinsam.h"
#include "qxfibu/export/konzern.h"

namespace qx::fibu::konzern {

using lang::Value;

namespace {

constexpr const char* kDbi = "QxZusatzpaketeKonzern.DBI";

struct Konto {
  std::string art = " ", nr, ber;
};

// The chart's kind and keys of an account, read once per run.
class Konten {
 public:
  const Konto& operator()(const std::string& nr) {
    auto it = k_.find(nr);
    if (it != k_.end()) return it->second;
    Konto x;
    if (table::WorkArea* k = table::areaByAlias("KTO")) {
      k->setOrder(1);
      if (k->seek(Value(pad(nr, 7))) && k->found())
        x = {pad(feld(*k, "ART"), 1), feld(*k, "KONSONR"), feld(*k, "KONSOBER")};
    }
    return k_.emplace(nr, x).first->second;
  }

 private:
  std::unordered_map<std::string, Konto> k_;
};

// A side that fails its own test: a general-ledger account without area,
// a personal account without number.
bool ohneSchluessel(const Konto& k) {
  if (k.art == "S") return leer(k.ber);
  if (k.art == "D" || k.art == "K") return leer(k.nr);
  return false;
}

// The fields of the journal a line is read from, by position.
struct Journal {
  table::WorkArea& b;
  int soll, haben, betrag, periode, belNr, belDat, stSchl, stSh, stBetrag, text, text2;
  explicit Journal(table::WorkArea& a)
      : b(a), soll(a.fieldPos("SOLL")), haben(a.fieldPos("HABEN")), betrag(a.fieldPos("BETRAG")),
        periode(a.fieldPos("PERIODE")), belNr(a.fieldPos("BEL_NR")), belDat(a.fieldPos("BEL_DAT")),
        stSchl(a.fieldPos("ST_SCHL")), stSh(a.fieldPos("ST_SH")), stBetrag(a.fieldPos("ST_BETRAG")),
        text(a.fieldPos("BUCH_TEXT")), text2(a.fieldPos("BUCH_2TEXT")) {}
};

// The positions of QXKONSO's fields in the table being built.
struct Ziel {
  int konsonr, konsober, sart, hart, periode, belNr, belDat, soll, haben, betrag, stSchl, stSh, stBetrag, buchsnr,
      text, kontonr, gkontonr;
  explicit Ziel(table::WorkArea& k)
      : konsonr(k.fieldPos("KONSONR")), konsober(k.fieldPos("KONSOBER")), sart(k.fieldPos("SART")),
        hart(k.fieldPos("HART")), periode(k.fieldPos("PERIODE")), belNr(k.fieldPos("BEL_NR")),
        belDat(k.fieldPos("BEL_DAT")), soll(k.fieldPos("SOLL")), haben(k.fieldPos("HABEN")),
        betrag(k.fieldPos("BETRAG")), stSchl(k.fieldPos("ST_SCHL")), stSh(k.fieldPos("ST_SH")),
        stBetrag(k.fieldPos("ST_BETRAG")), buchsnr(k.fieldPos("BUCHSNR")), text(k.fieldPos("BUCH_TEXT")),
        kontonr(k.fieldPos("KONTONR")), gkontonr(k.fieldPos("GKONTONR")) {}
};

// One period's journal: the lines taken appended to KONSO; their number.
long long periodeLesen(table::WorkArea& konso, Konten& konten, const std::shared_ptr<QxProgress>& fenster) {
  table::WorkArea& b = *table::areaByAlias("BUCH");
  b.orderListClear();
  b.goTop();
  if (fenster) fenster->wechsel(Value(static_cast<double>(b.lastRec())), Value("Bearbeite " + textVar("cPeriode")), false, Value());
  const Journal j(b);
  const Ziel z(konso);
  long long n = 0;
  std::vector<std::pair<int, Value>> w;
  for (; !b.eof(); b.skip(1)) {
    if (fenster) fenster->weiter(1);
    const char* rec = b.recordBytes();
    const double betrag = b.numberIn(rec, j.betrag);
    const std::string soll = textVon(b.valueIn(rec, j.soll)), haben = textVon(b.valueIn(rec, j.haben));
    if (leer(soll) || leer(haben) || betrag == 0) continue;
    const Konto s = konten(soll);
    if (ohneSchluessel(s)) continue;
    const Konto& h = konten(haben);
    const std::string paar = s.art + h.art;
    if (std::string("SS,DD,KK,DK,KD,").find(paar) != std::string::npos || ohneSchluessel(h)) continue;
    const bool hPersonal = h.art == "D" || h.art == "K";
    const bool sdSk = std::string("SD,SK").find(paar) != std::string::npos;
    auto feldWert = [&](int pos) { return pos > 0 ? b.valueIn(rec, pos) : Value(""); };
    w.clear();
    auto setze = [&w](int pos, const Value& v) {
      if (pos > 0) w.emplace_back(pos, v);
    };
    setze(z.konsonr, Value(hPersonal ? h.nr : s.nr));
    setze(z.konsober, Value(h.art == "S" ? h.ber : s.ber));
    setze(z.sart, Value(s.art));
    setze(z.hart, Value(h.art));
    setze(z.periode, feldWert(j.periode));
    setze(z.belNr, feldWert(j.belNr));
    setze(z.belDat, feldWert(j.belDat));
    setze(z.soll, Value(soll));
    setze(z.haben, Value(haben));
    setze(z.betrag, geldWert(betrag));
    setze(z.stSchl, feldWert(j.stSchl));
    setze(z.stSh, feldWert(j.stSh));
    setze(z.stBetrag, geldWert(b.numberIn(rec, j.stBetrag)));
    setze(z.buchsnr, Value(static_cast<long long>(b.recno())));
    setze(z.text, Value(textVon(feldWert(j.text)) + textVon(feldWert(j.text2))));
    setze(z.kontonr, Value(sdSk ? haben : soll));
    setze(z.gkontonr, Value(sdSk ? soll : haben));
    konso.appendFilled(w);
    ++n;
  }
  return n;
}

std::string rechts(long long n, std::size_t breite) {
  std::string s = std::to_string(n);
  return s.size() >= breite ? s : std::string(breite - s.size(), ' ') + s;
}

}  // namespace

int QxZusatzpaketeKonzern() {
  lang::PrivateScope scope;
  Value dbi = INIRead(kDbi);
  if (!dbi.isArray()) dbi = Value::newArray();
  lang::declarePrivate("aDBI", dbi);
  lang::declarePrivate("cTitel", Value("Konso-Auswertung"));
  lang::declarePrivate("nDruckArt", Value(1LL));
  lang::declarePrivate("cSelektion", Value("DH"));
  lang::declarePrivate("nSortierung", Value(1LL));
  lang::declarePrivate("cJahr", Value(datkurz(textVar("cp_datum")).substr(0, 4)));
  // A file with anything in it gives every value, a missing key its empty one.
  if (!dbi.arr().items.empty()) {
    varSetzen("cTitel", INIFind(dbi, Value("VARIABLEN"), "TITEL"));
    varSetzen("cSelektion", INIFind(dbi, Value("VARIABLEN"), "SELEKTION"));
    varSetzen("cJahr", INIFind(dbi, Value("VARIABLEN"), "JAHR"));
    varSetzen("nDruckArt", INIFindNum(dbi, Value("VARIABLEN"), "DRUCKART"));
    varSetzen("nSortierung", INIFindNum(dbi, Value("VARIABLEN"), "SORTIERUNG"));
  }
  forms::QXPROJEKT(Value("QxFib_Zusatzpakete_Konzern.MSK"));
  Value a = varWert("aDBI");
  for (auto [key, var] : {std::pair{"TITEL", "cTitel"}, {"DRUCKART", "nDruckArt"}, {"SELEKTION", "cSelektion"},
                          {"JAHR", "cJahr"}, {"SORTIERUNG", "nSortierung"}})
    a = INISet(a, Value("VARIABLEN"), key, varWert(var));
  INIWrite(a, kDbi);
  return 0;
}

int QxZusatzPaketeKonzernPeriode(const std::string& cRichtung) {
  const long long jahr = std::atoll(textutil::trim(textVar("cJahr")).c_str());
  varSetzen("cJahr", Value(std::to_string(cRichtung == "+" ? jahr + 1 : jahr - 1)));
  return 0;
}

int Konzern_WerteErmitteln() {
  const std::int64_t start = lang::clock().nowMs();
  varSetzen("n_lkey", Value(0LL));
  dialogs::QxEingabe(Value(textVar("cJahr")), Value("Werte ermitteln f\x81r das Jahr "));
  if (lkey() == 27) return 0;
  const std::string jahr = textutil::trim(textVar("cJahr"));
  const std::string dir = DirDbf("QXKONSO");
  const std::string datei = dir + "QXKONSO.DBF", neu = dir + "QXNEU_QXKONSO.DBF";
  // A table held by another clerk or program stays as it is; a missing one
  // is made by this run.
  if (Qxfile(datei) && !QxIfFileExclusive(datei)) {
    QxMsgBox(dateiInBenutzung(datei));
    return 0;
  }
  const TabellenDef* def = tabelle("QXKONSO");
  table::createTable(neu, def->felder, "DBFNTX");
  table::WorkArea* konso = table::useArea(true, "DBFNTX", neu, "KONSO", false);
  if (!konso) {
    QxMsgBox(dateiNichtAngelegt(neu));
    return 0;
  }
  lang::declarePrivate("oPROGRESS", QxProgressMini(10, "Konzernauswertung"));
  const std::shared_ptr<QxProgress> fenster = progressOf(varWert("oPROGRESS"));
  for (int i = 0; i < 10; ++i) lang::sleepHundredths(100);

  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  Konten konten;
  long long anzahl = 0;
  table::WorkArea* info = table::areaByAlias("INFO");
  if (info) {
    info->setOrder(1);
    for (bool ok = info->seek(Value("P0" + jahr)) && info->found();
         ok && !info->eof() && feld(*info, "ART").substr(0, 2) == "P0" && feld(*info, "KEY1").substr(0, 4) == jahr;
         info->skip(1)) {
      varSetzen("cPeriode", Value(feld(*info, "KEY1").substr(0, 6)));
      varSetzen("cDirPeriode", Value(textVar("cQXLaufwerk") + textutil::trim(feld(*info, "TEXT1"))));
      const std::uint32_t merke = info->recno();
      // a period without a journal gives no lines
      if (Qxfile(PruefBackSlash(textVar("cDirPeriode")) + "QXBUCH.DBF")) {
        opendbf("QXBUCH", "BUCH");
        if (table::areaByAlias("BUCH")) anzahl += periodeLesen(*konso, konten, fenster);
        closedbf("BUCH");
      }
      info->goTo(merke);
    }
  }
  if (fenster) fenster->ende();
  konso->unlock();
  closedbf("KONSO");
  if (!exporte::ersetzen(neu, datei)) {
    QxMsgBox(dateiInBenutzung(datei));
    return 0;
  }

  Value a = varWert("aDBI");
  if (!a.isArray()) a = Value::newArray();
  a = INISet(a, Value("LAUF"), "DAUER", Value(static_cast<long long>(lang::clock().nowMs() - start)));
  a = INISet(a, Value("LAUF"), "DATUM",
             Value(textVar("cp_datum") + "/" + satz::timeNow().substr(0, 5) + " " + textutil::trim(textVar("cp_sbnr"))));
  a = INISet(a, Value("LAUF"), "RECORDS", Value(anzahl));
  varSetzen("aDBI", a);
  INIWrite(a, kDbi);
  QxMsgBox(rechts(anzahl, 10) + " Datens\x84tze ermittelt");
  return 0;
}

}  // namespace qx::fibu::konzern

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
namespace kz = qx::fibu::konzern;
QX_FUNCTION(QxZusatzpaketeKonzern) { return Value(static_cast<long long>(kz::QxZusatzpaketeKonzern())); }
QX_FUNCTION(QxZusatzPaketeKonzernPeriode) {
  return Value(static_cast<long long>(kz::QxZusatzPaketeKonzernPeriode(textOr(args[0]))));
}
QX_FUNCTION(Konzern_WerteErmitteln) { return Value(static_cast<long long>(kz::Konzern_WerteErmitteln())); }
}  // namespace
