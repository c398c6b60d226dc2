// The workbook model behind the spreadsheet scripts: the workbooks the run
// opened, their sheets, cells, formats and charts, as the spreadsheet
// program would hold them.  Workbooks are read from dBase tables, CSV and
// XLSX files (XLS through LibreOffice when it is installed) and written as
// XLSX (libxlsxwriter) or CSV; a print makes a PDF.  Texts in cells are in
// code page 1252, as the spreadsheet program hands them over; formulas are
// kept in the German local syntax they were written in and translated when
// a workbook is saved or computed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::spreadsheet {

// The format of a cell (or of a whole column or row).  Unset members stay
// at the workbook's default.
struct Format {
  std::optional<bool> bold, italic, underline, wrap;
  std::optional<double> size;
  std::optional<std::string> font, numberFormat;  // number format as written (German)
  std::optional<int> colorIndex, fillIndex, hAlign, vAlign;
  std::optional<long> color, fill;  // RGB as the automation gives it (0xBBGGRR)
  // Borders per edge: 7 left, 8 top, 9 bottom, 10 right (index - 7).
  struct Rand {
    std::optional<int> lineStyle, weight, colorIndex;
  };
  Rand rand[4];
  bool leer() const;
  void ueber(const Format& o);  // takes over every member set in o
};

struct Zelle {
  enum class Art { Leer, Text, Zahl, Logisch, Formel };
  Art art = Art::Leer;
  std::string text;  // text (cp1252) or the formula as written
  double zahl = 0;   // number, logical (0/1) or the formula's last value
  bool formelText = false;  // a formula whose last value is a text
  std::string formelWert;   // that text
  int format = -1;          // index into Blatt::formate
};

// A chart as the chart commands leave it.
struct Diagramm {
  int typ = -4102;
  std::string datenBlatt, quelle;  // source sheet and range (series in columns)
  std::string ort;                 // sheet the chart is placed on
  bool hatTitel = false, hatLegende = false, beschriftung = false, legendeGeloescht = false;
  std::string titel;
  int legendePos = 0;
  struct Reihe {
    std::string name, werte, kategorien;  // name text, value and category ranges (A1)
    bool unsichtbar = false;               // no fill, no border (the Gantt offset)
    int farbe = -1;                        // colour index of its fill
  };
  std::vector<Reihe> reihen;  // explicit series (CHART-GANTT); empty: from quelle
  double hauptEinheit = 0, minimum = 0;
  bool hatMinimum = false;
};

struct Seite {  // page setup
  std::optional<int> orientation;  // 1 portrait, 2 landscape
  std::optional<double> left, right, top, bottom, header, footer;  // points
  std::optional<std::string> centerHeader, leftHeader, rightHeader, centerFooter, leftFooter, rightFooter,
      printTitleRows;
  std::optional<int> zoom, fitWide, fitTall, paperSize;
  std::optional<bool> landscapeFit;
};

struct Blatt {
  std::string name;
  std::vector<std::vector<Zelle>> zeilen;  // [row-1][col-1]
  std::vector<Format> formate;
  std::map<int, double> breiten, hoehen;   // column widths, row heights (points)
  std::map<int, int> spaltenFormat, zeilenFormat;  // whole-column / whole-row formats
  std::map<int, bool> autoBreite;          // columns fitted to their contents
  int fixZeile = 0, fixSpalte = 0;         // freeze panes: rows above, columns left
  bool nullwerte = true;                   // zeros shown
  bool diagrammBlatt = false;              // a chart sheet (Charts.Add before Location)
  Seite seite;
  std::vector<std::shared_ptr<Diagramm>> diagramme;

  int zeilenAnzahl() const { return static_cast<int>(zeilen.size()); }
  int spaltenAnzahl() const;
  const Zelle* zelle(int row, int col) const;
  Zelle& zelleSchreiben(int row, int col);
  Format& formatSchreiben(int row, int col);
  const Format* formatVon(int row, int col) const;
  void zeilenEinfuegen(int vor, int anzahl);
  void spaltenLoeschen(int von, int bis);
  void spaltenEinfuegen(int vor, int anzahl);
};

// A defined name of a workbook: a name for a cell or range ("name1" for
// 'Bonus'!$B$3), for the whole workbook or for one of its sheets.
struct Name {
  std::string name;
  int blatt = -1;      // the sheet (index into Mappe::blaetter) it belongs to; -1 the workbook
  std::string bezug;   // what it stands for, as the file writes it, without "="
};

