// The demo's business evaluations (QxBWADemo): the field list qxz28.txt,
// the catalogue QXZ28SYS with the evaluations "Kurz-BWA" (QXZ2801*: the
// month, the year and their difference over the SKR 03 demo accounts),
// "KSt-BWA" (QXZ2802*: every kind of line and column, a column condition,
// a reference to 01) and "KSt-Quer" (QXZ2803*: no columns, the cost-centre
// cross report), the cost centre 300 and the split of 200, the salaries
// account 4120, the BWA groups (code kind "$0") on the demo accounts, and
// the classic masks, lists and menus of the catalogue, the editor and the
// assignments.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/table/bulk.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/tabellen_bwa.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::bwa {

namespace {

using definition::E;
using definition::M;
using lang::Value;

// One button of a search list. liste() wraps the label in single quotes to make an expression of
// it, so a label with a single quote in it would end that expression early. The key is a text such
// as "=13"; the action is either a function call or again a key text such as "=27".
struct Knopf {
  std::string text, taste, aufruf;
};

// A search list: header, condition, columns {head, expression, width} and
// buttons in two rows of up to six; a pick list is left with Enter too.
void liste(const std::string& name, const std::string& titel, const std::string& bedingung,
           const std::vector<definition::Spalte>& spalten, const std::vector<Knopf>& knoepfe, bool waehlen = false) {
  // A foot of two rows of buttons when there are more than six.
  const std::string fuss = knoepfe.size() > 6 ? " /F3" : " /F2";
  // The first record is the frame: title, number of button rows in the foot and the keys that
  // leave the list, 27 for every list and 13 as well for a pick list. The second is the record
  // condition; an empty one becomes .T., which lets every record through.
  std::vector<M> s = {{"I", "  1", "/T<" + titel + "/T> /K2" + fuss + " Q=27" + std::string(waehlen ? " Q=13" : ""), 0, 1, 2,
                       "21", "78", 0},
                      {"B", "  1", bedingung.empty() ? ".T." : bedingung, 0, 0, 0, "", "", 0}};
  // y is the screen column at which the next list column starts, n its number counted from 1.
  // Widths 2, 10 and 30, as in FI $KST WAHL, start at 0, 3 and 14, because one blank follows each
  // column.
  int y = 0, n = 1;
  for (const auto& sp : spalten) {
    // The wider of head and content decides, so a head longer than its field pushes the next
    // column to the right and is not overwritten by it.
    const int breite = std::max<int>(static_cast<int>(sp.kopf.size()), sp.breite);
    s.push_back({"T", definition::pos3(n), "\"" + sp.kopf + "\"", 0, 1, y, "", "", 0});
    s.push_back({"P", definition::pos3(n), sp.ausdruck, breite, 0, y, "", "", 0});
    y += breite + 1;
    ++n;
  }
  // Head and content of a column share one number, and the buttons are numbered from 1 again,
  // since the record kind ("T", "P", "M") is written beside the number.
  for (std::size_t i = 0; i < knoepfe.size(); ++i) {
    // The two rows of the list's foot, below the rows of the list.
    const int zeile = i < 6 ? 19 : 18;
    // Buttons are 11 wide on a step of 12. In a list of nine buttons index 7 goes to row 18,
    // column 1 + 1 * 12 = 13. Twelve is the limit: index 12 would get the place of index 6.
    const int spalte = 1 + static_cast<int>(i % 6) * 12;
    s.push_back({"M", definition::pos3(static_cast<int>(i) + 1), "'" + knoepfe[i].text + "'", 11, zeile, spalte,
                 knoepfe[i].taste, knoepfe[i].aufruf, 0});
  }
  // The letter is the mask's kind and belongs to its identity: FI $BWA, FI $BERECH and FI $TITEL
  // each exist as a list "S" and also as a menu "M" or an entry mask "E" under the same name.
  definition::maske("S", name, s);
}

// A menu whose buttons answer the values.
void auswahl(const std::string& name, const std::string& text, const std::vector<std::pair<std::string, std::string>>& w) {
  // Rows of buttons, rounded up at three to a row: 12 answers give 14 / 3 = 4 rows, 17 give 19 / 3
  // = 6. The frame's size text grows with it, to 10 and 12, so a longer menu needs no change here.
  const int zeilen = static_cast<int>((w.size() + 2) / 3);
  std::vector<M> s = {{"I", "  1", "''", 0, 4, 8, " " + std::to_string(zeilen + 6), " 60", 0},
                      {"T", "  1", "'" + text + "'", 50, 1, 2, "", "", 0}};
  // Here x is the row and y the column; the first button stands two rows below the text.
  int x = 3, y = 2;
  for (std::size_t i = 0; i < w.size(); ++i) {
    // The label is what the clerk reads, the second text is what the menu answers, and the key is
    // the first character of the answer and not of the label: "Konten" in the line kinds is
    // reached with 2.
    s.push_back({"P", definition::pos3(static_cast<int>(i) + 1), "'" + w[i].first + "'", 14, x, y,
                 w[i].second.substr(0, 1), w[i].second, 1});
    // Three buttons a row.
    y += 16;
    // The buttons of a row start at 2, 18 and 34; the next step gives 50, which is past 34, so the
    // row is changed there.
    if (y > 34) {
      y = 2;
      ++x;
    }
  }
  definition::maske("M", name, s);
}

// A message with a single Ok button whose answer is empty. The text is put between single quotes
// like the button labels, so it must not contain one itself, and its field is 64 wide.
void hinweis(const std::string& name, const std::string& text) {
  definition::maske("M", name,
                    {{"I", "  1", "''", 0, 8, 5, " 11", " 72", 0},
                     {"T", "  1", "'" + text + "'", 64, 1, 2, "", "", 0},
                     {"P", "  1", "'Ok'", 6, 3, 30, "O", "", 1}});
}

// Writes the masks between maskenOeffnen() and maskenSchliessen(); liste(), auswahl() and
// hinweis() write through the same definition module and therefore belong between the two calls.
// Function names and conditions are stored as text, so a misspelt one is not noticed by the
// compiler and shows up when the mask is used.
void masken() {
  definition::maskenOeffnen();
  // The umlauts are bytes of the DOS code page. Where the letter after such a byte is itself a
  // hexadecimal digit (a to f) the literal is split in two, as in "\x9a" "berschrift"; written in
  // one piece the b and the e would be read as part of the escape.
  definition::eingabe("FI $SYS", "BWA",
                      {{"Name", E{"  1", "BWASYS->BWA_NAME", 40, 1, 22, ""}},
                       {"\x9a" "berschrift", E{"  2", "BWASYS->UEBERSCHR", 40, 2, 22, ""}},
                       {"Bezeichnung Nr. (1/2)", E{"  3", "BWASYS->BEZ_NR", 1, 3, 22, "9"}},
                       {"Schrift (S: schmal)", E{"  4", "BWASYS->SCHRIFT", 2, 4, 22, "@!"}},
                       {"Senkrechte Linien", E{"  5", "BWASYS->VLINIEN", 1, 5, 22, ""}},
                       {"Linker Rand", E{"  6", "BWASYS->LRAND", 2, 6, 22, "99"}},
                       {"Einzelauflistung (J/M)", E{"  7", "BWASYS->EAUFLIST", 1, 7, 22, "@!"}}});
  // Three fixed columns, then five value columns with an empty head. The value columns name no
  // field: BWASpaltenDisplay(1) to (5) are evaluated for each line, which is how one mask serves
  // evaluations with different columns. The first of them starts at 6 + 2 + 25 = 33.
  std::vector<definition::Spalte> zeilenSpalten = {{"Nr", "BWA->SNR", 5}, {"A", "BWA->ART", 1},
                                                   {"Bezeichnung", "LEFT(BWA->BEZEICH, 24)", 24}};
  for (int i = 1; i <= 5; ++i)
    zeilenSpalten.push_back({"", "BWASpaltenDisplay(" + std::to_string(i) + ")", 12});
  // The lines stand in record order (order 1): the condition gives no key range.
  std::vector<M> zl = {{"I", "  1", "/T<BWA/T> /K2 /F3 Q=27", 0, 1, 1, "22", "79", 0},
                       {"B", "  1", "SNR = ''", 0, 0, 0, "", "", 0}};
  int y = 0, n = 1;
  for (const auto& sp : zeilenSpalten) {
    // An empty head marks a value column, whose title is computed. The 3 is the number of fixed
    // columns before it: the fourth list column asks for BWAKopfDisplay(1), the partner of
    // BWASpaltenDisplay(1). Another fixed column would have to change this number, or titles and
    // values would drift apart.
    const std::string kopf = sp.kopf.empty() ? "BWAKopfDisplay(" + std::to_string(n - 3) + ")" : "\"" + sp.kopf + "\"";
    zl.push_back({"T", definition::pos3(n), kopf, sp.kopf.empty() ? 12 : 0, 1, y, "", "", 0});
    zl.push_back({"P", definition::pos3(n), sp.ausdruck, sp.breite, 0, y, "", "", 0});
    y += sp.breite + 1;
    ++n;
  }
  // Most buttons hand their key code on to z28_bwa() as its argument; the others go to z28_def()
  // with a command word that is also an answer of the menu FI $BWA, so both ways lead to the same
  // word. The codes -1 to -9 are the keys F2 to F10, as the dialog notes further down show: -9 is
  // F10, -3 is F4.
  const std::vector<Knopf> zk = {{"Befehle", "=28", "z28_bwa(28)"},      {"Zeile", "=13", "z28_bwa(13)"},
                                 {"Einf\x81gen", "=22", "z28_bwa(22)"},  {"L\x94schen", "=7", "z28_bwa(7)"},
                                 {"Werte", "=-1", "z28_bwa(-1)"},        {"Ende", "=27", "=27"},
                                 {"Spalten >", "=4", "z28_bwa(4)"},      {"< Spalten", "=19", "z28_bwa(19)"},
                                 {"Neue Zeile", "=-10", "z28_def(1, 'Z_NEU')"}, {"Zuordnen", "=-6", "z28_def(1, 'Z_ZUO')"},
                                 {"Einstellung", "=-9", "z28_def(1, 'EINSTELL')"}, {"Drucken", "=-4", "z28_bwa(-4)"}};
  // The same foot layout as in liste(), but on a step of 13 and one row lower, so it is written
  // out here. "Spalten >" has index 6 and so opens the upper row at column 1.
  for (std::size_t i = 0; i < zk.size(); ++i)
    zl.push_back({"M", definition::pos3(static_cast<int>(i) + 1), "'" + zk[i].text + "'", 11, i < 6 ? 20 : 19,
                  1 + static_cast<int>(i % 6) * 13, zk[i].taste, zk[i].aufruf, 0});
  definition::maske("S", "FI $BWA", zl);
  // The answers are the command words, some of which the buttons of the line list pass to
  // z28_def() directly; a word changed here has to be changed there too.
  auswahl("FI $BWA", "Befehl",
          {{"Berechnen", "BERECH"}, {"Pr\x81" "fen", "UNDEF"}, {"Neue Zeile", "Z_NEU"}, {"Zeile", "Z_DEF"},
           {"Zuordnen", "Z_ZUO"}, {"Vorlage", "Z_STD"}, {"Einf\x81gen", "Z_EIN"}, {"L\x94schen", "Z_LOE"},
           {"Eingabe", "Z_UMD"}, {"Chart", "Z_CHART"}, {"Spalten", "S_DEF"}, {"Sperren", "S_SPE"},
           {"Elemente", "E_DEF"}, {"Verweise", "E_VER"}, {"Titel", "S_TIT"}, {"Werte l\x94schen", "A_LOE"},
           {"Einstellung", "EINSTELL"}});
  auswahl("FI $BERECH", "BWA berechnen ?", {{"Ja", "JA"}, {"Nein", "NEIN"}});
  // The line mask: Zuordnen opens the assignments of the kind the line has
  // (F7 on the kind writes it to the line at once).
  definition::maske("E", "FI $ZEILE",
                    {{"I", "  1", "/T<Zeile/T>", 0, 4, 10, " 13", " 70", 0},
                     {"T", "  1", "'Art (F7: Auswahl)'", 20, 1, 1, "", "", 0},
                     {"T", "  2", "'Bezeichnung'", 20, 2, 1, "", "", 0},
                     {"T", "  3", "'Seite (SALDO ...)'", 20, 3, 1, "", "", 0},
                     {"T", "  4", "'Eingabe (J)'", 20, 4, 1, "", "", 0},
                     {"T", "  5", "'Null leer (J)'", 20, 5, 1, "", "", 0},
                     {"M", "  1", "'Speichern'", 10, 7, 5, "=-9", "=-9", 0},
                     {"M", "  2", "'Zuordnen'", 10, 7, 18, "=-5", "z28_zuord(1)", 0},
                     {"M", "  3", "'Abbruch'", 10, 7, 31, "=27", "=27", 0}});
  // The labels were written with maske() because this dialog has buttons of its own, so labels and
  // fields are tied together by nothing but their row numbers 1 to 5. z28_NachZuord() hangs on the
  // kind field.
  definition::felder("FI $ZEILE", {E{"  1", "BWA->ART", 1, 1, 22, "!", "z28_NachZuord()"},
                                   E{"  2", "BWA->BEZEICH", 40, 2, 22, ""}, E{"  3", "BWA->BUCH_SH", 6, 3, 22, "@!"},
                                   E{"  4", "BWA->EINGABE", 1, 4, 22, "!"}, E{"  5", "BWA->NULL", 1, 5, 22, "!"}});
  // The answers are the one-character kind codes stored in BWA->ART. They return in the list names
  // "FI $ZUORD " + code, in artTexte below and in the lines of the demo evaluations, so a new kind
  // has to be entered in all the places that apply to it.
  auswahl("FI $ZUORD ART", "Zeilenart",
          {{"Text", " "}, {"Eingabe", "1"}, {"Gruppe", "0"}, {"Konten", "2"}, {"Summe", "3"}, {"Differenz", "4"},
           {"Prozent", "5"}, {"Zeilenbezug", "6"}, {"SuSa Saldo", "7"}, {"SuSa Verkehr", "8"}, {"Andere BWA", "9"},
           {"Kostenstellen", "A"}});
  auswahl("FI $ZUORD SH", "Seite", {{"Saldo", "SALDO"}, {"-Saldo", "-SALDO"}, {"Soll", "SOLL"}, {"Haben", "HABEN"}});
  // Upper and lower case are different answers here: "S" is the debit amount and "s" the same with
  // its sign turned, likewise "H" and "h". The answer must not be converted to upper case on its
  // way to the assignment.
  auswahl("FI $ZUORD SUSA", "Betrag",
          {{"Saldo", " "}, {"-Saldo", "-"}, {"Soll", "S"}, {"-Soll", "s"}, {"Haben", "H"}, {"-Haben", "h"}});
  hinweis("FI $KEIN ZUORD", "Die Zeile braucht Zuordnungen ihrer Art !");
  hinweis("FI $ZUORD LOE", "Die Zeile hat noch Zuordnungen: erst diese l\x94schen !");
  hinweis("FI $FALSCHE KST", "Auf diesem Konto werden keine Kostenstellen gebucht !");
  hinweis("FI $KEIN UMDEF", "Nur Kontenzeilen k\x94nnen auf Eingabe umgestellt werden !");
  // These entries edit memory variables and not table fields, so the variables have to exist
  // before the mask is opened. The same goes for the other masks below whose fields carry no
  // alias.
  definition::eingabe("FI $EINSTELL", "BWA-Einstellungen",
                      {{"Kostenstellen aufteilen (J)", E{"  1", "cKSTAufteil", 1, 1, 30, "!"}},
                       {"Runden (J)", E{"  2", "cRunden", 1, 2, 30, "!"}},
                       {"Kostenstelle (F7)", E{"  3", "cKSTFilter", 10, 3, 30, "", "z28_FILTER()"}},
                       {"Ausgegrenzte Konten", E{"  4", "cAusgKonten", 40, 4, 30, ""}}});
  // The output dialog: the months the period columns show, compute first
  // (J), then print (F10), spreadsheet (F4), designer (F3) or the
  // hand-over to unattended production (F6).
  definition::maske("E", "FI $DRUCK",
                    {{"I", "  1", "/T<BWA Druck/Excel/T>", 0, 4, 10, " 11", " 70", 0},
                     {"T", "  1", "'Vorher berechnen (J)'", 24, 1, 1, "", "", 0},
                     {"T", "  2", "'Von Periode (JJJJ/MM)'", 24, 2, 1, "", "", 0},
                     {"T", "  3", "'Bis Periode (JJJJ/MM)'", 24, 3, 1, "", "", 0},
                     {"M", "  1", "'Drucken'", 10, 5, 2, "=-9", "=-9", 0},
                     {"M", "  2", "'Excel'", 8, 5, 14, "=-3", "=-3", 0},
                     {"M", "  3", "'Designer'", 10, 5, 24, "=-2", "=-2", 0},
                     {"M", "  4", "'Hosting'", 9, 5, 36, "=-5", "=-5", 0},
                     {"M", "  5", "'Abbruch'", 9, 5, 47, "=27", "=27", 0}});
  // The rows 1 to 3 must match those of the three labels above. The periods are seven characters
  // with a slash (2024/01), whereas the column table holds them as six digits (202401).
  definition::felder("FI $DRUCK", {E{"  1", "cBerechLauf", 1, 1, 26, "!"}, E{"  2", "cVPeriode", 7, 2, 26, ""},
                                   E{"  3", "cBPeriode", 7, 3, 26, ""}});
  definition::eingabe("FI BWA HOSTING", "BWA Hosting",
                      {{"Ergebnisdatei (.XLS/.PDF/.RTF)", E{"  1", "cHostingDatei", 80, 1, 32, ""}},
                       {"Vorherigen Auftrag aufgeben (J)", E{"  2", "cBatchVorher", 1, 2, 32, "!"}}},
                      false, "\x9a" "bergeben");
  // The cross report of an evaluation without columns: the periods, F7
  // chooses the cost centres (Enter toggles one, F9 takes all), F10 prints.
  definition::eingabe("FI $DRUCK KST", "BWA Druck/Excel",
                      {{"Von Periode (JJJJ/MM)", E{"  1", "cVPeriode", 7, 1, 26, ""}},
                       {"Bis Periode (JJJJ/MM)", E{"  2", "cBPeriode", 7, 2, 26, ""}},
                       {"Kostenstellen (F7)", E{"  3", "cKSTAuswahl", 1, 3, 26, "", "z28_AuswKST(1)"}}},
                      false, "Drucken");
  // One function serves the whole choice and tells the cases apart by its argument: 1 from the
  // output dialog's F7, 2 for the mark shown in the first column, -6 to toggle a cost centre and
  // -8 to take all.
  liste("FI $KST WAHL", "Kostenstellen", "INFO->ART = 'KO'",
        {{"", "z28_AuswKST(2)", 2}, {"Kst", "LEFT(INFO->KEY1, 10)", 10}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}},
        {{"W\x84hlen", "=13", "z28_AuswKST(-6)"}, {"Alle", "=-8", "z28_AuswKST(-8)"}, {"Ende", "=27", "=27"}});
  // Without buttons the button loop of liste() writes nothing; the list is for looking at and is
  // left with the key 27 of its frame.
  liste("FI $KST SAY", "Gew\x84hlte Kostenstellen", "",
        {{"Kst", "KSTWAHL->KST", 10}, {"Bezeichnung", "KSTWAHL->BEZ", 30}}, {});
  definition::eingabe("FI $EINGABE LOE", "Eingabewerte l\x94schen",
                      {{"Werte l\x94schen (J)", E{"  1", "cWertLoe", 1, 1, 26, "!"}},
                       {"Texte l\x94schen (J)", E{"  2", "cTextLoe", 1, 2, 26, "!"}}});
  liste("FI $EINGABE UMD", "Eingabezeilen", "SNR = ''", {{"Nr", "BWA->SNR", 5}, {"A", "BWA->ART", 1}, {"E", "BWA->EINGABE", 1},
                                                 {"Bezeichnung", "LEFT(BWA->BEZEICH, 40)", 40}},
        {{"Umschalten", "=13", "z28_EingUmd()"}, {"Ende", "=27", "=27"}});
  // The list and the button work on the column table's current record: z28_Sperre() gets no
  // argument and has to take the column from BWASP's position.
  liste("FI $SPALTE SPER", "Gesperrte Spalten", "", {{"Sp", "BWASP->SPALTE", 2}, {"Bezeichnung", "BWASP->BEZEICH", 20},
                                                     {"Gesperrt", "BWASP->GESPERRT", 8}},
        {{"Umschalten", "=13", "z28_Sperre()"}, {"Ende", "=27", "=27"}});
  liste("FI $BERECH", "Spalten", "", {{"Sp", "BWASP->SPALTE", 2}, {"Bezeichnung", "BWASP->BEZEICH", 20},
                                      {"Art", "BWASP->ART", 3}, {"Von", "BWASP->VONART", 6}, {"Bis", "BWASP->BISART", 6}},
        {{"Ende", "=27", "=27"}});
  liste("FI $TITEL", "Titel", "", {{"Von", "STR(BWATIT->VONSPALTE, 2)", 3}, {"Bis", "STR(BWATIT->BISSPALTE, 2)", 3},
                                   {"Titel", "BWATIT->TITEL", 40}},
        {{"Neu", "=28", "z28_titel(28)"}, {"\x8endern", "=-1", "z28_titel(-1)"}, {"L\x94schen", "=-4", "z28_titel(-4)"},
         {"Ende", "=27", "=27"}});
  definition::eingabe("FI $TITEL", "Titel",
                      {{"Von Spalte", E{"  1", "BWATIT->VONSPALTE", 2, 1, 22, "99"}},
                       {"Bis Spalte", E{"  2", "BWATIT->BISSPALTE", 2, 2, 22, "99"}},
                       {"Titel", E{"  3", "BWATIT->TITEL", 40, 3, 22, ""}},
                       {"Drucktitel", E{"  4", "BWATIT->TITEL1", 40, 4, 22, ""}},
                       {"Drucktitel 2", E{"  5", "BWATIT->TITEL2", 40, 5, 22, ""}}});
  // The assignment lists of the kinds and their pickers.
  const std::string eigene = "SNR + SPALTE + ART = cSnr + cSpalte + cArt";
  const std::vector<definition::Spalte> kontoSpalten = {{"Konto", "BWAZE->KONTONR", 7}, {"KSt", "BWAZE->KST", 10},
                                                        {"VZ", "BWAZE->ZUORD_VZ", 2}};
  // The kinds that name accounts directly share one layout. The nine buttons are more than six, so
  // the list gets the taller foot and "Alle Deb." starts its upper row.
  for (const char* art : {"2", "7", "8"})
    liste(std::string("FI $ZUORD ") + art, "Zuordnungen", eigene, kontoSpalten,
          {{"Neu", "=28", "z28_zuein(28)"},       {"L\x94schen", "=-4", "z28_zuein(-4)"},
           {"Kostenst.", "=-6", "z28_zuein(-6)"},  {"Seite", "=-8", "z28_zuein(-8)"},
           {"Vorzeichen", "=-18", "z28_zuein(-18)"}, {"Ende", "=27", "=27"},
           {"Alle Deb.", "=-1", "z28_zuein(-1)"},  {"Alle Kre.", "=-2", "z28_zuein(-2)"},
           {"Betrag", "=-28", "z28_zuein(-28)"}});
  // The picker over the chart of accounts for the same kinds. Its first column calls z28_zuok(0)
  // for every row shown and prints a star when the answer is -1; the other arguments act on the
  // row. The query with 0 must therefore keep its answer and should move nothing.
  for (const char* art : {"2", "7", "8"})
    liste(std::string("FI $ZUORD ") + art + " DEF", "Konten", "ART = 'S'",
          {{"*", "IF(z28_zuok(0) == -1, '*', ' ')", 1}, {"Konto", "KTO->KONTONR", 7},
           {"Bezeichnung", "LEFT(KTO->KONTOBEZ, 40)", 40}},
          {{"W\x84hlen", "=-6", "z28_zuok(-6)"}, {"Suchen", "=-3", "z28_zuok(-3)"}, {"Weiter", "=-8", "z28_zuok(-8)"},
           {"Ende", "=27", "=27"}});
  definition::eingabe("FI $ZUORD SUCHE", "Konto suchen",
                      {{"Kontoart", E{"  1", "cKTOArt", 1, 1, 16, "!"}}, {"Konto", E{"  2", "cKontoNr", 7, 2, 16, ""}}},
                      false, "Suchen");
  // The cost centres that narrow an account are records of their own, kind "K", found through the
  // account number added to the condition. cKontoNr has to be seven characters for the comparison
  // to hold. The arguments 1 and 4 let z28_zuein() distinguish this list from the main one, which
  // sends 28 and -4.
  liste("FI $ZUORD 2K", "Kostenstellen des Kontos", "SNR + SPALTE + ART + KONTONR = cSnr + cSpalte + 'K' + cKontoNr",
        {{"Konto", "BWAZE->KONTONR", 7}, {"KSt", "BWAZE->KST", 10}},
        {{"Neu", "=28", "z28_zuein(1)"}, {"L\x94schen", "=-4", "z28_zuein(4)"}, {"Ende", "=27", "=27"}});
  const std::vector<definition::Spalte> kstSpalten = {{"KSt", "LEFT(INFO->KEY1, 10)", 10},
                                                      {"Bezeichnung", "LEFT(INFO->TEXT1, 40)", 40}};
  liste("FI $ZUORD 2KDEF", "Kostenstellen", "ART = 'KO'", {{"*", "IF(z28_kstok(0) == -1, '*', ' ')", 1}, kstSpalten[0], kstSpalten[1]},
        {{"W\x84hlen", "=-6", "z28_kstok(-6)"}, {"Ende", "=27", "=27"}});
  liste("FI $ZUORD A", "Kostenstellen", eigene, {{"KSt", "BWAZE->KST", 10}, {"Bis", "BWAZE->KST2", 10}},
        {{"Neu", "=28", "z28_zuein(28)"}, {"L\x94schen", "=-4", "z28_zuein(-4)"}, {"Seite", "=-8", "z28_zuein(-8)"},
         {"Ende", "=27", "=27"}});
  liste("FI $ZUORD A DEF", "Kostenstellen", "ART = 'KO'",
        {{"*", "IF(z28_kstok(0) == -1, '*', ' ')", 1}, kstSpalten[0], kstSpalten[1]},
        {{"W\x84hlen", "=-6", "z28_kstok(-6)"}, {"Ende", "=27", "=27"}});
  // For a group line the account field holds the key of the group, for example MAT, and KST and
  // KST2 hold a range of cost centres. The field's width of seven is also the length limit of the
  // group keys.
  liste("FI $ZUORD 0", "BWA-Gruppen", eigene, {{"Gruppe", "BWAZE->KONTONR", 7}, {"KSt von", "BWAZE->KST", 10},
                                               {"KSt bis", "BWAZE->KST2", 10}},
        {{"Neu", "=28", "z28_zuein(28)"}, {"\x8endern", "=-1", "z28_zuein(-1)"}, {"L\x94schen", "=-4", "z28_zuein(-4)"},
         {"Seite", "=-8", "z28_zuein(-8)"}, {"Ende", "=27", "=27"}});
  // The blank at the end belongs to the mask's name; the second mask below carries the same
  // beginning followed by ALT.
  definition::eingabe("FI $GRUPPE ", "BWA-Gruppe",
                      {{"Gruppe", E{"  1", "BWAZE->KONTONR", 7, 1, 20, "@!"}},
                       {"Kostenstelle von", E{"  2", "BWAZE->KST", 10, 2, 20, ""}},
                       {"Kostenstelle bis", E{"  3", "BWAZE->KST2", 10, 3, 20, ""}}});
  definition::eingabe("FI $GRUPPE ALT", "BWA-Gruppe",
                      {{"Gruppe", E{"  1", "BWAZE->KONTONR", 7, 1, 20, "@!"}},
                       {"Kostenstelle", E{"  2", "BWAZE->KST", 10, 2, 20, ""}}});
  // The kinds that compute from other lines reuse the assignment fields: KST holds the number of
  // the line referred to, in its first five characters. A sum keeps its sign in ZUORD_VZ, while
  // the other three kinds keep the operand's number, 1 or 2, in the first character of KONTONR.
  for (const char* art : {"3", "4", "5", "6"}) {
    const bool summe = std::string(art) == "3";
    liste(std::string("FI $ZUORD ") + art, "Zeilen", eigene,
          {{summe ? "VZ" : "Op", summe ? "BWAZE->ZUORD_VZ" : "LEFT(BWAZE->KONTONR, 1)", 2}, {"Zeile", "LEFT(BWAZE->KST, 5)", 5}},
          {{"Neu", "=10", "z28_zuein(10)"}, {"L\x94schen", "=-4", "z28_zuein(-4)"}, {"Ende", "=27", "=27"}});
    // The function name becomes part of the mask's expressions. Both functions are used alike: 0
    // asks for the mark, 1 and 2 assign the line, as plus and minus in a sum or as first and
    // second operand otherwise.
    const std::string f = summe ? "z28_sumok" : "z28_difok";
    liste(std::string("FI $ZUORD ") + art + " DEF", "Zeilen", "SNR = ''",
          {{"*", "IF(" + f + "(0) == -1, '*', ' ')", 1}, {"Nr", "BWA->SNR", 5}, {"Bezeichnung", "LEFT(BWA->BEZEICH, 40)", 40}},
          {{summe ? "Plus" : "Operand 1", "=-6", f + "(1)"}, {summe ? "Minus" : "Operand 2", "=-7", f + "(2)"},
           {"Ende", "=27", "=27"}});
  }
  // The column list, the column mask and the kind dialogs.
  liste("FI $SPALTE DEF", "Spalten", "",
        {{"Sp", "BWASP->SPALTE", 2}, {"Bezeichnung", "BWASP->BEZEICH", 20}, {"Art", "LEFT(bwasp_art(), 30)", 30},
         {"Bed.", "BWASpaltenFilter()", 4}, {"Dr", "BWASP->D_KEINDR", 2}},
        {{"Neu", "=28", "z28_spalte(28)"},         {"\x8endern", "=-1", "z28_spalte(-1)"},
         {"L\x94schen", "=-4", "z28_spalte(-4)"},  {"Druck", "=-5", "z28_spalte(-5)"},
         {"Bedingung", "=-7", "z28_spalte(-7)"},   {"Ende", "=27", "=27"},
         {"Jahr +", "=-6", "z28_spalte(-6)"},      {"Jahr -", "=-8", "z28_spalte(-8)"}});
  // The meaning of VONART and BISART depends on the kind entered here, which is why bwasp_defart()
  // hangs on that field and the details are asked for in the dialogs named after the kinds.
  definition::eingabe("FI $SPALTE", "Spalte",
                      {{"Bezeichnung", E{"  1", "BWASP->BEZEICH", 20, 1, 22, ""}},
                       {"Art (0-6)", E{"  2", "BWASP->ART", 1, 2, 22, "9", "bwasp_defart()"}},
                       {"Breite", E{"  3", "BWASP->LG", 3, 3, 22, "999"}},
                       {"Druckbreite", E{"  4", "BWASP->D_LG", 3, 4, 22, "999"}},
                       {"Kostenstelle", E{"  5", "BWASP->KST", 10, 5, 22, ""}}});
  // For a period column the two fields hold year and month in one text such as 202401; here they
  // are entered apart, as 2024 and 01.
  definition::eingabe("FI $SPALTE ART2", "Perioden",
                      {{"Von Jahr", E{"  1", "cVonJ", 4, 1, 16, "9999"}}, {"Von Monat", E{"  2", "cVonM", 2, 2, 16, "99"}},
                       {"Bis Jahr", E{"  3", "cBisJ", 4, 3, 16, "9999"}}, {"Bis Monat", E{"  4", "cBisM", 2, 4, 16, "99"}}});
  liste("FI $SPALTE ART3", "Summenspalten", "",
        {{"Sp", "BWASP->SPALTE", 2}, {"Bezeichnung", "BWASP->BEZEICH", 20}, {"", "z28_SpSayPlus()", 6}},
        {{"Plus", "=43", "z28_SpAdd(1)"}, {"Minus", "=45", "z28_SpAdd(-1)"}, {"Ende", "=27", "=27"}});
  // For these kinds VONART and BISART hold two-digit column numbers in place of periods. Kind 3
  // gets this entry mask in addition to the list of the same name above; the mask kinds "E" and
  // "S" keep them apart.
  for (const char* art : {"3", "4", "5"})
    definition::eingabe(std::string("FI $SPALTE ART") + art, "Spalten",
                        {{"Spalte A", E{"  1", "BWASP->VONART", 2, 1, 22, "99"}},
                         {"Spalte B", E{"  2", "BWASP->BISART", 2, 2, 22, "99"}},
                         {"Abweichung (J)", E{"  3", "cAbw", 1, 3, 22, "!"}}});
  // The reference column is asked for here and the reference line is picked in FI $BEZUG DEF. In
  // the demo's "Anteil Umsatz %" BISART is "02" for the column and VONART is "    2" for the line.
  definition::eingabe("FI $SPALTE ART6", "Bezugsspalte", {{"Spalte", E{"  1", "BWASP->BISART", 2, 1, 16, "99"}}});
  liste("FI $BEZUG DEF", "Bezugszeile", "SNR = ''",
        {{"Nr", "BWA->SNR", 5}, {"Bezeichnung", "LEFT(BWA->BEZEICH, 40)", 40}, {"", "z28_saybezug()", 16}},
        {{"W\x84hlen", "=13", "z28_defbezug()"}, {"Ende", "=27", "=27"}});
  // The two entries of 60 give 120 characters, the same length as the four pieces of 30 that make
  // up a stored condition. BWABeding_check() hangs on the second entry, where the text is
  // complete.
  definition::eingabe("FI $BEDING", "Spaltenbedingung",
                      {{"Bedingung", E{"  1", "cBeding1", 60, 1, 12, ""}},
                       {"", E{"  2", "cBeding2", 60, 2, 12, "", "BWABeding_check()"}},
                       {"KSt-Gruppe", E{"  3", "cGruppe", 7, 3, 12, ""}}});
  // Titles and elements: the kind texts of the cells, the element list of a
  // line over the columns and the element mask.
  const std::vector<std::pair<const char*, const char*>> artTexte = {
      {" ", "Text"},          {"0", "BWA-Gruppe"},     {"1", "Eingabe"},         {"2", "Konten"},
      {"3", "Summe"},         {"4", "Differenz"},      {"5", "Prozent"},         {"6", "Zeilenbezug"},
      {"7", "SuSa Saldo"},    {"8", "SuSa Verkehr"},   {"9", "Andere BWA"},      {"A", "Kostenstellen"}};
  // Here the text is passed as it is, without the inner quotes that labels get elsewhere. The
  // names end in the kind code, so the text of a cell can be fetched by its kind; the text for a
  // blank kind has a name ending in a blank.
  for (const auto& [art, t] : artTexte)
    definition::maske("T", std::string("Z28 ZUORD ") + art, {{"T", "  1", t, 26, 0, 0, "", "", 0}});
  liste("FI $ELEM DEF", "Elemente der Zeile", "",
        {{"Sp", "BWASP->SPALTE", 2}, {"Bezeichnung", "BWASP->BEZEICH", 20}, {"Art", "bwaEl_art()", 33}},
        {{"Definieren", "=28", "z28_ElDef(28)"}, {"L\x94schen", "=-4", "z28_ElDef(-4)"}, {"Ende", "=27", "=27"}});
  definition::eingabe("FI $ELEM", "Element",
                      {{"Art (F7: Auswahl)", E{"  1", "cArt", 1, 1, 22, "!", "z28_NachEle()"}}});
  // Entered values: the column list of a line, the value mask, the single
  // amounts of a cell.
  liste("FI $WERTE XEIN", "Eingabewerte", "",
        {{"Sp", "BWASP->SPALTE", 2}, {"Bezeichnung", "BWASP->BEZEICH", 20}, {"Wert", "z28_wertedisp()", 17}},
        {{"Wert", "=13", "z28_getwert(13)"}, {"Einzelwerte", "=-1", "z28_lwerte(BWASP->SPALTE)"},
         {"Ende", "=27", "=27"}});
  definition::eingabe("FI $WERTE XEIN", "Wert", {{"Wert", E{"  1", "nWert", 15, 1, 12, "@E 999,999,999.99", "", 2}}});
  // The condition reads the line from the current record of BWA and the column from cSpalte, so
  // both must stay where they are while the list is open.
  liste("FI $WERTE LEIN", "Einzelwerte", "SNR + SPALTE = BWA->SNR + cSpalte",
        {{"Text", "LEFT(BWALE->TEXT, 40)", 40}, {"Betrag", "TRANSFORM(BWALE->BETRAG, '@E 999,999,999.99')", 15}},
        {{"Neu", "=28", "z28_lEin(28)"}, {"\x8endern", "=-1", "z28_lEin(-1)"}, {"L\x94schen", "=-4", "z28_lEin(-4)"},
         {"Ende", "=27", "=27"}});
  definition::eingabe("FI $WERTE LEIN", "Einzelwert",
                      {{"Text", E{"  1", "BWALE->TEXT", 40, 1, 12, ""}},
                       {"Betrag", E{"  2", "BWALE->BETRAG", 15, 2, 12, "@E 999,999,999.99", "", 2}}});
  hinweis("FI $KEIN EFELD", "Die Zeile hat keine Eingabefelder !");
  // References to lines of other evaluations.
  const std::vector<definition::Spalte> verweisSpalten = {
      {"Sp", "BWAAND->SPALTE", 2},        {"Firma", "BWAAND->FIRMA_NAME", 10}, {"BWA", "BWAAND->BWA_NR", 3},
      {"Zeile", "BWAAND->BWA_SNR", 5},    {"Bezeichnung", "LEFT(BWAAND->BWA_BEZEIC, 30)", 30},
      {"VZ", "BWAAND->ZUORD_VZ", 2}};
  liste("FI $ZUORD 9", "Verweise der Zeile", "SNR + SPALTE = cSnr + cSpalte", verweisSpalten,
        {{"Neu", "=28", "z28_getAnd(28)"}, {"Zeilen", "=-1", "z28_getAnd(-1)"}, {"Spalte", "=-2", "z28_getAnd(-2)"},
         {"L\x94schen", "=-4", "z28_getAnd(-4)"}, {"Ende", "=27", "=27"}});
  // The same columns, led by the line number and without the description (index 4). They are
  // picked by position, so a change to the order in verweisSpalten changes this list as well.
  liste("FI $ZUORD 9ALLE", "Alle Verweise", "SNR <> '     '",
        {{"Zeile", "BWAAND->SNR", 5}, verweisSpalten[0], verweisSpalten[1], verweisSpalten[2], verweisSpalten[3],
         verweisSpalten[5]},
        {{"Zeilen", "=-1", "z28_getAnd(-1)"}, {"Spalte", "=-2", "z28_getAnd(-2)"}, {"L\x94schen", "=-4", "z28_getAnd(-4)"},
         {"Drucken", "=-5", "z28_getAnd(-5)"}, {"Umh\x84ngen", "=-6", "z28_getAnd(-6)"}, {"Ende", "=27", "=27"}});
  // In this list and the next two, Enter is both the key and the action: the list closes and the
  // choice is the record on which the area has been left.
  liste("FI $FIRMA", "Firmen", "", {{"Nr", "STR(FIRMA->(RECNO()), 3)", 3}, {"Name", "LEFT(FIRMA->NAME, 40)", 40}},
        {{"W\x84hlen", "=13", "=13"}, {"Ende", "=27", "=27"}}, true);
  // The evaluation's number is the record number in the catalogue, shown with two digits, which is
  // the same rule familie() follows when it fills the catalogue.
  liste("FI $BWA WAHL", "BWA", "", {{"Nr", "STRZERO(ZWIBWA->(RECNO()), 2)", 2}, {"Name", "ZWIBWA->BWA_NAME", 40}},
        {{"W\x84hlen", "=13", "=13"}, {"Ende", "=27", "=27"}}, true);
  liste("FI $SPALTE ART9", "Spalten", "", {{"Sp", "ZWIBWASP->SPALTE", 2}, {"Bezeichnung", "ZWIBWASP->BEZEICH", 20}},
        {{"W\x84hlen", "=13", "=13"}, {"Ende", "=27", "=27"}}, true);
  // The alias ZWIBWA stands for the lines table here but for the catalogue in FI $BWA WAHL, so the
  // one has to be closed before the other is opened under that name. The codes 43 and 45 are the
  // characters + and -.
  liste("FI $ZUORD 9 DEF", "Zeilen der BWA", "SNR = ''",
        {{"", "z28_And(0)", 6}, {"Nr", "ZWIBWA->SNR", 5}, {"Bezeichnung", "LEFT(ZWIBWA->BEZEICH, 40)", 40}},
        {{"Plus", "=43", "z28_And(1)"}, {"Minus", "=45", "z28_And(2)"}, {"Ende", "=27", "=27"}});
  definition::eingabe("FI $SPALTE VER", "Verweis",
                      {{"Spalte der BWA", E{"  1", "BWAAND->BWA_SPALTE", 2, 1, 20, "99"}},
                       {"Vorzeichen", E{"  2", "BWAAND->ZUORD_VZ", 1, 2, 20, ""}}});
  definition::eingabe("FI $BWA NR", "Andere BWA", {{"BWA-Nr.", E{"  1", "cNrBWA", 2, 1, 16, "99"}}});
  hinweis("FALSCHE", "Falsche Auswahl !");
  hinweis("DATEI IN BENUTZ", "Datei ist in Benutzung !");
  // The standard templates.
  hinweis("FI $STDBWA", "Vorlagen nur in eine leere BWA (h\x94" "chstens zwei Zeilen) !");
  definition::eingabe("FI $STDBWA", "Standard-BWA", {{"Vorlage Nr.", E{"  1", "cBWANr", 2, 1, 16, ""}}});
  // The completeness check and its result list.
  // Left with F10 (print), F9 (spreadsheet) or Esc.
  definition::maske("E", "FI $UNDEF",
                    {{"I", "  1", "/T<BWA pr\x81" "fen/T>", 0, 4, 10, "  9", " 70", 0},
                     {"T", "  1", "'Druckarten (1-6)'", 20, 1, 1, "", "", 0},
                     {"M", "  1", "'Drucken'", 10, 3, 5, "=-9", "=-9", 0},
                     {"M", "  2", "'Excel'", 8, 3, 18, "=-8", "=-8", 0},
                     {"M", "  3", "'Abbruch'", 10, 3, 30, "=27", "=27", 0}});
  // Six characters, one for each of the result kinds 1 to 6 that are to be printed; "23" would ask
  // for two of them.
  definition::felder("FI $UNDEF", {E{"  1", "cDruckArten", 6, 1, 22, ""}});
  // The check's progress window: the running phase's text and one bar.
  definition::maske("M", "FI $PROGRESS",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  auswahl("FI $UNDEF SORT", "Zuerst ab Art",
          {{"1 definiert", "1"}, {"2 nicht def.", "2"}, {"3 mit Werten", "3"}, {"4 mehrmals", "4"},
           {"5 fehlerhaft", "5"}, {"6 Kostenst.", "6"}});
  auswahl("FI $UNDEF FILTER", "Ausgegrenzte nach hinten ?", {{"Ja", "J"}, {"Nein", "N"}});
  // The condition links the assignments to the current record of the result list by account and
  // cost centre together, so an account without cost centre does not bring up its assignments with
  // one.
  liste("FI $WO IN BWA", "Zuordnungen des Kontos", "KONTONR + KST = BWAUN->KONTONR + BWAUN->KST",
        {{"Zeile", "BWAZE->SNR", 5}, {"Sp", "BWAZE->SPALTE", 2}, {"A", "BWAZE->ART", 1}, {"Konto", "BWAZE->KONTONR", 7},
         {"KSt", "BWAZE->KST", 10}},
        {{"W\x84hlen", "=13", "=13"}, {"Ende", "=27", "=27"}}, true);
  definition::eingabe("FI $KTO VON BIS", "Ausgrenzen",
                      {{"Konto von", E{"  1", "cVon", 7, 1, 20, ""}}, {"Konto bis", E{"  2", "cBis", 7, 2, 20, ""}},
                       {"Kostenstelle von", E{"  3", "cVKST", 10, 3, 20, ""}},
                       {"Kostenstelle bis", E{"  4", "cBKST", 10, 4, 20, ""}}});
  liste("FI $UNDEF LISTE", "Undefinierte Konten", "",
        {{"A", "BWAUN->ART", 1}, {"Konto", "BWAUN->KONTONR", 7}, {"KSt", "BWAUN->KST", 10},
         {"Aus", "BWAUN->AUSGRENZEN", 3}, {"Text", "LEFT(z28_UndefFehl(BWAUN->ART), 30)", 30}},
        {{"Sortieren", "=28", "z28_UDisp(28)"}, {"Wo", "=-1", "z28_UDisp(-1)"}, {"L\x94schen", "=-4", "z28_UDisp(-4)"},
         {"Ausgrenzen", "=-6", "z28_UDisp(-6)"}, {"Bereich", "=-7", "z28_UDisp(-7)"}, {"Ende", "=27", "=27"}});
  hinweis("FI $GESPERRT", "Die Spalte ist gesperrt !");
  hinweis("FI $LOESCH", "Nur die letzte Spalte kann gel\x94scht werden !");
  // Ends the writing begun with maskenOeffnen(); a further mask has to be added above this call.
  definition::maskenSchliessen();
}


// Cost centre 300 beside the chart's 100 and 200, the split of 200 ("K1":
// 60 % to 100, 40 % to 300) and the salaries account 4120, which keeps
// cost centres like 4930; the bookings on them come with the demo's
// bookings.
void kostenstellen() {
  // Works on the areas INFO and KTO that the caller has open and does nothing at all unless both
  // are there. Each part looks for its own record first, so a repeated run adds no duplicates.
  table::WorkArea* info = table::areaByAlias("INFO");
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!info || !kto) return;
  // The searches below build their key from ART and KEY1, so this order must be active first. The
  // padding matters too: without it "KO300" could also be met by a cost centre 3001.
  info->setOrder(1);
  if (!info->seek(Value("KO" + pad("300", 15)), false)) {
    info->append();
    text(*info, "ART", "KO");
    text(*info, "KEY1", "300");
    text(*info, "TEXT1", "Vertrieb Au\xe1" "endienst");
    info->unlock();
  }
  if (!info->seek(Value("K1" + pad("200", 10)), false)) {
    // One record for each target, with the source in KEY1, the target in KEY2 and the percentage
    // as text in TEXT1. The shares have to add up to 100: of 1000.00 booked on 200, 600.00 belong
    // to 100 and 400.00 to 300.
    for (const auto& [ziel, prozent] : {std::pair<const char*, const char*>{"100", "60.00"}, {"300", "40.00"}}) {
      info->append();
      text(*info, "ART", "K1");
      text(*info, "KEY1", "200");
      text(*info, "KEY2", ziel);
      text(*info, "TEXT1", prozent);
      info->unlock();
    }
  }
  kto->setOrder(1);
  // An account that exists already is left as it is, including its cost-centre mark.
  if (!kto->seek(Value(pad("4120", 7)), false)) {
    kto->append();
    text(*kto, "ART", "S");
    text(*kto, "KONTONR", "4120");
    text(*kto, "KONTOBEZ", "Geh\x84lter");
    text(*kto, "SUCHKODE", "GEHALT");
    text(*kto, "B_G", "G");
    text(*kto, "KST_JN", "J");
    text(*kto, "SVORTRAG", "N");
    kto->unlock();
  }
  // The order of the tests matters: the search sets the record, the field is then read from it,
  // and the lock is asked for only when a change is needed. If another user holds the record the
  // account stays unchanged and no message appears.
  if (kto->seek(Value(pad("4930", 7)), false) && feld(*kto, "KST_JN") != "J" && kto->rlock(kto->recno())) {
    text(*kto, "KST_JN", "J");
    kto->commit();
    kto->unlock();
  }
}

