// The demo company's cost accounting: the company folder's empty cost
// journal (the template each period's own journal is copied from on its
// first posting) and the master set with its take-over from the ledger's
// cost centres, cost units and cost-centre accounts (QxKostenDemo, run by
// the demo generator), and the booking mask's entry mask and lists.
#include <algorithm>
#include <string>
#include <vector>
#include <tuple>

#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/kasse/stdbuch.h"
#include "qxfibu/kosten/klr.h"
#include "qxfibu/listen/listen_demo.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace {
namespace def = qx::fibu::definition;
namespace listen = qx::fibu::listen;
namespace lang = qx::lang;

// The cost booking mask "FI KLR BUCH": input field 1 the booking type
// (its before-input opens the side list, F7 the booking types), 2 the
// voucher number (F7 edits the running number), 3 the cost type, 5 the
// amount (the save continues there); Enter in the second text, Speichern
// and F10 save, Stornieren (F8) opens the deletion list.  The fields and
// buttons take the upper rows of the mask; the side list of the journal
// ("FI KLR BUCH 2") is drawn into its lower rows.  The recurring mode's
// mask "FI KLR BUCH WIE" is the same, with the head's lines beside it
// (the list of the same name).
void buchMaske(const std::string& maskenName, const std::string& listenName) {
  lang::PrivateScope scope;
  lang::declarePrivate("cKLRMaske", lang::Value(maskenName));
  const std::vector<std::pair<std::string, def::E>> f = {
      {"Buchungsart (F7)", {"  1", "cBuchArt", 3, 1, 22, "@!", "KLR_NR_BUCHART()"}},
      {"Belegnummer (F7)", {"  2", "cBelNr", 15, 2, 22, "", "KLR_NR_BELEGNR()"}},
      {"Kostenart (F7)", {"  3", "cSoll", 7, 3, 22, "", "KLR_NR_SOLL()"}},
      {"Kostenstelle (F7)", {"  4", "cKST", 8, 4, 22, "", "KLR_NR_KST()"}},
      {"Betrag", {"  5", "nBetrag", 14, 5, 22, "99999999999.99", "", 2}},
      {"Kostentr\x84ger (F7)", {"  6", "cKTraeger", 10, 6, 22, "", "KLR_NR_KTRAEGER()"}},
      {"Belegdatum", {"  7", "cBeldat", 8, 7, 22, ""}},
      {"Buchungstext", {"  8", "cBuchText", 30, 8, 22, ""}},
      {"2. Buchungstext", {"  9", "c2BuchText", 30, 9, 22, "", "KLR_NR_2BTEXT()"}}};
  std::vector<def::M> s = {{"I", "  1", "/T<Kostenbuchung/T>", 0, 1, 2, " 23", " 78", 0}};
  std::vector<def::E> felder;
  int i = 1;
  for (const auto& [text, e] : f) {
    s.push_back({"T", def::pos3(i++), "'" + text + "'", std::max<int>(20, static_cast<int>(text.size()) + 1), e.x, 1,
                 "", "", 0});
    felder.push_back(e);
  }
  s.push_back({"M", "  1", "'Speichern'", 10, 10, 5, "=-9", "KLR_Buch_PBSave()", 0});
  s.push_back({"M", "  2", "'Abbruch'", 10, 10, 20, "=27", "=27", 0});
  s.push_back({"M", "  3", "'Stornieren (F8)'", 16, 10, 35, "=-7", "KLR_STORNO()", 0});
  def::maske("E", maskenName, s);
  def::felder(maskenName, felder);
  def::befehl(
      "DEFEMASK->(DBEVAL({|| DEFEMASK->(RLOCK()), DEFEMASK->UPR_VOR := IF(DEFEMASK->POS == '  1', 'KLR_VR_BUCHART()', "
      "IF(DEFEMASK->POS == '  3', 'KLR_VR_SOLL()', IF(DEFEMASK->POS == '  4', 'KLR_VR_KST()', IF(DEFEMASK->POS == '  6', "
      "'KLR_VR_KTRAEGER()', IF(DEFEMASK->POS == '  8', 'KLR_VR_BTEXT()', 'KLR_VR_2BTEXT()'))))), DEFEMASK->(DBUNLOCK())}, "
      "{|| DEFEMASK->ART == 'P' .AND. TRIM(DEFEMASK->EMASK) == cKLRMaske .AND. DEFEMASK->POS $ '  1|  3|  4|  6|  8|  9'}))");
  // The journal beside the fields, rows 14 to 21 of the mask (a list drawn
  // into a window starts three rows below its first record row).
  std::vector<def::M> l = {{"I", "  1", "/K2", 0, 11, 2, "21", "76", 0}};
  int y = 0, n = 1;
  for (const auto& [kopf, ausdruck, breite] :
       std::vector<def::Spalte>{{"Beleg", "BUCH->BEL_NR", 15}, {"Kostenart", "BUCH->SOLL", 9}, {"KST", "BUCH->KST", 8},
                                {"Betrag", "TRANSFORM(BUCH->BETRAG, '@E 999,999,999.99')", 14}, {"Text", "BUCH->BUCH_TEXT", 20}}) {
    l.push_back({"T", def::pos3(n), "\"" + kopf + "\"", 0, 1, y, "", "", 0});
    l.push_back({"P", def::pos3(n++), ausdruck, breite, 0, y, "", "", 0});
    y += breite + 1;
  }
  def::maske("S", listenName, l);
  // F7 in the voucher number: the year's running number in its record.
  def::eingabe("FI KLR LFDNR", "Laufende Belegnummer", {{"Laufende Belegnummer", {"  1", "INFO->TEXT1", 7, 1, 24, "@!"}}});
  for (const auto& [name, titel, alias] : {std::tuple{"FI KLR KOART", "Kostenarten", "KOART"},
                                           {"FI KLR KOST", "Kostenstellen", "KOSTELLE"},
                                           {"FI KLR KOTR", "Kostentr\x84ger", "KOTRAEGER"}})
    def::liste(name, titel, "",
               {{"Nummer", std::string(alias) + "->NUMMER", 10}, {"Bezeichnung", std::string(alias) + "->BEZEICH", 30}},
               "", {}, ".T.");
}

