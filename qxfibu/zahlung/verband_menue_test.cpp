// An association payment as a clerk works it in qxfwin (the demo's
// association of 1590, members 10001 and 10002): log in, Buchen /
// Buchungserfassung, the booking kind DSG (which proposes the bank 1200
// and the association account 1590), the amount of 160.00 and its voucher
// number; Speichern opens the association form, Enter on each of the two
// member invoices of 100.00 takes them (the second with the 60.00 left),
// F10 books (each line on 1590 then opens the clearing window of that
// open-item account, closed with Esc).  An independent dBase reader reads
// journal, items and archive, and the totals equal those hledger rebuilds
// from the journal.  Headless and under Qt (offscreen, or on the X server
// of its ctest entry).
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

class VerbandMenue : public MenueProgramm<OhneBuchungen<FibuProgramm>> {};

TEST_F(VerbandMenue, AnAssociationPaymentIsBookedOverTwoMemberInvoicesFromTheBookingMask) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    std::string out;
    ASSERT_EQ(qxeval({"AEVAL({{'VM-A', '10001'}, {'VM-B', '10002'}}, {|a| RECH->(DBAPPEND()), RECH->ART := 'D', "
                      "RECH->FART := 'R', RECH->NUMMER := a[1], RECH->KONTONR := a[2], RECH->DATUM := '20240301', "
                      "RECH->BETRAG := 100, RECH->ST_SCHL := '3', RECH->(DBUNLOCK())}), RECH->(LASTREC())"},
                     out),
              0)
        << out;
    const std::string schritte = "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, \"DSG\", 13, \"15032024\", 13, 13, 13, "
                                 "\"160\", 13, {\"EVAL\", \"cBelNr := PADR('VM-1', 15)\"}, {\"CLICK\", \"Speichern\"}, "
                                 "13, 65576, 13, " +
                                 bildSchritt("VERBAND") + ", 65657, 27, 27, 27, {\"CLICK\", \"Ende\"}";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_EQ(zahlungGelesen(dir_ / "QX5/FIRMA1", "r['KONTONR'].strip(), r['NUMMER'].strip(), '%.2f' % r['BIS_ZAHL']"),
              "DZ|1590|10001|100.00|VM-A\nDZ|1590|10002|60.00|VM-B\n|1200|1590|160.00|\n"
              "QXRECH|10002|VM-B|60.00\nQXALTR|10001|VM-A|100.00\n")
        << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    if (std::string(gui) == "qt") bilderBehalten("verband", {"VERBAND"});
  }
}

}  // namespace
}  // namespace qx::fibu::test