// A member family QXZ28<nn> made from the definitions, with the record nn
// of the catalogue; false when the evaluation is there already.
bool familie(int nr, const char* name, const char* ueberschrift) {
  // Must run before the functions that write lines and columns, since they open the tables made
  // here. The callers stop when it answers false, which is what protects an evaluation the clerk
  // has changed in the meantime.
  const std::string ordner = datenOrdner();
  const std::string b = ordner + "QXZ28" + nr2(nr);
  // The lines table alone decides. A changed demo definition therefore does not reach a folder
  // that already has this evaluation.
  if (Qxfile(b + ".DBF")) return false;
  // The suffix names the member: for evaluation 02 the lines are QXZ2802.DBF, the columns
  // QXZ2802S.DBF and the assignments QXZ2802Z.DBF.
  for (const auto& m : mitglieder()) {
    if (m.suffix == "U") continue;
    table::createTable(b + m.suffix + ".DBF", m.felder);
  }
  table::KeepArea keep;
  table::WorkArea* sys = oeffne(ordner + "QXZ28SYS.DBF", "DEMOSYS", false);
  // The record number is the evaluation's number, so the catalogue is filled with blank records up
  // to it: with an empty catalogue, number 3 appends three records; with two present, one.
  while (sys && sys->lastRec() < static_cast<std::uint32_t>(nr)) {
    sys->append();
    sys->commit();
    sys->unlock();
  }
  if (sys) {
    sys->goTo(static_cast<std::uint32_t>(nr));
    // The catalogue is opened shared and the record may be held elsewhere. In that case the names
    // stay blank, yet the family counts as made and its contents are still written.
    if (sys->rlock(sys->recno())) {
      text(*sys, "BWA_NAME", name);
      text(*sys, "UEBERSCHR", ueberschrift);
      // Numbers 1, 2 and 3 give 6, 12 and 18, so the value differs for each evaluation and rises
      // with its number.
      sys->put("LFDNR", Value(nr * 6));
      sys->put("BEZ_NR", Value(1));
      sys->commit();
      sys->unlock();
    }
  }
  table::closeArea();
  return true;
}

