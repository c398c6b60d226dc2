// The frame of a classic payment run (QxBuchKZ): the settings, the bank
// choice, the work table of payment lines, the order and filter of the open
// items, the run's form, and the small operations its forms call by name.
//
// Kinds: KZ pays creditor invoices, LD collects debtor invoices, GD pays
// out debtor credit notes; URV runs as GD (tfUrv) with refund settings.
// The menu choice "B/6" makes any of them the run of payments abroad (AZV):
// settings QxZahlungenAZV.DBI, its own work table, only foreign payees.
//
// The work table (cDatei + ".DBF") is opened exclusively under SZAHL and
// outlives the run.  An old table without SAMMKENN (or without the
// posting's mark BUCHRECNO) is rebuilt beside
// itself from the template (cDatei + "NEU"), verified and put in place in
// one step (replaceFile), so a run killed there leaves the old table or the
// new one; the copy cDatei + "SIC" stays on disk as it always did.
//
// The settings file is shared by all clerks: a change re-reads it under
// the settings lock (a byte of cDatei's sibling "QxZahlungen*.SPR") and sets
// only the keys it changes, written through a temporary file.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/table/bulk.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/zahllauf.h"

namespace qx::fibu::zahllauf {

using lang::Value;

namespace {

using textutil::rtrim;
using textutil::trim;

Value menue(const std::string& maske) {
  if (lang::isFunction("QXMENU")) return lang::callFunction("QXMENU", {Value(maske)});
  return Value();
}

std::string iniText(const Value& ini, const std::string& sektion, const char* key) {
  const Value v = INIFind(ini, Value(sektion), key);
  return v.isText() ? v.text() : std::string();
}

std::string kind() { return trim(textVar("cBuchArt")); }

std::string vierStellen(std::uint32_t n) {
  std::string s = std::to_string(n % 10000);
  return std::string(4 - s.size(), '0') + s;
}

// Sets keys of the run's section in the settings file: the file re-read
// under the lock, only these keys set, written whole through a temporary
// file; aEinstellungen becomes what was written.
void einstellungenSetzen(const std::vector<std::pair<const char*, std::string>>& keys) {
  const std::string name = einstellungsDatei(textVar("cAZVZahlung"));
  const std::string ziel = firmaVerzeichnis() + name;
  DateiSperre sperre(ziel);
  Value ini = INIReadDBF(name);
  if (!ini.isArray()) ini = Value::array({});
  for (const auto& [k, v] : keys) ini = INISet(ini, Value(kind()), k, Value(v));
  INIWriteDBF(ini, ziel);
  varSetzen("aEinstellungen", ini);
}

// The payee's record of the current item: its one-time address (QXSAMM by
// SAMMKENN) or its bank details (QXBANK by KONTONR); nullptr when missing.
table::WorkArea* empfaenger() {
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!rech || rech->eof()) return nullptr;
  const std::string samm = trim(feld(*rech, "SAMMKENN"));
  const char* alias = samm.empty() ? "BANK" : "SAMM";
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return nullptr;
  const Value key = samm.empty() ? Value(feld(*rech, "KONTONR")) : Value(samm);
  const Value r = QXSEEK(alias, 1, key);
  if ((r.isText() && r.text() == kEofMarker) || a->eof()) return nullptr;
  return a;
}

// The old work table rebuilt beside itself with the template's structure:
// the records copied to datei + "SIC", the new table datei + "NEU" made
// from the template, filled from the copy, its record count checked, and
// put in place of the old one.  False (the old table kept) when any step
// fails.  REQUIRES: the old table closed.
bool strukturErneuern(const std::string& datei, table::WorkArea& vorlage, std::uint32_t anzahl,
                      const std::string& alias) {
  std::error_code ec;
  const std::string neu = datei + "NEU";
  os::deleteFile(neu + ".DBF", ec);
  table::copyStructure(vorlage, neu);
  table::WorkArea* n = table::useArea(true, "", neu + ".DBF", alias + "NEU", false);
  if (!n) return false;
  table::appendFrom(*n, datei + "SIC.DBF", {}, table::Scope{});
  const bool ok = n->lastRec() == anzahl;
  closedbf(alias + "NEU");
  if (!ok) {
    os::deleteFile(neu + ".DBF", ec);
    return false;
  }
  return os::replaceFile(neu + ".DBF", datei + ".DBF", ec);
}

}  // namespace

