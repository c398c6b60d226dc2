// The demo company's document correspondence (QxKorrespondenzDemo, run by
// the demo generator after the merchandise data): the classic masks of the
// document browser and the partner data its actions read.
//
// Masks: the browser's search list "WTEXT" over the partner's entries (the
// keys F1 new, F2 open, F3 change, F5 delete, F6 note, F9 all documents
// call upr_wtext); the entry masks "WTEXT K", "WTEXT L" and "WTEXT I" (title,
// template with the picker on F7, the two contact persons, the delivery
// address) and "WTEXT EX" for spreadsheets and text files;
// the template list "WTEXT VORLAGEN" over ZWIPOS; the kind menu "WTEXT
// WAHL"; the person lists "WTEXT PERS" and "WTEXT IPERS"; the delivery
// addresses "WTEXT LADR".
//
// Data, when the tables are empty: contact persons of customers 00001 and
// 00002 and of supplier 00001 (PERS, key kind + partner key + number), two
// delivery addresses of customer 00001 (LADR, order 2 "K" + customer number
// + position), the interested party 1 (IADR) with its contact person
// (IPERS).  The partner key of a customer or supplier is its number, which
// is its record number in the merchandise tables.
#include <string>
#include <utility>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace {

using qx::lang::Value;
namespace def = qx::fibu::definition;

void masken() {
  def::maskenOeffnen();
  // The browser: the partner's entries in order 1, from the key of
  // WTEXT_SEEK while the partner is the same.
  def::maske("S", "WTEXT",
             {{"I", "  1", "/T<Korrespondenz/T> /K2 /F2 Q=27", 0, 2, 2, "20", "78", 0},
              {"B", "  1", "WTEXT->(ART + ARTKENN) == WTEXT_SEEK()", 0, 0, 0, "", "", 0},
              {"T", "  1", "\"Nr\"", 0, 1, 0, "", "", 0},
              {"P", "  1", "WTEXT->POSNR", 4, 0, 0, "", "", 0},
              {"T", "  2", "\"Art\"", 0, 1, 6, "", "", 0},
              {"P", "  2", "WTEXT->FART", 3, 0, 6, "", "", 0},
              {"T", "  3", "\"Titel\"", 0, 1, 11, "", "", 0},
              {"P", "  3", "LEFT(WTEXT->NAME, 26)", 26, 0, 11, "", "", 0},
              {"T", "  4", "\"Datei\"", 0, 1, 39, "", "", 0},
              {"P", "  4", "LEFT(WTEXT->DATEINAME, 18)", 18, 0, 39, "", "", 0},
              {"T", "  5", "\"Datum\"", 0, 1, 59, "", "", 0},
              {"P", "  5", "WTEXT->ZUGANG", 8, 0, 59, "", "", 0},
              {"M", "  1", "\"Neu F1\"", 10, 17, 1, "=28", "upr_wtext(28)", 0},
              {"M", "  2", "'\x99" "ffnen F2'", 11, 17, 13, "=-1", "upr_wtext(-1)", 0},
              {"M", "  3", "'\x8endern F3'", 11, 17, 26, "=-2", "upr_wtext(-2)", 0},
              {"M", "  4", "'L\x94schen F5'", 12, 17, 39, "=-4", "upr_wtext(-4)", 0},
              {"M", "  5", "\"Notiz F6\"", 10, 18, 1, "=-5", "upr_wtext(-5)", 0},
              {"M", "  6", "\"Alle F9\"", 10, 18, 13, "=-8", "upr_wtext(-8)", 0},
              {"M", "  7", "\"Ende\"", 8, 18, 26, "=27", "=27", 0}});
  // The entry masks of a letter, one per partner kind: F10 or Enter keeps
  // the entry, Esc removes a new one.  No cost-centre field: its picker
  // reads the merchandise program's code table (INFO with ARTNR), which
  // the demo company does not have; its INFO is the accounting's.
  const std::vector<std::pair<std::string, def::E>> brief = {
      {"Titel", def::E{"  1", "WTEXT->NAME", 40, 1, 24, ""}},
      {"Vorlage (F7: Liste)", def::E{"  2", "nVorlNR", 2, 2, 24, "99", "nr_wtvorl()"}},
      {"Ansprechpartner 1 (F7)", def::E{"  3", "WTEXT->PERS1", 4, 3, 24, "", "nr_wtpers(1)"}},
      {"Ansprechpartner 2 (F7)", def::E{"  4", "WTEXT->PERS2", 4, 4, 24, "", "nr_wtpers(2)"}},
      {"Lieferadresse", def::E{"  5", "cLadrPosNr", 4, 5, 24, "", "WText_LadrWahl()"}}};
  for (const char* art : {"K", "L", "I"})
    def::eingabe(std::string("WTEXT ") + art, "Dokument", brief);
  def::eingabe("WTEXT EX", "Tabelle / Textdatei",
               {{"Titel", def::E{"  1", "WTEXT->NAME", 40, 1, 24, ""}},
                {"Ansprechpartner 1 (F7)", def::E{"  2", "WTEXT->PERS1", 4, 2, 24, "", "nr_wtpers(1)"}},
                {"Ansprechpartner 2 (F7)", def::E{"  3", "WTEXT->PERS2", 4, 3, 24, "", "nr_wtpers(2)"}}});
  // The templates: row n of ZWIPOS is template n of aVorlage.
  def::maske("S", "WTEXT VORLAGEN",
             {{"I", "  1", "/T<Vorlagen/T> /K2 /F2 Q=13 Q=27", 0, 4, 20, "16", "60", 0},
              {"B", "  1", "ZWIPOS->(RECNO()) <= LEN(aVorlage)", 0, 0, 0, "", "", 0},
              {"T", "  1", "\"Vorlage\"", 0, 1, 0, "", "", 0},
              {"P", "  1", "PADR(WT_dispVorl(ZWIPOS->(RECNO())), 30)", 30, 0, 0, "", "", 0},
              {"M", "  1", "\"\x9a" "bernehmen\"", 12, 10, 1, "=13", "=13", 0},
              {"M", "  2", "\"Abbruch\"", 10, 10, 15, "=27", "=27", 0}});
  def::maske("M", "WTEXT WAHL",
             {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
              {"T", "  1", "'Neues Dokument'", 30, 1, 4, "", "", 0},
              {"P", "  1", "'Brief'", 8, 3, 4, "1", "1", 1},
              {"P", "  2", "'Tabelle'", 10, 3, 14, "2", "2", 1},
              {"P", "  3", "'Textdatei'", 12, 3, 26, "3", "3", 1},
              {"P", "  4", "'Abbruch'", 10, 3, 40, "E", "E", 1}});
  // The contact persons of the partner (the picker seeks the first one).
  for (const char* p : {"PERS", "IPERS"}) {
    const std::string a = std::string(p) + "->";
    def::maske("S", std::string("WTEXT ") + p,
               {{"I", "  1", "/T<Ansprechpartner/T> /K2 /F2 Q=13 Q=27", 0, 4, 10, "18", "70", 0},
                {"B", "  1", a + "(ART + ARTKENN) == p_art + p_artkenn", 0, 0, 0, "", "", 0},
                {"T", "  1", "\"Nr\"", 0, 1, 0, "", "", 0},
                {"P", "  1", a + "POS", 4, 0, 0, "", "", 0},
                {"T", "  2", "\"Name\"", 0, 1, 6, "", "", 0},
                {"P", "  2", "TRIM(" + a + "NAME) + ' ' + " + a + "VNAME", 40, 0, 6, "", "", 0},
                {"M", "  1", "\"\x9a" "bernehmen\"", 12, 12, 1, "=13", "=13", 0},
                {"M", "  2", "\"Abbruch\"", 10, 12, 15, "=27", "=27", 0}});
  }
  def::maske("S", "WTEXT LADR",
             {{"I", "  1", "/T<Lieferadressen/T> /K2 /F2 Q=13 Q=27", 0, 4, 6, "18", "74", 0},
              {"B", "  1", "LEFT(LADR->ART + LADR->KNR, 6) == 'K' + RECH->KNR", 0, 0, 0, "", "", 0},
              {"T", "  1", "\"Nr\"", 0, 1, 0, "", "", 0},
              {"P", "  1", "LADR->POSNR", 4, 0, 0, "", "", 0},
              {"T", "  2", "\"Name\"", 0, 1, 6, "", "", 0},
              {"P", "  2", "LADR->NAME", 30, 0, 6, "", "", 0},
              {"T", "  3", "\"Ort\"", 0, 1, 38, "", "", 0},
              {"P", "  3", "TRIM(LADR->PLZ) + ' ' + LADR->ORT", 26, 0, 38, "", "", 0},
              {"M", "  1", "\"\x9a" "bernehmen\"", 12, 12, 1, "=13", "=13", 0},
              {"M", "  2", "\"Abbruch\"", 10, 12, 15, "=27", "=27", 0}});
  def::maskenSchliessen();
}

