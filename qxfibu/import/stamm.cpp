// The account master-data import: debtor and creditor accounts with their
// addresses and bank details from a delimited text file into QXKTO, QXADR
// and QXBANK, by way of the work table ZWIKTO (structure and column pairs
// in section KTO of QXEXCELIMPORT.INI).
//
// Two ways through it: BuchExc_StammSchnittstelle shows the lines in the
// form QxFib_VerarbeitungExcelStamm.MSK, where the clerk loads a file
// (BuchExc_StammImport), checks and marks lines and transfers the marked
// ones (BuchExc_StammUebernahme); BuchExc_Stamm loads a file and transfers
// every debtor and creditor line at once.
//
// The copy rule (SATZCOPYLEER): an empty text never clears a stored one.
// A number, date or logical field of ZWIKTO is carried only when a column
// of the file filled it or its value is not empty, so a stored credit
// limit or date is not overwritten by the 0 or blank date of a field the
// file has no column for.  A new account, address or bank record is
// appended with its values in one write, under the table's creation lock
// after the key was looked for again, so a kill leaves no blank record and
// two clerks never make the same account twice; a second run updates what
// the first wrote.
#include <set>

#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/erstellsperre.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/import.h"
#include "qxfibu/import/buchimport.h"
#include "qxfibu/import/import_intern.h"