// The position in the list gives the line its number, starting at 1. Inserting a line therefore
// shifts the numbers that assignments, values and references use.
struct DemoZeile {
  const char *bez, *art, *sh, *schrift;
};
// konto and kst change their meaning with the kind: an account and a cost centre for "2" and "K",
// a group key in konto for "0", an operand number in konto and a line number in kst for "4" and
// "5". A line number in kst must be right-aligned to five characters, as "    2".
struct DemoZuord {
  int snr;
  const char *spalte, *art, *konto, *kst, *vz;
};

// The lines and the assignments of an evaluation's family; values of the
// line's value fields F<column> given as {line, column, value}.
void zeilenSchreiben(const std::string& b, const std::vector<DemoZeile>& zeilen, const std::vector<DemoZuord>& zuord,
                     const std::vector<std::tuple<int, int, double>>& werte = {}) {
  // Both tables are opened exclusively under aliases of their own, and nothing is written unless
  // both could be opened, so no lines arise without their assignments.
  table::KeepArea keep;
  table::WorkArea* l = oeffne(b + ".DBF", "DEMOZL", true);
  table::WorkArea* z = oeffne(b + "Z.DBF", "DEMOZE", true);
  if (!l || !z) return;
  char snr[24];
  for (std::size_t i = 0; i < zeilen.size(); ++i) {
    // Right-aligned to five characters, "    1" to "   12", so that the text order is also the
    // numeric order and the number equals the one stored in assignments and references.
    std::snprintf(snr, sizeof snr, "%5zu", i + 1);
    l->append(false);
    text(*l, "SNR", snr);
    text(*l, "ART", zeilen[i].art);
    text(*l, "BEZEICH", zeilen[i].bez);
    text(*l, "BUCH_SH", zeilen[i].sh);
    text(*l, "SCHRIFT", zeilen[i].schrift);
    text(*l, "NULL", "J");
    text(*l, "D_NULL", "J");
    for (const auto& [zeile, spalte, wert] : werte)
      if (zeile == static_cast<int>(i) + 1) l->put("F" + nr2(spalte), Value(wert));
  }
  for (const auto& a : zuord) {
    // The width has to be the same as for the lines above, because the assignments are found
    // through this text.
    std::snprintf(snr, sizeof snr, "%5d", a.snr);
    z->append(false);
    text(*z, "SNR", snr);
    text(*z, "SPALTE", a.spalte);
    text(*z, "ART", a.art);
    text(*z, "KONTONR", a.konto);
    text(*z, "KST", a.kst);
    text(*z, "ZUORD_VZ", a.vz);
  }
  l->commit();
  z->commit();
  // closeArea() works on the selected area, so each alias is selected before it is closed. l and z
  // must not be used after this. The exclusive hold ends here, before the index run gets to the
  // tables.
  table::selectArea("DEMOZL");
  table::closeArea();
  table::selectArea("DEMOZE");
  table::closeArea();
}

