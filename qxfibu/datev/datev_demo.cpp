// The demo company's DATEV settings (QxDatevDemo, run by the demo
// generator): DATEV's automatic accounts of QXDATEV.INI marked in the
// chart, and the reverse-charge key R19 (DATEV code 94) given the L+L
// situation 190.  QXDATEV.INI, the settings QxVerarbeitungDATEV.DBI and
// the forms are text files of the demo installation.
//
// For the classic export: the header record (consultant 1234567, client
// 12345, accounting 240001, application 11, password "ABCD", March 2024),
// the folder record, two customers in the master-data selection, the
// re-mapping of 8400 to 8401 with 9000 excluded from balance records, and
// the re-mapping table's list "FI DATEV UMD" and entry mask "FI DATEV UMDEF",
// and the prima nota's order mask "FI DATEV DRUCK" (its templates
// QXDATEVK/P/F.TXT are text files of the demo installation).
#include <utility>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/datev/datev.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace {

using qx::lang::Value;

bool demo() {
  if (!qx::table::areaByAlias("KTO")) qx::opendbf("QXKTO");
  if (!qx::table::areaByAlias("INFO")) qx::opendbf("QXINFO");
  if (!qx::table::areaByAlias("KTO") || !qx::table::areaByAlias("INFO")) return false;
  qx::fibu::datev::DATEV_SetKtoAuto();
  qx::table::KeepArea keep;
  const Value r = qx::QXSEEK("INFO", 1, Value("ST" + qx::fibu::pad("R19", 15)));
  if (r.isText() && r.text() == qx::kEofMarker) return true;
  qx::table::WorkArea& info = *qx::table::areaByAlias("INFO");
  qx::table::selectArea(info.number());
  if (!qx::satzlock()) return false;
  info.put("TEXT8", Value(qx::fibu::pad(qx::fibu::feld(info, "TEXT8").substr(0, 3), 3) + "190"));
  info.unlock();
  return true;
}

// The work table's records, when it has none: {field, value} per record.
void saetze(const char* name, const char* alias,
            const std::vector<std::vector<std::pair<const char*, Value>>>& liste) {
  qx::table::KeepArea keep;
  qx::opendbf(name, alias, alias);
  qx::table::WorkArea* a = qx::table::areaByAlias(alias);
  if (!a) return;
  if (a->lastRec() == 0)
    for (const auto& satz : liste) {
      a->append();
      for (const auto& [f, v] : satz) a->put(f, v);
      a->unlock();
    }
  a->commit();
  qx::closedbf(alias);
}

