// The demo company's code-table definitions: the stored questions, search
// lists and classic entry masks the code-table dialogs run, and the code
// records of the demo (SKR 03 tax keys, VAT-return positions).  Run by the
// demo generator (QxDefinitionenDemo()) with the mask tables' catalogue
// read; the masks are written afresh on every run, the code records only
// where they are missing (a tax key is sought by code and kind), so a clerk's
// own records stay.  The accounts the code records name and no other part of
// the demo brings (the 7 % keys' discount accounts, the postage account of
// the cash book) are added to the chart where it lacks them.
#include <algorithm>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/textutil.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/stamm/definition/demo_masken.h"
#include "qxfibu/stamm/definition/rahmen.h"

namespace qx::fibu::definition {

void befehl(const std::string& t) { lang::evalCommand(t); }

// Opens the two mask tables under aliases of their own, which the commands of maske and felder
// write through, so it has to run before either of them. The tables are opened shared, which is
// why every change below takes a record lock first. The index is added along with each table so
// that the rows written here are entered in it.
void maskenOeffnen() {
  befehl("DBUSEAREA(.T., 'DBFNTX', DirDbf('QXMENU') + INIFind(aINIQxDateien, 'QXMENU', 'DATEI'), 'DEFMENU', .T.), "
         "DEFMENU->(ORDLISTADD(DirDbf('QXMENU') + 'QXMENU.NTX'))");
  befehl("DBUSEAREA(.T., 'DBFNTX', DirDbf('QXEMASK') + INIFind(aINIQxDateien, 'QXEMASK', 'DATEI'), 'DEFEMASK', .T.), "
         "DEFEMASK->(ORDLISTADD(DirDbf('QXEMASK') + 'QXEMASK.NTX'))");
}

void maskenSchliessen() { befehl("DEFMENU->(DBCLOSEAREA()), DEFEMASK->(DBCLOSEAREA())"); }

// Right-justifies a row position in three characters, so 7 gives "  7" and 12 gives " 12". That
// matches the positions written out by hand in the tables below. The number must not be longer
// than three characters, because the fill count is unsigned.
std::string pos3(int i) {
  std::string s = std::to_string(i);
  return std::string(3 - s.size(), ' ') + s;
}
// Replaces one mask, identified by its kind and its name. Both are compared in full: blanking the
// "S" list "FI DEF KST" leaves the "E" mask of the same name alone, and "FI DEF KST DRU" as well.
// Old rows have to be blanked before new ones are appended, since the new rows carry the same kind
// and name and would be wiped too.
void maske(const char* art, const std::string& name, const std::vector<M>& saetze) {
  lang::PrivateScope scope;
  lang::declarePrivate("xArt", Value(std::string(art)));
  lang::declarePrivate("xName", Value(name));
  // The mask's old records go first (blanked, as the mask tables keep it).
  befehl("DEFMENU->(DBSEEK(xArt)), DEFMENU->(DBEVAL({|| DEFMENU->(RLOCK()), DEFMENU->ART := '', DEFMENU->MENU := '', "
         "DEFMENU->FART := '', DEFMENU->(DBUNLOCK())}, {|| DEFMENU->ART == xArt .AND. TRIM(DEFMENU->MENU) == xName}))");
  for (const M& m : saetze) {
    // The texts reach the command as private variables and are not spliced into it, because many
    // contain quotation marks themselves, such as "\"Neu\"" or ART = "KO", and would end the
    // string early. Only the numbers are joined into the command text.
    lang::declarePrivate("xF", Value(m.fart));
    lang::declarePrivate("xP", Value(m.pos));
    lang::declarePrivate("xT", Value(m.text));
    lang::declarePrivate("xE", Value(m.ein));
    lang::declarePrivate("xA", Value(m.aus));
    // The appended record is locked until the closing DBUNLOCK. The colour value goes to different
    // fields by kind: an "M" mask gets it in both INV_Y and INV_LG, the other kinds get it in
    // FARBE.
    befehl("DEFMENU->(DBAPPEND()), DEFMENU->ART := xArt, DEFMENU->FART := xF, DEFMENU->MENU := xName, "
           "DEFMENU->SEITE := '1', DEFMENU->POS := xP, DEFMENU->TEXT := xT, DEFMENU->FLG := " + std::to_string(m.flg) +
           ", DEFMENU->X := " + std::to_string(m.x) + ", DEFMENU->Y := " + std::to_string(m.y) +
           ", DEFMENU->EINGABE := xE, DEFMENU->AUSGABE := xA, " +
           (std::string(art) == "M" ? "DEFMENU->INV_Y := " + std::to_string(m.farbe) + ", DEFMENU->INV_LG := " +
                                          std::to_string(m.farbe)
                                    : "DEFMENU->FARBE := " + std::to_string(m.farbe)) +
           ", DEFMENU->DATUM := '20261219', DEFMENU->(DBUNLOCK())");
  }
}

// Counterpart of maske for the input fields of an entry mask, kept in the second table as rows of
// kind 'P'. It works in the same order, blanking the rows of exactly this name and then appending
// the new ones. An empty list therefore just removes the fields of that name.
void felder(const std::string& name, const std::vector<E>& felder) {
  lang::PrivateScope scope;
  lang::declarePrivate("xName", Value(name));
  befehl("DEFEMASK->(DBEVAL({|| DEFEMASK->(RLOCK()), DEFEMASK->ART := '', DEFEMASK->EMASK := '', "
         "DEFEMASK->(DBUNLOCK())}, {|| DEFEMASK->ART == 'P' .AND. TRIM(DEFEMASK->EMASK) == xName}))");
  for (const E& f : felder) {
    lang::declarePrivate("xP", Value(std::string(f.pos)));
    lang::declarePrivate("xN", Value(std::string(f.name)));
    lang::declarePrivate("xB", Value(std::string(f.pict)));
    lang::declarePrivate("xU", Value(std::string(f.nach)));
    befehl("DEFEMASK->(DBAPPEND()), DEFEMASK->ART := 'P', DEFEMASK->EMASK := xName, DEFEMASK->SEITE := '1', "
           "DEFEMASK->POS := xP, DEFEMASK->NAME := xN, DEFEMASK->FLG := " + std::to_string(f.flg) +
           ", DEFEMASK->X := " + std::to_string(f.x) + ", DEFEMASK->Y := " + std::to_string(f.y) +
           ", DEFEMASK->PICT := xB, DEFEMASK->UPR_NACH := xU, DEFEMASK->NKOMMA := " + std::to_string(f.nkomma) +
           ", DEFEMASK->(DBUNLOCK())");
  }
}

// A search list over INFO of one kind with the buttons new, change and
// delete calling the action function, and Esc; a pick list (no action)
// has Enter to take the record instead.
void liste(const std::string& name, const std::string& titel, const std::string& art,
           const std::vector<Spalte>& spalten, const std::string& aktion, const std::vector<Knopf>& weitere,
           const std::string& bedingung, bool nehmen) {
  // An action name makes this a maintenance list, an empty one a pick list. Enter also ends the
  // list (Q=13) when it is a pick list or when nehmen is set; "FI DEF HAUPT" uses the latter to
  // offer maintenance and picking together.
  const bool pflege = !aktion.empty();
  std::vector<M> s = {{"I", "  1", "/T<" + titel + "/T> /K2 /F2 Q=27" + std::string(pflege && !nehmen ? "" : " Q=13"), 0, 2, 6, "20",
                       "76", 0},
                      {"B", "  1", bedingung.empty() ? "ART = \"" + art + "\"" : bedingung, 0, 0, 0, "", "", 0}};
  // y is the running column, n the running row number shared by a heading and its value.
  int y = 0, n = 1;
  for (const auto& [kopf, ausdruck, b] : spalten) {
    // A column is as wide as the longer of its heading and its value, plus a gap of two. For "FI
    // DEF KST" the columns start at 0, 10, 42, 52 and 61: "Inaktiv" shows one character but takes
    // the seven of its heading. Counting bytes works because an umlaut is a single byte in these
    // strings.
    const int breite = std::max<int>(static_cast<int>(kopf.size()), b);
    s.push_back({"T", pos3(n), "\"" + kopf + "\"", 0, 1, y, "", "", 0});
    s.push_back({"P", pos3(n), ausdruck, breite, 0, y, "", "", 0});
    y += breite + 2;
    ++n;
  }
  // A line of help above the buttons, the buttons on the last row; a list
  // with more than two buttons of its own has them on the line above
  // instead of the help, and is wider.
  const bool zweiZeilen = weitere.size() > 2;
  if (zweiZeilen) s[0].aus = "78";
  if (zweiZeilen) s[0].y = 2;
  // The help text stands on row 17, the same row that the additional buttons take in the two-line
  // layout, so only one of the two may be written.
  if (!zweiZeilen)
    s.push_back({"T", pos3(n), pflege ? "\"Neu, \x8endern, L\x94schen; Esc: Ende\"" : "\"Enter: \x81" "bernehmen, Esc: Ende\"",
                 50, 17, 1, "", "", 0});
  int by = 1, m = 1;
  // Each button stores its key code and the action call with the same code, so "Neu" answers to 28
  // and calls, for example, Def_UVAPos(28). The codes 28, -1 and -4 are the ones the action
  // functions test for new, change and delete. The three buttons start at columns 1, 11 and 21.
  if (pflege) {
    s.push_back({"M", pos3(m++), "\"Neu\"", 9, 18, by, "=28", aktion + "(28)", 0});
    s.push_back({"M", pos3(m++), "'\x8endern'", 9, 18, by += 10, "=-1", aktion + "(-1)", 0});
    s.push_back({"M", pos3(m++), "'L\x94schen'", 9, 18, by += 10, "=-4", aktion + "(-4)", 0});
    // Starts one step before the first column, as the step of 12 is added before use: the six
    // additional buttons of "FI DEF KST" land at 1, 13, 25, 37, 49 and 61. by is left untouched at
    // 21, so "Ende" still follows "Löschen" on the row below.
    int oy = 1 - 12;
    for (const Knopf& k : weitere) {
      if (zweiZeilen) {
        s.push_back({"M", pos3(m++), "'" + k.text + "'", 11, 17, oy += 12, k.taste, aktion + "(" + std::to_string(k.code) + ")", 0});
      } else {
        // These buttons are 12 wide instead of 9, hence the extra 3 added afterwards. In "FI DEF
        // FW" the two buttons start at 31 and 44, and "Ende" follows at 57.
        s.push_back({"M", pos3(m++), "'" + k.text + "'", 12, 18, by += 10, k.taste, aktion + "(" + std::to_string(k.code) + ")", 0});
        by += 3;
      }
    }
    // Taking the record only hands back key 13 and does not call the action function. In "FI DEF
    // HAUPT" this button starts at 31 and "Ende" at 44.
    if (nehmen) {
      s.push_back({"M", pos3(m++), "'\x9a" "bernehmen'", 12, 18, by += 10, "=13", "=13", 0});
      by += 3;
    }
  } else {
    // A pure pick list begins its button row here, at column 1, with "Ende" at column 14. The
    // literal is split after \x9a because a hex escape takes in every hex digit that follows, and
    // the "b" of the word is one.
    s.push_back({"M", pos3(m++), "\"\x9a" "bernehmen\"", 12, 18, by, "=13", "=13", 0});
    by += 3;
  }
  s.push_back({"M", pos3(m), "\"Ende\"", 8, 18, by + 10, "=27", "=27", 0});
  maske("S", name, s);
}

// An entry mask: header, one text per field, Speichern (-9) and Abbruch (27).
// A print selection has the buttons Drucken (F6), Excel (F4), Designer
// (F3) and Abbruch instead.
void eingabe(const std::string& name, const std::string& titel, const std::vector<std::pair<std::string, E>>& f,
             bool druck, const std::string& knopf) {
  // The height follows from the number of fields: five fields give 9, buttons on row 7 and a lower
  // edge of 4 + 9 = 13. This leaves one free row between the last field and the buttons, provided
  // the caller numbers the field rows from 1 without gaps.
  const int hoehe = static_cast<int>(f.size()) + 4;
  std::vector<M> s = {{"I", "  1", "/T<" + titel + "/T>", 0, 4, 10, pos3(4 + hoehe), " 70", 0}};
  std::vector<E> fe;
  int i = 1;
  for (const auto& [text, e] : f) {
    // The label goes to the mask table, the field itself to fe for the second table. A label is
    // stored between apostrophes and so must not contain one. Its row comes from the field, its
    // number from the loop, while the field brings its own position, so the caller has to list the
    // fields in the order of their positions.
    s.push_back({"T", pos3(i), "'" + text + "'", std::max<int>(20, static_cast<int>(text.size()) + 1), e.x, 1, "", "", 0});
    fe.push_back(e);
    ++i;
  }
  // knopf is not used for a print selection. All buttons here hand back a bare key code, which the
  // code running the mask has to evaluate itself.
  if (druck) {
    s.push_back({"M", "  1", "'Drucken'", 10, hoehe - 2, 2, "=-5", "=-5", 0});
    s.push_back({"M", "  2", "'Excel'", 8, hoehe - 2, 14, "=-3", "=-3", 0});
    s.push_back({"M", "  3", "'Designer'", 10, hoehe - 2, 24, "=-2", "=-2", 0});
    s.push_back({"M", "  4", "'Abbruch'", 10, hoehe - 2, 36, "=27", "=27", 0});
  } else {
    s.push_back({"M", "  1", "'" + knopf + "'", 10, hoehe - 2, 5, "=-9", "=-9", 0});
    s.push_back({"M", "  2", "'Abbruch'", 10, hoehe - 2, 20, "=27", "=27", 0});
  }
  // The frame with labels and buttons and the input fields live in different tables and are joined
  // only by the name, so both calls must pass the same one.
  maske("E", name, s);
  felder(name, fe);
}

// Adds one record from pairs of field name and value. A name the table does not have is passed
// over, so one list can serve tables with differing structures.
void satzAnhaengen(table::WorkArea& a, const Satz& satz) {
  a.append();
  for (const auto& [f, v] : satz)
    if (a.fieldPos(f) > 0) a.put(f, v);
  a.unlock();
}

// Fills a table only when it has no record at all; a single existing record keeps the whole list
// out. The table is opened and closed again here, and the area selected before is restored on
// return.
void saetze(const char* name, const char* alias, const std::vector<Satz>& liste) {
  table::KeepArea keep;
  if (opendbf(name, alias, alias, false).empty()) return;
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return;
  if (a->lastRec() == 0)
    for (const Satz& s : liste) satzAnhaengen(*a, s);
  a->commit();
  closedbf(alias);
}

// ja and nein are stored as the results of the two buttons, J and N as their keys. The wording
// differs between the questions, "J"/"N" for "EINGABE RICHTIG" and "JA"/"NEIN" for "FI DEF ZAHLK
// AK", so whoever evaluates the answer must compare with the text given here.
void frageMaske(const std::string& name, const std::string& text, const char* ja, const char* nein) {
  maske("M", name, {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                    {"T", "  1", "'" + text + "'", 40, 1, 4, "", "", 0},
                    {"P", "  1", "'Ja'", 8, 3, 10, "J", ja, 1},
                    {"P", "  2", "'Nein'", 8, 3, 26, "N", nein, 1}});
}

namespace {

// The tax keys of the demo (SKR 03): code, kind, rate, name, B/N, discount
// account, tax account, VAT position, EU account, EU rate, DATEV key, EU mark.
struct St {
  const char *code, *art;
  double satz;
  const char *bez, *skonto, *konto, *uva, *euKonto;
  double euSatz;
  const char *datev, *eu;
};
// R19 and E19 have a rate of 0 and carry their 19 % in euSatz, with a second tax account in
// euKonto, since the buyer owes the tax and deducts it as input tax. Every VAT position named here
// needs its entry in kUva, and the discount accounts of the 7 % keys are supplied by kKonten.
const St kSteuer[] = {
    {"3", "M", 19, "Umsatzsteuer 19 %", "8736", "1776", "81", "", 0, "3", " "},
    {"2", "M", 7, "Umsatzsteuer 7 %", "8731", "1771", "86", "", 0, "2", " "},
    {"9", "V", 19, "Vorsteuer 19 %", "3736", "1576", "66", "", 0, "9", " "},
    {"8", "V", 7, "Vorsteuer 7 %", "3731", "1571", "66", "", 0, "8", " "},
    {"EG", "M", 0, "Steuerfreie innergemeinschaftliche Lieferung", "", "", "41", "", 0, "10", "E"},
    {"R19", "V", 0, "Reverse Charge 19 %", "", "1577", "46", "1787", 19, "94", " "},
    {"E19", "V", 0, "Innergemeinschaftlicher Erwerb 19 %", "", "1574", "89", "1774", 19, "19", "E"},
};
const std::pair<const char*, const char*> kUva[] = {
    {"81", "Steuerpflichtige Ums\x84tze 19 %"},   {"86", "Steuerpflichtige Ums\x84tze 7 %"},
    {"41", "Innergemeinschaftliche Lieferungen"}, {"89", "Innergemeinschaftliche Erwerbe 19 %"},
    {"66", "Vorsteuerbetr\x84ge"},                 {"61", "Vorsteuer aus innergemeinschaftlichem Erwerb"},
    {"46", "Leistungen nach \xf5 13b UStG"},       {"67", "Vorsteuer aus Leistungen nach \xf5 13b UStG"},
};

// Writes the code records into INFO. Tax keys and currencies already present are locked and
// written again with the values below, or left out of this run if the lock fails. All the other
// kinds are only added where the key is missing, so running it again creates no duplicates.
void codeSaetze() {
  table::WorkArea& a = info("QXDEFINITIONENDEMO");
  table::selectArea(a.number());
  for (const St& s : kSteuer) {
    if (steuerSchluesselSuchen(s.code, s.art)) {
      if (!satzlock()) continue;
    } else {
      satzadd();
    }
    a.put("ART", Value("ST"));
    a.put("KEY1", Value(std::string(s.code)));
    a.put("KEY2", Value(std::string(s.art)));
    // The rate is stored as text of six characters with two decimals. The result is dereferenced
    // directly, so every rate in kSteuer must fit this width, and every EU rate the seven
    // characters used for TEXT7.
    a.put("TEXT1", Value(*zahlText(s.satz, 6, 2)));
    a.put("TEXT2", Value(std::string(s.bez)));
    a.put("TEXT3", Value("B"));
    a.put("TEXT4", Value(pad(s.skonto, 7)));
    a.put("TEXT5", Value(pad(s.konto, 7)));
    a.put("TEXT6", Value(pad(s.uva, 2)));
    // Two values share this field: the account in characters 1 to 7 and the rate in 8 to 14. The
    // account is padded even when there is none, as the rate would otherwise move to the front.
    a.put("TEXT7", Value(pad(s.euKonto, 7) + *zahlText(s.euSatz, 7, 2)));
    // Packed by position too: two characters of DATEV key, then the EU mark, then seven blanks.
    // E19 gives "19E" and the blanks; key "3" is padded so that its mark still stands third.
    a.put("TEXT8", Value(pad(s.datev, 2) + pad(s.eu, 1) + "   " + "    "));
    a.unlock();
  }
  // The currencies USD and CHF in use, with the exchange gain and loss
  // accounts (EUR is the home currency of the system record, no code record).
  for (const char* k : {"USD", "CHF"}) {
    const std::string key = "FW" + pad(k, 3);
    const Value r = QXSEEK("INFO", 1, Value(key));
    // The record reached is compared with the key as well, so that a seek ending on some other
    // record is not taken for a hit and that record overwritten. "FW" and the three-character code
    // make up the five characters compared.
    const bool da = !(r.isText() && r.text() == kEofMarker) && teil(feld(a, "ART") + feld(a, "KEY1"), 1, 5) == key;
    if (da) {
      if (!satzlock()) continue;
    } else {
      satzadd();
    }
    a.put("ART", Value("FW"));
    a.put("KEY1", Value(std::string(k)));
    // Only an empty unit is filled in, so one entered by a clerk survives a new run. The mark for
    // "in use" and the two accounts are set each time.
    if (textutil::trim(feld(a, "TEXT2")).empty()) a.put("TEXT2", Value("   1"));
    a.put("TEXT", Value("J"));
    a.put("TEXT3", Value("2660   "));
    a.put("TEXT4", Value("2150   "));
    a.unlock();
  }
  // The payment terms of the demo.
  struct Zk {
    const char *code, *key2, *text1, *text2, *text3, *text4, *text5, *text6, *text8;
  };
  // text2 holds the discount rate in six characters and the discount days and net days in four
  // each: "  2.00  10  30" is 2 % within 10 days, 30 days net. In S01, text4 "0115250101" reads
  // 01-15 for the invoice days, then day 25 in month 0, then day 10 in month 1; text5 holds the
  // two rates in five characters each. These widths are those of the masks "FI DEF ZAHLK" and "FI
  // DEF ZAHLK SO".
  const Zk kZk[] = {
      {"Z10", "", "2 % Skonto in 10 Tagen, 30 Tage netto", "  2.00  10  30", "", "", "", "", ""},
      {"N30", "", "30 Tage netto", "  0.00   0  30", "", "", "", "", ""},
      {"SOF", "", "Sofort ohne Abzug", "  0.00   0   0", "", "", "", "", ""},
      {"S01", "Sonder", "1.-15.: 25. mit 2 %, sonst 10. des Folgemonats mit 3 %", "  0.00   0  30", "", "0115250101",
       " 2.00 3.00", "", ""},
      {"LS2", "", "Basislastschrift SEPA, 30 Tage netto", "  0.00   0  30", "J", "", "", "", "2"},
      {"LB1", "", "Firmenlastschrift SEPA, 30 Tage netto", "  0.00   0  30", "J", "", "", "", "1"},
      {"FAC", "", "Factoring, 30 Tage netto", "  0.00   0  30", "", "", "", "J", ""},
  };
  for (const Zk& z : kZk) {
    const std::string key = "ZK" + pad(z.code, 3);
    const Value r = QXSEEK("INFO", 1, Value(key));
    // A payment term already there is left exactly as it is, unlike the tax keys and currencies
    // above.
    if (!(r.isText() && r.text() == kEofMarker) && teil(feld(a, "ART") + feld(a, "KEY1"), 1, 5) == key) continue;
    satzadd();
    a.put("ART", Value("ZK"));
    a.put("KEY1", Value(std::string(z.code)));
    a.put("KEY2", Value(std::string(z.key2)));
    a.put("TEXT1", Value(std::string(z.text1)));
    a.put("TEXT2", Value(std::string(z.text2)));
    a.put("TEXT3", Value(std::string(z.text3)));
    a.put("TEXT4", Value(std::string(z.text4)));
    a.put("TEXT5", Value(std::string(z.text5)));
    a.put("TEXT6", Value(std::string(z.text6)));
    a.put("TEXT8", Value(pad(z.text8, 8)));
    a.unlock();
  }
  for (const auto& [pos, text] : kUva) {
    // The position is padded to 15 characters because the whole of ART and KEY1 is compared below.
    // With another length the comparison would fail and the position would be added again on every
    // run.
    const std::string key = "UV" + pad(pos, 15);
    const Value r = QXSEEK("INFO", 1, Value(key));
    if (!(r.isText() && r.text() == kEofMarker) && feld(a, "ART") + feld(a, "KEY1") == key) continue;
    satzadd();
    a.put("ART", Value("UV"));
    a.put("KEY1", Value(std::string(pos)));
    a.put("TEXT1", Value(std::string(text)));
    a.unlock();
  }

  // The own bank 1200 for creditor payments, other payments and debtor
  // direct debits, each with its bank details in the companion under its
  // record number (the creditor-payment bank with the second companion of
  // foreign payments).
  for (const char* art : {"BK", "BS", "BL"}) {
    // The test covers the main record alone: where it exists, its companions are neither checked
    // nor added.
    const std::string key = std::string(art) + pad("1200", 15);
    const Value r = QXSEEK("INFO", 1, Value(key));
    if (!(r.isText() && r.text() == kEofMarker) && feld(a, "ART") + feld(a, "KEY1") == key) continue;
    satzadd();
    a.put("ART", Value(std::string(art)));
    a.put("KEY1", Value("1200"));
    a.put("TEXT3", Value("D"));
    a.put("TEXT4", Value("1360"));
    a.put("TEXT5", Value("10"));
    // The record number has to be read now, as the next satzadd moves on to the companion. It is
    // the only link between the two, so the records must keep their numbers: anything that
    // renumbers the table separates banks from their details.
    const std::uint32_t satz = a.recno();
    a.unlock();
    std::string nr = std::to_string(satz);
    // Filled with zeros to four digits, so record 37 gives "0037". The fill count is unsigned, so
    // the number may have four digits at most.
    nr.insert(0, 4 - nr.size(), '0');
    satzadd();
    a.put("ART", Value("BN"));
    a.put("KEY1", Value(nr));
    a.put("KEY2", Value("1200"));
    a.put("TEXT1", Value("Commerzbank K\x94ln"));
    a.put("TEXT2", Value("532013000"));
    a.put("TEXT3", Value("Demo GmbH"));
    a.put("TEXT4", Value("37040044"));
    a.put("TEXT5", Value("   "));
    a.put("TEXT6", Value("COBADEFFXXX"));
    a.put("TEXT7", Value("DE89370400440532013000"));
    a.unlock();
    // The second companion has the same number with a "1" appended, "00371" for record 37, and so
    // differs from the first by its fifth character.
    if (std::string_view(art) == "BK") {
      satzadd();
      a.put("ART", Value("BN"));
      a.put("KEY1", Value(nr + "1"));
      a.put("KEY2", Value("1200"));
      a.put("TEXT1", Value("Demo GmbH Zahlungsverkehr"));
      a.put("TEXT2", Value("Hauptstra\xe1" "e 1"));
      a.put("TEXT3", Value("00012345"));
      a.put("TEXT4", Value("EUR"));
      a.put("TEXT5", Value("DE"));
      a.unlock();
    }
  }
  // The fixed accounts and the company's VAT identification number.
  struct G0 {
    const char *art, *key1, *key2, *text1, *text3;
  };
  const G0 kG0[] = {{"EU", "", "", "", "DE123456788"},
                    {"G0", "S", "9000", "Saldenvortr\x84ge Sachkonten", ""},
                    {"G0", "D", "1400", "Forderungen aus Lieferungen und Leistungen", ""},
                    {"G0", "K", "1600", "Verbindlichkeiten aus Lieferungen und Leistungen", ""}};
  for (const G0& g : kG0) {
    const std::string key = std::string(g.art) + g.key1;
    const Value r = QXSEEK("INFO", 1, Value(key));
    // The key is not padded here, so a seek may also stop at a longer KEY1 that begins with the
    // same letter. Comparing the trimmed KEY1 rules such a record out.
    if (!(r.isText() && r.text() == kEofMarker) && feld(a, "ART") == g.art && textutil::trim(feld(a, "KEY1")) == g.key1)
      continue;
    satzadd();
    a.put("ART", Value(std::string(g.art)));
    a.put("KEY1", Value(std::string(g.key1)));
    a.put("KEY2", Value(std::string(g.key2)));
    a.put("TEXT1", Value(std::string(g.text1)));
    a.put("TEXT3", Value(std::string(g.text3)));
    a.unlock();
  }
  // Booking types with their presets, booking kinds of the cash book
  // (preset text and counter account) and booking texts (the cost centres
  // and units of the demo come with its accounts).
  struct R {
    const char *art, *key1, *key2, *text1, *text2, *text3, *text4, *text6;
  };
  // The meaning of the text fields depends on the kind. For "BA", text3 and text4 are debit and
  // credit account, so MIE books 4210 against 1200. For "KB", text1 is the preset text and text2
  // the counter account, as in POR with 4910, an account kKonten provides.
  const R kR[] = {{"BA", "MIE", "", "Miete", "Miete", "4210", "1200", ""},
                  {"BA", "GEH", "", "Geh\x84lter", "Geh\x84lter", "4120", "1200", ""},
                  {"KB", "BAR", "", "Bareinnahme", "8400", "", "", ""},
                  {"KB", "POR", "", "Porto", "4910", "", "", ""},
                  {"KB", "BUE", "", "B\x81robedarf", "4930", "", "", ""},
                  {"TT", "MIETE", "", "Miete laut Vertrag", "", "", "", ""},
                  {"TT", "BUERO", "", "B\x81robedarf", "", "", "", ""}};
  for (const R& x : kR) {
    const std::string key = std::string(x.art) + pad(x.key1, 15);
    const Value r = QXSEEK("INFO", 1, Value(key));
    if (!(r.isText() && r.text() == kEofMarker) && feld(a, "ART") + feld(a, "KEY1") == key) continue;
    satzadd();
    a.put("ART", Value(std::string(x.art)));
    a.put("KEY1", Value(std::string(x.key1)));
    a.put("KEY2", Value(std::string(x.key2)));
    // Associations are "BA" records too and are told apart by "V" in this field; the blank keeps
    // these booking types out of the association list.
    a.put("TEXT", Value(" "));
    a.put("TEXT1", Value(std::string(x.text1)));
    a.put("TEXT2", Value(std::string(x.text2)));
    a.put("TEXT3", Value(std::string(x.text3)));
    a.put("TEXT4", Value(std::string(x.text4)));
    a.put("TEXT6", Value(std::string(x.text6)));
    a.unlock();
  }
}

// The lists and masks of cost centres, cost units, booking types,
// associations, VAT-return positions and rebate groups.
void kostenUndBuchungsarten() {
  liste("FI DEF KST", "Kostenstellen", "KO",
        {{"Nummer", "LEFT(INFO->KEY1, 8)", 8}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30},
         {"Gruppe", "LEFT(INFO->KEY2, 8)", 8}, {"Inaktiv", "INFO->TEXT", 1}, {"Aufteilung", "LEFT(INFO->TEXT2, 12)", 12}},
        "Def_KostenStelle",
        {{"Sperre", "=-2", -2}, {"Liste", "=-5", -5}, {"Aufteilung", "=-6", -6}, {"Gruppen", "=-7", -7},
         {"Aktiv", "=-8", -8}, {"Hauptgruppe", "=11", 11}});
  eingabe("FI DEF KST", "Kostenstelle",
          {{"Nummer", {"  1", "INFO->KEY1", 8, 1, 22, "@!"}},
           {"Bezeichnung", {"  2", "INFO->TEXT1", 40, 2, 22, ""}},
           {"Gruppe", {"  3", "INFO->KEY2", 8, 3, 22, "@!"}},
           {"Hauptgruppe", {"  4", "INFO->TEXT6", 8, 4, 22, "@!"}},
           {"Klassifizierung", {"  5", "INFO->TEXT5", 10, 5, 22, "@!"}}});
  eingabe("FI DEF KST DRU", "Kostenstellen drucken",
          {{"Von Kostenstelle", {"  1", "cKSTVon", 8, 1, 22, "@!"}},
           {"Bis Kostenstelle", {"  2", "cKSTBis", 8, 2, 22, "@!"}},
           {"A aktive, I inaktive", {"  3", "okAktiv", 1, 3, 22, "@!"}}},
          true);
  // Reads ERINFO and not INFO, and selects by its own condition, which is why the kind is left
  // empty. cKST must be set before the list runs.
  liste("FI DEF KST AUF", "Aufteilung", "", {{"Ziel", "LEFT(ERINFO->KEY2, 8)", 8}, {"Anteil %", "LEFT(ERINFO->TEXT1, 5)", 8}},
        "QxDefinitionKostAuf", {}, "ART+KEY1 = \"K1\" + cKST");
  eingabe("FI DEF KST AUF", "Aufteilung",
          {{"Ziel-Kostenstelle", {"  1", "ERINFO->KEY2", 8, 1, 22, "@!"}},
           {"Anteil %", {"  2", "nProz", 7, 2, 22, "", "", 3}}});
  // The third mask of this name, after the list and the entry mask. They do not overwrite each
  // other because maske blanks within one kind only.
  maske("M", "FI DEF KST AUF", {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                                {"T", "  1", "'Die Aufteilung muss 100.00 % ergeben !'", 44, 1, 4, "", "", 0},
                                {"P", "  1", "'Ok'", 6, 3, 20, "O", "", 1}});
  liste("FI DEF KST GR", "Kostenstellen-Gruppen", "KG",
        {{"Gruppe", "LEFT(INFO->KEY1, 8)", 8}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}}, "QxDefinitionKostGr");
  eingabe("FI DEF KST GR", "Gruppe",
          {{"Gruppe", {"  1", "INFO->KEY1", 8, 1, 22, "@!"}}, {"Bezeichnung", {"  2", "INFO->TEXT1", 40, 2, 22, ""}}});
  liste("FI DEF HAUPT", "Hauptgruppen", "KH",
        {{"Hauptgruppe", "LEFT(ERINFO->KEY1, 8)", 8}, {"Bezeichnung", "LEFT(ERINFO->TEXT1, 30)", 30}},
        "QxDefinitionHaupt", {}, "", true);
  eingabe("FI DEF HAUPT", "Hauptgruppe",
          {{"Hauptgruppe", {"  1", "ERINFO->KEY1", 8, 1, 22, "@!"}}, {"Bezeichnung", {"  2", "ERINFO->TEXT1", 40, 2, 22, ""}}});
  liste("FI DEF KR", "Kostentr\x84ger", "KR",
        {{"Nummer", "LEFT(INFO->KEY1, 10)", 10}, {"Bezeichnung", "LEFT(INFO->TEXT1, 40)", 40}}, "Def_KostenTraeger",
        {{"Liste", "=-5", -5}, {"Import", "=-6", -6}, {"Export", "=-7", -7}});
  eingabe("FI DEF KR", "Kostentr\x84ger",
          {{"Nummer", {"  1", "INFO->KEY1", 10, 1, 22, "@!"}}, {"Bezeichnung", {"  2", "INFO->TEXT1", 40, 2, 22, ""}}});
  eingabe("FI DEF KR DRU", "Kostentr\x84ger drucken",
          {{"Von Kostentr\x84ger", {"  1", "cKRVon", 10, 1, 22, "@!"}},
           {"Bis Kostentr\x84ger", {"  2", "cKRBis", 10, 2, 22, "@!"}}},
          true);
  liste("FI DEF BUCHART", "Buchungsarten", "BA",
        {{"Art", "LEFT(INFO->KEY1, 3)", 3}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}, {"Soll", "LEFT(INFO->TEXT3, 7)", 7},
         {"Haben", "LEFT(INFO->TEXT4, 7)", 7}},
        "Def_BuchArt");
  // The three characters of the code match the key width Def_BuchArt passes to codeMaske for its
  // test on an empty code. If one is widened, the other has to follow.
  eingabe("FI DEF BUCHART", "Buchungsarten",
          {{"Buchungsart", {"  1", "INFO->KEY1", 3, 1, 22, "@!"}},
           {"Bezeichnung", {"  2", "INFO->TEXT1", 30, 2, 22, ""}},
           {"Buchungstext", {"  3", "INFO->TEXT2", 30, 3, 22, ""}},
           {"Sollkonto", {"  4", "INFO->TEXT3", 7, 4, 22, ""}},
           {"Habenkonto", {"  5", "INFO->TEXT4", 7, 5, 22, ""}},
           {"Betrag", {"  6", "INFO->TEXT5", 12, 6, 22, ""}},
           {"Buchungstext 2", {"  7", "INFO->TEXT7", 30, 7, 22, ""}}});
  // The condition ART = "BA" alone would show the ordinary booking types as well; the filter
  // QxDefinitionVerband sets on TEXT narrows it to associations. The group is shown from the third
  // character of KEY2 on, behind the "QX" prefix.
  liste("FI DEF VERBAND", "Verb\x84nde", "BA",
        {{"Art", "LEFT(INFO->KEY1, 3)", 3}, {"Konto", "LEFT(INFO->TEXT4, 7)", 7}, {"Gruppe", "SUBSTR(INFO->KEY2, 3, 8)", 8},
         {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}},
        "Def_Verband");
  // The mask has no field for KEY1, as Def_Verband builds it from the association kind and the
  // account entered here. It also removes the "QX" from KEY2 before the mask and puts it back
  // afterwards: account 1200 and group FACT are stored as "DSG1200" and "QXFACT".
  eingabe("FI DEF VERBAND", "Verband",
          {{"Bezeichnung", {"  1", "INFO->TEXT1", 30, 1, 22, ""}},
           {"Abrechnungskonto", {"  2", "INFO->TEXT4", 7, 2, 22, ""}},
           {"Gruppe", {"  3", "INFO->KEY2", 8, 3, 22, "@!"}},
           {"Buchungstext", {"  4", "INFO->TEXT2", 30, 4, 22, ""}}});
  liste("FI DEF UVA", "UVA-Positionen", "UV",
        {{"Position", "LEFT(INFO->KEY1, 2)", 2}, {"Bezeichnung", "LEFT(INFO->TEXT1, 40)", 40}}, "Def_UVAPos");
  eingabe("FI DEF UVA", "UVA-Position",
          {{"Position", {"  1", "INFO->KEY1", 2, 1, 22, ""}}, {"Bezeichnung", {"  2", "INFO->TEXT1", 40, 2, 22, ""}}});
  // The condition keeps out rebate rows that do not belong to a group. The column drops the
  // leading "G", so "GA1" appears as "A1".
  liste("FI DEF RAB", "Rabattgruppen", "",
        {{"Gruppe", "SUBSTR(RAB->KONTONR, 2, 4)", 6}, {"Konto", "RAB->RAB_KTONR", 7}, {"Rabatt %", "TRANSFORM(RAB->RAB_PROZ, '@E 999.99')", 8}},
        "Def_GRab", {}, "LEFT(KONTONR, 1) = \"G\"");
  // The group is typed into cGruppe, which Def_GRab declares before running the mask and stores
  // back as "G" plus four characters. The other two fields write straight into the current RAB
  // record.
  eingabe("FI DEF RAB", "Rabattgruppe",
          {{"Gruppe", {"  1", "cGruppe", 4, 1, 22, ""}},
           {"Rabattkonto", {"  2", "RAB->RAB_KTONR", 7, 2, 22, ""}},
           {"Rabatt %", {"  3", "RAB->RAB_PROZ", 6, 3, 22, "", "", 2}}});
}