// The booking types: their list (Enter takes one, Neu, Ändern and Löschen
// keep them) and entry mask, and the demo's types STD (plain) and UML (an
// allocation over a reference quantity of 3).
void buchungsarten() {
  def::liste("FI KLR BUCH ART", "Kostenbuchungsarten", "YA",
             {{"Art", "LEFT(INFO->KEY1, 3)", 3}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30},
              {"Umlage", "INFO->TEXT", 6}, {"Bezug", "LEFT(INFO->TEXT2, 8)", 8}},
             "KLR_BUCHART", {}, {}, true);
  def::eingabe("FI KLR BUCH ART", "Kostenbuchungsart",
               {{"Buchungsart", {"  1", "INFO->KEY1", 3, 1, 22, "@!"}},
                {"Bezeichnung", {"  2", "INFO->TEXT1", 30, 2, 22, ""}},
                {"Umlage (J/N)", {"  3", "INFO->TEXT", 1, 3, 22, "@!"}},
                {"Bezugsgr\x94\xe1" "e", {"  4", "INFO->TEXT2", 10, 4, 22, ""}},
                {"Betrag", {"  5", "nBetrag", 14, 5, 22, "99999999999.99", "", 2}}});
  for (const auto& [art, name, umlage, bezug] :
       {std::tuple{"STD", "Standardbuchung", "N", ""}, {"UML", "Umlage nach Bezugsgr\x94\xe1" "e", "J", "3"}}) {
    lang::PrivateScope scope;
    lang::declarePrivate("xArt", lang::Value(std::string(art)));
    lang::declarePrivate("xName", lang::Value(std::string(name)));
    lang::declarePrivate("xUml", lang::Value(std::string(umlage)));
    lang::declarePrivate("xBez", lang::Value(std::string(bezug)));
    def::befehl("IF(INFO->(DBSEEK('YA' + xArt)), NIL, (INFO->(DBAPPEND()), INFO->ART := 'YA', INFO->KEY1 := xArt, "
                "INFO->TEXT1 := xName, INFO->TEXT := xUml, INFO->TEXT2 := xBez, INFO->TEXT5 := STR(0, 12, 2), "
                "INFO->(DBUNLOCK())))");
  }
}