table::WorkArea* arbeitsTabelleOeffnen(const std::string& datei, const char* vorlageName, const std::string& alias,
                                       std::initializer_list<const char*> felder) {
  const bool da = os::exists(datei + ".DBF");
  table::WorkArea* vorlage = nullptr;
  const std::string vorlageAlias = alias + "VORL";
  auto vorlageOeffnen = [&] {
    if (!vorlage) {
      // the template of an installation that lacks it is made from the
      // table's definition
      table::KeepArea keep;
      const TabellenDef* d = tabelle(vorlageName);
      if (d && !os::exists(firmaVerzeichnis() + d->datei)) tabelleAnlegen(*d, firmaVerzeichnis());
      opendbf(vorlageName, vorlageAlias);
      vorlage = table::areaByAlias(vorlageAlias);
    }
    return vorlage;
  };
  if (!da && vorlageOeffnen()) table::copyStructure(*vorlage, datei);
  table::WorkArea* s = table::useArea(true, "", datei + ".DBF", alias, false);
  bool alt = false;
  if (s)
    for (const char* f : felder) alt = alt || !s->fieldPos(f);
  if (alt && vorlageOeffnen()) {
    const std::uint32_t anzahl = s->lastRec();
    table::copyTo(*s, datei + "SIC", {}, table::Scope{});
    closedbf(alias);
    strukturErneuern(datei, *vorlage, anzahl, alias);
    s = table::useArea(true, "", datei + ".DBF", alias, false);
  }
  if (vorlage) closedbf(vorlageAlias);
  return s;
}

