// The direct-debit proposal (LAST_AUTO) through qxeval on the demo company:
// the selection mask answered by its script, the items of the debtors'
// side by due date, the second pass taking out accounts of zero or less,
// and the two mended faults: an item another clerk holds is left out and
// counted, and emptying the proposal first frees the removed lines' items.
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/zahlung/zahlvorschlag_testutil.h"

namespace qx::fibu::test {
namespace {

class ZahllaufVorschlag : public FibuDemo {};

// The work table under SZAHL with its index, a direct-debit run's variables;
// cZ a direct-debit payment-terms code of the demo.
const char* kLauf =
    "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
    "ORDCREATE('R:\\QX5\\FIRMA1\\QXSZAHL.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.01.2025', "
    "cBelDat := '20250115', cBuchArt := 'LD', cRechArt := 'D', cRechFArt := 'R', cFKode := '   ', CP_FWR := 1, "
    "cDruckArt := 'D', cBank := '1200   ', cUmlauf := '1360   ', cVerband := '   ', nGesZahl := 0, "
    "nFwGesZahl := 0, tfFactoring := .F., cFactoring := '', cDatei := 'R:\\QX5\\FIRMA1\\QXSZAHL', "
    "RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(ART == 'D', (RLOCK(), FIELDPUT(FIELDPOS('ART'), 'X'), DBUNLOCK()), "
    "nil)}), DBSETORDER(1)), "
    "QXSEEK('INFO', 1, 'ZK'), cZ := '', INFO->(DBEVAL({|| cZ := IF(EMPTY(cZ) .AND. ifBank_Einzug(KEY1), KEY1, cZ)}, "
    "{|| ART == 'ZK'})), cZ := TRIM(cZ), LEN(cZ) > 0";

std::string posten(const char* nr, const char* fart, const char* konto, double betrag, const char* frist,
                   const std::string& mehr = "") {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := '") + fart + "', RECH->NUMMER := '" + nr +
         "', RECH->KONTONR := '" + konto + "', RECH->BETRAG := " + std::to_string(betrag) + ", RECH->FRIST := '" +
         frist + "', RECH->ZKODE := cZ, RECH->SAMMKENN := 'S1'" + mehr + ", RECH->(DBUNLOCK()), .T.";
}

// The proposal's lines "item amount" by record number, its totals and the
// items' holders.
const char* kStand =
    "cL := '', SZAHL->(DBGOTOP(), DBEVAL({|| cL := cL + TRIM(RECH->(DBGOTO(VAL(SZAHL->SATZNR)), NUMMER)) + ' ' + "
    "LTRIM(STR(SZAHL->ZAHLUNG, 14, 2)) + ';'})), cH := '', AEVAL({'LA-1', 'LA-2', 'LA-3', 'LG-3', 'LA-4'}, {|x| "
    "QXSEEK('RECH', 1, 'D' + PADR(x, 15)), cH := cH + x + '=' + TRIM(RECH->RSACHBE) + ';'}), "
    "cL + ' ' + LTRIM(STR(nGesZahl, 14, 2)) + ' ' + cH";

TEST_F(ZahllaufVorschlag, DebitsByDueDateAnotherClerksItemsLeftOutAndEmptyingFreesTheItems) {
  const std::vector<std::string> t = {
      kLauf,
      posten("LA-1", "R", "10000", 100, "20250105"),
      // another clerk holds it: not collected a second time
      posten("LA-2", "R", "10000", 50, "20250106", ", RECH->RSACHBE := '002'"),
      // an account whose credit note outweighs its invoice goes whole
      posten("LA-3", "R", "10001", 40, "20250107"),
      posten("LG-3", "G", "10001", 60, "20250108"),
      // due after the limit: the scan ends there
      posten("LA-4", "R", "10000", 70, "20250301"),
      "GuiTestLog(), GuiTestScript({'20250131', 13, 13, 13, 'J', 13, {'CLICK', 'Speichern'}, 13, 13}), LAST_AUTO()",
      kStand,
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
      // Esc changes nothing
      "GuiTestScript({27}), LAST_AUTO()",
      // emptied first, nothing due before the limit: every line goes and its item is free
      "GuiTestScript({'20240101', 13, 13, 13, 13, 13, 13, 13, 'J', {'CLICK', 'Speichern'}, 13}), LAST_AUTO()",
      kStand,
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  ASSERT_EQ(r[0], ".t.") << output_;
  EXPECT_EQ(r[6], "7") << output_;
  EXPECT_EQ(r[7], "\"LA-1 100.00; 100.00 LA-1=001;LA-2=002;LA-3=;LG-3=;LA-4=;\"") << output_;
  EXPECT_NE(r[8].find("1 Posten wird von einem anderen Sachbearbeiter gehalten"), std::string::npos) << r[8];
  EXPECT_NE(r[8].find("FI KZ ZAHL"), std::string::npos) << r[8];
  EXPECT_EQ(r[9], "0") << output_;
  EXPECT_EQ(r[10], "7") << output_;
  EXPECT_EQ(r[11], "\" 0.00 LA-1=;LA-2=002;LA-3=;LG-3=;LA-4=;\"") << output_;
}

// The creditor proposal (KZ_AUTO): a creditor run of bank 1200 (print
// kind D, German bank) over the creditors' items, the demo's set aside.
// The credit notes it sets off are claimed (RSACHBE) as its invoices are.
const char* kKreditorLauf =
    "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
    "ORDCREATE('R:\\QX5\\FIRMA1\\QXSZAHL.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.01.2025', "
    "cBelDat := '20250115', cBuchArt := 'KZ', cRechArt := 'K', cRechFArt := 'R', cFKode := '   ', CP_FWR := 1, "
    "cDruckArt := 'D', cBank := '1200   ', cUmlauf := '1360   ', cVerband := '   ', tfVerband := .F., nGesZahl := 0, "
    "nFwGesZahl := 0, cKtoFilter := '', cAZVZahlung := '', cISOLandCode := 'DE', cDatei := 'R:\\QX5\\FIRMA1\\QXSZAHL', "
    "RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(ART == 'K', (RLOCK(), FIELDPUT(FIELDPOS('ART'), 'X'), DBUNLOCK()), "
    "nil)}), DBSETORDER(1)), .T.";

std::string kreditor(const char* nr, const char* fart, const char* konto, double betrag, const char* frist,
                     const std::string& mehr = "") {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := '") + fart + "', RECH->NUMMER := '" + nr +
         "', RECH->KONTONR := '" + konto + "', RECH->BETRAG := " + std::to_string(betrag) + ", RECH->FRIST := '" +
         frist + "'" + mehr + ", RECH->(DBUNLOCK()), .T.";
}

const char* kKreditorStand =
    "cL := '', SZAHL->(DBGOTOP(), DBEVAL({|| cL := cL + TRIM(RECH->(DBGOTO(VAL(SZAHL->SATZNR)), NUMMER)) + ' ' + "
    "LTRIM(STR(SZAHL->ZAHLUNG, 14, 2)) + ';'}, {|| !DELETED() .AND. !EMPTY(SATZNR)})), cH := '', AEVAL({'KA-1', 'KA-2', 'KA-3', 'KG-1', "
    "'KA-9'}, {|x| QXSEEK('RECH', 1, 'K' + PADR(x, 15)), cH := cH + x + '=' + TRIM(RECH->RSACHBE) + ';'}), "
    "cL + ' ' + LTRIM(STR(nGesZahl, 14, 2)) + ' ' + cH";

TEST_F(ZahllaufVorschlag, CreditorsDueByTheLimitWithTheirCreditNotesNeverAnotherClerksItem) {
  const std::vector<std::string> t = {
      kKreditorLauf,
      kreditor("KA-1", "R", "70000", 100, "20250110"),
      // not due by the limit
      kreditor("KA-2", "R", "70000", 50, "20250301"),
      // another clerk's: neither proposed nor counted in the account's value
      kreditor("KA-3", "R", "70000", 40, "20250105", ", RECH->RSACHBE := '002'"),
      // the account's credit note is set off
      kreditor("KG-1", "G", "70000", 30, "20250101"),
      // a payee without bank details under print kind D
      kreditor("KA-9", "R", "70009", 20, "20250105"),
      "GuiTestLog(), GuiTestScript({'20250131', {'CLICK', 'Speichern'}, 13}), KZ_AUTO()",
      kKreditorStand,
      // the open items are left in their fifth order
      "RECH->(LTRIM(STR(INDEXORD())))",
      // Esc, and "J" to the question: the proposal goes and its items are free
      "GuiTestScript({27, {'CLICK', 'Ja'}}), KZ_AUTO()",
      kKreditorStand,
      // no limit given: nothing happens
      "GuiTestScript({{'CLICK', 'Speichern'}}), KZ_AUTO()",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[6], "7") << output_;
  EXPECT_EQ(r[7], "\"KA-1 100.00;KG-1 -30.00; 70.00 KA-1=001;KA-2=;KA-3=002;KG-1=001;KA-9=;\"") << output_;
  EXPECT_EQ(r[8], "\"5\"") << output_;
  EXPECT_EQ(r[9], "1") << output_;
  EXPECT_EQ(r[10], "\" 0.00 KA-1=;KA-2=;KA-3=002;KG-1=;KA-9=;\"") << output_;
  EXPECT_EQ(r[11], "0") << output_;
}

// An account whose credit note outweighs its due invoice is rightly not
// proposed; the end message then says so, naming the account and its open
// value, in place of "proposal made".
TEST_F(ZahllaufVorschlag, NothingProposedBecauseTheCreditNoteOutweighsSaysWhy) {
  const std::vector<std::string> t = {
      kKreditorLauf,
      kreditor("KA-1", "R", "70000", 100, "20250110"),
      kreditor("KG-1", "G", "70000", 150, "20250101"),
      "GuiTestLog(), GuiTestScript({'20250131', {'CLICK', 'Speichern'}, 13}), KZ_AUTO()",
      kKreditorStand,
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[3], "7") << output_;
  EXPECT_EQ(r[4], "\" 0.00 KA-1=;KA-2=;KA-3=;KG-1=;KA-9=;\"") << output_;
  EXPECT_NE(r[5].find("Kein Posten vorgeschlagen: Konto 70000 offen -50,00"), std::string::npos) << r[5];
  EXPECT_EQ(r[5].find("FI KZ ZAHL"), std::string::npos) << r[5];
}


// The run's count and total go on from account to account: the maximum
// (150) takes the first account's 160 minus its credit note and leaves out
// the second account's 80, which would pass it.  A second run into the same
// work table without a maximum adds the second account and proposes no item
// of the first one again.
TEST_F(ZahllaufVorschlag, TheMaximumCountsTheAccountsBeforeAndARunAgainAddsNoItemTwice) {
  const std::string lauf = std::string(kKreditorLauf) + ", cDruckArt := 'S', .T.";
  const std::vector<std::string> t = {
      lauf,
      kreditor("KA-1", "R", "70000", 100, "20250110"),
      kreditor("KA-2", "R", "70000", 60, "20250112"),
      kreditor("KG-1", "G", "70000", 20, "20250101"),
      kreditor("KA-3", "R", "70001", 80, "20250111"),
      "GuiTestScript({'20250131', 13, 13, 13, 13, 13, 13, '150', {'CLICK', 'Speichern'}, 13}), KZ_AUTO()",
      kKreditorStand,
      "GuiTestScript({'20250131', {'CLICK', 'Speichern'}, 13}), KZ_AUTO()",
      kKreditorStand,
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[5], "7") << output_;
  EXPECT_EQ(r[6], "\"KA-1 100.00;KA-2 60.00;KG-1 -20.00; 140.00 KA-1=001;KA-2=001;KA-3=;KG-1=001;KA-9=;\"") << output_;
  EXPECT_EQ(r[7], "7") << output_;
  EXPECT_EQ(r[8], "\"KA-1 100.00;KA-2 60.00;KG-1 -20.00;KA-3 80.00; 220.00 KA-1=001;KA-2=001;KA-3=001;KG-1=001;KA-9=;\"") << output_;
}


// The accounts and their items come in the order of the items' second
// order (kind, account, item kind, number; equal keys by record number)
// wherever they lie in the file: the second account's item is written
// first, the first account's invoices out of their order and its credit
// note last.  The maximum (150) takes the first account whole (150) and
// leaves out the second one's 80; the lines follow the order, the credit
// note's first.
TEST_F(ZahllaufVorschlag, AccountsAndItemsInTheOrdersOrderWhereverTheyLieInTheFile) {
  const std::string lauf = std::string(kKreditorLauf) + ", cDruckArt := 'S', .T.";
  const std::vector<std::string> t = {
      lauf,
      kreditor("KA-3", "R", "70001", 80, "20250111"),
      kreditor("KA-4", "R", "70000", 7, "20250112"),
      kreditor("KA-2", "R", "70000", 60, "20250112"),
      kreditor("KA-1", "R", "70000", 100, "20250110"),
      kreditor("KA-4", "R", "70000", 3, "20250113"),
      kreditor("KG-1", "G", "70000", 20, "20250101"),
      "GuiTestScript({'20250131', 13, 13, 13, 13, 13, 13, '150', {'CLICK', 'Speichern'}, 13}), KZ_AUTO()",
      "cL := '', SZAHL->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cL := cL + TRIM(RECH->(DBGOTO(VAL(SZAHL->SATZNR)), "
      "NUMMER)) + ' ' + LTRIM(STR(SZAHL->ZAHLUNG, 14, 2)) + ';'}, {|| !DELETED() .AND. !EMPTY(SATZNR)}), "
      "DBSETORDER(1)), cH := '', RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cH := cH + TRIM(NUMMER) + '=' + "
      "TRIM(RSACHBE) + ';'}, {|| ART == 'K'})), cL + ' ' + LTRIM(STR(nGesZahl, 14, 2)) + ' ' + cH",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[7], "7") << output_;
  EXPECT_EQ(r[8], "\"KG-1 -20.00;KA-1 100.00;KA-2 60.00;KA-4 7.00;KA-4 3.00; 150.00 "
                  "KA-3=;KA-4=001;KA-2=001;KA-1=001;KA-4=001;KG-1=001;\"")
      << output_;
}

// A proposal killed at any of its writes (the claims in RECH, the lines and
// the work table's index) and run again ends as one never killed: the same
// lines in the same order, the same items claimed.
TEST_F(ZahllaufVorschlag, KilledAtAnyWriteTheRunAgainEndsAsOneNeverKilled) {
  const std::vector<std::string> vorbereitung = {
      "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(ART == "
      "'K', (RLOCK(), FIELDPUT(FIELDPOS('ART'), 'X'), DBUNLOCK()), nil)}), DBSETORDER(1)), .T.",
      kreditor("KA-3", "R", "70001", 80, "20250111"),
      kreditor("KA-2", "R", "70000", 60, "20250112"),
      kreditor("KA-1", "R", "70000", 100, "20250110"),
      kreditor("KG-1", "G", "70000", 20, "20250101"),
      kreditor("KA-5", "R", "70001", 30, "20250301"),
      kreditor("KA-4", "R", "70001", 25, "20250105"),
  };
  ASSERT_EQ(eval(vorbereitung).size(), vorbereitung.size()) << output_;
  const std::vector<std::string> lauf = {
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
      "ORDCREATE('R:\\QX5\\FIRMA1\\QXSZAHL.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.01.2025', "
      "cBelDat := '20250115', cBuchArt := 'KZ', cRechArt := 'K', cRechFArt := 'R', cFKode := '   ', CP_FWR := 1, "
      "cDruckArt := 'S', cBank := '1200   ', cUmlauf := '1360   ', cVerband := '   ', tfVerband := .F., "
      "nGesZahl := 0, nFwGesZahl := 0, cKtoFilter := '', cAZVZahlung := '', cISOLandCode := 'DE', "
      "cDatei := 'R:\\QX5\\FIRMA1\\QXSZAHL', .T.",
      "GuiTestScript({'20250131', {'CLICK', 'Speichern'}, 13}), KZ_AUTO()"};
  const std::string stand =
      "cL := '', SZAHL->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cL := cL + TRIM(RECH_NR) + ' ' + LTRIM(STR(ZAHLUNG, 14, "
      "2)) + ';'}, {|| !DELETED() .AND. !EMPTY(SATZNR)})), cH := '', RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cH "
      ":= cH + TRIM(NUMMER) + '=' + TRIM(RSACHBE) + ';'}, {|| ART == 'K'})), cL + ' ' + cH";
  std::vector<std::string> ganz = lauf;
  ganz.push_back(stand);
  const std::filesystem::path qx5 = path("QX5"), sicher = path("sicher");
  std::filesystem::copy(qx5, sicher, std::filesystem::copy_options::recursive);
  const auto ungestoert = eval(ganz);
  ASSERT_EQ(ungestoert.size(), ganz.size()) << output_;
  ASSERT_EQ(ungestoert[2], "\"KG-1 -20.00;KA-1 100.00;KA-2 60.00;KA-3 80.00;KA-4 25.00; KA-3=001;KA-2=001;KA-1=001;"
                           "KG-1=001;KA-5=;KA-4=001;\"")
      << output_;
  int getoetet = 0;
  for (int n = 1; n <= 400; ++n) {
    std::filesystem::remove_all(qx5);
    std::filesystem::copy(sicher, qx5, std::filesystem::copy_options::recursive);
    if (evalMit({"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}, lauf).size() == lauf.size()) break;
    ++getoetet;
    const auto r = eval(ganz);
    ASSERT_EQ(r.size(), ganz.size()) << "kill at " << n << "\n" << output_;
    EXPECT_EQ(r[2], ungestoert[2]) << "kill at " << n;
  }
  // (the run's writes: the work table's index made, the claims written at
  // the file lock's end, the lines and their index)
  EXPECT_GE(getoetet, 5);
}

// Two clerks' creditor proposals started together (zahlvorschlag_testutil.h).
TEST_F(ZahllaufVorschlag, TwoClerksProposalsAtOnceNeverShareAnItemOrACreditNote) {
  zweiVorschlaegeZugleich([&](const std::vector<std::string>& t) { return eval(t); }, path("QX5"));
}

// OP_BERECH, the open value of account cVerKTO under the limits: the due
// invoice less its paid part and the credit note; not the invoice due
// later, another clerk's, a blocked one or another account's.
TEST_F(ZahllaufVorschlag, TheAccountsValueCountsItsDueInvoicesLessItsCreditNotes) {
  const std::vector<std::string> t = {
      kKreditorLauf,
      kreditor("KA-1", "R", "70000", 100, "20250110", ", RECH->BIS_ZAHL := 20"),
      kreditor("KA-2", "R", "70000", 50, "20250301"),
      kreditor("KG-1", "G", "70000", 30, "20250101"),
      kreditor("KA-3", "R", "70000", 40, "20250105", ", RECH->RSACHBE := '002'"),
      kreditor("KA-4", "R", "70000", 25, "20250105", ", RECH->GESPERRT := 'J'"),
      kreditor("KA-5", "R", "70001", 70, "20250105"),
      "cSkDef := 'J', cBisFrist := '20250131', cBisSkonto := SPACE(8), cSkFilter := ' ', cVerKTO := '70000', "
      "LTRIM(STR(OP_BERECH(), 14, 2)) + '/' + LTRIM(STR(RECH->(INDEXORD())))",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[7], "\"50.00/1\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
