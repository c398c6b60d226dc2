// The sheet import commands: WRITEDBF, APPENDBF and APPENDDBF read chosen
// columns of a sheet into the fields of a table; EXPORT writes a whole sheet
// as a header file (.DBI), a text file (.ASC) and a table (.DBF).
#include <algorithm>
#include <cmath>

#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/spreadsheet/hilfen.h"
#include "basics/function/spreadsheet/lauf_intern.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::spreadsheet {

using lang::Value;

namespace {

// The empty rows WRITEDBF reads past before it takes the sheet as ended.
constexpr int kLeerzeilen = 100;

// Formatting 30 wide with 0 decimals pads on the left, and the trim takes the blanks off, so a
// character field gets bare digits.
std::string zahlText30(double d) { return textutil::trim(lang::numberToText(lang::numberValue(d, 0), 30, 0)); }

}  // namespace

// Handles lines such as WRITEDBF Tabelle1 KUNDEN {{"A",1},{"C",3}}: sheet, table, then pairs of
// sheet column and field number. The line is the caller's own string and is cut down step by step
// here, so an error raised later is reported with what is left of it.
void befehlWriteDbf(Lauf& l, std::string& zeile) {
  const std::size_t k = zeile.find('{');
  if (k == std::string::npos) {
    melden(l, "Falsch " + zeile);
    return;
  }
  // The list is evaluated while the line is still whole, because the view points into the string
  // that the next statement replaces.
  const Value karte = feldListe(std::string_view(zeile).substr(k), "WRITEDBF");
  zeile = zeile.substr(0, k);
  lang::PrivateScope scope;
  const bool loeschen = zeile.rfind("WRITE", 0) == 0;
  lang::declarePrivate("tfLoesch", Value(loeschen));
  // Nine characters fit all three command words: "WRITEDBF " and "APPENDBF " with their blank,
  // "APPENDDBF" without it, whose blank the trim removes.
  zeile = textutil::trim(zeile.substr(std::min<std::size_t>(zeile.size(), 9)));
  const std::size_t blank = zeile.find(' ');
  const std::string blattName = textutil::trim(zeile.substr(0, blank));
  const std::string tabelle = blank == std::string::npos ? std::string() : textutil::trim(zeile.substr(blank));
  // The sheet is fetched before the table is opened and emptied, so an error raised here leaves
  // the table as it was.
  const Value blatt = autoGet(l.app, "Sheets", {Value(blattName)});
  table::WorkArea* vorher = table::currentArea();
  table::WorkArea* a = table::useArea(true, "", tabelle, "dbfDatei", false);
  if (!a) lang::raiseError(lang::kGenOpen, "Open error", tabelle);
  if (loeschen) a->zap();
  struct Paar {
    std::string spalte;
    int feld;
    char typ;
  };
  std::vector<Paar> paare;
  const auto felder = a->structure();
  for (std::size_t i = 1; i <= laenge(karte); ++i) {
    const Value& p = element(karte, i, "WRITEDBF");
    if (!p.isArray()) lang::raiseError(lang::kGenArg, "Argument error: no array", "WRITEDBF", {p});
    const std::string spalte = textElement(p, 1, "WRITEDBF");
    const Value& nr = element(p, 2, "WRITEDBF");
    // A field number that is no number becomes 0 and so fails the same bound check as a number
    // outside 1 to the field count.
    const long long f = nr.isNumber() ? static_cast<long long>(nr.asDouble()) : 0;
    if (f < 1 || f > static_cast<long long>(felder.size()))
      lang::raiseError(lang::kGenBound, "Bound error: field number", "WRITEDBF", {nr});
    paare.push_back({spalte, static_cast<int>(f), felder[static_cast<std::size_t>(f - 1)].type});
  }
  // Reading stops after 100 empty rows in a row: an empty row between
  // filled ones starts the count anew.
  int leer = 0;
  // A row counts as empty when none of the listed columns gives a usable value, even if other
  // columns are filled. With the last such value in row 5, rows 6 to 105 are still read. Row 1 is
  // read like the others, so headings are imported too where they fit the field type.
  for (long row = 1; leer < kLeerzeilen && row <= 99999; ++row) {
    const std::string rowText = std::to_string(row);
    bool angelegt = false;
    for (const Paar& p : paare) {
      const Value v = autoGet(autoCall(blatt, "Range", {Value(p.spalte + rowText)}), "Value");
      Value wert;
      // Text goes only into C fields, numbers into N fields or, as digits, into C fields. Every
      // other pairing, and empty text, leaves the field untouched and does not make the row count
      // as filled.
      if (v.isText() && !v.text().empty() && p.typ == 'C') wert = Value(OEM2DOS(v.text()));
      else if (v.isNumber() && p.typ == 'N') wert = Value(v.asDouble());
      else if (v.isNumber() && p.typ == 'C') wert = Value(OEM2DOS(zahlText30(v.asDouble())));
      else continue;
      // The record is appended at the first usable value, so an empty row leaves no blank record
      // in the table.
      if (!angelegt) {
        a->append();
        angelegt = true;
      }
      a->put(p.feld, wert);
    }
    if (angelegt) {
      a->commit();
      leer = 0;
    } else {
      ++leer;
    }
  }
  // The table is closed again: nothing reads the alias afterwards, and a
  // second import command of the script opens it anew.
  table::selectArea(a->number());
  table::closeArea();
  // If the area current before was this very one, it has just been closed and must not be selected
  // again.
  if (vorher && vorher != a) table::selectArea(vorher->number());
}