namespace qx::fibu::imp {

using lang::Value;

namespace {

// The fields of the loaded ZWIKTO that a column of the file filled.
std::set<std::string> tGeladen;
std::string tGeladenDatei;

std::string trim(std::string_view s) { return textutil::trim(s); }

Value importIni() {
  if (lang::variableExists("aImportINI") && varWert("aImportINI").isArray()) return varWert("aImportINI");
  return INIRead("QXEXCELIMPORT.INI");
}

// The column list: of the schema when one is named, else the converter's
// DBI beside the table.
Value spaltenListe(const std::string& schema, const std::string& tabelle) {
  if (!trim(schema).empty()) return INIRead(trim(schema));
  std::string t = satz::upper(tabelle);
  for (std::size_t p; (p = t.find(".DBF")) != std::string::npos;) t.erase(p, 4);
  return INIRead(t + ".DBI");
}

bool leereListe(const Value& v) { return !v.isArray() || v.arr().items.empty(); }

std::string dbfName(std::string t) {
  return satz::upper(t).find(".DBF") == std::string::npos ? t + ".DBF" : t;
}

// Loads ZWIKTO from the converted table: emptied, one record per source
// record through the column pairs [KTO] BEZ; an empty ART takes `art`
// (when given); the column list's SATZ-NEU on each new record.  False when
// the table cannot be opened.
bool laden(const std::string& tabelle, const Value& liste, const std::string* art, Fortschritt* f) {
  table::WorkArea* zwi = table::areaByAlias("ZWIKTO");
  if (!zwi) return false;
  table::selectArea("ZWIKTO");
  zwi->orderListClear();
  zwi->zap();
  table::WorkArea* quelle = table::useArea(true, "", dbfName(tabelle), "import", false, false);
  if (!quelle) return false;
  const Value bez = INIFind(importIni(), Value("KTO"), "BEZ");
  if (f) f->phase(quelle->fieldCount(), "Felder laden");
  const std::vector<Zuordnung> zuordnung = spaltenZuordnen(*quelle, *zwi, liste, bez, f);
  tGeladen.clear();
  for (const Zuordnung& z : zuordnung) tGeladen.insert(satz::upper(zwi->fieldName(z.feld)));
  tGeladenDatei = zwi->path();
  if (f) f->phase(static_cast<double>(quelle->lastRec()), "Daten importieren");
  for (quelle->goTop(); !quelle->eof(); quelle->skip()) {
    if (f) f->schritt();
    table::selectArea("ZWIKTO");
    satzadd();
    zeileLaden(*quelle, *zwi, zuordnung);
    if (art && leer(feld(*zwi, "ART"))) text(*zwi, "ART", *art);
    INIFind(liste, Value("BEFEHLE"), "SATZ-NEU");
    zwi->unlock();
    table::selectArea("import");
  }
  closedbf("IMPORT");
  table::selectArea("ZWIKTO");
  return true;
}

// What the copy rule writes into the target's current record (fields by
// position).
std::vector<std::pair<int, Value>> kopierWerte(table::WorkArea& ziel, table::WorkArea& quelle) {
  std::vector<std::pair<int, Value>> werte;
  const bool geladen = !tGeladenDatei.empty() && quelle.path() == tGeladenDatei;
  for (int i = 1; i <= ziel.fieldCount(); ++i) {
    const std::string name = ziel.fieldName(i);
    if (!quelle.fieldPos(name)) continue;
    const Value v = quelle.get(name);
    if (v.isText() && satz::fieldType(quelle, name) != 'M') {
      if (!leer(v.text())) werte.emplace_back(i, Value(OEM2DOS(v.text())));
    } else if (!geladen || tGeladen.count(satz::upper(name)) || !v.empty()) {
      werte.emplace_back(i, v);
    }
  }
  return werte;
}

bool gefunden(table::WorkArea& a, const std::string& key) {
  return a.seek(Value(key)) && !a.eof();
}

// The record of the key in the target (order given) created or updated
// from ZWIKTO by the copy rule, with further values by name.
void uebertragen(const char* alias, int ordnung, const std::string& key,
                 const std::vector<std::pair<std::string, Value>>& dazu) {
  table::WorkArea& z = satz::areaOf(alias, "BuchExc_StammUebernahme");
  table::WorkArea& quelle = satz::areaOf("ZWIKTO", "BuchExc_StammUebernahme");
  table::selectArea(z.number());
  if (z.order() != ordnung) z.setOrder(ordnung);
  // the account's search code is kept in upper case
  const int suchkode = std::string(alias) == "KTO" ? z.fieldPos("SUCHKODE") : 0;
  auto gross = [&](std::vector<std::pair<int, Value>> w) {
    for (auto& [p, v] : w)
      if (p == suchkode && v.isText()) v = Value(satz::upper(v.text()));
    return w;
  };
  auto mitDazu = [&](std::vector<std::pair<int, Value>> w) {
    for (const auto& [name, v] : dazu)
      if (const int p = z.fieldPos(name)) w.emplace_back(p, v);
    return w;
  };
  if (!gefunden(z, key)) {
    ErstellSperre sperre(z);
    z.refresh();
    if (table::NtxIndex* i = z.index(ordnung)) i->refresh();
    if (!gefunden(z, key)) {
      satzaddMit(gross(mitDazu(kopierWerte(z, quelle))));
      return;
    }
  }
  if (!satzlock()) return;
  for (const auto& [p, v] : gross(mitDazu(kopierWerte(z, quelle)))) z.put(p, v);
  if (suchkode) z.put(suchkode, Value(satz::upper(feld(z, "SUCHKODE"))));
  z.flush();
  z.unlock();
}

// The transfer of ZWIKTO's lines: debtors and creditors with at least five
// characters of account number (marked "J" when `markiert`); the count.
long long uebernehmen(bool markiert, bool zuletzt) {
  table::WorkArea& zwi = satz::areaOf("ZWIKTO", "BuchExc_StammUebernahme");
  long long n = 0;
  for (zwi.goTop(); !zwi.eof(); zwi.skip()) {
    const std::string art = feld(zwi, "ART").substr(0, std::min<std::size_t>(1, feld(zwi, "ART").size()));
    const std::string konto = trim(feld(zwi, "KONTONR"));
    if ((art != "K" && art != "D") || konto.size() < 5) continue;
    if (markiert && feld(zwi, "AKTIV") != "J") continue;
    ++n;
    const std::uint32_t satzNr = zwi.recno();
    const std::string nr = pad(konto, 7);
    std::vector<std::pair<std::string, Value>> adr;
    uebertragen("KTO", 2, art + nr, {});
    if (zuletzt) adr.emplace_back("ZULETZT", Value(datkurz(satz::publicText("cp_datum"))));
    uebertragen("ADR", 1, nr, adr);
    if (!leer(feld(zwi, "BANKNAME"))) uebertragen("BANK", 1, nr, {});
    table::selectArea(zwi.number());
    zwi.goTo(satzNr);
  }
  return n;
}

}  // namespace

int SATZCOPYLEER(const std::string& cVAlias) {
  table::WorkArea& ziel = satz::current("SATZCOPYLEER");
  table::WorkArea* quelle = table::areaByAlias(cVAlias);
  if (!quelle) return 0;
  for (const auto& [p, v] : kopierWerte(ziel, *quelle)) ziel.put(p, v);
  return 0;
}

int BuchExc_StammSchnittstelle(const std::string& cSchema) {
  letzteTaste();
  lang::PrivateScope scope;
  lang::declarePrivate("cStammSchema", Value(cSchema));
  std::string zw = "QXZWISPK";
  if (CreateDBFTemp(zw, std::string("ZWIKTO"), INIFind(importIni(), Value("KTO"), "DBF")) != 0) return 1;
  if (!trim(cSchema).empty()) BuchExc_StammImport(cSchema);
  table::selectArea("ZWIKTO");
  if (table::WorkArea* z = table::areaByAlias("ZWIKTO")) z->goTop();
  while (lkey() != 27) {
    lang::callFunction("QXPROJEKT", {Value("QxFib_VerarbeitungExcelStamm.MSK")});
    table::WorkArea* z = table::areaByAlias("ZWIKTO");
    if (lkey() == 27 || lkey() == -9 || !z || z->lastRec() == 0) break;
  }
  closedbf("ZWIKTO");
  tGeladenDatei.clear();
  return 0;
}

int BuchExc_StammImport(const std::string& cRegister) {
  letzteTaste();
  const std::string temp = satz::publicText("cQXTemp");
  const std::string ziel = temp + "EXCELIMPORT_STAMM";
  Value ini = einstellungen();
  lang::PrivateScope scope;
  lang::declarePrivate("cExcelDatei", Value(pad(textVon(INIFind(ini, Value("PARAMETER"), "STAMM-DIR")), 80)));
  if (!lang::variableExists("cArt"))
    lang::declarePrivate("cArt", Value(pad(textVon(INIFind(ini, Value("PARAMETER"), "STAMM-ART")), 1)));
  varSetzen("n_lkey", Value(0LL));
  lang::callFunction("QXPROJEKT", {Value("QxFib_VerarbeitungExcelStammImport.MSK")});
  if (lkey() == 27) return 0;
  const std::string datei = os::systemPathText(textutil::rtrim(textVar("cExcelDatei")));
  const std::string art = trim(textVar("cArt"));
  Fortschritt f("Import Stammdaten");
  ini = INISet(ini, Value("PARAMETER"), "STAMM-DIR", Value(datei));
  ini = INISet(ini, Value("PARAMETER"), "STAMM-ART", Value(art));
  if (lang::variableExists("aINI")) varSetzen("aINI", ini);
  einstellungenSchreiben(ini);
  f.phase(1, "DBF erstellen");
  // a table of an earlier load is never taken for this file's
  QxFileDelete(ziel + ".DBF");
  const std::string tabelle =
      datei.empty() ? ziel : Asci2DBF(ziel, textQuelle(datei, temp + "EXCELIMPORT_STAMM_UTF8.TXT"), ";", true, trim(cRegister));
  f.schritt();
  const Value liste = spaltenListe(cRegister, ziel);
  if (!Qxfile(dbfName(tabelle)) || leereListe(liste)) {
    f.ende();
    return 1;
  }
  if (!laden(tabelle, liste, &art, &f)) return 1;
  f.ende();
  if (lang::variableExists("cArt")) varSetzen("cArt", Value(art));
  return 0;
}

int BuchExc_StammCheck() {
  table::WorkArea* zp = table::areaByAlias("ZWIKTO");
  if (!zp || zp->eof()) return 0;
  table::WorkArea& z = *zp;
  const std::string konto = textutil::rtrim(feld(z, "KONTONR"));
  if (konto.size() == 4) text(z, "KONTONR", "0" + konto);
  // the bookings loaded in the booking import that use the account
  if (table::WorkArea* b = table::areaByAlias("ZWIEXC"); b && b->orderCount() >= 3) {
    const std::string nr = trim(feld(z, "KONTONR"));
    const int vorher = b->order();
    const std::uint32_t satzNr = b->recno();
    bool da = false;
    for (int o : {2, 3}) {
      b->setOrder(o);
      const std::string f = o == 2 ? "SOLL" : "HABEN";
      const int breite = satz::fieldLen(*b, f);
      da = da || (!nr.empty() && b->seek(Value(pad(nr, breite > 0 ? static_cast<std::size_t>(breite) : nr.size()))) &&
                  !b->eof() && trim(feld(*b, f)) == nr);
    }
    b->setOrder(vorher);
    b->goTo(satzNr);
    if (da) text(z, "AKTIV", "J");
  }
  for (const char* f : {"SUCHKODE", "FIRMA", "NAME1", "NAME2"})
    if (z.fieldPos(f)) text(z, f, OEM2DOS(feld(z, f)));
  if (z.fieldPos("STR") && z.fieldPos("POSTFACH")) {
    text(z, "STR", OEM2DOS(textutil::rtrim(feld(z, "STR")) + " " + feld(z, "POSTFACH")));
    text(z, "POSTFACH", "");
  }
  if (z.fieldPos("ORT")) text(z, "ORT", OEM2DOS(feld(z, "ORT")));
  if (z.fieldPos("KONTOBEZ"))
    text(z, "KONTOBEZ", leer(feld(z, "KONTOBEZ")) ? feld(z, "FIRMA") : OEM2DOS(feld(z, "KONTOBEZ")));
  return 0;
}

int BuchExc_StammAktivDeaktiv() {
  table::WorkArea* z = table::areaByAlias("ZWIKTO");
  if (!z || z->eof()) return 0;
  satz::KeepArea keep;
  table::selectArea(z->number());
  if (!satzlock()) return 0;
  text(*z, "AKTIV", feld(*z, "AKTIV").rfind("J", 0) == 0 ? "N" : "J");
  z->flush();
  z->unlock();
  return 0;
}

int BuchExc_StammUebernahme() {
  if (!table::areaByAlias("ZWIKTO")) return 0;
  satz::KeepArea keep;
  table::selectArea("ZWIKTO");
  const long long n = uebernehmen(true, true);
  QxMsgBox(std::to_string(n) + " Konten \x81" "bernommen");
  return 0;
}

int BuchExc_Stamm(const std::string& cDatei, const std::string& cZiel, const std::string& cRegister) {
  QxFileDelete(dbfName(cZiel));
  const std::string tabelle = Asci2DBF(
      cZiel, textQuelle(cDatei, satz::publicText("cQXTemp") + "EXCELIMPORT_STAMM_UTF8.TXT"), ";", true, trim(cRegister));
  const Value liste = spaltenListe(cRegister, cZiel);
  if (!Qxfile(dbfName(tabelle)) || leereListe(liste)) return 1;
  satz::KeepArea keep;
  std::string zw = "QXZWISPK";
  if (CreateDBFTemp(zw, std::string("ZWIKTO"), INIFind(importIni(), Value("KTO"), "DBF")) != 0) return 1;
  if (laden(tabelle, liste, nullptr, nullptr)) uebernehmen(false, false);
  closedbf("ZWIKTO");
  tGeladenDatei.clear();
  return 0;
}

}  // namespace qx::fibu::imp