void klassisch() {
  saetze("QXFVORL", "VORL",
         {{{"PER_JAHR", Value(2024LL)}, {"PER_MONAT", Value(3LL)}, {"NUR_SALDO", Value("N")}, {"NUR_VORZ", Value("N")},
           {"NUR_BELNR", Value(1LL)}, {"NUR_KTOS", Value("9000")}, {"NUR_KTOD", Value("9008")},
           {"NUR_KTOK", Value("9009")}, {"BERNRNEU", Value("1234567")}, {"BERNAME", Value("Muster")},
           {"DTRNR", Value("001")}, {"ANWNR", Value(11LL)}, {"DFV", Value("MU")}, {"MANNR", Value(12345LL)},
           {"ABRNR", Value(240001LL)}, {"PRIMA", Value(1LL)}, {"PASSWORT", Value("ABCD")}, {"ART", Value("R")}}});
  saetze("QXFKONTO", "FKONTO", {{{"DNAME", Value("C:\\QXFIBU\\DATEV\\")}}});
  saetze("QXFTXT", "TXT",
         {{{"KNR", Value("1")}, {"KONTO", Value(10000LL)}, {"NEU_JN", Value("J")}},
          {{"KNR", Value("2")}, {"KONTO", Value(10001LL)}, {"NEU_JN", Value("N")}}});
  saetze("QXFUMDEF", "UMDEF",
         {{{"KONTONR", Value("8400")}, {"DATEV", Value("8401")}}, {{"KONTONR", Value("9000")}, {"AUSGRENZEN", Value("J")}}});
  namespace def = qx::fibu::definition;
  def::maskenOeffnen();
  def::maske("S", "FI DATEV UMD",
             {{"I", "  1", "/T<DATEV-Kontenumsetzung/T> /K2 /F2 Q=27", 0, 2, 6, "20", "76", 0},
              {"B", "  1", ".T.", 0, 0, 0, "", "", 0},
              {"T", "  1", "\"Konto\"", 0, 1, 0, "", "", 0},
              {"P", "  1", "UMDEF->KONTONR", 7, 0, 0, "", "", 0},
              {"T", "  2", "\"DATEV\"", 0, 1, 9, "", "", 0},
              {"P", "  2", "UMDEF->DATEV", 7, 0, 9, "", "", 0},
              {"T", "  3", "\"Saldo-Gegenkonto\"", 0, 1, 18, "", "", 0},
              {"P", "  3", "UMDEF->DATEVGKTO", 16, 0, 18, "", "", 0},
              {"T", "  4", "\"Ausgrenzen\"", 0, 1, 36, "", "", 0},
              {"P", "  4", "UMDEF->AUSGRENZEN", 10, 0, 36, "", "", 0},
              {"T", "  5", "\"F2: \x8endern, Esc: Ende\"", 50, 17, 1, "", "", 0},
              {"M", "  1", "'\x8endern'", 9, 18, 1, "=-1", "DatevDefUmdef()", 0},
              {"M", "  2", "'Ende'", 9, 18, 11, "=27", "=27", 0}});
  def::eingabe("FI DATEV UMDEF", "DATEV-Kontenumsetzung",
               {{"Konto", {"  1", "UMDEF->KONTONR", 7, 1, 24, "@!"}},
                {"DATEV-Konto", {"  2", "UMDEF->DATEV", 7, 2, 24, "@!"}},
                {"Saldo-Gegenkonto", {"  3", "UMDEF->DATEVGKTO", 7, 3, 24, "@!"}},
                {"Ausgrenzen (J/N)", {"  4", "UMDEF->AUSGRENZEN", 1, 4, 24, "@!"}}});
  // The window's push-button menu, the message of a wrong period and the
  // masks of the header values, the confirmation and the reset.
  std::vector<def::M> menue = {{"I", "  1", "'DATEV-Datentr\x84ger'", 0, 6, 20, " 16", " 60", 0},
                               {"T", "  1", "'Klassischer DATEV-Export'", 36, 1, 2, "", "", 0}};
  const char* knoepfe[][2] = {{"1", "Vorlaufdaten"}, {"2", "Daten ermitteln"}, {"3", "Primanota drucken"},
                              {"4", "Datentr\x84ger erstellen"}, {"E", "Ende"}};
  int zeile = 3;
  for (const auto& [wert, text] : knoepfe)
    menue.push_back({"P", def::pos3(zeile - 2), std::string("'") + wert + " " + text + "'", 30, zeile++, 4, wert, wert, 1});
  def::maske("M", "FI DATEV", menue);
  def::maske("M", "FI FALSCHE PER", {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                                     {"T", "  1", "'Diese Periode ist nicht vorhanden !'", 40, 1, 4, "", "", 0},
                                     {"P", "  1", "'Ok'", 6, 3, 20, "O", "O", 1}});
  def::maske("M", "FI DATEV DOS", {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                                   {"T", "  1", "'Die DATEV-Datei kann nicht geschrieben werden !'", 48, 1, 2, "", "", 0},
                                   {"P", "  1", "'Ok'", 6, 3, 20, "O", "O", 1}});
  // The data carrier run: no data, the start question, done.
  def::maske("M", "FI DATEV BUCH", {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                                    {"T", "  1", "'Es sind keine DATEV-Daten vorhanden !'", 38, 1, 2, "", "", 0},
                                    {"P", "  1", "'Ok'", 6, 3, 20, "O", "O", 1}});
  def::maske("M", "FI DATEV START", {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                                     {"T", "  1", "'DATEV-Datentr\x84ger jetzt erstellen ?'", 36, 1, 2, "", "", 0},
                                     {"P", "  1", "'Ja'", 6, 3, 14, "J", "J", 1},
                                     {"P", "  2", "'Nein'", 6, 3, 26, "N", "N", 1}});
  def::maske("M", "FI DATEV OK", {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                                  {"T", "  1", "'Der DATEV-Datentr\x84ger wurde erstellt.'", 38, 1, 2, "", "", 0},
                                  {"P", "  1", "'Ok'", 6, 3, 20, "O", "O", 1}});
  def::eingabe("FI DATEV VORL", "DATEV-Vorlaufdaten",
               {{"Jahr", {"  1", "VORL->PER_JAHR", 4, 1, 26, "9999"}},
                {"Monat", {"  2", "VORL->PER_MONAT", 2, 2, 26, "99"}},
                {"Nur Salden (J/N/L)", {"  3", "VORL->NUR_SALDO", 1, 3, 26, "@!"}},
                {"Vorzeichen umkehren (J/N)", {"  4", "VORL->NUR_VORZ", 1, 4, 26, "@!"}},
                {"Beraternummer", {"  5", "VORL->BERNRNEU", 7, 5, 26, ""}},
                {"Beratername", {"  6", "VORL->BERNAME", 9, 6, 26, ""}},
                {"Mandantennummer", {"  7", "VORL->MANNR", 5, 7, 26, "99999"}},
                {"Abrechnungsnummer", {"  8", "VORL->ABRNR", 6, 8, 26, "999999"}},
                {"Passwort", {"  9", "VORL->PASSWORT", 4, 9, 26, ""}}});
  def::eingabe("FI DATEV UEB", "Daten ermitteln", {{"Daten jetzt ermitteln (J/N)", {"  1", "cStart", 1, 1, 32, "@!"}}});
  def::eingabe("FI DATEV DRUCK", "Primanota drucken",
               {{"Sortierung (1 Beleg, 2 Konto, 3 Datum)", {"  1", "c_sort", 1, 1, 42, "9"}}});
  def::eingabe("FI DATEV RETUR", "Daten zur\x81" "ck setzen",
               {{"Jahr", {"  1", "nJahr", 4, 1, 20, "9999"}}, {"Monat", {"  2", "nMonat", 2, 2, 20, "99"}}});
  def::maskenSchliessen();
}

}  // namespace

QX_FUNCTION(QxDatevDemo) {
  const bool ok = demo();
  klassisch();
  return Value(ok);
}
