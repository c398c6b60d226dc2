// The evaluation's formula cells and the rounding of its computed values.
//
// z28_runden rounds the values taken from the accounts to whole units when
// the settings ask for it (AUF-ABRUNDEN "J").  One summation pass
// (z28_summen) evaluates every formula cell once from the values the cells
// hold at that moment: line formulas (z28_ZeSum: sum, difference,
// percentage of other lines), column formulas (z28_SpSum: sum, difference,
// ratio or change in percent of other columns) and, after the last line,
// the shares of a reference line (z28_bezug).  The pass works on the values
// of the whole evaluation in memory, in the order the tables give, and
// writes back the cells it changed; the functions called by name for one
// cell use the same formulas on the current line and column.
//
// A value field holds N 15.2: a result too wide for it is stored as 0 and
// named in BWAFEHLER.TXT of the temp folder, never cut.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/bwa_formeln.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::bwa {

using lang::Value;
using textutil::trim;

namespace {

// A zero divisor gives 0 instead of infinity, so a percentage of an empty base cell is stored as a
// plain 0.
double teilen(double a, double b) { return b == 0 ? 0 : a / b; }

// Reads only the first n characters, so trailing marks do not disturb the number: "02-%" with n =
// 2 gives 2. Blank or non-numeric text gives 0, which callers treat as no column or line.
int zahlVon(const std::string& s, std::size_t n) { return std::atoi(pad(s, n).substr(0, n).c_str()); }

// The kind must be exactly one character; an empty kind is no formula.
bool formelArt(const std::string& a) { return a.size() == 1 && std::string("3456").find(a[0]) != std::string::npos; }

}  // namespace

// Infinity and NaN are refused together with values outside the range. The check runs on the
// rounded value, so an amount that only rounding lifts over the limit is refused too.
std::optional<double> wertfeldWert(double v) {
  const double r = chck(v);
  // N 15.2 holds 12 digits before the point, or a minus sign and 11.
  if (!std::isfinite(r) || r > 999999999999.99 || r < -99999999999.99) return std::nullopt;
  return r;
}

double speicherbar(double v, const std::string& snr, const std::string& spalte) {
  if (auto r = wertfeldWert(v)) return *r;
  char b[64];
  std::snprintf(b, sizeof b, "%.2f", v);
  anhaengen(fehlerDatei(), "Zeile " + trim(snr) + " Spalte " + spalte + ": Wert " + b + " zu gross fuer das Wertfeld\r\n");
  return 0;
}

