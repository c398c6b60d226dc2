// The pre-assignment of a core mandate on the demo company: with the
// setting on, gathering the items writes nothing; taking an item of a
// debtor without core mandate into a core debit writes the mandate (the
// account number, signed on the setting's date) and logs it in
// IBANEDIT.LOG; a business debit gets no invented mandate.
#include <string>
#include <vector>

#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

class SepaVorbeleg : public SepaDemo {
 protected:
  // An LD order of debit kind zart with the pre-assignment on, and a debit
  // item VB-1 of 10002 (business mandate only) with the code of the kind.
  std::vector<std::string> start(int zart, const char* zkode) {
    return {std::string(kSepaTabellen) + ", " + kLD + ", opendbf('QXRECH', 'RECH'), opendbf('QXBANK', 'BANK')",
            "aSepaDBI := INISet(INISet(INIReadDBF('QxSepa_' + cQXFirma + '.DBI'), 'PARAMETER', 'VORBELEG', 'J'), 'PARAMETER', "
            "'VORBELEGDAT', '20240101')",
            std::string("RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'VB-1', RECH->KONTONR := "
                        "'10002', RECH->BETRAG := 100, RECH->ZKODE := '") + zkode +
                "', RECH->FRIST := '20240320', RECH->DATUM := '20240301', RECH->PERIODE := '202403', RECH->(DBUNLOCK())",
            kopf("24010001", "LD", zart, "20240320", ", SEPAKOPF->KONTONR := '1200'"),
            "BANK->(DBSETORDER(1), DBSEEK('10002'), RLOCK()), BANK->IBAN := 'DE89370400440532013000', BANK->BIC := "
            "'COBADEFFXXX', BANK->(DBUNLOCK())",
            "SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), FERASE('IBANEDIT.LOG')"};
  }
  static std::string mandat() {
    return "BANK->(DBSETORDER(1), DBSEEK('10002')), TRIM(BANK->SP_MANNR2) + '/' + TRIM(BANK->SP_UDAT2) + '/' + TRIM(BANK->SP_MANNR1)";
  }
  static std::string waehlen(const std::string& schritte) {
    return "GuiTestScript({{'EVAL', \"QxStrfile((" + mandat() +
           "), 'R:\\M.TXT', .F.)\"}, {'EVAL', \"SEPAOP->(DBGOTOP(), __dbLocate({|| TRIM(NUMMER) == 'VB-1'}))\"}, "
           "{'EVAL', \"QxStrfile(SEPAOP->IBANDEF, 'R:\\D.TXT', .F.)\"}, " + schritte + "27}), QxSepa_ZahlungDef()";
  }
};

TEST_F(SepaVorbeleg, ACoreMandateIsWrittenWhenTheItemIsTakenAndLogged) {
  auto t = start(3, "LS2");  // a first core debit
  t.push_back(waehlen("{'EVAL', 'QxSepa_Zahlung(0)'}, "));
  t.push_back("QxMemoRead('R:\\M.TXT') + '|' + QxMemoRead('R:\\D.TXT')");
  t.push_back(mandat());
  t.push_back("QxMemoRead('IBANEDIT.LOG')");
  t.push_back("cS := '', SEPASPLIT->(DBSETORDER(1), DBSEEK('24010001'), DBEVAL({|| cS := cS + TRIM(BEL_NR) + ';'}, , "
              "{|| NUMMER == '24010001   '})), cS");
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  const std::size_t n = r.size();
  // while gathering nothing was written; the item is offered
  EXPECT_EQ(r[n - 4], "\"//WEBER-B2B-01|J\"") << output_;
  EXPECT_EQ(r[n - 3], "\"10002/20240101/WEBER-B2B-01\"") << output_;
  EXPECT_NE(r[n - 2].find("001 10002 SEPA-Mandat vorbelegt: /         -> 10002/20240101<CR>"), std::string::npos) << r[n - 2];
  EXPECT_EQ(r[n - 1], "\"VB-1;\"") << output_;
}

TEST_F(SepaVorbeleg, ABusinessDebitGetsNoInventedMandate) {
  auto t = start(1, "LB1");
  // the business mandate is taken away: nothing may stand in for it
  t.push_back("BANK->(DBSETORDER(1), DBSEEK('10002'), RLOCK()), BANK->SP_MANNR1 := '', BANK->SP_UDAT1 := '', BANK->(DBUNLOCK())");
  t.push_back(waehlen("{'EVAL', 'QxSepa_Zahlung(0)'}, 13, "));
  t.push_back("QxMemoRead('R:\\D.TXT')");
  t.push_back(mandat());
  t.push_back("FILE('IBANEDIT.LOG')");
  t.push_back("GuiTestLog()");
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  const std::size_t n = r.size();
  EXPECT_EQ(r[n - 4], "\"M\"") << output_;
  EXPECT_EQ(r[n - 3], "\"//\"") << output_;
  EXPECT_EQ(r[n - 2], ".f.") << output_;
  EXPECT_NE(r[n - 1].find("Mandat nicht definiert!"), std::string::npos) << r[n - 1];
}

// A mandate signed more than 1,000 days before the collection and never
// used has lapsed: the item says so, and taking it names the true reason.
TEST_F(SepaVorbeleg, ALapsedMandateIsNamedAsLapsed) {
  auto t = start(1, "LB1");
  t.push_back("BANK->(DBSETORDER(1), DBSEEK('10002'), RLOCK()), BANK->SP_MANNR1 := 'WEBER-B2B-01', "
              "BANK->SP_UDAT1 := '20200101', BANK->SP_LDAT1 := '', BANK->(DBUNLOCK())");
  t.push_back(waehlen("{'EVAL', \"QxStrfile(SepaOP_DisplaySperrInfo(), 'R:\\S.TXT', .F.)\"}, "
                      "{'EVAL', 'QxSepa_Zahlung(0)'}, 13, "));
  t.push_back("QxMemoRead('R:\\D.TXT') + '|' + QxMemoRead('R:\\S.TXT')");
  t.push_back("GuiTestLog()");
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  const std::size_t n = r.size();
  EXPECT_EQ(r[n - 2], "\"A|*Mandat abgelaufen*\"") << output_;
  EXPECT_NE(r[n - 1].find("Mandat abgelaufen"), std::string::npos) << r[n - 1];
  EXPECT_EQ(r[n - 1].find("Mandat nicht definiert"), std::string::npos) << r[n - 1];
}

}  // namespace
}  // namespace qx::fibu::test
