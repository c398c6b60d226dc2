// The demo's shop catalogue (QxShopDemo, run by the demo generator): the
// level lists and masks of the catalogue editors, the copy, layout and
// overview masks, the article list and mask, the layouts of QXKALAY and a small article master ART of
// the merchandise side (30 articles, one with "/" and one with a blank in
// its number).  The catalogue itself starts empty; QXI_SHOP.INI is a text
// file of the demo installation.
#include <string>
#include <vector>

#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace {

namespace definition = qx::fibu::definition;
using definition::E;
using definition::Knopf;
using definition::Spalte;

// The list of one catalogue level with the keys of its editor.
void ebenenListe(int n, const std::string& titel, const std::string& bedingung, const std::vector<Knopf>& extra) {
  const char* namen[] = {"VELKA HGR", "VELKA OGR", "VELKA UGR", "VELKA ZGR"};
  const char* editoren[] = {"IS_GetHGR", "IS_GetOGR", "IS_GetUGR", "IS_GetZGR"};
  const std::string a = "IKAT" + std::to_string(n);
  // Level 1 has no "before" (F3 there is F1), and room for six buttons.
  std::vector<Knopf> knoepfe = {{"\x99" "ffnen", "=13", 13}};
  if (n > 1) knoepfe.insert(knoepfe.begin(), {"Davor neu", "=-2", -2});
  knoepfe.insert(knoepfe.end(), extra.begin(), extra.end());
  definition::liste(namen[n - 1], titel, "",
                    {{"Pos", "LEFT(" + a + "->POSNR, 4)", 4}, {"Bezeichnung", a + "->BEZ", 30}, {"Art", a + "->DISPLAY", 3}},
                    editoren[n - 1], knoepfe, bedingung);
}

// An entry mask of a level: name, position, kind (checked against what the
// element holds) and image.
void ebenenMaske(int n, const std::string& titel) {
  const char* namen[] = {"VELKA HGR", "VELKA OGR", "VELKA UGR", "VELKA ZGR"};
  const std::string a = "IKAT" + std::to_string(n);
  const std::string bez = a + "->BEZ";
  const std::string pruef = "IS_CheckEbene('" + a + "', 'IKAT" + std::to_string(n + 1) + "')";
  definition::eingabe(namen[n - 1], titel,
                      {{"Bezeichnung", E{"  1", bez.c_str(), 30, 1, 22, ""}},
                       {"Position", E{"  2", "nPosNr", 4, 2, 22, "9999"}},
                       {"Art (U/G/E)", E{"  3", "cGruppe", 1, 3, 22, "@!", pruef.c_str()}},
                       {"Bild", E{"  4", "cBildname", 20, 4, 22, ""}}});
}

// The articles of a group: new, change and delete act on the group that is
// current (the article editor's codes 128, 129, 130).
void gruppenArtikelListe() {
  using definition::M;
  using definition::pos3;
  std::vector<M> s = {{"I", "  1", "/T<Artikel der Gruppe/T> /K2 /F2 Q=27", 0, 2, 6, "20", "76", 0},
                      {"B", "  1", "IART->AGR = IAGR->AGR", 0, 0, 0, "", "", 0}};
  const std::vector<Spalte> spalten = {
      {"Pos", "LEFT(IART->POSNR, 4)", 4}, {"Artikel", "IART->ARTNR", 20}, {"Bezeichnung", "IART->ARTBEZ", 30}};
  int y = 0, n = 1;
  for (const auto& [kopf, ausdruck, b] : spalten) {
    const int breite = std::max<int>(static_cast<int>(kopf.size()), b);
    s.push_back({"T", pos3(n), "\"" + kopf + "\"", 0, 1, y, "", "", 0});
    s.push_back({"P", pos3(n), ausdruck, breite, 0, y, "", "", 0});
    y += breite + 2;
    ++n;
  }
  s.push_back({"T", pos3(n), "\"Neu, \x8endern, L\x94schen; Esc: Ende\"", 50, 17, 1, "", "", 0});
  s.push_back({"M", "  1", "\"Neu\"", 9, 18, 1, "=28", "IS_GetART(128)", 0});
  s.push_back({"M", "  2", "'\x8endern'", 9, 18, 11, "=-1", "IS_GetART(129)", 0});
  s.push_back({"M", "  3", "'L\x94schen'", 9, 18, 21, "=-4", "IS_GetART(130)", 0});
  s.push_back({"M", "  4", "\"Ende\"", 8, 18, 31, "=27", "=27", 0});
  definition::maske("S", "VELKA AGR GET A", s);
}

