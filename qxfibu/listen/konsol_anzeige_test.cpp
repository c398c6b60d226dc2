// The chosen companies of a consolidated run shown in the selection masks of
// the totals list and the period comparison: the company chooser in mode 0
// draws the display list "FI KONSOL <suffix>" into the mask when its first
// field is entered, and every company marked or unmarked in the company
// list reloads it.  Driven from the menu entries by the scripted driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

using KonsolAnzeige = fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo>;

// The rows the display list shows: its column for each row of the row table
// as far as the chosen companies go, read through the list object the
// chooser keeps.
constexpr const char* kZeilen =
    "{'EVAL', \"aZ := {}, AEVAL(ARRAY(LEN(aKonsoldiert)), {|x, n| ZWIPOS->(DBGOTO(n)), "
    "AADD(aZ, TRIM(oKonsoldiert:SpaltenInhalt(1)))}), AADD(aAnzeige, aZ)\"}";

TEST_F(KonsolAnzeige, TheMaskShowsTheChosenCompaniesAndReloadsThemWhenOneIsMarked) {
  // Variant 01 from the menu entry; the memory already holds company 2.
  // Firmen: company 1 marked, company 2 unmarked; Ende; Speichern.
  const auto l = eval(
      {"INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'KONSOLDIERT = {2}'), 'QXLISTESUSA.DBI')",
       std::string("aAnzeige := {}, cDump := '', cSuSaAusgabe := 'DATEI', GuiTestScript({13, ") + kZeilen +
           ", {'EVAL', 'cDump := GuiTestDump()'}, {'CLICK', 'Firmen'}, {'CLICK', 'Markieren'}, 65576, "
           "{'CLICK', 'Markieren'}, 27, " + kZeilen + ", {'CLICK', 'Speichern'}, 27})",
       "QxListeSuSa()", "aAnzeige", "'Nordlicht Handel AG' $ cDump",
       "aD := INIRead('QXLISTESUSA.DBI'), INIFind(aD, 'WERTE', 'KONSOLDIERT')"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], "{{\"Nordlicht Handel AG\"},{\"Demo GmbH\"}}") << output_;
  EXPECT_EQ(l[l.size() - 2], ".t.") << "the list is a part of the mask's window\n" << output_;
  EXPECT_EQ(l.back(), "{1}") << output_;
}

TEST_F(KonsolAnzeige, ThePeriodComparisonsMaskHasItsOwnListAndTheKeysChoose) {
  // In the company list by keyboard: Enter marks the company under the
  // cursor, Down, Enter, Esc ends the list.
  const auto l = eval({"aAnzeige := {}, GuiTestScript({13, {'CLICK', 'Firmen'}, 13, 65576, 13, 27, " +
                           std::string(kZeilen) +
                           ", {'EVAL', 'AADD(aAnzeige, TRIM(oKonsoldiert:cMenuName))'}, 27, 27})",
                       "QxListePerVer()", "aAnzeige"});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "{{\"Demo GmbH\",\"Nordlicht Handel AG\"},\"FI KONSOL PERV\"}") << output_;
}

// Under Qt (offscreen): the shared variant form and the totals list's mask
// with two chosen companies keep every part inside its window (the form
// list's row template waiting under its rows is the list's own layout).
TEST_F(KonsolAnzeige, TheVariantFormAndTheMaskWithItsListRenderUnderQt) {
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  env_.set("QX_GUI", "qt");
  env_.set("QT_QPA_PLATFORM", "offscreen");
  const auto l = eval({"INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'KONSOLDIERT = {1, 2}'), 'QXLISTESUSA.DBI')",
                       "aV := NIL, aM := NIL, aAnzeige := {}, GuiTestScript({{'WAIT', 10}, "
                       "{'EVAL', \"aV := GuiTestScreen(GuiActiveWindow(), 'R:\\VARIANTEN.PNG')\"}, 13, {'WAIT', 10}, "
                       "{'EVAL', \"aM := GuiTestScreen(GuiActiveWindow(), 'R:\\MASKE.PNG')\"}, " +
                           std::string(kZeilen) + ", 27, 27})",
                       "QxListeSuSa()", "aAnzeige", "Variable2Text(aV)", "Variable2Text(aM)"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], "{{\"Demo GmbH\",\"Nordlicht Handel AG\"}}") << output_;
  std::string fehler;
  std::istringstream in(l[l.size() - 2]);
  for (std::string teil; std::getline(in, teil, '}');)
    if (teil.find("outside") != std::string::npos && teil.find("-DISPLAY-DATEN-POS: 0,") == std::string::npos) fehler += teil;
  EXPECT_EQ(fehler, "") << l[l.size() - 2];
  EXPECT_EQ(l.back(), "\"{}\"") << output_;
  EXPECT_TRUE(std::filesystem::exists(path("VARIANTEN.PNG"))) << output_;
  EXPECT_TRUE(std::filesystem::exists(path("MASKE.PNG"))) << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