// Column numbers in the tables count from 1, while c and f count from 0. The value is returned
// unrounded; rounding and the width check come when it is stored.
std::optional<double> spaltenFormel(const std::vector<Spalte>& sp, const std::vector<double>& f, std::size_t c,
                                    bool loeschen) {
  const Spalte& s = sp[c];
  if (!formelArt(s.art)) return std::nullopt;
  // Clearing comes before the kind is looked at, so a share column (kind 6) is set to 0 here as
  // well and gets its share back from bezug.
  if (loeschen) return 0.0;
  const int n = static_cast<int>(sp.size());
  const int v = zahlVon(s.vonart, 2), b = zahlVon(s.bisart, 2);
  auto F = [&](int i) { return f[static_cast<std::size_t>(i - 1)]; };
  const bool imBereich = v >= 1 && v <= n && b >= 1 && b <= n;
  switch (s.art[0]) {
    case '3': {
      double summe = 0;
      // Once the table has SUMSPALTE, even a blank one decides, and the from/to range is not read.
      // Position i of the text holds the sign for column i: "+ -+" adds column 1, subtracts column
      // 3 and would add column 4.
      if (s.sumspalte) {
        const std::string z = textutil::rtrim(*s.sumspalte);
        for (int i = 1; i <= static_cast<int>(z.size()) && i <= n; ++i) {
          const char x = z[static_cast<std::size_t>(i - 1)];
          // The cell's own position is skipped; otherwise each further pass would add the previous
          // result to itself.
          if ((x == '+' || x == '-') && i != static_cast<int>(c) + 1) summe += x == '-' ? -F(i) : F(i);
        }
      } else {
        // The range is clamped to the existing columns: from 2 to 9 with 5 columns adds 2 to 5,
        // and a blank end adds nothing.
        for (int i = std::max(v, 1); i <= b && i <= n; ++i) summe += F(i);
      }
      return summe;
    }
    case '4':
      // A from or to column outside the table leaves the cell as it is, and F is never called with
      // a bad index.
      if (!imBereich) return std::nullopt;
      return F(v) - F(b);
    case '5': {
      if (!imBereich) return std::nullopt;
      const double f1 = F(v), f2 = F(b);
      // The second column in percent of the first: 200 and 50 give 50 / 2 = 25.
      const double ratio = teilen(f2, f1 * 0.01);
      if (s.bisart.find("-%") == std::string::npos) return ratio;
      // The change is the ratio less 100, so 100 and 120 give 20. When both values are 0 the ratio
      // is 0 and stays 0 instead of becoming -100.
      double z = chck(ratio) == 0 ? ratio : ratio - 100;
      // With one side 0 the quotient says nothing about the direction, so a rise counts as 100 and
      // a fall as -100. From -100 to 0 is a rise.
      if ((f1 == 0 && f2 > 0) || (f1 < 0 && f2 == 0)) {
        z = 100;
      } else if ((f1 > 0 && f2 == 0) || (f1 == 0 && f2 < 0)) {
        z = -100;
      } else if (f1 < 0 && f2 > 0) {
        // From a negative to a positive value the change is measured against the absolute first
        // value: -100 and 50 give 150 / 1 = 150.
        z = teilen(f2 - f1, -f1 * 0.01);
      } else if (f1 < 0 && f2 < 0) {
        // With two negative values the quotient hides the direction: -200 and -100 give a ratio of
        // 50, so z is -50, and turning the sign shows the rise of 50.
        z = -z;
      }
      return z;
    }
    // Kind 6 ends here when not clearing: its share needs another line's value, which f does not
    // hold.
    default:
      return std::nullopt;
  }
}

// Operand lines are looked up through wert, so the same formulas run on the values in memory and
// on the open table.
std::optional<double> zeilenFormel(char art, const std::vector<Operand>& zs, const std::function<double(const std::string&)>& wert,
                                   bool loeschen) {
  if (art < '3' || art > '6') return std::nullopt;
  if (loeschen) return 0.0;
  if (art == '3') {
    double summe = 0;
    for (const auto& z : zs) {
      const double w = wert(pad(z.kst, 5).substr(0, 5));
      // Only "-" subtracts; a blank or any other sign adds.
      summe += z.vz == "-" ? -w : w;
    }
    return summe;
  }
  if (art == '4' || art == '5') {
    double erster = 0, zweiter = 0;
    // Operand number 1 is the first value, any other number the second. Values are assigned and
    // not added up, so of several assignments for the same side the last one counts.
    for (const auto& z : zs) (std::atof(trim(z.kontonr).c_str()) == 1 ? erster : zweiter) = wert(pad(z.kst, 5).substr(0, 5));
    // Kind 5 is the second value in percent of the first: 400 and 100 give 25.
    return art == '4' ? erster - zweiter : teilen(zweiter, erster * 0.01);
  }
  return std::nullopt;
}