// The allocation's list of receivers (Neu, Ändern, Löschen; it ends by
// itself on F10 once the rows add up) and its entry mask of one row.
void umlage() {
  def::liste("FI KLR UMLAGE", "Umlage", "",
             {{"Kostenart", "ZWI->KOART", 9}, {"KST", "ZWI->KOSTELLE", 8}, {"Kostentr.", "ZWI->KOTRAEGER", 10},
              {"Betrag", "TRANSFORM(ZWI->BETRAG, '@E 999,999,999.99')", 14}, {"Bezug", "STR(ZWI->BEZUG, 7, 1)", 7},
              {"Text", "LEFT(ZWI->TEXT, 20)", 20}},
             "KLR_Umlage", {}, ".T.");
  def::befehl("DEFMENU->(DBEVAL({|| DEFMENU->(RLOCK()), DEFMENU->TEXT := TRIM(DEFMENU->TEXT) + ' Q=-9', "
              "DEFMENU->(DBUNLOCK())}, {|| DEFMENU->ART == 'S' .AND. DEFMENU->FART == 'I' .AND. "
              "TRIM(DEFMENU->MENU) == 'FI KLR UMLAGE' .AND. !('Q=-9' $ DEFMENU->TEXT)}))");
  // F10 (the key the list's action presses once the rows add up) ends it.
  def::befehl("DEFMENU->(DBAPPEND()), DEFMENU->ART := 'S', DEFMENU->FART := 'M', DEFMENU->MENU := 'FI KLR UMLAGE', "
              "DEFMENU->SEITE := '1', DEFMENU->POS := '  5', DEFMENU->TEXT := \"'Fertig (F10)'\", DEFMENU->FLG := 13, "
              "DEFMENU->X := 18, DEFMENU->Y := 43, DEFMENU->EINGABE := '=-9', DEFMENU->AUSGABE := '=-9', "
              "DEFMENU->FARBE := 0, DEFMENU->DATUM := '20261219', DEFMENU->(DBUNLOCK())");
  def::eingabe("FI KLR UMLAGE", "Empf\x84nger der Umlage",
               {{"Kostenart", {"  1", "ZWI->KOART", 7, 1, 22, ""}},
                {"Kostenstelle", {"  2", "ZWI->KOSTELLE", 8, 2, 22, ""}},
                {"Kostentr\x84ger", {"  3", "ZWI->KOTRAEGER", 10, 3, 22, ""}},
                {"Betrag", {"  4", "ZWI->BETRAG", 14, 4, 22, "99999999999.99", "KLR_Umlage_NR_Betrag()", 2}},
                {"Bezugsgr\x94\xe1" "e", {"  5", "ZWI->BEZUG", 7, 5, 22, "99999.9", "KLR_Umlage_NR_Bezug()", 1}},
                {"Buchungstext", {"  6", "ZWI->TEXT", 30, 6, 22, ""}},
                {"2. Buchungstext", {"  7", "ZWI->TEXT2", 30, 7, 22, ""}}});
}

