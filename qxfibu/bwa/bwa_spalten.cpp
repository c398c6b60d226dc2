// The columns of the open business evaluation: the column list's actions
// z28_spalte (new, change, delete, print switch, condition, year forward and
// back), the widening of the family by ten columns, the kind dialogs
// bwasp_defart, the sum-column list (z28_SpSayPlus, z28_SpAdd), the
// reference line (z28_saybezug, z28_defbezug), the list texts bwasp_art and
// BWASpaltenFilter and the condition check BWABeding_check.
//
// A column's condition is kept in the code table (kind "Z8", key the BWA's
// number and the column's), in four pieces of 30 characters of the wider
// text fields; it is always read back as LEFT(TEXTn, 30) of each piece.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/bulk.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/tabellen_bwa.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"

namespace qx::fibu::bwa {

namespace {

using lang::Value;
using textutil::trim;

// The area is looked up by its alias on each call instead of being kept, because nebenanUmbauen
// closes and reopens these tables. Callers test for null, which means the table is not open.
table::WorkArea* spalten() { return table::areaByAlias("BWASP"); }
table::WorkArea* zeilen() { return table::areaByAlias("BWA"); }

// Tests the start position first because substr throws when it lies behind the end. A short field
// gives an empty piece instead: teil("2024", 4, 2) is "".
std::string teil(const std::string& s, std::size_t von, std::size_t n) {
  return von < s.size() ? s.substr(von, n) : std::string();
}


// Blank or non-numeric text gives 0, so callers treat 0 as "no number".
int zahlVon(const std::string& s) { return std::atoi(trim(s).c_str()); }

// Fills with zeros to k digits, 7 with k = 2 giving "07". A longer number is not cut.
std::string strzero(int n, int k) {
  char b[32];
  std::snprintf(b, sizeof b, "%0*d", k, n);
  return b;
}


// The code table on the condition record of the current column; false when
// there is none.

// Puts a new table built beside the member in its place: the records copied
// field by field by name, the count compared before the old file goes.
bool nebenanUmbauen(const std::string& datei, const std::string& alias, const table::Structure& s) {
  table::WorkArea* alt = table::areaByAlias(alias);
  if (!alt) return false;
  const std::string neu = basis() + "$.DBF";
  table::createTable(neu, s);
  table::KeepArea keep;
  table::WorkArea* x = oeffne(neu, "BWAZWI", true);
  if (!x) return false;
  // n is the count the copy reports. The new table must hold exactly that many records, otherwise
  // it is thrown away and the old file stays untouched.
  const std::uint32_t n = saetzeKopieren(*alt, *x, gleicheFelder(*alt, *x));
  const bool ok = x->lastRec() == n;
  // The new table has to be closed before its file can be moved over the old one.
  table::selectArea("BWAZWI");
  table::closeArea();
  if (!ok) {
    QxFileDelete(neu);
    return false;
  }
  // The old table stays open until here because it is the source of the copy. Closing it also
  // frees the alias for the reopening below.
  schliesse(alias);
  std::error_code ec;
  const bool ersetzt = os::replaceFile(neu, datei, ec);
  if (!ersetzt) QxFileDelete(neu);
  // Reopened even when the replacement failed, so the alias is available again on the old file.
  // The result is still false in that case.
  table::WorkArea* w = oeffne(datei, alias, true);
  return ersetzt && w;
}

// Ten more columns: sumspalte ten characters wider, the value fields up to
// its length; the program ends afterwards, as the clerk is told.
int erweitern() {
  table::WorkArea* sp = spalten();
  table::WorkArea* l = zeilen();
  if (!sp || !l) return 0;
  table::Structure s = sp->structure();
  int laenge = 0;
  // laenge takes the new field length and doubles as the sign that SUMSPALTE was found. It is
  // capped at kMaxSpalten, so the last widening may add fewer characters than a full block.
  for (auto& f : s)
    if (lang::upperText(trim(f.name)) == "SUMSPALTE") laenge = f.len = std::min(f.len + kWertfelderBlock, kMaxSpalten);
  if (!laenge) return 0;
  const std::string b = basis();
  // The column table goes first. If it fails, the lines table has not been touched and the two
  // still match.
  if (!nebenanUmbauen(b + "S.DBF", "BWASP", s)) {
    meldung("Die Spaltentabelle konnte nicht erweitert werden.");
    return 1;
  }
  table::Structure z = l->structure();
  for (int i = 1; i <= laenge; ++i) {
    const std::string name = "F" + strzero(i, 2);
    bool da = false;
    // Only missing value fields are added, so existing ones keep their definition and their
    // contents are carried over by name.
    for (const auto& f : z) da = da || lang::upperText(trim(f.name)) == name;
    if (!da) z.push_back(wertFeld(strzero(i, 2)));
  }
  if (!nebenanUmbauen(b + ".DBF", "BWA", z)) {
    meldung("Die Zeilentabelle konnte nicht erweitert werden.");
    return 1;
  }
  schliesse("BWA");
  zeilenOeffnen(b);
  meldung("Struktur wurde um 10 Spalten erweitert ! Programm wird beendet ");
  table::closeAll();
  QuitProgram(0);
}

// What a deleted column leaves in its number is cleared, so a column
// appended later under that number starts empty.
void spalteLeeren(const std::string& spalte) {
  if (table::WorkArea* l = zeilen()) {
    const int pos = l->fieldPos("F" + spalte);
    if (pos > 0) {
      const int ord = l->order();
      // The walk runs in record order, so writing values cannot move a record within an index and
      // make the loop skip or repeat lines. The former order is set again afterwards.
      l->setOrder(0);
      for (l->goTop(); !l->eof(); l->skip(1)) l->put(pos, Value(0.0));
      l->commit();
      l->setOrder(ord);
      l->goTop();
    }
  }
  if (table::WorkArea* le = table::areaByAlias("BWALE")) {
    bool weg = false;
    for (le->goTop(); !le->eof(); le->skip(1))
      if (feld(*le, "SPALTE") == spalte) {
        le->deleteRecord();
        weg = true;
      }
    // Records are only marked inside the loop and packed once after it, since packing renumbers
    // the records the loop is walking over.
    if (weg) le->pack();
  }
  if (table::WorkArea* a = table::areaByAlias("BWAAND")) {
    for (a->goTop(); !a->eof(); a->skip(1))
      if (feld(*a, "SPALTE") == spalte) text(*a, "SNR", "");
    a->commit();
  }
  if (table::WorkArea* info = table::areaByAlias("INFO")) {
    // The condition record is blanked, not deleted, and only under a record lock. BWASpaltenFilter
    // therefore has to look at the contents and not just at whether a record exists.
    if (bedingungSuchen(*info, spalte) && info->rlock(info->recno())) {
      satzLeeren(*info);
      info->runlock(info->recno());
    }
  }
}

int loeschen(table::WorkArea& sp) {
  // Only the last column may go, because a new column takes its number from its record number. If
  // column 03 of five were removed, the rest would be 01, 02, 04, 05 and the next append, as
  // record 5, would produce a second "05".
  if (sp.recno() != sp.lastRec()) {
    menu("FI $LOESCH");
    return 1;
  }
  if (menu("LOESCHEN").rfind("J", 0) != 0) return 1;
  // Read before anything is deleted, as the number is the key for clearing the dependent tables.
  const std::string spalte = feld(sp, "SPALTE");
  if (table::WorkArea* ze = table::areaByAlias("BWAZE")) {
    bool weg = false;
    for (ze->goTop(); !ze->eof(); ze->skip(1))
      if (feld(*ze, "SPALTE") == spalte) {
        ze->deleteRecord();
        weg = true;
      }
    if (weg) ze->pack();
  }
  spalteLeeren(spalte);
  table::selectArea("BWASP");
  sp.deleteRecord();
  sp.pack();
  // Leaves the list on the new last column, the next one that could be deleted.
  sp.goBottom();
  return 1;
}

// The period totals the condition is checked against: the company's
// QXBWASUM, else an empty one of its structure in the clerk's temp folder.
bool summenOeffnen() {
  schliesse("BWASUM");
  std::string datei = datenOrdner() + "QXBWASUM.DBF";
  if (!Qxfile(datei)) {
    datei = varText("cQXTemp") + "QXBWASUM" + trim(varText("cp_sbnr")) + ".DBF";
    const TabellenDef* d = tabelle("QXBWASUM");
    if (!d) return false;
    table::createTable(datei, d->felder);
  }
  table::KeepArea keep;
  return oeffne(datei, "BWASUM", false) != nullptr;
}

// Edits the condition through private variables: the mask changes cBeding1, cBeding2 and cGruppe,
// and BWABeding_check can test them while BWASUM is open. Returns 1 after saving and 0 on Escape
// or without the code table.
int bedingung(table::WorkArea& sp) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return 0;
  const std::string spalte = feld(sp, "SPALTE");
  const bool da = bedingungSuchen(*info, spalte);
  lang::PrivateScope scope;
  // Without a record the text is 120 blanks, so that both halves can be cut out at fixed
  // positions.
  const std::string alt = da ? bedingungText(*info) : std::string(120, ' ');
  // The mask edits the 120 characters in two halves of one screen row each.
  lang::declarePrivate("cBeding", Value(alt));
  lang::declarePrivate("cBeding1", Value(alt.substr(0, 60)));
  lang::declarePrivate("cBeding2", Value(alt.substr(60, 60)));
  lang::declarePrivate("cGruppe", Value(pad(da ? teil(feld(*info, "TEXT7"), 0, 7) : std::string(), 7)));
  summenOeffnen();
  table::selectArea("BWASP");
  rufe("QXEMASK", {Value("FI $BEDING"), Value("/ESC=on")});
  schliesse("BWASUM");
  table::selectArea("BWASP");
  // Escape leaves before the code table is written, so the stored condition stays as it was.
  if (lkey() == 27) return 0;
  // Both halves are filled to 60 characters first. Otherwise a short first half would pull the
  // second one forward and shift the pieces cut below.
  const std::string b = pad(pad(varText("cBeding1"), 60) + pad(varText("cBeding2"), 60), 120);
  // Searched again because the mask ran in between, so neither the earlier result nor the table's
  // position is relied on.
  if (!bedingungSuchen(*info, spalte)) {
    info->append();
    text(*info, "ART", "Z8");
    text(*info, "KEY1", bwaNr() + spalte);
  } else {
    info->rlock(info->recno());
  }
  // The pieces start at 0, 30, 60 and 90. The fourth goes to TEXT8, not TEXT4, and TEXT7 holds the
  // group, so reading has to follow the same field order.
  text(*info, "TEXT1", b.substr(0, 30));
  text(*info, "TEXT2", b.substr(30, 30));
  text(*info, "TEXT3", b.substr(60, 30));
  text(*info, "TEXT8", b.substr(90, 30));
  text(*info, "TEXT7", pad(varText("cGruppe"), 7));
  info->commit();
  info->unlock();
  table::selectArea("BWASP");
  return 1;
}

// Moves the period range of every column of kind "2" by d years, not just the current one. The
// first four characters are the year and the next two stay: "202403" with d = 1 becomes "202503".
void jahre(table::WorkArea& sp, int d) {
  for (sp.goTop(); !sp.eof(); sp.skip(1)) {
    if (feld(sp, "ART") != "2") continue;
    for (const char* f : {"VONART", "BISART"}) {
      const std::string v = feld(sp, f);
      char j[16];
      std::snprintf(j, sizeof j, "%4d", zahlVon(teil(v, 0, 4)) + d);
      text(sp, f, std::string(j) + teil(v, 4, 2));
    }
  }
  sp.commit();
}

}  // namespace