// The group source's entries of kind "S": Enter switches the row's article
// in the shop on or off, the last column tells whether it is there.
void gruppenQuelle() {
  using definition::M;
  std::vector<M> s = {{"I", "  1", "/T<Gruppenquelle/T> /K2 /F2 Q=27", 0, 2, 6, "20", "76", 0},
                      {"B", "  1", "KDEF->KZ = 'S'", 0, 0, 0, "", "", 0},
                      {"T", "  1", "\"Artikel\"", 0, 1, 0, "", "", 0},
                      {"P", "  1", "KDEF->HL_NR", 20, 0, 0, "", "", 0},
                      {"T", "  2", "\"Untergruppe\"", 0, 1, 22, "", "", 0},
                      {"P", "  2", "KDEF->U_GR", 11, 0, 22, "", "", 0},
                      {"T", "  3", "\"Im Shop\"", 0, 1, 35, "", "", 0},
                      {"P", "  3", "IF(is_VorhKelmoran() == 0, 'ja', '  ')", 7, 0, 35, "", "", 0},
                      {"T", "  4", "\"Enter: ein/aus, Esc: Ende\"", 50, 17, 1, "", "", 0},
                      {"M", "  1", "'Ein/Aus'", 10, 18, 1, "=13", "is_kelmoran()", 0},
                      {"M", "  2", "\"Ende\"", 8, 18, 14, "=27", "=27", 0}};
  definition::maske("S", "VELKA KELM", s);
}