// The deletion list over the period's journal: a line of an allocation
// shows its group, and a group a killed program left without its own line
// is marked "unvollst."; Löschen (F5) deletes the line or its whole group.
void storno() {
  std::vector<def::M> l = {{"I", "  1", "/T<Kostenbuchungen l\x94schen/T> /K2 /F2 Q=27", 0, 2, 1, "20", "78", 0}};
  int y = 0, n = 1;
  for (const auto& [kopf, ausdruck, breite] : std::vector<def::Spalte>{
           {"Sachb.", "BUCH->SACHBE", 6},
           {"Beleg", "BUCH->BEL_NR", 15},
           {"Kostenart", "BUCH->SOLL", 9},
           {"KST", "BUCH->KST", 8},
           {"Betrag", "TRANSFORM(BUCH->BETRAG, '@E 999,999,999.99')", 14},
           {"Gruppe", "BUCH->SPLITNR", 6},
           {"Stand", "IF(!EMPTY(BUCH->SPLITNR) .AND. '|' + BUCH->SPLITNR + '|' $ cKLROffeneGruppen, 'unvollst.', '')", 9}}) {
    l.push_back({"T", def::pos3(n), "\"" + kopf + "\"", 0, 1, y, "", "", 0});
    l.push_back({"P", def::pos3(n++), ausdruck, breite, 0, y, "", "", 0});
    y += breite + 1;
  }
  l.push_back({"T", def::pos3(n), "\"L\x94schen: die Zeile oder ihre ganze Umlage; Esc: Ende\"", 56, 17, 1, "", "", 0});
  l.push_back({"M", "  1", "'L\x94schen'", 9, 18, 1, "=-4", "KLR_STORNO_LOESCH()", 0});
  l.push_back({"M", "  2", "\"Ende\"", 8, 18, 14, "=27", "=27", 0});
  def::maske("S", "FI KLR STORNO", l);
}
// The cost-centre hierarchy: its three lists (Enter one level deeper, on a
// cost centre Enter takes it), their entry masks of the same names, the
// demo's branch 01 / 01001 / 01001001; the lists and entry masks of the
// cost-type groups and types and of the cost-centre kinds.
void hierarchie() {
  const std::vector<def::Knopf> weiter = {{"Weiter", "=13", 13}};
  def::liste("FI KOST HGR", "Kostenstellen: Hauptgruppen", "",
             {{"Nr.", "LEFT(INFO->KEY1, 2)", 3}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}}, "KostenStFibu_GetHGR",
             weiter, "ART = \"Y1\"");
  def::liste("FI KOST UGR1", "Kostenstellen: Untergruppen", "",
             {{"Nr.", "LEFT(INFO->KEY1, 5)", 5}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}}, "KostStFibu_GetUGR1",
             weiter, "ART + KEY1 = 'Y2' + cHGRKey1");
  def::liste("FI KOST UGR2", "Kostenstellen", "",
             {{"Nr.", "LEFT(INFO->KEY1, 8)", 8}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}}, "KostStFibu_GetUGR2",
             {{"\x9a" "bernehmen", "=13", 13}}, "ART + KEY1 = 'Y3' + cUGRKey1");
  def::befehl("DEFMENU->(DBEVAL({|| DEFMENU->(RLOCK()), DEFMENU->AUSGABE := 'KostStFibu_Ueb()', DEFMENU->(DBUNLOCK())}, "
              "{|| DEFMENU->ART == 'S' .AND. DEFMENU->FART == 'M' .AND. TRIM(DEFMENU->MENU) == 'FI KOST UGR2' .AND. "
              "TRIM(DEFMENU->EINGABE) == '=13'}))");
  for (const auto& [name, titel, key, text, breite] :
       {std::tuple{"FI KOST HGR", "Hauptgruppe", "cHGRKey1", "cHGRText1", 2},
        {"FI KOST UGR1", "Untergruppe", "cUGRKey1", "cUGRText1", 3},
        {"FI KOST UGR2", "Kostenstelle", "cUGR2Key1", "cUGR2Text1", 3}})
    def::eingabe(name, titel, {{"Nummer", {"  1", key, breite, 1, 22, "999"}}, {"Bezeichnung", {"  2", text, 30, 2, 22, ""}}});
  def::liste("FI KLR GRUPPE", "Kostenartengruppen", "YG",
             {{"Gruppe", "LEFT(INFO->KEY1, 6)", 6}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}}, "KLR_GRUPPE", {}, {}, true);
  def::eingabe("FI KLR GRUPPE", "Kostenartengruppe",
               {{"Gruppe", {"  1", "INFO->KEY1", 6, 1, 22, "@!"}}, {"Bezeichnung", {"  2", "INFO->TEXT1", 30, 2, 22, ""}}});
  def::liste("FI KLR TYPE", "Kostenartentypen", "YT",
             {{"Typ", "LEFT(INFO->KEY1, 6)", 6}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}}, "KLR_TYPE", {}, {}, true);
  def::liste("FI KLR KTYPE", "Kostenstellenarten", "YK",
             {{"Art", "LEFT(INFO->KEY1, 6)", 6}, {"Bezeichnung", "LEFT(INFO->TEXT1, 30)", 30}}, "KLR_KTYPE", {}, {}, true);
  // one entry mask for the types of cost types and the kinds of cost centres
  def::eingabe("FI KLR TYPE", "Typ",
               {{"Art", {"  1", "INFO->KEY1", 6, 1, 22, "@!"}}, {"Bezeichnung", {"  2", "INFO->TEXT1", 30, 2, 22, ""}}});
  for (const auto& [art, key, name] : {std::tuple{"Y1", "01", "Verwaltung"}, {"Y2", "01001", "Allgemeine Verwaltung"},
                                       {"Y3", "01001001", "Gesch\x84" "ftsf\x81hrung"}}) {
    lang::PrivateScope scope;
    lang::declarePrivate("xArt", lang::Value(std::string(art)));
    lang::declarePrivate("xKey", lang::Value(std::string(key)));
    lang::declarePrivate("xName", lang::Value(std::string(name)));
    def::befehl("IF(INFO->(DBSEEK(xArt + xKey)), NIL, (INFO->(DBAPPEND()), INFO->ART := xArt, INFO->KEY1 := xKey, "
                "INFO->TEXT1 := xName, INFO->(DBUNLOCK())))");
  }
}

// The cost groups' lists: the members of a group ("FI KLR ZUORD", over the
// member table cp_alias) and the groups of a member ("FI KLR KOST ZU", over
// the groups of the kind cp_art), each row showing whether the pair exists
// and Zuordnen (Enter) toggling it; the window's search list over all groups
// ("KOGRUPPE X1", Enter takes one); the demo's groups "RAUM" of cost types
// and "VERW" and "VERT" of cost centres.
// A list over the memberships or the groups: its head (the rectangle from
// row 2, column 6 to row 20, column 76, or the one given), its range (a
// seek condition, "" for the whole table), columns and the help line with
// the buttons: Zuordnen toggling the pair, or Übernehmen taking the row;
// a list shown inside a window's register has neither.
enum class Knoepfe { zuordnen, nehmen, keine };
void gruppenListe(const std::string& name, const std::string& titel, const std::string& bereich,
                  const std::vector<def::Spalte>& spalten, const std::string& hilfe, Knoepfe knoepfe,
                  int oben = 2, int links = 6, const char* unten = "20", const char* rechts = "76") {
  std::vector<def::M> l = {{"I", "  1", "/T<" + titel + "/T> /K2 /F2 Q=27" + std::string(knoepfe == Knoepfe::nehmen ? " Q=13" : ""),
                            0, oben, links, unten, rechts, 0}};
  if (!bereich.empty()) l.push_back({"B", "  1", bereich, 0, 0, 0, "", "", 0});
  int y = 0, n = 1;
  for (const auto& [kopf, ausdruck, breite] : spalten) {
    l.push_back({"T", def::pos3(n), "\"" + kopf + "\"", 0, 1, y, "", "", 0});
    l.push_back({"P", def::pos3(n++), ausdruck, breite, 0, y, "", "", 0});
    y += breite + 2;
  }
  if (knoepfe != Knoepfe::keine) {
    l.push_back({"T", def::pos3(n), "\"" + hilfe + "\"", 50, 17, 1, "", "", 0});
    if (knoepfe == Knoepfe::zuordnen) l.push_back({"M", "  1", "'Zuordnen'", 10, 18, 1, "=13", "KLR_OkZuOrd(1)", 0});
    else l.push_back({"M", "  1", "\"\x9a" "bernehmen\"", 12, 18, 1, "=13", "=13", 0});
    l.push_back({"M", "  2", "\"Ende\"", 8, 18, 16, "=27", "=27", 0});
  }
  def::maske("S", name, l);
}

