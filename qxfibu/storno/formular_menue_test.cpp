// The reversal form as the clerk works it: the form QxFib_BuchStorno.MSK run
// by QxBuchStorno (the menu's item) on period 2024/03, driven by keys
// through the scripted driver, headless and under Qt offscreen: F6 marks
// the line the list stands on (the clerk's newest booking first), F8 and
// "Ja" reverse it, Esc ends the form.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "qxfibu/storno/storno_testutil.h"

namespace qx::fibu::test {
namespace {

class StornoFormular : public OhneBuchungen<StornoDemo> {
 protected:
  void markierenUndStornieren(const char* gui);
};

void StornoFormular::markierenUndStornieren(const char* gui) {
  {
    env_.set("QX_GUI", gui);
    env_.set("QT_QPA_PLATFORM", "offscreen");
    const std::string out = last(
        {std::string(kBuchen), "nAlt := IF(buchAdd(\"SA\", \"4200\", \"1200\", 11, \"\", 0, \"alt\", \"\", 0), BUCH->(RECNO()), 0)",
         "nNeu := IF(buchAdd(\"SA\", \"4210\", \"1200\", 22, \"\", 0, \"neu\", \"\", 0), BUCH->(RECNO()), 0)",
         "CLOSEPERIODE(), cForm := \"\", cFehler := \"\"",
         // F6 marks the first row, F8 asks, Enter answers Ja; the dump of the
         // form while the mark shows; Esc ends it
         "GuiTestClock(36000), GuiTestScript({65653, {\"EVAL\", \"cForm := GuiTestDump(), aF := GuiTestScreen(NIL, "
         "cQXTemp + 'STORNO.PNG'), cFehler := IF(VALTYPE(aF) == 'A', Variable2Text(aF), '')\"}, 65655, 13, 27}), "
         "QxBuchStorno(\"202403\")",
         "OPENPERIODE(2024, 3)",
         "BUCH->(DBGOTO(nAlt)), cA := BUCH->BUCH_TEXT, BUCH->(DBGOTO(nNeu)), cN := BUCH->SOLL",
         "TRIM(cA) + '|' + IF(EMPTY(cN), 'reversed', 'kept') + '|' + IF('neu' $ cForm .AND. 'Storno 202403' $ cForm, "
         "'shown', cForm) + '|' + cFehler"});
    EXPECT_EQ(out, std::string("\"alt|reversed|shown|") + (std::string(gui) == "qt" ? "{}" : "") + "\"") << output_;
    hledgerPruefen();
  }
}

// From the menu the clerk first chooses the period in the booking form's
// period list: Enter reverses in the period the list stands on, Esc opens
// nothing.
TEST_F(StornoFormular, TheMenuItemAsksForThePeriod) {
  const std::string out = last(
      {"cP := '', cForm := ''",
       "GuiTestScript({{'EVAL', 'cP := LEFT(INFO->KEY1, 6)'}, 13, {'EVAL', 'cForm := GuiTestDump()'}, 27}), "
       "n1 := QxBuchStorno()",
       "aLog := GuiTestLog()",
       "GuiTestScript({27}), n2 := QxBuchStorno()",
       "aLog := GuiTestLog()",
       "IF(('Storno ' + cP) $ cForm .AND. !EMPTY(cP), 'form', cP + cForm) + '|' + STR(n1, 1) + STR(n2, 1) + '|' + "
       "IF(ASCAN(aLog, {|x| 'Storno ' $ x}) == 0, 'none', Variable2Text(aLog))"});
  EXPECT_EQ(out, "\"form|01|none\"") << output_;
}

TEST_F(StornoFormular, MarkAndReverseTheNewestBookingWithTheKeysHeadless) { markierenUndStornieren("headless"); }

TEST_F(StornoFormular, MarkAndReverseTheNewestBookingWithTheKeysUnderQt) {
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  markierenUndStornieren("qt");
}

}  // namespace
}  // namespace qx::fibu::test