namespace {

// Start steps 10 to 13: the work table made when missing, opened
// exclusively and upgraded; nullptr when another clerk holds it.
table::WorkArea* arbeitsTabelle(const std::string& datei) {
  return arbeitsTabelleOeffnen(datei, "QXSZAHL", "SZAHL", {"SAMMKENN", "BUCHRECNO"});
}

// Start step 15: every line checked against its item, stamped with the
// run's bank and added to the totals.
void pruefLauf(table::WorkArea& s) {
  table::WorkArea& rech = satz::areaOf("RECH", "QXBUCHKZ");
  const std::string rechArt = textVar("cRechArt");
  const std::string druck = textVar("cDruckArt");
  double ges = 0, fwGes = 0;
  s.setOrder(0);
  for (s.goTop(); !s.eof(); s.skip(1)) {
    if (s.deleted()) continue;
    const std::string satznr = feld(s, "SATZNR");
    const double n = leer(satznr) ? 0 : std::atof(trim(satznr).c_str());
    QXGOTO("RECH", n > 0 ? static_cast<std::int64_t>(n) : 0);
    if (chck(zahl(s, "ZAHLUNG")) == 0 || leer(satznr) || rech.eof() || pad(feld(rech, "ART"), 1) != pad(rechArt, 1)) {
      s.deleteRecord();
      continue;
    }
    if (leer(feld(rech, "SAMMKENN")) && druck != "E" && druck != "S" && bankDatenFehlen("BANK", Value(pad(feld(s, "KONTONR"), 7)))) {
      menue("FI KEIN BANK");
      geld(s, "AUSGL", kAusglMarke);
    } else if (istMarke(zahl(s, "AUSGL"))) {
      geld(s, "AUSGL", 0);
    }
    text(s, "UML_KTO", textVar("cUmlauf"));
    text(s, "BANK_KTO", textVar("cBank"));
    text(s, "VERBAND", textVar("cVerband"));
    ges += zahl(s, "ZAHLUNG");
    fwGes += zahl(s, "FW_ZAHLUNG");
  }
  s.flush();
  lang::setVariable("nGesZahl", geldWert(ges));
  lang::setVariable("nFwGesZahl", geldWert(fwGes));
}

bool leereTabelle(table::WorkArea& s) {
  for (s.goTop(); !s.eof(); s.skip(1))
    if (!s.deleted()) return false;
  return true;
}

// Start steps 1 to 3: the run's variables up to cSysDatEinzug.
void variablenDeklarieren(const std::string& buchArt) {
  using lang::declarePrivate;
  const bool urv = buchArt == "URV";
  const std::string art = urv ? "GD" : buchArt;
  declarePrivate("cBuchArt", Value(art));
  declarePrivate("tfUrv", Value(urv));
  declarePrivate("tfVerband", Value(false));
  declarePrivate("aKZOpen", Value::array({}));
  const std::string azv = trim(textVar("c_hwahl")) == "B/6" ? "AZV" : "";
  declarePrivate("cAZVZahlung", Value(azv));
  Value ini = INIReadDBF(einstellungsDatei(azv));
  if (!ini.isArray()) ini = Value::array({});
  declarePrivate("aEinstellungen", ini);
  declarePrivate("cEinzel", Value(iniText(ini, art, "EINZEL-ZAHLUNG")));
  declarePrivate("cScheckUebertrag", Value(iniText(ini, art, "SCHECKUEBERTRAG")));
  declarePrivate("cKtoFilter", Value(iniText(ini, art, "KONTO-FILTER")));
  declarePrivate("cZKodeFilter", Value(rtrim(satz::upper(iniText(ini, art, "ZKODE-FILTER")))));
  declarePrivate("nGesZahl", geldWert(0));
  declarePrivate("cBank", Value(std::string(7, ' ')));
  declarePrivate("cUmlauf", Value(std::string(7, ' ')));
  declarePrivate("cDruckArt", Value(std::string(" ")));
  declarePrivate("cDatei", Value(firmaVerzeichnis() + "ZWI" + art + (urv ? "URV" : "") + azv));
  declarePrivate("nFwGesZahl", geldWert(0));
  declarePrivate("cFKode", Value(std::string(3, ' ')));
  declarePrivate("CP_FWR", Value(1));
  declarePrivate("cOPRechArt", Value(std::string(art == "KZ" ? "K" : "D")));
  declarePrivate("cBankArt", Value(std::string(art == "GD" ? "BG" : "BL")));
  declarePrivate("tfLDFilter", Value(false));
  Value firma;
  lang::tryGetVariable("aINIFirma", firma);
  const std::string factoring = firma.isArray() ? trim(satz::upper(iniText(firma, "PARAMETER", "GD-FACTORING"))) : "";
  declarePrivate("tfFactoring", Value(factoring == "ON" && (art == "LD" || art == "GD")));
  declarePrivate("cFactoring",
                 lang::isFunction("ZkodeFactoring") ? lang::callFunction("ZkodeFactoring", {}) : Value(std::string()));
  declarePrivate("aOPDBF", Value::array({}));
  declarePrivate("cURVKonto", Value(iniText(ini, art, "URV-KONTO")));
  declarePrivate("cURVDir", Value(iniText(ini, art, "URV-DIR")));
  declarePrivate("cURVQXDir", Value(iniText(ini, art, "URV-QXDIR")));
  Value sysdat;
  lang::tryGetVariable("aSysDatDBI", sysdat);
  declarePrivate("cSysDatEinzug", Value(sysdat.isArray() ? iniText(sysdat, "BANK", "EINZUG") : std::string()));
  declarePrivate("cRechArt", Value(std::string(art == "KZ" ? "K" : "D")));
  declarePrivate("cRechFArt", Value(std::string(art == "GD" ? "G" : "R")));
  declarePrivate("cBelDat", Value(datkurz(textVar("cp_datum"))));
}

// Start steps 6, 7 and 9: the chosen bank record and its supplements.
void bankUebernehmen(table::WorkArea& info) {
  using lang::declarePrivate;
  const std::uint32_t nr = info.eof() ? 0 : info.recno();
  declarePrivate("nInfoBankRecno", Value(static_cast<double>(nr)));
  lang::setVariable("cBank", Value(pad(feld(info, "KEY1"), 7)));
  lang::setVariable("cDruckArt", Value(pad(feld(info, "TEXT3"), 1)));
  lang::setVariable("cUmlauf", Value(pad(feld(info, "TEXT4"), 7)));
  declarePrivate("cUmlauf2", Value(pad(feld(info, "TEXT8"), 7)));
  const std::string t5 = trim(feld(info, "TEXT5"));
  declarePrivate("nMaxScheckPos", lang::callFunction("VAL", {Value(t5)}));
  declarePrivate("cVerband", Value(std::string(3, ' ')));
  declarePrivate("cKTOVerband", Value(std::string(7, ' ')));
  declarePrivate("cVZeck2Zeilig", Value(feld(info, "TEXT")));
  std::string land = "  ", wr;
  const Value r = QXSEEK("INFO", 1, Value("BN" + vierStellen(nr) + "1"));
  if (!(r.isText() && r.text() == kEofMarker) && !info.eof()) {
    land = pad(feld(info, "TEXT5"), 2);
    wr = pad(feld(info, "TEXT4"), 3);
  }
  if (leer(wr)) wr = heimWaehrung();
  declarePrivate("cISOLandCode", Value(land));
  declarePrivate("cBankWR", Value(wr));
  if (textVar("cEinzel") == "J") lang::setVariable("cDatei", Value(textVar("cDatei") + trim(textVar("cp_sbnr"))));
  if (textVar("cp_para").find("VERBAND=on") != std::string::npos && kind() == "KZ") {
    QXSEEK("INFO", 1, Value("BN" + vierStellen(nr)));
    const std::string v = pad(feld(info, "TEXT5"), 10);
    lang::setVariable("cVerband", Value(v.substr(0, 3)));
    lang::setVariable("cKTOVerband", Value(v.substr(3, 7)));
    lang::setVariable("tfVerband", Value(true));
    if (table::WorkArea* rech = table::areaByAlias("RECH")) table::selectArea(rech->number());
    lang::setVariable("cDatei", Value(firmaVerzeichnis() + "ZW" + textVar("cp_sbnr") + trim(v.substr(0, 3))));
  }
}

}  // namespace

