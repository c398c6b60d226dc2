// The VAT advance return's entry (menu code "L/6"): QxListeUVA reads the
// report file QXLISTEUVA.INI (QXLISTEUVA_A.INI with "UVA=A" in the switch
// text) and the print marks, counts the variants and runs the variant form
// QxFib_ListeUVA.MSK; its buttons call ListeUVA with a code: designer,
// spreadsheet, print, toggling a print mark and the settings dialog that
// keeps tax office, address, tax-number parts and the EU tables in
// QXLISTEUVA.DBI.  UVAFeld gives the report file's [KOPF] values.
#include <algorithm>
#include <cctype>

#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/listen/rahmen.h"
#include "qxfibu/ust/uva.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// A plain, case-sensitive substring test on cp_para, made afresh at each call, so the switch text
// may hold other entries around it.
bool uvaA() { return textVar("cp_para").find("UVA=A") != std::string::npos; }
std::string berichtDatei() { return firmaVerzeichnis() + (uvaA() ? "QXLISTEUVA_A.INI" : "QXLISTEUVA.INI"); }
// Pads to two digits: 7 gives "07", 12 stays "12", 100 stays "100". Negative numbers pass through
// unpadded.
std::string zweiStellen(long long n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }

Value euZeile(const char* label, int basis, double satz, int gegen) {
  return Value::array({Value(std::string(label)), Value(basis), lang::numberValue(satz, 1), Value(gegen)});
}

// Used when no marks are stored. The fourth mark is the one ListeUVA_Druck tests before it calls
// Elster, so with these defaults a print does not file.
Value druckStandard() {
  Value a = Value::newArray();
  for (const char* m : {"JA", "JA", "JA", "NEIN", "JA", "JA", "JA", "JA"}) a.arr().items.push_back(Value(m));
  return a;
}

// The settings of section DATEN, by their variable names.
constexpr const char* kDaten[][2] = {
    {"FINANZAMT", "aFinanzamt"},      {"ADRESSE", "aFirmaAdr"},         {"FINANZAMTNR", "cFinanzAmtNr"},
    {"BEZIRKNR", "cBEZIRKNR"},        {"UNTERNR", "cUNTERNR"},          {"PZIFFER", "cPZIFFER"},
    {"EUDATEN", "aEUDaten"},          {"EUKREDIDATEN", "aEUKrediDaten"}, {"LEERE-UVA-POS", "cLeereUVAPos"},
    {"STEUER-NEU", "cSteuerNeu"}};

// An undeclared variable yields an empty Value instead of an error; callers test the type before
// using it.
Value variable(const char* name) {
  Value v;
  lang::tryGetVariable(name, v);
  return v;
}

// The defaults of the earlier settings table QXUST, when the company has it.
void altuvaUebernehmen() {
  Value famt = Value::newArray(), adr = Value::newArray();
  std::string nr, bezirk, unter, pz;
  table::KeepArea keep;
  table::WorkArea* a = nullptr;
  try {
    a = table::useArea(true, "", firmaVerzeichnis() + "QXUST.DBF", "ALTUVA", true, true);
  } catch (const lang::RuntimeError&) {
    // A company without the table is a normal case: a stays null, f then returns "" for each
    // field, and the variables are still set.
    a = nullptr;
  }
  // A column the table lacks also reads as "", so the field lists below need no check of their
  // own.
  auto f = [&](const char* n) { return a && a->fieldPos(n) ? feld(*a, n) : std::string(); };
  if (a) a->goTop();
  for (const char* n : {"FAMT_NAME", "FAMT_STR", "FAMT_ORT"}) famt.arr().items.push_back(Value(f(n)));
  // Fills up to seven elements, because the settings mask addresses aFinanzamt[1] to
  // aFinanzamt[7].
  for (int i = 0; i < 4; ++i) famt.arr().items.push_back(Value(""));
  for (int i = 1; i <= 7; ++i) adr.arr().items.push_back(Value(f(("ADR" + std::to_string(i)).c_str())));
  nr = f("FAMTNR");
  bezirk = f("BEZIRKNR");
  unter = f("UNTERNR");
  pz = f("PZIFFER");
  if (a) closedbf("ALTUVA");
  lang::setVariable("aFinanzamt", famt);
  lang::setVariable("aFirmaAdr", adr);
  lang::setVariable("cFinanzAmtNr", Value(nr));
  lang::setVariable("cBEZIRKNR", Value(bezirk));
  lang::setVariable("cUNTERNR", Value(unter));
  lang::setVariable("cPZIFFER", Value(pz));
  lang::setVariable("aEUDaten", uvaEuDatenStandard());
  lang::setVariable("cLeereUVAPos", Value("66"));
}