// What von and bis hold depends on art: periods for "2", column numbers for "4" and "5", a line
// and a column for "6". Kind "3" leaves them empty and uses sum, one sign for each column.
struct DemoSpalte {
  const char *bez, *art, *von, *bis, *sum, *gesperrt;
};

// The columns of an evaluation's family, each of the width given.
void spaltenSchreiben(const std::string& b, const std::vector<DemoSpalte>& spalten, int breite) {
  table::KeepArea keep;
  table::WorkArea* sp = oeffne(b + "S.DBF", "DEMOSP", true);
  if (!sp) return;
  // Columns are numbered 01, 02 and so on in the order given; von, bis and sum refer to these
  // numbers, so a column put in between changes what the formulas point to.
  int n = 1;
  for (const auto& s : spalten) {
    sp->append(false);
    text(*sp, "SPALTE", nr2(n++));
    text(*sp, "BEZEICH", s.bez);
    text(*sp, "ART", s.art);
    text(*sp, "VONART", s.von);
    text(*sp, "BISART", s.bis);
    text(*sp, "SUMSPALTE", s.sum);
    text(*sp, "GESPERRT", s.gesperrt);
    // One width for all columns of the evaluation and two decimals.
    sp->put("LG", Value(breite));
    sp->put("NKOMMA", Value(2));
  }
  sp->commit();
  table::closeArea();
}

