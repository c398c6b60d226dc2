// The side windows of the booking form on screen, one after the other
// beside the running form in qxfwin: the sum strip (after its start entry),
// the account sheets of the debit and the credit account, the period's
// bookings and the open items.  Under Qt offscreen nothing of a window may
// lie outside its client area or its parent element (the screen check is
// empty); the screenshots are kept in <build>/screenshots/buchen.  Each
// window takes the keys when its list is clicked, and Esc closes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

class SeitenFensterBild : public MenueProgramm<> {};

std::string inMaske(const std::string& ausdruck) { return "{\"EVAL\", \"" + ausdruck + "\", \"EMASK-BUCHART\"}, "; }
// Waits (in the booking form's thread) until the element is there (da) or
// gone (!da), and notes which it came to in R:\SHOT\<name>.TXT.
std::string warte(const std::string& element, bool da, const std::string& name = "") {
  const std::string test = std::string(da ? "" : "!") + "('#" + element + " ' $ GuiTestDump())";
  std::string s = "{\"EVAL\", \"lDa := .F., AEVAL(ARRAY(3000), {|| IF(lDa, nil, lDa := " + test + ")})";
  if (!name.empty()) s += ", QxStrfile(IF(lDa, 'J', 'N'), 'R:\\SHOT\\" + name + ".TXT', .F.)";
  return s + "\", \"EMASK-BUCHART\"}, ";
}

struct Fenster {
  const char* name;   // of the screenshot
  const char* start;  // the start function, as the form calls it
  const char* maske;  // mask file
  const char* kopf;   // an element of the window
  const char* eingabe;  // keys the window asks for first
};
const Fenster kFenster[] = {
    {"SUMMEN", "Buch_XT_SumStreifenStart(0)", "QXFIB_SUMMENSTREIFEN.MSK", "KOPF",
     "\"S\", 13, \"1200\", 13, \"1000\", 13, 65657, "},
    {"KBLATT_SOLL", "cVSoll := '1200   ', Buch_XT_KBlattStart('SOLL')", "QXFIB_KBLATT_SOLL.MSK", "KOPF-SOLL", ""},
    {"KBLATT_HABEN", "cVHaben := '8400   ', Buch_XT_KBlattStart('HABEN')", "QXFIB_KBLATT_HABEN.MSK", "KOPF-HABEN", ""},
    {"BUCHUNGEN", "Buch_XT_BuchungenStart()", "QXFIB_BUCHUNGEN.MSK", "KOPF-PERIODE", ""},
    {"OP", "Buch_XT_OPStart()", "QXFIB_OP.MSK", "KOPF-KONTO", ""},
};

TEST_F(SeitenFensterBild, EverySideWindowLiesInsideItsClientAreaAndClosesWithEsc) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    std::string script = "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, ";
    for (const auto& f : kFenster) {
      const std::string n = f.name;
      script += inMaske(f.start) + f.eingabe + "{\"WAIT\", 10}, " + warte(f.kopf, true, n + "_DA") +
                "{\"WAIT\", 10}, {\"EVAL\", \"aF := GuiTestScreen(Projekt_getEvent('" + f.maske + "', 0), 'R:\\SHOT\\" +
                n + ".PNG'), QxStrfile(IF(VALTYPE(aF) == 'A', Variable2Text(aF), ''), 'R:\\SHOT\\" + n +
                ".TXT', .F.)\", \"EMASK-BUCHART\"}, " +
                // the list takes the keys; Esc closes the window
                "{\"CLICK\", \"LISTE\"}, 27, {\"WAIT\", 10}, " + warte(f.kopf, false, n + "_WEG");
    }
    script += "{\"CLICK\", \"BEENDEN\"}, {\"MENUBAR\", \"System\", \"Ende\"}})";
    ASSERT_EQ(qxfwin("GuiTestClock(36000)\n" + script + "\n"), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const bool unterQt = std::string(gui) == "qt";
    for (const auto& f : kFenster) {
      const std::string n = f.name;
      SCOPED_TRACE(n);
      EXPECT_EQ(read("SHOT/" + n + "_DA.TXT"), "J") << output_;
      EXPECT_EQ(read("SHOT/" + n + ".TXT"), unterQt ? "{}" : "");
      EXPECT_EQ(read("SHOT/" + n + "_WEG.TXT"), "J") << output_;
    }
    if (unterQt) {
      std::vector<std::string> namen;
      for (const auto& f : kFenster) namen.push_back(f.name);
      bilderBehalten("buchen", namen);
    }
  }
}

}  // namespace
}  // namespace qx::fibu::test