// Loads section DATEN into private variables, fills the gaps and writes the section back. Code -8
// lets the user edit in between; code 1 stores the completed values without a dialog, which
// ListeUVA_Druck uses when it finds no settings.
void einstellungen(long long code) {
  lang::PrivateScope scope;
  const Value dbi = INIRead("QXLISTEUVA.DBI");
  lang::declarePrivate("aFdaten", dbi);
  // Declared before the defaults are filled in, so that the values set below, also those from
  // altuvaUebernehmen, land in this scope and are found again by the write loop.
  for (const auto& k : kDaten) lang::declarePrivate(k[1], INIFind(dbi, Value("DATEN"), k[0]));
  // A missing tax-office array is taken to mean that nothing was stored yet. The call replaces the
  // address, number parts, aEUDaten and cLeereUVAPos as well, not just the tax office.
  if (!variable("aFinanzamt").isArray()) altuvaUebernehmen();
  if (!variable("aEUKrediDaten").isArray()) lang::setVariable("aEUKrediDaten", uvaEuKrediDatenStandard());
  const Value neu = variable("cSteuerNeu");
  // Blank or missing counts as "J"; a stored "N" is kept.
  if (!neu.isText() || trim(neu.text()).empty()) lang::setVariable("cSteuerNeu", Value("J"));
  if (code == -8) {
    lang::setVariable("n_lkey", Value(0));
    if (!lang::isFunction("QXEMASK")) {
      QxMsgBox("Programmteil QXEMASK nicht vorhanden");
      return;
    }
    lang::callFunction("QXEMASK", {Value("FI LISTE UVA EI"), Value("/T<Umsatzsteuer-Voranmeldung Einstellungen/T>")});
    // Esc leaves before the write, so defaults filled in above are not stored either.
    if (lkey() == 27) return;
  }
  // Starts from the whole file as loaded, so that section WERTE with the remembered periods and
  // print marks is written back along with the new DATEN.
  Value ini = variable("aFdaten");
  for (const auto& k : kDaten) ini = INISet(ini, Value("DATEN"), k[0], variable(k[1]));
  INIWrite(ini, "QXLISTEUVA.DBI");
}

}  // namespace

// For example "c:\qx__2\prog\" becomes "C:\QX__2\PROG\", then "C:\QX__2\", and the cut at "__"
// leaves "C:\QX\".
std::string uvaOhnePROG(const std::string& exe) {
  std::string s = exe;
  // The unsigned char parameter matters: toupper is undefined for negative values, which umlauts
  // can have as plain char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // Searches from the start after each removal, so a match formed by the joined remains goes too.
  // Every pass shortens the text, so the loop ends.
  for (std::size_t p; (p = s.find("\\PROG")) != std::string::npos;) s.erase(p, 5);
  if (const std::size_t p = s.find("__"); p != std::string::npos) s = s.substr(0, p) + "\\";
  return s;
}

std::string uvaProgrammVerzeichnis() {
  return lang::variableExists("cQXExeVerzeichnis") ? textVar("cQXExeVerzeichnis") : textVar("cQXExeVerzeichniss");
}

Value uvaEuDatenStandard() {
  // Five rows, the last one blank, because the settings mask edits rows 1 to 5 of the table.
  return Value::array({euZeile("zum Steuersatz von 19 v.H.", 89, 19.0, 61),
                       euZeile("zum Steuersatz von 7 v.H.", 93, 7.0, 61),
                       euZeile("zu anderen Steuersatz    ", 95, 0.0, 61),
                       euZeile("zum Steuersatz von 16 v.H.", 97, 16.0, 61),
                       euZeile("                         ", 0, 0.0, 0)});
}

