// The dunning form's buttons above the proposals on the demo company (15
// March 2024): the language button, the levels form, the block form that
// switches an item's dunning block, and the items of the current proposal.
#include <gtest/gtest.h>

#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

std::string formPosten(const char* fart, const char* nummer, const char* konto, const char* frist, double betrag) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := '") + fart + "', RECH->NUMMER := '" +
         nummer + "', RECH->KONTONR := '" + konto + "', RECH->DATUM := '20240101', RECH->FRIST := '" + frist +
         "', RECH->BETRAG := " + std::to_string(betrag) + ", RECH->(DBCOMMIT()), RECH->(DBUNLOCK())";
}

std::vector<std::string> formKonten(const std::string& schritte) {
  return {"GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024'",
          formPosten("R", "R1", "10000", "20240115", 1000), formPosten("G", "G1", "10000", "20240201", 200),
          formPosten("R", "R3", "10001", "20240201", 1200),
          // Leaving the form: Esc, and the proposals discarded.
          "GuiTestScript({" + schritte + "27, {'CLICK', 'Ja'}}), QxMahnung()", "QxMemoRead('R:\\F.TXT')"};
}

using MahnFormen = fibu::firma::test::FirmaDemo;

TEST_F(MahnFormen, TheLanguageButtonMovesToTheNextLanguage) {
  const auto l = eval(formKonten(
      "{'CLICK', 'Sprache'}, {'EVAL', \"QxStrfile(cSprache + '|' + cSpracheTxt + ';', 'R:\\F.TXT', .F.)\"}, "
      "{'CLICK', 'Sprache'}, {'EVAL', \"QxStrfile(cSprache + '|' + cSpracheTxt, 'R:\\F.TXT', .T.)\"}, "));
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "\"E|Englisch;|Deutsch\"") << output_;
}

TEST_F(MahnFormen, TheLevelsFormListsTheLevels) {
  const auto l = eval(formKonten(
      "{'CLICK', 'Eigenschaften'}, {'EVAL', \"QxStrfile(INFO->ART + TRIM(INFO->KEY1), 'R:\\F.TXT', .F.)\"}, 27, "));
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "\"MF1\"") << output_;
}

TEST_F(MahnFormen, TheBlockFormSwitchesTheDunningBlockOfAnItem) {
  const auto l = eval(formKonten(
      "{'CLICK', 'Sperren'}, {'CLICK', 'Sperre'}, "
      "{'EVAL', \"QxStrfile(TRIM(RECH->NUMMER) + RECH->GESPERRT, 'R:\\F.TXT', .F.)\"}, 27, "));
  ASSERT_GE(l.size(), 1u) << output_;
  // The first debtor item by account, kind and number: 10000's credit note.
  EXPECT_EQ(l.back(), "\"G1M\"") << output_;
}

TEST_F(MahnFormen, TheItemsFormShowsTheProposalsAccount) {
  const auto l = eval(formKonten(
      "{'CLICK', 'Ermitteln'}, {'CLICK', 'Starten'}, "
      "{'EVAL', \"mahn->(DBSEEK('10001'))\"}, {'CLICK', 'Posten'}, "
      "{'EVAL', \"QxStrfile(RECH->ART + TRIM(RECH->KONTONR), 'R:\\F.TXT', .F.)\"}, 27, "));
  ASSERT_GE(l.size(), 1u) << output_;
  // The form stands on the first item of 10001 (the demo's own or R3).
  EXPECT_EQ(l.back(), "\"D10001\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
