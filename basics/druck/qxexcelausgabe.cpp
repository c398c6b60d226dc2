// The least spreadsheet-script interpreter: runs the scripts the spreadsheet
// output of a print writes, and saves the workbook as XLSX (libxlsxwriter)
// or CSV.  Registered under its name, so a fuller interpreter registered
// under the same name replaces it.
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "basics/druck/excel.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

// One cell of the sheet. A number sits in zahl with istZahl set; a text or a formula sits in text,
// and formel tells them apart. A formula's result is not stored but worked out by summe when the
// sheet is saved.
struct Zelle {
  std::string text;  // UTF-8
  double zahl = 0;
  bool istZahl = false;
  bool formel = false;
};

// The sheet in memory, filled by laden and the RANGE lines and written by speichern. Empty cells
// have no entry. The maps keep rows and columns ascending, which the XLSX writer depends on;
// spalten is the width of each CSV line.
struct Blatt {
  std::map<int, std::map<int, Zelle>> zeilen;  // 1-based row, 1-based column
  std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> fett;  // (row,col) from-to
  std::set<int> breiteSpalten;
  int spalten = 0;
};

std::string upper(std::string_view s) { return lang::upperText(s); }

// "B12" -> row 12, column 2; "B" alone -> row 0.
bool zelle(std::string_view ref, int& row, int& col) {
  col = 0;
  row = 0;
  std::size_t i = 0;
  while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) {
    // Column letters count in base 26 without a zero: "Z" is 26, "AA" is 1 * 26 + 1 = 27, "AB" is
    // 28.
    col = col * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
    ++i;
  }
  while (i < ref.size() && std::isdigit(static_cast<unsigned char>(ref[i]))) row = row * 10 + (ref[i++] - '0');
  // Anything after the digits, as in "B12:C3", makes the reference invalid, so callers split a
  // range at the colon first. A missing row is no error here; callers that need one check for 0.
  return col > 0 && i == ref.size();
}

// The elements of "{"a","b",.t.}": quoted texts and bare words.
std::vector<std::string> elemente(std::string_view s) {
  std::vector<std::string> out;
  // The outermost braces count, so a brace inside a quoted text does no harm. Without a pair the
  // list is empty and the callers skip the line.
  const std::size_t a = s.find('{'), b = s.rfind('}');
  if (a == std::string_view::npos || b == std::string_view::npos || b < a) return out;
  std::string_view in = s.substr(a + 1, b - a - 1);
  std::size_t i = 0;
  while (i < in.size()) {
    while (i < in.size() && (in[i] == ' ' || in[i] == ',')) ++i;
    // Runs of blanks and commas are skipped as one separator, so an element left out entirely
    // moves the later ones forward; an empty text has to be written as "".
    if (i >= in.size()) break;
    if (in[i] == '"' || in[i] == '\'') {
      const char q = in[i++];
      const std::size_t e = in.find(q, i);
      out.emplace_back(in.substr(i, e == std::string_view::npos ? std::string_view::npos : e - i));
      // A text without its closing quote takes the rest of the list.
      i = e == std::string_view::npos ? in.size() : e + 1;
    } else {
      const std::size_t e = in.find(',', i);
      std::string w(in.substr(i, e == std::string_view::npos ? std::string_view::npos : e - i));
      while (!w.empty() && w.back() == ' ') w.pop_back();
      out.push_back(w);
      i = e == std::string_view::npos ? in.size() : e;
    }
  }
  return out;
}

// The sheet's formulas in the notation of the file format: SUMME is SUM,
// and arguments are separated by commas.
std::string formel(std::string f) {
  // Positions found in the upper-cased copy are used on f, so both must have the same length. The
  // loop ends because SUM( no longer contains SUMME(. Example: "=Summe(B3:B9)" becomes
  // "=SUM(B3:B9)".
  for (std::size_t p; (p = upper(f).find("SUMME(")) != std::string::npos;) f.replace(p, 6, "SUM(");
  std::replace(f.begin(), f.end(), ';', ',');
  return f;
}