// Code 28 appends a column, and the negative codes act on the current one. Appending comes before
// the end-of-table and lock tests because it must also work on an empty list or while a locked
// column is current.
int z28_spalte(int code) {
  table::WorkArea* sp = spalten();
  if (!sp) return 0;
  table::selectArea("BWASP");
  if (code == 28) {
    const std::uint32_t anzahl = sp->lastRec();
    if (anzahl >= static_cast<std::uint32_t>(kMaxSpalten)) {
      meldung("Es sind h\x94" "chstens 99 Spalten m\x94glich !");
      return 1;
    }
    // SUMSPALTE holds one sign per column, so column anzahl + 1 needs a field longer than anzahl.
    // With 20 columns and length 20 the table is widened first; with length 30 the append goes on.
    if (anzahl >= 20) {
      const int pos = sp->fieldPos("SUMSPALTE");
      if (pos <= 0) return 0;
      if (sp->fields()[pos - 1].len <= static_cast<int>(anzahl)) return erweitern();
    }
    // The lines table must carry the new column's value field.
    if (table::WorkArea* l = zeilen(); l && l->fieldPos("F" + strzero(static_cast<int>(anzahl) + 1, 2)) <= 0) {
      meldung("Die Zeilentabelle hat kein Feld F" + strzero(static_cast<int>(anzahl) + 1, 2) + ": bitte Struktur neu aufbauen.");
      return 1;
    }
    sp->append(false);
    // The record number becomes the column number, which holds only as long as columns are removed
    // solely at the end; see loeschen.
    text(*sp, "SPALTE", strzero(static_cast<int>(sp->recno()), 2));
    text(*sp, "ART", "1");
    sp->put("LG", Value(10));
    sp->commit();
    rufe("QXEMASK", {Value("FI $SPALTE"), Value("/ESC=on")});
    table::selectArea("BWASP");
    return 1;
  }
  if (sp->eof()) return 1;
  // A locked column refuses all the codes below, including the year shift of the whole list.
  if (feld(*sp, "GESPERRT") == "J") {
    menu("FI $GESPERRT");
    return 1;
  }
  switch (code) {
    case -1:
      rufe("QXEMASK", {Value("FI $SPALTE"), Value("/ESC=on")});
      table::selectArea("BWASP");
      return 1;
    case -4:
      return loeschen(*sp);
    case -5:
      text(*sp, "D_KEINDR", feld(*sp, "D_KEINDR") == "J" ? " " : "J");
      sp->commit();
      return 1;
    case -6:
      jahre(*sp, 1);
      return 1;
    case -7:
      return bedingung(*sp);
    case -8:
      jahre(*sp, -1);
      return 1;
    default:
      return 1;
  }
}

