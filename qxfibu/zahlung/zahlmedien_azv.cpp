// The reporting data of a foreign payment run (DTAZV): one settings file
// per payee of the run (QXBANK_AZV_<account><one-time key>.DBI in the
// company folder) with the payment kind, charges rule, report kind,
// purpose lines, execution date and the fields of the report records V
// and W.  KZahl_AZV_MeldeInfo proposes defaults from the payee's proposal
// lines, runs the masks "FI KZ MELDEDAT" (and "FI KZ MELDEDATT" / "...W"
// for a report) and checks the kinds 13 and 11.
//
// The file is shared by all clerks: it is stored under a byte lock of its
// sibling "<file>.SPR", read again there, only the entry's keys set, and
// written through INIWrite's temporary file, so a store never loses keys
// another clerk wrote meanwhile and a kill leaves the old file or the new.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/zahllauf.h"
#include "qxfibu/zahlung/zahlmedien.h"

namespace qx::fibu::zahlmedien {

using lang::Value;
using textutil::rtrim;
using textutil::trim;

namespace {

// key, section, variable: the keys the entry loads and stores, in the
// order they are stored (WR and the W text apart).
struct Schluessel {
  const char* sektion;
  const char* key;
  const char* var;
};
constexpr Schluessel kParameter[] = {
    {"PARAMETER", "MELDE-ART", "cMeldeArt"},      {"PARAMETER", "ZAHLART", "cZahlArt"},
    {"PARAMETER", "ENTGELD", "cEntgeld"},         {"PARAMETER", "VZWECK1", "cVZweck1"},
    {"PARAMETER", "VZWECK2", "cVZweck2"},         {"PARAMETER", "VZWECK3", "cVZweck3"},
    {"PARAMETER", "VZWECK4", "cVZweck4"},         {"PARAMETER", "AUSFUERDATUM", "cAusDatum"},
};
constexpr Schluessel kSatzV[] = {
    {"DATENSATZ-V", "F03-WBEZEICH", "cT_WBezeich"},
    {"DATENSATZ-V", "F04A-KNUMMER", "cT_KNummer"},
    {"DATENSATZ-V", "F08-VERKAUF", "cT_Verkauf_JN"},
    {"DATENSATZ-V", "F09-KENNZEICHNUNG", "cT_Kennzeich_JN"},
    {"DATENSATZ-V", "F11-KENNZEICHNUNG", "cT_UKennzeich_JN"},
    {"DATENSATZ-V", "F14-FAELLIG", "cT_FAELLIG_JJMM"},
    {"DATENSATZ-V", "F15-KAUFLAND", "cT_Kaufland"},
    {"DATENSATZ-V", "F16-KAUFLAND-ISOCODE", "cT_KauflandISO"},
    {"DATENSATZ-V", "F18-KAUFLAND-TEXT", "cT_Kauf_Text"},
    {"DATENSATZ-W", "F03-BELEGART", "cW_Belegart"},
    {"DATENSATZ-W", "F04-KENNZAHL", "cW_KennZahl"},
};

std::string iniText(const Value& ini, const char* sektion, const char* key) {
  const Value v = INIFind(ini, Value(sektion), key);
  return v.isText() ? v.text() : std::string();
}

std::string betragText(double v) {
  char t[32];
  std::snprintf(t, sizeof t, "%12.2f", v);
  return trim(t);
}

void goKrech() {
  if (lang::isFunction("go_krech")) lang::callFunction("go_krech", {});
}

void hinweis(const std::string& text) { sepa::meldung(text); }

// The variables of the file's keys (all but WR; the W text split after 70).
void laden(const Value& ini) {
  for (const auto& s : kParameter) lang::declarePrivate(s.var, Value(iniText(ini, s.sektion, s.key)));
  for (const auto& s : kSatzV) lang::declarePrivate(s.var, Value(iniText(ini, s.sektion, s.key)));
  const std::string w = iniText(ini, "DATENSATZ-W", "F10-TEXT-LEISTUNG");
  lang::declarePrivate("cW_Text1", Value(w.substr(0, std::min<std::size_t>(70, w.size()))));
  lang::declarePrivate("cW_Text2", Value(w.size() > 70 ? w.substr(70) : std::string()));
  lang::declarePrivate("aInfo", ini);
}

// The entry's keys set over a fresh read of the file and written whole.
void speichern(const std::string& datei) {
  zahllauf::DateiSperre sperre(datei);
  Value ini = INIRead(datei);
  if (!ini.isArray()) ini = Value::array({});
  auto setzen = [&](const char* sektion, const char* key, const std::string& wert) {
    ini = INISet(ini, Value(sektion), key, Value(wert));
  };
  for (const auto& s : kParameter) setzen(s.sektion, s.key, textVar(s.var));
  setzen("PARAMETER", "WR", textVar("cWr"));
  for (const auto& s : kSatzV) {
    std::string wert = textVar(s.var);
    if (std::string(s.key) == "F14-FAELLIG" && trim(textVar("cT_Verkauf_JN")) != "J") wert = "    ";
    setzen(s.sektion, s.key, wert);
  }
  setzen("DATENSATZ-W", "F10-TEXT-LEISTUNG", textVar("cW_Text1") + textVar("cW_Text2"));
  INIWrite(ini, datei);
}

// One pass of the entry: 0 Esc, 1 mixed currencies, 6 stored, -1 refused
// by a check (the entry starts again).
int eingabe() {
  table::WorkArea& sz = satz::areaOf("SZAHL", "KZAHL_AZV_MELDEINFO");
  goKrech();
  const std::string datei = KZahl_AZV_DBIName();
  const std::uint32_t pos = sz.eof() ? 0 : sz.recno();
  laden(INIRead(datei));
  table::selectArea(sz.number());
  const std::string gruppe = feld(sz, "KONTONR") + feld(sz, "SAMMKENN");
  lang::declarePrivate("nZahlBetrag", geldWert(0));
  lang::declarePrivate("nFwZahlBetrag", geldWert(0));
  lang::declarePrivate("cVerKTO", Value(gruppe));
  lang::declarePrivate("cWr", Value(std::string()));
  lang::declarePrivate("cFremdnr", Value(std::string()));
  // the payee's lines in record order (the run's table is indexed by item)
  const int ordnung = sz.order();
  sz.setOrder(0);
  sz.goTop();
  double summe = 0, fwSumme = 0;
  std::string text, fwText, wr;
  const bool fremdnrAus = textVar("cp_para").find("QX-FREMDNR=on") != std::string::npos;
  table::WorkArea* rech = table::areaByAlias("RECH");
  for (; !sz.eof(); sz.skip(1)) {
    if (sz.deleted() || feld(sz, "KONTONR") + feld(sz, "SAMMKENN") != gruppe) continue;
    summe = chck(summe + zahl(sz, "ZAHLUNG"));
    fwSumme = chck(fwSumme + zahl(sz, "FW_ZAHLUNG"));
    goKrech();
    table::selectArea(sz.number());
    std::string nr, fart, fwKode = "   ";
    if (rech && !rech->eof()) {
      nr = leer(feld(*rech, "FREMDNR")) || fremdnrAus ? feld(*rech, "NUMMER") : feld(*rech, "FREMDNR");
      fart = feld(*rech, "FART");
      fwKode = pad(feld(*rech, "FW_KODE"), 3);
    }
    lang::setVariable("cFremdnr", Value(nr));
    const std::string art = fart == "R" ? " RG " : " GUT ";
    text += art + trim(nr) + " BTR " + betragText(zahl(sz, "ZAHLUNG"));
    if (zahl(sz, "SKONTO") > 0) text += "SKO" + betragText(zahl(sz, "SKONTO"));
    fwText += art + trim(nr) + " BTR " + fwKode + " " + betragText(zahl(sz, "FW_ZAHLUNG"));
    if (zahl(sz, "FW_SKONTO") > 0) fwText += "SKO" + betragText(zahl(sz, "FW_SKONTO"));
    if (wr.find(fwKode) == std::string::npos) wr += "," + fwKode;
  }
  sz.setOrder(ordnung);
  text = textutil::ltrim(text);
  fwText = textutil::ltrim(fwText);
  lang::setVariable("nZahlBetrag", geldWert(summe));
  lang::setVariable("nFwZahlBetrag", geldWert(fwSumme));
  if (!wr.empty()) wr.erase(0, 1);
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  const std::string akt = sys ? pad(feld(*sys, "FW_AKTFW"), 3) : std::string("EUR");
  if (wr.empty() || wr == "   ," + akt || wr == akt + ",   ") wr = akt;
  if (leer(wr)) wr = "EUR";
  wr = rtrim(wr);
  lang::setVariable("cWr", Value(wr));
  if (wr.size() > 4) {
    hinweis("*Fehler* Mehrere Fremdw\x84hrungen definiert ! " + wr);
    if (pos) QXGOTO("SZAHL", pos);
    return 1;
  }
  if (leer(textVar("cZahlArt"))) {
    lang::setVariable("cZahlArt", Value(std::string(wr == "EUR" && summe <= 12500 ? "13" : "00")));
    lang::setVariable("cEntgeld", Value(std::string("00")));
    lang::setVariable("cMeldeArt", Value(std::string("K")));
  }
  const std::string zweck = wr == "EUR" ? text : fwText;
  if (leer(textVar("cVZweck1")))
    for (int i = 0; i < 4; ++i) {
      const std::size_t a = static_cast<std::size_t>(i) * 35;
      lang::setVariable("cVZweck" + std::to_string(i + 1), Value(a < zweck.size() ? zweck.substr(a, 35) : std::string()));
    }
  if (leer(textVar("cAusDatum"))) lang::setVariable("cAusDatum", Value(datkurz(textVar("cp_datum"))));
  if (pos) QXGOTO("SZAHL", pos);
  // the masks
  lang::setVariable("n_lkey", Value(0));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI KZ MELDEDAT"), Value("/ESC=on")});
  if (lkey() == 27) return 0;
  const std::string melde = trim(textVar("cMeldeArt"));
  if (melde == "T" || melde == "W") {
    lang::setVariable("n_lkey", Value(0));
    if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI KZ MELDEDAT" + melde), Value("/ESC=on")});
    if (lkey() == 27) return 0;
  }
  const std::string zahlArt = trim(textVar("cZahlArt"));
  if (summe > 12500 && zahlArt == "13") {
    hinweis("Zahlungsart 13 ist nur bis 12500,-- EUR zugelassen !");
    return -1;
  }
  if (trim(textVar("cEntgeld")) != "00" && zahlArt == "13") {
    hinweis("Bei Zahlungsart 13 ist nur Entgeld 00 zugelassen");
    return -1;
  }
  if ((zahlArt == "13" || zahlArt == "11") && trim(textVar("cBankWr")) + wr != "EUREUR") {
    hinweis("Bei Zahlart 13 und 11, darf nur EUR verwendet werden !");
    return -1;
  }
  speichern(datei);
  return 6;
}

}  // namespace

std::string KZahl_AZV_DBIName() {
  table::WorkArea* rech = table::areaByAlias("RECH");
  std::string name = "QXBANK_AZV_";
  if (rech && !rech->eof()) name += rtrim(feld(*rech, "KONTONR")) + rtrim(feld(*rech, "SAMMKENN"));
  return firmaVerzeichnis() + textutil::upperAscii(name + ".DBI");
}

Value KZahl_AZV_Ok() {
  goKrech();
  return Qxfile(KZahl_AZV_DBIName()) ? Value(std::string("J")) : lang::wholeNumberValue(515);
}

bool KZahl_AZV_Loesch() {
  for (int n = 0; n < 100 && Qxfile(KZahl_AZV_DBIName()); ++n) {
    QxFileDelete(KZahl_AZV_DBIName());
    if (Qxfile(KZahl_AZV_DBIName())) {
      QxFErase(KZahl_AZV_DBIName());
      QxFErase(KZahl_AZV_DBIName());
    }
  }
  return !Qxfile(KZahl_AZV_DBIName());
}

int KZahl_AZV_MeldeInfo() {
  // a refused entry is made again from the file, the rejected input dropped
  bool wieder = false;
  for (;;) {
    lang::PrivateScope scope;
    const int r = eingabe();
    if (r >= 0) return wieder ? 6 : r;
    wieder = true;
  }
}

}  // namespace qx::fibu::zahlmedien

namespace {

using qx::lang::Value;
namespace zm = qx::fibu::zahlmedien;

}  // namespace

QX_FUNCTION(KZahl_AZV_DBIName) { return Value(zm::KZahl_AZV_DBIName()); }
QX_FUNCTION(KZahl_AZV_Ok) { return zm::KZahl_AZV_Ok(); }
QX_FUNCTION(KZahl_AZV_Loesch) { return Value(zm::KZahl_AZV_Loesch()); }
QX_FUNCTION(KZahl_AZV_MeldeInfo) { return Value(zm::KZahl_AZV_MeldeInfo()); }
