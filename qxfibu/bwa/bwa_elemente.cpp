// The open evaluation's title lines (bwatitel), the display of a line's
// values (bwafeld, bwa1feld, bwakdisp), the cells' element definitions
// (bwaEl_art, z28_ElDef), and the entered values: the column list of a line
// (z28_werte, z28_getart, z28_wertedisp, z28_getwert), the single amounts of
// a cell whose sum is the cell's value (z28_lwerte, z28_lEin) and the single
// view of a line (BWAEinzelAuflistung over BWAZWI.DBF of the temp folder).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "basics/function/helpers/pfad.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::bwa {

// Works on shared table areas found by alias: the current record of BWA is the line, that of BWASP
// the column, and SNR plus SPALTE form the key to a cell's elements in BWAZE, references in BWAAND
// and single amounts in BWALE. The cell's own value lies in the BWA field "F" plus the column
// number. Callers therefore position BWA and BWASP first, and script code enters through the
// QX_FUNCTION wrappers at the end. For entered values, z28_werte sets cEingabe and cAlleArt, on
// which z28_wertedisp and z28_getwert depend. Once a cell has single amounts, z28_getwert hands
// over to z28_lwerte, which writes their sum back into the cell.
std::string z28_alleart();

using lang::Value;
using textutil::trim;

namespace {

const std::string kLinie = "\xb3";

// STR(n, k, d): right-aligned in k characters, rounded; asterisks when too
// wide.
std::string str(double v, int k, int d) {
  // Halves round away from zero.
  const double f = std::pow(10.0, d);
  // The 1e-9 lifts halves that binary fractions store slightly too low: 1.005 * 100 comes out just
  // under 100.5, and without it the result would be 1.00 instead of 1.01.
  v = (v < 0 ? -1 : 1) * std::floor(std::fabs(v) * f + 0.5 + 1e-9) / f;
  char b[64];
  std::snprintf(b, sizeof b, "%*.*f", k, d, v);
  std::string s = b;
  if (static_cast<int>(s.size()) > k) return std::string(static_cast<std::size_t>(std::max(k, 0)), '*');
  return s;
}

table::WorkArea* area(const char* alias) { return table::areaByAlias(alias); }

std::string spalteNr(table::WorkArea& sp) { return feld(sp, "SPALTE"); }

// The cell of the current line in the column has single amounts.
bool hatEinzelwerte(const std::string& snr, const std::string& spalte) {
  // Moves BWALE and switches it to order 1 without restoring either. The fields are compared again
  // after the seek, so the answer holds only for a record with exactly this line and column.
  table::WorkArea* le = area("BWALE");
  if (!le) return false;
  if (le->orderCount() > 0) le->setOrder(1);
  return le->seek(Value(snr + spalte), false) && feld(*le, "SNR") + feld(*le, "SPALTE") == snr + spalte;
}

double zellWert(table::WorkArea& l, const std::string& spalte) { return zahl(l, "F" + spalte); }
void zellWertSetzen(table::WorkArea& l, const std::string& spalte, double v) {
  // A column without a matching F field is passed over silently, so nothing is written or
  // committed for it.
  if (l.fieldPos("F" + spalte) > 0) {
    geld(l, "F" + spalte, v);
    l.commit();
  }
}

// A missing table counts as "not found", which lets callers probe optional areas such as BWAAND
// without a check of their own. The order stays at 1 afterwards.
bool seekIn(table::WorkArea* a, const std::string& key) {
  if (!a) return false;
  if (a->orderCount() > 0) a->setOrder(1);
  return a->seek(Value(key), false);
}

}  // namespace