// The lists and masks of the own banks.
void banken() {
  liste("FI DEF D ZAHL", "Banken Debitorenzahlung", "BD",
        {{"Konto", "LEFT(INFO->KEY1, 7)", 7}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}}, "Def_DebitorZahl");
  eingabe("FI DEF D ZAHL", "Bank Debitorenzahlung",
          {{"Konto", {"  1", "cBank", 7, 1, 22, ""}}, {"Bezeichnung", {"  2", "INFO->TEXT1", 30, 2, 22, ""}}});
  struct B {
    const char *name, *titel, *art, *aktion;
    bool zweiter;
  };
  const B kB[] = {{"FI DEF D LAST", "Banken Lastschrift", "BL", "Def_DebitorLast", false},
                  {"FI DEF D GUT", "Banken Gutschrift", "BG", "Def_DebitorGUT", false},
                  {"FI DEF K ZAHL", "Banken Kreditorenzahlung", "BK", "Def_KreditorZahl", true},
                  {"FI DEF K SONS", "Banken Sonstige Zahlungen", "BS", "Def_KreditorSons", false}};
  for (const B& b : kB) {
    liste(b.name, b.titel, b.art,
          {{"Konto", "LEFT(INFO->KEY1, 7)", 7}, {"Druckart", "LEFT(INFO->TEXT3, 1)", 1},
           {"Transitkonto", "LEFT(INFO->TEXT4, 7)", 7}},
          b.aktion, {{"Liste", "=-6", -6}});
    // Account, print kind and transit account are fields of the bank's main record. The remaining
    // entries are variables, as the bank details belong to the companion record; the code running
    // the mask must load them beforehand and store them afterwards.
    std::vector<std::pair<std::string, E>> f = {
        {"Konto", {"  1", "INFO->KEY1", 7, 1, 22, ""}},
        {"Druckart (D: Datei)", {"  2", "INFO->TEXT3", 1, 2, 22, "@!"}},
        {"Transitkonto", {"  3", "INFO->TEXT4", 7, 3, 22, ""}},
        {"Bank", {"  4", "cBName", 20, 4, 22, ""}},
        {"Bankleitzahl", {"  5", "cBLZ", 8, 5, 22, ""}},
        {"Kontonummer", {"  6", "cBKTO", 15, 6, 22, ""}},
        {"Inhaber", {"  7", "cInhaber", 30, 7, 22, ""}},
        {"IBAN", {"  8", "cIban", 34, 8, 22, "@!"}},
        {"BIC", {"  9", "cBIC", 11, 9, 22, "@!"}},
        {"Verband", {" 10", "cVerband", 3, 10, 22, "@!"}},
        {"Verbandskonto", {" 11", "cKTOVerband", 7, 11, 22, ""}}};
    // The additional entries correspond to the second companion that codeSaetze creates for the
    // "BK" bank. Their positions continue at 12, and eingabe makes the mask higher by itself: the
    // buttons move from row 13 to row 18.
    if (b.zweiter) {
      f.push_back({"Name 2", {" 12", "cBName2", 30, 12, 22, ""}});
      f.push_back({"Stra\xe1" "e", {" 13", "cBStr", 30, 13, 22, ""}});
      f.push_back({"Firmennummer", {" 14", "cBFirmaNr", 8, 14, 22, ""}});
      f.push_back({"ISO-W\x84hrung", {" 15", "cISOWr", 3, 15, 22, "@!"}});
      f.push_back({"ISO-Land", {" 16", "cISOLandCode", 2, 16, 22, "@!"}});
    }
    eingabe(b.name, b.titel, f);
  }
}

