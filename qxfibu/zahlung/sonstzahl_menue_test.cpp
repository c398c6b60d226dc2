// An other payment as a clerk works it in qxfwin: log in, Buchen /
// Buchungserfassung, the booking kind SZ, the bank 1200 from the bank
// list; in the window Neu opens the payment's mask, the search code
// STADTWERKE with Enter takes the demo's recipient (name, bank code and
// account number, account 4200), amount and voucher number typed, F10 saves; F10 in the
// window posts it into 2024/03 (the posting mask saved with F10).  An independent dBase reader reads the journal and the
// archive QXALTSO, python3-stdnum checks the demo recipients' IBANs, and
// the totals equal those hledger rebuilds from the journal.  Headless and
// under Qt (offscreen).
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

class SonstZahlMenue : public MenueProgramm<OhneBuchungen<FibuProgramm>> {};

TEST_F(SonstZahlMenue, AnOtherPaymentToADemoRecipientIsEnteredAndPostedFromTheBookingMask) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    const std::string schritte =
        "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, \"SZ\", 13, 13, {\"CLICK\", \"Neu\"}, \"STADTWERKE\", 13, "
        "{\"EVAL\", \"SONSZ->ZAHLUNG := 119, SONSZ->BEL_NR := PADR('SZ-1', 15), SONSZ->VZWECK1 := 'Abschlag 03/2024'\"}, "
        "65657, " +
        bildSchritt("SONSZ") +
        ", 65657, {\"EVAL\", \"cPeriode := '202403', cBelDat := '20240315'\"}, 65657, {\"CLICK\", \"Ende\"}, {\"CLICK\", \"Ende\"}";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string skript =
        "from dbfread import DBF\nimport sys\n"
        "from stdnum import iban\n"
        "d = sys.argv[1]\n"
        "for r in DBF(d + '/202403/QXBUCH.DBF', encoding='cp850'):\n"
        "    print(r['SOLL'].strip(), r['HABEN'].strip(), '%.2f' % r['BETRAG'], r['BEL_NR'].strip(), sep='|')\n"
        "for r in DBF(d + '/QXALTSO.DBF', encoding='cp850'):\n"
        "    print(r['SUCHKODE'].strip(), r['NAME1'].strip(), r['BLZ'].strip(), r['BANKKONTO'].strip(), r['SOLL'].strip(), '%.2f' % r['ZAHLUNG'], sep='|')\n"
        "print(sum(1 for r in DBF(d + '/QXSONSE.DBF', encoding='cp850') if iban.is_valid(r['IBAN'])))\n";
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    EXPECT_EQ(out,
              "4200|1360|119.00|SZ-1\n"
              "STADTWERKE|Stadtwerke Musterstadt GmbH|10010010|0987654321|4200|119.00\n3\n")
        << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    if (hledgerDa()) {
      const std::string h = hledgerVergleich(dir_ / "QX5/FIRMA1", "202403");
      EXPECT_EQ(h.substr(0, 3), "OK ") << h;
    }
    if (std::string(gui) == "qt") bilderBehalten("sonstzahl", {"SONSZ"});
  }
}

}  // namespace
}  // namespace qx::fibu::test
