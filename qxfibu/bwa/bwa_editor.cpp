// The editor of one open business evaluation: the key function z28_bwa of
// the line list "FI $BWA", the column window's displays BWASpaltenDisplay
// and BWAKopfDisplay, the command loop z28_def (compute, check, line and
// column commands, elements, references, titles, entered values, settings),
// the chart definition z28_ChartDef, the cost-centre picker z28_FILTER and
// the cell kinds of a line z28_alleart.
//
// The settings file QXLISTEBWA.DBI is shared by every clerk of the company:
// a write takes its lock file, reads the file afresh, sets only the keys the
// command changed and puts the new file in place in one step.
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/rechte_datei.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/bulk.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/bwa_druckformat.h"
#include "qxfibu/bwa/tabellen_bwa.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"

namespace qx::fibu::bwa {

int z28_VorZuord();
int z28_zuord(int modus);

namespace {

using lang::Value;
using textutil::trim;

// Right-aligned to five places, so numbers up to 99999 sort as text in numeric order: 7 becomes
// four blanks and "7".
std::string snrText(long long n) {
  char b[32];
  std::snprintf(b, sizeof b, "%5lld", n);
  return b;
}

std::string nn() { return varText("cAktBWANr"); }

table::WorkArea* zeilen() { return table::areaByAlias("BWA"); }

// Looks the line number up through order 2 and then restores order and record, so callers can test
// numbers while standing on a line. A position past the last record is not restored.
bool zeileDa(table::WorkArea& l, const std::string& snr) {
  const int ord = l.order();
  const std::uint32_t rec = l.recno();
  l.setOrder(2);
  const bool da = l.seek(Value(snr), false);
  l.setOrder(ord);
  if (rec && rec <= l.lastRec()) l.goTo(rec);
  return da;
}

// The next line number: the first above lfdnr that no line carries; the
// catalogue keeps it.
std::string naechsteNummer(table::WorkArea& l) {
  table::WorkArea* sys = table::areaByAlias("BWASYS");
  // Without the catalogue the search starts at 0, so the first number tried is 1.
  long long n = sys ? static_cast<long long>(zahl(*sys, "LFDNR")) : 0;
  do ++n;
  while (zeileDa(l, snrText(n)));
  if (sys) {
    // The catalogue is one table with a shared counter, so the record is locked before the used
    // number is written back and committed.
    sys->rlock(sys->recno());
    sys->put("LFDNR", Value(n));
    sys->commit();
  }
  return snrText(n);
}

// Shared by appending (Z_NEU) and inserting (Z_EIN), so both kinds of new line start with the same
// field values.
void neueZeileFelder(table::WorkArea& a, const std::string& snr) {
  text(a, "SNR", snr);
  text(a, "NULL", "J");
  text(a, "D_NULL", "J");
}

// The BWA's settings file with folder.
std::string dbiDatei() { return datenOrdner() + "QXLISTEBWA.DBI"; }

}  // namespace

// Writes the keys into the settings file: under its lock, into the file as
// it is now, so what other clerks saved meanwhile stays; aBWADBI becomes the
// file's new content.
// A key marked in unveraendert keeps the value the file has now and is
// written only when the file lacks it.
void dbiSchreiben(const std::vector<std::pair<std::string, std::string>>& keys, const std::vector<Value>& werte,
                  const std::vector<bool>& unveraendert = {}) {
  const std::string datei = dbiDatei();
  // The lock object lives until the function returns and so covers the read, the change and the
  // replacement. If it ended earlier, another clerk's write could fall in between and be lost.
  rights::RightsFileLock sperre(datei);
  Value frisch = INIRead(datei);
  // When the read yields no array, the write starts from an empty set of keys.
  if (!frisch.isArray()) frisch = Value::newArray();
  // werte must have at least as many entries as keys; unveraendert may be shorter, and a key
  // without a flag counts as changed.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i < unveraendert.size() && unveraendert[i] && !INIFindOhne(frisch, Value(keys[i].first), keys[i].second).empty())
      continue;
    INISet(frisch, Value(keys[i].first), keys[i].second, werte[i]);
  }
  // The content goes to a neighbouring file first, so a write that breaks off half way leaves the
  // real settings file as it was.
  const std::string neu = datei + ".NEU";
  INIWrite(frisch, neu);
  std::error_code ec;
  // An existing file is replaced; on the first write there is nothing to replace, and the new file
  // is just renamed.
  if (Qxfile(datei)) {
    if (!os::replaceFile(neu, datei, ec)) meldung("Einstellungen nicht gespeichert: " + os::shownPath(datei) + " ist in Benutzung.");
  } else {
    os::renameFile(neu, datei, ec);
  }
  lang::setVariable("aBWADBI", frisch);
}

