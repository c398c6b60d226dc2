// Archiving settled open items and bringing them back on the demo company:
// every table as before after both moves, the journal's lines in their
// order, the settling date, and no doubled lines when a run is repeated
// over an item it left in both places.
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using Archiv = OhneBuchungen<FibuDemo>;

// An invoice RE-1 of debtor 10000 with three split lines, the journal on.
const std::vector<std::string> kRechnung = {
    "SYSDAT->(RLOCK()), SYSDAT->FIL_NR := \"01\", SYSDAT->(DBUNLOCK()), cp_sbnr := \"001\"",
    "RECH->(DBAPPEND()), RECH->ART := \"D\", RECH->FART := \"R\", RECH->KONTONR := \"10000\", RECH->NUMMER := \"RE-1\", "
    "RECH->BETRAG := 119, RECH->ST_BETRAG := 19, RECH->BIS_ZAHL := 116.62, RECH->BIS_SKONTO := 2.38, RECH->(DBUNLOCK())",
    "AEVAL({{\"3\", \"100\", 59.5}, {\"3\", \"200\", 47.6}, {\"2\", \"100\", 11.9}}, {|a| SPLIT->(DBAPPEND()), "
    "SPLIT->ART := \"D\", SPLIT->FART := \"R\", SPLIT->NUMMER := \"RE-1\", SPLIT->ST_SCHL := a[1], SPLIT->KST := a[2], "
    "SPLIT->BETRAG := a[3], SPLIT->(DBUNLOCK())})",
    // a second item with a number that begins the same, to stay untouched
    "RECH->(DBAPPEND()), RECH->ART := \"D\", RECH->FART := \"R\", RECH->KONTONR := \"10001\", RECH->NUMMER := \"RE-10\", "
    "RECH->BETRAG := 50, RECH->(DBUNLOCK()), SPLIT->(DBAPPEND()), SPLIT->ART := \"D\", SPLIT->FART := \"R\", "
    "SPLIT->NUMMER := \"RE-10\", SPLIT->ST_SCHL := \"3\", SPLIT->BETRAG := 50, SPLIT->(DBUNLOCK())",
    "bLive := {|c, k| nN := 0, DBSELECTAREA(c), DBEVAL({|| nN := nN + 1}, {|| TRIM(NUMMER) == k}), nN}",
    "bBild := {|c| cB := \"\", DBSELECTAREA(c), DBEVAL({|| cB := cB + ART + FART + NUMMER + ST_SCHL + KST + STR(BETRAG, 14, 2) + "
    "\";\"}, {|| !EMPTY(NUMMER)}), cB}",
    "cRechVor := RECH->(DBGOTOP(), ART + FART + KONTONR + NUMMER + STR(BETRAG, 14, 2) + STR(BIS_ZAHL, 14, 2) + "
    "STR(BIS_SKONTO, 14, 2)), cSplitVor := EVAL(bBild, \"SPLIT\")",
};

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Archiv, ArchivesAnInvoiceWithItsLinesAndBringsItBack) {
  auto r = eval(plus(kRechnung, {
      "cBelDat := \"20240315\", QXSEEK(\"RECH\", 1, \"DRE-1\"), delrech(\"DEL\")",
      "ALIAS() + STR(EVAL(bLive, \"RECH\", \"RE-1\")) + STR(EVAL(bLive, \"SPLIT\", \"RE-1\")) + STR(EVAL(bLive, "
      "\"ALTR\", \"RE-1\")) + STR(EVAL(bLive, \"ALTS\", \"RE-1\")) + STR(EVAL(bLive, \"SPLIT\", \"RE-10\"))",
      "ALTR->(DBGOTOP(), AUSBUCHDAT + STR(BIS_ZAHL, 14, 2))",
      "cJ := \"\", KENN->(DBEVAL({|| cJ := cJ + TRIM(DATEI) + \" \" + ART + \";\"})), cJ",
      "KENN->(DBGOTOP(), INFO)",
      "QXSEEK(\"ALTR\", 1, \"DRE-1\"), delrech(\"REAKTIV\")",
      "ALIAS() + STR(EVAL(bLive, \"RECH\", \"RE-1\")) + STR(EVAL(bLive, \"SPLIT\", \"RE-1\")) + STR(EVAL(bLive, "
      "\"ALTR\", \"RE-1\")) + STR(EVAL(bLive, \"ALTS\", \"RE-1\"))",
      "QXSEEK(\"RECH\", 1, \"DRE-1\"), RECH->(ART + FART + KONTONR + NUMMER + STR(BETRAG, 14, 2) + STR(BIS_ZAHL, 14, "
      "2) + STR(BIS_SKONTO, 14, 2)) == cRechVor",
      "EVAL(bBild, \"SPLIT\") == cSplitVor",
      "KENN->(LASTREC())"}));
  ASSERT_EQ(r.size(), kRechnung.size() + 10) << output_;
  const std::size_t b = kRechnung.size();
  EXPECT_EQ(r[b + 1], "\"RECH         0         0         1         3         1\"") << output_;
  EXPECT_EQ(r[b + 2], "\"20240315        116.62\"");
  EXPECT_EQ(r[b + 3], "\"QXALTR.DBF N;QXALTS.DBF N;QXSPLIT.DBF L;QXALTS.DBF N;QXSPLIT.DBF L;QXALTS.DBF N;QXSPLIT.DBF L;"
                      "QXRECH.DBF L;\"");
  EXPECT_EQ(r[b + 4].substr(0, 34), "\"Ablage Rg./Gut R RE-1            ");
  EXPECT_EQ(r[b + 6], "\"ALTR         1         3         0         0\"");
  EXPECT_EQ(r[b + 7], ".t.");
  EXPECT_EQ(r[b + 8], ".t.") << r[b + 8];
  EXPECT_EQ(r[b + 9], "16");
}

