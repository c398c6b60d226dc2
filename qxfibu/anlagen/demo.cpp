// The demo company's fixed assets (QxAnlagenDemo, run by the demo
// generator): four depreciation types and four assets with their
// schedules in both valuations (M-001 with a partial addition and a split
// over two cost centres, M-002 with an ancillary cost, the printer D-001
// disposed of in 2024), and the masks of the types' maintenance:
// the list "FI AFA ART", its entry mask, the menu "FI BERART" of the
// calculation kinds and the message "FI AFA NO AEN"; the asset mask "FI
// AFA" and the other masks and messages of the asset entry.
#include <algorithm>
#include <string>
#include <vector>

#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/anlagen/anlagen_intern.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/listen/listen_demo.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::anlagen {
namespace {

using lang::Value;

struct Typ {
  const char *code, *methode, *rundung, *name, *jahre, *proz, *art;
};
struct Anlage {
  const char *inventar, *text, *konto, *kst, *zugang;
  double betrag;
  const char* art;
  int jahre;
  double proz;
  const char* art2;
  int jahre2;
  double proz2;
};

// A message with one line and OK.
void hinweis(const char* name, const std::string& text) {
  definition::maske("M", name,
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"T", "  1", "'" + text + "'", 50, 1, 2, "", "", 0},
                     {"P", "  1", "'OK'", 8, 3, 20, "O", "O", 1}});
}

void typMasken() {
  using definition::E;
  using definition::M;
  definition::maskenOeffnen();
  definition::liste("FI AFA ART", "AFA-Arten", "AF",
                    {{"Art", "LEFT(INFO->KEY1, 10)", 10},
                     {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30},
                     {"L/D", "LEFT(INFO->KEY2, 1)", 3},
                     {"Jahre", "LEFT(INFO->TEXT2, 2)", 5},
                     {"Prozent", "LEFT(INFO->TEXT3, 6)", 7},
                     {"Ber.", "LEFT(INFO->TEXT4, 1)", 4}},
                    "EIN_AFA_ART", {}, {}, true);
  definition::eingabe("FI AFA ART", "AFA-Art",
                      {{"Art", E{"  1", "INFO->KEY1", 10, 1, 24, "@!"}},
                       {"Bezeichnung", E{"  2", "INFO->TEXT1", 30, 2, 24, ""}},
                       {"Methode (L/D)", E{"  3", "INFO->KEY2", 1, 3, 24, "!"}},
                       {"Nutzungsjahre", E{"  4", "INFO->TEXT2", 2, 4, 24, "99"}},
                       {"Prozent", E{"  5", "nProz", 6, 5, 24, "999.99", "", 2}},
                       {"Berechnungsart (F7)", E{"  6", "INFO->TEXT4", 1, 6, 24, "9", "afa_NachBerArt()"}},
                       {"Runden (J/N)", E{"  7", "INFO->TEXT", 1, 7, 24, "!"}},
                       {"Restwert", E{"  8", "INFO->TEXT5", 10, 8, 24, ""}}});
  // the calculation kinds of the first and the last year
  const char* arten[] = {"1 Halbjahresregel", "2 Monate, halbe Monate nach Tag", "3 Volle Monate",
                         "4 Ganzes Jahr",     "5 Ganzes Jahr, Abgang nach Tag", "6 Ganzes Jahr, Abgang ganzes Jahr"};
  std::vector<M> s = {{"I", "  1", "''", 0, 4, 8, " 12", " 60", 0},
                      {"T", "  1", "'Berechnungsart'", 50, 1, 2, "", "", 0}};
  for (int i = 0; i < 6; ++i)
    s.push_back({"P", definition::pos3(i + 1), std::string("'") + arten[i] + "'", 34, 2 + i, 4,
                 std::string(1, arten[i][0]), std::string(1, arten[i][0]), 1});
  definition::maske("M", "FI BERART", s);
  hinweis("FI AFA NO AEN", "Die AFA-Art wird verwendet und kann nicht ge\x84ndert werden.");
  definition::maskenSchliessen();
}