// The accounts the definitions above name that no other part of the demo
// brings into its chart: the discount accounts of the 7 % keys (with the
// marks of their 19 % twins) and the account of the cash-book kind "POR".
// (The EU keys' tax accounts come with the demo's bookings, the salary
// account with the business evaluations, the rent account with the cost
// accounting.)  Each is added only when the chart lacks it.
struct Kt {
  const char *nr, *bez, *such, *bg, *steuer, *steuerArt, *kst;
};
// The tax code and kind must name a key in kSteuer: 8731 goes with "2"/"M" and 3731 with "8"/"V",
// the same keys that name them as discount accounts.
const Kt kKonten[] = {
    {"8731", "Gew\x84hrte Skonti 7 % USt", "SKONTOGEW7", "G", "2", "M", "N"},
    {"3731", "Erhaltene Skonti 7 % Vorsteuer", "SKONTOERH7", "G", "8", "V", "N"},
    {"4910", "Porto", "PORTO", "G", "", "", "N"},
};

// Works on the chart of accounts only if it is already open and otherwise does nothing. Order 1 is
// set for the seek and the previous order put back at the end, so the caller finds its own order
// again.
void kontenDerDefinitionen() {
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto) return;
  table::KeepArea keep;
  table::selectArea(kto->number());
  const int order = kto->order();
  kto->setOrder(1);
  for (const Kt& k : kKonten) {
    // The seek uses the padded number without the account kind, so an existing account of that
    // number is left unchanged whatever its other fields hold.
    if (kto->seek(Value(pad(k.nr, 7)), false) && kto->found()) continue;
    kto->append();
    kto->put("ART", Value("S"));
    kto->put("KONTONR", Value(std::string(k.nr)));
    kto->put("KONTOBEZ", Value(std::string(k.bez)));
    kto->put("SUCHKODE", Value(std::string(k.such)));
    kto->put("B_G", Value(std::string(k.bg)));
    kto->put("STEUER", Value(std::string(k.steuer)));
    kto->put("STEUERART", Value(std::string(k.steuerArt)));
    kto->put("KST_JN", Value(std::string(k.kst)));
    kto->put("SVORTRAG", Value(std::string(k.bg) == "B" ? "J" : "N"));
    kto->unlock();
  }
  kto->commit();
  kto->setOrder(order);
}

}  // namespace

