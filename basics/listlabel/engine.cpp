/*
 * Lays out print jobs as text pages, by a layout file or a generated layout, and writes them to a
 * page file. A job lives in gJobs under its number; gMutex guards the jobs, the window hooks and
 * the invoice data, and windows are called with the lock released. The usual order is jobOpen, the
 * definitions, printWithBoxStart, print, printFields per line, printFieldsEnd, printEnd, jobClose.
 * Output that does not fit gives kSeiteVoll: the caller begins a page with print and repeats the
 * call. printEnd then keeps, exports or prints the page file.
 */
#include "basics/listlabel/engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/pdf/pdf.h"
#include "platform/pdf/rechnung.h"
#include "platform/text/rtf.h"

namespace qx::ll {

namespace {

std::string upper(std::string_view s) { return lang::upperText(s); }

// Takes blanks, tabs and carriage returns off both ends; a line feed stays.
std::string trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The test is <= so that the piece after the last line feed is taken too. "a\n" gives "a" and an
  // empty piece, which is dropped below; "a\n\n" keeps one empty line.
  while (start <= text.size()) {
    std::size_t p = text.find('\n', start);
    if (p == std::string_view::npos) p = text.size();
    std::string l(text.substr(start, p - start));
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(std::move(l));
    start = p + 1;
  }
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// A number text as the engine gets it: "   1234.50", or German "1.234,50".
bool zahlAusText(std::string_view text, double& out, int& decimals) {
  std::string t = trim(text);
  if (t.empty()) return false;
  // A comma marks the German form: points are dropped as thousands marks and the comma becomes the
  // point, "1.234,50" to "1234.50" with 2 decimals. Without a comma a point is the decimal point,
  // so "1.234" is a little over one, with 3 decimals.
  if (t.find(',') != std::string::npos) {
    std::string u;
    for (char c : t)
      if (c != '.') u += c == ',' ? '.' : c;
    t = u;
  }
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  // The whole text has to be read as a number, so "12 Stk" is refused, as are infinity and NaN,
  // which strtod accepts.
  if (!end || *end != '\0' || !std::isfinite(out)) return false;
  const std::size_t dot = t.find('.');
  decimals = dot == std::string::npos ? 0 : static_cast<int>(t.size() - dot - 1);
  return true;
}

// In a page file line a tab separates the text from the cells after it, so a tab inside a value
// has to become a blank.
std::string ohneTabs(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\t') c = ' ';
  return out;
}

// One column of a table layout; breite counts characters and is at least 1 when it is read from a
// layout file.
struct Spalte {
  std::string name;
  int breite = 10;
  bool rechts = false;
  // "U": a text longer than the column goes on over further lines, broken
  // at blanks, instead of being cut ("TEXT = 64U").
  bool umbrechen = false;
  // The column's head on the page; the field's name when none is given
  // ("WERT1 = 20R \"Lfd. Jahr\"").
  std::string kopf;
};

// What a page looks like: the line templates of head, footer, label and table line, and the
// columns. When zeile has entries, printFields prints a table line by these templates and not by
// spalten.
struct Layout {
  int zeilen = 60;
  std::string titel;
  // The fields that make a table line bold and put it at the top of a new
  // page (FETT, NEUESEITE of [QXLAYOUT]); empty: none.
  std::string fettFeld, neueSeiteFeld;
  // Templates with {NAME} placeholders, still unfilled; they are filled anew each time they are
  // printed.
  std::vector<std::string> kopf, fuss, etikett, zeile;
  std::vector<Spalte> spalten;
  // Set when generiereLayout made the layout; isUsed then answers yes for every defined name.
  bool generiert = false;
};

// Reads a layout file of ours; false when the file is missing or foreign.
bool leseLayout(std::string_view file, Layout& l) {
  std::string text;
  if (file.empty() || !ReadWholeFile(file, text)) return false;
  std::string section;
  bool ours = false;
  for (const std::string& roh : splitLines(text)) {
    const std::string zeile = trim(roh);
    if (zeile.empty() || zeile[0] == ';') continue;
    if (zeile.front() == '[' && zeile.back() == ']') {
      section = upper(zeile.substr(1, zeile.size() - 2));
      if (section == "QXLAYOUT") ours = true;
      continue;
    }
    // Content before the [QXLAYOUT] section means the file is foreign. Nothing has been stored in
    // l by then, so the caller can go on to generate a layout.
    if (!ours) return false;
    // Empty lines are skipped above, so a line with a single point stands for an empty one.
    // Otherwise the untrimmed line is kept, since its leading blanks place the text on the page.
    const std::string linie = zeile == "." ? std::string() : roh;
    if (section == "QXLAYOUT") {
      const std::size_t eq = zeile.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = upper(trim(zeile.substr(0, eq))), value = trim(zeile.substr(eq + 1));
      // A page has at least 5 lines, also when the value is no number and atoi gives 0.
      if (key == "ZEILEN") l.zeilen = std::max(5, std::atoi(value.c_str()));
      else if (key == "TITEL") l.titel = value;
      else if (key == "FETT") l.fettFeld = upper(value);
      else if (key == "NEUESEITE") l.neueSeiteFeld = upper(value);
    } else if (section == "KOPF") {
      l.kopf.push_back(linie);
    } else if (section == "FUSS") {
      l.fuss.push_back(linie);
    } else if (section == "ETIKETT") {
      l.etikett.push_back(linie);
    } else if (section == "ZEILE") {
      l.zeile.push_back(linie);
    } else if (section == "SPALTEN") {
      const std::size_t eq = zeile.find('=');
      Spalte s;
      s.name = upper(trim(zeile.substr(0, eq)));
      if (eq != std::string::npos) {
        std::string roh = trim(zeile.substr(eq + 1));
        // The quoted heading is cut off before the width and flags are read, or an R or U in its
        // text would count as a flag. "20R "Lfd. Jahr"" gives the heading Lfd. Jahr, then width 20
        // and right-aligned from "20R".
        if (const std::size_t q = roh.find('"'); q != std::string::npos) {
          const std::size_t e = roh.find('"', q + 1);
          s.kopf = roh.substr(q + 1, e == std::string::npos ? std::string::npos : e - q - 1);
          roh = roh.substr(0, q);
        }
        const std::string v = upper(trim(roh));
        s.breite = std::max(1, std::atoi(v.c_str()));
        s.rechts = v.find('R') != std::string::npos;
        s.umbrechen = v.find('U') != std::string::npos;
      }
      l.spalten.push_back(s);
    }
  }
  return ours;
}

// A variable's or field's text as it is printed, with its type; the type outlives new values that
// come without one.
struct Eintrag {
  std::string wert;
  long long typ = 0;
};

using Namen = std::map<std::string, Eintrag>;

// The running total of a field; decimals is the largest number of decimal places met among the
// values added.
struct Summe {
  double wert = 0;
  int decimals = 0;
};

// Everything one print job knows: the definitions, the options, the layout and the state of the
// running print. Calls reach it through finde() while they hold gMutex.
struct Job {
  Namen variablen, felder;
  // The names in the order of their first definition, which the sorted maps lose; generiereLayout
  // lists them in this order.
  std::vector<std::string> variablenFolge, felderFolge;
  // Holds both kinds of option: setOption's under their own number, printSetOption's under 1000
  // plus the number.
  std::map<int, long long> optionen;
  std::map<int, std::string> optionTexte, druckOptionTexte;
  std::map<std::string, std::string> export_;
  std::string exportFormat, druckerDir, drucker, tempDir;
  bool gestartet = false;
  int art = 2, modus = kVorschau;
  std::string projekt;
  Layout layout;
  // the running print
  std::vector<std::string> seite;  // lines of the open page, with their kind letter
  // Lines used on the open page, bars of bar codes included, so it can be larger than the number
  // of entries in seite.
  int zeilenBelegt = 0;
  bool seiteOffen = false;
  bool tabelleAufSeite = false;  // a table line stands on the open page
  bool umbruchGemacht = false;   // the page was begun for the waiting line
  // seitenFertig counts the pages closed in this print; ersteSeite is the number the first of them
  // bears.
  int seitenFertig = 0, ersteSeite = 1;
  int etikettenAufSeite = 0;
  std::map<std::string, Summe> summen;
  std::string seitenPfad;
  os::File datei;
  // Where the next block goes in the page file; schreibe() moves it on only after a full write.
  std::int64_t offset = 0;
  // Remembers a failed open or write until printEnd answers kFehler; the print calls in between go
  // on as if nothing had happened.
  bool schreibFehler = false;
  std::unique_ptr<DruckBox> box;
  bool abgebrochen = false;  // the clerk cancelled: every print call answers so
  bool ausgegeben = false;   // the print went to the printer or into a file
};

// Guards the four variables below and the jobs themselves. It is not recursive: code that holds it
// must not call a public function of this file that locks it again.
std::mutex gMutex;
std::map<int, std::unique_ptr<Job>> gJobs;
int gNaechster = 1;
Fenster gFenster;
// The invoice data of the page files whose print was a PDF export with
// ZUGFeRD parameters: every PDF made from such a page file carries it (the
// export, and the conversion before an export function).
std::map<std::string, std::pair<std::string, std::string>> gRechnungen;

// Call it with gMutex held. The pointer stays good when other jobs come and go, as the map owns
// each job through a unique_ptr, but not after this job is closed.
Job* finde(int job) {
  auto it = gJobs.find(job);
  return it == gJobs.end() ? nullptr : it->second.get();
}

// A public variable's text; empty when there is none of that name or it holds something other than
// text.
std::string publicText(std::string_view name) {
  lang::Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

// The bare name, "K:\QX5\FIRMA1\LISTE.LST" to "LISTE"; the folder goes first, so a point in a
// folder name does no harm.
std::string basisName(std::string_view project) {
  std::string n(project);
  if (const std::size_t bs = n.find_last_of("\\/"); bs != std::string::npos) n = n.substr(bs + 1);
  if (const std::size_t dot = n.rfind('.'); dot != std::string::npos) n = n.substr(0, dot);
  return n;
}

// The field of that name, else the variable; the page head asks for the
// variable first (a head variable DATUM beside a position field DATUM).
const Eintrag* wertVon(const Job& j, const std::string& name, bool variableZuerst = false) {
  if (variableZuerst)
    if (auto it = j.variablen.find(name); it != j.variablen.end()) return &it->second;
  // A name that is known wins even when its value is empty: after defineFieldStart a cleared field
  // still hides a variable of the same name.
  if (auto it = j.felder.find(name); it != j.felder.end()) return &it->second;
  if (auto it = j.variablen.find(name); it != j.variablen.end()) return &it->second;
  return nullptr;
}

// Is the field named (a layout's FETT or NEUESEITE) set for this line: "J",
// "JA", "T", ".T.", "TRUE", "Y", "YES" or "1", in any case?
bool feldGesetzt(const Job& j, const std::string& name) {
  if (name.empty()) return false;
  const Eintrag* e = wertVon(j, name);
  if (!e) return false;
  const std::string v = upper(trim(e->wert));
  return v == "J" || v == "JA" || v == "T" || v == ".T." || v == "TRUE" || v == "Y" || v == "YES" || v == "1";
}

// The number of the open page, or of the last one closed while none is open. With ersteSeite 1,
// two pages closed and a third open it is 1 + (2 + 1 - 1) = 3; before the first page it is
// ersteSeite.
int seitenNummer(const Job& j) { return j.ersteSeite + std::max(0, j.seitenFertig + (j.seiteOffen ? 1 : 0) - 1); }

// A sum in German form: thousands points, decimal comma.
std::string summenText(const Summe& s) {
  const std::string roh = lang::decimalText(s.wert, s.decimals);  // "-1234.50"
  const bool minus = !roh.empty() && roh[0] == '-';
  std::string ganz = roh.substr(minus ? 1 : 0), rest;
  if (const std::size_t dot = ganz.find('.'); dot != std::string::npos) {
    rest = "," + ganz.substr(dot + 1);
    ganz.resize(dot);
  }
  std::string out;
  for (std::size_t i = 0; i < ganz.size(); ++i) {
    // A point goes wherever the digits still to come are a multiple of three, but not at the
    // front: "1234" gets it before the 2. The sign was taken off first, so it does not count as a
    // digit, and "-1234.50" becomes "-1.234,50".
    if (i && (ganz.size() - i) % 3 == 0) out += '.';
    out += ganz[i];
  }
  return (minus ? "-" : "") + out + rest;
}

// Fills a text with blanks up to the width, in front when right-aligned. A longer text is cut only
// if schneiden is set, else it comes back whole and pushes what follows to the right.
std::string pad(std::string v, int breite, bool rechts, bool schneiden) {
  if (static_cast<int>(v.size()) > breite) return schneiden ? v.substr(0, static_cast<std::size_t>(breite)) : v;
  const std::string fill(static_cast<std::size_t>(breite) - v.size(), ' ');
  return rechts ? fill + v : v + fill;
}

// A text as the lines of a column of that width, broken at blanks; a word
// longer than the column is broken inside.
std::vector<std::string> umbrochen(std::string_view v, int breite) {
  std::vector<std::string> out;
  const std::size_t b = static_cast<std::size_t>(std::max(1, breite));
  std::string_view rest = v;
  while (rest.size() > b) {
    // One character beyond the width is looked at, so a word that ends exactly at the edge stays.
    // At width 5 "ab cd efg" finds the blank at position 5 and gives "ab cd", then "efg".
    std::size_t schnitt = rest.substr(0, b + 1).rfind(' ');
    // A blank at the very front would give a cut of 0 and no progress, so the text is then cut at
    // the full width.
    if (schnitt == std::string_view::npos || schnitt == 0) schnitt = b;
    std::string_view teil = rest.substr(0, schnitt);
    while (!teil.empty() && teil.back() == ' ') teil.remove_suffix(1);
    out.emplace_back(teil);
    rest = rest.substr(schnitt);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  // At least one piece comes back, even for an empty text, so a caller may read the first one
  // unasked.
  if (!rest.empty() || out.empty()) out.emplace_back(rest);
  return out;
}

// Replaces the placeholders of a layout line.
std::string fuelle(const Job& j, std::string_view linie, bool kopf = false) {
  std::string out;
  for (std::size_t i = 0; i < linie.size();) {
    if (linie[i] == '{') {
      const std::size_t e = linie.find('}', i);
      if (e != std::string_view::npos) {
        std::string inhalt = upper(trim(linie.substr(i + 1, e - i - 1)));
        int breite = -1;
        bool rechts = false;
        std::string name = inhalt;
        if (inhalt.rfind("SUMME:", 0) == 0) {
          std::string feld = trim(inhalt.substr(6)), format;
          if (const std::size_t c = feld.find(':'); c != std::string::npos) {
            format = feld.substr(c + 1);
            feld = trim(feld.substr(0, c));
          }
          // The totals run over the whole print and are not reset at a page break, so a total in a
          // page head is the amount carried over from the pages before. A field with no total
          // counts as zero.
          const auto it = j.summen.find(feld);
          Summe wert = it == j.summen.end() ? Summe{} : it->second;
          std::string summe;
          if (format.find("SH") != std::string::npos) {
            // A balance: its amount with S (debit, below zero) or H.
            const double gerundet = std::round(wert.wert * 100) / 100;
            // The side follows the amount rounded to two places, so a tiny remainder from adding
            // shows neither S nor H; two blanks then keep the width equal. A total of -1234.50
            // reads "1.234,50 S".
            const char* seite = gerundet < 0 ? " S" : gerundet > 0 ? " H" : "  ";
            wert.wert = std::fabs(wert.wert);
            summe = summenText(wert) + seite;
          } else {
            summe = summenText(wert);
          }
          const int b = std::atoi(format.c_str());
          out += b > 0 ? pad(summe, b, format.find('R') != std::string::npos, false) : summe;
          i = e + 1;
          continue;
        }
        if (const std::size_t c = inhalt.find(':'); c != std::string::npos) {
          name = trim(inhalt.substr(0, c));
          const std::string f = inhalt.substr(c + 1);
          breite = std::atoi(f.c_str());
          rechts = f.find('R') != std::string::npos;
        }
        std::string wert;
        if (name == "SEITE") wert = std::to_string(seitenNummer(j));
        else if (const Eintrag* w = wertVon(j, name, kopf)) wert = w->wert;
        // Without a width the value goes in as it is; with one it is filled up but not cut, so a
        // longer value moves the rest of the line.
        out += breite > 0 ? pad(wert, breite, rechts, false) : wert;
        i = e + 1;
        continue;
      }
    }
    out += linie[i++];
  }
  return out;
}

// Adds a printed line (multi-line values become several lines).
void zeile(Job& j, char art, const std::string& text, const std::string& zellen = {}) {
  std::size_t start = 0;
  bool erste = true;
  while (true) {
    const std::size_t p = text.find('\n', start);
    std::string teil = text.substr(start, p == std::string::npos ? std::string::npos : p - start);
    std::string l(1, art);
    l += ' ';
    l += ohneTabs(teil);
    // Only the first piece carries the cells (each begun by a tab), so a record on several lines
    // has its values once.
    if (erste && !zellen.empty()) l += zellen;
    j.seite.push_back(std::move(l));
    ++j.zeilenBelegt;
    erste = false;
    if (p == std::string::npos) break;
    start = p + 1;
  }
}

int zeilenVon(const std::string& text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

bool istBalken(long long typ) { return typ == kTypEan13 || typ == kTypEan128; }

// A layout line filled: its text, and when it shows a bar-code value, the
// code's type, value and column (the bars take kBalkenZeilen lines above
// the text).
struct Linie {
  std::string text;
  long long balkenTyp = 0;
  std::string balkenWert;
  int spalte = 0;
  int hoehe() const { return balkenTyp ? kBalkenZeilen + 1 : zeilenVon(text); }
};

// kopf: a line of the page head (variables before fields).
Linie fuelleLinie(const Job& j, std::string_view linie, bool kopf = false) {
  // The first placeholder with a usable bar-code value decides the line; a value that is empty or
  // has several lines is passed over and stays plain text.
  Linie l;
  l.text = fuelle(j, linie, kopf);
  for (std::size_t p = 0; (p = linie.find('{', p)) != std::string_view::npos; ++p) {
    const std::size_t e = linie.find('}', p);
    if (e == std::string_view::npos) break;
    std::string name = upper(trim(linie.substr(p + 1, e - p - 1)));
    if (const std::size_t c = name.find(':'); c != std::string::npos) name = trim(name.substr(0, c));
    const Eintrag* w = wertVon(j, name, kopf);
    if (!w || !istBalken(w->typ) || trim(w->wert).empty() || w->wert.find('\n') != std::string::npos) continue;
    l.balkenTyp = w->typ;
    l.balkenWert = trim(w->wert);
    // The column is the length of everything before the placeholder once filled, not its place in
    // the template: in "Nr {A} {CODE}" with the value 123 for A, the bars begin at column 7.
    l.spalte = static_cast<int>(fuelle(j, linie.substr(0, p), kopf).size());
    break;
  }
  return l;
}

// A line with bars gets the letter B in place of its own kind, then text, type, column and value
// parted by tabs. It is one entry in seite but uses up hoehe() lines of the page.
void zeile(Job& j, char art, const Linie& l) {
  if (!l.balkenTyp) {
    zeile(j, art, l.text);
    return;
  }
  std::string b = "B ";
  b += ohneTabs(l.text);
  b += "\t" + std::to_string(l.balkenTyp) + "\t" + std::to_string(l.spalte) + "\t" + ohneTabs(l.balkenWert);
  j.seite.push_back(std::move(b));
  j.zeilenBelegt += l.hoehe();
}

bool schreibe(Job& j, const std::string& text) {
  if (!j.datei.isOpen()) return false;
  const std::int64_t n = j.datei.writeAt(text.data(), text.size(), j.offset);
  // A short write counts as a failure. The offset stays where it was, and the error flag makes
  // printEnd answer kFehler.
  if (n != static_cast<std::int64_t>(text.size())) {
    j.schreibFehler = true;
    return false;
  }
  j.offset += n;
  return true;
}

// Opens the page file when the first page is closed, not at the start of the print. From then on
// the file stays open until the end of the print, so a later change of the folder or project does
// not move it.
bool oeffneSeitenDatei(Job& j) {
  if (j.datei.isOpen()) return true;
  std::string dir = j.tempDir.empty() ? publicText("cQXTemp") : j.tempDir;
  j.seitenPfad = seitenDatei(j.projekt, dir);
  std::error_code ec;
  // A page file that is not there yet is made without the truncation of an
  // old one (which the file system takes as a cue to write the new content
  // out to disk when it is closed: a page file is read back at once and
  // deleted, print after print).
  j.datei = os::File::open(j.seitenPfad, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateNew, ec);
  if (!j.datei.isOpen())
    j.datei = os::File::open(j.seitenPfad, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways,
                             ec);
  if (!j.datei.isOpen()) {
    j.schreibFehler = true;
    return false;
  }
  j.offset = 0;
  // The first line names the format; the page blocks written by schliesseSeite follow it.
  return schreibe(j, "QXLL 1\n");
}

void schliesseSeite(Job& j) {
  if (!j.seiteOffen) return;
  // Each page is a line "S" followed by its lines, put together first and written in one go.
  std::string block = "S\n";
  for (const std::string& l : j.seite) {
    block += l;
    block += '\n';
  }
  if (oeffneSeitenDatei(j)) schreibe(j, block);
  j.seite.clear();
  j.seiteOffen = false;
  j.tabelleAufSeite = false;
  j.zeilenBelegt = 0;
  j.etikettenAufSeite = 0;
  // Counts the page even when writing failed, so the page numbers stay in step. As seiteOffen
  // drops by one at the same time, seitenNummer() does not change here.
  ++j.seitenFertig;
}

void neueSeite(Job& j) {
  schliesseSeite(j);
  // Set before the head is filled: seitenNummer() counts the open page, and {SEITE} in the head
  // must show the new number.
  j.seiteOffen = true;
  for (const std::string& k : j.layout.kopf) zeile(j, 'K', fuelleLinie(j, k, true));
  if (j.art == 2 && !j.layout.spalten.empty()) {
    std::string kopf, strich;
    for (const Spalte& s : j.layout.spalten) {
      if (!kopf.empty()) kopf += ' ', strich += ' ';
      // a heading with {NAME} takes the variable's value, as a head line does
      const std::string text = s.kopf.empty()                                 ? s.name
                               : s.kopf.find('{') == std::string::npos ? s.kopf
                                                                        : trim(fuelle(j, s.kopf, true));
      // A heading is cut at the column's width, so the headings stay above their columns and the
      // dashes below. With KONTO = 6 and NAME = 20 the second column begins at position 7.
      kopf += pad(text, s.breite, s.rechts, true);
      strich += std::string(static_cast<std::size_t>(s.breite), '-');
    }
    std::string namen;
    // The cells of the heading line are the field names, not the headings shown, in the same order
    // as the cells of the table lines.
    for (const Spalte& s : j.layout.spalten) namen += "\t" + s.name;
    zeile(j, 'H', kopf, namen);
    zeile(j, 'K', strich);
  }
}

// The stand-by for a project without a layout file. It uses the names defined so far, so variables
// and fields must be defined before the print starts to appear on the page.
void generiereLayout(Job& j) {
  Layout l;
  l.generiert = true;
  l.titel = basisName(j.projekt);
  l.kopf.push_back(l.titel + "   Seite {SEITE}");
  if (j.art == 1) {
    for (const std::string& n : j.variablenFolge) l.etikett.push_back("{" + n + "}");
  } else {
    for (const std::string& n : j.variablenFolge) l.kopf.push_back(n + ": {" + n + "}");
    l.kopf.push_back("");
    for (const std::string& n : j.felderFolge) {
      const Eintrag& e = j.felder[n];
      Spalte s;
      s.name = n;
      // As wide as the name or the value it holds now, within 4 and 30: a field ID with the value
      // 7 gets 4, a text of 50 characters gets 30.
      s.breite = std::clamp(static_cast<int>(std::max(n.size(), e.wert.size())), 4, 30);
      s.rechts = e.typ == kTypZahl || e.wert == "999.99";
      l.spalten.push_back(s);
    }
  }
  j.layout = std::move(l);
}

// An RTF text as the lines it shows (the engine sets text, not fonts).
std::string rtfAlsText(std::string_view rtf) {
  if (!text::isRtf(rtf)) return std::string(rtf);
  std::string t = text::readRtf(rtf, os::CodePage::Cp1252).doc.plainText("\n");
  while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
  return t;
}

void definiere(Namen& namen, std::vector<std::string>& folge, std::string_view name, std::string_view inhalt,
               long long typ) {
  const std::string n = upper(trim(name));
  // try_emplace keeps an entry that is already there, so a name enters the order list once however
  // often its value changes.
  auto [it, neu] = namen.try_emplace(n);
  if (neu) folge.push_back(n);
  // Type 0 means no statement: the earlier type holds. It is settled before the value, since the
  // type decides whether the text is read as RTF.
  if (typ != 0) it->second.typ = typ;
  it->second.wert = it->second.typ == kTypRtf ? rtfAlsText(inhalt) : std::string(inhalt);
}

// False for an unknown job as well as for one with no running print; the callers tell the two
// apart by the null pointer.
bool druckOk(const Job* j) { return j && j->gestartet; }

std::string druckOrdnerPdf(const std::string& titel) {
  return os::newPrintFile(publicText("cQXTemp"), titel.empty() ? "Druck" : titel);
}

}  // namespace

// Takes over the functions that open the print box and the options dialog. Where one is null, the
// window is left out and the print goes on without it.
void setFenster(const Fenster& f) {
  std::lock_guard lk(gMutex);
  gFenster = f;
}

bool rechnungZu(std::string_view seitenDatei, std::string& xml, std::string& stufe) {
  std::lock_guard lk(gMutex);
  // The path is the key in upper case, as printEnd stores it, so the spelling of the path does not
  // matter. Without an entry xml and stufe stay untouched.
  auto it = gRechnungen.find(upper(seitenDatei));
  if (it == gRechnungen.end()) return false;
  xml = it->second.first;
  stufe = it->second.second;
  return true;
}

std::string formatVonDatei(std::string_view file) {
  const std::string n(file);
  const std::size_t dot = n.rfind('.'), bs = n.find_last_of("\\/");
  // A point before the last separator belongs to a folder: "C:\A.B\LISTE" has no format.
  // "WAHL.TXT" gives "TXT"; an extension that formatBekannt() refuses gives an empty text.
  if (dot == std::string::npos || (bs != std::string::npos && dot < bs)) return {};
  const std::string f = upper(n.substr(dot + 1));
  return formatBekannt(f) ? f : std::string();
}

int jobOpen() {
  std::lock_guard lk(gMutex);
  // Numbers start at 1 and are not given out again, so a number kept after jobClose finds no job
  // instead of a stranger's.
  const int h = gNaechster++;
  gJobs[h] = std::make_unique<Job>();
  return h;
}

// Closes the page file but does not write a page that is still open; that is done by printEnd. The
// file itself is left in its folder.
int jobClose(int job) {
  std::unique_ptr<Job> weg;
  {
    std::lock_guard lk(gMutex);
    auto it = gJobs.find(job);
    if (it == gJobs.end()) return kUnbekannterJob;
    it->second->datei.close();
    weg = std::move(it->second);
    gJobs.erase(it);
  }
  // The print box (a window) goes outside the engine's lock.
  weg.reset();
  return kOk;
}

int setOption(int job, int option, long long value) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  j->optionen[option] = value;
  return kOk;
}

long long getOption(int job, int option) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  auto it = j->optionen.find(option);
  // An option that was not set reads as 0.
  return it == j->optionen.end() ? 0 : it->second;
}

int setOptionString(int job, int option, std::string_view text) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  j->optionTexte[option] = std::string(text);
  return kOk;
}

// Only checks the job: variables keep their values from line to line, unlike fields.
int defineVariableStart(int job) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  return kOk;
}