// Opens the dialog belonging to the column's kind and writes its answers back. VONART and BISART
// change meaning with the kind: periods for "2", column numbers for "4" and "5", a line number and
// a column for "6". Returns 1 for kinds "1" to "6", otherwise 0.
int bwasp_defart() {
  if (lkey() == 5) return 0;
  table::WorkArea* sp = spalten();
  if (!sp || sp->eof()) return 0;
  lang::PrivateScope scope;
  const std::string art = feld(*sp, "ART");
  if (art == "2") {
    const std::string von = feld(*sp, "VONART"), bis = feld(*sp, "BISART");
    lang::declarePrivate("cVonJ", Value(pad(teil(von, 0, 4), 4)));
    lang::declarePrivate("cVonM", Value(pad(teil(von, 4, 2), 2)));
    lang::declarePrivate("cBisJ", Value(pad(teil(bis, 0, 4), 4)));
    lang::declarePrivate("cBisM", Value(pad(teil(bis, 4, 2), 2)));
    rufe("QXEMASK", {Value("FI $SPALTE ART2"), Value("/ESC=on /K_UP")});
    // Year and month are zero-filled before joining, so "2024" and "3" become "202403". The fixed
    // width keeps the positions that teil cuts and lets periods be compared as text.
    text(*sp, "VONART", strzero(zahlVon(varText("cVonJ")), 4) + strzero(zahlVon(varText("cVonM")), 2));
    text(*sp, "BISART", strzero(zahlVon(varText("cBisJ")), 4) + strzero(zahlVon(varText("cBisM")), 2));
    sp->commit();
  } else if (art == "3" && sp->fieldPos("SUMSPALTE") > 0) {
    table::selectArea("BWASP");
    lang::declarePrivate("cSumSpalte", Value(feld(*sp, "SUMSPALTE")));
    // The selection list runs over this same table and moves it. nSPRec remembers the column being
    // defined, so that the signs collected in cSumSpalte are written to it and not to the row last
    // shown.
    lang::declarePrivate("nSPRec", Value(static_cast<double>(sp->recno())));
    sp->goTop();
    rufe("QXSUCHE", {Value("FI $SPALTE ART3"), Value("BWASP")});
    const double rec = varZahl("nSPRec");
    if (rec > 0 && rec <= sp->lastRec()) {
      sp->goTo(static_cast<std::uint32_t>(rec));
      text(*sp, "SUMSPALTE", varText("cSumSpalte"));
      sp->commit();
    }
  } else if (art == "3" || art == "4" || art == "5") {
    lang::declarePrivate("cAbw", Value(feld(*sp, "BISART").find("-%") != std::string::npos ? "J" : " "));
    rufe("QXEMASK", {Value("FI $SPALTE ART" + art)});
    table::selectArea("BWASP");
    if (trim(varText("cAbw")) == "J") {
      // The mark always starts at the fifth character, behind the column number: "03" becomes "03
      // -%". bwasp_art reads just the first two characters and is not disturbed by it.
      text(*sp, "BISART", pad(teil(feld(*sp, "BISART"), 0, 4), 4) + "-%");
      sp->commit();
    }
  } else if (art == "6") {
    table::WorkArea* l = zeilen();
    if (l) {
      // Remembers the current line, since the list starts from the top. The position is set again
      // afterwards if it still lies within the table.
      lang::declarePrivate("nBWARec", Value(static_cast<double>(l->recno())));
      table::selectArea("BWA");
      l->goTop();
      rufe("QXSUCHE", {Value("FI $BEZUG DEF"), Value("BWA")});
      const double rec = varZahl("nBWARec");
      if (rec >= 1 && rec <= l->lastRec()) l->goTo(static_cast<std::uint32_t>(rec));
      table::selectArea("BWASP");
    }
  }
  lang::setVariable("n_lkey", Value(0));
  return art.size() == 1 && art[0] >= '1' && art[0] <= '6' ? 1 : 0;
}

