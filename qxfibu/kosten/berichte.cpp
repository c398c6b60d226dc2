// The cost accounting's reports: the frame of the menu codes "Y/B", "Y/C"
// and "Y/D" (the entry counts the variants of the report INI file and runs
// the variant chooser over ZWIPOS; its buttons call the dispatcher with
// -2 designer, -3 spreadsheet, -5 print), the list of undefined cost types,
// and the cost-centre and cost-unit reports, which share one evaluation:
// every line of each period's ledger journal (both sides, net of the tax
// on their side) and cost journal (the debit side) that carries the
// number, filtered by cost type, number, ranges and validity, entered into
// ZWIWERTE as single lines ("01") or sums per group and account ("02") or
// per group and cost-type type ("03").  Printed through the report engine
// or written as a spreadsheet with subtotal rows.
//
// The master tables are opened per company from its folder; when a run
// ends, however it ends, the current company's own set is open again.
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "basics/druck/lilafunktion.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/kosten/aufruf.h"
#include "qxfibu/kosten/auswertung.h"
#include "qxfibu/kosten/klr.h"
#include "qxfibu/listen/firmenlauf.h"
#include "qxfibu/listen/kst.h"
#include "qxfibu/listen/rahmen.h"
#include "qxfibu/listen/susa_druck.h"