// Builds one character for each column record of BWASP, in the order in which that table is
// walked, so the character at index i belongs to the i-th column. A blank means that the cell has
// no kind. Works on the current line of BWA; with no line there, the result is empty.
std::string z28_alleart() {
  table::WorkArea* l = zeilen();
  table::WorkArea* sp = table::areaByAlias("BWASP");
  table::WorkArea* ze = table::areaByAlias("BWAZE");
  if (!l || !sp || l->eof()) return "";
  const std::string snr = feld(*l, "SNR"), art = feld(*l, "ART"), eingabe = feld(*l, "EINGABE");
  // The walk moves the column table, so its record is kept here and set again at the end.
  const std::uint32_t spRec = sp->recno();
  std::string r;
  for (sp->goTop(); !sp->eof(); sp->skip(1)) {
    const std::string sa = feld(*sp, "ART");
    char z = ' ';
    bool element = false;
    std::string elArt;
    if (ze) {
      const int ord = ze->order();
      if (ze->orderCount() > 0) ze->setOrder(1);
      // An element is an assignment for this one cell, found under line number plus column; its
      // ART takes the place of the line's own.
      if (ze->seek(Value(snr + feld(*sp, "SPALTE")), false)) {
        element = true;
        elArt = feld(*ze, "ART");
      }
      ze->setOrder(ord);
    }
    // The order of the tests is the rule: a locked column beats everything, then a line for
    // entered values, then an element, then the kind of the line. For a line of ART "2" without
    // element or EINGABE, a column of ART "1" gives '1', one of ART "2" gives '2' and one of ART
    // "3" stays blank.
    if (feld(*sp, "GESPERRT") == "J") z = ' ';
    else if (eingabe == "J" && (sa == "1" || sa == "2")) z = '1';
    else if (element) z = elArt.empty() ? ' ' : elArt[0];
    else if ((art == " " || art.empty() || art == "1" || art == "2" || art == "7" || art == "8" || art == "9") && sa == "1")
      z = '1';
    else if (!art.empty() && std::string("12345789").find(art[0]) != std::string::npos &&
             (sa.empty() || std::string("3456").find(sa[0]) == std::string::npos))
      z = art[0];
    r += z;
  }
  if (spRec && spRec <= sp->lastRec()) sp->goTo(spRec);
  else sp->goTop();
  return r;
}

// Gives the text of one amount cell. nSp counts from 1 within the visible page of nAnz columns and
// nBWAAb is the number of pages scrolled: nSp 2, nAnz 5 and nBWAAb 1 give column 7. A missing
// field, a zero amount or the end of the table gives an empty cell.
std::string BWASpaltenDisplay(int nSp, int nAnz) {
  table::WorkArea* l = zeilen();
  table::WorkArea* sp = table::areaByAlias("BWASP");
  if (!l || !sp || sp->lastRec() == 0) return "";
  const int n = nSp + nAnz * static_cast<int>(varZahl("nBWAAb"));
  const int pos = l->fieldPos("F" + nr2(n));
  if (pos <= 0 || l->eof()) return "";
  const Value v = l->get(pos);
  const double d = v.isNumber() ? v.asDouble() : 0;
  if (d == 0) return "";
  // As the print shows it: decimal comma and thousands point.
  return DZBWA(d, 12, 2);
}

// Besides returning the heading, this leaves BWASP on the column shown, or at its end when there
// is none; S_DEF in z28_def relies on that position.
std::string BWAKopfDisplay(int nSp, int nAnz) {
  table::WorkArea* sp = table::areaByAlias("BWASP");
  if (!sp) return "";
  const int n = nSp + nAnz * static_cast<int>(varZahl("nBWAAb"));
  // A number below 1 is turned into the record after the last, so it ends in the same end-of-table
  // case as a column that is too high.
  sp->goTo(static_cast<std::uint32_t>(n < 1 ? sp->lastRec() + 1 : n));
  if (sp->eof()) return "";
  return feld(*sp, "BEZEICH");
}

