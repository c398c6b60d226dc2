// The demo's balance sheet and profit-and-loss statement (QxListeBilanzDemo,
// called from demo/make_tables.txt after the second company is made, once
// before the demo bookings, so the copy kept without them has the layouts,
// and once after, so the accounts the bookings add are assigned too): the
// classic masks and lists of the layout catalogue, the position editor,
// the print selection and the error list; in both companies the layouts B1
// (HGB 266, the shortened form of small companies) and G1 (HGB 275(2), the
// total-cost method) with one assignment per general-ledger account of the
// chart, mapped from the SKR 03 number ranges, and the debtor and creditor
// collective entries; one special entry of the commercial and one of the
// tax balance in FIRMA1; group evaluations switched on in FIRMA2.
#include <cstdlib>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/listen/listen_demo.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::listen {

namespace {

using definition::E;
using lang::Value;

// One row is one QXBZPOS record of a layout. All members are plain strings filled by place, so a
// changed member order still compiles and quietly puts the values into the wrong fields. Where a
// hex escape in a text is followed by a letter that is itself a hex digit, as in the word ending
// in "cklage", the literal is split in two, since the escape would otherwise swallow that letter.
struct Pos {
  // passivpos names another position of the same layout: A.B.II and A.B.IV both point to P.C, so
  // renaming P.C means changing those rows too.
  const char *position, *text, *sumstelle, *druckart, *passivpos, *neueseite;
};

// Balance sheet after HGB 266 for small companies: letters and roman
// numerals only.  The sums of level 1 close each group, level 2 each side.
const Pos kBilanz[] = {
    {"A", "AKTIVA", "0", "F-", "", ""},
    {"A.A", "A. Anlageverm\x94gen", "0", "F-", "", ""},
    {"A.A.I", "I. Immaterielle Verm\x94gensgegenst\x84nde", "0", "", "", ""},
    {"A.A.II", "II. Sachanlagen", "0", "", "", ""},
    {"A.A.III", "III. Finanzanlagen", "0", "", "", ""},
    {"A.A.Z", "Summe Anlageverm\x94gen", "1", "F", "", ""},
    {"A.B", "B. Umlaufverm\x94gen", "0", "F-", "", ""},
    {"A.B.I", "I. Vorr\x84te", "0", "", "", ""},
    {"A.B.II", "II. Forderungen und sonstige Verm\x94gensgegenst\x84nde", "0", "", "P.C", ""},
    {"A.B.III", "III. Wertpapiere", "0", "", "", ""},
    {"A.B.IV", "IV. Kassenbestand, Guthaben bei Kreditinstituten", "0", "", "P.C", ""},
    {"A.B.Z", "Summe Umlaufverm\x94gen", "1", "F", "", ""},
    {"A.C", "C. Rechnungsabgrenzungsposten", "0", "", "", ""},
    {"A.Z", "Summe Aktiva", "2", "FB", "", ""},
    {"P", "PASSIVA", "0", "F-", "", "J"},
    {"P.A", "A. Eigenkapital", "0", "F-", "", ""},
    {"P.A.I", "I. Gezeichnetes Kapital", "0", "", "", ""},
    {"P.A.II", "II. Kapitalr\x81" "cklage", "0", "", "", ""},
    {"P.A.III", "III. Gewinnr\x81" "cklagen", "0", "", "", ""},
    {"P.A.IV", "IV. Gewinnvortrag/Verlustvortrag", "0", "", "", ""},
    {"P.A.V", "V. Jahres\x81" "berschuss/Jahresfehlbetrag", "0", "", "", ""},
    {"P.A.Z", "Summe Eigenkapital", "1", "F", "", ""},
    {"P.B", "B. R\x81" "ckstellungen", "0", "", "", ""},
    {"P.C", "C. Verbindlichkeiten", "0", "", "", ""},
    {"P.D", "D. Rechnungsabgrenzungsposten", "0", "", "", ""},
    {"P.Z", "Summe Passiva", "2", "FB", "", ""},
};

// Profit and loss after HGB 275(2), items 1 to 17.
const Pos kGuV[] = {
    {"01", "1. Umsatzerl\x94se", "0", "", "", ""},
    {"02", "2. Erh\x94hung oder Verminderung des Bestands an fertigen und unfertigen Erzeugnissen", "0", "", "", ""},
    {"03", "3. andere aktivierte Eigenleistungen", "0", "", "", ""},
    {"04", "4. sonstige betriebliche Ertr\x84ge", "0", "", "", ""},
    {"05", "5. Materialaufwand", "0", "", "", ""},
    {"06", "6. Personalaufwand", "0", "", "", ""},
    {"07", "7. Abschreibungen", "0", "", "", ""},
    {"08", "8. sonstige betriebliche Aufwendungen", "0", "", "", ""},
    {"09", "9. Ertr\x84ge aus Beteiligungen", "0", "", "", ""},
    {"10", "10. Ertr\x84ge aus anderen Wertpapieren und Ausleihungen des Finanzanlageverm\x94gens", "0", "", "", ""},
    {"11", "11. sonstige Zinsen und \x84hnliche Ertr\x84ge", "0", "", "", ""},
    {"12", "12. Abschreibungen auf Finanzanlagen und auf Wertpapiere des Umlaufverm\x94gens", "0", "", "", ""},
    {"13", "13. Zinsen und \x84hnliche Aufwendungen", "0", "", "", ""},
    {"14", "14. Steuern vom Einkommen und vom Ertrag", "0", "", "", ""},
    {"15", "15. Ergebnis nach Steuern", "1", "F", "", ""},
    {"16", "16. sonstige Steuern", "0", "", "", ""},
    {"17", "17. Jahres\x81" "berschuss/Jahresfehlbetrag", "9", "FB", "", ""},
};

// SKR 03 number ranges of the general-ledger accounts: the first range of
// the account's statement kind that holds its number gives the position.
struct Bereich {
  // Both ends belong to the range. The numbers are written without leading zeros, which C++ would
  // read as octal, and are compared with the account number as an integer.
  int von, bis;
  // art takes part in the match, so a number is found only under its own statement kind; position
  // has to be one of kBilanz for "B" and of kGuV for "G".
  const char *art, *position;
};
// The order matters where ranges overlap: 4870 to 4879 stands before 4800 to 4899, so 4875 gets
// position 12 and 4850 gets 07. Swapped, the narrow range would never be reached. Some numbers lie
// in no range, such as 2000 to 2099 and 5000 to 6999.
const Bereich kBereiche[] = {
    {1, 99, "B", "A.A.I"},          {100, 499, "B", "A.A.II"},      {500, 599, "B", "A.A.III"},
    {600, 799, "B", "P.C"},         {800, 839, "B", "P.A.I"},       {840, 845, "B", "P.A.II"},
    {846, 859, "B", "P.A.III"},     {860, 869, "B", "P.A.IV"},      {870, 949, "B", "P.A.I"},
    {950, 979, "B", "P.B"},         {980, 989, "B", "A.C"},         {990, 999, "B", "P.D"},
    {1000, 1299, "B", "A.B.IV"},    {1300, 1349, "B", "A.B.III"},   {1350, 1599, "B", "A.B.II"},
    {1600, 1999, "B", "P.C"},       {3970, 3989, "B", "A.B.I"},     {7000, 7999, "B", "A.B.I"},
    {9000, 9999, "B", "P.A.I"},
    {2100, 2149, "G", "13"},        {2150, 2199, "G", "08"},        {2200, 2279, "G", "14"},
    {2280, 2299, "G", "16"},        {2300, 2499, "G", "08"},        {2500, 2599, "G", "04"},
    {2600, 2619, "G", "09"},        {2620, 2649, "G", "10"},        {2650, 2659, "G", "11"},
    {2660, 2999, "G", "04"},        {3000, 3969, "G", "05"},        {3990, 3999, "G", "05"},
    {4000, 4199, "G", "06"},        {4200, 4339, "G", "08"},        {4340, 4399, "G", "16"},
    {4400, 4799, "G", "08"},        {4870, 4879, "G", "12"},        {4800, 4899, "G", "07"},
    {4900, 4999, "G", "08"},        {8000, 8799, "G", "01"},        {8800, 8959, "G", "04"},
    {8960, 8989, "G", "02"},        {8990, 8999, "G", "03"},
};

// Looks up the position for an account by kind and number: ("B", 1200) gives A.B.IV, while ("B",
// 4200) gives nullptr because that range is listed for "G" only. The result points to a literal of
// the table and stays valid for the whole program.
const char* bereichPosition(const std::string& art, int nr) {
  for (const Bereich& b : kBereiche)
    if (art == b.art && nr >= b.von && nr <= b.bis) return b.position;
  // The caller has to test for this: such an account gets no assignment record.
  return nullptr;
}

// Holds a table open under an alias for the life of the object, so layouts closes what it opened
// on its early return as well as at its end.
struct Tabelle {
  // Kept because closing goes by alias, not by the area pointer.
  std::string alias;
  // Stays null when no area carries the alias after opening; this is the only sign of a failed
  // open, so it is tested before use.
  table::WorkArea* a = nullptr;
  Tabelle(const std::string& name, const std::string& al, const std::string& dir) : alias(al) {
    opendbf(name, al, {}, true, dir, false);
    a = table::areaByAlias(al);
  }
  ~Tabelle() { closedbf(alias); }
};

// Writes layout 1 of both statements for the company in dir and can be run repeatedly: the
// catalogue records are found and updated, the positions and assignments are emptied and rebuilt
// from the chart as it stands now. With sonderbuchungen false the special entries end up empty.
void layouts(const std::string& dir, bool sonderbuchungen) {
  // The aliases are the demo's own, distinct from BZ_POS, BZ_KTO and KTO, which the print run
  // looks up by name.
  Tabelle info("QXINFO", "DEMOBZINFO", dir), pos("QXBZPOS", "DEMOBZPOS", dir), kto("QXBZKTO", "DEMOBZKTO", dir),
      konten("QXKTO", "DEMOBZKONTEN", dir), son("QXBZSON", "DEMOBZSON", dir);
  // Tested before anything is emptied, so a company whose chart cannot be opened keeps its old
  // layouts. The special entries are not required here and are tested further down.
  if (!info.a || !pos.a || !kto.a || !konten.a) return;
  // The layout records: B1 names its result position.
  info.a->setOrder(1);
  // The key is the statement kind followed by the layout number, the way the catalogue mask takes
  // it apart; its "1" has to agree with the NR written to the positions and assignments below.
  const std::pair<const char*, const char*> namen[] = {{"B1", "Bilanz nach HGB Paragraf 266"},
                                                       {"G1", "GuV nach HGB Paragraf 275 (Gesamtkostenverfahren)"}};
  for (const auto& [key, name] : namen) {
    // The search key is ART and KEY1 joined, for example BZB1. Appending only when it is missing
    // keeps a second run from doubling the layout.
    if (!(info.a->seek(Value(std::string("BZ") + key), false) && info.a->found())) {
      info.a->append();
      info.a->put("ART", Value("BZ"));
      info.a->put("KEY1", Value(key));
    }
    // Written for a found record too, so a layout renamed by the clerk gets its demo name back.
    info.a->put("TEXT1", Value(name));
    // The key is turned into a string because comparing two char pointers would compare addresses,
    // not characters. P.A.V has to remain a row of kBilanz.
    info.a->put("TEXT4", Value(std::string(key) == "B1" ? "P.A.V" : ""));
  }
  info.a->commit();

  // The layouts are written afresh.
  pos.a->zap();
  // This empties the whole table, including assignments of layouts with other numbers.
  kto.a->zap();
  // Inside the tuple the arrays become plain pointers, which gives both tuples the same type but
  // loses the length; that is why the row count travels along.
  for (const auto& [art, liste, n] : {std::tuple{"B", kBilanz, std::size(kBilanz)}, std::tuple{"G", kGuV, std::size(kGuV)}}) {
    for (std::size_t i = 0; i < n; ++i) {
      const Pos& p = liste[i];
      pos.a->append();
      pos.a->put("ART", Value(art));
      pos.a->put("NR", Value("1"));
      // The print run sorts its copy by this key, not by the order of appending. Sums therefore
      // end in Z to follow their group (A.A.Z after A.A.III), and the profit-and-loss items have
      // two digits so that 10 comes after 09.
      pos.a->put("POSITION", Value(p.position));
      pos.a->put("TEXT", Value(p.text));
      // The print run takes the digits 1 to 9 as sums; "0" marks headings and value positions
      // alike.
      pos.a->put("SUMSTELLE", Value(p.sumstelle));
      // An empty entry is stored as one blank; only the row "P" carries a J.
      pos.a->put("NEUESEITE", Value(*p.neueseite ? p.neueseite : " "));
      pos.a->put("DRUCKART", Value(p.druckart));
      pos.a->put("PASSIVPOS", Value(p.passivpos));
      // The layout itself holds no amounts: the print run copies these records into ZWIBZPOS and
      // zeroes the amounts there again before computing.
      geld(*pos.a, "WERT1", 0);
      geld(*pos.a, "WERT2", 0);
    }
  }
  pos.a->commit();
  // Appends without looking for an existing assignment. It relies on the emptied table and on each
  // account being passed once.
  auto zuordnung = [&](const std::string& konto, const std::string& art, const std::string& position) {
    kto.a->append();
    kto.a->put("KONTONR", Value(konto));
    kto.a->put("ART", Value(art));
    kto.a->put("NR", Value("1"));
    kto.a->put("POSITION", Value(position));
  };
  // Debtors and creditors through their collective entries, both on B.II:
  // a credit balance goes to the liabilities position C.
  zuordnung("D", "B", "A.B.II");
  // "D" and "K" stand in KONTONR in place of an account number and cover the whole group, which is
  // why the loop below passes over the single debtors and creditors.
  zuordnung("K", "B", "A.B.II");
  konten.a->setOrder(1);
  for (konten.a->goTop(); !konten.a->eof(); konten.a->skip(1)) {
    // This is the kind of account, not the statement kind; the latter comes from B_G.
    const std::string art = feld(*konten.a, "ART");
    if (art == "D" || art == "K" || leer(art)) continue;
    const std::string konto = textutil::trim(feld(*konten.a, "KONTONR"));
    std::string bg = feld(*konten.a, "B_G");
    // An account without a statement kind is treated as a balance sheet account for the assignment
    // only; the chart record is not changed.
    if (leer(bg)) bg = "B";
    // atoi drops leading zeros, so "0027" becomes 27 and falls into 1 to 99, position A.A.I. Text
    // that is no number becomes 0, which lies in no range, and the account stays unassigned.
    if (const char* p = bereichPosition(bg, std::atoi(konto.c_str()))) zuordnung(konto, bg, p);
    // The banks are alternating accounts: an overdraft is a liability.
    if (konto == "1200" && feld(*konten.a, "ZUORDNUNG") != "W") konten.a->put("ZUORDNUNG", Value("W"));
  }
  kto.a->commit();
  konten.a->commit();

  // A company without this table still has its layouts, which are already committed.
  if (son.a) {
    // Emptied in either case, so repeated runs do not pile up entries.
    son.a->zap();
    if (sonderbuchungen) {
      // The fields are kind, text, amount, debit and credit account; H and S are the same letters
      // the print run uses for the commercial and the tax balance. By the number ranges each entry
      // joins an expense account and a balance sheet account: 4200 belongs to position 08 and 1600
      // to P.C.
      const std::tuple<const char*, const char*, double, const char*, const char*> eintraege[] = {
          {"H", "Nachtr\x84gliche Raumkosten 2024", 500.00, "4200", "1600"},
          {"S", "Steuerliche Korrektur B\x81robedarf", 120.00, "1200", "4930"}};
      for (const auto& [art, text, betrag, soll, haben] : eintraege) {
        son.a->append();
        son.a->put("ART", Value(art));
        son.a->put("PERIODE", Value("2024"));
        son.a->put("BUCH_TEXT", Value(text));
        geld(*son.a, "BETRAG", betrag);
        son.a->put("SOLL", Value(soll));
        son.a->put("HABEN", Value(haben));
        // Clerk, date and time are fixed, so each run writes identical records.
        son.a->put("SACHBE", Value("001"));
        son.a->put("EIN_DAT", Value("20250115"));
        son.a->put("EIN_UHR", Value("100000"));
      }
      son.a->commit();
    }
  }
}

// Writes the mask definitions between one opening and one closing call. The mask names, variables
// and key codes in them are a contract with the code that uses them: the print run asks for "FI
// LISTE BZ" and "FI LISTE BZ FEH" by name, and code -3 of the Excel button is the one it tests to
// choose the spreadsheet.
void masken() {
  definition::maskenOeffnen();
  // The B row holds the condition a record must meet to be listed: with cB_G "B" it compares
  // against BZB, so only balance sheet layouts appear.
  definition::maske(
      "S", "FI LISTE BZ",
      {{"I", "  1", "/T<Gliederungen/T> /K2 /F2 Q=27", 0, 2, 4, "20", "78", 0},
       {"B", "  1", "INFO->ART + LEFT(INFO->KEY1, 1) = \"BZ\" + cB_G", 0, 0, 0, "", "", 0},
       {"T", "  1", "\"Nr\"", 0, 1, 0, "", "", 0},
       {"P", "  1", "SUBSTR(INFO->KEY1, 2, 1)", 2, 0, 0, "", "", 0},
       {"T", "  2", "\"Bezeichnung\"", 0, 1, 4, "", "", 0},
       {"P", "  2", "LEFT(INFO->TEXT1, 50)", 50, 0, 4, "", "", 0},
       {"T", "  3", "\"Ergebnis\"", 0, 1, 56, "", "", 0},
       {"P", "  3", "LEFT(INFO->TEXT4, 10)", 10, 0, 56, "", "", 0},
       {"M", "  1", "'Positionen'", 11, 17, 1, "=-1", "ListeBZ(-1)", 0},
       {"M", "  2", "'Kopieren'", 10, 17, 13, "=-6", "ListeBZ(-6)", 0},
       {"M", "  3", "'Umbenennen'", 11, 17, 24, "=-7", "ListeBZ(-7)", 0},
       {"M", "  4", "'Loeschen'", 9, 17, 36, "=-4", "ListeBZ(-4)", 0},
       {"M", "  5", "'Drucken'", 9, 18, 1, "=-5", "ListeBZ(-5)", 0},
       {"M", "  6", "'Excel'", 9, 18, 11, "=-3", "ListeBZ(-3)", 0},
       {"M", "  7", "'Designer'", 10, 18, 21, "=-2", "ListeBZ(-2)", 0},
       {"M", "  8", "'Ende'", 8, 18, 33, "=27", "=27", 0}});
  definition::eingabe("FI LISTE BZ UMB", "Gliederung umbenennen", {{"Bezeichnung", E{"  1", "cBZName", 30, 1, 16, ""}}});
  // The number is one character wide because the catalogue mask reads only the second character of
  // KEY1 as the layout number.
  definition::eingabe("FI LISTE BZ DUP", "Gliederung kopieren",
                      {{"Nach Nummer", E{"  1", "cAufNr", 1, 1, 16, "@!"}},
                       {"Bezeichnung", E{"  2", "cAufName", 30, 2, 16, ""}}});
  // Lists the positions whose ART and NR match the chosen layout, for example B1, the same key the
  // print run uses to copy them.
  definition::maske(
      "S", "FI LISTE BZ POS",
      {{"I", "  1", "/T<Positionen/T> /K2 /F2 Q=27", 0, 2, 1, "20", "79", 0},
       {"B", "  1", "BZ_POS->ART + BZ_POS->NR = cB_G + cNr", 0, 0, 0, "", "", 0},
       {"T", "  1", "\"Position\"", 0, 1, 0, "", "", 0},
       {"P", "  1", "BZ_POS->POSITION", 10, 0, 0, "", "", 0},
       {"T", "  2", "\"Text\"", 0, 1, 11, "", "", 0},
       {"P", "  2", "LEFT(BZ_POS->TEXT, 40)", 40, 0, 11, "", "", 0},
       {"T", "  3", "\"S\"", 0, 1, 52, "", "", 0},
       {"P", "  3", "BZ_POS->SUMSTELLE", 1, 0, 52, "", "", 0},
       {"T", "  4", "\"Druck\"", 0, 1, 54, "", "", 0},
       {"P", "  4", "BZ_POS->DRUCKART", 6, 0, 54, "", "", 0},
       {"T", "  5", "\"Passiv\"", 0, 1, 61, "", "", 0},
       {"P", "  5", "BZ_POS->PASSIVPOS", 10, 0, 61, "", "", 0},
       {"M", "  1", "'Neu'", 6, 17, 1, "=28", "ListeBZ_einpos(28)", 0},
       {"M", "  2", "'Aendern'", 8, 17, 8, "=-1", "ListeBZ_einpos(-1)", 0},
       {"M", "  3", "'Duplizieren'", 12, 17, 17, "=-2", "ListeBZ_einpos(-2)", 0},
       {"M", "  4", "'Loeschen'", 9, 17, 30, "=-4", "ListeBZ_einpos(-4)", 0},
       {"M", "  5", "'Konten'", 8, 18, 1, "=-6", "ListeBZ_einpos(-6)", 0},
       {"M", "  6", "'Sammelpositionen'", 17, 18, 10, "=-7", "ListeBZ_einpos(-7)", 0},
       {"M", "  7", "'Ergebnis'", 10, 18, 28, "=-8", "ListeBZ_einpos(-8)", 0},
       {"M", "  8", "'Ende'", 6, 18, 39, "=27", "=27", 0}});
  // The fields are bound directly to the current BZ_POS record rather than to variables, so that
  // record has to be the one meant before the mask opens.
  definition::eingabe("FI LISTE BZ POS", "Position",
                      {{"Position", E{"  1", "BZ_POS->POSITION", 10, 1, 22, "@!"}},
                       {"Text", E{"  2", "BZ_POS->TEXT", 40, 2, 22, "@S40"}},
                       {"Summenstelle (0-9)", E{"  3", "BZ_POS->SUMSTELLE", 1, 3, 22, "9"}},
                       {"Neue Seite (J)", E{"  4", "BZ_POS->NEUESEITE", 1, 4, 22, "@!"}},
                       {"Druckart (-FBULD)", E{"  5", "BZ_POS->DRUCKART", 6, 5, 22, "@!"}},
                       {"Passiv-Position", E{"  6", "BZ_POS->PASSIVPOS", 10, 6, 22, "@!"}}});
  // The condition compares kind, number and position with the current BZ_POS record, so the list
  // depends on where the position editor stands.
  definition::maske("S", "FI LISTE BZ KTO",
                    {{"I", "  1", "/T<Konten der Position/T> /K2 /F2 Q=27", 0, 2, 10, "20", "60", 0},
                     {"B", "  1", "BZ_KTO->ART + BZ_KTO->NR + BZ_KTO->POSITION = BZ_POS->ART + BZ_POS->NR + BZ_POS->POSITION",
                      0, 0, 0, "", "", 0},
                     {"T", "  1", "\"Konto\"", 0, 1, 0, "", "", 0},
                     {"P", "  1", "BZ_KTO->KONTONR", 7, 0, 0, "", "", 0},
                     {"T", "  2", "\"Position\"", 0, 1, 9, "", "", 0},
                     {"P", "  2", "BZ_KTO->POSITION", 10, 0, 9, "", "", 0},
                     {"M", "  1", "'Ende'", 8, 18, 1, "=27", "=27", 0}});
  definition::eingabe("FI LISTE BZ DEF", "Sammelpositionen",
                      {{"Debitoren", E{"  1", "cDebPos", 10, 1, 16, "@!"}},
                       {"Kreditoren", E{"  2", "cKrePos", 10, 2, 16, "@!"}}});
  definition::eingabe("FI LISTE BZ DE2", "Bilanzeinstellungen",
                      {{"Ergebnis-Position", E{"  1", "cBZErgebnis", 10, 1, 22, "@!"}}});
  // The variables are the privates ListeBZ_Druck works with, so the names must match there. The
  // widths fit their values: 7 holds a period with its slash such as 2024/06, which the run strips
  // afterwards, and 5 holds "S WDK", the value it puts in for a J.
  definition::eingabe("FI LISTE BZ", "Bilanz/G+V",
                      {{"Spalte 1 von (JJJJ/MM)", E{"  1", "cVPeriode", 7, 1, 26, ""}},
                       {"Spalte 1 bis (JJJJ/MM)", E{"  2", "cBPeriode", 7, 2, 26, ""}},
                       {"Spalte 2 von (JJJJ/MM)", E{"  3", "cVJahr", 7, 3, 26, ""}},
                       {"Spalte 2 bis (JJJJ/MM)", E{"  4", "cBJahr", 7, 4, 26, ""}},
                       {"Art Spalte 1 (E/M/H/S)", E{"  5", "cSaldo1", 1, 5, 26, "@!"}},
                       {"Art Spalte 2 (E/M/H/S)", E{"  6", "cSaldo2", 1, 6, 26, "@!"}},
                       {"Ueberschrift 1", E{"  7", "cUeberschrift1", 15, 7, 26, ""}},
                       {"Ueberschrift 2", E{"  8", "cUeberschrift2", 15, 8, 26, ""}},
                       {"Konten (S W/D/K)", E{"  9", "cKAuflist", 5, 9, 26, "@!"}},
                       {"Vorzeichen (J/N)", E{" 10", "cVorzeichen", 1, 10, 26, "@!"}},
                       {"Soll/Haben (J/N)", E{" 11", "cSH", 1, 11, 26, "@!"}}});
  firmenKnopf("FI LISTE BZ", 13);
  // The record is appended first because the assignments go to the current record, and unlocked
  // last. TEXT carries inner quotes because a button text is itself an expression, as in the other
  // masks.
  definition::befehl(
      "DEFMENU->(DBAPPEND()), DEFMENU->ART := 'E', DEFMENU->FART := 'M', DEFMENU->MENU := 'FI LISTE BZ', "
      "DEFMENU->SEITE := '1', DEFMENU->POS := '  4', DEFMENU->TEXT := \"'Sonderbuchungen'\", DEFMENU->FLG := 16, "
      "DEFMENU->X := 13, DEFMENU->Y := 47, DEFMENU->EINGABE := '=-7', DEFMENU->AUSGABE := 'ListeBZ_SonEingabe()', "
      "DEFMENU->FARBE := 0, DEFMENU->DATUM := '20261219', DEFMENU->(DBUNLOCK())");
  // Shares its name with the selection mask and differs by the kind "M"; the progress display of
  // the print run is started under this name.
  definition::maske("M", "FI LISTE BZ",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  // In records with ART "F" the field B_G holds an error code instead of the statement kind, hence
  // the call of ListeBZ_Fehler on it. Esc leaves 27 as the last key, on which the print run stops;
  // Enter lets it go on to the output.
  definition::maske(
      "S", "FI LISTE BZ FEH",
      {{"I", "  1", "/T<Nicht zugeordnete Konten/T> /K2 /F2 Q=13 Q=27", 0, 2, 1, "20", "90", 0},
       {"B", "  1", "ZWIWERTE->ART = \"F\"", 0, 0, 0, "", "", 0},
       {"T", "  1", "\"Konto\"", 0, 1, 0, "", "", 0},
       {"P", "  1", "ZWIWERTE->KONTONR", 7, 0, 0, "", "", 0},
       {"T", "  2", "\"Bezeichnung\"", 0, 1, 8, "", "", 0},
       {"P", "  2", "LEFT(ZWIWERTE->KONTOBEZ, 20)", 20, 0, 8, "", "", 0},
       {"T", "  3", "\"Fehler\"", 0, 1, 29, "", "", 0},
       {"P", "  3", "PADR(ListeBZ_Fehler(ZWIWERTE->B_G), 22)", 22, 0, 29, "", "", 0},
       {"T", "  4", "\"Position\"", 0, 1, 52, "", "", 0},
       {"P", "  4", "LEFT(ZWIWERTE->POSITION, 8)", 8, 0, 52, "", "", 0},
       // each column's amount by itself, as the statement prints it
       {"T", "  5", "\"Wert 1\"", 0, 1, 61, "", "", 0},
       {"P", "  5", "TRANSFORM(ZWIWERTE->BETRAG_1, '@E 99,999,999.99')", 13, 0, 61, "", "", 0},
       {"T", "  6", "\"Wert 2\"", 0, 1, 75, "", "", 0},
       {"P", "  6", "TRANSFORM(ZWIWERTE->BETRAG_2, '@E 99,999,999.99')", 13, 0, 75, "", "", 0},
       {"T", "  7", "\"Enter: trotzdem drucken, Esc: Abbruch\"", 50, 17, 1, "", "", 0},
       {"M", "  1", "'Drucken'", 10, 18, 1, "=13", "=13", 0},
       {"M", "  2", "'Abbruch'", 10, 18, 13, "=27", "=27", 0}});
  definition::maskenSchliessen();
}

}  // namespace

// Sets up the masks once, then the layouts of the current company and of FIRMA2.
void QxListeBilanzDemo() {
  masken();
  const std::string lw = textVar("cQXLaufwerk");
  // The path parts are joined without adding separators, so this one has to end with its own.
  const std::string haupt = textVar("cQXHauptVerzeichnis");
  layouts(lw + textVar("cQXVerzeichniss"), true);
  const std::string firma2 = lw + haupt + "FIRMA2\\";
  layouts(firma2, false);
  // The second company works with group evaluations.
  Value ini = INIRead(firma2 + "QXFIRMA.INI");
  // When the file gives no sections, nothing is written, which avoids creating a company file that
  // holds this one setting alone.
  if (ini.isArray() && !ini.arr().items.empty()) {
    // Changes only the value in memory; the file follows with INIWrite.
    INISet(ini, Value("PARAMETER"), "KONZERN-AUSWERTUNG", Value("ON"));
    INIWrite(ini, firma2 + "QXFIRMA.INI");
  }
}

}  // namespace qx::fibu::listen

// Makes the demo callable by name from the script. It returns true whatever was written, so the
// result does not tell whether the tables could be opened.
QX_FUNCTION(QxListeBilanzDemo) {
  qx::fibu::listen::QxListeBilanzDemo();
  return qx::lang::Value(true);
}