// Start steps 19 and 20: the filter on the open items.  The bank's country
// goes in as a variable of the run (cKZLandText), never as text of the
// expression.
std::string filterBauen() {
  std::string f;
  if (trim(textVar("cKtoFilter")).size() > 3)
    f = "!(',' + TRIM(RECH->KONTONR) + ',' $ ',' + cKtoFilter + ',')";
  lang::declarePrivate("cKZLandText", Value("  ," + textVar("cISOLandCode")));
  if (!f.empty()) f += ".and.";
  if (textVar("cAZVZahlung") == "AZV") f += "!(KZahl_AZV_ISO_Code() $ cKZLandText)";
  else f += "(KZahl_AZV_ISO_Code() $ cKZLandText)";
  return f;
}

bool bankDatenFehlen(const char* alias, const Value& key) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return true;
  const Value r = QXSEEK(alias, 1, key);
  if ((r.isText() && r.text() == kEofMarker) || a->eof()) return true;
  const bool iban = !leer(feld(*a, "IBAN"));
  return !iban && (leer(feld(*a, "BANKNAME")) || leer(feld(*a, "BANKKONTO")) || leer(feld(*a, "BLZ")));
}

std::string einstellungsDatei(std::string_view azv) { return "QxZahlungen" + std::string(azv) + ".DBI"; }

std::string arbeitsDatei() { return textVar("cDatei"); }