using qx::fibu::definition::Satz;
using qx::fibu::definition::saetze;

Satz person(const char* art, const char* kenn, const char* pos, const char* name, const char* vname,
            const char* anrede) {
  return {{"ART", Value(art)},   {"ARTKENN", Value(kenn)}, {"POS", Value(pos)},
          {"NAME", Value(name)}, {"VNAME", Value(vname)},  {"ANREDE", Value(anrede)}};
}

void daten() {
  saetze("QXWTPERS", "PERS",
         {person("K", "00001", "   1", "M\x81ller", "Hans", "Herr"), person("K", "00001", "   2", "Schmidt", "Anna", "Frau"),
          person("K", "00002", "   1", "Becker", "Paul", "Herr"), person("L", "00001", "   1", "Wagner", "Eva", "Frau")});
  saetze("QXIPERS", "IPERS", {person("I", "1", "   1", "Krause", "Lena", "Frau")});
  saetze("QXLADR", "LADR",
         {{{"ART", Value("K")}, {"KNR", Value("00001")}, {"POSNR", Value("   1")}, {"NAME", Value("M\x81ller Lager Nord")},
           {"STRASSE", Value("Hafenstr. 4")}, {"PLZ", Value("20457")}, {"ORT", Value("Hamburg")}},
          {{"ART", Value("K")}, {"KNR", Value("00001")}, {"POSNR", Value("   2")}, {"NAME", Value("M\x81ller Werk S\x81" "d")},
           {"STRASSE", Value("Industriestr. 12")}, {"PLZ", Value("80331")}, {"ORT", Value("M\x81nchen")}}});
  saetze("QXIADR", "IADR",
         {{{"NUMMER", Value("1")}, {"SUCHKODE", Value("INTERESSENT")}, {"NAME", Value("Neumann Consulting")},
           {"STRASSE", Value("Am Markt 1")}, {"PLZ", Value("50667")}, {"ORT", Value("K\x94ln")}}});
}

}  // namespace

QX_FUNCTION(QxKorrespondenzDemo) {
  masken();
  daten();
  return Value(true);
}
