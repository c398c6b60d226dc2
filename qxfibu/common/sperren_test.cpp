// Period locks per clerk and group locks per record on the demo company.
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/sperren.h"

namespace qx::fibu::test {
namespace {

using Sperren = OhneBuchungen<FibuDemo>;

// The marks are read afresh at every question: a mark another instance
// writes counts at once, and a change keeps what another instance wrote in
// the meantime.  The installation's default file counts while the
// company's is missing, and the first change writes the company's file.
TEST_F(Sperren, PeriodLocksAreReadAfreshAndChangedWithoutLosingOthers) {
  os::test::writeFile(path("QX5/FIRMA1/QXSB_ALLE.INFO").string(), "[SPERRE]\r\n002=\"X\"\r\n");
  auto r = eval({"cp_sbnr := \"001\", GetPeriodenSperre()", "GetPeriodenSperre(\"002\")",
                 "QxStrfile(\"[SPERRE]\" + CHR(13) + CHR(10) + \"002=\" + CHR(34) + \"X\" + CHR(34) + CHR(13) + CHR(10) "
                 "+ \"004=\" + CHR(34) + \"X\" + CHR(34) + CHR(13) + CHR(10), \"R:\\QX5\\FIRMA1\\QXSB_ALLE_FIRMA1.INFO\", .F.)",
                 "GetPeriodenSperre(\"004\")",
                 "opendbf(\"QXPW\"), PW->(DBGOTOP()), PW->SBNR",
                 "SetPeriodenSperre(1)", "SetPeriodenSperre(0) + GetPeriodenSperre(\"004\") + GetPeriodenSperre(\"002\")",
                 "SetPeriodenSperre(1), \"[\" + SetPeriodenSperre(0) + \"]\"",
                 "GetPeriodenSperre(\"999\") == \"\""});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[0], "\"\"");
  EXPECT_EQ(r[1], "\"X\"");
  EXPECT_EQ(r[3], "\"X\"") << "a mark written by another instance counts at once";
  EXPECT_EQ(r[4], "\"001  \"");
  EXPECT_EQ(r[6], "\"XXX\"");
  EXPECT_EQ(r[7], "\"[ ]\"");
  EXPECT_EQ(r[8], ".t.");
}

// Nothing in the file is evaluated: a value that is no plain literal reads
// as no mark and runs nothing.
TEST_F(Sperren, TheFileIsReadLiterally) {
  os::test::writeFile(path("QX5/FIRMA1/QXSB_ALLE_FIRMA1.INFO").string(),
                      "[SPERRE]\r\n001=QxStrfile(\"x\", \"R:\\BOESE.TXT\", .F.)\r\n");
  auto r = eval({"GetPeriodenSperre(\"001\")", "FILE(\"R:\\BOESE.TXT\")"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"\"");
  EXPECT_EQ(r[1], ".f.");
}

// Clerk 2 has account 1200 read (the chart's record cached); clerk 1 locks
// it for group B in a program of its own.  Clerk 2's group test reads the
// record as committed now: locked for B, and free again when clerk 1
// takes the lock away.
TEST_F(Sperren, AGroupLockSetByAnotherProgramCountsAtOnce) {
  auto setzen = [](const char* wert) {
    return andererSachbearbeiter({std::string("QXSEEK('KTO', 1, '1200'), KTO->(RLOCK()), KTO->GRP_SPERRE := '") + wert +
                                  "', KTO->(DBUNLOCK())"});
  };
  auto r = eval({"CP_SBGruppe := 'B', QXSEEK('KTO', 1, '1200'), qxkontopruef('KTO')", setzen("B"),
                 "qxkontopruef('KTO')", setzen(""), "qxkontopruef('KTO')"});
  // (the other program's lines: its opening's and its text's)
  const std::vector<std::string> soll = {".t.", "\"\"", "nil", "0", ".f.", "\"\"", "nil", "0", ".t."};
  EXPECT_EQ(r, soll) << output_;
}

TEST_F(Sperren, GroupLocksOfAccounts) {
  auto r = eval({"QXSEEK(\"KTO\", 1, \"1200\"), KTO->(RLOCK()), KTO->GRP_SPERRE := \"BM\", KTO->(DBUNLOCK())",
                 "QXSEEK(\"KTO\", 1, \"1000\"), KTO->(RLOCK()), KTO->GRP_SPERRE := \"*\", KTO->(DBUNLOCK())",
                 "cErg := \"\", AEVAL({\"B\", \"M\", \"C\", \"A\", \"\"}, {|g| CP_SBGruppe := g, QXSEEK(\"KTO\", 1, "
                 "\"1200\"), cErg := cErg + IF(qxkontopruef(\"KTO\"), \"j\", \"n\"), QXSEEK(\"KTO\", 1, \"1000\"), "
                 "cErg := cErg + IF(qxkontopruef(\"KTO\"), \"j\", \"n\")}), cErg",
                 "CP_SBGruppe := \"B\", qxseekpruef(\"KTO\", 1, \"1200\") + \"|\" + qxseekpruef(\"KTO\", 1, \"1400\") + "
                 "\"|\" + qxseekpruef(\"KTO\", 1, \"9999\")",
                 "QXSEEK(\"KTO\", 1, \"1400\"), STR(KTO->(RECNO())) + IF(qxkonto_ok(\"KTO\", 1, \"1200\"), \"j\", \"n\") + "
                 "IF(qxkonto_ok(\"KTO\", 1, \"9999\"), \"j\", \"n\") + IF(qxkonto_ok(\"KTO\", 1, \"1576\"), \"j\", \"n\") + "
                 "STR(KTO->(RECNO()))",
                 // The closing report ("17 ersetz !") is confirmed with Enter.
                 "GuiTestScript({13}), Sachsperre(\"B\"), nB := 0, nS := 0, KTO->(DBEVAL({|| IF(\"B\" $ GRP_SPERRE, nB := nB + 1, nil), "
                 "IF(ART == \"S\", nS := nS + 1, nil)})), STR(nB) + STR(nS)",
                 "QXSEEK(\"KTO\", 1, \"1000\"), KTO->GRP_SPERRE"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], "\"nnnnjnjjjj\"");
  EXPECT_EQ(r[3], "\"EOF()||EOF()\"");
  const std::string rec = r[4].substr(1, 10);
  EXPECT_EQ(r[4], "\"" + rec + "njj" + rec + "\"");
  // 24 set now (the transit account 1360, the four asset accounts and the
  // factoring account 1594 among them), 1200 had B already, 1000 is locked
  // for all; no debtor or creditor
  EXPECT_EQ(r[5], "\"        28        29\"");
  EXPECT_EQ(r[6].substr(0, 3), "\"* ");
}

// askonto_ok: group A passes every lock, a clerk without a group is kept
// from the accounts locked for all; a missing account is usable and the
// chart stays on its record.
TEST_F(Sperren, BankAccountTestOfTheClerksGroup) {
  auto r = eval({"QXSEEK(\"KTO\", 1, \"1200\"), KTO->(RLOCK()), KTO->GRP_SPERRE := \"BM\", KTO->(DBUNLOCK())",
                 "QXSEEK(\"KTO\", 1, \"1000\"), KTO->(RLOCK()), KTO->GRP_SPERRE := \"*\", KTO->(DBUNLOCK())",
                 "QXSEEK(\"KTO\", 1, \"1400\"), nRec := KTO->(RECNO()), cErg := \"\", "
                 "AEVAL({\"B\", \"M\", \"C\", \"A \", \"\"}, {|g| CP_SBGruppe := g, "
                 "AEVAL({\"1200\", \"1000\", \"1400\", \"9999\"}, {|k| cErg := cErg + IF(askonto_ok(\"KTO\", 1, k), \"j\", \"n\")}), "
                 "cErg := cErg + \"|\"}), cErg + IF(KTO->(RECNO()) == nRec, \"=\", \"#\")"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[2], "\"nnjj|nnjj|jnjj|jjjj|jnjj|=\"") << output_;
}

TEST(SperrenToggle, TogglesAGroupInTheLockText) {
  struct Fall {
    const char *inhalt, *gruppe, *ergebnis;
  } faelle[] = {{"MB  ", "B", "M"}, {"M", "B", "MB"}, {"B*", "*", "B"}, {"B", "*", "B*"},
                {"M", "A", "M"},    {"AM", "A", "M"}, {"M ", "", "M"},  {"BMB", "B", "M"}};
  for (const auto& f : faelle) EXPECT_EQ(toggleGruppe(f.inhalt, f.gruppe), f.ergebnis) << f.inhalt << " " << f.gruppe;
}

}  // namespace
}  // namespace qx::fibu::test