int defineFieldStart(int job) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  // The fields of the next line start empty; the names stay known.
  for (auto& [n, e] : j->felder) e.wert.clear();
  return kOk;
}

int defineVariable(int job, std::string_view name, std::string_view contents, long long type) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  definiere(j->variablen, j->variablenFolge, name, contents, type);
  return kOk;
}

int defineField(int job, std::string_view name, std::string_view contents, long long type) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  definiere(j->felder, j->felderFolge, name, contents, type);
  return kOk;
}

int setPrinterDefaultsDir(int job, std::string_view folder) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  j->druckerDir = std::string(folder);
  return kOk;
}

int setPrinter(int job, std::string_view printer) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  // An empty name means that no printer is chosen; drucken() then leaves the PDF in place and
  // tells the clerk.
  j->drucker = trim(printer);
  return kOk;
}

int setExportParameter(int job, std::string_view format, std::string_view key, std::string_view value) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  // There is one export format for the job, the last one named; the parameters are kept by key
  // alone, in upper case as printEnd looks them up.
  j->exportFormat = upper(trim(format));
  j->export_[upper(trim(key))] = std::string(value);
  return kOk;
}

// Starts the print in two steps: the job is set up under the lock, then the box is opened without
// it, because a window may handle events. The first page is not begun here but by the first print
// call.
int printWithBoxStart(int job, int kind, std::string_view project, int mode, int box, std::string_view title) {
  decltype(Fenster::druckBox) machBox = nullptr;
  {
    std::lock_guard lk(gMutex);
    Job* j = finde(job);
    if (!j) return kUnbekannterJob;
    // Kind 1 prints labels; every other kind is treated as a table.
    j->art = kind == 1 ? 1 : 2;
    j->projekt = std::string(project);
    j->modus = mode;
    if (!leseLayout(project, j->layout)) generiereLayout(*j);
    j->gestartet = true;
    j->seitenFertig = 0;
    j->seiteOffen = false;
    j->summen.clear();
    j->abgebrochen = false;
    j->ausgegeben = false;
    if (box != 255) machBox = gFenster.druckBox;
  }
  if (!machBox) return kOk;
  std::unique_ptr<DruckBox> b = machBox(std::string(title));
  std::lock_guard lk(gMutex);
  // The job is looked up again, as it may have been closed meanwhile. After the swap b holds the
  // job's former box, or the new one if the job is gone; b was declared before lk and so is
  // destroyed after the lock is released.
  if (Job* j = finde(job)) std::swap(j->box, b);
  return kOk;
}