void indexLauf(const std::string& b) {
  // z28_index() takes the base name from the private cBWADatei. Declaring it in a scope of its own
  // leaves the value of an evaluation the caller may have open untouched. The run comes last for
  // each evaluation, after all records have been written and the tables closed.
  lang::PrivateScope scope;
  lang::declarePrivate("cBWADatei", Value(b));
  z28_index();
}

// Evaluation 01 "Kurz-BWA": the month, the year and their difference over
// the demo accounts.
void kurzBWA() {
  if (!familie(1, "Kurz-BWA", "Kurzfristige Erfolgsrechnung")) return;
  const std::string b = datenOrdner() + "QXZ2801";
  // The third column is of kind 4 and takes column 02 less column 01, so a month of 100 and a year
  // of 1200 would show 1100.
  spaltenSchreiben(b, {{"Monat", "2", "202401", "202401", "", ""}, {"Jahr", "2", "202401", "202412", "", ""},
                       {"Differenz", "4", "02", "01", "", ""}},
                   10);
  zeilenSchreiben(b,
                  {{"Kurz-BWA", " ", "", "H"},
                   {"Umsatzerl\x94se", "2", "SALDO", ""},
                   {"Wareneinsatz", "2", "SALDO", ""},
                   {"Raumkosten", "2", "SALDO", ""},
                   {"B\x81robedarf", "2", "SALDO", ""},
                   {"Betriebsergebnis", "3", "", "H"}},
                  {{2, "", "2", "8300", "", ""},
                   {2, "", "2", "8400", "", ""},
                   {3, "", "2", "3400", "", ""},
                   {3, "", "2", "3736", "", ""},
                   {4, "", "2", "4200", "", ""},
                   {5, "", "2", "4930", "", ""},
                   {6, "", "3", "", "    2", "+"},
                   {6, "", "3", "", "    3", "+"},
                   {6, "", "3", "", "    4", "+"},
                   {6, "", "3", "", "    5", "+"}});
  indexLauf(b);
}