// The value of a SUM over one rectangle, for the cached result and CSV.
double summe(const Blatt& b, const std::string& f) {
  const std::string u = upper(f);
  const std::size_t a = u.find("SUM("), e = u.find(')', a);
  if (a == std::string::npos || e == std::string::npos) return 0;
  const std::string bereich = u.substr(a + 4, e - a - 4);
  const std::size_t c = bereich.find(':');
  int r1, c1, r2, c2;
  // Only a range with a colon is worked out; a single cell or another function gives 0 as the
  // result.
  if (c == std::string::npos || !zelle(bereich.substr(0, c), r1, c1) || !zelle(bereich.substr(c + 1), r2, c2)) return 0;
  double s = 0;
  // Starts at the first row present from r1 on, so gaps cost nothing. Formula cells are left out,
  // so a total inside the range is not added again.
  for (auto it = b.zeilen.lower_bound(r1); it != b.zeilen.end() && it->first <= r2; ++it)
    for (const auto& [col, z] : it->second)
      if (col >= c1 && col <= c2 && z.istZahl && !z.formel) s += z.zahl;
  return s;
}

// Reads the data table into the sheet: field names in row 1, record n in row n + 1. The table is
// opened in an area of its own and the caller's area is selected again at the end, since the print
// may still be working in it.
bool laden(Blatt& b, const std::string& datei, std::string& fehler) {
  table::WorkArea* vorher = table::currentArea();
  table::WorkArea* a = nullptr;
  try {
    a = table::useArea(true, "", datei, "QXXLSQUELLE", true, true);
  } catch (const std::exception& e) {
    // Opening can fail by exception or by returning no area. The exception's text is kept, and the
    // general message below is used only when there is none.
    fehler = e.what();
  }
  if (!a) {
    if (fehler.empty()) fehler = datei + " kann nicht ge\x94" "ffnet werden";
    return false;
  }
  b.spalten = a->fieldCount();
  const table::Structure felder = a->structure();
  for (int c = 1; c <= b.spalten; ++c) b.zeilen[1][c].text = a->fieldName(c);
  int row = 2;
  for (a->goTop(); !a->eof(); a->skip(1), ++row) {
    for (int c = 1; c <= b.spalten; ++c) {
      const Value v = a->get(c);
      Zelle z;
      if (v.isNumber()) {
        z.istZahl = true;
        // The table keeps the value to its field's decimals: read it so.
        const double f = std::pow(10.0, std::min(felder[static_cast<std::size_t>(c - 1)].dec, 9));
        // With 2 decimals f is 100, so 89.4999999999 becomes 8950 / 100 = 89.5. The decimals are
        // capped at 9 to keep the factor small.
        z.zahl = std::round(v.asDouble() * f) / f;
      } else if (v.isText()) {
        std::string t = v.text();
        while (!t.empty() && t.back() == ' ') t.pop_back();
        // Blank texts leave no cell, so they are written neither to XLSX nor as more than an empty
        // CSV field.
        if (t.empty()) continue;
        z.text = os::cp850ToUtf8(t);
      } else {
        // Other value types, such as dates and logicals, are not taken over.
        continue;
      }
      // The row number counts on even for the first record, whose cells are dropped again below:
      // the second record therefore stands in row 3, where the script's references expect it.
      b.zeilen[row][c] = z;
    }
    // The data table's blank first record is the spreadsheet's empty row 2.
    if (row == 2) b.zeilen.erase(2);
  }
  table::closeArea();
  if (vorher) table::selectArea(vorher->number());
  return true;
}

// Both corners belong to the range, and the first must be the upper left one.
bool istFett(const Blatt& b, int row, int col) {
  for (const auto& [von, bis] : b.fett)
    if (row >= von.first && row <= bis.first && col >= von.second && col <= bis.second) return true;
  return false;
}

