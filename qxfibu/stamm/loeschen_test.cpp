// Deleting accounts on the demo company: what hangs on the account goes with
// it (exactly its own lines, not those of a longer number); an account that
// anything refers to stays; the question comes first.
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using Loeschen = OhneBuchungen<FibuDemo>;

// A debtor "100" beside debtor 10000: rebates and layout positions of both.
const std::vector<std::string> kZweiDebitoren = {
    "SYSDAT->(RLOCK()), SYSDAT->FIL_NR := \"01\", SYSDAT->(DBUNLOCK()), cp_sbnr := \"001\"",
    "KTO->(DBAPPEND()), KTO->ART := \"D\", KTO->KONTONR := \"100\", KTO->KONTOBEZ := \"Kurz GmbH\", KTO->(DBUNLOCK()), "
    "ADR->(DBAPPEND()), ADR->KONTONR := \"100\", ADR->ART := \"D\", ADR->(DBUNLOCK()), BANK->(DBAPPEND()), "
    "BANK->KONTONR := \"100\", BANK->ART := \"D\", BANK->IBAN := \"DE89370400440532013000\", BANK->(DBUNLOCK())",
    "AEVAL({\"100\", \"100\", \"100\", \"10000\", \"10000\"}, {|k| RAB->(DBAPPEND()), RAB->KONTONR := k, "
    "RAB->RAB_PROZ := 2, RAB->(DBUNLOCK())}), opendbf(\"QXBZKTO\"), AEVAL({\"100\", \"10000\"}, {|k| "
    "BZ_KTO->(DBAPPEND()), BZ_KTO->KONTONR := k, BZ_KTO->ART := \"B\", BZ_KTO->NR := \"1\", BZ_KTO->(DBUNLOCK())})",
    "bZahl := {|a, k| nN := 0, DBSELECTAREA(a), DBEVAL({|| nN := nN + 1}, {|| TRIM(KONTONR) == k}), nN}",
};

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Loeschen, ADebtorGoesWithItsOwnAddressBankRebatesAndPositions) {
  auto r = eval(plus(kZweiDebitoren, {
      "GuiTestScript({\"j\"}), cKTOArt := \"D\", QXSEEK(\"KTO\", 1, \"100\"), Verw_SachLoeschen(\"100\", \"KTO\")",
      "cZ := \"\", AEVAL({\"KTO\", \"ADR\", \"BANK\", \"RAB\", \"BZ_KTO\"}, {|a| cZ := cZ + STR(EVAL(bZahl, a, \"100\"), 2) "
      "+ STR(EVAL(bZahl, a, \"10000\"), 2)}), cZ",
      "cJ := \"\", KENN->(DBEVAL({|| cJ := cJ + TRIM(DATEI) + \" \" + ART + \" \" + TRIM(INFO) + \";\"})), cJ"}));
  ASSERT_EQ(r.size(), kZweiDebitoren.size() + 3) << output_;
  const std::size_t b = kZweiDebitoren.size();
  EXPECT_EQ(r[b], "1") << output_;
  EXPECT_EQ(r[b + 1], "\" 0 1 0 1 0 1 0 2 0 1\"");
  EXPECT_EQ(r[b + 2], "\"QXBANK.DBF L 100;QXADR.DBF L 100;QXKTO.DBF L 100;\"");
}

// A total, a carried balance in another period, an open item, a rebate
// booked to the account: each keeps it.  A row of zeros does not; a
// declined question changes nothing.
TEST_F(Loeschen, AnAccountInUseStays) {
  auto r = eval({
      "bSumme := {|p, k, f, n| cDirPeriode := \"R:\\QX5\\FIRMA1\\\" + p + \"\\\", opendbf(\"QXKTOSUM\", "
      "\"ZS\", , .F., cDirPeriode), ZS->(DBAPPEND()), ZS->PERIODE := p, ZS->KONTONR := k, IF(EMPTY(f), nil, "
      "ZS->(FIELDPUT(FIELDPOS(f), n))), ZS->(DBUNLOCK()), closedbf(\"ZS\")}",
      "EVAL(bSumme, \"202406\", \"8400\", \"HABEN\", 100), EVAL(bSumme, \"202501\", \"1576\", \"E_SALDO\", -19), "
      "EVAL(bSumme, \"202403\", \"4930\", \"\", 0)",
      "RECH->(DBAPPEND()), RECH->ART := \"D\", RECH->KONTONR := \"10001\", RECH->GKONTONR := \"8300\", "
      "RECH->(DBUNLOCK()), RAB->(DBAPPEND()), RAB->KONTONR := \"10000\", RAB->RAB_KTONR := \"8736\", RAB->(DBUNLOCK())",
      "cErg := \"\", AEVAL({{\"S\", \"8400\"}, {\"S\", \"1576\"}, {\"D\", \"10001\"}, {\"S\", \"8300\"}, {\"S\", "
      "\"8736\"}}, {|a| GuiTestScript({\"j\", 13}), cKTOArt := a[1], QXSEEK(\"KTO\", 1, a[2]), cErg := cErg + "
      "STR(Verw_SachLoeschen(a[2], \"KTO\"), 1) + IF(QXSEEK(\"KTO\", 1, a[2]) == \"\", \"+\", \"-\")}), cErg",
      "GuiTestScript({\"n\"}), cKTOArt := \"S\", QXSEEK(\"KTO\", 1, \"4930\"), STR(Verw_SachLoeschen(\"4930\", "
      "\"KTO\"), 1) + IF(QXSEEK(\"KTO\", 1, \"4930\") == \"\", \"+\", \"-\")",
      "GuiTestScript({\"j\"}), QXSEEK(\"KTO\", 1, \"4930\"), STR(Verw_SachLoeschen(\"4930\", \"KTO\"), 1) + "
      "IF(QXSEEK(\"KTO\", 1, \"4930\") == \"\", \"+\", \"-\")",
      "cKontoNr := \"1200\", Verw_SachLoeschPruef()"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[3], "\"0+0+0+0+0+\"") << output_;
  EXPECT_EQ(r[4], "\"1+\"");
  EXPECT_EQ(r[5], "\"1-\"");
  EXPECT_EQ(r[6], "nil");
}

}  // namespace
}  // namespace qx::fibu::test
