// The runs leave the lines of a committed period alone: the closing run
// (lines marked for removal, revaluation lines), the open-item log, the
// open items at a past date, the difference run's clearing and the split
// repair of the check run's error list are run against December 2024
// after it was committed, and its journal file stays the same byte for
// byte.  The closing run says so in its log; an uncommitted period beside
// it still gets its marked line blanked.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// November and December with lines of their own, one line of each marked
// for removal, a USD line on the USD bank 1210 (revalued from November
// on, a rate in December), an open item of 10000 in December; then one
// closing run.
const char* kFestStand =
    "IF(KTO->(DBSETORDER(2), DBSEEK('S1210')), nil, (KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := '1210', "
    "KTO->KONTOBEZ := 'Bank USD', KTO->FW_KODE := 'USD', KTO->GELDKONTO := 'G', KTO->B_G := 'B', "
    "KTO->SVORTRAG := 'J', KTO->(DBUNLOCK()))), KTO->(DBSETORDER(1)), "
    "KURS->(DBAPPEND()), KURS->FW_KODE := 'USD', KURS->DATUM := '20241215', KURS->FW_KURS := 1.10, "
    "KURS->FW_FAKTOR := 1, KURS->(DBUNLOCK()), "
    "QXSEEK('INFO', 1, 'FWUSD'), INFO->(RLOCK()), INFO->TEXT := 'J', INFO->TEXT6 := '202411', INFO->(DBUNLOCK()), "
    "bZ := {|c, a| DBSELECTAREA(c), DBAPPEND(), AEVAL({'ART', 'SOLL', 'HABEN', 'BETRAG', 'FW_BETRAG', 'FW_KODE', "
    "'BEL_NR', 'FIB_DAT'}, {|f, i| FIELDPUT(FIELDPOS(f), a[i])}), FIELDPUT(FIELDPOS('PERIODE'), a[9]), "
    "FIELDPUT(FIELDPOS('BEL_DAT'), a[9] + '10'), FIELDPUT(FIELDPOS('BUCH_ART'), 'SA ')}, "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202411\\QXBUCH.DBF', 'B1', .F.), "
    "AEVAL({{'  ', '1200', '8400', 500, 0, '', 'N-1', '', '202411'}, {'  ', '4200', '1200', 80, 0, '', 'N-2', 'LOESCH', "
    "'202411'}}, {|a| EVAL(bZ, 'B1', a)}), B1->(DBCLOSEAREA()), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202412\\QXBUCH.DBF', 'B2', .F.), "
    "AEVAL({{'  ', '1200', '8400', 300, 0, '', 'D-1', '', '202412'}, {'  ', '1210', '8400', 100, 100, 'USD', 'D-2', '', "
    "'202412'}, {'DR', '10000', '8400', 119, 0, '', 'R-1', '', '202412'}, {'  ', '4200', '1200', 60, 0, '', 'D-3', '', "
    "'202412'}}, {|a| EVAL(bZ, 'B2', a)}), B2->(DBCLOSEAREA()), "
    "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->KONTONR := '10000', RECH->FART := 'R', RECH->NUMMER := 'R-1', "
    "RECH->BETRAG := 119, RECH->PERIODE := '202412', RECH->(DBUNLOCK()), "
    "QXSEEK('INFO', 1, 'P0202401'), STR(VerwPER_ABSCHL(2), 1)";

// December's last line marked for removal, December's USD rates changed
// (a new difference for the revaluation), then December committed;
// November's marked line.
const char* kFestschreiben =
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202412\\QXBUCH.DBF', 'B2', .F.), B2->(DBSETORDER(0), "
    "DBEVAL({|| B2->FIB_DAT := 'LOESCH'}, {|| TRIM(B2->BEL_NR) == 'D-3'})), B2->(DBCLOSEAREA()), "
    "KURS->(DBEVAL({|| KURS->(RLOCK()), KURS->FW_KURS := 1.25, KURS->(DBUNLOCK())}, "
    "{|| KURS->FW_KODE = 'USD' .AND. LEFT(KURS->DATUM, 6) == '202412'})), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202411\\QXBUCH.DBF', 'B1', .F.), B1->(DBSETORDER(0), "
    "DBEVAL({|| B1->FIB_DAT := 'LOESCH'}, {|| TRIM(B1->BEL_NR) == 'N-1'})), B1->(DBCLOSEAREA()), "
    "QXSEEK('INFO', 1, 'P0202412'), INFO->(RLOCK()), INFO->TEXT2 := '2025011012:00:0001Demo-Buchhalter', "
    "INFO->(DBUNLOCK()), 'fest'";