std::string bwasp_art() {
  table::WorkArea* sp = spalten();
  if (!sp || sp->eof()) return "";
  const std::string art = feld(*sp, "ART"), von = feld(*sp, "VONART"), bis = feld(*sp, "BISART");
  if (art == "0") return "BWA-Gruppe";
  if (art == "1") return "Eingabe";
  if (art == "2")
    return "Ermittelt Periode: " + teil(von, 0, 4) + "/" + teil(von, 4, 2) + " bis " + teil(bis, 0, 4) + "/" + teil(bis, 4, 2);
  if (art == "3") return "Summe     Spalten";
  if (art == "4") return "Differenz Spalte: " + teil(von, 0, 2) + " und " + teil(bis, 0, 2);
  if (art == "5") return "Diff. %   Spalte: " + teil(von, 0, 2) + " und " + teil(bis, 0, 2);
  if (art == "6") {
    std::string bez = std::string(40, ' ');
    if (table::WorkArea* l = zeilen()) {
      const std::uint32_t rec = l->recno();
      const int ord = l->order();
      // The line is sought by the number in VONART under order 2. Order and position are put back,
      // so producing a list text does not move the lines table. An unknown number leaves 40 blanks
      // as the name.
      l->setOrder(2);
      if (l->seek(Value(pad(teil(von, 0, 5), 5)), false)) bez = feld(*l, "BEZEICH");
      l->setOrder(ord);
      if (rec && rec <= l->lastRec()) l->goTo(rec);
    }
    return "Spalte " + teil(bis, 0, 2) + " --> " + bez;
  }
  return "";
}