void gruppen() {
  const def::Spalte name{"Bezeichnung", "LEFT(BEZEICH, 30)", 30}, zu{"Zugeordnet", "KLR_OkZuOrd(0)", 10};
  const char* hilfe = "Zuordnen: J/N wechseln; Esc: Ende";
  gruppenListe("FI KLR ZUORD", "Mitglieder der Gruppe", "", {{"Nummer", "NUMMER", 15}, name, zu}, hilfe,
               Knoepfe::zuordnen);
  gruppenListe("FI KLR KOST ZU", "Gruppen", "ART = cp_art", {{"Gruppe", "NUMMER", 15}, name, zu}, hilfe,
               Knoepfe::zuordnen);
  gruppenListe("KOGRUPPE X1", "Kostengruppen", "", {{"Art", "ART", 3}, {"Gruppe", "NUMMER", 15}, name},
               "Enter: \x81" "bernehmen, Esc: Ende", Knoepfe::nehmen);
  for (const auto& [art, nummer, name] :
       {std::tuple{"A", "RAUM", "Raumkosten"}, {"S", "VERT", "Vertrieb"}, {"S", "VERW", "Verwaltung"}}) {
    lang::PrivateScope scope;
    lang::declarePrivate("xArt", lang::Value(std::string(art)));
    lang::declarePrivate("xNr", lang::Value(std::string(nummer)));
    lang::declarePrivate("xName", lang::Value(std::string(name)));
    def::befehl("IF(KOGRUPPE->(DBSEEK(xArt + xNr)), NIL, (KOGRUPPE->(DBAPPEND()), KOGRUPPE->ART := xArt, "
                "KOGRUPPE->NUMMER := xNr, KOGRUPPE->BEZEICH := xName, KOGRUPPE->(DBUNLOCK())))");
  }
}

// Register 1 of the master tables' maintenance windows: the entry mask of
// the record (the window enters it on Neu and Aendern) with its notes, and
// beside it the list of its memberships (a cost type's and a cost centre's
// groups, a group's members), drawn into the register from row 10.
void stammMasken() {
  const std::pair<std::string, def::E> notizen = {"Notizen", {"  9", "mNotizen", 50, 7, 22, ""}};
  def::eingabe("FI KLR KOART", "Kostenart",
               {{"Art (P/S)", {"  1", "KOART->PRI_SEK", 1, 1, 22, "@!"}},
                {"Nummer (F7)", {"  2", "KOART->NUMMER", 7, 2, 22, "", "KLR_NR_KOART()"}},
                {"Bezeichnung", {"  3", "KOART->BEZEICH", 30, 3, 22, ""}},
                {"Gruppe (F7)", {"  4", "KOART->GRUPPE", 4, 4, 22, "@!", "KLR_GRUPPE_GET('KOART->GRUPPE')"}},
                {"Typ (F7)", {"  5", "KOART->TYPE", 4, 5, 22, "@!", "KLR_TYPE_GET('KOART->TYPE')"}},
                notizen});
  def::eingabe("FI KLR KOSTELLE", "Kostenstelle",
               {{"Nummer (F7)", {"  1", "KOSTELLE->NUMMER", 8, 1, 22, "", "KostenStFibu()"}},
                {"Bezeichnung", {"  2", "KOSTELLE->BEZEICH", 30, 2, 22, ""}},
                {"Art (F7)", {"  3", "KOSTELLE->KSTART", 4, 3, 22, "@!", "KLR_KTYPE_GET('KOSTELLE->KSTART')"}},
                notizen});
  def::eingabe("KOSTTRAEGER", "Kostentr\x84ger",
               {{"Nummer", {"  1", "KOTRAEGER->NUMMER", 10, 1, 22, ""}},
                {"Bezeichnung", {"  2", "KOTRAEGER->BEZEICH", 30, 2, 22, ""}},
                {"Budget", {"  3", "KOTRAEGER->BUDGET", 14, 3, 22, "99999999999.99", "", 2}},
                notizen});
  def::eingabe("FI KLR MV GR", "Kostengruppe",
               {{"Nummer", {"  1", "KOGRUPPE->NUMMER", 15, 1, 22, "@!"}},
                {"Bezeichnung", {"  2", "KOGRUPPE->BEZEICH", 30, 2, 22, ""}},
                notizen});
  const def::Spalte gruppe{"Gruppe", "ZUORD->KEY1", 15};
  gruppenListe("FI KLR KOART ZU", "Gruppen der Kostenart", "ART + KEY2 = 'A' + PADR(KOART->NUMMER, 15)",
               {gruppe}, "", Knoepfe::keine, 10, 2, "21", "70");
  gruppenListe("FI KLR KOSTELLE", "Gruppen der Kostenstelle", "ART + KEY2 = 'S' + PADR(KOSTELLE->NUMMER, 15)",
               {gruppe}, "", Knoepfe::keine, 10, 2, "21", "70");
  gruppenListe("FI KLR ZUORD A", "Mitglieder", "ART + KEY1 = cp_art + KOGRUPPE->NUMMER",
               {{"Mitglied", "ZUORD->KEY2", 15}}, "", Knoepfe::keine, 10, 2, "21", "70");
}

