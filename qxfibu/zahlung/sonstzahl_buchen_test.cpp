// The posting of other payments through qxeval on the demo company, period
// 2024/03, bank 1200 with transit account 1360: a payment of 100.00 on a
// creditor invoice with 60.00 open (the invoice settled and archived, a new
// payment item of 40.00), 30.00 on a debtor credit note with 50.00 open
// (it stays open), a debtor payment without item (a new invoice item of
// the whole amount), a payment on a general-ledger account (its booking
// line only) and one linked to an item that is gone (the link dropped, the
// whole amount a new item).  Every payment lands in QXALTSO, the work
// table is emptied, hledger agrees.  Killed at every write and run again,
// the posting ends exactly so.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"

namespace qx::fibu::test {
namespace {

std::string posten(const char* art, const char* fart, const char* nr, const char* konto, double betrag,
                   double bezahlt) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := '") + art + "', RECH->FART := '" + fart +
         "', RECH->NUMMER := '" + nr + "', RECH->KONTONR := '" + konto + "', RECH->BETRAG := " +
         std::to_string(betrag) + ", RECH->BIS_ZAHL := " + std::to_string(bezahlt) +
         ", RECH->PERIODE := '202403', RECH->(DBUNLOCK()), .T.";
}

std::string zahlung(const char* soll, double betrag, const char* bel, const char* rechNr, const char* text) {
  return std::string("SONSZ->(DBAPPEND()), SONSZ->SUCHKODE := 'E-") + bel + "', SONSZ->NAME1 := 'Empf " + bel +
         "', SONSZ->BLZ := '37040044', SONSZ->BANKKONTO := '0532013000', SONSZ->BANKNAME := 'Bank', "
         "SONSZ->SOLL := '" + soll + "', SONSZ->HABEN := '1360', SONSZ->ZAHLUNG := " + std::to_string(betrag) +
         ", SONSZ->BEL_NR := '" + bel + "', SONSZ->RECH_NR := '" + rechNr + "', SONSZ->VZWECK1 := '" + text +
         "', SONSZ->(DBUNLOCK()), .T.";
}

const char* kTabelle =
    "QxFibuTabelle('QXSONSZ', 'R:\\QX5\\FIRMA1\\', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSONSZ.DBF', 'SONSZ', .F.), .T.";

// The window's and the booking mask's variables, the posting confirmed.
const char* kLauf =
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSONSZ.DBF', 'SONSZ', .F.), cp_sbnr := '001', "
    "cp_datum := '15.03.2024', cPeriode := '202403', cBuchArt := 'SZ', cBelNr := SPACE(15), cBelDat := '20240315', "
    "cStSH := ' ', cRechNr := '', cKST := '', cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, "
    "cGKontonr := '1200', cSperre := '', cRechArt := ' ', cRechFart := ' ', OPENPERIODE(2024, 3), "
    "cBank := '1200   ', cUmlauf := '1360   ', cDatei := 'R:\\QX5\\FIRMA1\\QXSONSZ', nInfoBankRecno := 0, .T.";
const char* kBuchen = "GuiTestScript({{'CLICK', 'Speichern'}}), sonsz_buch()";

// The journal lines of the payments (second text "SZ..."), as "kind
// debit>credit amount voucher item text", sorted; the items of the
// payments as "nr kind O|A paid/amount" (open or archived); the archive
// (a blank record a killed append left is deleted by the recovery); the
// work table's size.
const std::vector<std::string> kBefund = {
    "aJ := {}, BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| AADD(aJ, TRIM(ART) + ' ' + TRIM(SOLL) + '>' + TRIM(HABEN) + "
    "' ' + LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(BEL_NR) + ' [' + TRIM(RECH_NR) + '] ' + TRIM(BUCH_TEXT))}, "
    "{|| LEFT(BUCH_2TEXT, 2) == 'SZ' .AND. !DELETED()})), ASORT(aJ), cJ := '', AEVAL(aJ, {|x| cJ := cJ + x + ';'}), cJ",
    "opendbf('QXALTR', 'ALTR'), cP := '', AEVAL({{'K', 'SR1', 'R', '70000'}, {'K', 'SB1', 'Z', '70000'}, "
    "{'D', 'SG1', 'G', '10000'}, {'D', 'SB2', 'R', '10000'}, {'D', 'SB3', 'R', '10000'}, {'K', 'SB4', 'Z', '70001'}}, {|x| k := x[1] + "
    "PADR(x[2], 15) + x[3] + PADR(x[4], 7), cP := cP + x[2] + x[3] + IF(QXSEEK('RECH', 1, k) <> 'EOF()' .AND. "
    "RECH->(ART + NUMMER + FART + KONTONR) == k, ' O' + RECH->(LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + "
    "LTRIM(STR(BETRAG, 14, 2)) + '/' + TRIM(GKONTONR) + TRIM(DATUM)), IF(QXSEEK('ALTR', 1, k) <> 'EOF()' .AND. "
    "ALTR->(ART + NUMMER + FART + KONTONR) == k, ' A' + ALTR->(LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + "
    "LTRIM(STR(BETRAG, 14, 2))), ' -')) + ';'}), cP",
    "opendbf('QXALTSO', 'ALTSO'), cA := '', ALTSO->(DBEVAL({|| cA := cA + TRIM(BEL_NR) + '=' + "
    "LTRIM(STR(ZAHLUNG, 14, 2)) + '/' + TRIM(RECH_NR) + ';'}, {|| !DELETED()})), closedbf('ALTSO'), cA + ' zeilen ' + "
    "LTRIM(STR(SONSZ->(LASTREC())))",
};
const std::vector<std::string> kGebucht = {
    "\"DZ 10000>1360 30.00 SB2 [] Gutschrift;DZ 10000>1360 45.00 SB3 [] Vorauszahlung;"
    "KZ 70000>1360 100.00 SB1 [] Rechnung SR1;KZ 70001>1360 25.00 SB4 [] Verschwunden;"
    "SZ 4930>1360 12.50 SB5 [] Buero;\"",
    "\"SR1R A100.00/100.00;SB1Z O0.00/40.00/136020240315;SG1G O30.00/50.00/;SB2R -;SB3R O0.00/45.00/136020240315;SB4Z O0.00/25.00/136020240315;\"",
    "\"SB1=100.00/SR1;SB2=30.00/SG1;SB3=45.00/;SB4=25.00/;SB5=12.50/; zeilen 0\"",
};

class SonstZahlBuchen : public FibuDemo {
 protected:
  std::vector<std::string> aufbau() {
    return {kTabelle,
            posten("K", "R", "SR1", "70000", 100, 40),
            posten("D", "G", "SG1", "10000", 50, 0),
            zahlung("70000", 100, "SB1", "SR1", "Rechnung SR1"),
            zahlung("10000", 30, "SB2", "SG1", "Gutschrift"),
            zahlung("10000", 45, "SB3", "", "Vorauszahlung"),
            zahlung("70001", 25, "SB4", "GONE", "Verschwunden"),
            zahlung("4930", 12.5, "SB5", "", "Buero"),
            "SONSZ->(DBCLOSEAREA()), .T."};
  }
  std::string hledger() {
    if (!hledgerDa()) return "OK (no hledger)";
    return hledgerVergleich(path("QX5/FIRMA1").string(), "202403", Eroeffnung::ausDenSummen);
  }
};

TEST_F(SonstZahlBuchen, PaymentsSettleTheirItemsMakeNewOnesAndAreArchived) {
  const auto r = eval(plus(plus(aufbau(), {kLauf, kBuchen}), kBefund));
  ASSERT_GE(r.size(), kBefund.size() + 1) << output_;
  EXPECT_EQ(r[r.size() - kBefund.size() - 1], "6") << output_;
  for (std::size_t i = 0; i < kBefund.size(); ++i)
    EXPECT_EQ(r[r.size() - kBefund.size() + i], kGebucht[i]) << "#" << i << "\n" << output_;
  const std::string hl = hledger();
  EXPECT_EQ(hl.substr(0, 2), "OK") << hl;
  // an independent reader sees the archive
  std::string out;
  const int rc = os::test::runProgram(
      {"/usr/bin/python3", "-c",
       "import sys, dbfread\n"
       "t = dbfread.DBF(sys.argv[1], encoding='cp850')\n"
       "print(';'.join('%s %.2f %s %s' % (r['BEL_NR'].strip(), r['ZAHLUNG'], r['HABEN'].strip(), "
       "'j' if r['BUCHRECNO'] > 0 else 'n') for r in t))\n",
       path("QX5/FIRMA1/QXALTSO.DBF").string()},
      out);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_EQ(out, "SB1 100.00 1360 j;SB2 30.00 1360 j;SB3 45.00 1360 j;SB4 25.00 1360 j;SB5 12.50 1360 j\n") << out;
}

// Esc on the posting mask and a locked period post nothing; payments whose
// booking is refused (a period that is not registered) stay in the table
// unmarked and are not archived, and the next posting takes them.
TEST_F(SonstZahlBuchen, EscALockedPeriodAndARefusedPaymentLeaveTheTable) {
  const std::vector<std::string> t = {
      kTabelle,
      zahlung("4930", 10, "SE1", "", "Gut"),
      zahlung("4930", 20, "SE2", "", "Auch gut"),
      "SONSZ->(DBCLOSEAREA()), .T.",
      kLauf,
      "GuiTestScript({27}), sonsz_buch()",
      "cSperre := 'J', GuiTestScript({{'CLICK', 'Speichern'}, 13}), sonsz_buch()",
      "nB := 0, BUCH->(DBEVAL({|| nB := nB + 1}, {|| LEFT(BUCH_2TEXT, 2) == 'SZ'})), LTRIM(STR(nB)) + ' ' + "
      "LTRIM(STR(SONSZ->(LASTREC())))",
      "cSperre := '', cPeriode := '209912', GuiTestLog(), GuiTestScript({{'CLICK', 'Speichern'}, 13}), sonsz_buch(), cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
      "nB := 0, BUCH->(DBEVAL({|| nB := nB + 1}, {|| LEFT(BUCH_2TEXT, 2) == 'SZ'})), cM := '', "
      "SONSZ->(DBEVAL({|| cM := cM + TRIM(BEL_NR) + LTRIM(STR(BUCHRECNO)) + TRIM(BUCHKENN) + ';'})), "
      "LTRIM(STR(nB)) + ' ' + cM + ' ' + IF(FILE('R:\\QX5\\FIRMA1\\QXALTSO.DBF'), "
      "(opendbf('QXALTSO', 'ALTSO'), LTRIM(STR(ALTSO->(LASTREC())))), 'keine')",
      "cPeriode := '202403', GuiTestScript({{'CLICK', 'Speichern'}}), sonsz_buch()",
      "nB := 0, BUCH->(DBEVAL({|| nB := nB + 1}, {|| LEFT(BUCH_2TEXT, 2) == 'SZ'})), LTRIM(STR(nB)) + ' ' + "
      "LTRIM(STR(SONSZ->(LASTREC()))) + ' ' + LTRIM(STR(ALTSO->(LASTREC())))",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[5], "0") << output_;
  EXPECT_EQ(r[6], "0") << output_;
  EXPECT_EQ(r[7], "\"0 2\"") << output_;
  EXPECT_NE(r[8].find("2 Zahlungen konnten nicht gebucht werden"), std::string::npos) << r[8];
  EXPECT_EQ(r[9], "\"0 SE10;SE20; 0\"") << output_;
  EXPECT_EQ(r[10], "6") << output_;
  EXPECT_EQ(r[11], "\"2 0 2\"") << output_;
}

// Killed at every write of the posting, then run again: the rerun ends as
// the uninterrupted posting, never a payment posted twice.
TEST_F(SonstZahlBuchen, KilledAtEveryWriteTheRerunEndsAsOnePosting) {
  ASSERT_FALSE(eval(aufbau()).empty()) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const char* gebuchtZahl =
      "nB := 0, BUCH->(DBEVAL({|| nB := nB + 1}, {|| LEFT(BUCH_2TEXT, 2) == 'SZ' .AND. !DELETED()})), nB";
  killVersuche(path("QX5"), path("VORLAGE"), {kLauf, kBuchen}, 400, [&] {
    // what the killed run left (some of its payments, or none), then the rerun
    auto r = eval(plus({kLauf, gebuchtZahl, kBuchen}, kBefund));
    EXPECT_EQ(r.size(), 3 + kBefund.size()) << output_;
    if (r.size() != 3 + kBefund.size()) return false;
    const bool etwas = r[1] != "0";
    r.erase(r.begin(), r.begin() + 3);
    EXPECT_EQ(r, kGebucht) << output_;
    const std::string hl = hledger();
    EXPECT_EQ(hl.substr(0, 2), "OK") << hl;
    return etwas;
  });
}

}  // namespace
}  // namespace qx::fibu::test