// Builds title line n by adding up the widths of the columns under each title and centring the
// text over them. Mode 0 is the screen, any other mode the print. BWATIT stays selected and BWASP
// stays on the last column visited.
std::string bwatitel(int n, int modus) {
  table::WorkArea* tit = area("BWATIT");
  table::WorkArea* sp = area("BWASP");
  table::WorkArea* sys = area("BWASYS");
  if (!tit || !sp) return "";
  // k starts at -1 so that after counting the printed columns it equals the separators between
  // them: two columns give 1.
  int zeile = 0, w = 0, k = -1;
  std::string r = kLinie;
  const int ab = static_cast<int>(varZahl("nBWAAb"));
  const std::string vlinien = sys ? feld(*sys, "VLINIEN") : "";
  const std::string schrift = sys ? feld(*sys, "SCHRIFT") : "";
  const int bezNr = sys ? static_cast<int>(zahl(*sys, "BEZ_NR")) : 1;
  const std::uint32_t spalten = sp->lastRec();
  table::selectArea("BWATIT");
  for (tit->goTop(); !tit->eof(); tit->skip(1)) {
    const int von = static_cast<int>(zahl(*tit, "VONSPALTE")), bis = static_cast<int>(zahl(*tit, "BISSPALTE"));
    // A title that begins at column 1 opens a new title line, so the record order of BWATIT
    // decides which line a title belongs to.
    if (von == 1) ++zeile;
    if (zeile != n || von <= 0) continue;
    for (int c = von; c <= bis && c <= static_cast<int>(spalten); ++c) {
      sp->goTo(static_cast<std::uint32_t>(c));
      if (modus == 0) {
        // The first nBWAAb columns add no width on the screen. A title lying wholly over them ends
        // with w = 0 and is left out, one lying partly over them is centred over the rest.
        if (c >= ab + 1) w += static_cast<int>(zahl(*sp, "LG")) + 1;
      } else if (feld(*sp, "D_KEINDR") != "J") {
        // A print width D_LG above 0 replaces the screen width LG. The added 1 is the place of the
        // separator after the column.
        const int dlg = static_cast<int>(zahl(*sp, "D_LG"));
        w += (dlg > 0 ? dlg : static_cast<int>(zahl(*sp, "LG"))) + 1;
        ++k;
      }
    }
    std::string t = trim(feld(*tit, "TITEL"));
    if (modus != 0) {
      // In print, BEZ_NR 2 prefers TITEL2; if that is blank, TITEL1 is taken, and if that is blank
      // too, TITEL remains.
      if (bezNr == 2 && !trim(feld(*tit, "TITEL2")).empty()) t = trim(feld(*tit, "TITEL2"));
      else if (!trim(feld(*tit, "TITEL1")).empty()) t = trim(feld(*tit, "TITEL1"));
    }
    // The indent as STR(..., 2) read back: a half rounds up, more than two
    // characters give 0.
    const double roh = (w - static_cast<int>(t.size())) / 2.0;
    // Two columns of width 10 give w = 22: "Jahres" gets (22 - 6) / 2 = 8 blanks, "PJahres" 7.5,
    // rounded to 8. A title longer than its columns gives a negative value and so no indent.
    const std::string s2 = str(roh, 2, 0);
    const int p = s2.find('*') != std::string::npos ? 0 : std::atoi(s2.c_str());
    // The 50 trailing blanks give the cut below enough characters to fill the width up to the
    // separator.
    const std::string text = (p > 0 ? std::string(static_cast<std::size_t>(p), ' ') : "") + t + std::string(50, ' ');
    // The guard matters because a negative length cast to size_t would become huge and return the
    // whole text.
    auto links = [&](int m) { return m <= 0 ? std::string() : text.substr(0, static_cast<std::size_t>(m)); };
    if (modus == 1 && !leer(vlinien)) {
      // The k inner separators are taken out of the text and put back as blanks between the two
      // codes: w = 22 and k = 1 give 20 characters, a code, one blank, a code and the line.
      r += links(w - 1 - k) + "\xf0" "63" + (k >= 1 ? std::string(static_cast<std::size_t>(k), ' ') : "") +
           (schrift.find('S') != std::string::npos ? "\xf0" "65" : "\xf0" "64") + kLinie;
    } else if (w > 0) {
      r += links(w - 1) + kLinie;
    }
    w = 0;
    k = -1;
  }
  // Nothing but the opening line means that no title belongs to line n.
  if (r == kLinie) return "";
  if (modus == 0) return r;
  // In print each line character becomes the trimmed cVLinie; when that is empty the lines
  // disappear.
  const std::string ersatz = trim(varText("cVLinie"));
  std::string o;
  for (char ch : r) {
    if (std::string(1, ch) == kLinie) o += ersatz;
    else o += ch;
  }
  return o;
}