// The recurring cost bookings: the heads' list and mask, the lines' list
// (new lines through the booking mask, mark, mark all, post) and the
// posting run's mask.
void wiederkehrend() {
  def::liste("FI KLR WIE", "KLR Wiederkehrende Buchungen", "",
             {{"Nr", "WIEKOPF->POSNR", 3}, {"Bezeichnung", "WIEKOPF->BEZEICH", 40},
              {"Angelegt", "WIEKOPF->ZUGANG", 8}, {"SB", "WIEKOPF->SACHBE", 5}},
             "KLRWie_Wahl", {{"\x99" "ffnen", "=13", 13}}, "WIEKOPF->POSNR = ''");
  def::eingabe("FI KLR WIEDER", "KLR Wiederkehrende Buchungen",
               {{"Nummer", {"  1", "WIEKOPF->POSNR", 3, 1, 22, "999"}},
                {"Bezeichnung", {"  2", "WIEKOPF->BEZEICH", 40, 2, 22, ""}}});
  def::liste("FI KLR WIE BUCH", "Kostenbuchungen des Kopfes", "",
             {{"M", "BUCH->MERKER", 1}, {"Kostenart", "BUCH->SOLL", 9}, {"KST", "BUCH->KST", 8},
              {"Betrag", "TRANSFORM(BUCH->BETRAG, '@E 999,999,999.99')", 14}, {"Text", "LEFT(BUCH->BUCH_TEXT, 20)", 20},
              {"Gruppe", "BUCH->SPLITNR", 6}, {"Beleg", "BUCH->BEL_NR", 15}, {"Periode", "BUCH->PERIODE", 6}},
             "KLRWie_Ein", {{"Markieren", "=-6", -6}, {"Alle", "=-7", -7}, {"Buchen", "=-8", -8}},
             "BUCH->SNR = ''");
  qx::fibu::kasse::laufMaske("FI KLR WIE BUCH", "Wiederkehrende Kostenbuchungen buchen", "Belegnummer (Vorsatz)", 12);
}