struct Mappe {
  std::string datei;  // the Windows path it was opened from or saved to
  std::vector<std::unique_ptr<Blatt>> blaetter;
  std::vector<Name> namen;  // the defined names, in the file's order
  int aktiv = 0;
  bool gespeichert = true;  // "Saved": no change since opened or saved
  bool ooxml = false;       // read from a workbook file in the XLSX format (whatever its extension)
  Blatt& aktivesBlatt() { return *blaetter[static_cast<std::size_t>(aktiv)]; }
  Blatt* blatt(std::string_view name);  // any case; nullptr when none
  Blatt& neuesBlatt(std::string name = {});
  // The defined name (any case) as seen from a sheet: that sheet's own name
  // before the workbook's.  nullptr when none.
  const Name* nameVon(std::string_view name, const Blatt* von) const;
};

// An A1 reference: "B3", "A1:H1", "B:BZ", "3:3", "$A$1", "Tabelle1!A1".
// Whole columns have row1 = 1, row2 = 0 (open end); whole rows col2 = 0.
struct Bezug {
  std::string blatt;
  int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
  bool ganzeSpalten = false, ganzeZeilen = false;
};
bool bezugLesen(std::string_view text, Bezug& out);
// A reference or a defined name of the workbook, seen from a sheet: the
// sheet (the named one or von) and the reference on it.  false when the
// text is neither a reference nor a name that stands for one, or names a
// sheet the workbook does not have.
bool bezugOderName(Mappe& m, Blatt* von, std::string_view text, Blatt*& blatt, Bezug& out);
int spaltenNummer(std::string_view letters);  // "A" 1, "AA" 27; 0 when no letters
std::string spaltenBuchstaben(int n);

// The German formula syntax in the file format's English one: function
// names (WENN IF, UND AND, ODER OR, SUMME SUM ...), ";" to ",", decimal
// commas in numbers to points; texts in quotes unchanged.
std::string formelEnglisch(std::string_view german);
// A German number format ("#.##0,00", "0,0 %", "TT.MM.JJJJ", "MM.JJJJ",
// "Standard") in the file format's notation ("#,##0.00", "0.0 %",
// "dd.mm.yyyy", "mm.yyyy", "General"), and back.  Quoted texts, escaped
// characters and bracketed parts stay as they are.
std::string zahlenformatEnglisch(std::string_view german);
std::string zahlenformatDeutsch(std::string_view english);
// True for a German date or time format (it has T, M, J, h or s).
bool istDatumsformat(std::string_view german);
// The spreadsheet's day number (1900 system) of a date's Julian day and
// back.  The 1900 system counts a 29 February 1900 (day 60) that never
// was, so the days before 1 March 1900 are one lower than the days after
// (1 January 1900 is day 1); day 60 reads as 28 February.  A day before
// 1 January 1900 has no day number of its own (day 1 is taken, day 0 is a
// time of day and negative days no date to the readers): none, and such a
// date is written as its text (datumAlsText).  Read back, days of 0 and
// below count from 30 December 1899, as LibreOffice reads them.
std::optional<double> tagNummer(std::int32_t julian);
std::int32_t julianTag(double tagNummer);
// "TT.MM.JJJJ" of a Julian day.
std::string datumAlsText(std::int32_t julian);
// A day number of the spreadsheet (1900 system, fraction = time of day) in
// a German date format: TT day, MM month (MMM, MMMM its name), JJ/JJJJ
// year, hh:MM:ss time.
std::string datumsText(double tagNummer, std::string_view german);
// The German number format a cell shows with (its own, else its column's).
std::string zahlenformatVon(const Blatt& b, int row, int col);

// Computes every formula of the workbook (their cached values).
void berechnen(Mappe& m);
// The same for the formulas of one rectangle of a sheet (and what they use).
void berechnen(Mappe& m, Blatt& b, int row1, int col1, int row2, int col2);

// Reading and writing.  The paths are native (Linux) paths; ext is the
// upper-case extension with its point.  false and a reason on failure.
bool ladeDbf(Mappe& m, const std::string& windowsPfad, std::string& fehler);
bool ladeCsv(Mappe& m, const std::string& nativ, const std::string& blattName, std::string& fehler);
bool ladeXlsx(Mappe& m, const std::string& nativ, std::string& fehler);
bool speichereXlsx(Mappe& m, const std::string& nativ, std::string& fehler);
bool speichereCsv(Mappe& m, const std::string& nativ, std::string& fehler);
// The active sheet as a PDF (the print); false and a reason on failure.
bool druckePdf(Mappe& m, const std::string& windowsPfad, std::string& fehler);
// The text the sheet displays for a cell (number formats applied roughly:
// decimals and thousands of the format, percent).
std::string zellText(const Blatt& b, int row, int col);

// True when every byte of the text is below 128: such a text reads the same
// in code page 1252, 850 and UTF-8, so no conversion need copy it.
inline bool nurAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace qx::spreadsheet
