// The totals against an independent ledger: bookings of several kinds are
// posted through the journal writer, the journals are exported as an
// hledger journal (read with python3-dbfread, not with our own engine), and
// hledger's balance of every account in every period must equal
// E_SALDO - SOLL + HABEN of its totals row (credit positive, so the
// negative of hledger's debit-positive balance).  hledger refuses an
// unbalanced transaction, so debits equal credits in every line as well.
#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"

namespace qx::fibu::test {
namespace {

using HLedger = OhneBuchungen<FibuDemo>;

TEST_F(HLedger, BalancesEqualTheTotalsTable) {
  if (!hledgerDa()) GTEST_SKIP() << "python3 or hledger missing (scripts/setup.sh installs them)";
  auto r = eval({kBuchen,
                 "cStSH := \"H\", buchAdd(\"AR\", \"10000\", \"8400\", 119, \"3\", 19, \"Rechnung\", \"\", 0)",
                 "buchAdd(\"AR\", \"10001\", \"8300\", 107, \"2\", 7, \"Rechnung 7 %\", \"\", 0)",
                 "cStSH := \"S\", buchAdd(\"ER\", \"4200\", \"70000\", 238, \"9\", 38, \"Miete\", \"\", 0)",
                 "buchAdd(\"ER\", \"4200\", \"70000\", -238, \"9\", -38, \"Storno Miete\", \"\", 0)",
                 "buchAdd(\"ER\", \"3400\", \"70002\", 90, \"9\", 14.37, \"Werkzeug\", \"USD\", 100)",
                 "cStSH := \" \", buchAdd(\"DZ\", \"1200\", \"10000\", 116.62, \"\", 0, \"Zahlung\", \"\", 0)",
                 "RECH->(DBAPPEND()), RECH->ART := \"D\", RECH->FART := \"R\", RECH->NUMMER := \"RE-9\", RECH->KONTONR := "
                 "\"10000\", RECH->BETRAG := 226, RECH->(DBUNLOCK()), AEVAL({{\"3\", 119}, {\"2\", 107}}, {|a| "
                 "SPLIT->(DBAPPEND()), SPLIT->ART := \"D\", SPLIT->FART := \"R\", SPLIT->NUMMER := \"RE-9\", SPLIT->ST_SCHL "
                 ":= a[1], SPLIT->BETRAG := a[2], SPLIT->(DBUNLOCK())}), QXSEEK(\"RECH\", 1, \"DRE-9\"), BuchSplit(6.78, 0, "
                 "\"\", \"SK\", \"Skonto\")",
                 "CLOSEPERIODE(), cPeriode := \"202404\", OPENPERIODE(2024, 4), cStSH := \"H\", "
                 "buchAdd(\"AR\", \"10002\", \"8400\", 59.5, \"3\", 9.5, \"April\", \"\", 0)",
                 "cStSH := \" \", buchAdd(\"KA\", \"1000\", \"1200\", 500, \"\", 0, \"Kasse\", \"\", 0)", "DBCLOSEALL()"});
  ASSERT_EQ(r.size(), 11u) << output_;
  for (std::size_t i = 1; i < 10; ++i) EXPECT_EQ(r[i], ".t.") << i << "\n" << output_;
  const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403,202404");
  EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  EXPECT_NE(out, "OK 0\n");
}

// The same check after a clerk's bookings through the booking form: an
// invoice with its open item, a cash booking, and the item's discount
// booked over its key.
TEST_F(HLedger, BalancesEqualTheTotalsAfterTheForm) {
  if (!hledgerDa()) GTEST_SKIP() << "python3 or hledger missing (scripts/setup.sh installs them)";
  std::string felder;
  for (const char* w : {"", "12032024", "10000", "8400", "238", "RE-2024-7", "100", "Rechnung"})
    felder += std::string("\"") + w + "\", 13, ";
  std::string bar;
  for (const char* w : {"", "13032024", "1000", "1200", "150", "K-7", "Bareinzahlung"})
    bar += std::string("\"") + w + "\", 13, ";
  auto r = eval({"cp_sbnr := '001', c_hwahl := ''",
                 "GuiTestScript({" + felder + "{\"CLICK\", \"Speichern\"}, \"Z10\", 13, " + bar +
                     "{\"CLICK\", \"Speichern\"}, 27})",
                 "QxBuchMaske('')", std::string(kBuchen) + ", cBuchArt := 'SK ', QXSEEK('RECH', 1, 'DRE-2024-7'), "
                 "cRechNr := RECH->NUMMER, BuchSkontoSplit(4.76, 0, '', 'SK', 'Skonto')",
                 "BUCH->(LASTREC())", "DBCLOSEALL()"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_EQ(r[3], ".t.") << output_;
  EXPECT_EQ(r[4], "3") << output_;
  const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403");
  EXPECT_EQ(out, "OK 6\n") << out;
}

}  // namespace
}  // namespace qx::fibu::test