// The cost-allocation sheet definitions: their list and mask, the pickers
// of the columns (cost centres) and rows (cost types) with their search
// masks, and the lists of the groups of either kind.
void babDefinitionen() {
  def::liste("FI KLR BAB", "KLR BAB Definitionen", "",
             {{"Nr", "BABKOPF->POSNR", 3}, {"Bezeichnung", "BABKOPF->BEZEICH", 40}, {"Angelegt", "BABKOPF->ZUGANG", 8}},
             "KLRBab_Wahl", {{"Spalten", "=-6", -6}, {"Zeilen", "=-7", -7}, {"Auswerten", "=-8", -8}},
             "BABKOPF->POSNR = ''");
  // Auswerten (F9) runs the evaluation of the definition the list stands on.
  def::befehl("DEFMENU->(DBEVAL({|| DEFMENU->(RLOCK()), DEFMENU->AUSGABE := 'Bab_Excel()', DEFMENU->(DBUNLOCK())}, "
              "{|| DEFMENU->ART == 'S' .AND. TRIM(DEFMENU->MENU) == 'FI KLR BAB' .AND. DEFMENU->FART == 'M' .AND. "
              "TRIM(DEFMENU->AUSGABE) == 'KLRBab_Wahl(-8)'}))");
  // The evaluation's selection: the period range, the cost units, the
  // validity date, the split switch, rows per group, and the companies.
  using E = def::E;
  listen::periodenMaske("FI KLR BAB EXC", "KLR-BAB Excel",
                        {{"Perioden von (JJJJMM)", E{"  1", "cVPeriode", 6, 1, 26, ""}},
                         {"Perioden bis (JJJJMM)", E{"  2", "cBPeriode", 6, 2, 26, ""}},
                         {"Kostentr\x84ger von", E{"  3", "cKTRAEGERVon", 10, 3, 26, ""}},
                         {"Kostentr\x84ger bis", E{"  4", "cKTRAEGERBis", 10, 4, 26, ""}},
                         {"G\x81ltig am (JJJJMMTT)", E{"  5", "cGDatum", 8, 5, 26, ""}},
                         {"Aufteilung (J/N)", E{"  6", "cKstAufteil", 1, 6, 26, "@!"}},
                         {"Je Gruppe (J/N)", E{"  7", "cGruppe", 1, 7, 26, "@!"}}},
                        "BAB");
  listen::fortschrittMaske("FI LISTE KLR");
  listen::fortschrittMaske("FI KLR");
  def::eingabe("FI KLR BAB", "KLR BAB Definition", {{"Bezeichnung", {"  1", "BABKOPF->BEZEICH", 40, 1, 22, ""}}});
  for (const auto& [liste, titel, alias, funktion, variable, breite] :
       {std::tuple{"FI KLR BAB S", "Spalten: Kostenstellen", "KOSTELLE", "Bab_AuswKST", "cKSTSuche", 8},
        {"FI KLR BAB A", "Zeilen: Kostenarten", "KOART", "Bab_AuswKoArt", "cKoArtSuche", 7}}) {
    const std::string a = alias;
    gruppenListe(liste, titel, "", {{"Nummer", a + "->NUMMER", 10}, {"Bezeichnung", "LEFT(" + a + "->BEZEICH, 30)", 30},
                                    {"BAB", std::string(funktion) + "(2)", 3}},
                 "", Knoepfe::keine);
    lang::PrivateScope scope;
    lang::declarePrivate("xListe", lang::Value(std::string(liste)));
    lang::declarePrivate("xFunktion", lang::Value(std::string(funktion)));
    int y = 1;
    for (const auto& [text, code] : {std::pair{"'Suchen (F4)'", "-3"}, {"'Auswahl (F7)'", "-6"}, {"'Gruppe (F9)'", "-8"},
                                     {"\"Ende\"", "27"}}) {
      lang::declarePrivate("xText", lang::Value(std::string(text)));
      lang::declarePrivate("xCode", lang::Value(std::string(code)));
      lang::declarePrivate("nY", lang::Value(static_cast<long long>(y)));
      def::befehl("DEFMENU->(DBAPPEND()), DEFMENU->ART := 'S', DEFMENU->FART := 'M', DEFMENU->MENU := xListe, "
                  "DEFMENU->SEITE := '1', DEFMENU->POS := STR(nY, 3), DEFMENU->TEXT := xText, DEFMENU->FLG := 13, "
                  "DEFMENU->X := 18, DEFMENU->Y := (nY - 1) * 15 + 1, DEFMENU->EINGABE := '=' + xCode, "
                  "DEFMENU->AUSGABE := IF(xCode == '27', '=27', xFunktion + '(' + xCode + ')'), DEFMENU->FARBE := 0, "
                  "DEFMENU->DATUM := '20261229', DEFMENU->(DBUNLOCK())");
      ++y;
    }
    def::eingabe(liste, "Suchen", {{"Nummer", {"  1", variable, breite, 1, 22, ""}}}, false, "Suchen");
  }
  gruppenListe("FI KLR BAB SG", "Kostenstellengruppen", "ART = 'S'", {{"Gruppe", "NUMMER", 15}, {"Bezeichnung", "LEFT(BEZEICH, 30)", 30}},
               "Enter: \x81" "bernehmen, Esc: Ende", Knoepfe::nehmen);
  gruppenListe("FI KLR BAB AG", "Kostenartengruppen", "ART = 'A'", {{"Gruppe", "NUMMER", 15}, {"Bezeichnung", "LEFT(BEZEICH, 30)", 30}},
               "Enter: \x81" "bernehmen, Esc: Ende", Knoepfe::nehmen);
}


