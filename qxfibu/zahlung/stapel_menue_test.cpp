// A debtor payment spread over three invoices as a clerk works it in
// qxfwin: log in, Buchen / Buchungserfassung, the bank's payment of 160.00
// from debtor 10000, Sofort buchen opens the batch form, Enter on each of
// the three invoices of 60.00 takes them (the last one with the 40.00 left),
// F10 books.  An independent dBase reader reads journal, items and archive,
// and the totals equal those hledger rebuilds from the journal.  Headless
// and under Qt (offscreen, or on the X server of its ctest entry).
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

class StapelMenue : public MenueProgramm<OhneBuchungen<FibuProgramm>> {};

TEST_F(StapelMenue, ADebtorPaymentIsBookedOverThreeInvoicesFromTheBookingMask) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    std::string out;
    ASSERT_EQ(qxeval({"AEVAL({'RE-A', 'RE-B', 'RE-C'}, {|nr| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', "
                      "RECH->NUMMER := nr, RECH->KONTONR := '10000', RECH->DATUM := '20240301', RECH->BETRAG := 60, "
                      "RECH->ST_SCHL := '3', RECH->(DBUNLOCK())}), RECH->(LASTREC())"},
                     out),
              0)
        << out;
    // the payment: date, bank, debtor, amount; its voucher number; Sofort
    // buchen (F9 in the list of open items, F7); in the batch form Enter,
    // Down, Enter, Down, Enter, F10
    const std::string schritte = buchungserfassung("15032024") +
                                 ", \"1200\", 13, \"10000\", 13, \"160\", 13, {\"EVAL\", \"cBelNr := PADR('ZM-1', 15)\"}, "
                                 "65654, 65656, 13, 65576, 13, 65576, 13, " +
                                 bildSchritt("STAPEL") + ", 65657, {\"CLICK\", \"Ende\"}";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_EQ(zahlungGelesen(dir_ / "QX5/FIRMA1", "r['FART'], r['NUMMER'].strip(), '%.2f' % r['BETRAG'], '%.2f' % r['BIS_ZAHL']"),
              "DA|||60.00|RE-A\nDA|||60.00|RE-B\nDA|||40.00|RE-C\nDZ|1200|10000|160.00|\n"
              "QXRECH|R|RE-C|60.00|40.00\nQXALTR|R|RE-A|60.00|60.00\nQXALTR|R|RE-B|60.00|60.00\n")
        << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    if (std::string(gui) == "qt") bilderBehalten("stapel", {"STAPEL"});
  }
}

}  // namespace
}  // namespace qx::fibu::test