namespace {

// The open evaluation's lines, columns, formula assignments and references
// in memory.
struct Modell {
  // BWA and BWASP are required; without BWAZE or BWAAND the evaluation simply has no assignments
  // or references.
  table::WorkArea *l = table::areaByAlias("BWA"), *sp = table::areaByAlias("BWASP"), *ze = table::areaByAlias("BWAZE"),
                  *an = table::areaByAlias("BWAAND");
  std::vector<Spalte> spalten;
  struct Zeile {
    std::uint32_t rec;
    std::string snr, art;
    // f holds the working values, alt those read from the table; schreiben compares the two to
    // find the changed cells.
    std::vector<double> f, alt;
  };
  std::vector<Zeile> zeilen;
  std::unordered_map<std::string, std::size_t> nachSnr;
  std::set<std::string> verweise;                                // snr + spalte with a reference
  std::map<std::string, std::vector<Operand>> zuordnungen;      // snr + spalte -> assignments in index order
  // Runs parallel to spalten. A 0 marks a column without a value field in BWA: its cells read as 0
  // and are never written.
  std::vector<int> feldPos;

  bool ok() const { return l && sp; }

  Modell() {
    if (!ok()) return;
    const bool mitSum = sp->fieldPos("SUMSPALTE") > 0;
    for (sp->goTop(); !sp->eof(); sp->skip(1)) {
      Spalte s{pad(feld(*sp, "SPALTE"), 2).substr(0, 2), feld(*sp, "ART"), feld(*sp, "GESPERRT") == "J",
               feld(*sp, "VONART"), feld(*sp, "BISART"), std::nullopt};
      if (mitSum) s.sumspalte = feld(*sp, "SUMSPALTE");
      spalten.push_back(s);
      feldPos.push_back(l->fieldPos("F" + s.nr));
    }
    table::KeepArea keep;
    // Reading moves BWA through all lines, so its record and order are noted first and put back
    // afterwards. Order 1 also fixes the sequence in which the pass visits the lines.
    const std::uint32_t rec = l->recno();
    const int ord = l->order();
    l->setOrder(1);
    for (l->goTop(); !l->eof(); l->skip(1)) {
      Zeile z{l->recno(), feld(*l, "SNR"), feld(*l, "ART"), {}, {}};
      for (int p : feldPos) z.f.push_back(p ? l->get(p).asDouble() : 0);
      z.alt = z.f;
      // With a duplicate SNR, emplace keeps the first line, and references find that one.
      nachSnr.emplace(z.snr, zeilen.size());
      zeilen.push_back(std::move(z));
    }
    l->setOrder(ord);
    if (rec && rec <= l->lastRec()) l->goTo(rec);
    if (an) {
      const std::uint32_t r = an->recno();
      // Keys are five characters of line plus two of column. A reference with a blank column is
      // stored under two blanks and so does not match any numbered column in the pass or the
      // rounding.
      for (an->goTop(); !an->eof(); an->skip(1))
        if (!an->deleted() && !leer(feld(*an, "SNR")))
          verweise.insert(pad(feld(*an, "SNR"), 5).substr(0, 5) + pad(feld(*an, "SPALTE"), 2).substr(0, 2));
      if (r && r <= an->lastRec()) an->goTo(r);
    }
    if (ze) {
      const std::uint32_t r = ze->recno();
      const int o = ze->order();
      // The index order matters because the first assignment of a key decides the kind of the
      // whole cell.
      ze->setOrder(1);
      for (ze->goTop(); !ze->eof(); ze->skip(1))
        if (!ze->deleted() && !leer(feld(*ze, "SNR")))
          zuordnungen[pad(feld(*ze, "SNR"), 5).substr(0, 5) + pad(feld(*ze, "SPALTE"), 2).substr(0, 2)].push_back(
              {feld(*ze, "ART"), feld(*ze, "KONTONR"), feld(*ze, "KST"), feld(*ze, "ZUORD_VZ")});
      ze->setOrder(o);
      if (r && r <= ze->lastRec()) ze->goTo(r);
    }
  }

  // Gives the value as it stands now, including what this pass has already changed; an unknown
  // line counts as 0.
  double wertVon(const std::string& snr, std::size_t c) const {
    auto it = nachSnr.find(snr);
    return it == nachSnr.end() ? 0 : zeilen[it->second].f[c];
  }
  const std::vector<Operand>* zuord(const std::string& snr, const std::string& spalte) const {
    auto it = zuordnungen.find(snr + spalte);
    return it == zuordnungen.end() ? nullptr : &it->second;
  }
  void setzen(std::size_t z, std::size_t c, double v) { zeilen[z].f[c] = speicherbar(v, zeilen[z].snr, spalten[c].nr); }

