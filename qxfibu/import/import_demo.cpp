// The demo's masks of the booking import (QxImportDemo, run by the demo
// generator): "FI EXCEL ERW", the payroll settings of the import (the side
// of the row's own account, the payroll clearing account, the first five
// account replacement pairs and the document number for leading rows
// without one), and "FI BUCH EXC", the period the bookable rows are posted
// into.  The forms and the import settings are files of the demo.
//
// The payroll import (menu W/3): its tables in the company folder (the
// parameter record QXZ24.DBF set for the sample file LOHN_S_P.TXT, the
// cost-centre map QXZ24KST.DBF with one entry, the work tables of the
// delimited kind S_P and of the fixed-column kind IBM, whose field widths
// are that file layout), the masks "FI LOHN" (file, kind, period, booking
// date; Import, Eigenschaften, Kostenstellen), "FI LOHN EIGEN" (side and
// account of lines without one, voucher number, selection, deletion of
// the file, the note of an unfinished run), "FI LOHN KST" (mask and list
// of the map) and the run's messages.
#include "basics/function/helpers/dateiart.h"
#include "platform/lang/registry.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace {

namespace d = qx::fibu::definition;
using qx::lang::Value;

void hinweis(const std::string& name, const std::string& text) {
  d::maske("M", name, {{"I", "  1", "''", 0, 8, 8, " 11", " 72", 0},
                       {"T", "  1", text, 60, 1, 2, "", "", 0},
                       {"P", "  1", "'OK'", 8, 3, 28, "O", "OK", 1}});
}

// A table of the company folder with its records, unless it is there.
void tabelle(const std::string& datei, const qx::table::Structure& s, const std::vector<std::vector<Value>>& saetze) {
  if (qx::Qxfile(datei)) return;
  qx::table::createTable(datei, s);
  qx::table::KeepArea keep;
  qx::table::WorkArea* a = qx::table::useArea(true, "", datei, "LOHNDEMO", false, false);
  if (!a) return;
  for (const auto& r : saetze) {
    std::vector<std::pair<int, Value>> w;
    for (std::size_t i = 0; i < r.size(); ++i) w.emplace_back(static_cast<int>(i + 1), r[i]);
    a->appendFilled(w);
  }
  a->commit();
  qx::table::closeArea();
}