// nArt chooses the action: 0 tells whether the current line is the chart line, 1 switches that
// line, 2 switches the current column, 4 gives the column's mark. Each evaluation has its own
// section. The line sits under a single key, so there is one chart line at most, while each column
// has a key of its own and several can be marked.
Value z28_ChartDef(int nArt) {
  const std::string sektion = "CHART-" + nn();
  const Value dbi = lang::variableExists("aBWADBI") ? lang::getVariable("aBWADBI") : Value();
  const Value z = INIFind(dbi, Value(sektion), "BWA-ZEILE");
  // The stored number may come back as text or as a number; when the key is absent it counts as 0,
  // meaning no chart line.
  const long long nZeile = z.isText() ? std::atoll(trim(z.text()).c_str()) : z.isNumber() ? static_cast<long long>(z.asDouble()) : 0;
  table::WorkArea* l = zeilen();
  table::WorkArea* sp = table::areaByAlias("BWASP");
  switch (nArt) {
    case 0:
      // Both answers are four characters wide.
      return Value(l && !l->eof() && std::atoll(trim(feld(*l, "SNR")).c_str()) == nZeile ? " JA " : "NEIN");
    case 1: {
      if (!l || l->eof()) return Value(0);
      const long long jetzt = std::atoll(trim(feld(*l, "SNR")).c_str());
      dbiSchreiben({{sektion, "BWA-ZEILE"}}, {Value(snrText(jetzt == nZeile ? 0 : jetzt))});
      return Value(0);
    }
    case 2: {
      if (!sp || sp->eof()) return Value(0);
      const std::string key = "SPALTE-" + feld(*sp, "SPALTE");
      const Value alt = INIFind(dbi, Value(sektion), key);
      // Switching off stores a blank under the key instead of removing it; readers test for "J",
      // so a blank and a missing key mean the same.
      dbiSchreiben({{sektion, key}}, {Value(alt.isText() && alt.text() == "J" ? " " : "J")});
      if (lang::variableExists("aFuncTastaturFolge"))
        lang::setVariable("aFuncTastaturFolge", Value::array({Value(65576)}));
      return Value(0);
    }
    case 4: {
      if (!sp || sp->eof()) return Value("");
      const Value v = INIFind(dbi, Value(sektion), "SPALTE-" + feld(*sp, "SPALTE"));
      return Value(v.isText() && v.text() == "J" ? "Chart" : "");
    }
    default:
      return Value(0);
  }
}

// Opens the cost-centre search when the last key is -6 or ms_button is 3; otherwise it leaves
// everything untouched. The result is 0 in every case, and the choice is handed over in cKST.
int z28_FILTER() {
  const Value knopf = lang::variableExists("ms_button") ? lang::getVariable("ms_button") : Value();
  if (lkey() != -6 && !(knopf.isNumber() && knopf.asDouble() == 3)) return 0;
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return 0;
  table::KeepArea keep;
  info->setOrder(1);
  // The soft seek puts the list on the first "KO" record, or on the next higher key when there is
  // none.
  info->seek(Value("KO"), true);
  table::selectArea("INFO");
  rufe("QXSUCHE", {Value("BUCH KST"), Value("INFO")});
  // After Esc, or with no record under the cursor, cKST keeps its former value. A chosen key is
  // cut to the length of a cost centre.
  if (lkey() != 27 && !info->eof())
    lang::setVariable("cKST", Value(feld(*info, "KEY1").substr(0, static_cast<std::size_t>(LaengeKST()))));
  lang::setVariable("n_lkey", Value(0));
  return 0;
}