// Every mask has to be written between maskenOeffnen and maskenSchliessen, since the commands
// address the tables by the aliases opened there. The code records and accounts come afterwards
// and work on INFO and the chart of accounts instead. A new mask belongs before the closing call.
void QxDefinitionenDemo() {
  maskenOeffnen();
  frageMaske("EINGABE RICHTIG", "Eingabe richtig ?", "J", "N");
  liste("FI DEF STEUER", "Steuerschl\x81ssel", "ST",
        {{"Kode", "LEFT(INFO->KEY1, 3)", 4}, {"Art", "LEFT(INFO->KEY2, 1)", 3}, {"Satz %", "LEFT(INFO->TEXT1, 6)", 6},
         {"Bezeichnung", "LEFT(INFO->TEXT2, 36)", 36}},
        "StDef_Wahl");
  liste("FI DEF SPRACHE", "Fremdsprachen", "FS", {{"Kode", "LEFT(INFO->KEY1, 1)", 1}, {"Sprache", "LEFT(INFO->TEXT1, 30)", 30}},
        "SpDef_Wahl");
  eingabe("FI DEF SPRACHE", "Eingabe Sprache",
          {{"Kode", {"  1", "INFO->KEY1", 1, 1, 22, "@!"}}, {"Sprache", {"  2", "INFO->TEXT1", 30, 2, 22, ""}}});
  // Without an action function this becomes a pick list of the VAT positions; they are maintained
  // through "FI DEF UVA".
  liste("FI VERW SACH UV", "UVA-Positionen", "UV",
        {{"Position", "LEFT(INFO->KEY1, 2)", 2}, {"Bezeichnung", "LEFT(INFO->TEXT1, 40)", 40}}, "");
  liste("FI DEF FW", "Fremdw\x84hrungen", "FW",
        {{"Kode", "LEFT(INFO->KEY1, 3)", 3}, {"Aktiv", "LEFT(INFO->TEXT, 1)", 1}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30},
         {"Einheit", "LEFT(INFO->TEXT2, 4)", 4}},
        "Def_FW", {{"Kurse", "=-6", -6}, {"Hausw\x84hrung", "=-8", -8}});
  eingabe("FI DEF FW", "Fremdw\x84hrung",
          {{"Kode", {"  1", "INFO->KEY1", 3, 1, 22, "@!"}},
           {"In Verwendung (J/N)", {"  2", "INFO->TEXT", 1, 2, 22, "@!"}},
           {"Bezeichnung", {"  3", "INFO->TEXT1", 30, 3, 22, ""}},
           {"Einheit", {"  4", "nFwEinheit", 4, 4, 22, ""}},
           {"Konto Kursgewinn", {"  5", "cFwGew", 7, 5, 22, ""}},
           {"Konto Kursverlust", {"  6", "cFwVerl", 7, 6, 22, ""}},
           {"Bewertung ab (JJJJMM)", {"  7", "INFO->TEXT6", 6, 7, 22, ""}}});
  // The rates are limited to one currency through cFw_Kode, which must hold its code before the
  // list runs.
  liste("Z1 FW KURSE", "Kurse", "", {{"Datum", "LEFT(KURS->DATUM, 8)", 8}, {"Kurs", "STR(KURS->FW_KURS, 14, 6)", 14},
                                      {"Faktor", "STR(KURS->FW_FAKTOR, 14, 6)", 14}},
        "Def_Kurs", {}, "FW_KODE = cFw_Kode");
  eingabe("FI DEF KURS", "Kurs",
          {{"Datum (JJJJMMTT)", {"  1", "KURS->DATUM", 8, 1, 22, ""}},
           {"Kurs", {"  2", "KURS->FW_KURS", 14, 2, 22, "", "NR_Z1KURS()", 6}},
           {"Faktor", {"  3", "KURS->FW_FAKTOR", 14, 3, 22, "", "", 6}}});
  eingabe("FI DEF HAUSW", "Hausw\x84hrung", {{"Hausw\x84hrung", {"  1", "SYSDAT->FW_AKTFW", 3, 1, 22, "@!"}}});
  liste("FI DEF ZAHLK", "Zahlungskonditionen", "ZK",
        {{"Kode", "LEFT(INFO->KEY1, 3)", 4}, {"Art", "PADR(DispZahlArt(), 24)", 24},
         {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}},
        "Def_Zahlkode", {{"Sonder", "=-6", -6}});
  eingabe("FI DEF ZAHLK", "Zahlungskondition",
          {{"Kode", {"  1", "INFO->KEY1", 3, 1, 22, "@!"}},
           {"Bezeichnung", {"  2", "INFO->TEXT1", 40, 2, 22, ""}},
           {"Skonto %", {"  3", "nSkProz", 6, 3, 22, "", "", 2}},
           {"Skonto Tage", {"  4", "nSkTage", 4, 4, 22, ""}},
           {"Netto Tage", {"  5", "nFrist", 4, 5, 22, ""}},
           {"Bankeinzug (J/N)", {"  6", "INFO->TEXT3", 1, 6, 22, "@!"}},
           {"SEPA-Art (1/2/3)", {"  7", "cArtBankEinz", 1, 7, 22, ""}},
           {"Factoring (J/N)", {"  8", "INFO->TEXT6", 1, 8, 22, "@!"}},
           {"DATEV-Kode", {"  9", "cDatevKode", 3, 9, 22, ""}},
           {"Fremdsystem-Kode", {" 10", "cQuarnKode", 4, 10, 22, ""}}});
  eingabe("FI DEF ZAHLK SO", "Sonderkondition",
          {{"Kode", {"  1", "INFO->KEY1", 3, 1, 22, "@!"}},
           {"Bezeichnung", {"  2", "INFO->TEXT1", 40, 2, 22, ""}},
           {"Rechnung vom Tag", {"  3", "cVon", 2, 3, 22, ""}},
           {"bis Tag", {"  4", "cBis", 2, 4, 22, ""}},
           {"Regel 1: Tag", {"  5", "cZt1", 2, 5, 22, ""}},
           {"Regel 1: Monate", {"  6", "cMt1", 1, 6, 22, ""}},
           {"Regel 1: Skonto %", {"  7", "nSk1", 5, 7, 22, "", "", 2}},
           {"Regel 2: Tag", {"  8", "cZt2", 2, 8, 22, ""}},
           {"Regel 2: Monate", {"  9", "cMt2", 1, 9, 22, ""}},
           {"Regel 2: Skonto %", {" 10", "nSk2", 5, 10, 22, "", "", 2}},
           {"Netto Tage", {" 11", "nFrist", 3, 11, 22, ""}},
           {"Bankeinzug (J/N)", {" 12", "INFO->TEXT3", 1, 12, 22, "@!"}},
           {"SEPA-Art (1/2/3)", {" 13", "cArtBankEinz", 1, 13, 22, ""}}});
  frageMaske("FI DEF ZAHLK AK", "Offene Posten neu berechnen ?", "JA", "NEIN");
  banken();
  kostenUndBuchungsarten();
  // The fields start at column 30 here, not 22, because the longest label has 27 characters and is
  // written 28 wide from column 1. With 21 fields the height is 25, the buttons stand on row 23
  // and the lower edge is 29.
  eingabe("FI DEF SONS", "Festkonten/Systemparameter/Sonstiges",
          {{"Saldovortragskonto", {"  1", "cSachKtoNr", 7, 1, 30, ""}},
           {"Bezeichnung", {"  2", "cSachBezeich", 40, 2, 30, ""}},
           {"Sammelkonto Debitoren", {"  3", "cDebiKtoNr", 7, 3, 30, ""}},
           {"Bezeichnung", {"  4", "cDebiBezeich", 40, 4, 30, ""}},
           {"Sammelkonto Kreditoren", {"  5", "cKrediKtoNr", 7, 5, 30, ""}},
           {"Bezeichnung", {"  6", "cKrediBezeich", 40, 6, 30, ""}},
           {"USt-IdNr.", {"  7", "cUSTIDNR", 15, 7, 30, "@!"}},
           {"Firmenname", {"  8", "cFirmaName", 40, 8, 30, ""}},
           {"Letzter Monat Gesch\x84" "ftsjahr", {"  9", "nLetzterMonat", 2, 9, 30, ""}},
           {"Skonto mit Kostenstelle", {" 10", "cSkontoKst", 3, 10, 30, "@!"}},
           {"Bankeinzug (e/a)", {" 11", "cEinzug", 1, 11, 30, ""}},
           {"Steuer \x84nderbar", {" 12", "cSteuerAen", 5, 12, 30, "@!"}},
           {"Datumspr\x81" "fung (Monate)", {" 13", "cBuchDatCheck", 2, 13, 30, ""}},
           {"Mussfeld Saldovortrag", {" 14", "cSaldoVortrag", 1, 14, 30, "@!"}},
           {"Kontenfilter", {" 15", "cFilterKto", 20, 15, 30, ""}},
           {"Gemeinsamer Kontenplan", {" 16", "nFirmaGemKto", 3, 16, 30, ""}},
           {"L\x84nge Kostenstelle", {" 17", "nLaengeKst", 2, 17, 30, ""}},
           {"L\x84nge Kostentr\x84ger", {" 18", "nLaengeKTraeger", 2, 18, 30, ""}},
           {"Skonto ab Valuta", {" 19", "cBuchValutaSko", 1, 19, 30, "@!"}},
           {"Saldovortrag Periode 13", {" 20", "c13MonatSaldo", 1, 20, 30, "@!"}},
           {"Mandant Fremdsystem", {" 21", "cMandant", 10, 21, 30, ""}}});
  maskenSchliessen();
  codeSaetze();
  kontenDerDefinitionen();
}

}  // namespace qx::fibu::definition

QX_FUNCTION(QxDefinitionenDemo) {
  qx::fibu::definition::QxDefinitionenDemo();
  // True only says that the run came to its end. Accounts left out because the chart was not open,
  // or codes skipped for want of a lock, are not reported.
  return qx::lang::Value(true);
}
