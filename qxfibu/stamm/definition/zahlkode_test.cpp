// Payment terms on the demo company, through the classic masks as a clerk
// types them: the packed terms, the kind shown in the list, the switch to
// special terms, and what is refused (a second code, a value too wide for
// its place); the recomputation of the open items asks for the booking's
// DefZkode and, while that is not there, changes nothing.
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

using ZahlKode = OhneBuchungen<DefinitionDemo>;

std::string tippen(const std::vector<std::string>& werte, const std::string& ende = "{\"CLICK\", \"Speichern\"}") {
  std::string s = "GuiTestScript({";
  for (const std::string& w : werte) s += (w.empty() ? std::string("") : "\"" + w + "\", ") + "13, ";
  return s + ende + "})";
}
const char* kZaehlen = "nN := 0, INFO->(DBEVAL({|| nN++}, {|| INFO->ART == 'ZK'})), nN";

TEST_F(ZahlKode, StandardTermsArePackedAndASecondCodeIsRefused) {
  auto r = evalM({kZaehlen, tippen({"X10", "Test", "2", "10", "30", "", "2", "", "ABC", "1234"}),
                  "INFO->(DBGOBOTTOM()), Def_Zahlkode(28)",
                  "QXSEEK('INFO', 1, 'ZKX10'), LEFT(INFO->TEXT2, 14) + '|' + LEFT(INFO->TEXT8, 8)",
                  tippen({"Z10"}), "Def_Zahlkode(28)", kZaehlen});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[3], "\"  2.00  10  30|2ABC1234\"") << output_;
  EXPECT_EQ(std::stoi(r[6]), std::stoi(r[0]) + 1) << output_;
  EXPECT_NE(meldungen_.find("schon vorhanden"), std::string::npos) << meldungen_;
}

TEST_F(ZahlKode, TheKindShownAndTheSwitchToSpecialTerms) {
  auto r = eval({"cA := '', AEVAL({'Z10', 'S01', 'LS2', 'LB1', 'FAC'}, {|k| QXSEEK('INFO', 1, 'ZK' + k), cA := cA + "
                 "DispZahlArt() + ';'}), cA",
                 "QXSEEK('INFO', 1, 'ZKZ10'), Def_Zahlkode(-6), QXSEEK('INFO', 1, 'ZKZ10'), TRIM(INFO->KEY2) + '|' + "
                 "DispZahlArt()",
                 "Def_Zahlkode(-6), QXSEEK('INFO', 1, 'ZKZ10'), '[' + TRIM(INFO->KEY2) + ']'"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\";Sonder;Basislastschrift SEPA;Firmenlastschrift SEPA;Factoring;\"") << output_;
  EXPECT_EQ(r[1], "\"Sonder|Sonder\"");
  EXPECT_EQ(r[2], "\"[]\"");
}

// Special terms: only the net days are rewritten in TEXT2 12-14, the first
// 11 characters stay; a discount too wide for its 5 places is refused.
TEST_F(ZahlKode, SpecialTermsKeepTheStandardPartAndRefuseTooWide) {
  auto r = evalM({"QXSEEK('INFO', 1, 'ZKZ10'), Def_Zahlkode(-6)",
                  "QXSEEK('INFO', 1, 'ZKZ10'), nil", tippen({"", "", "01", "10", "20", "0", "2", "05", "1", "1", "45"}),
                  "GuiTestScript({'N'}), Def_Zahlkode(-1)",
                  "QXSEEK('INFO', 1, 'ZKZ10'), LEFT(INFO->TEXT2, 14) + '|' + LEFT(INFO->TEXT4, 10) + '|' + LEFT(INFO->TEXT5, 10)",
                  "nil", tippen({"", "", "", "", "", "", "100"}), "GuiTestScript({'N'}), Def_Zahlkode(-1)",
                  "QXSEEK('INFO', 1, 'ZKZ10'), LEFT(INFO->TEXT5, 10)"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[4], "\"  2.00  10  45|0110200051| 2.00 1.00\"") << output_;
  EXPECT_EQ(r[8], "\" 2.00 1.00\"") << output_;
  EXPECT_NE(meldungen_.find("passt nicht in sein Feld"), std::string::npos) << meldungen_;
}

// "JA" to the recomputation, with the booking's DefZkode there: the
// recomputation gives the item the code's own terms (2 % of Z10 in place of
// the 5 % it had), and the clerk is not told of a missing part.
TEST_F(ZahlKode, RecomputationAppliesTheCodeThroughDefZkode) {
  auto r = evalM({"RECH->(DBAPPEND()), RECH->ART := 'D', RECH->NUMMER := 'R1', RECH->ZKODE := 'Z10', "
                  "RECH->SK_PROZ := 5, RECH->(DBUNLOCK())",
                  "QXSEEK('INFO', 1, 'ZKZ10'), nil", tippen({}, "{\"CLICK\", \"Speichern\"}, 'J'"),
                  "Def_Zahlkode(-1)", "RECH->(DBGOTOP()), STR(RECH->SK_PROZ, 6, 2)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[4], "\"  2.00\"");
  EXPECT_EQ(meldungen_.find("Programmteil DefZkode ist noch nicht verf"), std::string::npos) << meldungen_;
}

}  // namespace
}  // namespace qx::fibu::test