// Evaluation 02 "KSt-BWA": the quarter and the year, the year of cost
// centre 100 (a column condition "Z8"), the year less the quarter, the
// change in percent, the year without cost centre 100 (a column sum over
// signs), each line's share of the revenue and a locked plan column; lines
// of every kind that takes values from the accounts, the formulas over
// them, a reference to the result of evaluation 01 and a cost centre; the
// chart over the result line (QXLISTEBWA.DBI of the demo).
void kstBWA() {
  if (!familie(2, "KSt-BWA", "Erfolgsrechnung nach Kostenstellen")) return;
  const std::string ordner = datenOrdner();
  const std::string b = ordner + "QXZ2802";
  spaltenSchreiben(b,
                   {{"Quartal 1", "2", "202401", "202403", "", ""},
                    {"Jahr", "2", "202401", "202412", "", ""},
                    {"Jahr KSt 100", "2", "202401", "202412", "", ""},
                    {"Abweichung", "4", "02", "01", "", ""},
                    {"Ver\x84nderung %", "5", "01", "02-%", "", ""},
                    {"Jahr ohne 100", "3", "", "", " +-", ""},
                    {"Anteil Umsatz %", "6", "    2", "02", "", ""},
                    {"Plan", "2", "202401", "202412", "", "J"}},
                   12);
  // The key joins evaluation 02 and column 03. No search for an earlier record is needed, because
  // this point is reached only when the family has just been made. Without an open INFO table the
  // column would have no condition.
  if (table::WorkArea* info = table::areaByAlias("INFO")) {
    info->append();
    text(*info, "ART", "Z8");
    text(*info, "KEY1", "0203");
    text(*info, "TEXT1", "KST = '100'");
    info->unlock();
  }
  zeilenSchreiben(b,
                  {{"Erfolgsrechnung nach Kostenstellen", " ", "", "F"},
                   {"Umsatzerl\x94se", "2", "SALDO", ""},
                   {"Material", "0", "-SALDO", ""},
                   {"Personal KSt 100 und 300", "2", "-SALDO", ""},
                   {"B\x81robedarf", "2", "-SALDO", ""},
                   {"Kosten", "3", "", "U"},
                   {"Ergebnis", "4", "", "F"},
                   {"Kostenquote %", "5", "", ""},
                   {"Bank Saldo", "7", "", ""},
                   {"Bank Soll", "8", "", ""},
                   {"Ergebnis der Kurz-BWA", "9", "", ""},
                   {"Kostenstelle 100", "A", "SALDO", ""}},
                  {{2, "  ", "2", "8300", "", ""},
                   {2, "  ", "2", "8400", "", ""},
                   {3, "  ", "0", "MAT", "", ""},
                   {4, "  ", "2", "4120", "", ""},
                   {4, "  ", "K", "4120", "100", ""},
                   {4, "  ", "K", "4120", "300", ""},
                   {5, "  ", "2", "4930", "", ""},
                   {6, "  ", "3", "", "    3", "+"},
                   {6, "  ", "3", "", "    4", "+"},
                   {6, "  ", "3", "", "    5", "+"},
                   {7, "  ", "4", "1", "    2", ""},
                   {7, "  ", "4", "2", "    6", ""},
                   {8, "  ", "5", "1", "    2", ""},
                   {8, "  ", "5", "2", "    6", ""},
                   {9, "  ", "7", "1200", "", " "},
                   {10, "  ", "8", "1200", "", "S"},
                   {12, "  ", "A", "", "100", ""}},
                  {{2, 8, 9000}, {5, 8, 400}, {7, 8, 8600}});
  {
    // The reference: the year's result of evaluation 01 in the year column.
    table::KeepArea keep;
    table::WorkArea* a = oeffne(b + "A.DBF", "DEMOAND", true);
    if (a) {
      a->append(false);
      text(*a, "SNR", "   11");
      text(*a, "SPALTE", "02");
      text(*a, "BWA_NR", "01");
      text(*a, "BWA_NAME", "Kurz-BWA");
      text(*a, "BWA_SNR", "    6");
      text(*a, "BWA_BEZEIC", "Betriebsergebnis");
      // Stored without the drive, as the reference editor stores it.
      text(*a, "BWA_DATEI", (ordner + "QXZ2801").substr(2));
      text(*a, "BWA_SPALTE", "02");
      a->commit();
      table::closeArea();
    }
  }
  indexLauf(b);
}