namespace {

// Puts the lines table in the place of a new one built beside it from the
// records of the old one with the new line at position nRec (0: at the
// end); the count is checked before the old table is replaced.
std::uint32_t zeileEinfuegen(table::WorkArea& l, std::uint32_t nRec, const std::string& snr) {
  const std::string b = basis();
  const std::string neu = b + "X.DBF";
  const table::Structure s = l.structure();
  table::createTable(neu, s);
  table::KeepArea keep;
  table::WorkArea* x = oeffne(neu, "BWAX", true);
  if (!x) return 0;
  const int felder = l.fieldCount();
  const int ord = l.order();
  // Copying runs in record order, because nRec is a record number and the new table must keep the
  // physical sequence of the lines.
  l.setOrder(0);
  std::uint32_t alt = 0, ziel = 0;
  auto neueZeile = [&] {
    x->append(false);
    neueZeileFelder(*x, snr);
    ziel = x->recno();
  };
  for (l.goTop(); !l.eof(); l.skip(1)) {
    // Deleted records are neither copied nor counted. zeileLoeschen packs the table right after
    // deleting, which keeps this count equal to the record numbers.
    if (l.deleted()) continue;
    ++alt;
    // With four lines and nRec 3, the new line becomes record 3 and the old records 3 and 4 become
    // 4 and 5. nRec 0 matches nothing, as the count starts at 1, so the new line is added after
    // the loop as record 5.
    if (alt == nRec) neueZeile();
    x->append(false);
    for (int i = 1; i <= felder; ++i) x->put(i, l.get(i));
  }
  if (!ziel) neueZeile();
  x->commit();
  const bool ok = x->lastRec() == alt + 1;
  table::selectArea("BWAX");
  table::closeArea();
  l.setOrder(ord);
  if (!ok) {
    QxFileDelete(neu);
    meldung("Zeile nicht eingef\x81gt: die neue Zeilentabelle weicht ab.");
    return 0;
  }
  // The table has to be closed before its file can be replaced. From here on l must not be used;
  // callers fetch the area again through zeilen().
  schliesse("BWA");
  std::error_code ec;
  const bool ersetzt = os::replaceFile(neu, b + ".DBF", ec);
  if (!ersetzt) QxFileDelete(neu);
  // Reopening comes before the result is judged, so after a failed replacement the editor works on
  // with the old table. The 0 returned then tells the caller not to move the cursor.
  if (!zeilenOeffnen(b)) return 0;
  return ersetzt ? ziel : 0;
}

bool hatZuordnung(const std::string& snr, const std::string& art) {
  if (art == "9") {
    table::WorkArea* a = table::areaByAlias("BWAAND");
    if (!a) return false;
    if (a->orderCount() > 0) a->setOrder(1);
    return a->seek(Value(snr + "  "), false);
  }
  table::WorkArea* ze = table::areaByAlias("BWAZE");
  if (!ze) return false;
  if (ze->orderCount() > 0) ze->setOrder(1);
  return ze->seek(Value(snr + "  " + art), false);
}

void zeileLoeschen(table::WorkArea& l) {
  const std::uint32_t nAkt = l.recno();
  // Finds the line on which the cursor will stand afterwards. On the first line there is no
  // predecessor, so its own number is kept.
  l.skip(-1);
  const std::uint32_t nVor = l.bof() ? nAkt : l.recno();
  l.goTo(nAkt);
  const std::string snr = feld(l, "SNR"), art = feld(l, "ART");
  // A line with assignments is not deleted here; the clerk gets the menu and the line stays. Kind
  // 0 is checked separately through hatZuordnung.
  if (z28_VorZuord() == 1 || (art == "0" && hatZuordnung(snr, "0"))) {
    menu("FI $ZUORD LOE");
    return;
  }
  // A line that other lines sum, subtract or take a percentage of stays.
  if (table::WorkArea* ze = table::areaByAlias("BWAZE")) {
    // Deleting a line that others refer to would leave their calculation pointing at a number
    // without a line, so the lines concerned are named and nothing is changed.
    const std::vector<std::string> von = verweisendeZeilen(*ze, snr);
    if (!von.empty()) {
      std::string liste;
      for (const auto& v : von) liste += (liste.empty() ? "" : ", ") + v;
      meldung("Zeile " + trim(snr) + " wird von Zeile " + liste + " verwendet und kann nicht gel\x94scht werden !");
      return;
    }
  }
  // A line without a designation, such as one just added, goes without a question.
  if (!leer(feld(l, "BEZEICH")) && menu("LOESCHEN") != "JA") return;
  // deleteRecord acts on the current record, so the position is set again after the checks and the
  // dialog.
  l.goTo(nAkt);
  l.deleteRecord();
  l.pack();
  l.goTo(nVor);
}

void eintragWerteLoeschen() {
  // Both answers start at "N", so confirming the mask unchanged deletes nothing.
  lang::declarePrivate("cWertLoe", Value("N"));
  lang::declarePrivate("cTextLoe", Value("N"));
  rufe("QXEMASK", {Value("FI $EINGABE LOE")});
  if (lkey() == 27 || trim(varText("cWertLoe")) != "J") return;
  table::WorkArea* l = zeilen();
  table::WorkArea* sp = table::areaByAlias("BWASP");
  if (!l || !sp) return;
  std::vector<std::string> spalten;
  // Collected in the same walk order that z28_alleart uses, so index i means the same column in
  // both.
  for (sp->goTop(); !sp->eof(); sp->skip(1)) spalten.push_back(feld(*sp, "SPALTE"));
  const int ord = l->order();
  l->setOrder(0);
  for (l->goTop(); !l->eof(); l->skip(1)) {
    // The kinds depend on the current line and are therefore worked out anew for each record.
    const std::string arten = z28_alleart();
    for (std::size_t i = 0; i < spalten.size() && i < arten.size(); ++i) {
      // Just the cells of kind '1' are set to zero. With columns 01 to 04 and the kinds "12 1",
      // F01 and F04 are cleared while F02 and F03 keep their values.
      if (arten[i] != '1') continue;
      const int pos = l->fieldPos("F" + spalten[i]);
      if (pos > 0) l->put(pos, Value(0.0));
    }
  }
  l->commit();
  l->setOrder(ord);
  l->goTop();
  if (table::WorkArea* le = table::areaByAlias("BWALE")) {
    if (trim(varText("cTextLoe")) == "J") {
      // Records are marked first and packed after the loop, since packing renumbers them and would
      // upset the walk.
      for (le->goTop(); !le->eof(); le->skip(1)) le->deleteRecord();
      le->pack();
    } else {
      // Without the wish to delete the texts, the records stay and just their amounts become zero.
      for (le->goTop(); !le->eof(); le->skip(1)) le->put("BETRAG", Value(0.0));
      le->commit();
    }
  }
}

void einstellungen() {
  const Value dbi = lang::getVariable("aBWADBI");
  // A key that is missing or holds no text gives an empty string, so the mask always gets text to
  // edit.
  auto wert = [&](const std::string& key) {
    const Value v = INIFind(dbi, Value("EINSTELLUNG"), key);
    return v.isText() ? v : Value("");
  };
  // The cost-centre filter has a key for each evaluation; the other three settings apply to all
  // evaluations together.
  const std::string filter = "KST-FILTER-" + nn();
  lang::declarePrivate("cKSTAufteil", wert("AUFTEIL"));
  lang::declarePrivate("cRunden", wert("AUF-ABRUNDEN"));
  lang::declarePrivate("cKSTFilter", wert(filter));
  // The order of entries here must match jetzt and the key list passed to dbiSchreiben, as all
  // three are matched by index alone. cAusgKonten is not declared above, so the mask edits the
  // variable that already exists.
  const std::vector<std::string> vorher = {varText("cKSTAufteil"), varText("cKSTFilter"), varText("cAusgKonten"),
                                           varText("cRunden")};
  rufe("QXEMASK", {Value("FI $EINSTELL"), Value("/ESC=on")});
  if (lkey() == 27) return;
  const std::vector<std::string> jetzt = {varText("cKSTAufteil"), varText("cKSTFilter"), varText("cAusgKonten"),
                                          varText("cRunden")};
  // Keys the clerk left as they were keep what another clerk may have saved
  // since this evaluation was opened.
  std::vector<bool> gleich;
  std::vector<Value> werte;
  // If just cRunden was altered, the flags are true, true, true, false: AUF-ABRUNDEN is written,
  // the other keys solely where the file lacks them.
  for (std::size_t i = 0; i < jetzt.size(); ++i) {
    gleich.push_back(jetzt[i] == vorher[i]);
    werte.emplace_back(jetzt[i]);
  }
  dbiSchreiben({{"EINSTELLUNG", "AUFTEIL"},
                {"EINSTELLUNG", filter},
                {"EINSTELLUNG", "AUSGEGRENZTE-KONTEN"},
                {"EINSTELLUNG", "AUF-ABRUNDEN"}},
               werte, gleich);
}

// Leaves the browsed table selected; callers have to select BWA again, which z28_def does before
// it returns.
void liste(const std::string& alias, const std::string& name) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return;
  table::selectArea(alias);
  a->goTop();
  rufe("QXSUCHE", {Value(name), Value(alias)});
}

}  // namespace