int printSetOptionString(int job, int index, std::string_view text) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  // Index 2 is the export format, which printEnd prefers to the one from setExportParameter.
  j->druckOptionTexte[index] = upper(trim(text));
  return kOk;
}

int previewSetTempPath(int job, std::string_view folder) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  // Takes effect only until the first page is closed, since the page file is opened then.
  j->tempDir = std::string(folder);
  return kOk;
}

// Lets a caller find out whether the layout asks for a name at all. It needs the layout, so it is
// of use after printWithBoxStart; the answer is 1 or 0, with 0 for an unknown job too.
int isUsed(int job, std::string_view name) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return 0;
  const std::string n = upper(trim(name));
  const Layout& l = j->layout;
  if (l.generiert) return j->felder.count(n) || j->variablen.count(n) ? 1 : 0;
  if (n == l.fettFeld || n == l.neueSeiteFeld) return 1;
  // the column heads are layout lines too ({NAME} in a heading)
  std::vector<std::string> koepfe;
  for (const Spalte& s : l.spalten) {
    if (s.name == n) return 1;
    if (s.kopf.find('{') != std::string::npos) koepfe.push_back(s.kopf);
  }
  // The list in the loop below needs pointers of one type; l is const, so the headings are reached
  // through a const reference as well.
  const std::vector<std::string>& kk = koepfe;
  for (const auto* liste : {&l.kopf, &l.fuss, &l.etikett, &l.zeile, &kk}) {
    for (const std::string& z : *liste) {
      const std::string u = upper(z);
      for (std::size_t p = 0; (p = u.find('{', p)) != std::string::npos; ++p) {
        const std::size_t e = u.find('}', p);
        if (e == std::string::npos) break;
        std::string inhalt = trim(u.substr(p + 1, e - p - 1));
        // The field behind a total counts as used: "{SUMME:WERT1:12R}" loses the prefix, then the
        // format after the colon, and leaves WERT1.
        if (inhalt.rfind("SUMME:", 0) == 0) inhalt = trim(inhalt.substr(6));
        if (const std::size_t c = inhalt.find(':'); c != std::string::npos) inhalt = trim(inhalt.substr(0, c));
        if (inhalt == n) return 1;
      }
    }
  }
  return 0;
}

