// An invoice paid from the booking form, as a clerk works it in qxfwin
// (scripts/run.sh): log in, Buchen / Buchungserfassung, the invoice of
// debtor 10000 on revenue 8400 with its cost centre and payment terms, then
// the bank's payment of it with the invoice number in the open-item field.
// The payment settles the item, which goes to the archive (its record in
// the open items blanked for reuse); an independent
// dBase reader reads journal, items and archive, and the totals equal those
// hledger rebuilds from the journal.  Headless and under Qt offscreen.
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

class BuchOpMenue : public MenueProgramm<OhneBuchungen<FibuProgramm>> {};

TEST_F(BuchOpMenue, AnInvoiceIsPaidFromTheBookingForm) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    // the invoice: date, debit, credit, amount, its tax key, voucher number,
    // cost centre, text (Enter on the second text saves), then the payment
    // terms; the payment: date, bank, debtor, amount, the open item,
    // voucher number and text
    const std::string schritte =
        buchungserfassung("14032024") +
        ", \"10000\", 13, \"8400\", 13, \"119\", 13, \"RE-1\", 13, \"100\", 13, \"Rechnung\", 13, 13, \"Z10\", 13, "
        "13, \"20032024\", 13, \"1200\", 13, \"10000\", 13, \"119\", 13, \"RE-1\", 13, \"K-1\", 13, \"Zahlung\", 13, 13, 27";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_EQ(zahlungGelesen(dir_ / "QX5/FIRMA1",
                             "r['FART'], r['NUMMER'].strip(), '%.2f' % r['BETRAG'], '%.2f' % r['BIS_ZAHL']"),
              "DR|10000|8400|119.00|RE-1\nDZ|1200|10000|119.00|RE-1\nQXALTR|R|RE-1|119.00|119.00\n")
        << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  }
}

}  // namespace
}  // namespace qx::fibu::test