// Evaluation 03 "KSt-Quer" without columns: put out it is the cost-centre
// cross report, a column per chosen cost centre and "Gesamt".
void querBWA() {
  // The column table is created by familie() and deliberately gets no records here, since an
  // evaluation without columns is what the cross report works from.
  if (!familie(3, "KSt-Quer", "Kostenstellen im Vergleich")) return;
  const std::string b = datenOrdner() + "QXZ2803";
  zeilenSchreiben(b,
                  {{"Kostenstellen im Vergleich", " ", "", "F"},
                   {"Umsatzerl\x94se", "2", "SALDO", ""},
                   {"Personal", "2", "SALDO", ""},
                   {"B\x81robedarf", "2", "SALDO", ""},
                   {"Ergebnis", "3", "", "F"}},
                  {{2, "  ", "2", "8300", "", ""},
                   {2, "  ", "2", "8400", "", ""},
                   {3, "  ", "2", "4120", "", ""},
                   {4, "  ", "2", "4930", "", ""},
                   {5, "  ", "3", "", "    2", "+"},
                   {5, "  ", "3", "", "    3", "+"},
                   {5, "  ", "3", "", "    4", "+"}});
  indexLauf(b);
}

// The BWA groups of the demo accounts.  An account keeps the first seven
// characters of a group's key (BWA_GRUPPE), so the keys are at most seven
// long and the account mask shows them whole.
void gruppen() {
  table::WorkArea* info = table::areaByAlias("INFO");
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!info || !kto) return;
  info->setOrder(1);
  // This one group stands for the whole set: when it exists, neither the other groups nor the
  // marks on the accounts are touched. A group added to the list below does not reach a folder
  // that has this one.
  if (info->seek(Value("$0ERLOESE"), false)) return;
  const std::pair<const char*, const char*> g[] = {{"ERLOESE", "Erl\x94se"}, {"MAT", "Material"},
                                                   {"RAUM", "Raumkosten"}, {"SONST", "sonstige Kosten"}};
  for (const auto& [k, t] : g) {
    info->append();
    text(*info, "ART", "$0");
    text(*info, "KEY1", k);
    text(*info, "TEXT1", t);
    info->unlock();
  }
  const std::pair<const char*, const char*> konten[] = {{"8300", "ERLOESE"}, {"8400", "ERLOESE"}, {"8736", "ERLOESE"},
                                                        {"3400", "MAT"}, {"3736", "MAT"}, {"4200", "RAUM"},
                                                        {"4930", "SONST"}};
  kto->setOrder(1);
  // An account that is missing, or whose record is locked by someone else, is passed over and the
  // others are still marked.
  for (const auto& [k, gr] : konten)
    if (kto->seek(Value(pad(k, 7)), false) && kto->rlock(kto->recno())) {
      text(*kto, "BWA_GRUPPE", gr);
      kto->commit();
      kto->unlock();
    }
}