// For labels it prints one label; for tables it begins a new page and closes the one before.
int print(int job) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!druckOk(j)) return j ? kKeinDruck : kUnbekannterJob;
  if (j->abgebrochen) return kAbgebrochen;
  if (j->art == 1) {
    // One label: its lines with the variables as they are now.
    std::vector<Linie> linien;
    // Starts at 1 for the empty line that follows each label.
    int hoehe = 1;
    for (const std::string& z : j->layout.etikett) {
      linien.push_back(fuelleLinie(*j, z));
      hoehe += linien.back().hoehe();
    }
    // A label is not divided between pages. Filling the page to its last line is allowed: at 60
    // lines, 50 used and a height of 10 still fit, 51 used do not.
    if (!j->seiteOffen || j->zeilenBelegt + hoehe > j->layout.zeilen) neueSeite(*j);
    for (const Linie& l : linien) zeile(*j, 'E', l);
    zeile(*j, 'E', "");
    ++j->etikettenAufSeite;
    return kOk;
  }
  neueSeite(*j);
  return kOk;
}

int printFields(int job) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!druckOk(j)) return j ? kKeinDruck : kUnbekannterJob;
  if (j->abgebrochen) return kAbgebrochen;
  if (!j->seiteOffen) neueSeite(*j);
  // A line that asks for a new page gets it once: the caller begins the
  // page on kSeiteVoll and prints the line again.
  if (feldGesetzt(*j, j->layout.neueSeiteFeld) && j->tabelleAufSeite && !j->umbruchGemacht) {
    // Marks the request as made, so the repeated call prints the line. The mark is cleared once
    // the line stands, and the next line may ask again.
    j->umbruchGemacht = true;
    return kSeiteVoll;
  }
  const char art = feldGesetzt(*j, j->layout.fettFeld) ? 'G' : 'T';
  if (!j->layout.zeile.empty()) {
    // The lines of one position, multi-line values as several lines.
    std::vector<Linie> linien;
    int hoehe = 0;
    for (const std::string& z : j->layout.zeile) {
      linien.push_back(fuelleLinie(*j, z));
      hoehe += linien.back().hoehe();
    }
    // Nothing has been put on the page yet, so the caller can begin a new page and repeat the call
    // without printing anything twice.
    if (j->zeilenBelegt + hoehe > j->layout.zeilen && j->zeilenBelegt > 0) return kSeiteVoll;
    for (const Linie& l : linien) zeile(*j, art, l);
    j->tabelleAufSeite = true;
    j->umbruchGemacht = false;
    return kOk;
  }
  std::string text, zellen;
  std::vector<std::string> balken;  // "Z" lines: the bars of bar-code cells
  // The further lines of wrapping columns: each line's text so far, which
  // is padded to the column where the next piece starts.
  std::vector<std::string> weiter;
  int hoehe = 1;
  for (const Spalte& s : j->layout.spalten) {
    const Eintrag* e = wertVon(*j, s.name);
    std::string wert = e ? e->wert : std::string();
    hoehe = std::max(hoehe, zeilenVon(wert));
    // zeile() splits at line feeds, which would tear the table row apart; inside a cell they
    // become blanks.
    std::replace(wert.begin(), wert.end(), '\n', ' ');
    if (!text.empty()) text += ' ';
    if (e && istBalken(e->typ) && !trim(wert).empty())
      balken.push_back("Z \t" + std::to_string(e->typ) + "\t" + std::to_string(text.size()) + "\t" +
                       ohneTabs(trim(wert)));
    // Trailing blanks do not count towards the width, else a value filled up to a fixed length
    // would wrap into empty lines.
    std::string_view ohneEnde(wert);
    while (!ohneEnde.empty() && ohneEnde.back() == ' ') ohneEnde.remove_suffix(1);
    if (s.umbrechen && !s.rechts && static_cast<int>(ohneEnde.size()) > s.breite) {
      // At width 10 "Miete fuer Mai Haus" gives "Miete fuer" for the row itself and "Mai Haus" for
      // the first further line, set below the start of the column.
      const std::vector<std::string> teile = umbrochen(ohneEnde, s.breite);
      const std::size_t spalte = text.size();
      text += pad(teile[0], s.breite, false, true);
      // Wrapping columns share the further lines: the list grows to the longest of them, and a
      // shorter column leaves its place blank.
      if (weiter.size() < teile.size() - 1) weiter.resize(teile.size() - 1);
      for (std::size_t i = 1; i < teile.size(); ++i) {
        std::string& w = weiter[i - 1];
        if (w.size() < spalte) w.append(spalte - w.size(), ' ');
        w += teile[i];
      }
    } else {
      // Right-aligned values are not cut, as a number short of digits would be a wrong number;
      // other texts are cut at the width.
      text += pad(trim(wert).empty() ? std::string() : (s.rechts ? trim(wert) : wert), s.breite, s.rechts, !s.rechts);
    }
    zellen += '\t';
    // The cell keeps the whole value, even where the text shown is cut or wrapped.
    zellen += ohneTabs(trim(wert));
  }
  // The line feeds put in here are meant for zeile(), which makes a line of the page from each
  // piece.
  for (const std::string& w : weiter) text += "\n" + w;
  hoehe += static_cast<int>(weiter.size());
  // A line with bar codes is taller by the bars above it.
  if (!balken.empty()) hoehe += kBalkenZeilen;
  // Up to here only local variables were filled. When the line does not fit, neither page nor
  // totals have changed, so the repeated call counts its amounts once.
  if (j->zeilenBelegt + hoehe > j->layout.zeilen && j->zeilenBelegt > 0) return kSeiteVoll;
  for (std::string& b : balken) j->seite.push_back(std::move(b));
  // The bars of a row stand side by side and take their lines once, however many there are. The
  // loop above moved the strings out but not the elements, so empty() still tells whether there
  // were any.
  if (!balken.empty()) j->zeilenBelegt += kBalkenZeilen;
  zeile(*j, art, text, zellen);
  j->tabelleAufSeite = true;
  j->umbruchGemacht = false;
  // Every field whose text is a number adds to its sum (a layout asks for
  // the sums it shows).
  for (const auto& [n, e] : j->felder) {
    double v = 0;
    int d = 0;
    // Bar codes are left out, since a code made of digits is no amount; so is a field whose text
    // is not a number.
    if (istBalken(e.typ) || !zahlAusText(e.wert, v, d)) continue;
    Summe& s = j->summen[n];
    s.wert += v;
    // Adding 10 and 2.50 gives a total shown with two decimals, "12,50".
    s.decimals = std::max(s.decimals, d);
  }
  return kOk;
}

