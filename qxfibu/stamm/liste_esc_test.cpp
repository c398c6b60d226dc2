// Back in an account list after a form opened from it (Verwaltung /
// Debitoren, F6 the bank details), the clerk's Esc and a close request end
// the list, headless and under Qt offscreen, as they do in qxfwin.
#include <gtest/gtest.h>

#include <filesystem>

#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class ListeNachFormular : public MenueProgramm<> {};

TEST_F(ListeNachFormular, EscAndCloseEndTheListAfterTheBankForm) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    fs::remove(dir_ / "ENDE.TXT");
    fs::remove(dir_ / "ENDE2.TXT");
    // The bank form ends with Esc the first time and with a close request
    // the second; the list after it likewise.  Each list end is noted; a
    // list that did not end would take the menu step and fail the run.
    const std::string schritte =
        "{\"MENUBAR\", \"Verwaltung\", \"Debitoren\"}, 65653, 27, 27, "
        "{\"EVAL\", \"QxStrfile('Esc', 'R:\\\\ENDE.TXT', .F.)\"}, "
        "{\"MENUBAR\", \"Verwaltung\", \"Debitoren\"}, 65653, {\"CLOSE\"}, {\"CLOSE\"}, "
        "{\"EVAL\", \"QxStrfile('Close', 'R:\\\\ENDE2.TXT', .F.)\"}";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_EQ(read("ENDE.TXT") + " " + read("ENDE2.TXT"), "Esc Close");
  }
}

}  // namespace
}  // namespace qx::fibu::test