  // key is the column number for a cell's own assignments or two blanks for those of the whole
  // line. Without assignments the list is empty, and a sum line becomes 0.
  void zeilenFormelIn(std::size_t z, std::size_t c, char art, const std::string& key, bool loeschen) {
    static const std::vector<Operand> keine;
    const auto* zs = zuord(pad(zeilen[z].snr, 5).substr(0, 5), key);
    if (auto v = zeilenFormel(art, zs ? *zs : keine, [&](const std::string& s) { return wertVon(s, c); }, loeschen))
      setzen(z, c, *v);
  }

  // Lines run top to bottom and columns left to right on live values. A sum that refers to lines
  // above it is final at once, while one referring to a sum below still sees that line's old value
  // and needs another pass.
  void pass(bool loeschen) {
    for (std::size_t z = 0; z < zeilen.size(); ++z) {
      const std::string snr = pad(zeilen[z].snr, 5).substr(0, 5);
      const std::string la = zeilen[z].art;
      for (std::size_t c = 0; c < spalten.size(); ++c) {
        const Spalte& s = spalten[c];
        if (s.gesperrt || !feldPos[c]) continue;
        // A referenced cell takes its value from elsewhere, so neither a formula nor the clear
        // flag touches it.
        if (verweise.count(snr + s.nr)) continue;
        // A cell's own assignments come before line and column formulas. If their kind is no
        // formula, the cell is left alone and the column formula is not tried either.
        if (const auto* zs = zuord(snr, s.nr)) {
          if (formelArt(zs->front().art)) zeilenFormelIn(z, c, zs->front().art[0], s.nr, loeschen);
        } else if ((s.art == "1" || s.art == "2") && formelArt(la)) {
          // Line formulas apply only in columns of kind 1 or 2; in a difference column the column
          // formula wins even on a sum line.
          zeilenFormelIn(z, c, la[0], "  ", loeschen);
        } else if (formelArt(s.art)) {
          // Reads the line's current values: columns to the left are already new, those to the
          // right still hold the previous state.
          if (auto v = spaltenFormel(spalten, zeilen[z].f, c, loeschen)) setzen(z, c, *v);
        } else if (leer(la) && (leer(s.art) || s.art == "2") && zeilen[z].f[c] != 0) {
          // A line without a kind has no computed value, so a stray amount is removed, whatever
          // the clear flag says.
          zeilen[z].f[c] = 0;
        }
      }
    }
  }

  // For a kind 6 column, VONART names the reference line and BISART the base column. With 400 in
  // the reference line, a line holding 100 gets 100 / 4 = 25; a missing or zero reference gives 0.
  void bezug() {
    const int n = static_cast<int>(spalten.size());
    for (std::size_t c = 0; c < spalten.size(); ++c) {
      const Spalte& s = spalten[c];
      if (s.gesperrt || s.art != "6" || !feldPos[c]) continue;
      const int ref = zahlVon(s.vonart, 5), b = zahlVon(s.bisart, 2);
      if (ref < 1 || b < 1 || b > n) continue;
      char snr[16];
      std::snprintf(snr, sizeof snr, "%5d", ref);
      for (std::size_t z = 0; z < zeilen.size(); ++z) {
        const double bezugsWert = wertVon(snr, static_cast<std::size_t>(b - 1));
        setzen(z, c, teilen(zeilen[z].f[static_cast<std::size_t>(b - 1)], bezugsWert * 0.01));
      }
    }
  }