// A number in its shortest exact form ("89.5", "1234567890.12").
std::string zahlKurz(double v) {
  char buf[40];
  // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 prints as 0.3. Larger
  // values change to exponent form, from 1e+15 on.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string csvZelle(const Blatt& b, const Zelle& z) {
  std::string t;
  if (z.formel) t = zahlKurz(summe(b, z.text));
  else if (z.istZahl) t = zahlKurz(z.zahl);
  else t = z.text;
  // The decimal comma goes into numbers and results only; a text such as "Nr. 5" keeps its point.
  if (z.istZahl || z.formel) std::replace(t.begin(), t.end(), '.', ',');
  // The comma needs no quoting because the fields are separated by semicolons. Inside quotes a
  // quote is doubled: a "b" is written as "a ""b""".
  if (t.find_first_of(";\"\r\n") == std::string::npos) return t;
  std::string out = "\"";
  for (char c : t) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The extension of datei picks the format. On success gespeichert receives the full name really
// written, on failure fehler the reason; the caller decides by these two.
bool speichern(const Blatt& b, const std::string& datei, std::string& fehler, std::string& gespeichert) {
  // A bare name lies where the company's files lie.
  std::string ziel = datei.find_first_of("\\:") == std::string::npos ? QxGetDir(datei) : datei;
  const std::string u = upper(ziel);
  const std::size_t punkt = u.rfind('.');
  const std::string ext = punkt == std::string::npos ? std::string() : u.substr(punkt);
  if (ext == ".CSV") {
    std::string out;
    // Rows without cells are still written, so that line numbers match the sheet: with three
    // columns a missing row gives ";;".
    const int letzte = b.zeilen.empty() ? 0 : b.zeilen.rbegin()->first;
    for (int r = 1; r <= letzte; ++r) {
      auto it = b.zeilen.find(r);
      for (int c = 1; c <= b.spalten; ++c) {
        if (c > 1) out += ';';
        if (it == b.zeilen.end()) continue;
        auto z = it->second.find(c);
        if (z != it->second.end()) out += os::utf8ToCp1252(csvZelle(b, z->second));
      }
      out += "\r\n";
    }
    if (QxMemoWrite(out, ziel)) {
      gespeichert = ziel;
      return true;
    }
    fehler = ziel + " kann nicht geschrieben werden";
    return false;
  }
  // Any other extension is replaced, as the library writes XLSX only: LISTE.XLS is saved as
  // LISTE.XLSX.
  if (ext != ".XLSX") ziel = (punkt == std::string::npos ? ziel : ziel.substr(0, punkt)) + ".XLSX";
  const os::MappedPath m = os::toNativePath(ziel);
  if (!m) {
    fehler = m.error;
    return false;
  }
  lxw_workbook_options opt{};
  // In this mode the library flushes a row as soon as a later one begins, so cells must arrive row
  // by row. The ordered map in Blatt sees to that; an unordered container would lose cells.
  opt.constant_memory = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(m.path.c_str(), &opt);
  if (!wb) {
    fehler = ziel + " kann nicht angelegt werden";
    return false;
  }
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  lxw_format* fett = workbook_add_format(wb);
  format_set_bold(fett);
  std::map<int, std::size_t> breite;
  for (const auto& [row, zellen] : b.zeilen) {
    for (const auto& [col, z] : zellen) {
      // The library counts rows and columns from 0, the sheet from 1.
      const lxw_row_t r = static_cast<lxw_row_t>(row - 1);
      const lxw_col_t c = static_cast<lxw_col_t>(col - 1);
      lxw_format* f = istFett(b, row, col) ? fett : nullptr;
      std::size_t len;
      if (z.formel) {
        const double s = summe(b, z.text);
        // The result is stored beside the formula, so a viewer that does not recalculate shows it
        // too.
        worksheet_write_formula_num(ws, r, c, z.text.c_str(), f, s);
        len = zahlKurz(s).size();
      } else if (z.istZahl) {
        worksheet_write_number(ws, r, c, z.zahl, f);
        len = zahlKurz(z.zahl).size();
      } else {
        worksheet_write_string(ws, r, c, z.text.c_str(), f);
        len = z.text.size();
      }
      breite[col] = std::max(breite[col], len);
    }
  }
  for (int col : b.breiteSpalten) {
    // Two characters of margin, within 8 to 80: a longest entry of 20 gives 22, a column without
    // cells 8, one of 200 characters 80.
    const double w = std::clamp<double>(static_cast<double>(breite[col]) + 2, 8, 80);
    worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1), w, nullptr);
  }
  // The file is put together only here, so a full disk or a locked target shows up at this point.
  // The call frees wb in either case; it must not be used afterwards.
  const lxw_error e = workbook_close(wb);
  if (e != LXW_NO_ERROR) {
    fehler = lxw_strerror(e);
    return false;
  }
  gespeichert = ziel;
  return true;
}

}  // namespace