std::string BWASpaltenFilter() {
  table::WorkArea* sp = spalten();
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!sp || !info || sp->eof()) return "N";
  const bool da = bedingungSuchen(*info, feld(*sp, "SPALTE"));
  const std::string b = da ? trim(bedingungText(*info)) : std::string();
  // "J" needs a non-blank condition or group. A record emptied by spalteLeeren counts as "N".
  return b.empty() && (!da || leer(feld(*info, "TEXT7"))) ? "N" : "J";
}

// Returns 3 when the input is accepted and 1 when it is not. bedingung opens BWASUM before the
// mask, and it is selected here so the expression is evaluated against its fields.
int BWABeding_check() {
  table::selectArea("BWASUM");
  // Joined with the same padding as when saving, so the text tested is the text that gets stored.
  if (lang::variableExists("cBeding1") && lang::variableExists("cBeding2"))
    lang::setVariable("cBeding", Value(pad(varText("cBeding1"), 60) + pad(varText("cBeding2"), 60)));
  const std::string b = varText("cBeding");
  if (trim(b).empty()) return 3;
  const Value v = INIMacro(trim(b));
  // Only the type counts: a condition that evaluates to false is accepted just like a true one,
  // while a number or text is refused.
  return v.isLogical() ? 3 : 1;
}