  void schreiben() {
    for (const auto& z : zeilen) {
      // Unchanged lines are skipped, and in a changed line only the differing fields are put.
      if (z.f == z.alt) continue;
      l->goTo(z.rec);
      for (std::size_t c = 0; c < z.f.size(); ++c)
        if (feldPos[c] && z.f[c] != z.alt[c]) l->put(feldPos[c], Value(z.f[c]));
      geaendert = true;
    }
    // one commit: moving to the next record writes each one
    if (geaendert) l->commit();
  }
  bool geaendert = false;
};

// The columns, and the index of the current one.
std::vector<Spalte> spaltenListe(table::WorkArea& sp, std::size_t& aktuell) {
  std::vector<Spalte> r;
  const std::uint32_t rec = sp.recno();
  const bool mitSum = sp.fieldPos("SUMSPALTE") > 0;
  aktuell = 0;
  for (sp.goTop(); !sp.eof(); sp.skip(1)) {
    if (sp.recno() == rec) aktuell = r.size();
    Spalte s{pad(feld(sp, "SPALTE"), 2).substr(0, 2), feld(sp, "ART"), feld(sp, "GESPERRT") == "J", feld(sp, "VONART"),
             feld(sp, "BISART"), std::nullopt};
    if (mitSum) s.sumspalte = feld(sp, "SUMSPALTE");
    r.push_back(s);
  }
  if (rec && rec <= sp.lastRec()) sp.goTo(rec);
  return r;
}

}  // namespace

// One call is one pass, so the caller repeats it for nested sums. The shares must follow the pass
// because they need the new values of base column and reference line. Returns 1 even when the
// tables are not open.
int z28_summen(bool loeschen) {
  Modell m;
  if (!m.ok()) return 1;
  m.pass(loeschen);
  m.bezug();
  m.schreiben();
  table::selectArea("BWA");
  return 1;
}

int z28_bezug() {
  Modell m;
  if (!m.ok()) return 1;
  m.bezug();
  m.schreiben();
  return 1;
}

// Writes into the current line of BWA, in the column named by the variable zr, which z28_ZeSum and
// z28_SpSum also set. At the end of the table or for an unknown column nothing is written.
void z28ReplFeld(double wert) {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::selectArea("BWA");
  if (!l || l->eof()) return;
  const std::string zr = pad(varText("zr"), 2).substr(0, 2);
  const int p = l->fieldPos("F" + zr);
  if (!p) return;
  l->put(p, Value(speicherbar(wert, feld(*l, "SNR"), zr)));
  l->commit();
}

// Works on the current records of BWA and BWASP. key selects the assignments, two blanks meaning
// those of the whole line. An empty art matches no formula and leaves the cell unchanged.
int z28_ZeSum(const std::string& art, const std::string& key, bool loeschen) {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  table::WorkArea* ze = table::areaByAlias("BWAZE");
  if (!l || !sp || l->eof() || sp->eof()) return 0;
  const std::string zr = pad(feld(*sp, "SPALTE"), 2).substr(0, 2);
  varSetzen("zr", Value(zr));
  const int p = l->fieldPos("F" + zr);
  const std::uint32_t rec = l->recno();
  const std::string snr = pad(feld(*l, "SNR"), 5).substr(0, 5);
  std::vector<Operand> zs;
  if (ze) {
    table::KeepArea keep;
    const std::string k = snr + pad(key, 2).substr(0, 2);
    const int o = ze->order();
    ze->setOrder(1);
    for (ze->seek(Value(k), false); !ze->eof() && (feld(*ze, "SNR") + feld(*ze, "SPALTE")) == k; ze->skip(1))
      zs.push_back({feld(*ze, "ART"), feld(*ze, "KONTONR"), feld(*ze, "KST"), feld(*ze, "ZUORD_VZ")});
    ze->setOrder(o);
  }
  // Each lookup switches BWA to its second order and moves it to the operand's line; a line not
  // found counts as 0.
  auto wert = [&](const std::string& s) {
    l->setOrder(2);
    const double w = l->seek(Value(s), false) && p ? l->get(p).asDouble() : 0;
    return w;
  };
  const auto v = zeilenFormel(art.empty() ? ' ' : art[0], zs, wert, loeschen);
  // Must come before the put: after the lookups BWA stands on an operand's line, and the result
  // would land there.
  l->setOrder(1);
  l->goTo(rec);
  if (v && p) {
    l->put(p, Value(speicherbar(*v, snr, zr)));
    l->commit();
  }
  table::selectArea("BWA");
  return 0;
}