// Prints the footer lines, after the last table line so that their totals are complete. It does
// not end the print.
int printFieldsEnd(int job) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!druckOk(j)) return j ? kKeinDruck : kUnbekannterJob;
  if (j->abgebrochen) return kAbgebrochen;
  if (!j->seiteOffen) neueSeite(*j);
  std::vector<Linie> linien;
  int hoehe = 0;
  for (const std::string& f : j->layout.fuss) {
    linien.push_back(fuelleLinie(*j, f));
    hoehe += linien.back().hoehe();
  }
  // A footer that does not fit asks for a new page, unless it is taller than a whole page: then no
  // new page would help, and it is printed where it stands.
  if (j->zeilenBelegt + hoehe > j->layout.zeilen && j->zeilenBelegt > 0 && hoehe <= j->layout.zeilen)
    return kSeiteVoll;
  for (const Linie& l : linien) zeile(*j, 'F', l);
  return kOk;
}

// Ends the layout under the lock, copies what it needs, and converts or prints after the lock is
// released. The second parameter is not looked at.
int printEnd(int job, int) {
  std::string quelle, ziel, format, drucker, titel, fehler, rechnung, stufe, pdfa;
  int modus;
  std::unique_ptr<DruckBox> box;
  {
    std::lock_guard lk(gMutex);
    Job* j = finde(job);
    if (!druckOk(j)) return j ? kKeinDruck : kUnbekannterJob;
    // Moved to a variable outside the locked block, so the window closes after the lock is
    // released, on the early returns as well.
    box = std::move(j->box);
    if (j->seiteOffen) schliesseSeite(*j);
    if (j->seitenFertig == 0) {
      j->seiteOffen = true;  // a print without any page still gives one page
      schliesseSeite(*j);
    }
    // The page file is a work file of the temp folder, read back at once
    // by this process: its writes need not wait for the disk.
    j->datei.close();
    j->gestartet = false;
    if (j->schreibFehler) return kFehler;
    // A cancelled print keeps its page file and goes nowhere.
    if (j->abgebrochen) return kAbgebrochen;
    modus = j->modus;
    quelle = j->seitenPfad;
    titel = j->layout.titel.empty() ? basisName(j->projekt) : j->layout.titel;
    drucker = j->drucker;
    if (modus == kExport) {
      // The format set for this print comes first, then the one from the export parameters.
      format = j->druckOptionTexte.count(2) ? j->druckOptionTexte[2] : j->exportFormat;
      if (format.empty()) format = j->exportFormat;
      // Path and file name are joined as they are: the path has to bring its own separator.
      ziel = j->export_["EXPORT.PATH"] + j->export_["EXPORT.FILE"];
      rechnung = trim(j->export_["PDF.ZUGFERDXMLPATH"]);
      stufe = trim(j->export_["PDF.ZUGFERDCONFORMANCELEVEL"]);
      pdfa = trim(j->export_["PDF.PDFAMODE"]);
    }
    // Settled before the output is tried, so it stays set when the output fails. An export as LL
    // does not count, as its result is the page file itself.
    j->ausgegeben = modus == kDrucker || (modus == kExport && !format.empty() && format != "LL");
    // Stored before the conversion below, so that the data can be found for this page file. Any
    // other print removes the entry, or a new print under the same file name would inherit an old
    // invoice.
    if (modus == kExport && format == "PDF" && !rechnung.empty())
      gRechnungen[upper(quelle)] = {rechnung, stufe.empty() ? std::string("EXTENDED") : stufe};
    else
      gRechnungen.erase(upper(quelle));
  }
  box.reset();
  if (modus == kExport) {
    if (format == "LL" || format.empty()) return kOk;  // the page file is the result
    if (ziel.empty()) {
      QxMsgBox("Ausgabe nicht m\x94glich: keine Ausgabedatei angegeben.");
      return kFehler;
    }
    if (konvertieren(quelle, ziel, format, 1, 0, fehler) != kOk) {
      QxMsgBox("Ausgabe " + ziel + " nicht m\x94glich: " + fehler);
      return kFehler;
    }
    if (format != "PDF") return kOk;
    if (!pdfa.empty()) {
      // The pages carry no output intent, so the PDF claims no PDF/A part.
      static std::atomic<bool> gemeldet{false};
      // exchange() answers the former value, so the message is logged once per run of the program,
      // not once per print.
      if (!gemeldet.exchange(true)) QxError("PDF/A-Modus " + pdfa + " nicht unterst\x81tzt: PDF ohne PDF/A-Kennung");
    }
    return kOk;
  }
  if (modus == kDrucker) return drucken(quelle, drucker, titel, 1, 0);
  return kOk;
}

