// The workbook model: references, formulas (translation and computation),
// reading DBF/CSV/XLSX and writing XLSX/CSV/PDF.
#include "basics/function/spreadsheet/mappe.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

#include "basics/function/helpers/codepage.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/library_function.h"
#include "platform/os/codepage.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/pdf/pdf.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"
#include "platform/text/escape.h"

namespace qx::spreadsheet {

namespace {

// Cells live in rows of unequal length, and a cell refers to its format by index into its sheet's
// format list. Reference texts become row and column numbers through bezugLesen. A formula cell
// keeps its text; berechnen walks such cells, formelEnglisch translates the text, and Rechner
// splits it into tokens, evaluates them and stores the result in the same cell. zellText and the
// CSV and PDF writers read these stored results, so computing must come first; both writers start
// with it. The DBF and CSV loaders append a new sheet, while XLSX work goes to a separately loaded
// library.
std::string gross(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// ---- formats, sheets, workbooks ---------------------------------------------

bool Format::leer() const {
  // These tests ask whether a property is set, not what it says: a bold that is explicitly false
  // still makes the format non-empty, because it can override another format in ueber.
  if (bold || italic || underline || wrap || size || font || numberFormat || colorIndex || fillIndex || hAlign ||
      vAlign || color || fill)
    return false;
  for (const Rand& r : rand)
    if (r.lineStyle || r.weight || r.colorIndex) return false;
  return true;
}

// Lays o over this format. Only what o sets replaces a value here, so an unset property leaves the
// old one standing, and an explicit false or 0 in o still wins.
void Format::ueber(const Format& o) {
  auto nimm = [](auto& ziel, const auto& quelle) {
    if (quelle) ziel = quelle;
  };
  nimm(bold, o.bold), nimm(italic, o.italic), nimm(underline, o.underline), nimm(wrap, o.wrap);
  nimm(size, o.size), nimm(font, o.font), nimm(numberFormat, o.numberFormat);
  nimm(colorIndex, o.colorIndex), nimm(fillIndex, o.fillIndex), nimm(hAlign, o.hAlign), nimm(vAlign, o.vAlign);
  nimm(color, o.color), nimm(fill, o.fill);
  // Borders merge per edge and per property, so giving one edge a new weight keeps its line style
  // and colour.
  for (int i = 0; i < 4; ++i) {
    nimm(rand[i].lineStyle, o.rand[i].lineStyle);
    nimm(rand[i].weight, o.rand[i].weight);
    nimm(rand[i].colorIndex, o.rand[i].colorIndex);
  }
}

// Rows are as long as their last written cell, so the width is that of the longest row; a sheet
// without rows has width 0.
int Blatt::spaltenAnzahl() const {
  std::size_t n = 0;
  for (const auto& z : zeilen) n = std::max(n, z.size());
  return static_cast<int>(n);
}

// Rows and columns count from 1. A position outside the stored cells gives nullptr, which callers
// treat like an empty cell. The pointer goes into a vector and is lost when the sheet grows.
const Zelle* Blatt::zelle(int row, int col) const {
  if (row < 1 || col < 1 || row > zeilenAnzahl()) return nullptr;
  const auto& z = zeilen[static_cast<std::size_t>(row - 1)];
  if (col > static_cast<int>(z.size())) return nullptr;
  return &z[static_cast<std::size_t>(col - 1)];
}

// Grows the sheet just far enough to hold the cell: writing column 5 of a two-cell row adds three
// cells to that row only. Row and column must be at least 1, as nothing checks them here. A
// reference returned earlier may dangle after a later call that grows the rows.
Zelle& Blatt::zelleSchreiben(int row, int col) {
  if (row > zeilenAnzahl()) zeilen.resize(static_cast<std::size_t>(row));
  auto& z = zeilen[static_cast<std::size_t>(row - 1)];
  if (col > static_cast<int>(z.size())) z.resize(static_cast<std::size_t>(col));
  return z[static_cast<std::size_t>(col - 1)];
}

Format& Blatt::formatSchreiben(int row, int col) {
  Zelle& z = zelleSchreiben(row, col);
  // A negative index means the cell has no format yet; it then gets an entry of its own at the end
  // of the list. Entries are addressed by index, so the list may reallocate without disturbing
  // other cells.
  if (z.format < 0) {
    z.format = static_cast<int>(formate.size());
    formate.emplace_back();
  }
  return formate[static_cast<std::size_t>(z.format)];
}

const Format* Blatt::formatVon(int row, int col) const {
  const Zelle* z = zelle(row, col);
  return z && z->format >= 0 ? &formate[static_cast<std::size_t>(z->format)] : nullptr;
}

void Blatt::zeilenEinfuegen(int vor, int anzahl) {
  // Inserting behind the last row would move nothing, so it is left out; the sheet grows when a
  // cell there is written.
  if (anzahl <= 0 || vor > zeilenAnzahl()) return;
  zeilen.insert(zeilen.begin() + (vor - 1), static_cast<std::size_t>(anzahl), std::vector<Zelle>{});
}

// Removes columns von to bis, both counted from 1 and inclusive. With von 2 and bis 3, a row of
// five cells loses indexes 1 and 2 and keeps three. Rows that end before von stay as they are, and
// bis is cut to the row's length.
void Blatt::spaltenLoeschen(int von, int bis) {
  for (auto& z : zeilen) {
    if (von > static_cast<int>(z.size())) continue;
    const int ende = std::min(bis, static_cast<int>(z.size()));
    z.erase(z.begin() + (von - 1), z.begin() + ende);
  }
}

void Blatt::spaltenEinfuegen(int vor, int anzahl) {
  for (auto& z : zeilen) {
    // A row that ends before the insertion point has nothing to shift, and its missing cells
    // already read as empty.
    if (vor > static_cast<int>(z.size())) continue;
    z.insert(z.begin() + (vor - 1), static_cast<std::size_t>(anzahl), Zelle{});
  }
}

// Sheet names compare without regard to case. Among equal names the first sheet wins, and an
// unknown name gives nullptr.
Blatt* Mappe::blatt(std::string_view name) {
  for (auto& b : blaetter)
    if (gross(b->name) == gross(name)) return b.get();
  return nullptr;
}

// A name that belongs to sheet von beats one of the whole workbook (blatt below 0), wherever the
// two stand in the list. That is why the workbook match is only remembered while the loop goes on.
// Names that belong to other sheets are passed over.
const Name* Mappe::nameVon(std::string_view name, const Blatt* von) const {
  const std::string g = gross(name);
  const Name* buch = nullptr;
  for (const Name& n : namen) {
    if (gross(n.name) != g) continue;
    if (n.blatt < 0) {
      if (!buch) buch = &n;
    } else if (static_cast<std::size_t>(n.blatt) < blaetter.size() &&
               blaetter[static_cast<std::size_t>(n.blatt)].get() == von) {
      return &n;
    }
  }
  return buch;
}

Blatt& Mappe::neuesBlatt(std::string name) {
  // Without a name the sheet gets the first free one: if Tabelle1 and Tabelle2 exist, it becomes
  // Tabelle3. A name the caller passes is taken as it is, without a look for duplicates.
  if (name.empty()) {
    for (int n = 1;; ++n) {
      name = "Tabelle" + std::to_string(n);
      if (!blatt(name)) break;
    }
  }
  // Each sheet is allocated on its own, so references to existing sheets stay valid when the list
  // grows.
  blaetter.push_back(std::make_unique<Blatt>());
  blaetter.back()->name = std::move(name);
  return *blaetter.back();
}

// ---- references ---------------------------------------------------------------

int spaltenNummer(std::string_view letters) {
  // Base 26 with digits 1 to 26 and no zero: "AB" is 1 * 26 + 2 = 28. The result 0 stands for no
  // column and covers the empty text, a character that is no letter, and a number above 16384.
  // Testing the limit after each letter also keeps long words from overflowing.
  int n = 0;
  for (char c : letters) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return 0;
    n = n * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
    if (n > 16384) return 0;
  }
  return n;
}

std::string spaltenBuchstaben(int n) {
  std::string out;
  // The reverse of spaltenNummer. As there is no zero digit, 1 is subtracted before each division:
  // 28 gives 27 % 26 = 1, so "B", then 27 / 26 = 1, so "A", together "AB". A number below 1 gives
  // the empty text.
  for (; n > 0; n = (n - 1) / 26) out.insert(out.begin(), static_cast<char>('A' + (n - 1) % 26));
  return out;
}

namespace {

// One end of a reference: letters and/or digits with optional "$".
bool ende(std::string_view s, int& row, int& col) {
  // A part that is absent stays 0, which is how bezugLesen recognises whole rows and whole
  // columns: "$B" gives column 2 and row 0.
  row = col = 0;
  std::size_t i = 0;
  if (i < s.size() && s[i] == '$') ++i;
  const std::size_t a = i;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
  col = i > a ? spaltenNummer(s.substr(a, i - a)) : 0;
  // Letters that name no column, such as a long word, make the whole text no reference.
  if (i > a && col == 0) return false;
  if (i < s.size() && s[i] == '$') ++i;
  const std::size_t d = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    row = row * 10 + (s[i] - '0');
    // Checked after each digit, so a long digit string is refused before the int can overflow.
    if (row > 1048576) return false;
    ++i;
  }
  // Something left over after the digits, as in "A1B", or a text with neither letters nor digits,
  // is no reference.
  if (i != s.size() || (d == i && col == 0)) return false;
  return col > 0 || row > 0;
}

}  // namespace

// Reads "B2", "B2:C5", "B:C" or "2:5", with an optional sheet name before "!". The result is reset
// first, so after a failure it holds nothing from an earlier call, though the sheet part may
// already be filled in.
bool bezugLesen(std::string_view text, Bezug& out) {
  out = Bezug{};
  std::string t;
  for (char c : text)
    if (c != ' ') t += c;
  const std::size_t bang = t.rfind('!');
  if (bang != std::string::npos) {
    out.blatt = t.substr(0, bang);
    if (out.blatt.size() >= 2 && out.blatt.front() == '\'' && out.blatt.back() == '\'') {
      // a quoted sheet name; a quote inside it is doubled
      std::string n;
      for (std::size_t i = 1; i + 1 < out.blatt.size(); ++i) {
        n += out.blatt[i];
        // Of two quotes in a row the first has just been copied and the second is skipped, so a
        // doubled quote yields one.
        if (out.blatt[i] == '\'' && out.blatt[i + 1] == '\'') ++i;
      }
      out.blatt = n;
    }
    t.erase(0, bang + 1);
  }
  const std::size_t c = t.find(':');
  int r1, c1, r2, c2;
  if (!ende(c == std::string::npos ? t : t.substr(0, c), r1, c1)) return false;
  if (c == std::string::npos) {
    r2 = r1, c2 = c1;
  } else if (!ende(t.substr(c + 1), r2, c2)) {
    return false;
  }
  // Both ends must be of the same kind. "A1:C3", "A:C" and "1:3" pass, while "A1:C" is refused
  // because only one end has a row.
  if ((r1 == 0) != (r2 == 0) || (c1 == 0) != (c2 == 0)) return false;
  if (r1 == 0) {  // whole columns
    if (c1 == 0) return false;
    out.ganzeSpalten = true;
    // An end of 0 means open: whoever walks the range puts the sheet's current size in its place,
    // as zellen does. "B" alone becomes column 2, from row 1 to the open end.
    r1 = 1, r2 = 0;
  } else if (c1 == 0) {  // whole rows
    out.ganzeZeilen = true;
    c1 = 1, c2 = 0;
  }
  // Puts the corners in order, so "C5:A1" becomes rows 1 to 5 and columns 1 to 3. An open end of 0
  // is exempt, as it would otherwise be taken for the smaller corner and swapped to the front.
  out.row1 = r2 && r2 < r1 ? r2 : r1;
  out.row2 = r2 && r2 < r1 ? r1 : r2;
  out.col1 = c2 && c2 < c1 ? c2 : c1;
  out.col2 = c2 && c2 < c1 ? c1 : c2;
  return true;
}

bool bezugOderName(Mappe& m, Blatt* von, std::string_view text, Blatt*& blatt, Bezug& out) {
  // The sheet is settled in rising priority: the caller's sheet, then that of a sheet-bound name,
  // then one written in the reference itself. A written sheet that does not exist leaves blatt
  // null and makes the call fail.
  blatt = von;
  // A name first: a defined name never reads as a cell, but a short one
  // ("bic", "iban") would read as a whole column.
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  // A text with "!", ":" or "$" is clearly a reference, so the name lookup is skipped for it.
  const Name* n = t.find_first_of("!:$") == std::string_view::npos ? m.nameVon(t, von) : nullptr;
  if (n) {
    std::string_view z = n->bezug;
    if (!z.empty() && z.front() == '=') z.remove_prefix(1);
    if (!bezugLesen(z, out)) return false;
    // The index needs no range check here, because nameVon returns a sheet-bound name only after
    // checking its index.
    if (out.blatt.empty() && n->blatt >= 0) blatt = m.blaetter[static_cast<std::size_t>(n->blatt)].get();
  } else if (!bezugLesen(text, out)) {
    return false;
  }
  if (!out.blatt.empty()) blatt = m.blatt(out.blatt);
  return blatt != nullptr;
}

// ---- formulas: German to English ----------------------------------------------

namespace {

// Looked up by the upper-cased word in front of "(". Functions that are spelt alike in both
// languages, such as MIN, MAX or ABS, need no entry, since an unlisted word passes through
// unchanged.
const std::pair<const char*, const char*> kFunktionen[] = {
    {"WENN", "IF"},         {"UND", "AND"},         {"ODER", "OR"},          {"NICHT", "NOT"},
    {"SUMME", "SUM"},       {"MITTELWERT", "AVERAGE"}, {"ANZAHL", "COUNT"},  {"RUNDEN", "ROUND"},
    {"ISTLEER", "ISBLANK"}, {"WAHR", "TRUE"},       {"FALSCH", "FALSE"},    {"ABRUNDEN", "ROUNDDOWN"},
    {"AUFRUNDEN", "ROUNDUP"}, {"VERKETTEN", "CONCATENATE"}, {"ANZAHL2", "COUNTA"}, {"SUMMEWENN", "SUMIF"},
    {"TEILERGEBNIS", "SUBTOTAL"}};

}  // namespace

std::string formelEnglisch(std::string_view g) {
  // Works in one pass from left to right, for example WENN(A1>1,5;"a;b";0) becomes
  // IF(A1>1.5,"a;b",0). The input must be in German notation: in a formula with commas as
  // separators, the arguments 2,3 would merge into the number 2.3.
  std::string out;
  out.reserve(g.size());
  std::size_t i = 0;
  while (i < g.size()) {
    const char c = g[i];
    if (c == '"') {  // a text literal, "" inside it a quote
      std::size_t e = i + 1;
      while (e < g.size()) {
        if (g[e] == '"' && e + 1 < g.size() && g[e + 1] == '"') e += 2;
        else if (g[e] == '"') break;
        else ++e;
      }
      // A text literal is copied whole, so semicolons, commas and function names inside it stay as
      // they are. If the closing quote is missing, the rest of the formula counts as literal.
      out.append(g.substr(i, e + 1 - i));
      i = e + 1;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t e = i;
      while (e < g.size() && (std::isalnum(static_cast<unsigned char>(g[e])) || g[e] == '_' || g[e] == '.')) ++e;
      std::string wort(g.substr(i, e - i));
      // Only a word directly in front of "(" is translated as a function. Elsewhere just the two
      // truth values change, so a cell reference or a defined name is not mistaken for a function.
      if (e < g.size() && g[e] == '(') {
        const std::string u = gross(wort);
        for (const auto& [de, en] : kFunktionen)
          if (u == de) wort = en;
      } else if (gross(wort) == "WAHR") {
        wort = "TRUE";
      } else if (gross(wort) == "FALSCH") {
        wort = "FALSE";
      }
      out += wort;
      i = e;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t e = i;
      while (e < g.size() && std::isdigit(static_cast<unsigned char>(g[e]))) ++e;
      out.append(g.substr(i, e - i));
      // A decimal comma inside a number (the argument separator is ";").
      if (e + 1 < g.size() && g[e] == ',' && std::isdigit(static_cast<unsigned char>(g[e + 1]))) {
        out += '.';
        // Only the comma is consumed here; the digits after it are copied by the next round of the
        // loop.
        ++e;
      }
      i = e;
    } else if (c == ';') {
      out += ',';
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

namespace {

// Walks a number format code part by part: texts in quotes, a character
// escaped by "\" and bracketed parts ("[Rot]", "[$-407]") go to literal()
// whole, every other character to zeichen().
template <class Literal, class Zeichen>
void formatTeile(std::string_view f, Literal literal, Zeichen zeichen) {
  // A quoted or bracketed part without its end runs to the end of the code. literal() receives a
  // part together with its quotes, backslash or brackets and never an empty one, which datumsText
  // relies on when it looks at the first character.
  for (std::size_t i = 0; i < f.size();) {
    const char c = f[i];
    std::size_t e = i + 1;
    if (c == '"') {
      while (e < f.size() && f[e] != '"') ++e;
      e = std::min(e + 1, f.size());
    } else if (c == '\\') {
      e = std::min(i + 2, f.size());
    } else if (c == '[') {
      while (e < f.size() && f[e] != ']') ++e;
      e = std::min(e + 1, f.size());
    } else {
      zeichen(c);
      i = e;
      continue;
    }
    literal(f.substr(i, e - i));
    i = e;
  }
}

bool istStandard(std::string_view f) {
  const std::string g = gross(f);
  return g.empty() || g == "STANDARD" || g == "GENERAL";
}

// Date letters of one notation: German T M J (h s for times), English d m y h s.
bool hatBuchstaben(std::string_view f, std::string_view buchstaben) {
  // The word "Standard" itself contains t, d and s and would otherwise pass for a date format.
  if (istStandard(f)) return false;
  bool ja = false;
  formatTeile(f, [](std::string_view) {}, [&](char c) {
    if (buchstaben.find(static_cast<char>(std::tolower(static_cast<unsigned char>(c)))) != std::string_view::npos) ja = true;
  });
  return ja;
}

}  // namespace

// Letters in quotes or brackets do not count, so 0 "Tage" is a number format even though its text
// has a T. A pure time format such as "hh:mm" counts as a date format too.
bool istDatumsformat(std::string_view g) { return hatBuchstaben(g, "tmjhs"); }

// The German date letters T (day) and J (year) become d and y, M m; the
// points and commas of a date stay what they are (separators).  A number
// format swaps the decimal comma and the thousands point.
std::string zahlenformatEnglisch(std::string_view g) {
  if (istStandard(g)) return "General";
  // Decided for the whole code before the first character is converted, since a point means
  // different things: "TT.MM.JJJJ" becomes "dd.mm.yyyy" with its points kept, while "#.##0,00"
  // becomes "#,##0.00".
  const bool datum = istDatumsformat(g);
  std::string out;
  formatTeile(g, [&](std::string_view l) { out += l; }, [&](char c) {
    const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (datum) out += k == 't' ? 'd' : k == 'j' ? 'y' : k == 'm' ? 'm' : c;
    else out += c == '.' ? ',' : c == ',' ? '.' : c;
  });
  return out;
}

// The way back from zahlenformatEnglisch: "dd.mm.yyyy" becomes "TT.MM.JJJJ". Minutes also turn
// into a capital M, which does no harm to datumsText, as that compares the letters in lower case.
std::string zahlenformatDeutsch(std::string_view e) {
  if (istStandard(e)) return "Standard";
  const bool datum = hatBuchstaben(e, "dmyhs");
  std::string out;
  formatTeile(e, [&](std::string_view l) { out += l; }, [&](char c) {
    const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (datum) out += k == 'd' ? 'T' : k == 'y' ? 'J' : k == 'm' ? 'M' : k == 'h' ? 'h' : k == 's' ? 's' : c;
    else out += c == '.' ? ',' : c == ',' ? '.' : c;
  });
  return out;
}

namespace {
// Julian day of 30 December 1899, day 0; the fictitious 29 February 1900 is day 60.
constexpr double kTagNull = 2415019.0;
constexpr double kTag29Februar1900 = 60.0;
}  // namespace

std::optional<double> tagNummer(std::int32_t julian) {
  // The 1900 system counts 1 January 1900 as day 1, but the distance from kTagNull is 2 on that
  // day, so days before the fictitious 29 February are lowered by 1. 28 February 1900 has distance
  // 60 and becomes 59; 1 March has 61 and stays 61. Earlier days have no number.
  const double t = static_cast<double>(julian) - kTagNull;
  if (t < 2) return std::nullopt;
  return t <= kTag29Februar1900 ? t - 1 : t;
}

std::string datumAlsText(std::int32_t julian) {
  const std::string d = lang::dtos(julian);
  // Rearranges the digits of year, month and day, so "20240131" becomes "31.01.2024". A result of
  // another length is passed on as it is.
  return d.size() == 8 ? d.substr(6, 2) + "." + d.substr(4, 2) + "." + d.substr(0, 4) : d;
}

std::int32_t julianTag(double tagNummer) {
  // The reverse of tagNummer, with the time of day cut off. Day 59 is 59 + kTagNull + 1, which is
  // 28 February 1900. The fictitious day 60 has no calendar day of its own and lands on 28
  // February too.
  const double t = std::floor(tagNummer);
  return static_cast<std::int32_t>(t >= 1 && t <= kTag29Februar1900 ? t + kTagNull + 1 - (t == kTag29Februar1900)
                                                                     : t + kTagNull);
}

// Shows a day number in a German date format: 45322.75 gives "31.01.2024" with "TT.MM.JJJJ" and
// "18:00" with "hh:mm". The whole part is the day and the fraction the time of day. A day that
// cannot be written as eight digits gives the empty text.
std::string datumsText(double tagNummer, std::string_view g) {
  const double tag = std::floor(tagNummer);
  const std::string d = lang::dtos(julianTag(tag));
  if (d.size() != 8) return {};
  const int jahr = std::atoi(d.substr(0, 4).c_str()), monat = std::atoi(d.substr(4, 2).c_str());
  int tagImMonat = std::atoi(d.substr(6, 2).c_str());
  // the day the 1900 system has and the calendar has not, shown as it shows it
  if (tag == kTag29Februar1900) tagImMonat = 29;
  const long sekunden = std::lround((tagNummer - tag) * 86400.0);
  // The month names are in Windows-1252, like the other cell texts that druckePdf converts to
  // UTF-8.
  static const char* const kMonate[] = {"Januar", "Februar", "M\xE4rz",    "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  // Fills up with leading zeros to at least the given number of digits and never cuts: 7 with two
  // digits gives "07", 12 with one digit stays "12".
  auto zahl = [](long v, std::size_t stellen) {
    std::string t = std::to_string(v);
    return t.size() < stellen ? std::string(stellen - t.size(), '0') + t : t;
  };
  std::string out;
  char zuletzt = 0;  // the last date letter: M after h is the minute
  std::string lauf;
  // Writes out the collected run of one date letter, whose length picks the form: for March, M
  // gives "3", MM "03", MMM the first three letters and MMMM the full name. An empty run does
  // nothing, so it can be called at each boundary.
  auto ausgeben = [&] {
    if (lauf.empty()) return;
    const char k = lauf[0];
    const std::size_t n = lauf.size();
    if (k == 't') out += n > 2 ? zahl(tagImMonat, 2) : zahl(tagImMonat, n);
    else if (k == 'j') out += n > 2 ? zahl(jahr, 4) : zahl(jahr % 100, 2);
    else if (k == 'h') out += zahl(sekunden / 3600, std::min<std::size_t>(n, 2));
    else if (k == 's') out += zahl(sekunden % 60, std::min<std::size_t>(n, 2));
    else if (k == 'm' && (zuletzt == 'h' || zuletzt == 's')) out += zahl(sekunden / 60 % 60, std::min<std::size_t>(n, 2));
    else if (k == 'm') out += n >= 4 ? std::string(kMonate[monat - 1]) : n == 3 ? std::string(kMonate[monat - 1]).substr(0, 3) : zahl(monat, n);
    // Set only after the run is written, since the choice between month and minute looks at the
    // run before it.
    zuletzt = k;
    lauf.clear();
  };
  formatTeile(g, [&](std::string_view l) {
    ausgeben();
    // Quoted text is shown without its quotes, even when the closing one is missing, and an
    // escaped character without its backslash. Bracketed parts are not shown at all.
    if (l[0] == '"') out += l.substr(1, l.size() >= 2 && l.back() == '"' ? l.size() - 2 : l.size() - 1);
    else if (l[0] == '\\') out += l.substr(1);
  }, [&](char c) {
    const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (std::string_view("tmjhs").find(k) == std::string_view::npos) {
      ausgeben();
      out += c;
    } else {
      // A change of letter ends the run even without a separator, so "TTMM" is read as day and
      // month.
      if (!lauf.empty() && lauf[0] != k) ausgeben();
      lauf += k;
    }
  });
  // The last run has no following character that would write it out.
  ausgeben();
  return out;
}

std::string zahlenformatVon(const Blatt& b, int row, int col) {
  // The cell's own number format comes first, then that of its column. A cell format that sets
  // only other things, such as bold, still lets the column's number format through. The empty text
  // means neither has one.
  const Format* f = b.formatVon(row, col);
  if (f && f->numberFormat) return *f->numberFormat;
  auto it = b.spaltenFormat.find(col);
  if (it != b.spaltenFormat.end() && b.formate[static_cast<std::size_t>(it->second)].numberFormat)
    return *b.formate[static_cast<std::size_t>(it->second)].numberFormat;
  return {};
}

// ---- formulas: computing ----------------------------------------------------------

namespace {

// A value during computation. Numbers and truth values are held in zahl, texts and error codes in
// text. Read as a number, a text gives its leading number or 0, and an empty value gives 0.
struct Wert {
  enum class Art { Zahl, Text, Logisch, Leer, Fehler } art = Art::Leer;
  double zahl = 0;
  std::string text;
  double alsZahl() const {
    if (art == Art::Zahl || art == Art::Logisch) return zahl;
    if (art == Art::Text) return std::strtod(text.c_str(), nullptr);
    return 0;
  }
  bool wahr() const { return alsZahl() != 0; }
  static Wert z(double d) { return {Art::Zahl, d, {}}; }
  static Wert l(bool b) { return {Art::Logisch, b ? 1.0 : 0.0, {}}; }
  static Wert t(std::string s) { return {Art::Text, 0, std::move(s)}; }
  static Wert f() { return {Art::Fehler, 0, "#VALUE!"}; }
};

// A recursive descent over the token list with one method per level of precedence, loosest first:
// vergleich, verkettung, summe, produkt, potenz, einheit, primaer. They share toks_, pos_ and
// blatt_, which belong to the one formula being computed. Syntax errors are thrown and end in
// formel as an error value.
class Rechner {
 public:
  explicit Rechner(Mappe& m) : m_(m) {}
  Wert zelle(Blatt& b, int row, int col);
  Wert formel(Blatt& b, std::string_view englisch);

 private:
  struct Tok {
    char art;  // n number, s text, r reference, f function name, o operator, ( ) ,
    std::string text;
    double zahl = 0;
  };
  std::vector<Tok> toks_;
  std::size_t pos_ = 0;
  Blatt* blatt_ = nullptr;
  Mappe& m_;
  // The formula cells whose computation has begun and not ended. Meeting one of them again means
  // the formula depends on itself.
  std::set<std::pair<const Blatt*, long long>> laufend_;
  int tiefe_ = 0;

  bool lex(std::string_view s);
  Wert vergleich();
  Wert verkettung();
  Wert summe();
  Wert produkt();
  Wert potenz();
  Wert einheit();
  Wert primaer();
  // The cells of a reference argument (functions over ranges).
  void zellen(const Bezug& z, const std::function<void(const Wert&)>& f);
  Blatt* blattVon(const Bezug& z) { return z.blatt.empty() ? blatt_ : m_.blatt(z.blatt); }
};

// Expects the English form: a semicolon, for instance, is unknown here and makes the formula fail.
// An unclosed quoted sheet name fails as well.
bool Rechner::lex(std::string_view s) {
  toks_.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ') {
      ++i;
    } else if (c == '"') {
      std::string t;
      std::size_t e = i + 1;
      for (; e < s.size(); ++e) {
        if (s[e] == '"' && e + 1 < s.size() && s[e + 1] == '"') t += '"', ++e;
        else if (s[e] == '"') break;
        else t += s[e];
      }
      toks_.push_back({'s', t});
      i = e + 1;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      // strtod needs a terminated string, which a view does not promise, hence the copy.
      const std::string ab(s.substr(i));
      char* end = nullptr;
      const double d = std::strtod(ab.c_str(), &end);
      // At least one character is consumed, so the loop moves on in any case.
      const std::size_t len = std::max<std::size_t>(1, static_cast<std::size_t>(end - ab.c_str()));
      // "3:3" is a row reference, not a number.
      if (i + len < s.size() && s[i + len] == ':') {
        std::size_t e = i;
        while (e < s.size() && (std::isalnum(static_cast<unsigned char>(s[e])) || s[e] == ':' || s[e] == '$')) ++e;
        toks_.push_back({'r', std::string(s.substr(i, e - i))});
        i = e;
        continue;
      }
      toks_.push_back({'n', {}, d});
      i += len;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '$' || c == '\'') {
      std::size_t e = i;
      if (c == '\'') {
        e = s.find('\'', i + 1);
        if (e == std::string_view::npos) return false;
        ++e;
      }
      while (e < s.size() && (std::isalnum(static_cast<unsigned char>(s[e])) || s[e] == '$' || s[e] == '_' ||
                              s[e] == '!' || s[e] == ':' || s[e] == '.'))
        ++e;
      std::string w(s.substr(i, e - i));
      // A word directly in front of "(" becomes a function token, so an f token is always followed
      // by an opening bracket. The scan over the branches of IF depends on this.
      if (e < s.size() && s[e] == '(') toks_.push_back({'f', gross(w)});
      else if (gross(w) == "TRUE") toks_.push_back({'n', "L", 1});
      else if (gross(w) == "FALSE") toks_.push_back({'n', "L", 0});
      else toks_.push_back({'r', w});
      i = e;
    } else if (c == '<' || c == '>') {
      std::string op(1, c);
      // Takes "<=", ">=" and "<>" as one operator; otherwise "<>" would reach the parser as two
      // comparisons.
      if (i + 1 < s.size() && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) op += s[++i];
      toks_.push_back({'o', op});
      ++i;
    } else if (std::strchr("+-*/^&=%", c)) {
      toks_.push_back({'o', std::string(1, c)});
      ++i;
    } else if (c == '(' || c == ')' || c == ',') {
      toks_.push_back({c, {}});
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

// The value of a cell. Plain cells give what they store; a formula is computed on each call, also
// when another formula refers to it, and its result is written into the cell. A position outside
// the sheet gives an empty value.
Wert Rechner::zelle(Blatt& b, int row, int col) {
  const Zelle* z = b.zelle(row, col);
  if (!z) return {};
  switch (z->art) {
    case Zelle::Art::Leer: return {};
    case Zelle::Art::Text: return Wert::t(z->text);
    case Zelle::Art::Zahl: return Wert::z(z->zahl);
    case Zelle::Art::Logisch: return Wert::l(z->zahl != 0);
    case Zelle::Art::Formel: break;
  }
  // Row and column fit into one number without collisions, as references stop at column 16384,
  // below the factor 20000: row 2, column 3 gives 40003.
  const auto key = std::make_pair(static_cast<const Blatt*>(&b), static_cast<long long>(row) * 20000 + col);
  if (laufend_.count(key) || tiefe_ > 200) return Wert::f();  // a circular reference
  laufend_.insert(key);
  ++tiefe_;
  // The nested computation needs its own tokens.
  auto toks = std::move(toks_);
  const std::size_t pos = pos_;
  Blatt* blatt = blatt_;
  // formel turns thrown errors into an error value, so the lines after it run for a broken formula
  // too, and the outer formula gets its tokens, position and sheet back.
  const Wert w = formel(b, formelEnglisch(z->text.substr(z->text.empty() || z->text[0] != '=' ? 0 : 1)));
  toks_ = std::move(toks), pos_ = pos, blatt_ = blatt;
  --tiefe_;
  laufend_.erase(key);
  Zelle& s = b.zelleSchreiben(row, col);
  // A formula this stand-in cannot compute keeps its error as its value,
  // never a number it did not compute.
  s.formelText = w.art == Wert::Art::Text || w.art == Wert::Art::Fehler;
  s.formelWert = w.art == Wert::Art::Fehler && w.text.empty() ? "#VALUE!" : w.text;
  s.zahl = w.alsZahl();
  return w;
}

Wert Rechner::formel(Blatt& b, std::string_view englisch) {
  // Resets the shared state, so a caller in the middle of a formula must save its own beforehand,
  // as zelle does.
  blatt_ = &b;
  pos_ = 0;
  if (!lex(englisch)) return Wert::f();
  try {
    Wert w = vergleich();
    // Tokens left over after a complete expression, as in "1 2", make the formula an error instead
    // of being dropped.
    if (pos_ != toks_.size()) return Wert::f();
    return w;
  } catch (const std::exception&) {
    return Wert::f();
  }
}

Wert Rechner::vergleich() {
  Wert a = verkettung();
  while (pos_ < toks_.size() && toks_[pos_].art == 'o' &&
         (toks_[pos_].text == "=" || toks_[pos_].text == "<>" || toks_[pos_].text == "<" ||
          toks_[pos_].text == ">" || toks_[pos_].text == "<=" || toks_[pos_].text == ">=")) {
    const std::string op = toks_[pos_++].text;
    const Wert b = verkettung();
    int cmp;
    const bool textA = a.art == Wert::Art::Text, textB = b.art == Wert::Art::Text;
    // If one side is a text, both are compared as texts. A number is then represented by the
    // character 1, so it differs from the empty text and sorts before letters: 5<"A" is true, 5=""
    // is false.
    if (textA || textB) {
      // An empty cell equals the empty text; texts compare without case.
      const std::string x = textA ? gross(a.text) : (a.art == Wert::Art::Leer ? "" : "\x01"),
                        y = textB ? gross(b.text) : (b.art == Wert::Art::Leer ? "" : "\x01");
      cmp = x < y ? -1 : x > y ? 1 : 0;
    } else {
      const double x = a.alsZahl(), y = b.alsZahl();
      cmp = x < y ? -1 : x > y ? 1 : 0;
    }
    bool r = op == "=" ? cmp == 0 : op == "<>" ? cmp != 0 : op == "<" ? cmp < 0 : op == ">" ? cmp > 0
             : op == "<=" ? cmp <= 0 : cmp >= 0;
    a = Wert::l(r);
  }
  return a;
}

Wert Rechner::verkettung() {
  Wert a = summe();
  while (pos_ < toks_.size() && toks_[pos_].art == 'o' && toks_[pos_].text == "&") {
    ++pos_;
    const Wert b = summe();
    auto text = [](const Wert& w) {
      if (w.art == Wert::Art::Text) return w.text;
      if (w.art == Wert::Art::Leer) return std::string();
      char buf[40];
      // Fifteen significant digits hide the noise of binary fractions: 0.1+0.2 is joined as "0.3".
      std::snprintf(buf, sizeof buf, "%.15g", w.zahl);
      return std::string(buf);
    };
    a = Wert::t(text(a) + text(b));
  }
  return a;
}

// Evaluates from left to right, so 10-3-2 is 5. An error on either side ends the sum with #VALUE!,
// whichever error it was.
Wert Rechner::summe() {
  Wert a = produkt();
  while (pos_ < toks_.size() && toks_[pos_].art == 'o' && (toks_[pos_].text == "+" || toks_[pos_].text == "-")) {
    const char op = toks_[pos_++].text[0];
    const Wert b = produkt();
    if (a.art == Wert::Art::Fehler || b.art == Wert::Art::Fehler) return Wert::f();
    a = Wert::z(op == '+' ? a.alsZahl() + b.alsZahl() : a.alsZahl() - b.alsZahl());
  }
  return a;
}

Wert Rechner::produkt() {
  Wert a = potenz();
  while (pos_ < toks_.size() && toks_[pos_].art == 'o' && (toks_[pos_].text == "*" || toks_[pos_].text == "/")) {
    const char op = toks_[pos_++].text[0];
    const Wert b = potenz();
    if (a.art == Wert::Art::Fehler || b.art == Wert::Art::Fehler) return Wert::f();
    // An empty cell counts as 0, so dividing by one gives this error too.
    if (op == '/' && b.alsZahl() == 0) return {Wert::Art::Fehler, 0, "#DIV/0!"};
    a = Wert::z(op == '*' ? a.alsZahl() * b.alsZahl() : a.alsZahl() / b.alsZahl());
  }
  return a;
}

// Powers also group from the left, as usual in spreadsheets: 2^3^2 is 64. The sign is read by
// einheit and binds tighter, so -2^2 is 4.
Wert Rechner::potenz() {
  Wert a = einheit();
  while (pos_ < toks_.size() && toks_[pos_].art == 'o' && toks_[pos_].text == "^") {
    ++pos_;
    const Wert b = einheit();
    a = Wert::z(std::pow(a.alsZahl(), b.alsZahl()));
  }
  return a;
}

// Signs stand in front and may repeat, percent signs stand behind and are applied first: -50%
// becomes 50 / 100 = 0.5 and then -0.5.
Wert Rechner::einheit() {
  if (pos_ < toks_.size() && toks_[pos_].art == 'o' && (toks_[pos_].text == "-" || toks_[pos_].text == "+")) {
    const bool minus = toks_[pos_++].text == "-";
    const Wert w = einheit();
    if (w.art == Wert::Art::Fehler) return w;
    return Wert::z(minus ? -w.alsZahl() : w.alsZahl());
  }
  Wert w = primaer();
  while (pos_ < toks_.size() && toks_[pos_].art == 'o' && toks_[pos_].text == "%") {
    ++pos_;
    w = Wert::z(w.alsZahl() / 100);
  }
  return w;
}

void Rechner::zellen(const Bezug& z, const std::function<void(const Wert&)>& f) {
  // A missing sheet contributes no cells. Open ends take the sheet's present size, so "B:B" on a
  // sheet of ten rows visits ten cells. Positions past the end of a short row arrive as empty
  // values.
  Blatt* b = blattVon(z);
  if (!b) return;
  const int r2 = z.row2 ? z.row2 : b->zeilenAnzahl();
  const int c2 = z.col2 ? z.col2 : b->spaltenAnzahl();
  for (int r = z.row1; r <= std::min(r2, b->zeilenAnzahl()); ++r)
    for (int c = z.col1; c <= c2; ++c) f(zelle(*b, r, c));
}

// Reads one operand: a constant, a bracketed expression, a reference or a function call. It takes
// its token before looking at it, so pos_ already stands behind that token in each branch.
Wert Rechner::primaer() {
  if (pos_ >= toks_.size()) throw std::runtime_error("end");
  const Tok t = toks_[pos_++];
  if (t.art == 'n') return t.text == "L" ? Wert::l(t.zahl != 0) : Wert::z(t.zahl);
  if (t.art == 's') return Wert::t(t.text);
  if (t.art == '(') {
    Wert w = vergleich();
    if (pos_ >= toks_.size() || toks_[pos_].art != ')') throw std::runtime_error(")");
    ++pos_;
    return w;
  }
  if (t.art == 'r') {
    Bezug z;
    if (!bezugLesen(t.text, z)) return {Wert::Art::Fehler, 0, "#NAME?"};
    Blatt* b = blattVon(z);
    if (!b) return {Wert::Art::Fehler, 0, "#REF!"};
    // Where one value is wanted, a range stands for its upper left cell.
    return zelle(*b, z.row1, z.col1);
  }
  if (t.art != 'f') throw std::runtime_error("token");
  // A function: its arguments as token ranges, evaluated lazily for IF.
  if (pos_ >= toks_.size() || toks_[pos_].art != '(') throw std::runtime_error("(");
  ++pos_;
  const std::string name = t.text;
  std::vector<Wert> werte;
  std::vector<std::optional<Bezug>> bezuege;
  auto argument = [&]() {
    // A bare reference argument stays a reference (functions over ranges).
    if (pos_ + 1 < toks_.size() && toks_[pos_].art == 'r' && (toks_[pos_ + 1].art == ',' || toks_[pos_ + 1].art == ')')) {
      Bezug z;
      if (bezugLesen(toks_[pos_].text, z)) {
        ++pos_;
        bezuege.emplace_back(z);
        // An empty placeholder keeps werte and bezuege the same length, so one index finds an
        // argument in both. In SUM(A1:A3,2*3) the first argument is a reference with a placeholder
        // and the second has no reference and the value 6.
        werte.push_back({});
        return;
      }
    }
    bezuege.emplace_back();
    werte.push_back(vergleich());
  };
  // IF computes its condition, notes where the other two arguments start and end, and then
  // computes only the chosen one. An error or a circular reference in the other branch therefore
  // does not spoil the result.
  if (name == "IF") {
    const Wert bed = vergleich();
    std::size_t start[2] = {0, 0}, ende[2] = {0, 0};
    // The result when the condition is false and no third argument was given.
    Wert ergebnis = Wert::l(false);
    bool hatDann = false, hatSonst = false;
    for (int k = 0; k < 2 && pos_ < toks_.size() && toks_[pos_].art == ','; ++k) {
      ++pos_;
      start[k] = pos_;
      // Skip the argument without computing it: depth-aware scan.
      int tiefe = 0;
      while (pos_ < toks_.size()) {
        const char a = toks_[pos_].art;
        if ((a == ',' || a == ')') && tiefe == 0) break;
        if (a == '(') ++tiefe;
        if (a == ')') --tiefe;
        // A function token and its bracket are stepped over together and counted as one level. In
        // IF(A1>0,SUM(B1,2),3) the comma after B1 is thus at depth 1 and does not end the second
        // argument.
        if (a == 'f') {
          ++pos_;
          ++tiefe;
          ++pos_;
          continue;
        }
        ++pos_;
      }
      ende[k] = pos_;
      (k == 0 ? hatDann : hatSonst) = true;
    }
    if (pos_ >= toks_.size() || toks_[pos_].art != ')') throw std::runtime_error("IF)");
    const std::size_t nach = pos_ + 1;
    // An error in the condition picks neither branch and is itself the result.
    const int k = bed.art == Wert::Art::Fehler ? -1 : bed.wahr() ? 0 : 1;
    if (k < 0) {
      ergebnis = bed;
    } else if (k == 0 ? hatDann : hatSonst) {
      const std::size_t e = ende[k];
      // The parser reads from toks_, so the chosen argument is put there as a list of its own, and
      // the full list comes back afterwards.
      auto alle = toks_;
      std::vector<Tok> teil(alle.begin() + static_cast<long>(start[k]), alle.begin() + static_cast<long>(e));
      toks_ = teil;
      pos_ = 0;
      // An argument that is present but empty, as in IF(A1,,1), counts as 0.
      ergebnis = toks_.empty() ? Wert::z(0) : vergleich();
      toks_ = std::move(alle);
    } else if (k == 0) {
      ergebnis = Wert::l(true);
    }
    // Goes on behind the closing bracket of the IF, wherever the computation of the branch left
    // the position.
    pos_ = nach;
    return ergebnis;
  }
  if (pos_ < toks_.size() && toks_[pos_].art == ')') {
    ++pos_;
  } else {
    argument();
    while (pos_ < toks_.size() && toks_[pos_].art == ',') {
      ++pos_;
      argument();
    }
    if (pos_ >= toks_.size() || toks_[pos_].art != ')') throw std::runtime_error(")");
    ++pos_;
  }
  // Every value of the arguments, ranges expanded.
  auto jeder = [&](const std::function<void(const Wert&, bool ausBereich)>& f) {
    for (std::size_t i = 0; i < werte.size(); ++i) {
      if (bezuege[i]) zellen(*bezuege[i], [&](const Wert& w) { f(w, true); });
      else f(werte[i], false);
    }
  };
  // Argument i as one value; a range gives its upper left cell. A missing argument is empty and so
  // counts as 0: ROUND(2.5) rounds to no decimals and gives 3.
  auto einzeln = [&](std::size_t i) -> Wert {
    if (i >= werte.size()) return {};
    if (bezuege[i]) {
      Blatt* b = blattVon(*bezuege[i]);
      return b ? zelle(*b, bezuege[i]->row1, bezuege[i]->col1) : Wert::f();
    }
    return werte[i];
  };
  // The aggregates, over every value or (SUBTOTAL) over the values of
  // its ranges that are no subtotals themselves.
  double s = 0, mn = HUGE_VAL, mx = -HUGE_VAL;
  int n = 0, na = 0;
  bool fehler = false;
  // Texts raise only the COUNTA counter. A truth value is added when written as an argument, so
  // SUM(TRUE) is 1, but is left out of the sum when it stands in a cell.
  auto nimm = [&](const Wert& w, bool ausBereich) {
    if (w.art == Wert::Art::Fehler) fehler = true;
    if (w.art != Wert::Art::Leer) ++na;
    if (w.art == Wert::Art::Zahl || (!ausBereich && w.art == Wert::Art::Logisch)) {
      s += w.zahl, ++n, mn = std::min(mn, w.zahl), mx = std::max(mx, w.zahl);
    }
  };
  auto aggregat = [&](const std::string& art) -> Wert {
    // One error among the values makes the result #VALUE!, except for the two counting functions.
    if (fehler && art != "COUNT" && art != "COUNTA") return Wert::f();
    if (art == "SUM") return Wert::z(s);
    if (art == "COUNT") return Wert::z(n);
    if (art == "COUNTA") return Wert::z(na);
    if (art == "AVERAGE") return n ? Wert::z(s / n) : Wert{Wert::Art::Fehler, 0, "#DIV/0!"};
    // Without a number the smallest and largest value are still infinite, so 0 is given instead.
    // The last line serves MAX, the only kind left at that point.
    if (art == "MIN") return Wert::z(n ? mn : 0);
    return Wert::z(n ? mx : 0);
  };
  if (name == "SUM" || name == "AVERAGE" || name == "COUNT" || name == "COUNTA" || name == "MIN" || name == "MAX") {
    jeder(nimm);
    return aggregat(name);
  }
  if (name == "SUBTOTAL") {
    // The function number (1 AVERAGE, 2 COUNT, 3 COUNTA, 4 MAX, 5 MIN, 9
    // SUM; 101-109 the same, no rows being hidden here).
    static const char* const kArten[] = {"", "AVERAGE", "COUNT", "COUNTA", "MAX", "MIN", "", "", "", "SUM"};
    const Wert nr = einzeln(0);
    // The remainder folds 101 to 109 onto 1 to 9, so 109 becomes 9, SUM. A number that is missing
    // or not numeric becomes 0 and is refused, as are the gaps in the table.
    const int k = nr.art == Wert::Art::Zahl ? static_cast<int>(nr.zahl) % 100 : 0;
    if (k < 1 || k > 9 || !*kArten[k]) return {Wert::Art::Fehler, 0, "#VALUE!"};
    // Looks for the function name in both languages, in the cell's text rather than its value. A
    // grand total over a column can so contain the subtotals' rows without counting their amounts
    // twice.
    auto teilergebnis = [](const Zelle* z) {
      if (!z || z->art != Zelle::Art::Formel) return false;
      const std::string f = gross(z->text);
      return f.find("SUBTOTAL(") != std::string::npos || f.find("TEILERGEBNIS(") != std::string::npos;
    };
    for (std::size_t i = 1; i < werte.size(); ++i) {
      if (!bezuege[i]) {
        nimm(werte[i], false);
        continue;
      }
      Blatt* b = blattVon(*bezuege[i]);
      if (!b) return {Wert::Art::Fehler, 0, "#REF!"};
      const Bezug& z = *bezuege[i];
      // Cut to the rows that exist, so a range reaching far below the data costs nothing extra.
      const int r2 = std::min(z.row2 ? z.row2 : b->zeilenAnzahl(), b->zeilenAnzahl());
      const int c2 = z.col2 ? z.col2 : b->spaltenAnzahl();
      for (int r = z.row1; r <= r2; ++r)
        for (int c = z.col1; c <= c2; ++c)
          if (!teilergebnis(b->zelle(r, c))) nimm(zelle(*b, r, c), true);
    }
    return aggregat(kArten[k]);
  }
  if (name == "AND" || name == "OR") {
    bool und = true, oder = false;
    jeder([&](const Wert& w, bool) {
      // Empty values take no part. If nothing else is there, AND gives TRUE and OR gives FALSE,
      // their starting values.
      if (w.art == Wert::Art::Leer) return;
      und = und && w.wahr(), oder = oder || w.wahr();
    });
    return Wert::l(name == "AND" ? und : oder);
  }
  if (name == "NOT") return Wert::l(!einzeln(0).wahr());
  if (name == "ABS") return Wert::z(std::fabs(einzeln(0).alsZahl()));
  // True for a cell without content. A formula whose result is the empty text is a text and thus
  // not blank.
  if (name == "ISBLANK") return Wert::l(einzeln(0).art == Wert::Art::Leer);
  if (name == "ROUND" || name == "ROUNDDOWN" || name == "ROUNDUP") {
    // Rounds by scaling, which also works for negative places: ROUND(1234.5,-2) scales by 0.01 to
    // 12.345, rounds to 12 and divides back to 1200. ROUNDDOWN goes towards zero and ROUNDUP away
    // from it, so -1.2 becomes -1 or -2.
    const double f = std::pow(10.0, einzeln(1).alsZahl()), x = einzeln(0).alsZahl() * f;
    const double r = name == "ROUND" ? std::round(x) : name == "ROUNDDOWN" ? std::trunc(x)
                                                     : (x < 0 ? std::floor(x) : std::ceil(x));
    return Wert::z(r / f);
  }
  if (name == "CONCATENATE") {
    std::string s;
    jeder([&](const Wert& w, bool) {
      if (w.art == Wert::Art::Text) s += w.text;
      else if (w.art != Wert::Art::Leer) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15g", w.zahl);
        s += buf;
      }
    });
    return Wert::t(s);
  }
  // A function that is not known here gives this error once its arguments have been read.
  return {Wert::Art::Fehler, 0, "#NAME?"};
}

}  // namespace

// Computes the formulas of all sheets and leaves the results in their cells. The row references
// stay valid during this, as Rechner writes only into cells that already exist.
void berechnen(Mappe& m) {
  Rechner r(m);
  for (auto& b : m.blaetter)
    for (int row = 1; row <= b->zeilenAnzahl(); ++row) {
      const auto& z = b->zeilen[static_cast<std::size_t>(row - 1)];
      for (int col = 1; col <= static_cast<int>(z.size()); ++col)
        if (z[static_cast<std::size_t>(col - 1)].art == Zelle::Art::Formel) r.zelle(*b, row, col);
    }
}

// The same for one rectangle, cut to the rows and cells present. Formula cells outside it that are
// referred to from inside are computed and stored as well.
void berechnen(Mappe& m, Blatt& b, int row1, int col1, int row2, int col2) {
  Rechner r(m);
  for (int row = row1; row <= std::min(row2, b.zeilenAnzahl()); ++row) {
    const auto& z = b.zeilen[static_cast<std::size_t>(row - 1)];
    for (int col = col1; col <= std::min(col2, static_cast<int>(z.size())); ++col)
      if (z[static_cast<std::size_t>(col - 1)].art == Zelle::Art::Formel) r.zelle(b, row, col);
  }
}

// ---- reading --------------------------------------------------------------------

namespace {

std::string ohneRechts(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string basisName(std::string_view pfad) {
  // Cuts after the last separator or drive colon and before the last point: "C:\DATEN\A.B.DBF"
  // gives "A.B". The table's sheet is named after this.
  std::string n(pfad.substr(pfad.find_last_of("\\/:") == std::string_view::npos ? 0 : pfad.find_last_of("\\/:") + 1));
  const std::size_t p = n.rfind('.');
  return p == std::string::npos ? n : n.substr(0, p);
}

}  // namespace

// Copies a table into a new sheet, with the field names in row 1 and one row per record. The work
// area selected before is remembered and selected again on both ways out, since opening the table
// changes the selection.
bool ladeDbf(Mappe& m, const std::string& pfad, std::string& fehler) {
  table::WorkArea* vorher = table::currentArea();
  table::WorkArea* a = nullptr;
  try {
    a = table::useArea(true, "", pfad, "QXXLSQUELLE", false, true);
  } catch (const std::exception& e) {
    fehler = e.what();
  }
  if (!a) {
    // The literal is split because a hexadecimal escape takes in all hex digits that follow, and
    // the two letters f would become part of it.
    if (fehler.empty()) fehler = pfad + " kann nicht ge\x94" "ffnet werden";
    if (vorher) table::selectArea(vorher->number());
    return false;
  }
  // The sheet is added only once the table is open, so a failed opening leaves the workbook as it
  // was.
  Blatt& b = m.neuesBlatt(basisName(pfad));
  const int n = a->fieldCount();
  const table::Structure felder = a->structure();
  b.zeilen.reserve(a->lastRec() + 1);
  b.zeilen.emplace_back();
  for (int c = 1; c <= n; ++c) {
    Zelle& z = b.zelleSchreiben(1, c);
    z.art = Zelle::Art::Text;
    z.text = a->fieldName(c);
  }
  std::vector<int> offsets, laengen;
  std::vector<double> stellen;  // 10 to the power of each field's decimals (at most 9)
  for (const auto& f : a->fields())
    offsets.push_back(f.offset), laengen.push_back(f.len), stellen.push_back(std::pow(10.0, std::min(f.dec, 9)));
  for (a->goTop(); !a->eof(); a->skip(1)) {
    std::vector<Zelle> zeile(static_cast<std::size_t>(n));
    const char* rec = a->recordBytes();
    for (int c = 1; c <= n; ++c) {
      const char typ = felder[static_cast<std::size_t>(c - 1)].type;
      Zelle& z = zeile[static_cast<std::size_t>(c - 1)];
      // A blank field on disk is an empty cell, whatever its type.
      std::string_view roh(rec + offsets[static_cast<std::size_t>(c - 1)],
                           static_cast<std::size_t>(laengen[static_cast<std::size_t>(c - 1)]));
      // A memo field is exempt because the record holds only a pointer to its text; whether it is
      // empty shows when the value is fetched.
      if (roh.find_first_not_of(' ') == std::string_view::npos && typ != 'M') continue;
      if (typ == 'N' || typ == 'F') {
        // (a number read from the record's bytes as its value would be, without the value)
        const double f = stellen[static_cast<std::size_t>(c - 1)];
        z.art = Zelle::Art::Zahl;
        // Rounds to the decimals the field declares, which removes noise from the conversion: with
        // two decimals, 12.3 becomes 1230 and then 12.3 again.
        z.zahl = std::round(a->numberIn(rec, c) * f) / f;
        continue;
      }
      const lang::Value v = a->get(c);
      if (v.isNumber()) {
        z.art = Zelle::Art::Zahl;
        const double f = stellen[static_cast<std::size_t>(c - 1)];
        z.zahl = std::round(v.asDouble() * f) / f;
      } else if (v.isLogical()) {
        z.art = Zelle::Art::Logisch;
        z.zahl = v.logical() ? 1 : 0;
      } else if (v.isDate()) {
        const std::optional<double> tag = tagNummer(v.julian());
        if (!tag) {
          // a day the 1900 system has no number for: its text, never another day
          z.art = Zelle::Art::Text;
          z.text = datumAlsText(v.julian());
          continue;
        }
        z.art = Zelle::Art::Zahl;  // the spreadsheet's day number (1900 system)
        z.zahl = *tag;
        z.format = static_cast<int>(b.formate.size());
        Format f;
        f.numberFormat = "TT.MM.JJJJ";
        b.formate.push_back(f);
      } else if (v.isText()) {
        std::string t = ohneRechts(v.text());
        // A text that is blank after trimming leaves the cell empty rather than holding an empty
        // text.
        if (t.empty()) continue;
        z.art = Zelle::Art::Text;
        z.text = nurAscii(t) ? std::string(t) : DOS2OEM(t);  // (a copy of its own length)
      }
    }
    b.zeilen.push_back(std::move(zeile));
  }
  table::closeArea();
  if (vorher) table::selectArea(vorher->number());
  return true;
}

namespace {

// An unquoted CSV cell as a German spreadsheet reads it: a date, a number in
// the German form, else a text.  Blanks around it do not count.

bool ziffer(char c) { return c >= '0' && c <= '9'; }

// The digits from i on; their count.
std::size_t ziffern(std::string_view t, std::size_t& i) {
  const std::size_t von = i;
  while (i < t.size() && ziffer(t[i])) ++i;
  return i - von;
}

// datum -> T{1,2} "." M{1,2} "." (J{4} | J{2}) | J{4} "-" M{2} "-" T{2}
// A two-digit year is 1930 to 2029; the day must be one of the calendar's.
std::optional<std::int32_t> csvDatum(std::string_view t) {
  int teile[3] = {0, 0, 0};
  std::size_t laengen[3] = {0, 0, 0};
  // A "-" anywhere selects the form with the year first; otherwise points are expected. Mixed
  // separators fail in the loop below.
  const char trenner = t.find('-') != std::string_view::npos ? '-' : '.';
  std::size_t i = 0;
  for (int k = 0; k < 3; ++k) {
    if (k > 0 && (i >= t.size() || t[i++] != trenner)) return std::nullopt;
    const std::size_t von = i;
    laengen[k] = ziffern(t, i);
    // At most four digits per part, which also keeps the sums small.
    if (laengen[k] == 0 || laengen[k] > 4) return std::nullopt;
    for (std::size_t j = von; j < i; ++j) teile[k] = teile[k] * 10 + (t[j] - '0');
  }
  if (i != t.size()) return std::nullopt;
  int jahr, monat, tag;
  if (trenner == '-') {
    if (laengen[0] != 4 || laengen[1] != 2 || laengen[2] != 2) return std::nullopt;
    jahr = teile[0], monat = teile[1], tag = teile[2];
  } else {
    if (laengen[0] > 2 || laengen[1] > 2 || (laengen[2] != 2 && laengen[2] != 4)) return std::nullopt;
    tag = teile[0], monat = teile[1], jahr = teile[2];
    // 29 becomes 2029 and 30 becomes 1930.
    if (laengen[2] == 2) jahr += jahr < 30 ? 2000 : 1900;
  }
  if (monat < 1 || monat > 12 || tag < 1 || tag > 31) return std::nullopt;
  // Converting there and back finds days the calendar lacks: 31.02.2024 does not come back as the
  // same day and is refused.
  const std::int32_t j = lang::julianFromYmd(jahr, monat, tag);
  const lang::Ymd zurueck = lang::ymdFromJulian(j);
  if (j == 0 || zurueck.year != jahr || zurueck.month != monat || zurueck.day != tag) return std::nullopt;
  return j;
}

// zahl   -> [+-] (ganz ["," Z*] | "," Z+) [("e" | "E") [+-] Z+]
// ganz   -> Z{1,3} ("." Z{3})+ | Z+           (thousands points well formed)
std::optional<double> csvZahl(std::string_view t) {
  std::string n;  // the number as strtod reads it
  n.reserve(t.size());
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) n += t[i++];
  std::size_t gruppe = ziffern(t, i);
  std::size_t ganz = gruppe;
  n.append(t.substr(i - gruppe, gruppe));
  if (i < t.size() && t[i] == '.') {
    // A point is only a thousands separator here. "1.234,5" becomes 1234.5 and "1.500" becomes
    // 1500, but "3.14" and "1234.5" are no numbers and stay texts.
    if (gruppe == 0 || gruppe > 3) return std::nullopt;
    while (i < t.size() && t[i] == '.') {
      ++i;
      gruppe = ziffern(t, i);
      if (gruppe != 3) return std::nullopt;
      n.append(t.substr(i - 3, 3));
      ganz += 3;
    }
  }
  std::size_t nachkomma = 0;
  if (i < t.size() && t[i] == ',') {
    ++i;
    nachkomma = ziffern(t, i);
    // Digits after the comma may be missing, so "12," reads as 12; a comma without digits on
    // either side is refused just below.
    n += '.';
    n.append(t.substr(i - nachkomma, nachkomma));
  }
  if (ganz == 0 && nachkomma == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    n += t[i++];
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) n += t[i++];
    const std::size_t e = ziffern(t, i);
    if (e == 0) return std::nullopt;
    n.append(t.substr(i - e, e));
  }
  if (i != t.size()) return std::nullopt;
  const double d = std::strtod(n.c_str(), nullptr);
  // A number too large for a double, such as 1e999, is infinite here and stays a text.
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

}  // namespace

bool ladeCsv(Mappe& m, const std::string& nativ, const std::string& blattName, std::string& fehler) {
  // Opened in binary, so the line ends arrive unchanged and the loop below handles them. A failure
  // returns before a sheet is added.
  FILE* f = std::fopen(nativ.c_str(), "rb");
  if (!f) {
    fehler = "nicht lesbar";
    return false;
  }
  std::string text;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  Blatt& b = m.neuesBlatt(blattName);
  int row = 1, col = 1;
  std::size_t i = 0;
  int datumsFormat = -1;  // the sheet's one format of the dates read
  auto zelleSetzen = [&](std::string wert, bool zitiert) {
    // Empty cells are not created, so the sheet reaches only as far as its last filled cell.
    if (wert.empty()) return;
    Zelle& z = b.zelleSchreiben(row, col);
    // An unquoted date is a date (the 1900 day number shown as a date), an
    // unquoted German number a number; a quoted cell stays a text.
    if (!zitiert) {
      std::string_view t = wert;
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
      if (const std::optional<std::int32_t> julian = csvDatum(t)) {
        // A real date before 1900 has no day number. It falls through to the text branch and is
        // not tried as a number.
        if (const std::optional<double> tag = tagNummer(*julian)) {
          // The date format is created with the first date, and the later dates of this file share
          // its index.
          if (datumsFormat < 0) {
            datumsFormat = static_cast<int>(b.formate.size());
            Format f;
            f.numberFormat = "TT.MM.JJJJ";
            b.formate.push_back(f);
          }
          z.art = Zelle::Art::Zahl;
          z.zahl = *tag;
          z.format = datumsFormat;
          return;
        }
      } else if (const std::optional<double> d = csvZahl(t)) {
        z.art = Zelle::Art::Zahl;
        z.zahl = *d;
        return;
      }
    }
    z.art = Zelle::Art::Text;
    // The text keeps its surrounding blanks; they were trimmed only in the view used to recognise
    // dates and numbers.
    z.text = std::move(wert);
  };
  while (i < text.size()) {
    std::string wert;
    bool zitiert = false;
    // Inside quotes, semicolons and line breaks belong to the cell and two quotes stand for one.
    // Characters between the closing quote and the next separator are appended, so "a"b gives ab.
    if (text[i] == '"') {
      zitiert = true;
      ++i;
      while (i < text.size()) {
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') wert += '"', i += 2;
        else if (text[i] == '"') {
          ++i;
          break;
        } else wert += text[i++];
      }
    }
    while (i < text.size() && text[i] != ';' && text[i] != '\n' && text[i] != '\r') wert += text[i++];
    // Must come before the position moves on, as zelleSetzen writes to the current row and column.
    zelleSetzen(std::move(wert), zitiert);
    if (i >= text.size()) break;
    if (text[i] == ';') {
      ++col, ++i;
    } else {
      // CR LF, a lone CR and a lone LF each end one row. A blank line therefore still counts as a
      // row, although no cell is written for it.
      if (text[i] == '\r') ++i;
      if (i < text.size() && text[i] == '\n') ++i;
      ++row, col = 1;
    }
  }
  return true;
}

namespace {

// XLSX files are read and written by libxml2, libzip and libxlsxwriter in a
// library of their own, loaded at the first workbook file
// (xlsx/xlsx_datei.cpp), so a start that opens none does not load them.
using XlsxArbeit = bool (*)(Mappe&, const std::string&, std::string&);

bool xlsxArbeit(const char* name, Mappe& m, const std::string& nativ, std::string& fehler) {
  // The cast must match the signature the library's functions really have, which the compiler
  // cannot check. If the function is not found, the call is skipped and the result is false.
  auto f = reinterpret_cast<XlsxArbeit>(lang::libraryFunction("QXXLSX", name, &fehler));
  return f && f(m, nativ, fehler);
}

}  // namespace

bool ladeXlsx(Mappe& m, const std::string& nativ, std::string& fehler) {
  return xlsxArbeit("qx_xlsx_laden", m, nativ, fehler);
}

bool speichereXlsx(Mappe& m, const std::string& nativ, std::string& fehler) {
  return xlsxArbeit("qx_xlsx_speichern", m, nativ, fehler);
}

// ---- the displayed text -------------------------------------------------------

namespace {

std::string zahlAlsText(double v) {
  // the "%.15g" form, without printf's cost per number
  char buf[40];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  return std::string(buf, r.ec == std::errc() ? r.ptr : buf);
}

// A number in a German number format: decimals after the comma, thousands
// points, a percent sign.  Other formats give the general form.
std::string formatiert(double v, const std::string& fmt) {
  if (fmt.empty() || gross(fmt) == "GENERAL" || gross(fmt) == "STANDARD" || fmt == "@") {
    std::string s = zahlAlsText(v);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
  }
  const bool prozent = fmt.find('%') != std::string::npos;
  // The format shows the value times 100: 0.125 with "0,0%" becomes 12.5 and is shown as "12,5%".
  if (prozent) v *= 100;
  const std::size_t komma = fmt.find(',');
  int dez = 0;
  if (komma != std::string::npos)
    for (std::size_t i = komma + 1; i < fmt.size() && (fmt[i] == '0' || fmt[i] == '#'); ++i) ++dez;
  // A point counts as the thousands mark only in front of the decimal comma.
  const bool tausend = fmt.find('.') != std::string::npos && (komma == std::string::npos || fmt.find('.') < komma);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", dez, std::fabs(v));
  std::string ganz = buf, bruch;
  const std::size_t p = ganz.find('.');
  if (p != std::string::npos) bruch = ganz.substr(p + 1), ganz.erase(p);
  // Points are set from the right, so earlier insertions do not shift later ones: "1234567"
  // becomes "1234.567" and then "1.234.567".
  if (tausend)
    for (int i = static_cast<int>(ganz.size()) - 3; i > 0; i -= 3) ganz.insert(static_cast<std::size_t>(i), ".");
  // The sign is taken from the rounded value, so -0.001 with two decimals shows as "0,00" without
  // a minus.
  std::string s = (v < 0 && std::round(std::fabs(v) * std::pow(10, dez)) != 0 ? "-" : "") + ganz;
  if (dez) s += "," + bruch;
  return prozent ? s + "%" : s;
}

}  // namespace

// The text a cell shows. A formula's stored result is used as it is, so berechnen must have run
// before. With nullwerte off, zeros appear as empty cells.
std::string zellText(const Blatt& b, int row, int col) {
  const Zelle* z = b.zelle(row, col);
  if (!z) return {};
  const std::string fmt = zahlenformatVon(b, row, col);
  switch (z->art) {
    case Zelle::Art::Leer: return {};
    case Zelle::Art::Text: return z->text;
    case Zelle::Art::Logisch: return z->zahl != 0 ? "WAHR" : "FALSCH";
    case Zelle::Art::Zahl:
      if (!b.nullwerte && z->zahl == 0) return {};
      if (istDatumsformat(fmt)) return datumsText(z->zahl, fmt);
      return formatiert(z->zahl, fmt);
    case Zelle::Art::Formel:
      if (z->formelText) return z->formelWert;
      if (!b.nullwerte && z->zahl == 0) return {};
      return formatiert(z->zahl, fmt);
  }
  return {};
}

// ---- writing ----------------------------------------------------------------------

bool speichereCsv(Mappe& m, const std::string& nativ, std::string& fehler) {
  // Brings the stored results up to date before they are written. Only the active sheet goes into
  // the file.
  berechnen(m);
  const Blatt& b = m.aktivesBlatt();
  std::string out;
  const int spalten = b.spaltenAnzahl();
  for (int r = 1; r <= b.zeilenAnzahl(); ++r) {
    for (int c = 1; c <= spalten; ++c) {
      // The separator is written before the test for an empty cell, so each row has the same
      // number of fields.
      if (c > 1) out += ';';
      const Zelle* z = b.zelle(r, c);
      if (!z || z->art == Zelle::Art::Leer) continue;
      std::string t;
      if (z->art == Zelle::Art::Text) t = z->text;
      else if (z->art == Zelle::Art::Formel && z->formelText) t = z->formelWert;
      else if (z->art == Zelle::Art::Logisch) t = z->zahl != 0 ? "WAHR" : "FALSCH";
      else if (z->art == Zelle::Art::Zahl && istDatumsformat(zahlenformatVon(b, r, c))) {
        // a date as its date, as a spreadsheet reads it back
        out += datumsText(z->zahl, zahlenformatVon(b, r, c));
        continue;
      } else {
        // a number is written as it is
        t = zahlAlsText(z->zahl);
        std::replace(t.begin(), t.end(), '.', ',');
        out += t;
        continue;
      }
      // a text a spreadsheet would run as a formula is written as text
      out += text::csvField(t);
    }
    out += "\r\n";
  }
  std::error_code ec;
  if (!os::writeFileNative(nativ, out, ec)) {
    fehler = "nicht schreibbar";
    return false;
  }
  return true;
}

bool druckePdf(Mappe& m, const std::string& windowsPfad, std::string& fehler) {
  berechnen(m);
  const Blatt& b = m.aktivesBlatt();
  const int spalten = b.spaltenAnzahl();
  std::vector<std::size_t> breite(static_cast<std::size_t>(spalten), 0);
  std::vector<std::vector<std::string>> texte;
  for (int r = 1; r <= b.zeilenAnzahl(); ++r) {
    std::vector<std::string> zeile;
    for (int c = 1; c <= spalten; ++c) {
      // Converted before measuring, because the widths are counted in characters: bytes of the
      // form 10xxxxxx continue a character and are left out, so an umlaut of two bytes counts as
      // one.
      std::string t = os::cp1252ToUtf8(zellText(b, r, c));
      std::size_t zeichen = 0;
      for (unsigned char ch : t) zeichen += (ch & 0xC0) != 0x80;
      // A column is at most 40 characters wide. Longer texts are not cut; they push the rest of
      // their line to the right.
      breite[static_cast<std::size_t>(c - 1)] = std::max(breite[static_cast<std::size_t>(c - 1)], std::min<std::size_t>(zeichen, 40));
      zeile.push_back(std::move(t));
    }
    texte.push_back(std::move(zeile));
  }
  pdf::Seitenformat format;
  format.titel = os::cp1252ToUtf8(b.name);
  // Orientation 2 swaps the sides of the page, and a sheet without a setting counts as 1. The
  // number of lines per page below follows from the sides after this swap.
  if (b.seite.orientation.value_or(1) == 2) std::swap(format.breiteMm, format.hoeheMm);
  pdf::Writer w;
  if (!w.open(windowsPfad, format, fehler)) return false;
  std::vector<std::string> seite;
  std::vector<std::size_t> fett;
  const std::size_t proSeite = format.hoeheMm > format.breiteMm ? 70 : 45;
  for (std::size_t r = 0; r < texte.size(); ++r) {
    std::string zeile;
    for (int c = 0; c < spalten; ++c) {
      std::string t = texte[r][static_cast<std::size_t>(c)];
      std::size_t zeichen = 0;
      for (unsigned char ch : t) zeichen += (ch & 0xC0) != 0x80;
      const Zelle* z = b.zelle(static_cast<int>(r) + 1, c + 1);
      // Numbers, including numeric formula results, are padded on the left so that they line up at
      // the right edge; the other cells are padded on the right.
      const bool rechts = z && (z->art == Zelle::Art::Zahl || (z->art == Zelle::Art::Formel && !z->formelText));
      const std::size_t w2 = breite[static_cast<std::size_t>(c)];
      const std::string pad(w2 > zeichen ? w2 - zeichen : 0, ' ');
      zeile += (rechts ? pad + t : t + pad) + "  ";
    }
    while (!zeile.empty() && zeile.back() == ' ') zeile.pop_back();
    // The format of the first column decides for the whole line. The list holds line positions
    // within the current page and is therefore cleared together with it.
    const Format* f = b.formatVon(static_cast<int>(r) + 1, 1);
    if (f && f->bold.value_or(false)) fett.push_back(seite.size());
    seite.push_back(std::move(zeile));
    if (seite.size() == proSeite) {
      w.page(seite, {}, fett);
      seite.clear();
      fett.clear();
    }
  }
  // Writes the last, partly filled page. A sheet without rows still gets one empty page, so the
  // document has at least one.
  if (!seite.empty() || w.pages() == 0) w.page(seite, {}, fett);
  return w.close(fehler);
}

}  // namespace qx::spreadsheet