int z28_SpSum(bool loeschen) {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  if (!l || !sp || l->eof() || sp->eof()) return 0;
  std::size_t c = 0;
  const std::vector<Spalte> spalten = spaltenListe(*sp, c);
  std::vector<double> f;
  // Collects the line's values in column order, since spaltenFormel addresses them by position.
  for (const auto& s : spalten) {
    const int p = l->fieldPos("F" + s.nr);
    f.push_back(p ? l->get(p).asDouble() : 0);
  }
  const std::string zr = spalten[c].nr;
  varSetzen("zr", Value(zr));
  const int p = l->fieldPos("F" + zr);
  if (auto v = spaltenFormel(spalten, f, c, loeschen); v && p) {
    l->put(p, Value(speicherbar(*v, feld(*l, "SNR"), zr)));
    // Written to the file; a caller over many lines commits once at its end.
    l->flush();
  }
  return 0;
}

int z28_runden() {
  table::selectArea("BWA");
  if (trim(textVon(INIFind(varWert("aBWADBI"), Value("EINSTELLUNG"), "AUF-ABRUNDEN"))) != "J") return 1;
  Modell m;
  if (!m.ok()) return 1;
  // The kinds whose values count as computed. The same test serves the cell's assignment and the
  // line.
  auto gerechnet = [](const std::string& a) { return a.size() == 1 && std::string("0278A").find(a[0]) != std::string::npos; };
  for (auto& z : m.zeilen) {
    const std::string snr = pad(z.snr, 5).substr(0, 5);
    for (std::size_t c = 0; c < m.spalten.size(); ++c) {
      const Spalte& s = m.spalten[c];
      // Formula columns are left out, so their results keep the cents until they are computed
      // again.
      if (s.gesperrt || !m.feldPos[c] || (s.art != "0" && s.art != "2" && s.art != "A")) continue;
      bool runden;
      // The cell's own assignment decides first, then a reference for exactly this column, then
      // the line's kind. A sum line with 7.50 whose cell has an assignment of kind 2 is therefore
      // rounded to 8.
      if (const auto* zs = m.zuord(snr, s.nr)) {
        runden = gerechnet(zs->front().art);
      } else if (m.verweise.count(snr + s.nr)) {
        runden = true;
      } else {
        runden = gerechnet(z.art);
      }
      // halves away from zero: 1234.50 gives 1235, -0.50 gives -1
      if (runden) z.f[c] = std::round(z.f[c]);
    }
  }
  m.schreiben();
  table::selectArea("BWA");
  return 1;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::textOr;

// Only a logical true counts; a missing argument or a number means not clearing.
bool wahr(const Value& v) { return v.isLogical() && v.logical(); }

QX_FUNCTION(z28_summen) { return Value(b::z28_summen(wahr(args[0]))); }
// Without a second argument the assignments of the whole line are used.
QX_FUNCTION(z28_ZeSum) { return Value(b::z28_ZeSum(textOr(args[0]), textOr(args[1], "  "), wahr(args[2]))); }
QX_FUNCTION(z28_SpSum) { return Value(b::z28_SpSum(wahr(args[0]))); }
QX_FUNCTION(z28_bezug) { return Value(b::z28_bezug()); }
// An argument that is not a number stores 0 in the cell.
QX_FUNCTION(z28ReplFeld) {
  b::z28ReplFeld(args[0].isNumber() ? args[0].asDouble() : 0);
  return Value(0);
}
QX_FUNCTION(z28_runden) { return Value(b::z28_runden()); }

}  // namespace