// Makes a PDF of the page file and hands it to the print spooler. The PDF is deleted only when the
// spooler's command succeeded; otherwise it stays and the clerk is told where it lies.
int drucken(std::string_view pageFile, std::string_view printer, std::string_view title, int from, int to) {
  std::string fehler;
  const std::string pdf = druckOrdnerPdf(std::string(title));
  if (konvertieren(pageFile, pdf, "PDF", from, to, fehler) != kOk) {
    QxMsgBox("Druck nicht m\x94glich: " + fehler);
    return kFehler;
  }
  const std::string drucker = trim(printer);
  // No printer is not an error: the clerk gets the PDF and the call answers kOk.
  if (drucker.empty()) {
    QxMsgBoxHinweis("Kein Drucker eingestellt. Der Druck liegt als PDF unter " + os::toNativePath(pdf).path);
    return kOk;
  }
  // The system's print spooler, by argument vector (no shell).
  const os::ProcessResult r = os::startProgram("lp", {"-d", drucker, os::toNativePath(pdf).path}, true);
  if (!r.started || r.exitCode != 0) {
    QxMsgBox("Drucker " + drucker + " nicht erreichbar. Der Druck liegt als PDF unter " + os::toNativePath(pdf).path);
    return kFehler;
  }
  QxFileDelete(pdf);
  return kOk;
}