int z28_def(int nArt, std::string cBefehl, int nListCol) {
  // The private variables that the commands declare for their masks end with this scope.
  lang::PrivateScope scope;
  if (nArt == 0) cBefehl = menu("FI $BWA");
  cBefehl = trim(cBefehl);
  table::selectArea("BWA");
  table::WorkArea* l = zeilen();
  if (cBefehl.empty()) return 0;
  if (!l) return 1;
  if (cBefehl == "BERECH") {
    // Lines without a number are reported after a confirmed computation that rufeTeil reports as
    // successful, not after a cancelled one.
    if (menu("FI $BERECH") == "JA" && rufeTeil("z28_berech", {Value(true), Value(true)})) ohneZeileNennen();
  } else if (cBefehl == "UNDEF") {
    rufeTeil("z28_undef", {});
  } else if (cBefehl == "Z_DEF" || cBefehl == "Z_ZUO") {
    if (l->eof()) return 1;
    if (cBefehl == "Z_ZUO") {
      const std::string art = feld(*l, "ART");
      // Lines with a blank kind or kind 1 take no assignment, so the command ends at once.
      if (art.empty() || std::string("023456789").find(art[0]) == std::string::npos) return 1;
    }
    lang::declarePrivate("cSNR", Value(feld(*l, "SNR")));
    lang::declarePrivate("cArt", Value(feld(*l, "ART")));
    // The blank column makes the assignment apply to the whole line, matching the key in
    // hatZuordnung.
    lang::declarePrivate("cSpalte", Value("  "));
    // Repeats until the kind needs no assignment or one exists. Esc without an assignment blanks
    // the kind, so that the line does not keep a kind with nothing behind it. Any other key brings
    // the message and then the line mask, even if the command began as Z_ZUO. The count limits the
    // rounds.
    for (int runde = 0; runde < 1000; ++runde) {
      if (cBefehl == "Z_DEF") rufe("QXEMASK", {Value("FI $ZEILE")});
      else z28_zuord(1);
      table::selectArea("BWA");
      const std::string art = feld(*l, "ART");
      if (art.empty() || std::string("023456789").find(art[0]) == std::string::npos) break;
      if (hatZuordnung(feld(*l, "SNR"), art)) break;
      if (lkey() == 27) {
        text(*l, "ART", " ");
        l->commit();
        return 0;
      }
      menu("FI $KEIN ZUORD");
      cBefehl = "Z_DEF";
    }
  } else if (cBefehl == "Z_NEU") {
    const std::string snr = naechsteNummer(*l);
    table::selectArea("BWA");
    l->append(false);
    neueZeileFelder(*l, snr);
    l->commit();
    l->setOrder(1);
    lang::eval("IIF(TYPE('oQXHaupt') == 'O', AADD(oQXHaupt:aTastaturFolge, -1), nil)");
  } else if (cBefehl == "Z_STD") {
    rufeTeil("z28_STDBWA", {});
  } else if (cBefehl == "Z_EIN") {
    const std::uint32_t last = l->lastRec();
    // Read before naechsteNummer, whose lookups do not restore a position at the end of the table.
    const std::uint32_t nRec = l->eof() ? last : l->recno();
    const std::string snr = naechsteNummer(*l);
    // On the last line the new one goes to the end, not before it: with four lines, record 4 gives
    // record 5, while record 2 gives record 2.
    const std::uint32_t ziel = zeileEinfuegen(*l, nRec == last ? 0 : nRec, snr);
    // zeileEinfuegen closed and reopened the table, so the old pointer is no longer valid.
    l = zeilen();
    if (l && ziel) l->goTo(ziel);
  } else if (cBefehl == "Z_LOE") {
    if (!l->eof()) zeileLoeschen(*l);
  } else if (cBefehl == "Z_UMD") {
    liste("BWA", "FI $EINGABE UMD");
  } else if (cBefehl == "Z_CHART") {
    z28_ChartDef(1);
  } else if (cBefehl == "S_DEF") {
    // List column 2 leads to z28_sys and columns from 3 on to the definition of that one column;
    // column 1 or less falls through to the list of all columns.
    if (nListCol > 1) {
      if (nListCol == 2) {
        rufe("z28_sys", {Value(-2)});
      } else {
        // Called for its effect on the position of BWASP; the heading is not needed. List column 3
        // is the first column of the page, so with nBWAAb 1 it leads to record 6.
        BWAKopfDisplay(nListCol - 2, 5);
        table::WorkArea* sp = table::areaByAlias("BWASP");
        rufeTeil("z28_spalte", {Value(sp && sp->eof() ? 28 : -1)});
      }
      table::selectArea("BWA");
      return 8;
    }
    table::WorkArea* sp = table::areaByAlias("BWASP");
    lang::declarePrivate("nLastRec", Value(static_cast<double>(sp ? sp->lastRec() : 0)));
    liste("BWASP", "FI $SPALTE DEF");
    table::selectArea("BWA");
    rufe("bwakdisp");
    return 8;
  } else if (cBefehl == "S_SPE") {
    liste("BWASP", "FI $SPALTE SPER");
  } else if (cBefehl == "E_DEF") {
    liste("BWASP", "FI $ELEM DEF");
  } else if (cBefehl == "E_VER") {
    table::WorkArea* a = table::areaByAlias("BWAAND");
    if (a) {
      table::selectArea("BWAAND");
      if (a->orderCount() > 0) a->setOrder(1);
      a->goTop();
      // Starts with the evaluation number of the first record, or two blanks when there is none or
      // its line number is blank.
      lang::declarePrivate("cNrBWA", Value(a->eof() || leer(feld(*a, "SNR")) ? std::string("  ") : feld(*a, "BWA_NR")));
      rufe("QXSUCHE", {Value("FI $ZUORD 9ALLE"), Value("BWAAND")});
    }
  } else if (cBefehl == "S_TIT") {
    liste("BWATIT", "FI $TITEL");
    table::selectArea("BWA");
    rufe("bwakdisp");
  } else if (cBefehl == "A_LOE") {
    eintragWerteLoeschen();
  } else if (cBefehl == "EINSTELL") {
    einstellungen();
  }
  table::selectArea("BWA");
  return 1;
}