void QxShopDemo() {
  definition::maskenOeffnen();
  // A list's condition is "field = value": the value is the key range the
  // list seeks in its order; level 1 lists the whole table (every text
  // begins with the empty one).
  ebenenListe(1, "Kataloge", "IKAT1->EBENE = ''",
              {{"Kopie", "=-3", -3}, {"Abschluss", "=-5", -5}, {"\x9A" "bernahme", "=-6", -6}, {"Katalog", "=-7", -7},
               {"\x9A" "bersicht", "=-8", -8}});
  ebenenListe(2, "Obergruppen", "IKAT2->OBER_KENN = IKAT1->KENNUNG", {});
  ebenenListe(3, "Untergruppen", "IKAT3->OBER_KENN = IKAT2->KENNUNG", {});
  ebenenListe(4, "Elemente", "IKAT4->OBER_KENN = IKAT3->KENNUNG",
              {{"Titel", "=-5", -5}, {"Layout", "=-6", -6}});
  ebenenMaske(1, "Katalog");
  ebenenMaske(2, "Obergruppe");
  ebenenMaske(3, "Untergruppe");
  ebenenMaske(4, "Element");
  definition::eingabe("VELKA COPY", "Katalog kopieren", {{"Neuer Name", E{"  1", "cNeuHGRBez", 30, 1, 22, ""}}}, false,
                      "Kopieren");
  definition::eingabe("VELKA LAYOUT", "Layoutzuordnung",
                      {{"Layout (F7 Auswahl)", E{"  1", "cLayout", 2, 1, 22, "@!", "nr_AGRKatalogLayout()"}}}, false,
                      "Zuordnen");
  definition::liste("VELKA KATALOG", "Layouts", "", {{"K\x81rzel", "KALAY->KUERZEL", 6}, {"Bezeichnung", "KALAY->BEZ", 30}},
                    "", {}, "KALAY->ART = 'H'");
  definition::liste("VELKA KAT UEB", "Katalog-Ebenen \x9A" "bersicht", "",
                    {{"Katalog", "ZWI->BEZ1", 30}, {"Obergruppe", "ZWI->BEZ2", 30}}, "", {}, "ZWI->BEZ1 = ''");
  // The articles held by an element of kind "E" (is_DefArt) and their
  // entry mask: the number is checked and taken over from the master.
  definition::liste("VELKA ART GET", "Artikel", "",
                    {{"Pos", "LEFT(IART->POSNR, 4)", 4}, {"Artikel", "IART->ARTNR", 20}, {"Bezeichnung", "IART->ARTBEZ", 30}},
                    "IS_GetART", {}, "IART->IKAT_KENN = cIKatKenn");
  definition::eingabe("VELKA ART", "Artikel",
                      {{"Artikelnummer", E{"  1", "cArtNr", 20, 1, 22, "", "is_nr_art()"}},
                       {"Position", E{"  2", "nArtPosNr", 4, 2, 22, "9999"}}});
  // The article groups of an element of kind "G": Enter lists a group's
  // articles, "t" its texts, F8 the group source; the group's texts and
  // images may be taken from one article of the master.
  definition::liste("VELKA AGR GET", "Artikelgruppen", "",
                    {{"Pos", "LEFT(IAGR->POSNR, 4)", 4}, {"Gruppe", "IAGR->AGR", 10},
                     {"Bezeichnung", "IAGR->ARTGRBEZ", 30}},
                    "IS_GetAGR", {{"Artikel", "=13", 13}, {"Texte", "=116", 116}, {"Bilder", "=98", 98}, {"Quelle", "=-7", -7}},
                    "IAGR->IKAT_KENN = cIKatKenn");
  definition::eingabe("VELKA AGR", "Artikelgruppe",
                      {{"Bezeichnung", E{"  1", "IAGR->ARTGRBEZ", 40, 1, 22, ""}},
                       {"Artikelnummer", E{"  2", "cAgrArtNr", 20, 2, 22, "", "is_nr_agr()"}},
                       {"Position", E{"  3", "nAgrPosNr", 4, 3, 22, "9999"}}});
  definition::eingabe("VELKA AGR T", "Gruppentexte",
                      {{"Bezeichnung 1", E{"  1", "IAGR->ARTGRBEZ", 40, 1, 22, ""}},
                       {"Bezeichnung 2", E{"  2", "IAGR->ARTGRBEZ2", 40, 2, 22, ""}},
                       {"Bezeichnung 3", E{"  3", "IAGR->ARTGRBEZ3", 40, 3, 22, ""}},
                       {"Bild", E{"  4", "IAGR->BILDNAME", 40, 4, 22, ""}}});
  gruppenArtikelListe();
  gruppenQuelle();
  definition::maskenSchliessen();

  // The group source: sub-groups 10 and 20 of the outside catalogue data
  // with three articles of the master, and one entry of another kind.
  definition::befehl(
      "opendbf('KDEF'), opendbf('AINFO'), opendbf('DBTALLE'), IF(KDEF->(LASTREC()) == 0, (AEVAL({{'S', '1001', "
      "'10'}, {'S', '1002', '10'}, {'S', '1003', '20'}, {'X', '1004', '20'}}, {|a| KDEF->(DBAPPEND()), KDEF->KZ := "
      "a[1], KDEF->HL_NR := a[2], KDEF->U_GR := a[3], KDEF->(DBUNLOCK())}), AEVAL({{'U10', 'Winterjacken', 'U10.JPG', "
      "'Winterjacken aus Wolle'}, {'U20', 'Regenjacken', 'U20.JPG', 'Regenjacken mit Kapuze'}}, {|a| "
      "AINFO->(DBAPPEND()), AINFO->SCHLUESSEL := a[1], AINFO->NAME := a[2], AINFO->BILDNR := a[3], "
      "AINFO->SNRKATALOG := dbtwrite(0, 'DBTALLE', 'AINFO ' + a[1], a[4]), AINFO->(DBUNLOCK())})), nil), "
      "closedbf('KDEF'), closedbf('AINFO'), closedbf('DBTALLE')");

  // Two images of the first article in the merchandise image table.
  definition::befehl(
      "opendbf('ARTBILD'), IF(ARTBILD->(LASTREC()) == 0, AEVAL({'ART0001.JPG', 'ART0001_SEITE.JPG'}, {|c| "
      "ARTBILD->(DBAPPEND()), ARTBILD->ARTNR := '1001', ARTBILD->DATEINAME := c, ARTBILD->(DBUNLOCK())}), nil), "
      "closedbf('ARTBILD')");
  // The layouts of kind "H" and one of another kind the list leaves out.
  definition::befehl(
      "opendbf('QXKALAY'), IF(KALAY->(LASTREC()) == 0, AEVAL({{'H', 'A1', 'Katalog klassisch'}, {'H', 'B2', "
      "'Katalog modern'}, {'X', 'C3', 'Sonderlayout'}}, {|a| KALAY->(DBAPPEND()), KALAY->ART := a[1], KALAY->KUERZEL "
      ":= a[2], KALAY->BEZ := a[3], KALAY->(DBUNLOCK())}), nil), closedbf('KALAY')");
  // The article master: numbers 1001..1028, "12/34" and "AB 12".
  definition::befehl(
      "opendbf('ART'), IF(ART->(LASTREC()) == 0, AEVAL(ARRAY(30), {|x, i| ART->(DBAPPEND()), ART->ARTNR := "
      "IF(i == 29, '12/34', IF(i == 30, 'AB 12', LTRIM(STR(1000 + i)))), ART->EAN := '40' + STRZERO(i, 11), "
      "ART->ARTBEZ1 := 'Artikel ' + LTRIM(STR(i)), ART->ARTBEZ2 := 'Demo-Sortiment', ART->VK := ROUND(i * 2.5 + "
      "0.99, 2), ART->EH := 'Stk', ART->BILD := 'ART' + STRZERO(i, 4) + '.JPG', ART->TECHZEICH := 'ZEI' + STRZERO(i, "
      "4) + '.PDF', ART->BESCHR := 'Beschreibung von Artikel ' + LTRIM(STR(i)) + CHR(13) + CHR(10) + 'zweite Zeile', "
      "ART->INHALT := i / 10, ART->SORTE := 'Sorte ' + LTRIM(STR(i)), ART->(DBUNLOCK())}), nil), closedbf('ART')");
}

}  // namespace

QX_FUNCTION(QxShopDemo) {
  QxShopDemo();
  return qx::lang::Value();
}