// The suffix is taken out of the width, so the result keeps its total length: 0 with width 15, 2
// decimals and " %" gives 13 characters for the number plus 2. With NULL = "J" an exact 0 becomes
// blanks, while 0.001 still shows as 0.00.
std::string bwafeld(double wert, int breite, int nk, const std::string& zusatz) {
  table::WorkArea* l = area("BWA");
  if (wert == 0 && l && feld(*l, "NULL") == "J") return std::string(static_cast<std::size_t>(std::max(breite, 0)), ' ');
  return str(wert, breite - static_cast<int>(zusatz.size()), nk) + zusatz;
}

std::string bwa1feld(const std::string& zr) {
  table::WorkArea* l = area("BWA");
  return str(l ? zahl(*l, "F" + zr) : 0.0, 15, 2);
}

// Finds the kind that applies to the current cell by precedence: an element in BWAZE, then a
// reference in BWAAND (kind 9), then the kind of the line or of the column. Returns the
// 26-character kind text followed by where the kind comes from.
std::string bwaEl_art() {
  table::WorkArea* l = area("BWA");
  table::WorkArea* sp = area("BWASP");
  if (!l || !sp) return "";
  std::string art = feld(*sp, "ART");
  const std::string spalte = spalteNr(*sp), snr = feld(*l, "SNR"), zart = feld(*l, "ART");
  const std::string zeileArt = zart.empty() ? " " : zart, spalteArt = art.empty() ? " " : art;
  std::string artTxt;
  table::WorkArea* ze = area("BWAZE");
  if (seekIn(ze, snr + spalte)) {
    art = feld(*ze, "ART");
    artTxt = "Element";
  } else if (seekIn(area("BWAAND"), snr + spalte)) {
    art = "9";
    // A digit as line kind applies in columns of kind 2 or 0, and kind 1 also in a column of kind
    // 1. Line kind 4 thus wins in a column of kind 2 but not in one of kind 4.
    artTxt = "Element";
  } else if ((std::string("0123456789").find(zeileArt[0]) != std::string::npos &&
              (spalteArt == "2" || spalteArt == "0")) ||
             zeileArt + spalteArt == "11") {
    art = zeileArt;
    // Column kinds 3, 4, 5, 6 and 1 apply where the line has a kind; on a line without one, only
    // column kind 1 does.
    artTxt = "Zeile  ";
  } else if ((std::string("34561").find(spalteArt[0]) != std::string::npos && zeileArt != " ") ||
             (zeileArt == " " && spalteArt == "1")) {
    art = spalteArt;
    artTxt = "Spalte ";
  } else {
    art = " ";
  }
  std::string t(26, ' ');
  if (table::WorkArea* menu = area("MENU")) {
    // MENU is shared, so its order and record are noted here and put back after the lookup.
    const int ord = menu->order();
    const std::uint32_t rec = menu->recno();
    if (menu->orderCount() > 0) menu->setOrder(1);
    if (menu->seek(Value("TTZ28 ZUORD " + pad(art, 1)), false)) t = pad(feld(*menu, "TEXT"), 26);
    menu->setOrder(ord);
    if (rec && rec <= menu->lastRec()) menu->goTo(rec);
  }
  return t + artTxt;
}