// A run that stopped after the archive record and two lines were written
// (the item in both places) is repeated: the archive holds the item once
// and each line once.  An item without lines moves alone (two journal
// lines); without a voucher date the settling date stays blank.
TEST_F(Archiv, ARepeatedRunDoublesNothing) {
  auto r = eval(plus(kRechnung, {
      "QXSEEK(\"RECH\", 1, \"DRE-1\"), ALTR->(DBAPPEND()), DBSELECTAREA(\"ALTR\"), SATZCOPY(\"RECH\"), "
      "ALTR->(DBUNLOCK())",
      "QXSEEK(\"SPLIT\", 1, \"DRRE-1\"), AEVAL({1, 2}, {|| ALTS->(DBAPPEND()), DBSELECTAREA(\"ALTS\"), "
      "SATZCOPY(\"SPLIT\"), ALTS->(DBUNLOCK()), SPLIT->(DBSKIP())})",
      "QXSEEK(\"RECH\", 1, \"DRE-1\"), delrech(\"DEL\")",
      "STR(EVAL(bLive, \"RECH\", \"RE-1\")) + STR(EVAL(bLive, \"SPLIT\", \"RE-1\")) + STR(EVAL(bLive, \"ALTR\", "
      "\"RE-1\")) + STR(EVAL(bLive, \"ALTS\", \"RE-1\"))",
      "EVAL(bBild, \"ALTS\") == STRTRAN(cSplitVor, \"DRRE-10\" + SPACE(10) + \"3\" + SPACE(10) + STR(50, 14, 2) + \";\", "
      "\"\")",
      "ALTR->(DBGOTOP(), \"[\" + AUSBUCHDAT + \"]\")",
      "RECH->(DBAPPEND()), RECH->ART := \"D\", RECH->FART := \"G\", RECH->KONTONR := \"10002\", RECH->NUMMER := "
      "\"GS-7\", RECH->(DBUNLOCK()), nVor := KENN->(LASTREC()), QXSEEK(\"RECH\", 1, \"DGS-7\"), delrech(\"DEL\"), "
      "KENN->(LASTREC()) - nVor"}));
  ASSERT_EQ(r.size(), kRechnung.size() + 7) << output_;
  const std::size_t b = kRechnung.size();
  EXPECT_EQ(r[b + 3], "\"         0         0         1         3\"") << output_;
  EXPECT_EQ(r[b + 4], ".t.");
  EXPECT_EQ(r[b + 5], "\"[        ]\"");
  EXPECT_EQ(r[b + 6], "2") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