namespace qx::fibu::kosten {

using lang::Value;
using textutil::rtrim;
using textutil::trim;

namespace {

// Pads to at least two digits: 3 gives "03", 12 stays "12", and 100 keeps its three. The section
// names "DRUCK-03" and the entries "FELD-03" are built from it, so the padding has to match the
// INI files.
std::string zweiStellen(long long n) {
  char b[24];
  std::snprintf(b, sizeof b, "%02lld", n);
  return b;
}
// Keeps the ASCII digits in their order and drops the rest, so "F012\" gives "012" and a text
// without digits gives "".
std::string ziffern(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c >= '0' && c <= '9') r += c;
  return r;
}
// Drive and company folder, joined without a separator. Callers append a file name directly, so
// the folder text has to end in its own backslash.
std::string firmaPfad() { return textVar("cQXLaufwerk") + textVar("cQXVerzeichniss"); }

// ---- the frame -------------------------------------------------------------------

struct Rahmen {
  const char* eingang;
  const char* ini;
  const char* dbi;
  const char* liste;
  const char* druck;
  // When false, the print function works out the number itself through variantenNr.
  bool nrVorher;  // cDruckNr for every code (else only before the designer)
};
constexpr Rahmen kUndef{"QXLISTE_KLR_UNDEF", "QXLISTE_KLR_UNDEF.INI", "QXLISTE_KLR_UNDEF.DBI", "FI LISTE KLR UN",
                        "QXLISTE_KLR_UNDEFDruck", false};
constexpr Rahmen kKst{"QXLISTE_KLR_KST", "QXLISTE_KLR_KST.INI", "QXLISTE_KLR_KST.DBI", "FI LISTE KLR KS",
                      "QXLISTE_KLR_KSTDruck", true};
constexpr Rahmen kKtr{"QXLISTE_KLR_KTRAEGER", "QXLISTE_KLR_KTRAEGER.INI", "QXLISTE_KLR_KTRAEGER.DBI",
                      "FI LISTE KLR KR", "QXLISTE_KLR_KTRAEGERDruck", true};

// The chosen variant: the row ZWIPOS stands on; without the chooser (a
// call by name) the caller's cDruckNr, else the first.
std::string variantenNr() {
  // The variant number is the record number in ZWIPOS, not a field of it: standing on the third
  // record gives "03", which selects the section "DRUCK-03". The rows therefore have to lie in the
  // order of the INI file's variants.
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  if (z && !z->eof()) return zweiStellen(static_cast<long long>(z->recno()));
  const std::string nr = textVar("cDruckNr");
  return nr.empty() ? "01" : nr;
}

// Sets up the privates that the chooser's buttons and the print functions read by name
// (aDruckListe for the variants, aDruckDBI for the stored selections). They live as long as the
// scope here, so the whole dialogue, printing included, has to run inside the call to
// variantenFormular.
int eingang(const Rahmen& r) {
  if (!table::areaByAlias("KOART")) KLR_OpenDBF();
  lang::PrivateScope scope;
  lang::declarePrivate("nMax", Value(0));
  Value tabellen = Value::newArray();
  lang::declarePrivate("aDruckDBF", tabellen);
  const Value liste = INIRead(firmaPfad() + r.ini);
  lang::declarePrivate("aDruckListe", liste);
  Value dbi = INIRead(r.dbi);
  // A selection memory that cannot be read becomes an empty array, so the first print finds no
  // stored values, falls back to its defaults and can still add its own entries.
  if (!dbi.isArray()) dbi = Value::newArray();
  lang::declarePrivate("aDruckDBI", dbi);
  ifopendbf(tabellen, "QXFIRMA", "FIRMA");
  // Stored again after the open, so the private holds the list as ifopendbf left it; the closing
  // below reads the private and not the local.
  lang::setVariable("aDruckDBF", tabellen);
  if (!listen::rahmenZwipos()) return 0;
  listen::variantenFormular(liste, "DRUCK-", 10, std::string(r.ini) + "  fehlt/falsch",
                            [&] { ruf("QXSUCHE", {Value(r.liste), Value("ZWIPOS")}); });
  Value offen = varWert("aDruckDBF");
  ifclosedbfAll(offen);
  return 0;
}

// Runs a button of the chooser. The code is also published as the private nDruckWahl, because the
// print functions called by name decide with it between spreadsheet (-3) and printing. Codes other
// than -2, -3 and -5 do nothing.
int verteiler(const Rahmen& r, const Value& nDruckWahl) {
  lang::PrivateScope scope;
  lang::declarePrivate("nDruckWahl", nDruckWahl);
  // An argument that is not a number counts as 0, which matches none of the buttons below.
  const long long code = nDruckWahl.isNumber() ? nDruckWahl.asInt() : 0;
  if (r.nrVorher) lang::declarePrivate("cDruckNr", Value(variantenNr()));
  if (code == -2) {
    if (!r.nrVorher) lang::declarePrivate("cDruckNr", Value(variantenNr()));
    LiLaDruck(Value(firmaPfad() + r.ini), Value("/DESIGNER"));
  } else if (code == -3 || code == -5) {
    ruf(r.druck);
  }
  return 0;
}

// The stored company list of a selection memory, as a literal list of
// whole numbers only (nothing in it is run).
Value konsolidiert(const Value& dbi, const std::string& sektion) {
  // A stored value that is not such a list gives an empty one; in the list of undefined cost types
  // an empty list means the current company.
  const std::optional<Value> k = listen::kstKonsoldiert(INIFindOhne(dbi, Value(sektion), "KONSOLDIERT"));
  return k ? *k : Value::newArray();
}

// The stored date of this variant, else the session's date converted by datkurz. undefWerte
// compares the result as text with BISDAT, so it has to come in the form of that field.
std::string bisDatum(const Value& dbi, const std::string& sektion) {
  std::string d = trim(textVon(INIFind(dbi, Value(sektion), "BIS-DATUM")));
  if (d.empty()) d = datkurz(satz::publicText("cp_datum"));
  return d;
}

// The company number of a folder or number: the digits among its last
// five characters; refused (data-width error) when it is wider than the
// field.
std::string firmenNr(const std::string& s, int breite, const char* op) {
  // Example: "D:\QXFIBU\FIRMA12\" is cut to "MA12\" and gives "12". With breite 2 a folder ending
  // in "F012\" gives "012" and raises the error, since leading zeros count as digits. A text
  // without digits passes as "".
  const std::string nr = ziffern(s.size() > 5 ? s.substr(s.size() - 5) : s);
  if (static_cast<int>(nr.size()) > breite)
    lang::raiseError(lang::kGenDataWidth, "Data width error", op,
                     {Value(nr), Value(static_cast<long long>(breite))});
  return nr;
}

// Whatever ends a run: the progress display closed, the companies' work
// tables closed and the current company's own master set open again.
struct EigeneTabellen {
  // Set right after QxProgressStart, so that an exit before the display is up does not close one
  // that was not opened.
  bool fortschritt = false;
  // Runs on return and on an error alike. KLR_OpenDBF comes after the closing because the
  // companies' tables were opened under the same aliases (KOART, KOGRUPPE, ZUORD) that the rest of
  // the program uses. ZWIWERTE is selected last, since the opening may leave another area selected
  // and the output works on the rows of the run.
  ~EigeneTabellen() {
    if (fortschritt) QxProgressENDE();
    for (const char* a : {"ZWIBUCH", "ZWIKTO", "ZWIINFO"}) closedbf(a);
    KLR_OpenDBF();
    table::selectArea("ZWIWERTE");
  }
};

// Lets the registered function ExcelDefZeile fill the template, with p1 as its first parameter,
// here the row where a sum starts. If no such function is registered, the template goes into the
// script unchanged.
std::string excelZeile(const std::string& vorlage, const std::string& p1 = {}) {
  if (!lang::isFunction("ExcelDefZeile")) return vorlage;
  return textVon(lang::callFunction("ExcelDefZeile", {Value(vorlage), Value(p1), Value(""), Value(""), Value("")}));
}

// A path without a colon has no drive and gets the session's: "\TEMP\KLR.DBF" with the drive "C:"
// becomes "C:\TEMP\KLR.DBF".
std::string excelPfad(const Value& ini, const char* key) {
  std::string p = trim(textVon(INIFind(ini, Value("EXCEL"), key)));
  if (p.find(':') == std::string::npos) p = textVar("cQXLaufwerk") + p;
  return p;
}

// The privates and the data table of a report's spreadsheet: false (after
// its message) when the definition is missing or the table cannot be made.
bool excelAnfang(const std::string& iniName, const char* titel, lang::PrivateScope&) {
  // The privates declared here are read later by excelEnde and by the caller, so they have to
  // belong to a scope the caller holds. The unnamed parameter does no work here; it makes the
  // caller have such a scope before calling.
  const Value ini = INIRead(firmaPfad() + iniName);
  lang::declarePrivate("aExcINI", ini);
  lang::declarePrivate("NewLine", Value("\r\n"));
  std::string datei = excelPfad(ini, "DBF-DATEI");
  const std::string script = excelPfad(ini, "SCRIPT-DATEI");
  lang::declarePrivate("cExcDatei", Value(datei));
  lang::declarePrivate("cScriptDat", Value(script));
  lang::declarePrivate("nOp", Value(0));
  lang::declarePrivate("nBetrag", Value(0));
  const Value struktur = INIFind(ini, Value("EXCEL"), "DBF-STRUKTUR");
  lang::declarePrivate("aStruktur", struktur);
  // Checked before the progress display starts, so this exit has nothing to close.
  if (!struktur.isArray() || struktur.arr().items.empty()) {
    QxMsgBox(iniName + "  fehlt ! ");
    return false;
  }
  // Both target folders are made before the first write; a path without a backslash names no
  // folder and is left alone.
  for (const std::string& p : {datei, script})
    if (p.find('\\') != std::string::npos) QxDirMake(p.substr(0, p.rfind('\\')));
  table::WorkArea* werte = table::areaByAlias("ZWIWERTE");
  QxProgressStart("FI KLR", titel);
  QxProgressSet(werte ? werte->lastRec() : 0, "Excel-Ausgabe wird vorbereitet. ");
  if (CreateDBFTemp(datei, std::string("EXCEL"), struktur) != 0) {
    QxProgressENDE();
    QxMsgBox(dateiNichtAngelegt(datei));
    return false;
  }
  // CreateDBFTemp gets the variable itself and not a copy of the literal name, so the private is
  // set again from it; excelEnde hands this name to the spreadsheet function.
  lang::setVariable("cExcDatei", Value(datei));
  table::WorkArea& excel = *table::areaByAlias("EXCEL");
  // The blank first record shifts the data by one. Together with the heading row, record n lies in
  // spreadsheet row n + 1, so the first data record, number 2, is in row 3. The row numbers
  // computed as lastRec() + 2 depend on this record.
  excel.append();
  excel.unlock();
  excel.commit();
  // The first write starts the script anew (false), the later ones add to it (true). The order
  // USE, KOPF, PKOPF, subtotals, GESAMT is the order in which the script is read, so nothing may
  // be written before this line.
  strfile("USE " + datei + "\r\n", script, false);
  strfile(excelZeile(textVon(INIFind(ini, Value("EXCEL"), "KOPF"))), script, true);
  strfile(excelZeile(textVon(INIFind(ini, Value("EXCEL"), "PKOPF"))), script, true);
  return true;
}

// Completes the script and starts the spreadsheet. EXCEL is closed before the call so that the
// table's file is complete and free for the spreadsheet function. The two names are read from the
// privates that excelAnfang declared, so the caller's scope has to be alive still.
void excelEnde(const std::string& schluss, const std::string& p1) {
  const std::string script = textVar("cScriptDat"), datei = textVar("cExcDatei");
  strfile(excelZeile(schluss, p1), script, true);
  closedbf("EXCEL");
  QxProgressENDE();
  table::selectArea("ZWIWERTE");
  if (lang::isFunction("QxRunFibuExcel")) lang::callFunction("QxRunFibuExcel", {Value(datei), Value(script)});
  else QxMsgBox("Programmteil QxRunFibuExcel nicht vorhanden");
}

// ---- the list of undefined cost types --------------------------------------------

void undefWerte(const std::string& cFirma) {
  // Appends a row to ZWIWERTE for the cost types that belong on the list, with the first group
  // found for them. KOART and ZWIWERTE have to be open; if ZUORD is not, no cost type has a group
  // and each one with a number is listed. The caller provides the private cBisDat and the
  // company's tables under the fixed aliases.
  table::WorkArea* art = table::areaByAlias("KOART");
  table::WorkArea* werte = table::areaByAlias("ZWIWERTE");
  table::WorkArea* zu = table::areaByAlias("ZUORD");
  table::WorkArea* gr = table::areaByAlias("KOGRUPPE");
  if (!art || !werte) return;
  const std::string nr = firmenNr(rtrim(cFirma), 3, "KLR_LISTE_WERTE");
  const std::string bisDat = textVar("cBisDat");
  for (art->goTop(); !art->eof(); art->skip(1)) {
    const std::string nummer = feld(*art, "NUMMER");
    if (leer(nummer)) continue;
    std::string gruppe, bez;
    bool hatGruppe = false;
    if (zu) {
      zu->setOrder(2);
      // Order 2 is searched by kind and member, the member padded to the 15 characters of its
      // field. The record found is compared again in full, so a near match is not taken as an
      // assignment. One hit is enough here; further groups are not looked at.
      const std::string s = "A" + pad(nummer, 15);
      if (zu->seek(Value(s), false) && feld(*zu, "ART") + feld(*zu, "KEY2") == s) {
        hatGruppe = true;
        gruppe = feld(*zu, "KEY1");
      }
    }
    const std::string bis = feld(*art, "BISDAT");
    if (hatGruppe && !(bis < bisDat) && !leer(bis)) continue;
    if (hatGruppe && gr) {
      gr->setOrder(1);
      const std::string s = "A" + pad(gruppe, 15);
      if (gr->seek(Value(s), false) && feld(*gr, "ART") + feld(*gr, "NUMMER") == s) bez = feld(*gr, "BEZEICH");
    }
    QxProgressLauf();
    // SATZCOPY copies from the area named into the selected one, so ZWIWERTE has to be selected
    // and its new record appended first. The three extra fields are set afterwards, as KOART does
    // not supply them.
    table::selectArea(werte->number());
    werte->append();
    SATZCOPY("KOART");
    text(*werte, "FIRMANR", nr);
    text(*werte, "GR_NR", gruppe);
    text(*werte, "GR_BEZ", bez);
    werte->unlock();
  }
  werte->commit();
}

// Fills the spreadsheet table from the definition itself: the entry "FELD-01" supplies the first
// field of the structure, "FELD-02" the second, and so on. It works on ZWIWERTE as undefDruck
// leaves it, sorted and filled.
int undefExcel() {
  const std::string name = "QXEXCEL_KLR_UNDEF.INI";
  if (!Qxfile(firmaPfad() + name)) {
    QxMsgBox("_KLR_UNDEF fehlt ! ");
    return 0;
  }
  lang::PrivateScope scope;
  if (!excelAnfang(name, "KLR-Liste Undefinierte Kostenarten", scope)) return 0;
  table::WorkArea& excel = *table::areaByAlias("EXCEL");
  table::WorkArea& werte = *table::areaByAlias("ZWIWERTE");
  const Value ini = varWert("aExcINI");
  const std::size_t n = excel.fields().size();
  // With the blank first record lastRec() is 1, so this gives "3", the row of the first data
  // record.
  lang::declarePrivate("cStartNr", Value(std::to_string(excel.lastRec() + 2)));
  for (werte.goTop(); !werte.eof(); werte.skip(1)) {
    QxProgressLauf();
    table::selectArea(excel.number());
    excel.append();
    for (std::size_t i = 1; i <= n; ++i) {
      // Looked up again for each row and not once before the loop, so an entry whose value depends
      // on the current record gives that record's value.
      const Value v = INIFind(ini, Value("EXCEL"), "FELD-" + zweiStellen(static_cast<long long>(i)));
      const table::Field& f = excel.fields()[i - 1];
      // A value is stored when its kind suits the field: numbers in N fields, text, logicals and
      // dates in the others. A mismatch or an entry that is not there leaves the field blank
      // instead of raising a type error.
      const bool passt = (f.type == 'N' && v.isNumber()) || (f.type != 'N' && (v.isText() || v.isLogical() || v.isDate()));
      if (passt) excel.put(static_cast<int>(i), v);
    }
    excel.unlock();
    table::selectArea(werte.number());
  }
  excel.commit();
  excelEnde(textVon(INIFind(ini, Value("EXCEL"), "GESAMT")), "");
  return 0;
}

// Selection mask, work table, one pass per company, then output. The stored selection is changed
// after the mask is confirmed and before the run, so it is kept even if the run fails. Works from
// the menu and by name, since it opens the master tables and finds the variant by itself.
int undefDruck() {
  if (!table::areaByAlias("KOART")) KLR_OpenDBF();
  table::WorkArea* art = table::areaByAlias("KOART");
  if (!art) return 0;
  const std::string nr = variantenNr(), sektion = "DRUCK-" + nr;
  Value dbi = varWert("aDruckDBI");
  lang::PrivateScope scope;
  lang::declarePrivate("cDruckNr", Value(nr));
  lang::declarePrivate("cBisDat", Value(bisDatum(dbi, sektion)));
  lang::declarePrivate("oKonsoldiert", Value());
  lang::declarePrivate("aKonsoldiert", konsolidiert(dbi, sektion));
  ruf("QXEMASK", {Value("FI LISTE KLR UN"), Value("/Q=27 /Q=-9 /Q=28 /T<KLR-Liste Undefinierte Kostenarten/T>")});
  // The mask edits the privates above. Leaving with Esc returns before INISet, so neither the
  // memory nor its file changes.
  if (lkey() == kEsc) return 0;
  Value konso = varWert("aKonsoldiert");
  if (!konso.isArray()) konso = Value::newArray();
  dbi = INISet(dbi, Value(sektion), "KONSOLDIERT", konso);
  lang::setVariable("aDruckDBI", dbi);
  INIWrite(dbi, "QXLISTE_KLR_UNDEF.DBI");

  // The work table takes over the field list of KOART, so SATZCOPY finds a field of the same name
  // for each one it copies. FIRMANR is 3 wide to match the limit that undefWerte gives to
  // firmenNr.
  Value struktur = Value::newArray();
  for (const table::Field& f : art->fields())
    struktur.arr().items.push_back(Value::array({Value(f.name), Value(std::string(1, f.type)),
                                                 Value(static_cast<long long>(f.len)),
                                                 Value(static_cast<long long>(f.dec))}));
  for (const auto& f : {listen::feldDef("FIRMANR", "C", 3, 0), listen::feldDef("GR_NR", "C", 15, 0),
                        listen::feldDef("GR_BEZ", "C", 30, 0)})
    struktur.arr().items.push_back(f);
  std::string datei = textVar("cQXTemp") + "KLR_UNDEF";
  if (CreateDBFTemp(datei, std::string("ZWIWERTE"), struktur, Value("NUMMER")) != 0) {
    QxMsgBox(nichtBenutzbar(datei));
    return 0;
  }
  {
    // The inner block ends before the output: its end closes the display and brings back the
    // current company's master tables, so the report or the spreadsheet runs on those and not on
    // the last company of the loop.
    EigeneTabellen eigene;
    QxProgressStart("FI LISTE KLR", "KLR-Undefiniert Kostenarten");
    eigene.fortschritt = true;
    if (!konso.arr().items.empty()) {
      int lx = 0;
      for (const Value& e : konso.arr().items) {
        ++lx;
        // The list holds record numbers of FIRMA. Entries that are not numbers or lie beyond the
        // table are skipped, but lx has counted them: with {4, "x", 7} the last company is shown
        // as number 3.
        if (!e.isNumber() || QXGOTO("FIRMA", e.asInt()).text() == kEofMarker) continue;
        table::WorkArea& firma = satz::areaOf("FIRMA", "QXLISTE_KLR_UNDEFDRUCK");
        if (firma.eof()) continue;
        std::string dir = trim(feld(firma, "VERZEICH"));
        if (dir.empty()) continue;
        dir = listen::firmenOrdner(dir);
        // Each company's tables replace the previous one's under the same aliases, which is where
        // undefWerte looks for them. Area pointers taken before this are not to be used after it,
        // hence the new lookup of KOART below.
        for (const auto& [name, alias] : {std::pair{"QXK_ART", "KOART"}, {"QXK_GR", "KOGRUPPE"}, {"QXK_ZU", "ZUORD"}})
          opendbf(name, alias, alias, true, dir);
        char t[16];
        std::snprintf(t, sizeof t, "%3d", lx);
        if (table::WorkArea* a = table::areaByAlias("KOART"))
          QxProgressSet(a->lastRec(), std::string(t) + " Firma " + trim(feld(firma, "NAME")));
        undefWerte(dir);
      }
    } else {
      // The company number; where the session has none, the company
      // folder's.
      std::string firma = trim(varText("cp_firma"));
      if (ziffern(firma).empty()) firma = rtrim(firmaPfad());
      // The pointer art is still good here, as this branch has not reopened KOART.
      QxProgressSet(art->lastRec(), " Firma " + trim(varText("cp_firma")));
      undefWerte(firma);
    }
  }
  table::selectArea("ZWIWERTE");
  if (table::WorkArea* w = table::areaByAlias("ZWIWERTE")) {
    // The rows were appended in the order of the companies; order 1 sorts them by NUMMER, so the
    // same cost type of several companies comes out together.
    w->setOrder(1);
    w->goTop();
  }
  if (varZahl("nDruckWahl") == -3) undefExcel();
  else LiLaDruck(Value(firmaPfad() + "QXLISTE_KLR_UNDEF.INI"), Value(""));
  return 0;
}

// ---- the cost-centre and cost-unit reports ---------------------------------------

// What sets the two reports apart.
struct Bericht {
  // True for cost centres. Just this report splits amounts by the allocation keys, and for it the
  // group kind "1" means cost-centre groups; in the cost-unit report "1" means no groups.
  bool kst;
  const char* titel;
  const char* maske;
  const char* temp;
  const char* dbi;
  const char* ini;
  const char* excel;       // the spreadsheet definitions' stem
  const char* feld;        // the number's journal and work-table field
  const char* bezFeld;     // its name's work-table field
  const char* stamm;       // its master table
  const char* von;         // the range's privates
  const char* bis;
  const char* art;         // the parameter read by no code
  const char* wahl;        // the private set to 0, read by no code
  const char* marke;       // the label of the number's subtotals
  // Width of the number, 8 or 10. The work table's field, the row keys, the blank range and the
  // cutting of the subtotal keys use it, so a change here has to fit the master table as well.
  std::size_t breite;
  const char* grArt;       // the default group kind
};
constexpr Bericht kKstBericht{true, "KLR-Kostenstellenbericht", "FI LISTE KLR KS", "KLR_KST", "QXLISTE_KLR_KST.DBI",
                              "QXLISTE_KLR_KST.INI", "QXEXCEL_KLR_KST", "KST", "KSTBEZ", "KOSTELLE", "cKSTVon",
                              "cKSTBis", "nKSTArt", "nKSTWahl", "KST ", 8, "1"};
// \x84 is the letter ä in the DOS code pages; the escape ends there because the g that follows is
// not a hexadecimal digit.
constexpr Bericht kKtrBericht{false, "KLR-Kostentr\x84gerbericht", "FI LISTE KLR KR", "KLR_KTRAEGER",
                              "QXLISTE_KLR_KTRAEGER.DBI", "QXLISTE_KLR_KTRAEGER.INI", "QXEXCEL_KLR_KTRAEGER",
                              "KTRAEGER", "KRBEZ", "KOTRAEGER", "cKTRAEGERVon", "cKTRAEGERBis", "nKTRAEGERArt",
                              "nKTRAEGERWahl", "KTRAEGER ", 10, "2"};

// The work table for each kind of report. Anything but "01" and "02" gets the layout of "03",
// which is why berichtDruck refuses other kinds before it comes here. FIRMANR is 2 wide, the limit
// that ermitteln passes to firmenNr.
Value struktur(const Bericht& b, const std::string& druckArt) {
  using listen::feldDef;
  const int w = static_cast<int>(b.breite);
  if (druckArt == "01")
    return Value::array({feldDef("KONTONR", "C", 7, 0), feldDef(b.feld, "C", w, 0), feldDef("GRUPPE", "C", 10, 0),
                         feldDef("PERIODE", "C", 5, 0), feldDef("BELEGNR", "C", 15, 0), feldDef("BETRAG", "N", 15, 2),
                         feldDef("PROZENT", "N", 12, 2), feldDef("BELEGDAT", "C", 8, 0),
                         feldDef("BUCH_TEXT", "C", 60, 0), feldDef("KONTOBEZ", "C", 30, 0),
                         feldDef(b.bezFeld, "C", 30, 0), feldDef("FIRMANR", "C", 2, 0), feldDef("TYPE", "C", 4, 0),
                         feldDef("TYPEBEZ", "C", 30, 0)});
  if (druckArt == "02")
    return Value::array({feldDef("GRUPPE", "C", 15, 0), feldDef("GRUPPEBEZ", "C", 30, 0), feldDef(b.feld, "C", w, 0),
                         feldDef(b.bezFeld, "C", 30, 0), feldDef("KONTONR", "C", 7, 0),
                         feldDef("KONTOBEZ", "C", 30, 0), feldDef("BETRAG", "N", 15, 2)});
  return Value::array({feldDef("GRUPPE", "C", 15, 0), feldDef("GRUPPEBEZ", "C", 30, 0), feldDef(b.feld, "C", w, 0),
                       feldDef(b.bezFeld, "C", 30, 0), feldDef("TYPE", "C", 7, 0), feldDef("TYPEBEZ", "C", 30, 0),
                       feldDef("BETRAG", "N", 15, 2)});
}

// The sort order has to bring the blocks of berichtExcel together: it starts a subtotal whenever
// the leading parts of this key change, so rows of one number or group that lay apart would be
// summed in pieces.
std::string indexSchluessel(const Bericht& b, const std::string& druckArt) {
  const std::string f = b.feld;
  if (druckArt == "01") return f + "+TYPE+KONTONR";
  if (druckArt == "02") return "GRUPPE+" + f + "+KONTONR";
  return "GRUPPE+" + f + "+TYPE";
}

struct Stamm {
  // Stays false for a number that is not in the master table. That result is cached too, so an
  // unknown number costs one search per company.
  bool da = false;
  std::string bez, von, bis, type;
};
struct Gruppe {
  // Name and dates stay empty when the group has assignments but no record of its own.
  std::string key1, bez, von, bis;
};

// One run: the selection, ZWIWERTE's rows by key, and per company what it
// has read of its master tables.
struct Lauf {
  const Bericht* b = nullptr;
  std::string druckArt, grArt, ktoVon, ktoBis, nrVon, nrBis, gruppeVon, gruppeBis, gDatum, periode, firmaNr;
  bool aufteil = true;
  table::WorkArea* werte = nullptr;
  // The journal being read, from which eintrag takes the document fields; null while none is open.
  table::WorkArea* buch = nullptr;
  // Key to record number, used by the sum reports "02" and "03"; "01" appends a row per line and
  // needs no lookup.
  std::unordered_map<std::string, std::uint32_t> zeilen;
  std::unordered_map<std::string, Stamm> arten, nummern;
  std::unordered_map<std::string, std::vector<Gruppe>> gruppen;
  std::unordered_map<std::string, std::string> typen;
  std::unordered_map<std::string, Aufteilung> aufteilungen;
  // While a company's journals are read, the amounts of the sum rows are
  // added here (per ZWIWERTE record, to the cent as the field keeps them)
  // and written into the rows once the company is done, so a line costs no
  // move to its row.
  bool sammeln = false;
  // Record number to the amount not yet written; emptied by summenSchreiben.
  std::unordered_map<std::uint32_t, double> offen;