void lohnDemo() {
  using namespace qx::fibu::felder;
  const std::string f = qx::fibu::firmaVerzeichnis();
  tabelle(f + "QXZ24.DBF",
          {c("DATEI", 60), c("LOHNPROG", 3), c("S_H", 1), c("KONTONR", 7), c("BEL_NR", 15), c("SELEKTION", 60),
           c("DATEI_DEL", 1), c("L_PERIODE", 6), c("L_DATUM", 8), c("L_SB", 5), c("L_BUCHDAT", 8), n("L_ANZ", 6),
           c("L_LAUF", 80)},
          {{Value("LOHN_S_P.TXT"), Value("S_P"), Value("H"), Value("1200"), Value("LOHN"), Value(""), Value("N")}});
  tabelle(f + "QXZ24KST.DBF", {c("KSTELLE", 10), c("KSTELLENEU", 10)}, {{Value("1"), Value("100")}});
  tabelle(f + "QXZ24S_P.DBF",
          {c("SOLL", 10), c("HABEN", 10), c("KSTELLE", 10), c("BEL_NR", 15), c("BEL_DAT", 6), c("ST_SCHL", 3),
           n("BETRAG", 12, 2), c("VZ", 1), c("BUCH_TEXT", 30)},
          {});
  // the fixed columns of kind IBM: amount with its decimal separator at 10
  tabelle(f + "QXZ24IBM.DBF",
          {c("SOLL", 8), c("HABEN", 8), c("KSTELLE", 6), c("BEL_NR", 10), c("BEL_DAT", 6), c("ST_SCHL", 2),
           c("BETRAG", 12), c("VZ", 1), c("BUCH_TEXT", 30)},
          {});

  std::vector<d::M> m = {{"I", "  1", "/T<Lohn-Import/T>", 0, 4, 10, " 14", " 72", 0}};
  const std::vector<std::pair<std::string, d::E>> felder = {
      {"Datei", {"  1", "LOHNPARA->DATEI", 30, 1, 30, ""}},
      {"Lohnprogramm (S_P/SOF/IBM)", {"  2", "LOHNPARA->LOHNPROG", 3, 2, 30, "@!"}},
      {"Periode (JJJJ/MM)", {"  3", "cPeriode", 7, 3, 30, ""}},
      {"Buchungsdatum (JJJJMMTT)", {"  4", "cBuchDat", 8, 4, 30, "99999999"}}};
  std::vector<d::E> fe;
  int i = 1;
  for (const auto& [t, e] : felder) {
    m.push_back({"T", d::pos3(i++), "'" + t + "'", 28, e.x, 1, "", "", 0});
    fe.push_back(e);
  }
  m.push_back({"M", "  1", "'Import'", 10, 7, 2, "=-5", "=-5", 0});
  m.push_back({"M", "  2", "'Eigenschaften'", 15, 7, 14, "LOHN_EIGENSCHAFT()", "LOHN_EIGENSCHAFT()", 0});
  m.push_back({"M", "  3", "'Kostenstellen'", 15, 7, 31, "LOHN_KST()", "LOHN_KST()", 0});
  m.push_back({"M", "  4", "'Abbruch'", 10, 7, 48, "=27", "=27", 0});
  d::maske("E", "FI LOHN", m);
  d::felder("FI LOHN", fe);
  d::eingabe("FI LOHN EIGEN", "Lohn-Import Eigenschaften",
             {{"Seite ohne Konto (S/H/B)", {"  1", "LOHNPARA->S_H", 1, 1, 30, "@!"}},
              {"Konto", {"  2", "LOHNPARA->KONTONR", 7, 2, 30, "@!", "lohn_konto()"}},
              {"Belegnummer", {"  3", "LOHNPARA->BEL_NR", 15, 3, 30, ""}},
              {"Selektion", {"  4", "LOHNPARA->SELEKTION", 30, 4, 30, ""}},
              {"Datei loeschen (J/N)", {"  5", "LOHNPARA->DATEI_DEL", 1, 5, 30, "@!"}},
              {"Offener Lauf", {"  6", "LOHNPARA->L_LAUF", 30, 6, 30, ""}}});
  d::eingabe("FI LOHN KST", "Kostenstelle umsetzen",
             {{"Kostenstelle Lohn", {"  1", "LOHNKST->KSTELLE", 10, 1, 24, ""}},
              {"Kostenstelle Fibu", {"  2", "LOHNKST->KSTELLENEU", 10, 2, 24, ""}}});
  d::liste("FI LOHN KST", "Kostenstellen Lohn", "",
           {{"Lohn", "LOHNKST->KSTELLE", 10}, {"Fibu", "LOHNKST->KSTELLENEU", 10}}, "LOHN_GKST", {}, ".T.");
  hinweis("FI LOHN KEIN", "'Die Lohndatei ist nicht vorhanden oder das Lohnprogramm fehlt !'");
  hinweis("FI LOHN OK", "'Die Lohnbuchungen wurden erstellt.'");
  hinweis("FI LOHN KST", "'Die Kostenstelle ' + TRIM(cKST) + ' ist nicht vorhanden !'");
  hinweis("FI LOHN ST_SCHL", "'Der Steuerschl\x81ssel in Zeile ' + cSatznr + ' passt zu keinem Konto !'");
  hinweis("KEIN BELNR", "'Die Belegnummer fehlt !'");
  hinweis("KEIN DATENSATZ", "'Es ist kein Datensatz vorhanden !'");
}

void QxImportDemo() {
  d::maskenOeffnen();
  std::vector<std::pair<std::string, d::E>> felder = {
      {"Soll-Seite des Kontos (S/H)", {"  1", "cLohnSoll", 1, 1, 30, "@!"}},
      {"Lohn-Verrechnungskonto", {"  2", "cLohnKonto", 7, 2, 30, "@!"}},
      {"Belegnummer", {"  3", "cBelegnr", 15, 3, 30, "@!"}}};
  felder.insert(felder.end(), {{"Umsetzung 1 von", {"  4", "aUmdef[1][1]", 7, 4, 30, "@!"}},
                               {"nach", {"  5", "aUmdef[1][2]", 7, 4, 45, "@!"}},
                               {"Umsetzung 2 von", {"  6", "aUmdef[2][1]", 7, 5, 30, "@!"}},
                               {"nach", {"  7", "aUmdef[2][2]", 7, 5, 45, "@!"}},
                               {"Umsetzung 3 von", {"  8", "aUmdef[3][1]", 7, 6, 30, "@!"}},
                               {"nach", {"  9", "aUmdef[3][2]", 7, 6, 45, "@!"}},
                               {"Umsetzung 4 von", {" 10", "aUmdef[4][1]", 7, 7, 30, "@!"}},
                               {"nach", {" 11", "aUmdef[4][2]", 7, 7, 45, "@!"}},
                               {"Umsetzung 5 von", {" 12", "aUmdef[5][1]", 7, 8, 30, "@!"}},
                               {"nach", {" 13", "aUmdef[5][2]", 7, 8, 45, "@!"}}});
  d::eingabe("FI EXCEL ERW", "Excel-Daten erweitert", felder, false, "Speichern");
  lohnDemo();
  d::eingabe("FI BUCH EXC", "Excel-Buchungen verbuchen", {{"Periode (JJJJ/MM)", {"  1", "cPeriode", 7, 1, 24, ""}}},
             false, "Verbuchen");
  d::maskenSchliessen();
}

}  // namespace

QX_FUNCTION(QxImportDemo) {
  QxImportDemo();
  return qx::lang::Value();
}