int QxBuchKZ(std::string_view buchArt) {
  lang::PrivateScope scope;
  variablenDeklarieren(trim(buchArt));
  const std::string art = kind();
  // 4, 5 the bank.  A form run keeps its last key to itself: its Enter
  // command notes the choice in lKZBankGewaehlt, any other way out is Esc.
  lang::declarePrivate("lKZBankGewaehlt", Value(false));
  if (!sepa::formular(art == "KZ" ? "QxFib_KZ_KBANK.MSK" : "QxFib_KZ_DBANK.MSK") || !varWahr("lKZBankGewaehlt")) {
    lang::setVariable("n_lkey", Value(27));
    lang::setVariable("nBetrag", geldWert(0));
    return 11;
  }
  bankUebernehmen(satz::areaOf("INFO", "QXBUCHKZ"));
  // 10 to 13 the work table
  const std::string datei = arbeitsDatei();
  table::WorkArea* s = arbeitsTabelle(datei);
  if (!s) {
    menue("DATEI IN BENUTZ");
    if (table::WorkArea* kto = table::areaByAlias("KTO")) table::selectArea(kto->number());
    return 0;
  }
  if (textVar("cScheckUebertrag") == "J" && satz::fieldType(*s, "SCHECKUEB") != 'N') {
    lang::setVariable("cScheckUebertrag", Value(std::string("N")));
    sepa::meldung("Sammelscheckdruck mit \x9a" "berlauf nicht definierbar ! Struktur muss erweitert werden");
    einstellungenSetzen({{"SCHECKUEBERTRAG", "N"}});
  }
  // 14 the factoring table
  if (varWahr("tfFactoring")) opendbf("QXDRECH", "DRECH");
  // 15 to 17 the lines checked, the hint, the table cleaned and indexed
  pruefLauf(*s);
  if (chck(varZahl("nGesZahl")) != 0) menue("FI KZ HINWEIS");
  if (leereTabelle(*s)) s->zap();
  s->pack();
  table::selectArea(s->number());
  lang::callFunction("ORDCREATE", {Value(datei + ".NTX"), Value(), Value("SATZNR")});
  // 18 the open items of the side in the company's order
  table::WorkArea& rech = satz::areaOf("RECH", "QXBUCHKZ");
  table::selectArea(rech.number());
  Value firma;
  lang::tryGetVariable("aINIFirma", firma);
  const bool nachKonto = firma.isArray() && trim(iniText(firma, "ZAHLUNGEN", "SORTIERUNG")) == "KONTONR";
  rech.setOrder(nachKonto ? 2 : 5);
  rech.seek(Value(textVar("cRechArt")));
  // 19, 20 the filter
  lang::declarePrivate("cFilter", Value(filterBauen()));
  // 21 the run's form
  sepa::formular("QXFIB_ZAHLUNG" + art + ".MSK");
  // 22 the end
  closedbf("DRECH");
  closedbf("SZAHL");
  table::selectArea(rech.number());
  rech.clearFilter();
  return 0;
}

std::string KZahl_AZV_ISO_Code() {
  table::WorkArea* a = empfaenger();
  return a ? pad(feld(*a, "LAND_ISO"), 2) : std::string(2, ' ');
}

std::string KZahl_AZV_LAND_KBEZ() {
  table::WorkArea* a = empfaenger();
  return a ? feld(*a, "LAND_KBEZ") : std::string();
}

int KZahl_Werte() {
  const std::string vorher = textVar("cEinzel");
  lang::setVariable("n_lkey", Value(0));
  if (lang::isFunction("QXEMASK"))
    lang::callFunction("QXEMASK", {Value("FI ZAHL" + textutil::trim(textVar("cBuchArt"))), Value("/ESC=on")});
  if (lkey() == 27) return 0;
  const std::string datei = textVar("cDatei");
  if (vorher != "J" && textVar("cEinzel") == "J" && os::exists(datei + ".DBF")) {
    table::KeepArea keep;
    table::WorkArea* z = table::useArea(true, "", datei + ".DBF", "ZWISZAHL", false);
    const bool belegt = !z || z->lastRec() > 0;
    if (z) closedbf("ZWISZAHL");
    if (belegt) {
      lang::setVariable("cEinzel", Value(std::string("N")));
      sepa::meldung("Umstellung nicht M\x94glich ! Zahlungen vorhanden oder in Benutzung");
      return 0;
    }
  }
  lang::setVariable("cZKodeFilter", Value(textutil::rtrim(textVar("cZKodeFilter"))));
  einstellungenSetzen({{"ZKODE-FILTER", textVar("cZKodeFilter")},
                                      {"KONTO-FILTER", textVar("cKtoFilter")},
                                      {"EINZEL-ZAHLUNG", textVar("cEinzel")},
                                      {"SCHECKUEBERTRAG", textVar("cScheckUebertrag")},
                                      {"URV-KONTO", textVar("cURVKonto")},
                                      {"URV-DIR", textVar("cURVDir")},
                                      {"URV-QXDIR", textVar("cURVQXDir")}});
  return 0;
}

}  // namespace qx::fibu::zahllauf

namespace {

using qx::lang::Value;
using namespace qx;
using namespace qx::fibu;
namespace zl = qx::fibu::zahllauf;
namespace args = qx::lang::args;

}  // namespace