// Runs the script line by line on one sheet and returns 0, or -1 after a message. The order of the
// lines matters: USE fills the sheet, RANGE and AUTOFIT change it, and SAVEAS writes it as it
// stands at that moment. Lines with unknown words are passed over.
int qxexcelausgabe(const std::string& scriptFile) {
  std::string text;
  if (!ReadWholeFile(scriptFile, text)) {
    QxMsgBox("Excel-Ausgabe: " + scriptFile + " fehlt.");
    return -1;
  }
  Blatt b;
  bool geladen = false;
  std::string fehler, gespeichert;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t e = text.find('\n', start);
    // The last line counts even without a line end.
    if (e == std::string::npos) e = text.size();
    std::string zeile = text.substr(start, e - start);
    start = e + 1;
    if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
    const std::size_t blank = zeile.find(' ');
    const std::string wort = upper(zeile.substr(0, blank));
    // Only the first blank separates, so file names and texts with blanks arrive whole and in
    // their own case.
    const std::string rest = blank == std::string::npos ? std::string() : zeile.substr(blank + 1);
    if (wort == "USE") {
      // The first USE loads the data; a later one names the saved workbook.
      if (!geladen) {
        // A bare name lies beside the script.
        std::string quelle = rest;
        if (quelle.find_first_of("\\:") == std::string::npos) {
          const std::size_t bs = scriptFile.rfind('\\');
          if (bs != std::string::npos) quelle = scriptFile.substr(0, bs + 1) + quelle;
        }
        // Leaving the loop with fehler set also prevents the saving below, so no empty workbook is
        // written.
        if (!laden(b, quelle, fehler)) break;
        geladen = true;
      }
    } else if (wort == "RANGE") {
      const std::vector<std::string> el = elemente(rest);
      if (el.size() < 3) continue;
      const std::string eigenschaft = upper(el[1]);
      const std::size_t c = el[0].find(':');
      if (eigenschaft == "VALUE") {
        int r, col;
        // For a range only its first cell gets the value, and a bare column without a row is
        // skipped.
        if (!zelle(el[0].substr(0, c), r, col) || r == 0) continue;
        Zelle z;
        if (!el[2].empty() && el[2][0] == '=') {
          z.formel = true;
          z.text = formel(el[2]);
        } else {
          // The script is in code page 1252, whereas the table's texts are in 850; both become
          // UTF-8 in the sheet.
          z.text = os::cp1252ToUtf8(el[2]);
        }
        b.zeilen[r][col] = z;
        // A value to the right of the table's last field widens the sheet, or the CSV would leave
        // it out.
        b.spalten = std::max(b.spalten, col);
      } else if (eigenschaft == "FONT" && upper(el[2]) == "BOLD") {
        int r1, c1, r2, c2;
        if (!zelle(el[0].substr(0, c), r1, c1)) continue;
        // A single cell is a range whose two corners are the same.
        if (c == std::string::npos || !zelle(el[0].substr(c + 1), r2, c2)) r2 = r1, c2 = c1;
        b.fett.push_back({{r1, c1}, {r2, c2}});
      }
    } else if (wort == "AUTOFIT") {
      const std::vector<std::string> el = elemente(rest);
      if (el.empty()) continue;
      const std::size_t c = el[0].find(':');
      int r, c1 = 0, c2 = 0;
      zelle(el[0].substr(0, c), r, c1);
      if (c != std::string::npos) zelle(el[0].substr(c + 1), r, c2);
      // "A:C" marks columns 1 to 3; with "B" alone c2 stays 0 and only column 2 is marked. The
      // widths themselves are worked out when saving, from the cells present then.
      for (int col = c1; col <= std::max(c1, c2); ++col) b.breiteSpalten.insert(col);
    } else if (wort == "SAVEAS") {
      if (!speichern(b, rest, fehler, gespeichert)) break;
    }
  }
  // Reached without an error when the script has no SAVEAS.
  if (fehler.empty() && gespeichert.empty()) {
    // Nobody holds the workbook open for the clerk: it is saved beside the script.
    std::string ziel = scriptFile;
    // LISTE.SCR becomes LISTE.XLSX; the search ignores case.
    const std::size_t p = upper(ziel).rfind(".SCR");
    if (p != std::string::npos) ziel.replace(p, 4, ".XLSX");
    else ziel += ".XLSX";
    speichern(b, ziel, fehler, gespeichert);
  }
  // One error is enough for -1, even if an earlier SAVEAS had succeeded.
  if (!fehler.empty()) {
    QxMsgBox("Excel-Ausgabe nicht m\x94glich: " + fehler);
    return -1;
  }
  // Nobody sees the workbook open: the clerk is told where it lies.
  QxMsgBox("Excel-Ausgabe gespeichert: " + gespeichert);
  return 0;
}

QX_FUNCTION(qxexcelausgabe) { return Value(qxexcelausgabe(lang::args::textOr(args[0]))); }

}  // namespace qx