// The asset entry's masks and messages: the asset mask "FI AFA" (its
// acquisition date edited as cZugang between afa_vzugang and
// afa_nzugang), the search by inventory number, the account exchange, the
// reorganisation's question and display, the sort choice.
void anlageMasken() {
  using definition::E;
  using definition::M;
  definition::maskenOeffnen();
  definition::eingabe("FI AFA", "Anlage",
                      {{"Inventarnummer", E{"  1", "AFA->INVENTARNR", 15, 1, 24, "@!", "NR_ITARNR()"}},
                       {"Bezeichnung", E{"  2", "AFA->BEZEICH1", 30, 2, 24, ""}},
                       {"", E{"  3", "AFA->BEZEICH2", 30, 3, 24, ""}},
                       {"", E{"  4", "AFA->BEZEICH3", 30, 4, 24, ""}},
                       {"", E{"  5", "AFA->BEZEICH4", 30, 5, 24, ""}},
                       {"Anlagenkonto", E{"  6", "AFA->KONTONR", 7, 6, 24, "@!", "afa_ktonr()"}},
                       {"Kostenstelle (F7)", E{"  7", "AFA->KST", 8, 7, 24, "@!", "afa_nkst()"}},
                       {"Zugang (JJJJMMTT)", E{"  8", "cZugang", 8, 8, 24, "99999999", "afa_nzugang()"}},
                       {"Lieferant (Konto)", E{"  9", "AFA->LIEF_KTONR", 7, 9, 24, "@!", "afa_setLiefkto(2)"}},
                       {"Anschaffungswert (F7)", E{" 10", "AFA->BETRAG", 12, 10, 24, "999999999.99", "IF(n_lkey == -6, afa_DefVork(), 0)", 2}},
                       {"AfA-Art Handel (F7)", E{" 11", "AFA->AFA_ART", 10, 11, 24, "@!", "nr_afa_art()"}},
                       {"Nutzungsjahre", E{" 12", "AFA->AFA_JAHRE", 2, 12, 24, "99", "NR_AFAJAHR()"}},
                       {"Prozent", E{" 13", "AFA->AFA_PROZ", 6, 13, 24, "999.99", "", 2}},
                       {"AfA-Art Steuer (F7)", E{" 14", "AFA->AFA_2ART", 10, 14, 24, "@!", "nr_afa_2art()"}},
                       {"Nutzungsjahre Steuer", E{" 15", "AFA->AFA_2JAHRE", 2, 15, 24, "99", "NR_AFA2JAHR()"}},
                       {"Prozent Steuer", E{" 16", "AFA->AFA_2PROZ", 6, 16, 24, "999.99", "", 2}},
                       {"Lieferant (Name)", E{" 17", "AFA->LIEF_NAME", 30, 17, 24, ""}}});
  // before input: the date's field takes the asset's date, the cost
  // centre's is skipped on an account without cost centres
  for (const auto& [name, vor] : {std::pair{"cZugang", "afa_vzugang()"}, {"AFA->KST", "afa_bkst()"}})
    definition::befehl(std::string("DEFEMASK->(DBEVAL({|| DEFEMASK->(RLOCK()), DEFEMASK->UPR_VOR := '") + vor +
                       "', DEFEMASK->(DBUNLOCK())}, {|| DEFEMASK->ART == 'P' .AND. TRIM(DEFEMASK->EMASK) == 'FI AFA' "
                       ".AND. TRIM(DEFEMASK->NAME) == '" + name + "'}))");
  definition::eingabe("FI SUCHE INR", "Suche Inventarnummer",
                      {{"Inventarnummer", E{"  1", "cSuche", 15, 1, 24, "@!"}}}, false, "Suchen");
  definition::eingabe("FI AFA TAU", "Kontentausch",
                      {{"Altes Konto", E{"  1", "cAlt", 7, 1, 24, "@!"}}, {"Neues Konto", E{"  2", "cNeu", 7, 2, 24, "@!"}}},
                      false, "Tauschen");
  hinweis("FI AFA EXIST", "Diese Inventarnummer ist schon vergeben.");
  hinweis("FI SONDER DEL", "Die Sonderabschreibung dieser Anlage wird gel\x94scht.");
  definition::frageMaske("LAUF STARTEN", "Den Lauf jetzt starten?", "JA", "NEIN");
  definition::maske("D", "ANZDAT",
                    {{"I", "  1", "''", 0, 2, 5, "  6", " 50", 0},
                     {"P", "  1", "'Anlage ' + AFA->SNR + ' ' + AFA->INVENTARNR", 40, 1, 2, "", "", 0},
                     {"P", "  2", "'Bewertung ' + cBilanzArt", 40, 2, 2, "", "", 0}});
  definition::maske("M", "FI SORT 1",
                    {{"I", "  1", "''", 0, 4, 8, " 10", " 60", 0},
                     {"T", "  1", "'Sortierung'", 50, 1, 2, "", "", 0},
                     {"P", "  1", "'Inventarnummer'", 20, 2, 4, "I", "1", 1},
                     {"P", "  2", "'Konto'", 20, 3, 4, "K", "2", 1},
                     {"P", "  3", "'Anlagennummer'", 20, 4, 4, "A", "3", 1}});
  definition::maskenSchliessen();
}