QX_FUNCTION(QxBuchKZ) { return Value(zl::QxBuchKZ(args::textOr(args[0]))); }
QX_FUNCTION(KZahl_AZV_ISO_Code) { return Value(zl::KZahl_AZV_ISO_Code()); }
QX_FUNCTION(KZahl_AZV_LAND_KBEZ) { return Value(zl::KZahl_AZV_LAND_KBEZ()); }
QX_FUNCTION(KZahl_Werte) { return Value(zl::KZahl_Werte()); }

// go_szahl(): SZAHL on the line of the current item, its order and the
// current area kept.
QX_FUNCTION(go_szahl) {
  table::WorkArea& rech = satz::areaOf("RECH", "GO_SZAHL");
  const std::string key = rech.eof() ? std::string(6, ' ') : std::to_string(rech.recno());
  QXSEEK("SZAHL", 1, Value(key.size() >= 6 ? key : std::string(6 - key.size(), ' ') + key));
  return Value(std::string());
}

// go_krech(): RECH on the item of the current line, SZAHL selected.
QX_FUNCTION(go_krech) {
  table::WorkArea& s = satz::areaOf("SZAHL", "GO_KRECH");
  table::WorkArea& rech = satz::areaOf("RECH", "GO_KRECH");
  table::selectArea(rech.number());
  const std::string t = textutil::trim(feld(s, "SATZNR"));
  const double n = t.empty() ? 0 : std::atof(t.c_str());
  // a record the table is known to hold needs no fresh count from the file
  // (a shared table only grows)
  const bool bekannt = n > 0 && !rech.server() && n <= rech.table().recCount();
  if (bekannt || (n > 0 && n <= rech.lastRec())) rech.goTo(static_cast<std::uint32_t>(n));
  else rech.seek(Value("xxx"));
  table::selectArea(s.number());
  return Value(std::string());
}

// kzahl_druck(): RECH on the first item of the run's side.
QX_FUNCTION(kzahl_druck) {
  table::WorkArea& rech = satz::areaOf("RECH", "KZAHL_DRUCK");
  table::selectArea(rech.number());
  rech.seek(Value(textVar("cRechArt")), false);
  return Value(7);
}

// LDFilter(): the direct-debit view of the list on or off.
QX_FUNCTION(LDFilter) {
  Value haupt = publicValue("oQXHaupt");
  const bool an = varWahr("tfLDFilter");
  std::string sort, beding;
  if (!an) {
    sort = "rech->kontonr";
    beding = "(SZAHL->(DBSEEK(STR(RECH->(RECNO()), 6))) .or. ifBank_Einzug(RECH->ZKODE))";
    if (varWahr("tfFactoring")) beding += ".and.!factoring()";
  }
  if (haupt.isObject()) {
    if (lang::isMemberVar(haupt, "cSort")) lang::objectSet(haupt, "cSort", Value(sort));
    if (lang::isMemberVar(haupt, "cSortBeding")) lang::objectSet(haupt, "cSortBeding", Value(beding));
    lang::Args keine(nullptr, 0);
    lang::objectCall(haupt, "Sortierung", keine);
  }
  lang::setVariable("tfLDFilter", Value(!an));
  return Value(1);
}

// KZahl_Titel(xErgebnis): the run form's title (its HAUPTMASKE :Title, the
// work table's totals) shown afresh after a command of the list changed
// them; returns xErgebnis, the command's result for the list.
QX_FUNCTION(KZahl_Titel) {
  Value form;
  if (lang::tryGetVariable("oProjekt", form) && form.isObject() && lang::isMemberVar(form, "HauptDialog") &&
      lang::isMemberVar(form, "aProjINI")) {
    const Value dialog = lang::objectGet(form, "HauptDialog");
    const std::string titel = INIFindOhne(lang::objectGet(form, "aProjINI"), Value("HAUPTMASKE"), ":Title");
    if (dialog.isObject() && !textutil::trim(titel).empty()) {
      const Value t = lang::eval(titel);
      if (t.isText()) lang::objectSet(dialog, "Title", t);
    }
  }
  return args[0];
}

// LD_OP_Sicht(): the open-item search, not while the direct-debit view is on.
QX_FUNCTION(LD_OP_Sicht) {
  if (varWahr("tfLDFilter")) {
    sepa::meldung("Vorher Filter abschalten !");
    return Value(0);
  }
  return lang::callFunction("OP_Sicht", {Value(-3), Value("FI OP SUCHE")});
}