int currentPage(int job) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  return seitenNummer(*j);
}

long long printGetOption(int job, int option) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  if (option == 1) return seitenNummer(*j);
  // Kept apart from setOption's numbers in the same map: print option 5 lies under 1005.
  auto it = j->optionen.find(1000 + option);
  return it == j->optionen.end() ? 0 : it->second;
}

int printSetOption(int job, int option, long long value) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  // Option 1 gives the open page a number by moving the first one: on the third page the value 5
  // sets ersteSeite to 5 - 2 = 3, and the next page is 6. Before the first page the value goes to
  // that page.
  if (option == 1) j->ersteSeite = static_cast<int>(value) - std::max(0, j->seitenFertig + (j->seiteOffen ? 1 : 0) - 1);
  else j->optionen[1000 + option] = value;
  return kOk;
}

// Shows the progress and learns whether the clerk has cancelled. A print notices a click on the
// box only through this call, so it should come regularly.
int setBoxText(int job, std::string_view text, int percent) {
  DruckBox* box = nullptr;
  {
    std::lock_guard lk(gMutex);
    Job* j = finde(job);
    if (!j) return kUnbekannterJob;
    box = j->box.get();
  }
  // The box handles the clicks that came meanwhile outside the engine's
  // lock; only this thread closes the job that owns it.
  if (!box || !box->zeigen(std::string(text), std::clamp(percent, 0, 100))) return kOk;
  std::lock_guard lk(gMutex);
  // From now on print, printFields and printFieldsEnd answer kAbgebrochen, and printEnd sends
  // nothing out. The job is looked up anew because the lock was released in between.
  if (Job* j = finde(job)) j->abgebrochen = true;
  return kAbgebrochen;
}