void befehlExport(Lauf& l, std::string& zeile) {
  auto& settings = lang::threadSettings();
  const int dezimalen = settings.decimals;
  settings.decimals = 4;
  // The destructor puts the caller's decimals back on every way out, also when an error is raised
  // in the middle of the export.
  struct Zurueck {
    lang::ThreadSettings& s;
    int d;
    ~Zurueck() { s.decimals = d; }
  } zurueck{settings, dezimalen};
  lang::PrivateScope scope;
  lang::declarePrivate("nFeldArtNr", Value(0.0));
  std::string rest = textutil::trim(zeile.substr(7));
  const std::size_t blank = rest.find(' ');
  const std::string blattName = rest.substr(0, blank);
  std::string basis = blank == std::string::npos ? std::string() : textutil::trim(rest.substr(blank));
  // The optional third word limits the columns: EXPORT Blatt1 C:\X\ABC 12 reads the headings from
  // A1 to L1. Without it 40 columns are looked at.
  int anzahl = 40;
  const std::size_t b2 = basis.find(' ');
  if (b2 != std::string::npos) {
    anzahl = static_cast<int>(std::strtod(textutil::trim(basis.substr(b2)).c_str(), nullptr));
    basis = basis.substr(0, b2);
  }
  const Value blatt = autoCall(autoGet(l.app, "Sheets"), "Item", {Value(blattName)});
  const std::string crlf = "\r\n";
  if (strfile("[KOPF]" + crlf, basis + ".DBI", false) != 0)
    lang::raiseError(lang::kGenWrite, "Write error", basis + ".DBI");
  auto zelle = [](const Value& v) -> std::string {
    // A value's text for the export files; "" for no value.
    if (v.isNil()) return {};
    // A false cell counts as empty, while a true one ends the export with an error.
    if (v.isLogical()) {
      if (!v.logical()) return {};
      lang::raiseError(lang::kGenArg, "Argument error: logical cell", "EXPORT", {v});
    }
    std::string t;
    if (v.isText()) t = ExcelOEM2DOS(v.text());
    // A whole number (an account, a document number) is its digits, not
    // "1360.0000"; a date cell comes as a date.
    else if (v.isNumber() && std::fabs(v.asDouble()) < 1e15 && v.asDouble() == std::floor(v.asDouble()))
      t = std::to_string(static_cast<long long>(v.asDouble()));
    else t = strExcel(v);
    t = textutil::trim(t);
    // The text is later put between double quotes, so a quote inside it becomes an apostrophe.
    std::replace(t.begin(), t.end(), '"', '\'');
    return t;
  };
  const Value kopf = autoGet(autoCall(blatt, "Range", {Value("A1:" + Zahl2BuchStabe(anzahl) + "1")}), "Value");
  const Value kopfZeile = kopf.isArray() && !kopf.arr().items.empty() ? kopf.arr().items[0] : Value::newArray();
  int artNr = 0;
  std::string dbi;
  for (std::size_t i = 0; kopfZeile.isArray() && i < kopfZeile.arr().items.size(); ++i) {
    const Value& v = kopfZeile.arr().items[i];
    // The first empty heading ends the table: with headings in A1 to C1 and nothing in D1, the
    // count becomes 3. If A1 itself is empty, the requested count stays.
    if (v.isNil()) break;
    anzahl = static_cast<int>(i) + 1;
    std::string t = v.isText() ? OEM2DOS(v.text()) : strExcel(v);
    t = textutil::trim(t);
    std::replace(t.begin(), t.end(), '"', '\'');
    if (std::string("ARTNR,ARTIKELNUMMER,ARTIKELNR,").find(lang::upperText(t) + ",") != std::string::npos)
      artNr = anzahl;
    char nr[16];
    std::snprintf(nr, sizeof nr, "%03d", anzahl % 1000);
    dbi += std::string(nr) + "=\"" + t + "\"" + crlf;
  }
  lang::setVariable("nFeldArtNr", Value(static_cast<double>(artNr)));
  char zahl[16];
  std::snprintf(zahl, sizeof zahl, "%10d", anzahl);
  dbi += "[FELDER]" + crlf + "Anzahl=" + zahl + crlf;
  if (strfile(dbi, basis + ".DBI", true) != 0) lang::raiseError(lang::kGenWrite, "Write error", basis + ".DBI");
  // Creating the file empty first makes an unwritable target fail before the rows are read.
  if (strfile("", basis + ".ASC", false) != 0) lang::raiseError(lang::kGenWrite, "Write error", basis + ".ASC");
  const Value benutzt = autoGet(blatt, "usedRange");
  const long zeilen = static_cast<long>(autoGet(autoGet(benutzt, "Rows"), "Count").asDouble());
  const Value fortschritt = QxProgressMini(static_cast<double>(zeilen), "Datei wird verarbeitet");
  auto progress = progressOf(fortschritt);
  std::vector<std::size_t> breite(static_cast<std::size_t>(std::max(anzahl, 0)), 0);
  std::string asc;
  const std::string letzte = Zahl2BuchStabe(anzahl);
  for (long row = 2; row <= std::min<long>(zeilen + 1, 99999); ++row) {
    if (progress) progress->weiter();
    const std::string r = std::to_string(row);
    const Value werte = autoGet(autoCall(blatt, "Range", {Value("A" + r + ":" + letzte + r)}), "Value");
    std::vector<Value> reihe =
        werte.isArray() && !werte.arr().items.empty() && werte.arr().items[0].isArray() ? werte.arr().items[0].arr().items
                                                                                      : std::vector<Value>{};
    // The article number is taken as the cell shows it, so a 123 formatted as 00123 keeps its
    // zeros.
    if (artNr > 0 && static_cast<std::size_t>(artNr) <= reihe.size())
      reihe[static_cast<std::size_t>(artNr - 1)] =
          autoGet(autoCall(blatt, "Cells", {Value(static_cast<double>(row)), Value(static_cast<double>(artNr))}), "Text");
    std::string z;
    bool etwas = false;
    for (int c = 0; c < anzahl; ++c) {
      const Value v = static_cast<std::size_t>(c) < reihe.size() ? reihe[static_cast<std::size_t>(c)] : Value();
      std::string t = zelle(v);
      // A numeric 0 is exported as an empty field; a text "0" stays.
      if (v.isNumber() && v.asDouble() == 0) t.clear();
      if (!t.empty()) {
        z += "\"" + t + "\";";
        breite[static_cast<std::size_t>(c)] = std::max(breite[static_cast<std::size_t>(c)], t.size());
        etwas = true;
      } else {
        z += ";";
      }
    }
    // Rows without content are left out, so line numbers of the text file need not match sheet
    // rows.
    if (etwas) asc += z + crlf;
  }
  if (progress) progress->ende();
  if (strfile(asc, basis + ".ASC", false) != 0) lang::raiseError(lang::kGenWrite, "Write error", basis + ".ASC");
  while (!breite.empty() && breite.back() == 0) breite.pop_back();
  if (breite.empty()) lang::raiseError(lang::kGenArg, "Argument error: no column", "EXPORT", {});
  table::Structure felder;
  // Only empty columns at the end were dropped; one in between keeps its place so that the fields
  // match the text file. Widths 4, 0, 12, 0 give F001 with 4, F002 with 1 and F003 with 12
  // characters.
  for (std::size_t c = 0; c < breite.size(); ++c) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03u", static_cast<unsigned>((c + 1) % 1000));
    felder.push_back({name, 'C', static_cast<int>(std::clamp<std::size_t>(breite[c], 1, 254)), 0});
  }
  const std::string dbf = QxGetDir(basis + ".DBF");
  table::Table::create(basis.find_first_of("\\:") == std::string::npos ? dbf : basis + ".DBF", felder);
  table::WorkArea* vorher = table::currentArea();
  table::WorkArea* a = table::useArea(true, "", basis.find_first_of("\\:") == std::string::npos ? dbf : basis + ".DBF",
                                      "zwiexcel", false);
  if (!a) lang::raiseError(lang::kGenOpen, "Open error", basis + ".DBF");
  // The text file must be complete and the table open under this alias before the rows can be
  // appended.
  QxAppendTXT("zwiexcel", basis + ".ASC", ";");
  table::closeArea();
  if (vorher) table::selectArea(vorher->number());
}

}  // namespace qx::spreadsheet