// Does November still hold the line N-1 (blanked: no)?
const char* kNovemberN1 =
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202411\\QXBUCH.DBF', 'B1', .T., .T.), nN := 0, "
    "B1->(DBSETORDER(0), DBEVAL({|| nN := nN + 1}, {|| TRIM(B1->BEL_NR) == 'N-1'})), B1->(DBCLOSEAREA()), STR(nN, 1)";

class Festgeschrieben : public FibuDemo {
 protected:
  std::string journal() const { return os::test::readFile(path("QX5/FIRMA1/202412/QXBUCH.DBF")); }
};

TEST_F(Festgeschrieben, NoRunChangesTheCommittedJournal) {
  auto r = eval({kFestStand, kFestschreiben});
  ASSERT_EQ(r.size(), 2u) << output_;
  ASSERT_EQ(r[0], "\"1\"");
  const std::string vorher = journal();
  ASSERT_FALSE(vorher.empty());

  struct Lauf {
    const char* name;
    std::string text;
  } laeufe[] = {
      {"closing run", "cNachtlaufText := '', okNachtlaufRot := .F., STR(VerwPER_ABSCHL(2), 1)"},
      {"closing run from the committed period",
       "QXSEEK('INFO', 1, 'P0202412'), GuiTestScript({'j'}), STR(VerwPER_ABSCHL(0), 1)"},
      {"open-item log", "BLOG_Create('2024'), 'ok'"},
      {"open items at a past date", "STR(BLOG_CreateOp('202411', '202412', 'D', 'J'), 1)"},
      {"difference run", "QxVerarbeitungOpLauf(.T.), 'ok'"},
      {"clearing of an item", "cPeriode := '202412', OPENPERIODE(0, 0, '202412'), RECH->(DBSETORDER(0), DBGOTOP()), "
                              "QxLauf_Del_OP(), CLOSEPERIODE(), 'ok'"},
      {"split repair", "opendbf('QXBPRUEF', 'BPRUEF'), SELECT('BPRUEF'), BPRUEF->(DBAPPEND()), "
                       "BPRUEF->PERIODE := '202412', BPRUEF->SPLITNR := 'S9', BPRUEF->FEHLERTEXT := "
                       "'Fehlerhafte Splitt-Buchung', BPRUEF->(DBUNLOCK()), GuiTestScript({13, 13}), "
                       "STR(VerwPER_RepSplit(), 1)"},
  };
  for (const Lauf& l : laeufe) {
    const bool reparatur = std::string(l.name) == "split repair";
    auto e = reparatur ? eval({l.text, "GuiTestLog()"}) : eval({l.text});
    ASSERT_EQ(e.size(), reparatur ? 2u : 1u) << l.name << output_;
    EXPECT_EQ(journal(), vorher) << l.name << ": the committed journal changed\n" << output_;
    if (reparatur) {
      EXPECT_NE(e[1].find("Periode 202412 ist festgeschrieben"), std::string::npos) << e[1];
    }
  }
  // the closing run said so, and blanked November's marked line
  const std::string log = os::test::readFile(path("QX5/FIRMA1/QXABSCHLUSS.FFF"));
  EXPECT_NE(log.find("Periode 202412 ist festgeschrieben: die Buchungen bleiben unver\x84ndert"), std::string::npos)
      << log;
  EXPECT_EQ(last({kNovemberN1}), "\"0\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