  // What was read from one company's master tables does not hold for the next, where the same
  // number can have another name or other keys. zeilen is kept on purpose: the sums run across all
  // companies of the selection.
  void firmaNeu() {
    arten.clear();
    nummern.clear();
    gruppen.clear();
    typen.clear();
    aufteilungen.clear();
  }
};
// The run in progress on this thread, or null. Through it the functions called by name during a
// run work on the same rows and caches instead of building their own.
thread_local Lauf* tLauf = nullptr;

// Master data by number, read once per company. nr has to come without trailing blanks. The
// reference stays good while further entries are added, as an unordered_map does not move its
// elements, but not beyond firmaNeu.
const Stamm& stamm(std::unordered_map<std::string, Stamm>& cache, const char* alias, const std::string& nr) {
  auto it = cache.find(nr);
  if (it != cache.end()) return it->second;
  Stamm s;
  if (table::WorkArea* a = table::areaByAlias(alias)) {
    a->setOrder(1);
    // A search with a short key can stop at a longer number, for example at "1000" for "100"; the
    // comparison with the trimmed field rules that out.
    if (!nr.empty() && a->seek(Value(nr), false) && rtrim(feld(*a, "NUMMER")) == nr) {
      s.da = true;
      s.bez = feld(*a, "BEZEICH");
      s.von = feld(*a, "VONDAT");
      s.bis = feld(*a, "BISDAT");
      if (a->fieldPos("TYPE")) s.type = feld(*a, "TYPE");
    }
  }
  return cache.emplace(nr, s).first->second;
}

// A blank date switches the check off. Otherwise both ends belong to the period: "20240331" passes
// for 20240101 to 20240331, "20240401" does not. The comparison is by text, which sorts correctly
// because the year comes first.
bool gueltig(const std::string& d, const std::string& von, const std::string& bis) {
  return trim(d).empty() || !(d < von || d > bis);
}

// The groups of kind art ("S" cost centres, "A" cost types) the member
// belongs to, in the order of the assignments.
const std::vector<Gruppe>& gruppenVon(Lauf& l, const std::string& art, const std::string& mitglied) {
  // The key is kind and padded member, as in order 2 of ZUORD, so the loop can walk the equal keys
  // and stop at the first other one. A member without assignments gives an empty list, which is
  // cached like the others.
  const std::string s = art + pad(mitglied, 15);
  auto it = l.gruppen.find(s);
  if (it != l.gruppen.end()) return it->second;
  std::vector<Gruppe> r;
  table::WorkArea* zu = table::areaByAlias("ZUORD");
  table::WorkArea* gr = table::areaByAlias("KOGRUPPE");
  if (zu) {
    zu->setOrder(2);
    for (zu->seek(Value(s), false); !zu->eof() && feld(*zu, "ART") + feld(*zu, "KEY2") == s; zu->skip(1)) {
      Gruppe g;
      g.key1 = feld(*zu, "KEY1");
      if (gr) {
        gr->setOrder(1);
        const std::string k = art + pad(g.key1, 15);
        if (gr->seek(Value(k), false) && feld(*gr, "ART") + feld(*gr, "NUMMER") == k) {
          g.bez = feld(*gr, "BEZEICH");
          g.von = feld(*gr, "VONDAT");
          g.bis = feld(*gr, "BISDAT");
        }
      }
      r.push_back(g);
    }
  }
  return l.gruppen.emplace(s, std::move(r)).first->second;
}

// Name of a cost-type type from ZWIINFO under "YT" and the type. Both sides are trimmed before
// comparing because the field is padded and the type may be. A blank or unknown type gives "" and
// is remembered.
const std::string& typName(Lauf& l, const std::string& type) {
  auto it = l.typen.find(type);
  if (it != l.typen.end()) return it->second;
  std::string t;
  if (table::WorkArea* info = table::areaByAlias("ZWIINFO")) {
    info->setOrder(1);
    const std::string s = "YT" + type;
    if (!trim(type).empty() && info->seek(Value(s), false) && rtrim(feld(*info, "ART") + feld(*info, "KEY1")) == rtrim(s))
      t = feld(*info, "TEXT1");
  }
  return l.typen.emplace(type, t).first->second;
}

// The record of the row with the key: a new one is appended (the area
// stands on it); an existing one is gone to unless the run collects its
// sums (`hin` false).
std::uint32_t zeile(Lauf& l, const std::string& schluessel, bool& neu, bool hin) {
  table::WorkArea& w = *l.werte;
  auto it = l.zeilen.find(schluessel);
  neu = it == l.zeilen.end();
  if (neu) {
    w.append();
    // The new row is entered with its record number at once, so the next line with this key finds
    // it. The caller has to fill and unlock the row while the area still stands on it.
    l.zeilen.emplace(schluessel, w.recno());
    return w.recno();
  }
  if (hin && w.recno() != it->second) w.goTo(it->second);
  return it->second;
}

// Adds to the record the area stands on, so the caller has to be on the right row.
void dazu(table::WorkArea& w, double betrag) { geld(w, "BETRAG", zahl(w, "BETRAG") + betrag); }

void dazu(Lauf& l, std::uint32_t satz, double betrag) {
  if (!l.sammeln) return dazu(*l.werte, betrag);
  double& d = l.offen[satz];
  // Rounded after each addition, as it would be if each line went into the field: three times
  // 0.004 stays 0.00, while rounding once at the end would give 0.01. Both ways of running thus
  // end in the same sums.
  d = geldWert(d + betrag).asDouble();
}

// The collected sums into their rows, in record order.
void summenSchreiben(Lauf& l) {
  if (!l.werte) return;
  std::vector<std::pair<std::uint32_t, double>> r(l.offen.begin(), l.offen.end());
  // Emptied before the writing, so a second call adds nothing twice.
  l.offen.clear();
  std::sort(r.begin(), r.end());
  for (const auto& [satz, d] : r) {
    l.werte->goTo(satz);
    // Added and not set: the row may already hold the amounts of companies read before.
    dazu(*l.werte, d);
  }
}

// The entry with the cost type's and the number's master data looked up.
void eintrag(Lauf& l, const std::string& konto, const Stamm& art, const std::string& nr, const Stamm& num, double vz,
             double wert) {
  const Bericht& b = *l.b;
  // vz is 1 for the debit side and -1 for the credit side, so the sums of a number come out as
  // debit less credit.
  const double betrag = wert * vz;
  if (l.druckArt == "01") {
    table::WorkArea& w = *l.werte;
    w.append();
    text(w, "KONTONR", konto);
    text(w, b.feld, nr);
    // The period comes as year and month: "202403" gives "03/24". Anything shorter than six
    // characters leaves the field blank.
    text(w, "PERIODE", l.periode.size() >= 6 ? l.periode.substr(4, 2) + "/" + l.periode.substr(2, 2) : "");
    text(w, "KONTOBEZ", art.bez);
    text(w, "TYPE", art.type);
    text(w, "TYPEBEZ", typName(l, art.type));
    text(w, b.bezFeld, num.bez);
    if (l.buch) {
      text(w, "BELEGNR", feld(*l.buch, "BEL_NR"));
      text(w, "BELEGDAT", feld(*l.buch, "BEL_DAT"));
      std::string t = rtrim(feld(*l.buch, "BUCH_TEXT"));
      if (l.buch->fieldPos("BUCH_2TEXT")) t += " " + rtrim(feld(*l.buch, "BUCH_2TEXT"));
      // The second trim removes the joining blank when the second text is empty.
      text(w, "BUCH_TEXT", rtrim(t));
    }
    geld(w, "BETRAG", betrag);
    text(w, "FIRMANR", l.firmaNr);
    w.unlock();
    return;
  }
  const bool proArt = l.druckArt == "03";
  const std::string teil = proArt ? pad(art.type, 7) : pad(konto, 7);
  auto neueZeile = [&](const std::string& gruppe, const std::string& gruppeBez) {
    bool neu = false;
    table::WorkArea& w = *l.werte;
    // The key is 15 characters of group, the number in its width and 7 of account or type: 30
    // characters for cost centres, 32 for cost units. laufLesen builds the same key from the
    // stored rows, so both have to be changed together.
    const std::uint32_t satz = zeile(l, pad(gruppe, 15) + pad(nr, b.breite) + teil, neu, !l.sammeln);
    if (neu) {
      text(w, "GRUPPE", gruppe);
      text(w, "GRUPPEBEZ", gruppeBez);
      text(w, b.feld, nr);
      text(w, b.bezFeld, num.bez);
      if (proArt) {
        text(w, "TYPE", art.type);
        text(w, "TYPEBEZ", typName(l, art.type));
      } else {
        text(w, "KONTONR", konto);
        text(w, "KONTOBEZ", art.bez);
      }
      w.unlock();
    }
    dazu(l, satz, betrag);
  };
  // Cost units without grouping: one row per number and account or type, with a blank group.
  if (l.grArt == "1" && !b.kst) {
    neueZeile("", "");
    return;
  }
  const bool kstGruppen = l.grArt == "1";
  // A member of several groups is entered in each of them, so a total over all groups counts its
  // amount once per group. A member of no group gives no row in the sum reports.
  for (const Gruppe& g : gruppenVon(l, kstGruppen ? "S" : "A", kstGruppen ? nr : konto)) {
    if (!trim(l.gruppeVon).empty() && (vergleich(g.key1, l.gruppeVon) < 0 || vergleich(g.key1, l.gruppeBis) > 0))
      continue;
    if (!gueltig(l.gDatum, g.von, g.bis)) continue;
    neueZeile(g.key1, g.bez);
  }
}

// Used for the shares of a split and for calls by name. The looked-up number is not tested here:
// one that is not in the master table is entered with an empty name.
void eintrag(Lauf& l, const std::string& konto, const std::string& nr, double vz, double wert) {
  eintrag(l, konto, stamm(l.arten, "KOART", konto), nr, stamm(l.nummern, l.b->stamm, nr), vz, wert);
}

// A number within the selection's range.
bool imBereich(const Lauf& l, const std::string& nr) {
  // A blank lower end means no restriction, whatever the upper end holds. Callers inside a run
  // pass the number padded to its field width.
  return trim(l.nrVon).empty() || !(vergleich(nr, l.nrVon) < 0 || vergleich(nr, l.nrBis) > 0);
}

// Filters one side of a journal line and enters it. Returns 1 when a filter has dropped it, else
// 0. Account and number have to exist in the current company's master tables and be valid on the
// selection's date.
int einzelwerte(Lauf& l, const std::string& kontoRoh, const std::string& nrRoh, double vz, double wert) {
  const Bericht& b = *l.b;
  const std::string konto = rtrim(kontoRoh), nr = rtrim(nrRoh);
  if (konto.empty()) return 1;
  if (!trim(l.ktoVon).empty() && (vergleich(kontoRoh, l.ktoVon) < 0 || vergleich(kontoRoh, l.ktoBis) > 0)) return 1;
  const Stamm& art = stamm(l.arten, "KOART", konto);
  const Stamm& num = stamm(l.nummern, b.stamm, nr);
  if (!art.da || !num.da) return 1;
  if (!imBereich(l, pad(nr, b.breite))) return 1;
  if (!gueltig(l.gDatum, art.von, art.bis) || !gueltig(l.gDatum, num.von, num.bis)) return 1;
  if (b.kst && l.aufteil) {
    // The keys of a cost centre are read once per company. Splitting goes one step deep: the
    // shares go straight to eintrag, so keys that a receiving cost centre has of its own are not
    // applied.
    auto it = l.aufteilungen.find(nr);
    if (it == l.aufteilungen.end()) it = l.aufteilungen.emplace(nr, aufteilungLesen(nr)).first;
    if (!it->second.ziele.empty()) {
      // Each share to the cent under its receiving cost centre; where the
      // keys make up the whole amount the last one takes the rest.
      const Aufteilung keys = it->second;
      const std::vector<double> anteile = listen::kstAnteile(wert, keys.prozente);
      for (std::size_t i = 0; i < keys.ziele.size(); ++i) {
        const std::string& ziel = keys.ziele[i];
        // Checked after the shares were computed on the whole amount. With keys of 60 and 40 on
        // 100.00 and just the second cost centre in range, 40.00 is entered and the 60.00 is left
        // out, not moved over.
        if (!imBereich(l, pad(ziel, b.breite))) continue;
        eintrag(l, konto, ziel, vz, anteile[i]);
      }
      return 0;
    }
  }
  eintrag(l, konto, art, nr, num, vz, wert);
  return 0;
}

// Takes the selection from the privates that the mask has filled and fails if ZWIWERTE is not
// open. The text values keep their blanks except cGrArt, which is compared with "1".
bool laufLesen(Lauf& l, const Bericht& b) {
  l.b = &b;
  l.werte = table::areaByAlias("ZWIWERTE");
  l.druckArt = textVar("cDruckArt");
  l.grArt = trim(textVar("cGrArt"));
  l.ktoVon = textVar("cKTOVon");
  l.ktoBis = textVar("cKTOBis");
  l.nrVon = textVar(b.von);
  l.nrBis = textVar(b.bis);
  l.gruppeVon = textVar("cGruppeVon");
  l.gruppeBis = textVar("cGruppeBis");
  l.gDatum = textVar("cGDatum");
  // "J" or any text beginning with it turns the splitting on.
  l.aufteil = textVar("cKstAufteil").rfind("J", 0) == 0;
  if (!l.werte) return false;
  if (l.druckArt != "01") {
    const int alt = l.werte->order();
    // Rows already in the table are indexed by their key, so calls by name add to them instead of
    // making second ones. The walk goes in record order, and the caller's order is set again
    // afterwards. In a run of berichtDruck the table is new and the loop finds nothing.
    l.werte->setOrder(0);
    for (l.werte->goTop(); !l.werte->eof(); l.werte->skip(1)) {
      const std::string teil = l.druckArt == "03" ? pad(feld(*l.werte, "TYPE"), 7) : pad(feld(*l.werte, "KONTONR"), 7);
      l.zeilen.emplace(pad(feld(*l.werte, "GRUPPE"), 15) + pad(feld(*l.werte, b.feld), b.breite) + teil,
                       l.werte->recno());
    }
    l.werte->setOrder(alt);
  }
  return true;
}

// Reads one company into ZWIWERTE: tables, journals, sums, in that order. A company whose tables
// cannot be opened is passed over with 0, like one that was read.
int ermitteln(Lauf& l, const std::string& cFirmaName, const std::string& cFirmaDir) {
  const Bericht& b = *l.b;
  const std::string dir = listen::firmenOrdner(cFirmaDir);
  l.firmaNr = firmenNr(rtrim(dir), 2, b.kst ? "LISTEKLR_KST_ERMITTELN" : "LISTEKLR_KTRAEGER_ERMITTELN");
  // Emptied before the tables change, or the first lookups would answer with the previous
  // company's data.
  l.firmaNeu();
  Tabellen tabellen = {{"QXK_ART", "KOART"}, {"QXK_GR", "KOGRUPPE"}, {"QXK_ST", "KOSTELLE"}};
  if (!b.kst) tabellen.emplace_back("QXK_TR", "KOTRAEGER");
  for (const auto& t : Tabellen{{"QXK_ZU", "ZUORD"}, {"QXKTO", "ZWIKTO"}, {"QXINFO", "ZWIINFO"}}) tabellen.push_back(t);
  if (!firmenTabellenOeffnen(tabellen, dir)) return 0;
  Sammeln<Lauf> sammeln(l);
  firmenJournale(
      cFirmaName,
      [&](table::WorkArea& z, bool klr) -> JournalZeile {
        // Set for each journal so that eintrag can read document number, date and text from the
        // line being evaluated.
        l.buch = &z;
        // The field positions are looked up once per journal and captured, so the work per line is
        // reading by position. A journal without the number's field gives an empty handler and
        // contributes no lines.
        const int fNr = z.fieldPos(b.feld), fSoll = z.fieldPos("SOLL"), fBetrag = z.fieldPos("BETRAG");
        if (!fNr) return {};
        if (klr)
          return [&l, fNr, fSoll, fBetrag](table::WorkArea& a) {
            // The cost journal counts on its debit account with its full amount; no tax is taken
            // off.
            const std::string nr = feldAn(a, fNr);
            if (!leer(nr)) einzelwerte(l, feldAn(a, fSoll), nr, 1, zahlAn(a, fBetrag));
          };
        const int fHaben = z.fieldPos("HABEN"), fSH = z.fieldPos("ST_SH"), fSt = z.fieldPos("ST_BETRAG");
        return [&l, fNr, fSoll, fBetrag, fHaben, fSH, fSt](table::WorkArea& a) {
          const std::string nr = feldAn(a, fNr);
          if (leer(nr)) return;
          const std::string sh = feldAn(a, fSH);
          const double betrag = zahlAn(a, fBetrag), st = zahlAn(a, fSt);
          // The tax comes off the side it was booked on. With 119.00, of which 19.00 is tax, and
          // ST_SH "S", the debit account gets 100.00 and the credit account -119.00; with "H" it
          // is 119.00 and -100.00.
          einzelwerte(l, feldAn(a, fSoll), nr, 1, betrag - (sh == "S" ? st : 0));
          einzelwerte(l, feldAn(a, fHaben), nr, -1, betrag - (sh == "H" ? st : 0));
        };
      },
      [&](const std::string& periode) { l.periode = periode; },
      [&] {
        // Dropped so that a later entry does not read document fields from a journal that is done.
        l.buch = nullptr;
        l.werte->commit();
      });
  // Until here the amounts of the sum rows are in memory and the rows show their old value, so
  // this has to come before the commit and before anything reads ZWIWERTE.
  summenSchreiben(l);
  l.werte->commit();
  table::selectArea("ZWIWERTE");
  closedbf("ZWIKTO");
  closedbf("ZWIINFO");
  return 0;
}

// The report's spreadsheet: the data table of QXEXCEL_<stem><kind>.INI
// with a blank first record, the rows of ZWIWERTE in their order and a
// subtotal record at each break (inner: the type of "01", the number of
// "02" and "03"; outer: the number of "01", the group of "02" and "03"),
// each with the script's SUMME from the first row of its block, and
// GESAMT from row 3.
int berichtExcel(const Bericht& b) {
  const std::string druckArt = textVar("cDruckArt");
  const std::string name = std::string(b.excel) + druckArt + ".INI";
  if (!Qxfile(firmaPfad() + name)) {
    QxMsgBox(name + "  fehlt ! ");
    return 0;
  }
  table::WorkArea* werteP = table::areaByAlias("ZWIWERTE");
  if (!werteP) return 0;
  lang::PrivateScope scope;
  if (!excelAnfang(name, b.titel, scope)) return 0;
  table::WorkArea& excel = *table::areaByAlias("EXCEL");
  table::WorkArea& werte = *werteP;
  const Value ini = varWert("aExcINI");
  const std::string script = textVar("cScriptDat");
  const std::string summe = textVon(INIFind(ini, Value("EXCEL"), "SUMME"));
  const bool einzeln = druckArt == "01";
  // Length of the outer part of the key: the number for "01", else the 15 characters of the group.
  // The rest is the inner part.
  const std::size_t aussen = einzeln ? b.breite : 15;
  auto schluessel = [&]() -> std::string {
    // Behind the last row the key is all blanks in the usual length, so the cutting below still
    // works. A real row can have a blank key as well, which is why the loop also asks for the end
    // of the table.
    if (werte.eof()) return std::string(aussen + (einzeln ? 4 : b.breite), ' ');
    return einzeln ? pad(feld(werte, b.feld), b.breite) + pad(feld(werte, "TYPE"), 4)
                   : pad(feld(werte, "GRUPPE"), 15) + pad(feld(werte, b.feld), b.breite);
  };
  auto start = [&] { return std::to_string(excel.lastRec() + 2); };
  auto summenSatz = [&](const char* f1, const std::string& v1, const char* f2, const std::string& v2) {
    excel.append();
    text(excel, f1, v1);
    text(excel, f2, v2);
    excel.unlock();
  };
  // Both blocks begin in row 3, behind the heading and the blank record.
  std::string innen = start(), aussenStart = start();
  werte.goTop();
  std::string ver = schluessel();
  int aussenSummen = 0;
  while (true) {
    QxProgressLauf();
    const std::string jetzt = schluessel();
    if (jetzt != ver || werte.eof()) {
      // The texts come from ver, the key of the block just ended; the table already stands on the
      // first row of the next one. For "01" the inner part is the type, else the number.
      if (einzeln) summenSatz("KONTONR", "SUMME", "KONTOBEZ", "Type " + ver.substr(b.breite));
      else summenSatz(b.feld, "SUMME", b.bezFeld, std::string(b.marke) + ver.substr(15));
      strfile(excelZeile(summe, innen), script, true);
      innen = start();
      // At the end the outer subtotal is written just if there was one before. A report with a
      // single number or group gets none, since GESAMT already shows the same sum.
      if ((!werte.eof() && jetzt.substr(0, aussen) != ver.substr(0, aussen)) || (werte.eof() && aussenSummen > 0)) {
        if (einzeln) summenSatz("KONTONR", "SUMME", "KONTOBEZ", std::string(b.marke) + ver.substr(0, b.breite));
        else summenSatz(b.feld, "SUMME", b.bezFeld, "GRUPPE " + ver.substr(0, 15));
        strfile(excelZeile(summe, aussenStart), script, true);
        aussenStart = start();
        ++aussenSummen;
      }
      ver = jetzt;
    }
    if (werte.eof()) break;
    table::selectArea(excel.number());
    // EXCEL is selected for SATZCOPY, which copies the current ZWIWERTE row into the new record,
    // field by field name.
    excel.append();
    SATZCOPY("ZWIWERTE");
    excel.unlock();
    table::selectArea(werte.number());
    werte.skip(1);
  }
  excel.commit();
  excelEnde(textVon(INIFind(ini, Value("EXCEL"), "GESAMT")), "3");
  return 0;
}

int berichtDruck(const Bericht& b, const std::vector<Value>& argumente) {
  // The number comes from verteiler, which declares cDruckNr for these two reports before calling.
  // It selects the section in the definition (kind of report) as well as in the selection memory
  // (companies).
  const std::string nr = textVar("cDruckNr"), sektion = "DRUCK-" + nr;
  Value dbi = varWert("aDruckDBI");
  if (!dbi.isArray()) dbi = Value::newArray();
  const Value liste = varWert("aDruckListe");
  const std::string druckArt = trim(textVon(INIFind(liste, Value(sektion), "NR")));
  if (druckArt != "01" && druckArt != "02" && druckArt != "03") {
    QxMsgBox("Variante " + nr + ": Druckart NR " + (druckArt.empty() ? std::string("(leer)") : druckArt) +
             " ist nicht 01, 02 oder 03 !");
    return 0;
  }
  lang::PrivateScope scope;
  const std::string nrLeer(b.breite, ' ');
  // The names and the defaults below belong together by position, and the position is also that of
  // the function's argument. An argument that is left out or nil takes the default, so inserting
  // an entry shifts the meaning of all later arguments.
  const char* const namen[] = {"cKTOVon", "cKTOBis", b.von, b.bis, "aKonsoldiert",
                               "cVPeriode", "cBPeriode", b.art, "cGrVon", "cGrBis"};
  const Value vorgaben[] = {Value(std::string(7, ' ')), Value(std::string(7, ' ')), Value(nrLeer), Value(nrLeer),
                            konsolidiert(dbi, sektion),
                            Value(textVon(INIFind(dbi, Value("WERTE"), "SPALTE-PERIODE-VON"))),
                            Value(textVon(INIFind(dbi, Value("WERTE"), "SPALTE-PERIODE-BIS"))), Value(),
                            Value(std::string(15, ' ')), Value(std::string(15, ' '))};
  for (std::size_t i = 0; i < std::size(namen); ++i)
    lang::declarePrivate(namen[i], i < argumente.size() && !argumente[i].isNil() ? argumente[i] : vorgaben[i]);
  lang::declarePrivate("cDruckArt", Value(druckArt));
  lang::declarePrivate("cBisDat", Value(bisDatum(dbi, sektion)));
  lang::declarePrivate("oKonsoldiert", Value());
  lang::declarePrivate("cKstAufteil", Value("J"));
  lang::declarePrivate("cGruppeVon", Value(std::string(15, ' ')));
  lang::declarePrivate("cGruppeBis", Value(std::string(15, ' ')));
  lang::declarePrivate("cGrArt", Value(b.grArt));
  lang::declarePrivate("cGDatum", Value(std::string(8, ' ')));
  ruf("QXEMASK", {Value(b.maske), Value(std::string("/Q=27 /Q=-9 /Q=28 /T<") + b.titel + "/T>")});
  // Esc ends before anything is stored or created.
  if (lkey() == kEsc) return 0;
  Value konso = varWert("aKonsoldiert");
  if (!konso.isArray()) konso = Value::newArray();
  // The periods are kept under "WERTE" and so are shared by all variants; the list of companies is
  // kept per variant.
  dbi = INISet(dbi, Value("WERTE"), "SPALTE-PERIODE-VON", Value(textVar("cVPeriode")));
  dbi = INISet(dbi, Value("WERTE"), "SPALTE-PERIODE-BIS", Value(textVar("cBPeriode")));
  dbi = INISet(dbi, Value(sektion), "KONSOLDIERT", konso);
  lang::setVariable("aDruckDBI", dbi);
  INIWrite(dbi, b.dbi);
  for (const auto& [von, bis] : {std::pair<const char*, const char*>{"cKTOVon", "cKTOBis"}, {b.von, b.bis},
                                 {"cGruppeVon", "cGruppeBis"}}) {
    // An empty upper end takes the lower one: from "100" to blank selects just 100. With both ends
    // blank the range stays open. This has to be done before laufLesen copies the values.
    if (trim(textVar(bis)).empty()) lang::setVariable(bis, Value(textVar(von)));
    lang::setVariable(bis, Value(rtrim(textVar(bis))));
  }
  lang::declarePrivate(b.wahl, Value(0));

  std::string datei = textVar("cQXTemp") + b.temp;
  if (CreateDBFTemp(datei, std::string("ZWIWERTE"), struktur(b, druckArt), Value(indexSchluessel(b, druckArt))) != 0) {
    QxMsgBox(nichtBenutzbar(datei));
    return 0;
  }
  struct WerteZu {
    // Closes the work table on each way out, after the output too. It is declared before
    // EigeneTabellen and so is destroyed after it, while that one still selects ZWIWERTE.
    ~WerteZu() { closedbf("ZWIWERTE"); }
  } werteZu;
  {
    EigeneTabellen eigene;
    QxProgressStart("FI LISTE KLR", b.titel);
    eigene.fortschritt = true;
    Lauf lauf;
    if (!laufLesen(lauf, b)) return 0;
    // Makes this run known to the functions called by name. Declared after lauf, so it is
    // destroyed first and its hold on the run ends while the run still exists.
    const LaufAn<Lauf> an(tLauf, &lauf);
    jedeFirma(konso, [&](const std::string& name, const std::string& ordner) { ermitteln(lauf, name, ordner); });
    lauf.werte->commit();
  }
  table::selectArea("ZWIWERTE");
  table::WorkArea& w = *table::areaByAlias("ZWIWERTE");
  // The rows lie in the order they were made; order 1 is the sort that the report and the
  // subtotals rely on.
  w.setOrder(1);
  w.goTop();
  if (varZahl("nDruckWahl") == -3) berichtExcel(b);
  else LiLaDruck(Value(firmaPfad() + b.ini), Value(""));
  return 0;
}

// Outside a run (a call by name): a run's context from the privates and
// ZWIWERTE as they stand.
template <class F>
int mitLauf(const Bericht& b, F f) {
  // Within a run its context is used, so rows, caches and collected sums stay in one place.
  // Otherwise a context is built for this one call, and without ZWIWERTE the result is 1. As
  // nothing is being collected in it, a single entry goes straight into its row.
  if (tLauf) return f(*tLauf);
  Lauf l;
  if (!laufLesen(l, b)) return 1;
  l.firmaNr = ziffern(textVar("cFirmaNr"));
  l.periode = textVar("cPeriode");
  l.buch = table::areaByAlias("ZWIBUCH");
  const LaufAn<Lauf> an(tLauf, &l);
  return f(l);
}

// F7 in a cost-centre field of the selection mask: the hierarchy lists
// from the first level; the cost centre taken there, or the entry the list
// ended on, into the variable named.
int kstWahl(const std::string& variable) {
  lang::PrivateScope scope;
  lang::declarePrivate("nReturn", Value(0));
  lang::declarePrivate("tfAuswahl", Value(false));
  lang::declarePrivate("cKst", Value(""));
  // Keys other than F7 leave the variable as it is. The key is asked again after the list, where
  // it tells whether the list was left with Esc.
  if (lkey() == kF7) {
    QXSEEK("INFO", 1, Value("Y1"));
    ruf("QXSUCHE", {Value("FI KOST HGR"), Value("INFO")});
    const std::string kst = textVar("cKst");
    // Cut to 8 characters, the width of the cost-centre field. A cost centre taken in the lower
    // levels arrives in the private cKst and goes before the entry of the first level.
    if (!kst.empty()) lang::setVariable(variable, Value(links(kst, 8)));
    else if (lkey() != kEsc)
      if (table::WorkArea* info = table::areaByAlias("INFO"); info && !info->eof())
        lang::setVariable(variable, Value(trim(feld(*info, "KEY1"))));
  }
  return 3;
}

}  // namespace