// A list over the movements of the asset AFA stands on, with its own
// buttons (key code, caption, expression) and Ende.  Its condition is a
// key range: the index key's start = the wanted value.
void bewegungsListe(const std::string& name, const std::string& titel, const std::string& bedingung,
                    const std::vector<definition::Spalte>& spalten,
                    const std::vector<std::pair<definition::Knopf, std::string>>& knoepfe) {
  using definition::M;
  using definition::pos3;
  std::vector<M> s = {{"I", "  1", "/T<" + titel + "/T> /K2 /F2 Q=27", 0, 2, 6, "20", "76", 0},
                      {"B", "  1", bedingung, 0, 0, 0, "", "", 0}};
  int y = 0, n = 1;
  for (const auto& [kopf, ausdruck, b] : spalten) {
    const int breite = std::max<int>(static_cast<int>(kopf.size()), b);
    s.push_back({"T", pos3(n), "\"" + kopf + "\"", 0, 1, y, "", "", 0});
    s.push_back({"P", pos3(n), ausdruck, breite, 0, y, "", "", 0});
    y += breite + 2;
    ++n;
  }
  int by = 1 - 11, m = 1;
  for (const auto& [k, aufruf] : knoepfe)
    s.push_back({"M", pos3(m++), "'" + k.text + "'", 10, 18, by += 11, k.taste, aufruf, 0});
  s.push_back({"M", pos3(m), "\"Ende\"", 8, 18, by + 11, "=27", "=27", 0});
  definition::maske("S", name, s);
}