// Position 54 is the 19 % row's: the 16 % row names no position of its own
// (naming 54 again would turn that position's sign back).
Value uvaEuKrediDatenStandard() {
  return Value::array({euZeile("zum Steuersatz von 19 v.H.", 54, 19.0, 67),
                       euZeile("zum Steuersatz von 7 v.H.", 55, 7.0, 67),
                       euZeile("zu anderen Steuersatz    ", 57, 0.0, 67),
                       euZeile("zum Steuersatz von 16 v.H.", 0, 16.0, 0),
                       euZeile("                         ", 0, 0.0, 0)});
}

int QxListeUVA() {
  lang::PrivateScope scope;
  Value tabellen = Value::newArray();
  lang::declarePrivate("nMax", Value(0));
  lang::declarePrivate("cQXExeVerzeichnisOhnePROG", Value(uvaOhnePROG(uvaProgrammVerzeichnis())));
  const Value ini = INIRead(berichtDatei());
  lang::declarePrivate("aUVAINI", ini);
  Value druck = INIFind(INIRead("QXLISTEUVA.DBI"), Value("WERTE"), "DRUCK");
  // An empty array counts as missing, since ListeUVA_Druck stores one when it has no marks to
  // save.
  if (!druck.isArray() || druck.arr().items.empty()) druck = druckStandard();
  lang::declarePrivate("aDruckListe", druck);
  ifopendbf(tabellen, "QXFIRMA", "FIRMA");
  // Closes the tables opened above on every way out, exceptions included. It holds a reference, so
  // tabellen must be declared before it.
  struct Rueckgabe {
    Value& t;
    ~Rueckgabe() { ifclosedbfAll(t); }
  } rueckgabe{tabellen};
  variantenFormular(ini, "UVA-", 10, "QXListeUVA.INI  fehlt/falsch",
                    [] { forms::QXPROJEKT(Value("QxFib_ListeUVA.MSK")); });
  return 0;
}

int ListeUVA(const Value& nUVAWahl) {
  lang::PrivateScope scope;
  lang::declarePrivate("nUVAWahl", nUVAWahl);
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  // The current ZWIPOS record number picks the variant: record 3 gives "03". Without a record it
  // is "00", which the toggle below rejects.
  lang::declarePrivate("cUVANr", Value(zweiStellen(z && !z->eof() ? static_cast<long long>(z->recno()) : 0)));
  lang::declarePrivate("cUVAListe", Value("01.LST"));
  // A choice that is not a number becomes 0 and does nothing.
  const long long code = nUVAWahl.isNumber() ? nUVAWahl.asInt() : 0;
  switch (code) {
    case -2:
      LiLaDruck(Value(berichtDatei()), Value("/DESIGNER"));
      break;
    case -3:
    // Both codes share one run; ListeUVA_Druck reads the private nUVAWahl and takes the
    // spreadsheet branch for -3, the print stack otherwise.
    case -5:
      ListeUVA_Druck();
      break;
    case -6: {
      Value marken;
      lang::tryGetVariable("aDruckListe", marken);
      const long long nr = std::atoll(textVar("cUVANr").c_str());
      if (marken.isArray() && nr >= 1 && static_cast<std::size_t>(nr) <= marken.arr().items.size()) {
        // Marks count from 1, so "03" changes items[2]. Nothing sets marken back into aDruckListe,
        // so the toggle depends on both holding the same array.
        Value& m = marken.arr().items[nr - 1];
        m = Value(m.isText() && m.text() == "JA" ? "NEIN" : "JA");
      }
      break;
    }
    case -8:
    case 1:
      einstellungen(code);
      break;
    default:
      break;
  }
  return 0;
}

// Needs the private aUVAINI, which QxListeUVA or ListeUVA_Druck declares for the calls below it.
Value UVAFeld(const std::string& cPara) {
  Value ini;
  lang::tryGetVariable("aUVAINI", ini);
  return INIFind(ini, Value("KOPF"), cPara);
}

}  // namespace qx::fibu::listen

namespace {

using qx::lang::Value;
namespace listen = qx::fibu::listen;

QX_FUNCTION(QxListeUVA) { return Value(listen::QxListeUVA()); }
QX_FUNCTION(ListeUVA) { return Value(listen::ListeUVA(args[0])); }
QX_FUNCTION(UVAFeld) { return listen::UVAFeld(qx::lang::args::textOr(args[0])); }

}  // namespace