// Turns a key of the line list into a command. 8 is returned when the visible columns have moved,
// 1 otherwise; the results of z28_def are not passed on.
int z28_bwa(int nKey) {
  table::selectArea("BWA");
  switch (nKey) {
    case 28:
      z28_def(0, "", 0);
      return 1;
    case 13:
      z28_def(1, "Z_DEF", 0);
      return 1;
    case 22:
      z28_def(1, "Z_EIN", 0);
      return 1;
    case 7:
      z28_def(1, "Z_LOE", 0);
      return 1;
    case -1:
      rufeTeil("z28_werte", {});
      table::selectArea("BWA");
      return 1;
    case 4:
      // One step moves a whole page: with five columns, going from 0 to 1 shows columns 6 to 10.
      // Beyond the last column the headings are empty.
      lang::setVariable("nBWAAb", Value(varZahl("nBWAAb") + 1));
      return 8;
    case 19:
      // The first page is the lower limit, as a negative value would lead to column numbers below
      // 1.
      if (varZahl("nBWAAb") > 0) {
        lang::setVariable("nBWAAb", Value(varZahl("nBWAAb") - 1));
        return 8;
      }
      return 1;
    case -7:
      if (table::WorkArea* sp = table::areaByAlias("BWASP")) {
        table::selectArea("BWASP");
        sp->goTop();
        rufe("QXSUCHE", {Value("FI $BERECH"), Value("BWASP")});
        table::selectArea("BWA");
      }
      return 1;
    case -4:
      // The output dialog from the line list (print, spreadsheet, designer).
      rufeTeil("z28_druck", {});
      table::selectArea("BWA");
      return 1;
    default:
      return 1;
  }
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(z28_bwa) { return Value(b::z28_bwa(intOr(args[0], 0))); }
QX_FUNCTION(z28_def) { return Value(b::z28_def(intOr(args[0], 0), textOr(args[1]), intOr(args[2], 0))); }
// A missing page width counts as 5, the same width that S_DEF uses to find the column under the
// cursor.
QX_FUNCTION(BWASpaltenDisplay) {
  return Value(b::BWASpaltenDisplay(intOr(args[0], 1), args[1].isNumber() ? intOr(args[1], 5) : 5));
}
QX_FUNCTION(BWAKopfDisplay) {
  return Value(b::BWAKopfDisplay(intOr(args[0], 1), args[1].isNumber() ? intOr(args[1], 5) : 5));
}
QX_FUNCTION(z28_ChartDef) { return b::z28_ChartDef(intOr(args[0], 0)); }
QX_FUNCTION(z28_FILTER) { return Value(b::z28_FILTER()); }
QX_FUNCTION(z28_alleart) { return Value(b::z28_alleart()); }

}  // namespace
