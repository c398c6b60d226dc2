// A creditor payment run as a clerk works it in qxfwin: log in, Buchen /
// Buchungserfassung, the booking kind KZ, the demo's bank 1200 from the bank
// form; in the run's list F5 proposes the items due by 31.03.2024 (two
// invoices of creditor 70000), F8 opens the print dialog, where F1 numbers
// the lines from the start number 500 (both under 501, one payee), F7
// writes the DTAUS file (F10 in the file-name mask), F8 prints the payment
// list sorted by invoice, and Ende closes it; F10 posts the run into
// 2024/03 under its voucher number.  The file passes the DTAUS checker and
// pdftotext reads the list.  An
// independent dBase reader reads the journal, the items, their archive and
// the bank's last number, and the totals equal those hledger rebuilds from
// the journal.  Headless and under Qt (offscreen, or on the X server of its
// ctest entry).
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

class ZahllaufMenue : public MenueProgramm<OhneBuchungen<FibuProgramm>> {};

TEST_F(ZahllaufMenue, ACreditorRunIsProposedNumberedAndPostedFromTheBookingMask) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    std::string out;
    ASSERT_EQ(qxeval({"AEVAL({{'ER-M1', 100, '20240320'}, {'ER-M2', 50, '20240325'}, {'ER-M3', 70, '20240415'}}, {|a| "
                      "RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := a[1], "
                      "RECH->KONTONR := '70000', RECH->DATUM := '20240301', RECH->PERIODE := '202403', "
                      "RECH->BETRAG := a[2], RECH->FRIST := a[3], RECH->(DBUNLOCK())}), RECH->(LASTREC())"},
                     out),
              0)
        << out;
    // the run: kind KZ, the bank; F5 the proposal up to 31.03.2024 and its
    // hint; F8 the print dialog, F1 the numbering from 500, F7 the file, F8
    // the list, Ende; the
    // posting's date and period, F10 the posting with its voucher number
    const std::string schritte =
        "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, \"KZ\", 13, 13, 65652, \"20240331\", 13, 65657, 13, " +
        bildSchritt("KZLAUF") +
        ", 65655, 65648, \"500\", 65657, " + bildSchritt("KZDRUCK") +
        ", {\"EVAL\", \"cListeKZAusgabe := 'DATEI', cDTAAusgabe := 'DATEI'\"}, 65654, 65657, "
        "65655, \"3\", 65657, {\"CLICK\", \"Ende\"}, {\"EVAL\", \"cBelDat := '20240315', cPeriode := '202403'\"}, 65657, "
        "\"KZ-1\", 65657, {\"CLICK\", \"Ende\"}, {\"CLICK\", \"Ende\"}";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string skript =
        "from dbfread import DBF\nimport sys\n"
        "d = sys.argv[1]\n"
        "for r in DBF(d + '/202403/QXBUCH.DBF', encoding='cp850'):\n"
        "    print(r['ART'], r['SOLL'].strip(), r['HABEN'].strip(), '%.2f' % r['BETRAG'], r['RECH_NR'].strip(), "
        "r['BEL_NR'].strip(), r['BUCH_TEXT'].strip(), sep='|')\n"
        "for t in ('QXRECH', 'QXALTR'):\n"
        "    for r in DBF(d + '/' + t + '.DBF', encoding='cp850'):\n"
        "        if r['NUMMER'].strip(): print(t, r['NUMMER'].strip(), '%.2f' % (r['BIS_ZAHL'] or 0), r['RSACHBE'].strip(), sep='|')\n"
        "for r in DBF(d + '/QXINFO.DBF', encoding='cp850'):\n"
        "    if r['ART'] == 'BK' and r['KEY1'].strip() == '1200': print('BK', r['TEXT2'].strip())\n";
    out.clear();
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    // both items of 70000 due by the date under the one number 501 (payee
    // lines to the transit account of a print-kind D bank); the item due in
    // April stays open; the bank's last number is 501
    EXPECT_EQ(out,
              "KZ|70000|1360|100.00|ER-M1|KZ-1|Zahlung  #000000000501\n"
              "KZ|70000|1360|50.00|ER-M2|KZ-1|Zahlung  #000000000501\n"
              "QXRECH|ER-M3|0.00|\nQXALTR|ER-M1|100.00|\nQXALTR|ER-M2|50.00|\nBK 501\n")
        << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    // the list of the numbered run and its DTAUS file, written from the print dialog
    out.clear();
    os::test::runProgram({"/usr/bin/python3", std::string(QX_SOURCE_DIR) + "/qxfibu/zahlung/dtaus_pruef.py",
                          dir_ / "DTAUS0.DTA"},
                         out, false);
    EXPECT_EQ(out, "C 15000 2 RG ER M1 100,00\nOK\n") << output_;
    out.clear();
    os::test::runProgram({"pdftotext", "-layout", dir_ / "TEMP/ZAHLLISTE.PDF", "-"}, out, false);
    for (const char* z : {"Zahlungsliste", "ER-M1", "ER-M2", "DE43100700000123456700", "100,00", "50,00"})
      EXPECT_NE(out.find(z), std::string::npos) << z << "\n" << out;
    if (hledgerDa()) {
      const std::string h = hledgerVergleich(dir_ / "QX5/FIRMA1", "202403");
      EXPECT_EQ(h.substr(0, 3), "OK ") << h;
    }
    if (std::string(gui) == "qt") bilderBehalten("zahllauf", {"KZLAUF", "KZDRUCK"});
  }
}

}  // namespace
}  // namespace qx::fibu::test