// The message names the session's temporary folder with the bare file name: for "C:\TEMP\KLR_KST"
// the part behind the last separator, "KLR_KST", is joined to cQXTemp again.
std::string nichtBenutzbar(const std::string& datei) {
  const std::size_t p = datei.find_last_of("\\/");
  return verzeichnisNichtBenutzbar(textVar("cQXTemp") + (p == std::string::npos ? datei : datei.substr(p + 1)));
}

}  // namespace qx::fibu::kosten

namespace {

namespace k = qx::fibu::kosten;
using qx::lang::Value;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;

// Copies the arguments with their positions and nil values, so that berichtDruck can tell given
// ones from those left to the default.
std::vector<Value> alle(const qx::lang::Args& args) {
  std::vector<Value> r;
  for (std::size_t i = 0; i < args.size(); ++i) r.push_back(args[i]);
  return r;
}

}  // namespace

QX_FUNCTION(QXLISTE_KLR_UNDEF) { return Value(k::eingang(k::kUndef)); }
QX_FUNCTION(QXLISTE_KLR_KST) { return Value(k::eingang(k::kKst)); }
QX_FUNCTION(QXLISTE_KLR_KTRAEGER) { return Value(k::eingang(k::kKtr)); }
// The menu's earlier name of the cost-unit report.
QX_FUNCTION(QXLISTE_KLR_KTR) { return Value(k::eingang(k::kKtr)); }
QX_FUNCTION(ListeKLRUndef) { return Value(k::verteiler(k::kUndef, args[0])); }
QX_FUNCTION(ListeKLR_KST) { return Value(k::verteiler(k::kKst, args[0])); }
QX_FUNCTION(ListeKLR_KTRAEGER) { return Value(k::verteiler(k::kKtr, args[0])); }
QX_FUNCTION(QXLISTE_KLR_UNDEFDruck) { return Value(k::undefDruck()); }
// By name this needs ZWIWERTE open and the private cBisDat set; the text can be a company number
// or folder.
QX_FUNCTION(KLR_Liste_Werte) {
  k::undefWerte(textOr(args[0]));
  return Value();
}
QX_FUNCTION(KLR_Undef_excel) { return Value(k::undefExcel()); }
QX_FUNCTION(QXLISTE_KLR_KSTDruck) { return Value(k::berichtDruck(k::kKstBericht, alle(args))); }
QX_FUNCTION(QXLISTE_KLR_KTRAEGERDruck) { return Value(k::berichtDruck(k::kKtrBericht, alle(args))); }
QX_FUNCTION(ListeKLR_KST_Ermitteln) {
  return Value(k::mitLauf(k::kKstBericht, [&](k::Lauf& l) { return k::ermitteln(l, textOr(args[0]), textOr(args[1])); }));
}
QX_FUNCTION(ListeKLR_KTRAEGER_Ermitteln) {
  return Value(k::mitLauf(k::kKtrBericht, [&](k::Lauf& l) { return k::ermitteln(l, textOr(args[0]), textOr(args[1])); }));
}
// Arguments are account, number, sign (1 or -1) and amount, put through all filters and, for cost
// centres, the split.
QX_FUNCTION(ListeKLR_KST_Einzelwerte) {
  return Value(k::mitLauf(k::kKstBericht, [&](k::Lauf& l) {
    return k::einzelwerte(l, textOr(args[0]), textOr(args[1]), numberOr(args[2]), numberOr(args[3]));
  }));
}
QX_FUNCTION(ListeKLR_KTRAEGER_Einzelwerte) {
  return Value(k::mitLauf(k::kKtrBericht, [&](k::Lauf& l) {
    return k::einzelwerte(l, textOr(args[0]), textOr(args[1]), numberOr(args[2]), numberOr(args[3]));
  }));
}
// Enters without the filters of Einzelwerte and without a split: ranges of account and number,
// existence and validity are up to the caller.
QX_FUNCTION(ListeKLR_KST_Eintrag) {
  k::mitLauf(k::kKstBericht, [&](k::Lauf& l) {
    k::eintrag(l, textOr(args[0]), textOr(args[1]), numberOr(args[2]), numberOr(args[3]));
    return 0;
  });
  return Value();
}
QX_FUNCTION(ListeKLR_KTRAEGER_Eintrag) {
  k::mitLauf(k::kKtrBericht, [&](k::Lauf& l) {
    k::eintrag(l, textOr(args[0]), textOr(args[1]), numberOr(args[2]), numberOr(args[3]));
    return 0;
  });
  return Value();
}
QX_FUNCTION(KLR_KST_NR) { return Value(k::kstWahl(textOr(args[0]))); }
// Writes the spreadsheet from ZWIWERTE as it stands; the private cDruckArt has to name the kind
// the table was built for.
QX_FUNCTION(KLR_KST_excel) { return Value(k::berichtExcel(k::kKstBericht)); }
QX_FUNCTION(KLR_KTRAEGER_excel) { return Value(k::berichtExcel(k::kKtrBericht)); }