std::string z28_SpSayPlus() {
  table::WorkArea* sp = spalten();
  if (!sp || sp->eof()) return "      ";
  const std::string s = varText("cSumSpalte");
  const int i = zahlVon(feld(*sp, "SPALTE"));
  // The sign of column i is character i - 1. With "+ -", column 1 shows "+Plus", column 2 blanks
  // and column 3 "-Minus". A text too short for the column counts as no sign.
  const char c = i >= 1 && static_cast<std::size_t>(i) <= s.size() ? s[i - 1] : ' ';
  return c == '-' ? "-Minus" : c == '+' ? "+Plus" : "      ";
}

// Sets or clears the current column's sign in cSumSpalte only; bwasp_defart stores it after the
// list closes.
int z28_SpAdd(int vz) {
  table::WorkArea* sp = spalten();
  if (!sp || sp->eof()) return 0;
  std::string s = varText("cSumSpalte");
  const int i = zahlVon(feld(*sp, "SPALTE"));
  if (i < 1) return 0;
  if (s.size() < static_cast<std::size_t>(i)) s.resize(static_cast<std::size_t>(i), ' ');
  const char c = s[i - 1];
  // Choosing the same sign again removes it, and the other sign replaces it: '+' with vz = 1
  // becomes blank, with vz = -1 it becomes '-'.
  s[i - 1] = (c == '+' && vz == 1) || (c == '-' && vz == -1) ? ' ' : vz == -1 ? '-' : '+';
  lang::setVariable("cSumSpalte", Value(s));
  return 0;
}

std::string z28_saybezug() {
  table::WorkArea* sp = spalten();
  table::WorkArea* l = zeilen();
  if (!sp || !l || sp->eof() || l->eof()) return "";
  const std::string von = feld(*sp, "VONART");
  // The current line is the reference when its SNR equals the first five characters of VONART.
  // Otherwise the text is empty and nFF keeps its value.
  if (leer(von) || feld(*l, "SNR") != pad(teil(von, 0, 5), 5)) return "";
  if (lang::variableExists("nFF")) lang::setVariable("nFF", Value(24));
  return "Bezug Spalte " + feld(*sp, "BISART");
}

// Makes the line on which the lines table stands the reference of the current column: the mask
// asks for the column, stored as two digits, and VONART takes the line's SNR. bwasp_art and
// z28_saybezug read them back in this form.
int z28_defbezug() {
  table::WorkArea* sp = spalten();
  table::WorkArea* l = zeilen();
  if (!sp || !l) return 1;
  table::selectArea("BWASP");
  rufe("QXEMASK", {Value("FI $SPALTE ART6")});
  text(*sp, "BISART", strzero(zahlVon(feld(*sp, "BISART")), 2));
  text(*sp, "VONART", feld(*l, "SNR"));
  sp->commit();
  table::selectArea("BWA");
  return 1;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::intOr;

// A missing argument becomes code 0, which matches no action and changes nothing.
QX_FUNCTION(z28_spalte) { return Value(b::z28_spalte(intOr(args[0], 0))); }
QX_FUNCTION(bwasp_defart) { return Value(b::bwasp_defart()); }
QX_FUNCTION(bwasp_art) { return Value(b::bwasp_art()); }
QX_FUNCTION(BWASpaltenFilter) { return Value(b::BWASpaltenFilter()); }
QX_FUNCTION(BWABeding_check) { return Value(b::BWABeding_check()); }
QX_FUNCTION(z28_SpSayPlus) { return Value(b::z28_SpSayPlus()); }
// Without an argument the sign is plus.
QX_FUNCTION(z28_SpAdd) { return Value(b::z28_SpAdd(intOr(args[0], 1))); }
QX_FUNCTION(z28_saybezug) { return Value(b::z28_saybezug()); }
QX_FUNCTION(z28_defbezug) { return Value(b::z28_defbezug()); }

}  // namespace