// Code 28 defines or opens the cell's element, -4 deletes it. A locked column shows its message
// first and blocks both.
int z28_ElDef(int code) {
  table::WorkArea* l = area("BWA");
  table::WorkArea* sp = area("BWASP");
  table::WorkArea* ze = area("BWAZE");
  table::WorkArea* an = area("BWAAND");
  if (!l || !sp || !ze) return 0;
  lang::PrivateScope scope;
  lang::declarePrivate("cArt", Value(feld(*sp, "ART")));
  lang::declarePrivate("cSpalte", Value(spalteNr(*sp)));
  lang::declarePrivate("cSNR", Value(feld(*l, "SNR")));
  const std::string snr = feld(*l, "SNR"), spalte = spalteNr(*sp);
  table::selectArea("BWAZE");
  auto zelleDa = [&](table::WorkArea* a) {
    return seekIn(a, snr + spalte) && feld(*a, "SNR") + feld(*a, "SPALTE") == snr + spalte;
  };
  if (feld(*sp, "GESPERRT") == "J") {
    menu("FI $GESPERRT");
  } else if (code == 28) {
    if (zelleDa(an)) {
      // A cell with references counts as kind 9 and goes straight to z28_zuord, without the
      // question for a kind.
      lang::setVariable("cArt", Value("9"));
    } else if (!zelleDa(ze)) {
      rufe("QXEMASK", {Value("FI $ELEM"), Value("/ESC=on")});
      if (lkey() == 27) {
        table::selectArea("BWASP");
        return 0;
      }
      const std::string art = pad(varText("cArt"), 1);
      // Kinds 2 to 9 get no record here, they are passed to z28_zuord below. Another kind, such as
      // 1, is complete with this one record.
      if (std::string("23456789").find(art[0]) == std::string::npos) {
        ze->append(false);
        text(*ze, "SNR", snr);
        text(*ze, "SPALTE", spalte);
        text(*ze, "ART", art);
        ze->commit();
      }
    } else {
      lang::setVariable("cArt", Value(feld(*ze, "ART")));
    }
    const std::string art = pad(varText("cArt"), 1);
    if (std::string("23456789").find(art[0]) != std::string::npos) rufe("z28_zuord", {Value(0)});
  } else if (code == -4 && zelleDa(an)) {
    // Blanking SNR takes the record out of the key, so the next seek finds the next reference
    // until none is left. References go first and without a question; an element of the same cell
    // stays until a further delete.
    while (!leer(spalte) && zelleDa(an)) {
      text(*an, "SNR", "");
      an->commit();
    }
  } else if (code == -4 && zelleDa(ze)) {
    // Unlike references, elements are removed only after the answer "JA".
    if (menu("LOESCHEN").rfind("JA", 0) == 0)
      while (!leer(spalte) && zelleDa(ze)) {
        text(*ze, "SNR", "");
        ze->commit();
      }
  }
  table::selectArea("BWASP");
  return 0;
}

// ---- entered values --------------------------------------------------------------

std::string z28_getart(const std::string& spalte) {
  // cAlleArt holds one character per column: with "11 ", column "01" gives "1" and column "03" a
  // blank. Numbers outside the string, or text that is no number, also give a blank.
  const std::string a = varText("cAlleArt");
  const int n = std::atoi(spalte.c_str());
  return n >= 1 && n <= static_cast<int>(a.size()) ? a.substr(static_cast<std::size_t>(n - 1), 1) : " ";
}

namespace {
// cEingabe lists the column kinds that accept input, "1" when it is empty. The blank is excluded
// explicitly, so a column without a kind never takes input.
bool eingabeZelle(const std::string& spalte) {
  const std::string e = varText("cEingabe").empty() ? "1" : varText("cEingabe");
  const std::string z = z28_getart(spalte);
  return z != " " && e.find(z) != std::string::npos;
}
}  // namespace

int z28_werte() {
  table::WorkArea* sp = area("BWASP");
  if (!sp || !area("BWA")) return 0;
  lang::PrivateScope scope;
  // Both variables must be set before z28_wertedisp or z28_getwert runs, since eingabeZelle reads
  // them to tell input cells from the others.
  lang::declarePrivate("cEingabe", Value("1"));
  const std::string alle = z28_alleart();
  lang::declarePrivate("cAlleArt", Value(alle));
  if (alle.find('1') == std::string::npos) {
    menu("FI $KEIN EFELD");
    return 0;
  }
  table::selectArea("BWASP");
  sp->goTop();
  rufe("QXSUCHE", {Value("FI $WERTE XEIN"), Value("BWASP")});
  table::selectArea("BWA");
  return 0;
}

std::string z28_wertedisp() {
  table::WorkArea* sp = area("BWASP");
  table::WorkArea* l = area("BWA");
  if (!sp || !l) return "";
  const std::string spalte = spalteNr(*sp);
  const std::string w = str(zellWert(*l, spalte), 15, 2);
  // Angle brackets mark an input cell; the leading blank otherwise keeps the amounts aligned.
  return eingabeZelle(spalte) ? "<" + w + ">" : " " + w;
}