// Lets the clerk choose where the print goes. It belongs after printWithBoxStart, which sets the
// project that the proposed file name is made of and would overwrite the mode chosen here.
int optionsDialog(int job, std::string_view title) {
  Ausgabewahl wahl;
  decltype(Fenster::optionen) dialog = nullptr;
  {
    std::lock_guard lk(gMutex);
    Job* j = finde(job);
    if (!j) return kUnbekannterJob;
    dialog = gFenster.optionen;
    wahl.drucker = j->drucker;
    std::string ordner = j->tempDir.empty() ? publicText("cQXTemp") : j->tempDir;
    if (!ordner.empty() && ordner.back() != '\\') ordner += '\\';
    // Proposes a PDF named after the project in the temp folder: "LISTE.LST" with "C:\QX5\TEMP"
    // gives "C:\QX5\TEMP\LISTE.PDF".
    wahl.datei = ordner + upper(basisName(j->projekt)) + ".PDF";
  }
  if (!dialog) return kOk;
  const bool ok = dialog(std::string(title), wahl);
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  if (!j) return kUnbekannterJob;
  if (!ok) {
    j->abgebrochen = true;
    return kAbgebrochen;
  }
  switch (wahl.ziel) {
    case Ausgabewahl::kZielVorschau:
      j->modus = kVorschau;
      break;
    case Ausgabewahl::kZielDrucker:
      j->modus = kDrucker;
      j->drucker = trim(wahl.drucker);
      break;
    case Ausgabewahl::kZielDatei:
      j->modus = kExport;
      // Goes into index 2 as well, because printEnd reads that first and a format set earlier
      // would win otherwise.
      j->druckOptionTexte[2] = formatVonDatei(wahl.datei);
      j->exportFormat = j->druckOptionTexte[2];
      // The clerk's name already has its folder, so the path is emptied; printEnd would put it in
      // front of the name.
      j->export_["EXPORT.PATH"].clear();
      j->export_["EXPORT.FILE"] = trim(wahl.datei);
      break;
  }
  return kOk;
}

// Tells whether the preview is still to be shown: yes unless printEnd sent the print to a printer
// or into a file. An unknown job answers yes too.
bool alsVorschau(int job) {
  std::lock_guard lk(gMutex);
  Job* j = finde(job);
  return !j || !j->ausgegeben;
}

}  // namespace qx::ll
