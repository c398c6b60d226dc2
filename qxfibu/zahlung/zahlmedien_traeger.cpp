// The payment carriers of a run: qxListeZTraeger takes the paying bank's
// definition from QXINFO, checks a foreign run's reporting data and then
// writes the payment file (print kind "D") or prints one carrier per
// payee, cheque number or association through QXLISTEZTRAEGER.INI.  Its
// position hooks gather the proposal lines of one carrier.  zahl_loesch
// empties a printed proposal, DruDKopf and DruDBerech serve the classic
// line print.
#include <cmath>
#include <string>

#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/zahllauf.h"
#include "qxfibu/zahlung/zahlmedien.h"

namespace qx::fibu::zahlmedien {

using lang::Value;
using textutil::rtrim;

namespace {

// A search that misses returns the marker text kEofMarker; every other result counts as found.
bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

// Cuts to at most n characters and leaves shorter texts as they are, without padding.
std::string teil(const std::string& s, std::size_t n) { return s.substr(0, std::min(n, s.size())); }

// Record 37 becomes "0037". Numbers above 9999 aren't cut but get longer, and the buffer holds any
// 32-bit value.
std::string vierStellen(std::uint32_t n) {
  char t[16];
  std::snprintf(t, sizeof t, "%04u", n);
  return t;
}

// INFO's field of the record it stands on, empty at the end of the table.
std::string infoFeld(table::WorkArea& info, bool da, const char* name) { return da ? feld(info, name) : std::string(); }

// Steps 2 to 4: the bank record, its account record and its holder record.
void bankLesen(table::WorkArea& info, std::int64_t recno) {
  using lang::declarePrivate;
  // The privates declared from here on belong to the scope opened by qxListeZTraeger, so they
  // outlast this function and vanish when that one returns.
  QXGOTO("INFO", recno);
  bool da = !info.eof();
  // Part of the search keys below: record 37 leads to "BN0037" for the account and "BN00371" for
  // the holder. At the end of the table the number is "0000".
  const std::string nr = vierStellen(da ? info.recno() : 0);
  declarePrivate("cBSatznr", Value(nr));
  declarePrivate("cBank", Value(teil(infoFeld(info, da, "KEY1"), 7)));
  // The added blank makes sure of one character, so an empty definition gives " " and is neither
  // "D" nor "S".
  declarePrivate("cDruckArt", Value(teil(infoFeld(info, da, "TEXT3") + " ", 1)));
  declarePrivate("cUmlauf", Value(teil(infoFeld(info, da, "TEXT4"), 7)));
  declarePrivate("nMaxScheckPos", lang::callFunction("VAL", {Value(infoFeld(info, da, "TEXT5"))}));
  declarePrivate("cBundesLandISOCode", Value(teil(infoFeld(info, da, "TEXT6"), 2)));
  declarePrivate("cBankOrt", Value(infoFeld(info, da, "TEXT7")));
  // The flag is set anew for each record, so a missing account record empties its own variables
  // and leaves those of the bank record alone.
  da = gefunden(QXSEEK("INFO", 1, Value("BN" + nr))) && !info.eof();
  declarePrivate("cBName", Value(teil(infoFeld(info, da, "TEXT1"), 20)));
  declarePrivate("cBKTO", Value(teil(infoFeld(info, da, "TEXT2"), 15)));
  declarePrivate("cInhaber", Value(infoFeld(info, da, "TEXT3")));
  declarePrivate("cBLZ", Value(infoFeld(info, da, "TEXT4")));
  declarePrivate("cBIC", Value(infoFeld(info, da, "TEXT6")));
  declarePrivate("cIBAN", Value(infoFeld(info, da, "TEXT7")));
  da = gefunden(QXSEEK("INFO", 1, Value("BN" + nr + "1"))) && !info.eof();
  declarePrivate("cInhaber2", Value(infoFeld(info, da, "TEXT1")));
  declarePrivate("cInhaberStr", Value(infoFeld(info, da, "TEXT2")));
  declarePrivate("cMeldeFirmenNr", Value(teil(infoFeld(info, da, "TEXT3"), 8)));
  // Taken from the variable because INFO no longer stands on the bank record that held the place.
  declarePrivate("cInhaberPLZOrt", Value(textVar("cBankOrt")));
}

// The carrier, sum and file-writer variables of the print.
void laufVariablen() {
  using lang::declarePrivate;
  // These start without a value; those the position needs get empty texts and zeros from
  // Ztraeger_Daten(0) later.
  for (const char* v : {"cEmpf_Name", "cEmpf_Name2", "cEmpf_Str", "cEmpf_PlzOrt", "cEmpf_BLZ", "cEmpf_Bankkonto",
                        "cEmpf_BName", "cEmpf_IBAN", "cEmpf_BIC", "cEmpf_Land_iso", "cEmpf_Land_kbez", "cVZweck",
                        "nRgZahl", "nRgSkonto", "cDateiDTA", "nGesBLZ", "nGesKto", "nGesBetrag", "tfDeckBlatt"})
    declarePrivate(v, Value());
  // Counters and sums need a number from the start, as the hooks add to what they find, such as
  // nAnzPos.
  for (const char* v : {"nZahlung", "nSCHECKUEB", "nSkonto", "nFwZahlung", "nKZRec", "nSumZahl", "nSumAnZahl",
                        "nSumKTO", "nSumBLZ", "nAnzPos", "nSumSkonto", "nDTAErstellen"})
    declarePrivate(v, Value(0));
  declarePrivate("cFremdNr", Value(std::string()));
  declarePrivate("cListeZahlungen", Value(std::string()));
  declarePrivate("vzweck", Value::array({}));
  declarePrivate("aAZVIni", Value::array({}));
  declarePrivate("cVerKontoNr", Value("xx"));
  declarePrivate("cVerKTO", Value(std::string()));
}

// Step 5: the definitions and the text templates.
void vorlagenLesen() {
  using lang::declarePrivate;
  declarePrivate("aListeINI", INIRead(QxGetDir("QXLISTEZTRAEGER.INI")));
  const Value dta = INIRead(QxGetDir("QXLISTEDTA.INI"));
  declarePrivate("aDTAINI", dta);
  // VZWECK is an expression, not finished text; it is evaluated for each proposal line while the
  // position is gathered.
  std::string vz = INIFindOhne(dta, Value("DTA"), "VZWECK");
  // For the two-line form both templates are joined into one expression with a line break between
  // them. Kind SZ is left out, as its purpose comes straight from the line's own fields. The
  // variable is optional, so its existence is tested before it is read.
  if (lang::variableExists("cVZeck2Zeilig") && textVar("cVZeck2Zeilig") == "J" && textVar("cZahlArt") != "SZ")
    vz = INIFindOhne(dta, Value("DTA"), "VZWECK-2B") + "+CHR(13)+CHR(10)+" + INIFindOhne(dta, Value("DTA"), "VZWECK-3");
  declarePrivate("cMacroVZweck", Value(vz));
  const Value liste = varWert("aListeINI");
  declarePrivate("cMacroListeZ", Value(INIFindOhne(liste, Value("PARAMETER"), "ZAHLUNGEN")));
  declarePrivate("cMacroListeKZ", Value(INIFindOhne(liste, Value("PARAMETER"), "ZAHLUNGEN-KOPF")));
  declarePrivate("cMacroListeSZ", Value(INIFindOhne(liste, Value("PARAMETER"), "ZAHLUNGEN-SZ")));
  // The blank means not yet decided; meldeDatenPruefen changes it to "J" when a report is due.
  declarePrivate("cMeldeBehoerde", Value(" "));
}

// Step 6: every paying line of a foreign run has its payee's reporting
// data; a report to the central bank needs the company number and the
// federal state.  False after the message.
bool meldeDatenPruefen(table::WorkArea& sz) {
  // Walks through the whole proposal and stops at the first line without reporting data. After a
  // full pass SZAHL stands at its end, so the caller has to go back to the top before printing.
  table::selectArea(sz.number());
  for (sz.goTop(); !sz.eof(); sz.skip(1)) {
    if (sz.deleted() || zahl(sz, "ZAHLUNG") == 0) continue;
    if (lang::isFunction("go_krech")) lang::callFunction("go_krech", {});
    // The call before may have selected another area, while the loop goes on with SZAHL.
    table::selectArea(sz.number());
    table::WorkArea* rech = table::areaByAlias("RECH");
    const std::string datei = KZahl_AZV_DBIName();
    if (!Qxfile(datei)) {
      sepa::meldung("Konto " + (rech && !rech->eof() ? feld(*rech, "KONTONR") : std::string()) +
                    " Melde-Daten nicht definiert !");
      return false;
    }
    // Once a line has required the report, the kinds of the remaining lines no longer matter, but
    // their files must still exist.
    if (textVar("cMeldeBehoerde") == " ") {
      const std::string art = rtrim(textVon(INIFind(INIRead(datei), Value("PARAMETER"), "MELDE-ART")));
      // The empty kind is excluded first because find would report an empty text as contained in
      // "TW".
      if (!art.empty() && std::string("TW").find(art) != std::string::npos) varSetzen("cMeldeBehoerde", Value("J"));
    }
  }
  // Checked after the loop, since only then is it known whether any line needs the report.
  if (textVar("cMeldeBehoerde") == "J" && (leer(textVar("cMeldeFirmenNr")) || leer(textVar("cBundesLandISOCode")))) {
    sepa::meldung("ISO-Code Bundesland oder Firmennummer (Bundesbank)  nicht definiert !");
    return false;
  }
  return true;
}

}  // namespace

// The order matters: bank record, run variables, templates, the check of a foreign run, the reset,
// then output. The hooks called during printing read the privates declared here.
int qxListeZTraeger(const Value& nInfoBankRecno, const Value& cZahlArt, const Value& cVerband, const Value& cKTOVerband) {
  using lang::declarePrivate;
  // Ends the life of the run's privates on every way out, including the early return after a
  // failed check.
  lang::PrivateScope scope;
  table::WorkArea& info = satz::areaOf("INFO", "QXLISTEZTRAEGER");
  table::WorkArea& sz = satz::areaOf("SZAHL", "QXLISTEZTRAEGER");
  declarePrivate("nInfoBankRecno", nInfoBankRecno);
  declarePrivate("cZahlArt", cZahlArt.isText() ? cZahlArt : Value("KZ"));
  // Blanks stand for no association, which positionSammeln recognises by the text being blank.
  declarePrivate("cVerband", cVerband.isText() ? cVerband : Value(std::string(3, ' ')));
  declarePrivate("cKTOVerband", cKTOVerband.isText() ? cKTOVerband : Value(std::string(7, ' ')));
  // Declared only if the caller has no such variable; a new one would hide the caller's "AZV" and
  // switch off the foreign run.
  if (!lang::variableExists("cAZVZahlung")) declarePrivate("cAZVZahlung", Value(std::string()));
  {
    table::KeepArea keep;
    bankLesen(info, nInfoBankRecno.isNumber() ? nInfoBankRecno.asInt() : 0);
  }
  laufVariablen();
  vorlagenLesen();
  if (textVar("cAZVZahlung") == "AZV" && !meldeDatenPruefen(sz)) return 0;
  // Comes after laufVariablen, because the reset fills variables that must already exist in this
  // scope.
  Ztraeger_Daten(0);
  table::selectArea(sz.number());
  sz.goTop();
  // Only "D" writes a payment file; every other kind, blank included, goes to the print.
  if (textVar("cDruckArt") == "D")
    DTA_Erstellen();
  else
    LiLaDruck(Value("QXLISTEZTRAEGER.INI"), Value(""));
  return 0;
}

// Kind "S" also separates by cheque number; other kinds group by account and SAMMKENN alone.
int ZTraeger_DruckVorPos() {
  positionSammeln(textVar("cDruckArt") == "S");
  return 0;
}

// Moves on from the last line of the printed carrier, where positionSammeln left SZAHL. The count
// goes up after printing here, whereas DTA_DruckVorPos raises it beforehand.
int ZTraeger_DruckNachPos() {
  table::WorkArea& sz = satz::areaOf("SZAHL", "ZTRAEGER_DRUCKNACHPOS");
  table::selectArea(sz.number());
  sz.skip(1);
  varSetzen("nAnzPos", Value(static_cast<long long>(varZahl("nAnzPos")) + 1));
  return sz.eof() ? 1 : 0;
}

// Empties the proposal only after the answer "JA"; without QXMENU there is no answer and nothing
// is deleted. Returns 0 if nothing was done and 7 after deleting.
int zahl_loesch() {
  const Value a = lang::isFunction("QXMENU") ? lang::callFunction("QXMENU", {Value("LOESCHEN")}) : Value();
  if (!(a.isText() && rtrim(a.text()) == "JA")) return 0;
  table::WorkArea& sz = satz::areaOf("SZAHL", "ZAHL_LOESCH");
  // the items the proposal held are the clerk's no longer
  if (sz.fieldPos("SATZNR") > 0 && table::areaByAlias("RECH")) zahllauf::postenFreigeben(sz);
  table::selectArea(sz.number());
  // Has to follow the release of the items, which works from the lines that are removed here.
  sz.zap();
  // The index is built anew over the emptied table, by search code if the table has that field and
  // otherwise by account.
  const bool suchkode = sz.fieldPos("SUCHKODE") > 0;
  lang::callFunction("ORDCREATE", {Value(textVar("cDatei") + ".NTX"), Value(), Value(suchkode ? "suchkode" : "kontonr")});
  table::selectArea(sz.number());
  return 7;
}

int DruDKopf() {
  // Nothing happens until the line counter exceeds its limit. Then it starts again at 0 and a new
  // head is due.
  if (varZahl("N_ZZ") <= varZahl("NM_MAXZZ")) return 0;
  varSetzen("N_ZZ", Value(0));
  const bool datei = textVar("cParaDisk") == "J";
  const bool mv = lang::isFunction("mvtextd");
  // without the text functions the head is printed without its text; said once
  static bool gemeldet = false;
  // Output to disk needs only mvtextd, other output qxdkey as well. The flag is static, so the
  // message appears once per process and not for each page.
  if ((!mv || (!datei && !lang::isFunction("qxdkey"))) && !gemeldet) {
    gemeldet = true;
    QxError("DruDKopf: mvtextd oder qxdkey nicht vorhanden, Kopf ohne Text");
  }
  if (datei) {
    // On disk the head text is written for page 1 only; otherwise it is written for every page,
    // with a qxdkey call before it from the second page on.
    if (mv && varZahl("N_SZ") == 1)
      lang::callFunction("mvtextd", {Value("ADR"), Value("M_TXTK"), Value("DMEMO"), Value("PL=no PA=no SPACE")});
  } else {
    if (varZahl("N_SZ") > 1 && lang::isFunction("qxdkey")) lang::callFunction("qxdkey", {Value("P")});
    if (mv) lang::callFunction("mvtextd", {Value("ADR"), Value("M_TXTK"), Value("DMEMO"), Value("PL=no PA=no")});
  }
  // Counts the page even when no text could be written, so later calls still know the first page
  // is past.
  varSetzen("N_SZ", Value(varZahl("N_SZ") + 1));
  return 0;
}

// Adds up the negative payments of the lines in a row that belong to cVerKTO and returns the sum
// without its sign: -10.25, 40 and -5 give 15.25. The area is left on the first line of the next
// account, or at the end. Without a current area the result is 0.
double DruDBerech() {
  table::WorkArea* a = table::currentArea();
  if (!a) return 0;
  const std::string konto = textVar("cVerKTO");
  double summe = 0;
  while (!a->eof() && feld(*a, "KONTONR") == konto) {
    const double z = zahl(*a, "ZAHLUNG");
    if (z < 0) summe += z;
    a->skip(1);
  }
  // Rounding to cents removes the small remainders left by adding doubles.
  return std::fabs(std::round(summe * 100) / 100);
}

}  // namespace qx::fibu::zahlmedien

namespace {

using qx::lang::Value;
namespace zm = qx::fibu::zahlmedien;

// A missing argument becomes an empty value, for which qxListeZTraeger then puts in its defaults.
Value arg(const qx::lang::Args& args, std::size_t i) { return i < args.size() ? args[i] : Value(); }

}  // namespace

QX_FUNCTION(qxListeZTraeger) { return Value(zm::qxListeZTraeger(arg(args, 0), arg(args, 1), arg(args, 2), arg(args, 3))); }
QX_FUNCTION(ZTraeger_DruckVorPos) { return Value(zm::ZTraeger_DruckVorPos()); }
QX_FUNCTION(ZTraeger_DruckNachPos) { return Value(zm::ZTraeger_DruckNachPos()); }
QX_FUNCTION(zahl_loesch) { return Value(zm::zahl_loesch()); }
QX_FUNCTION(DruDKopf) { return Value(zm::DruDKopf()); }
QX_FUNCTION(DruDBerech) { return Value(zm::DruDBerech()); }