int z28_lwerte(const std::string& spalte);

int z28_getwert() {
  table::WorkArea* sp = area("BWASP");
  table::WorkArea* l = area("BWA");
  if (!sp || !l) return 0;
  const std::string spalte = spalteNr(*sp);
  if (!eingabeZelle(spalte)) return 0;
  // A cell with single amounts is not typed over directly, because its value has to remain their
  // sum.
  if (hatEinzelwerte(feld(*l, "SNR"), spalte)) return z28_lwerte(spalte);
  lang::PrivateScope scope;
  // The mask edits the copy nWert, so Esc leaves the cell as it was.
  lang::declarePrivate("nWert", Value(zellWert(*l, spalte)));
  lang::declarePrivate("zr", Value(spalte));
  rufe("QXEMASK", {Value("FI $WERTE XEIN"), Value("/ESC=on")});
  if (lkey() != 27) zellWertSetzen(*l, spalte, varZahl("nWert"));
  lang::setVariable("n_lkey", Value(0));
  table::selectArea("BWASP");
  return 0;
}

int z28_lwerte(const std::string& spalte) {
  table::WorkArea* l = area("BWA");
  table::WorkArea* le = area("BWALE");
  table::WorkArea* sp = area("BWASP");
  if (!l || !le || !sp) return 0;
  lang::PrivateScope scope;
  // z28_lEin reads cSpalte to give a new amount its column.
  lang::declarePrivate("cSpalte", Value(spalte));
  const std::string snr = feld(*l, "SNR");
  // Noted before the list opens, to tell a cell whose amounts were all deleted from one that never
  // had any.
  const bool vorher = hatEinzelwerte(snr, spalte);
  if (!eingabeZelle(spalteNr(*sp))) return 0;
  table::selectArea("BWALE");
  le->seek(Value(snr + spalte), false);
  rufe("QXSUCHE", {Value("FI $WERTE LEIN"), Value("BWALE")});
  double summe = 0;
  bool da = false;
  // Order 1 keeps the amounts of a cell together, so the loop can stop at the first record with
  // another key.
  le->setOrder(1);
  for (le->seek(Value(snr + spalte), false); !le->eof() && feld(*le, "SNR") + feld(*le, "SPALTE") == snr + spalte;
       le->skip(1)) {
    summe += zahl(*le, "BETRAG");
    da = true;
  }
  // The tolerance lies below one cent, so mere floating-point differences do not rewrite the cell.
  // Amounts of 100 and 50.25 replace a typed 500 by 150.25.
  if (da && std::fabs(summe - zellWert(*l, spalte)) > 0.001) zellWertSetzen(*l, spalte, summe);
  // After the last amount is deleted the cell becomes 0. A typed value that had no amounts before
  // stays untouched.
  if (!da && vorher) zellWertSetzen(*l, spalte, 0);
  table::selectArea("BWASP");
  return 0;
}

// Handles the keys of the amount list: 28 appends, -1 edits, -4 deletes. Needs the current BWA
// line and the cSpalte set by z28_lwerte.
int z28_lEin(int code) {
  table::WorkArea* le = area("BWALE");
  table::WorkArea* l = area("BWA");
  if (!le || !l) return 1;
  table::selectArea("BWALE");
  if (code == 28) {
    le->append(false);
    le->commit();
    rufe("QXEMASK", {Value("FI $WERTE LEIN"), Value("/ESC=on")});
    // The key fields are filled in after the mask, which ties the new amount to its cell.
    text(*le, "SNR", feld(*l, "SNR"));
    text(*le, "SPALTE", varText("cSpalte"));
    le->commit();
  } else if (code == -1) {
    if (!le->eof()) rufe("QXEMASK", {Value("FI $WERTE LEIN"), Value("/ESC=on")});
  }
  // Also catches a new or edited amount left at 0, for example after Esc on a fresh record, so no
  // empty amounts stay in the list.
  if (!le->eof() && (code == -4 || zahl(*le, "BETRAG") == 0)) satzLeeren(*le);
  return 1;
}