// Template "1" of QXBWA.DBF: sections with lines over the SKR 03 demo
// accounts, a group sum of the revenue lines and the operating result over
// the sections.  The personnel accounts are not in the demo chart: their
// line keeps its kind without assignments.
void vorlage() {
  // Gives up quietly when the table is not among the definitions, as nothing could be created
  // then.
  const TabellenDef* d = tabelle("QXBWA");
  const std::string ordner = datenOrdner();
  if (!d) return;
  tabelleAnlegen(*d, ordner, false);
  table::KeepArea keep;
  table::WorkArea* v = oeffne(ordner + "QXBWA.DBF", "DEMOSTD", true);
  if (!v) return;
  // Any record at all means that templates exist, and they are left as they are. The area has to
  // be closed on this way out too, or the table would stay held exclusively.
  if (v->lastRec() > 0) {
    table::selectArea("DEMOSTD");
    table::closeArea();
    return;
  }
  // Writes one record of the template. The first text tells its kind: "BE" opens a section, "NR" a
  // line in it, "KT" gives an account to that line and "SU" names something to be summed.
  // Arguments that do not apply are passed empty.
  auto satz = [&](const char* art, const char* ber, const char* nr, const char* sum, const std::string& t,
                  const char* summe, const char* vz, const char* konto, const char* kst) {
    v->append(false);
    text(*v, "NR", "1");
    text(*v, "ART", art);
    text(*v, "BER_NR", ber);
    text(*v, "BWA_NR", nr);
    text(*v, "SUM_NR", sum);
    text(*v, "TEXT", t);
    text(*v, "SUMME_JN", summe);
    text(*v, "VZ", vz);
    text(*v, "KONTONR", konto);
    text(*v, "KST", kst);
  };
  // Five blanks, the full width of a section or line number, for a level that does not apply.
  const char* b = "     ";
  // A "BE" record has a section number but no line number; the "NR" records that follow count from
  // 00001 again in each section.
  satz("BE", "00001", b, b, "Erl\x94se", "N", "", "", "");
  satz("NR", "00001", "00001", b, "Erl\x94se 19 %", "N", "+", "", "");
  satz("KT", "00001", "00001", b, "", "", "", "8400", "");
  satz("NR", "00001", "00002", b, "Erl\x94se 7 %", "N", "+", "", "");
  satz("KT", "00001", "00002", b, "", "", "", "8300", "");
  satz("NR", "00001", "00003", b, "Umsatzerl\x94se", "J", "+", "", "");
  satz("SU", "00001", "00003", "00001", "", "", "+", "", "");
  satz("SU", "00001", "00003", "00002", "", "", "+", "", "");
  satz("NR", "00001", "00004", b, "Gew\x84hrte Skonti", "N", "+", "", "");
  satz("KT", "00001", "00004", b, "", "", "", "8736", "");
  satz("BE", "00002", b, b, "Material", "N", "", "", "");
  satz("NR", "00002", "00001", b, "Wareneingang", "N", "+", "", "");
  satz("KT", "00002", "00001", b, "", "", "", "3400", "");
  satz("NR", "00002", "00002", b, "Erhaltene Skonti", "N", "+", "", "");
  satz("KT", "00002", "00002", b, "", "", "", "3736", "");
  satz("BE", "00003", b, b, "Personal", "N", "", "", "");
  satz("NR", "00003", "00001", b, "L\x94hne und Geh\x84lter", "N", "+", "", "");
  satz("KT", "00003", "00001", b, "", "", "", "4100", "");
  satz("KT", "00003", "00001", b, "", "", "", "4120", "");
  satz("BE", "00004", b, b, "Raum", "N", "", "", "");
  satz("NR", "00004", "00001", b, "Raumkosten", "N", "+", "", "");
  // The same account is entered three times, without a cost centre and with 100 and 200, so the
  // template also contains assignments by cost centre.
  satz("KT", "00004", "00001", b, "", "", "", "4200", "");
  satz("KT", "00004", "00001", b, "", "", "", "4200", "100");
  satz("KT", "00004", "00001", b, "", "", "", "4200", "200");
  satz("BE", "00005", b, b, "sonstige Kosten", "N", "", "", "");
  satz("NR", "00005", "00001", b, "B\x81robedarf", "N", "+", "", "");
  satz("KT", "00005", "00001", b, "", "", "", "4930", "");
  satz("BE", "00006", b, b, "Betriebsergebnis", "J", "", "", "");
  // Here the line number is blank and the number to be summed is that of a section, so the
  // operating result adds the sections 1 to 5 as a whole.
  for (const char* ber : {"00001", "00002", "00003", "00004", "00005"}) satz("SU", "00006", b, ber, "", "", "+", "", "");
  v->commit();
  // The index files are built when all records are in the table, so they need not be kept up
  // during the writing; this also has to happen before the area is closed.
  for (const auto& o : d->ordnungen) v->orderCreate(ordner + o.datei, o.schluessel, {}, false);
  table::selectArea("DEMOSTD");
  table::closeArea();
}

}  // namespace

// Can be run repeatedly: the data steps test for what is there already, while the masks have no
// such test and are written on each run. The tables INFO and KTO should be open when it is called,
// otherwise groups, cost centres and the column condition are left out.
void QxBWADemo() {
  const std::string liste = datenOrdner() + "qxz28.txt";
  if (!Qxfile(liste)) {
    std::error_code ec;
    // Reached only when the list is missing, so an existing one is not overwritten. If it cannot
    // be created, the error is not reported and the other steps go on.
    os::File f = os::File::open(liste, os::Access::ReadWrite, os::Share::Shared, os::Disposition::CreateAlways, ec);
    const std::string t = feldListeText();
    if (f.isOpen()) f.writeAt(t.data(), t.size(), 0);
  }
  // Evaluation 01 comes before 02, whose reference points to its files, and the numbers then fill
  // the catalogue in rising order.
  kurzBWA();
  vorlage();
  gruppen();
  kostenstellen();
  kstBWA();
  querBWA();
  masken();
}

}  // namespace qx::fibu::bwa

// Makes the function callable by name from masks and menus; it takes no arguments and its answer
// is an empty value, so a caller cannot tell from it what was created.
QX_FUNCTION(QxBWADemo) {
  qx::fibu::bwa::QxBWADemo();
  return qx::lang::Value();
}
