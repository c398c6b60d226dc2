// The direct-debit marker and text key by item and company default, the
// cheque carry-over and the state cell, through qxeval on the demo company.
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// Adds nothing to the fixture; the tests drive the functions by name through eval, which returns
// one printed result per expression list, with text results in double quotes.
class ZahlmedienEinzug : public FibuDemo {};

// The cases share the one RECH record that kCodes appends: the area stays on it, and each case
// overwrites ZKODE, BANKEINZUG and cSysDatEinzug before asking for both texts.
TEST_F(ZahlmedienEinzug, TheMarkerAndTextKeyFollowTheItemThenTheCompanyDefault) {
  // a direct-debit code of the demo (its ZK record with TEXT8) and a plain one
  const char* kCodes =
      "cEin := '', cKein := '', INFO->(DBGOTOP()), INFO->(DBEVAL({|| IIF(ifBank_Einzug(INFO->KEY1), "
      "IIF(EMPTY(cEin), cEin := INFO->KEY1, ), IIF(EMPTY(cKein), cKein := INFO->KEY1, ))}, {|| INFO->ART == 'ZK'})), "
      "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->NUMMER := 'E-1', RECH->(DBUNLOCK()), !EMPTY(cEin) .AND. !EMPTY(cKein)";
  struct Fall {
    const char* name;
    const char* zkode;      // cEin or cKein
    const char* einzug;     // BANKEINZUG of the item
    const char* standard;   // cSysDatEinzug, nullptr: none declared
    // Without a direct-debit code the marker is empty, yet the text key is still 05000, because
    // BankEinzug_Code gives 04000 for a debit order and 05000 for everything else.
    const char* ergebnis;   // marker|code
  } faelle[] = {
      {"the item's authorisation over a debit-order default", "cEin", "e", "a", "*Erm*|05000 "},
      {"the item's debit order", "cEin", "a", "e", "*Abv*|04000 "},
      {"a blank item takes the default a", "cEin", " ", "a", "*Abv*|04000 "},
      {"a blank item takes the default e", "cEin", " ", "e", "*Erm*|05000 "},
      {"no direct-debit code", "cKein", "a", "a", "|05000 "},
  };
  std::vector<std::string> t = {kCodes};
  // zkode goes in unquoted, as the name of a variable kCodes has filled, while einzug and standard
  // go in as quoted literals.
  for (const Fall& f : faelle)
    t.push_back(std::string("RECH->(RLOCK()), RECH->ZKODE := ") + f.zkode + ", RECH->BANKEINZUG := '" + f.einzug +
                "', RECH->(DBUNLOCK()), cSysDatEinzug := '" + f.standard + "', BankEinzug_Text() + '|' + BankEinzug_Code()");
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  // True only if the demo holds both kinds of payment-terms code; otherwise the cases below would
  // compare against a blank ZKODE.
  ASSERT_EQ(r[0], ".t.") << output_;
  // Result 0 belongs to kCodes, so case i is found at i + 1.
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], "\"" + std::string(faelle[i].ergebnis) + "\"") << faelle[i].name << "\n" << output_;
  // without cSysDatEinzug the code defaults to the authorisation; the
  // company default read from QXSYSDAT.DBI
  const auto s = eval({kCodes,
                       "RECH->(RLOCK()), RECH->ZKODE := cEin, RECH->BANKEINZUG := ' ', RECH->(DBUNLOCK()), "
                       "TYPE('cSysDatEinzug') + BankEinzug_Code()",
                       "aSysDatDBI := INISet({}, 'BANK', 'EINZUG', 'a'), BankEinzug_TextINI() + cSysDatEinzug"});
  ASSERT_EQ(s.size(), 3u) << output_;
  // The leading U is TYPE's answer for an undeclared variable, which shows that this run starts
  // without the default set by the cases above.
  EXPECT_EQ(s[1], "\"U05000 \"") << output_;
  // The trailing a is cSysDatEinzug itself, read after BankEinzug_TextINI has stored it from the
  // array.
  EXPECT_EQ(s[2], "\"*Abv*a\"") << output_;
}

TEST_F(ZahlmedienEinzug, TheCarryOverMovesTheSumAtEachChequeBreakOfAPayee) {
  const std::vector<std::string> t = {
      "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
      "AEVAL({{'70000', '101', 10}, {'70000', '101', 20}, {'70000', '102', 5}, {'70000', '103', 7}, "
      "{'70001', '104', 50}, {'70001', '104', 1}}, {|x| SZAHL->(DBAPPEND()), SZAHL->KONTONR := x[1], "
      "SZAHL->LFDNR := x[2], SZAHL->ZAHLUNG := x[3], SZAHL->SCHECKUEB := 99, SZAHL->(DBUNLOCK())}), .T.",
      "SZAHL->(DBGOTO(3)), ScheckUebertrag(), cS := STR(SZAHL->(RECNO()), 1) + ':', "
      "SZAHL->(DBEVAL({|| cS := cS + LTRIM(STR(SCHECKUEB, 8, 2)) + ' '})), cS",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  // 101|102: -30/+30; 102|103: -5/+5, the single line of 102 keeping the
  // 30.00 it took (+30 - 5); 70001 one cheque
  EXPECT_EQ(r[1], "\"1:0.00 -30.00 25.00 5.00 0.00 0.00 \"") << output_;
}

TEST_F(ZahlmedienEinzug, TheStateCellIsThatOfTheLinesItem) {
  // DBGOTOP moves RECH off the new item, so reading Z-1 afterwards depends on the call finding the
  // item again through the line's SATZNR.
  const std::vector<std::string> t = {
      "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
      "RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := 'Z-1', RECH->KONTONR := '70000', "
      "RECH->BETRAG := 100, RECH->(DBUNLOCK()), SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(RECH->(RECNO()), 6), "
      "SZAHL->KONTONR := '70000', SZAHL->RECHART := 'K', SZAHL->ZAHLUNG := 100, SZAHL->(DBUNLOCK()), "
      "RECH->(DBGOTOP()), .T.",
      "x := KZ_ZustandMSK(), RECH->NUMMER + '|' + VALTYPE(x)",
      "SZAHL->(RLOCK()), SZAHL->AUSGL := 999999999.99, SZAHL->(DBUNLOCK()), KZ_ZustandMSK()",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  // Five characters are the opening quote, the number and one blank of the field's padding, so the
  // field's full width does not matter.
  EXPECT_EQ(r[1].substr(0, 5), "\"Z-1 ") << output_;
  EXPECT_EQ(r[2], "515") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