int BWAEinzelAuflistung() {
  table::WorkArea* l = area("BWA");
  table::WorkArea* sp = area("BWASP");
  table::WorkArea* le = area("BWALE");
  if (!l || !sp || !le) return 0;
  const std::string temp = varText("cQXTemp");
  const std::string datei = temp + "BWAZWI.DBF";
  table::KeepArea keep;
  // A table left open under this alias is closed before its file is created anew.
  schliesse("BWAZWI");
  try {
    table::createTable(datei, {{"SPALTE", 'C', 2, 0}, {"BEZEICH", 'C', 20, 0}, {"TEXT", 'C', 50, 0},
                               {"BETRAG", 'N', 12, 2}, {"SUMME", 'N', 15, 2}});
  } catch (const std::exception&) {
    meldung(verzeichnisNichtBenutzbar(temp));
    return 0;
  }
  table::WorkArea* z = oeffne(datei, "BWAZWI", true);
  if (!z) {
    meldung(verzeichnisNichtBenutzbar(temp));
    return 0;
  }
  const std::string snr = feld(*l, "SNR");
  // The loop below runs through BWASP, so the current column is noted and restored before the view
  // opens.
  const std::uint32_t spRec = sp->recno();
  le->setOrder(1);
  for (sp->goTop(); !sp->eof(); sp->skip(1)) {
    const std::string spalte = spalteNr(*sp);
    bool erste = true;
    for (le->seek(Value(snr + spalte), false); !le->eof() && feld(*le, "SNR") + feld(*le, "SPALTE") == snr + spalte;
         le->skip(1)) {
      z->append(false);
      // Column number, name and total go only into the first row of a column. For 100 and 50.25 in
      // column 01, row one carries 01, 100 and the total 150.25, row two just 50.25. Columns
      // without amounts get no row.
      if (erste) {
        text(*z, "SPALTE", spalte);
        text(*z, "BEZEICH", feld(*sp, "BEZEICH"));
        // The total is the value stored in the cell, not a fresh sum of the rows.
        geld(*z, "SUMME", zellWert(*l, spalte));
      }
      text(*z, "TEXT", feld(*le, "TEXT"));
      geld(*z, "BETRAG", zahl(*le, "BETRAG"));
      erste = false;
    }
  }
  z->commit();
  z->goTop();
  if (spRec && spRec <= sp->lastRec()) sp->goTo(spRec);
  rufe("QXPROJEKT", {Value("QxFib_BWA_WerteEinzel.MSK")});
  schliesse("BWAZWI");
  return 0;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(bwatitel) { return Value(b::bwatitel(intOr(args[0], 1), intOr(args[1], 0))); }
QX_FUNCTION(bwafeld) {
  // A value that is not a number is shown as 0; width and decimals default to 15 and 2.
  return Value(b::bwafeld(args[0].isNumber() ? args[0].asDouble() : 0.0, intOr(args[1], 15), intOr(args[2], 2),
                          textOr(args[3])));
}
QX_FUNCTION(bwa1feld) { return Value(b::bwa1feld(textOr(args[0]))); }
QX_FUNCTION(bwakdisp) { return Value(0); }
QX_FUNCTION(bwaEl_art) { return Value(b::bwaEl_art()); }
QX_FUNCTION(z28_ElDef) { return Value(b::z28_ElDef(intOr(args[0], 0))); }
QX_FUNCTION(z28_werte) { return Value(b::z28_werte()); }
QX_FUNCTION(z28_getart) { return Value(b::z28_getart(textOr(args[0]))); }
QX_FUNCTION(z28_wertedisp) { return Value(b::z28_wertedisp()); }
QX_FUNCTION(z28_getwert) { return Value(b::z28_getwert()); }
QX_FUNCTION(z28_lwerte) { return Value(b::z28_lwerte(textOr(args[0]))); }
QX_FUNCTION(z28_lEin) { return Value(b::z28_lEin(intOr(args[0], 0))); }
QX_FUNCTION(BWAEinzelAuflistung) { return Value(b::BWAEinzelAuflistung()); }

}  // namespace