// The cost accounting's reports: the variant choosers over ZWIPOS (their
// buttons call the dispatcher with -5 print, -3 spreadsheet, -2 designer)
// and the selection masks, each with the company chooser.
void berichte() {
  using E = def::E;
  for (const auto& [liste, titel, verteiler] :
       {std::tuple{"FI LISTE KLR UN", "KLR-Liste Undefinierte Kostenarten", "ListeKLRUndef"},
        {"FI LISTE KLR KS", "KLR-Kostenstellenbericht", "ListeKLR_KST"},
        {"FI LISTE KLR KR", "KLR-Kostentr\x84gerbericht", "ListeKLR_KTRAEGER"}}) {
    const std::string v = verteiler;
    def::maske("S", liste,
               {{"I", "  1", std::string("/T<") + titel + "/T> /K2 /F2 Q=27", 0, 2, 6, "20", "76", 0},
                {"B", "  1", ".T.", 0, 0, 0, "", "", 0},
                {"T", "  1", "\"Variante\"", 0, 1, 0, "", "", 0},
                {"P", "  1", "INIFind(aDruckListe, 'DRUCK-' + STRZERO(zwipos->(RECNO()), 2), 'NAME')", 40, 0, 0, "", "", 0},
                {"M", "  1", "'Drucken'", 10, 18, 1, "=-5", v + "(-5)", 0},
                {"M", "  2", "'Excel'", 10, 18, 13, "=-3", v + "(-3)", 0},
                {"M", "  3", "'Designer'", 10, 18, 25, "=-2", v + "(-2)", 0},
                {"M", "  4", "'Ende'", 10, 18, 37, "=27", "=27", 0}});
  }
  listen::periodenMaske("FI LISTE KLR UN", "KLR-Liste Undefinierte Kostenarten",
                        {{"Stichtag (JJJJMMTT)", E{"  1", "cBisDat", 8, 1, 26, ""}}}, "KLRUN");
  const std::pair<std::string, E> konten[] = {{"Kostenart von", E{"  1", "cKTOVon", 7, 1, 26, ""}},
                                              {"Kostenart bis", E{"  2", "cKTOBis", 7, 2, 26, ""}}};
  const std::pair<std::string, E> rest[] = {{"Perioden von (JJJJMM)", E{"  5", "cVPeriode", 6, 5, 26, ""}},
                                            {"Perioden bis (JJJJMM)", E{"  6", "cBPeriode", 6, 6, 26, ""}},
                                            {"Gruppe von", E{"  7", "cGruppeVon", 15, 7, 26, "@!"}},
                                            {"Gruppe bis", E{"  8", "cGruppeBis", 15, 8, 26, "@!"}},
                                            {"Gruppenart (1/2)", E{"  9", "cGrArt", 1, 9, 26, ""}},
                                            {"G\x81ltig am (JJJJMMTT)", E{" 10", "cGDatum", 8, 10, 26, ""}}};
  std::vector<std::pair<std::string, E>> ks = {konten[0], konten[1],
                                               {"Kostenstelle von (F7)", E{"  3", "cKSTVon", 8, 3, 26, "", "KLR_KST_NR('cKSTVon')"}},
                                               {"Kostenstelle bis (F7)", E{"  4", "cKSTBis", 8, 4, 26, "", "KLR_KST_NR('cKSTBis')"}}};
  std::vector<std::pair<std::string, E>> kr = {konten[0], konten[1],
                                               {"Kostentr\x84ger von", E{"  3", "cKTRAEGERVon", 10, 3, 26, ""}},
                                               {"Kostentr\x84ger bis", E{"  4", "cKTRAEGERBis", 10, 4, 26, ""}}};
  for (const auto& r : rest) {
    ks.push_back(r);
    kr.push_back(r);
  }
  ks.push_back({"Aufteilung (J/N)", E{" 11", "cKstAufteil", 1, 11, 26, "@!"}});
  listen::periodenMaske("FI LISTE KLR KS", "KLR-Kostenstellenbericht", ks, "KLRKS");
  listen::periodenMaske("FI LISTE KLR KR", "KLR-Kostentr\x84gerbericht", kr, "KLRKR");
}

}  // namespace

QX_FUNCTION(QxKostenDemo) {
  const qx::fibu::TabellenDef* d = qx::fibu::tabelle("QXK_BU");
  const bool ok = d && qx::fibu::tabelleAnlegen(*d, qx::fibu::firmaVerzeichnis());
  if (ok) qx::fibu::kosten::KLR_OpenDBF();
  if (ok) {
    def::maskenOeffnen();
    buchMaske("FI KLR BUCH", "FI KLR BUCH 2");
    buchMaske("FI KLR BUCH WIE", "FI KLR BUCH WIE");
    wiederkehrend();
    babDefinitionen();
    berichte();
    buchungsarten();
    umlage();
    storno();
    hierarchie();
    gruppen();
    stammMasken();
    def::maskenSchliessen();
  }
  return qx::lang::Value(ok);
}