// The movements' lists, masks and messages.
void bewegungsMasken() {
  using definition::E;
  using definition::M;
  definition::maskenOeffnen();
  bewegungsListe("FI AFA TZU", "Teilzug\x84nge und Teilabg\x84nge", "SNR + ART = AFA->SNR + 'A'",
                 {{"Nr", "TZUGANG->POS", 2},
                  {"Datum", "RIGHT(TZUGANG->DATUM, 2) + '.' + SUBSTR(TZUGANG->DATUM, 5, 2) + '.' + LEFT(TZUGANG->DATUM, 4)", 10},
                  {"Z/A", "TZUGANG->ZU_AB", 3},
                  {"Betrag", "TRANSFORM(TZUGANG->BETRAG, '@E 999,999,999.99')", 14}},
                 {{{"Neu", "=28", 28}, "afa_TZUGANG(28)"},
                  {{"L\x94schen", "=-4", -4}, "afa_TZUGANG(-4)"},
                  {{"Werte", "=-5", -5}, "afa_TZUGANG(-5)"}});
  bewegungsListe("FI AFA TZU JJ", "Werte der Bewegung", "SNR + ART + POS = AFA->SNR + 'B' + cPos",
                 {{"Jahr", "LEFT(TZUGANG->DATUM, 6)", 6},
                  {"Monate", "STR(TZUGANG->AFA_MONAT, 4, 1)", 6},
                  {"AfA", "TRANSFORM(TZUGANG->BETRAG, '@E 999,999,999.99')", 14},
                  {"Prozent", "TRANSFORM(TZUGANG->PROZ, '@E 999.99')", 7},
                  {"Buchwert", "TRANSFORM(TZUGANG->BUCH_WERT, '@E 999,999,999.99')", 14}},
                 {{{"\x8endern", "=-1", -1}, "tzu_eand()"}});
  definition::eingabe("FI AFA TZU", "Bewegung",
                      {{"Datum (JJJJMMTT)", E{"  1", "cTZugang", 8, 1, 24, "99999999", "afa_dattzu()"}},
                       {"Betrag", E{"  2", "TZUGANG->BETRAG", 12, 2, 24, "999999999.99", "", 2}},
                       {"Zugang/Abgang (Z/A)", E{"  3", "TZUGANG->ZU_AB", 1, 3, 24, "!"}}});
  definition::eingabe("FI AFA TZU AEN", "Wert der Bewegung",
                      {{"AfA des Jahres", E{"  1", "TZUGANG->BETRAG", 12, 1, 24, "999999999.99", "", 2}}});
  definition::eingabe("FI ABGANG", "Abgang",
                      {{"Abgangsdatum", E{"  1", "cAbgang", 10, 1, 24, "99.99.9999", "ab_datum()"}},
                       {"Erl\x94s", E{"  2", "nABBetrag", 12, 2, 24, "999999999.99", "", 2}},
                       {"Berechnungsart", E{"  3", "cBerArt", 1, 3, 24, "9", "ab_berart()"}},
                       {"Monate", E{"  4", "nABMonat", 4, 4, 24, "99.9", "ab_monat()", 1}},
                       {"AfA im Abgangsjahr", E{"  5", "nABAfa", 12, 5, 24, "999999999.99", "", 2}},
                       {"AfA von Hand (J/N)", E{"  6", "cABMan", 1, 6, 24, "!"}},
                       {"AfA von Hand", E{"  7", "nABManAfa", 12, 7, 24, "999999999.99", "", 2}}});
  definition::eingabe("FI SON AEN", "Sonderabschreibung",
                      {{"Prozent", E{"  1", "nProz", 6, 1, 24, "999.99", "", 2}},
                       {"oder Betrag", E{"  2", "nBetrag", 12, 2, 24, "999999999.99", "", 2}}});
  bewegungsListe("FI VORKOST", "Nebenkosten", "SNR + ART = AFA->SNR + 'V'",
                 {{"Datum", "RIGHT(TZUGANG->DATUM, 2) + '.' + SUBSTR(TZUGANG->DATUM, 5, 2) + '.' + LEFT(TZUGANG->DATUM, 4)", 10},
                  {"Betrag", "TRANSFORM(TZUGANG->BETRAG, '@E 999,999,999.99')", 14},
                  {"Bemerkung", "LEFT(TZUGANG->BEMERK, 30)", 30}},
                 {{{"Neu", "=28", 28}, "afa_Vorkost(28)"}, {{"L\x94schen", "=-4", -4}, "afa_Vorkost(-4)"}});
  definition::eingabe("FI VORKOST", "Nebenkosten",
                      {{"Datum (JJJJMMTT)", E{"  1", "cTZugang", 8, 1, 24, "99999999", "afa_dattzu()"}},
                       {"Betrag", E{"  2", "TZUGANG->BETRAG", 12, 2, 24, "999999999.99", "", 2}},
                       {"Bemerkung", E{"  3", "TZUGANG->BEMERK", 40, 3, 24, ""}}});
  definition::eingabe("FI AFA AEN", "AfA des Jahres",
                      {{"AfA-Betrag", E{"  1", "nBetrag", 12, 1, 24, "999999999.99", "", 2}},
                       {"Prozent", E{"  2", "nProz", 6, 2, 24, "999.99", "", 2}},
                       {"Methode (L/D)", E{"  3", "cLinear", 1, 3, 24, "!"}}});
  definition::eingabe("FI AFA AEN MAN", "Jahreswerte",
                      {{"Jahr", E{"  1", "AFAJJ->JAHR", 6, 1, 24, "@!"}},
                       {"Monate", E{"  2", "AFAJJ->AFA_MONAT", 4, 2, 24, "99.9", "", 1}},
                       {"AfA-Betrag", E{"  3", "AFAJJ->BETRAG", 12, 3, 24, "999999999.99", "", 2}},
                       {"Prozent", E{"  4", "AFAJJ->PROZ", 6, 4, 24, "999.99", "", 2}},
                       {"Methode", E{"  5", "AFAJJ->LINEAR", 1, 5, 24, "!"}}});
  bewegungsListe("FI AFA KST", "Kostenstellen der Anlage", "SNR = AFA->SNR",
                 {{"Kostenstelle", "AFAKST->KST", 12}, {"Prozent", "TRANSFORM(AFAKST->PROZ, '@E 9999.99')", 8},
                  {"Summe", "STR(AFA_KstFunc(0), 7, 2)", 8}},
                 {{{"Neu", "=28", 28}, "AFA_KstFunc(28)"},
                  {{"\x8endern", "=-1", -1}, "AFA_KstFunc(-1)"},
                  {{"L\x94schen", "=-4", -4}, "AFA_KstFunc(-4)"}});
  definition::eingabe("FI AFA KST", "Kostenstelle der Anlage",
                      {{"Kostenstelle", E{"  1", "AFAKST->KST", 8, 1, 24, "@!"}},
                       {"Prozent", E{"  2", "AFAKST->PROZ", 6, 2, 24, "999.99", "", 2}}});
  hinweis("FI SONDER DEF", "Die Anlage hat eine Sonderabschreibung oder ist abgegangen.");
  hinweis("FI VORKOST BTR", "Die Nebenkosten sind h\x94her als der Anschaffungswert.");
  hinweis("FI TZU FEHLER", "Ohne Datum und Betrag wird keine Bewegung angelegt.");
  hinweis("FI TZU HINWEIS", "Der Teilabgang mindert die Werte der Anlage in den Listen.");
  definition::maskenSchliessen();
}