namespace {
using qx::lang::Value;
namespace imp = qx::fibu::imp;
std::string textArg(const qx::lang::Args& args, std::size_t i) {
  return qx::lang::args::textOr(args[i]);
}
QX_FUNCTION(BuchExc_StammSchnittstelle) {
  return Value(static_cast<long long>(imp::BuchExc_StammSchnittstelle(textArg(args, 0))));
}
QX_FUNCTION(BuchExc_StammImport) { return Value(static_cast<long long>(imp::BuchExc_StammImport(textArg(args, 0)))); }
QX_FUNCTION(BuchExc_StammCheck) { return Value(static_cast<long long>(imp::BuchExc_StammCheck())); }
QX_FUNCTION(BuchExc_StammAktivDeaktiv) { return Value(static_cast<long long>(imp::BuchExc_StammAktivDeaktiv())); }
QX_FUNCTION(BuchExc_StammUebernahme) { return Value(static_cast<long long>(imp::BuchExc_StammUebernahme())); }
QX_FUNCTION(BuchExc_Stamm) {
  return Value(static_cast<long long>(imp::BuchExc_Stamm(textArg(args, 0), textArg(args, 1), textArg(args, 2))));
}
QX_FUNCTION(SATZCOPYLEER) { return Value(static_cast<long long>(imp::SATZCOPYLEER(textArg(args, 0)))); }
}  // namespace
