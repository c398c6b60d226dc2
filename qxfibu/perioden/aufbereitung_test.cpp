// The period open-item repair run on a copy of the tables in a folder of
// its own: payment lines go, invoice, cash-book and DU lines stay; a
// settled item found by its kind, number and absolute amount is entered
// again fully open, once; a wrong amount, a missing item and an item still
// open in the live open items are logged; the company's own folder is
// refused and left as it is.
#include <gtest/gtest.h>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kKopie =
    "cK := 'R:\\QX5\\KOPIE\\', QxIsDirCreate(cK), QxIsDirCreate(cK + '202411\\'), QxFibuTabelle('QXALTR', cK), "
    "QxFibuTabelle('QXRECH', cK), QxFibuTabelle('QXBUCH', cK + '202411\\'), "
    "DBUSEAREA(.T., 'DBFNTX', cK + 'QXALTR.DBF', 'A1', .F.), "
    "AEVAL({{'R-1', 100}, {'R-1', -500}, {'R-2', 100}}, {|a| A1->(DBAPPEND()), A1->ART := 'D', A1->FART := 'R', "
    "A1->KONTONR := '10000', A1->NUMMER := a[1], A1->BETRAG := a[2], A1->BIS_ZAHL := ABS(a[2])}), A1->(DBCLOSEAREA()), "
    "DBUSEAREA(.T., 'DBFNTX', cK + '202411\\QXBUCH.DBF', 'B1', .F.), "
    "AEVAL({{'DR', 'SA ', 'R-1', 500}, {'DR', 'SA ', 'R-2', 99}, {'DR', 'SA ', 'R-9', 10}, {'DZ', 'SA ', 'R-1', 500}, "
    "{'  ', 'KAS', '', 20}, {'DU', 'SA ', 'R-1', 5}}, {|a| B1->(DBAPPEND()), B1->ART := a[1], B1->BUCH_ART := a[2], "
    "B1->RECH_NR := a[3], B1->BETRAG := a[4], B1->PERIODE := '202411'}), B1->(DBCLOSEAREA()), 'ok'";

const char* kErgebnis =
    "cE := '', DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\KOPIE\\QXRECH.DBF', 'E1', .T., .T.), E1->(DBEVAL({|| cE := cE + "
    "TRIM(E1->NUMMER) + STR(E1->BETRAG, 8, 2) + '/' + LTRIM(STR(E1->BIS_ZAHL, 8, 2)) + ';'})), E1->(DBCLOSEAREA()), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\KOPIE\\202411\\QXBUCH.DBF', 'E2', .T., .T.), E2->(DBEVAL({|| cE := cE + "
    "IF(EMPTY(E2->ART + E2->BUCH_ART), '-', E2->ART)})), E2->(DBCLOSEAREA()), cE";

class Aufbereitung : public FibuDemo {
 protected:
  // The run log, from the folder the program names for logs (on R:).
  std::string protokoll(const std::string& ordner) {
    std::string o = ordner.size() > 2 ? ordner.substr(1, ordner.size() - 2) : std::string();
    if (o.rfind("R:\\", 0) != 0) return "<" + ordner + ">";
    std::string rel = o.substr(3);
    for (char& c : rel)
      if (c == '\\') c = '/';
    return os::test::readFile(path(rel + "QxAufbereitung.LOG"));
  }
};

TEST_F(Aufbereitung, SettledItemsComeBackOpenOnce) {
  auto r = eval({kKopie, "QxPeriodeAufbereitungslauf('202411', 'R:\\QX5\\KOPIE')", "ZWIALTR->(DBCLOSEAREA()), "
                 "ZWIRECH->(DBCLOSEAREA()), ZWIBUCH->(DBCLOSEAREA()), QxPeriodeAufbereitungslauf('202411', 'R:\\QX5\\KOPIE\\')",
                 "ZWIALTR->(DBCLOSEAREA()), ZWIRECH->(DBCLOSEAREA()), ZWIBUCH->(DBCLOSEAREA()), 'zu'", kErgebnis,
                 "QxGetDir('', 'LOG')"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "0");
  // R-1 of -500.00 (the line's 500.00 in absolute terms) open again; the
  // payment line DZ blanked, the cash-book and DU lines kept
  EXPECT_EQ(r[4], "\"R-1 -500.00/0.00;DRDRDR-  DU\"") << output_;
  const std::string l = protokoll(r[5]);
  EXPECT_NE(l.find("--------------Neuer Lauf-------------------"), std::string::npos) << l;
  EXPECT_NE(l.find("R-2            : OP falsch!"), std::string::npos) << l;
  EXPECT_NE(l.find("R-9            : OP nicht gefunden"), std::string::npos) << l;
  // the second run finds the item open in the copy
  EXPECT_NE(l.find("R-1            : OP bereits vorhanden!"), std::string::npos) << l;
}

TEST_F(Aufbereitung, TheCompanysOwnFolderIsRefused) {
  auto r = eval({"OPENPERIODE(0, 0, '202411'), nV := BUCH->(LASTREC()), CLOSEPERIODE(), "
                 "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202411\\QXBUCH.DBF', 'B1', .F.), B1->(DBAPPEND()), "
                 "B1->ART := '  ', B1->PERIODE := '202411', B1->BETRAG := 5, B1->(DBCLOSEAREA()), 'ok'",
                 "QxPeriodeAufbereitungslauf('202411', 'R:\\QX5\\FIRMA1')",
                 "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202411\\QXBUCH.DBF', 'B2', .T., .T.), B2->(DBGOBOTTOM()), "
                 "B2->PERIODE + STR(SELECT('ZWIBUCH'), 2)",
                 "QxGetDir('', 'LOG')"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[2], "\"202411 0\"");
  EXPECT_NE(protokoll(r[3]).find("FIRMA1\\: Datenverzeichnis der Firma, keine Aufbereitung!\r\n"), std::string::npos)
      << protokoll(r[3]);
}

}  // namespace
}  // namespace qx::fibu::test