// The asset lists' selection mask "FI LISTE AFA" (the print run's
// selection privates; below the fields the caption "Konsolidiert" and the
// display list of the companies chosen for a consolidated list, "FI KONSOL
// AFA", drawn into the mask by the company chooser when the first field is
// entered; Weiter, Abbruch and Firmen, the chooser's company list) and the
// menu mask of the same name its progress window opens.
void listenMasken() {
  using definition::E;
  using definition::M;
  definition::maskenOeffnen();
  const std::vector<std::pair<std::string, E>> f = {
      {"Wirtschaftsjahr", E{"  1", "nAfaJahr", 4, 1, 30, "9999"}},
      {"\x9a" "berschrift", E{"  2", "cUeberschrift", 40, 2, 30, ""}},
      {"Konto von", E{"  3", "cKTOVon", 7, 3, 30, "@!"}},
      {"Konto bis", E{"  4", "cKTOBis", 7, 4, 30, "@!"}},
      {"Kostenstelle von", E{"  5", "cKSTVon", 8, 5, 30, "@!"}},
      {"Kostenstelle bis", E{"  6", "cKSTBis", 8, 6, 30, "@!"}},
      {"AfA-Art von", E{"  7", "cAfaVon", 10, 7, 30, "@!"}},
      {"AfA-Art bis", E{"  8", "cAfaBis", 10, 8, 30, "@!"}},
      {"Inventarnummer von", E{"  9", "cVInvNr", 15, 9, 30, "@!"}},
      {"Inventarnummer bis", E{" 10", "cBInvNr", 15, 10, 30, "@!"}},
      {"Nach Kostenstellen (J/N)", E{" 11", "cKSTAufgeteilt", 1, 11, 30, "!"}},
      {"Zeitwerte Monat von", E{" 12", "nVMonat", 2, 12, 30, "99"}},
      {"Zeitwerte Monat bis", E{" 13", "nBMonat", 2, 13, 30, "99"}}};
  // As the period lists' masks: the list of the chosen companies below the
  // fields, its rows counted on a screen of 24 rows from the bottom of the
  // mask's area (the mask's rows plus 3.2), three rows below its header.
  constexpr int kKonsolZeilen = 4;
  const int n = static_cast<int>(f.size());
  const int listeOben = n + 2, knoepfe = listeOben + kKonsolZeilen + 3, hoehe = knoepfe + 2;
  std::vector<M> s = {{"I", "  1", "/T<Anlagenliste/T>", 0, 1, 10, definition::pos3(1 + hoehe), " 70", 0}};
  std::vector<E> fe;
  int i = 1;
  for (const auto& [text, e] : f) {
    s.push_back({"T", definition::pos3(i), "'" + text + "'", std::max<int>(20, static_cast<int>(text.size()) + 1), e.x,
                 1, "", "", 0});
    fe.push_back(e);
    ++i;
  }
  s.push_back({"T", definition::pos3(i), "'Konsolidiert'", 20, listeOben, 1, "", "", 0});
  s.push_back({"M", "  1", "'Weiter'", 10, knoepfe, 5, "=-9", "=-9", 0});
  s.push_back({"M", "  2", "'Abbruch'", 10, knoepfe, 20, "=27", "=27", 0});
  definition::maske("E", "FI LISTE AFA", s);
  definition::felder("FI LISTE AFA", fe);
  listen::firmenKnopf("FI LISTE AFA", knoepfe);
  definition::befehl("DEFEMASK->(DBSEEK('P' + PADR('FI LISTE AFA', 15) + '1  1')), DEFEMASK->(RLOCK()), "
                     "DEFEMASK->UPR_VOR := \"Konsoldiert(0, 'AFA')\", DEFEMASK->(DBUNLOCK())");
  const int unten = 24 - hoehe + listeOben + kKonsolZeilen - 1;
  definition::maske("S", "FI KONSOL AFA",
                    {{"I", "  1", "/K1 Q=27", 0, unten - kKonsolZeilen - 3, 26, definition::pos3(unten), " 60", 0},
                     {"B", "  1", ".T.", 0, 0, 0, "", "", 0},
                     {"T", "  1", "\"Firma\"", 0, 0, 0, "", "", 0},
                     {"P", "  1", "Konsoldiert(1)", 36, 0, 0, "", "", 0}});
  definition::maske("M", "FI LISTE AFA",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  definition::maskenSchliessen();
}

// A movement ("A", ZU_AB "Z"/"A") or an ancillary cost ("V") of the asset
// AFA stands on.
void bewegung(table::WorkArea& afa, const char* art, const char* pos, const char* datum, const char* zuAb,
              double betrag, const char* bemerk) {
  table::WorkArea& tz = satz::areaOf("TZUGANG", "QxAnlagenDemo");
  table::selectArea(tz.number());
  satzadd();
  text(tz, "SNR", feld(afa, "SNR"));
  text(tz, "ART", art);
  text(tz, "POS", pos);
  text(tz, "DATUM", datum);
  text(tz, "ZU_AB", zuAb);
  geld(tz, "BETRAG", betrag);
  text(tz, "BEMERK", bemerk);
  tz.unlock();
  table::selectArea(afa.number());
}

// The disposal of the asset AFA stands on as the disposal mask records
// it: months and depreciation of the year proposed from the date.
void abgang(table::WorkArea& afa, const char* datum, double erloes) {
  lang::PrivateScope scope;
  lang::declarePrivate("cAbgang", Value(datum));
  lang::declarePrivate("nABBetrag", Value(erloes));
  lang::declarePrivate("nABMonat", Value(0LL));
  lang::declarePrivate("cBerArt", Value("2"));
  lang::declarePrivate("nABAfa", Value(0LL));
  lang::declarePrivate("cABMan", Value("N"));
  lang::declarePrivate("nABManAfa", Value(0LL));
  lang::declarePrivate("FeldUpdate", Value(true));
  table::selectArea(afa.number());
  ab_datum();
  table::selectArea(afa.number());
  const std::uint32_t rec = afa.recno();
  if (!satzlock()) return;
  abgangSchreiben(rec);
  afa.runlock(rec);
}

void QxAnlagenDemo() {
  typMasken();
  anlageMasken();
  bewegungsMasken();
  listenMasken();
  afaTabellenSichern();
  lang::PrivateScope scope;
  lang::declarePrivate("aAFADBF", Value::newArray());
  lang::declarePrivate("cBilanzArt", Value("H"));
  lang::declarePrivate("cLastBilanzArt", Value("H"));
  lang::declarePrivate("tfAbgang", Value(false));
  for (const char* t : {"nTZuGesamt", "nTZuAfa", "nTZuBWert", "nTAbGesamt", "nTAbAfa", "nTAbBWert"})
    lang::declarePrivate(t, Value(0LL));
  Value liste = varWert("aAFADBF");
  for (const auto& [t, a] : {std::pair{"QXINFO", "INFO"}, {"QXSYSDAT", "SYSDAT"}, {"QXAFASYS", "AFASYS"},
                             {"QXAFA", "AFA"}, {"QXAFAJAHR", "AFAJJ"}, {"QXAFATZUGANG", "TZUGANG"},
                             {"QXAFAKST", "AFAKST"}})
    ifopendbf(liste, t, a);
  table::WorkArea& afa = satz::areaOf("AFA", "QxAnlagenDemo");
  if (afa.lastRec() == 0) {
    table::WorkArea& info = satz::areaOf("INFO", "QxAnlagenDemo");
    // A type proposes the years and the percentage; the asset keeps its own
    // copies and the schedule runs on them (3 years typed: 33.33 %). So the
    // names say how a type computes, never a figure the asset may not have
    // (the pick list shows 30 characters).
    const Typ typen[] = {{"L10", "L", "", "Linear nach Nutzungsdauer", "10", " 10.00", "3"},
                         {"D25", "D", "", "Degressiv nach Prozentsatz", "4", " 25.00", "4"},
                         {"L10R", "L", "J", "Linear, ganze Euro", "10", " 10.00", "4"},
                         {"GWG", "L", "", "Geringwertig, linear", "1", "100.00", "4"}};
    table::selectArea(info.number());
    for (const Typ& t : typen) {
      satzadd();
      text(info, "ART", "AF");
      text(info, "KEY1", t.code);
      text(info, "KEY2", t.methode);
      text(info, "TEXT", t.rundung);
      text(info, "TEXT1", t.name);
      text(info, "TEXT2", t.jahre);
      text(info, "TEXT3", t.proz);
      text(info, "TEXT4", t.art);
      text(info, "TEXT5", "0");
      info.unlock();
    }
    const Anlage anlagen[] = {
        {"M-001", "CNC-Fr\x84smaschine", "0420", "100", "20200415", 12000.00, "L10", 10, 10, "L10", 10, 10},
        {"M-002", "Verpackungsanlage", "0420", "200", "20240102", 10500.00, "D25", 4, 25, "L10", 10, 10},
        {"F-001", "Lieferwagen", "0320", "200", "20230301", 30000.00, "L10", 10, 10, "D25", 4, 25},
        {"D-001", "Laserdrucker", "0420", "100", "20220201", 1500.00, "L10", 5, 20, "L10", 5, 20}};
    table::WorkArea& sys = satz::areaOf("AFASYS", "QxAnlagenDemo");
    int nr = 0;
    for (const Anlage& a : anlagen) {
      table::selectArea(afa.number());
      satzadd();
      text(afa, "SNR", strZahl(++nr, 5, 0));
      text(afa, "INVENTARNR", a.inventar);
      text(afa, "BEZEICH1", a.text);
      text(afa, "KONTONR", a.konto);
      text(afa, "KST", a.kst);
      text(afa, "ZUGANG", a.zugang);
      geld(afa, "BETRAG", a.betrag);
      text(afa, "AFA_ART", a.art);
      afa.put("AFA_JAHRE", Value(static_cast<long long>(a.jahre)));
      geld(afa, "AFA_PROZ", a.proz);
      text(afa, "AFA_2ART", a.art2);
      afa.put("AFA_2JAHRE", Value(static_cast<long long>(a.jahre2)));
      geld(afa, "AFA_2PROZ", a.proz2);
      afa.unlock();
      // M-002's cost holds its ancillary cost of 500.00 (assembly), as the
      // ancillary costs' list leaves it
      if (nr == 2) bewegung(afa, "V", " 1", "20240102", "", 500.00, "Montage");
      afa_werte("LOESCH_JJ NEU", "H", "H");
      afa_werte("LOESCH_JJ NEU", "S", "H");
    }
    // M-001: a partial addition of 2,400.00 on 15.07.2024 with its
    // schedule, and its split of 60 % to cost centre 100 and 40 % to 200
    QXSEEK("AFA", 3, Value(strZahl(1, 5, 0)));
    bewegung(afa, "A", " 1", "20240715", "Z", 2400.00, "");
    bewegungenNeu();
    table::WorkArea& kst = satz::areaOf("AFAKST", "QxAnlagenDemo");
    for (const auto& [k, p] : {std::pair{"100", 60.0}, {"200", 40.0}}) {
      table::selectArea(kst.number());
      satzadd();
      text(kst, "SNR", feld(afa, "SNR"));
      text(kst, "KST", k);
      geld(kst, "PROZ", p);
      kst.unlock();
    }
    // D-001: disposed of on 10.05.2024 for 150.00, the year's depreciation
    // by months (kind 2)
    QXSEEK("AFA", 3, Value(strZahl(4, 5, 0)));
    abgang(afa, "10.05.2024", 150.00);
    table::selectArea(sys.number());
    sys.goTo(1);
    if (!satzlock()) return;
    sys.put("LFDNR", Value(static_cast<long long>(nr)));
    sys.unlock();
  }
  Value zu = varWert("aAFADBF");
  ifclosedbfAll(zu);
}

}  // namespace
}  // namespace qx::fibu::anlagen

QX_FUNCTION(QxAnlagenDemo) {
  qx::fibu::anlagen::QxAnlagenDemo();
  return qx::lang::Value();
}
