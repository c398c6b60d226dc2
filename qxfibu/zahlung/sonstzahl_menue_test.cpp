// An other payment as a clerk works it in qxfwin: log in, Buchen /
// Buchungserfassung, the booking kind SZ, the bank 1200 from the bank
// list; in the window Neu opens the payment's mask, the search code
// STADTWERKE with Enter takes the demo's recipient (name, bank code and
// account number, account 4200), amount and voucher number typed, F10 saves; F10 in the
// window posts it into 2024/03 (the posting mask saved with F10).  An independent dBase reader reads the journal and the
// archive QXALTSO, python3-stdnum checks the demo recipients' IBANs, and
// the totals equal those hledger rebuilds from the journal.  Headless and
// under Qt (offscreen, or on the X server of its ctest entry).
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

// The old payments and the recipient list worked through their forms: F6
// in the window opens the posted payments, Kopieren takes the old payment
// to the tax office back as a new one and Ende returns; Neu opens the
// payment's mask, F7 on the search code the recipient list, where Neu
// enters a recipient of its own (its form saved with Speichern) and, two
// rows down, the insurer is removed with the delete button (answered Ja);
// Esc leaves the list and the new payment's mask; F10 posts the copied
// payment.  The recipients' table, the archive and the journal are read by
// an independent dBase reader.
TEST_F(SonstZahlMenue, OldPaymentsAndTheRecipientListAreWorkedThroughTheirForms) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    std::string out;
    ASSERT_EQ(qxeval({"QxFibuTabelle('QXALTSO', cQXLaufwerk + cQXVerzeichniss, .T.), opendbf('QXALTSO', 'ALTSO'), "
                      "ALTSO->(DBAPPEND()), ALTSO->SUCHKODE := 'FINANZAMT', ALTSO->NAME1 := 'Finanzamt K' + CHR(148) + "
                      "'ln-Mitte', ALTSO->SOLL := '1776', ALTSO->HABEN := '1200', ALTSO->ZAHLUNG := 480, "
                      "ALTSO->BEL_NR := 'SZ-0', ALTSO->IBAN := 'DE72500700100175526300', ALTSO->BIC := 'DEUTDEFFXXX', "
                      "ALTSO->BUCHRECNO := 3, ALTSO->BUCHKENN := 'SZ000', ALTSO->(DBUNLOCK()), ALTSO->(LASTREC())"},
                     out),
              0)
        << out;
    const std::string empfaenger =
        "{\"EVAL\", \"EMPF->SUCHKODE := 'GEMEINDE', EMPF->NAME1 := 'Gemeinde Musterdorf', EMPF->PLZORT := "
        "'12345 Musterdorf', EMPF->IBAN := 'DE89370400440532013000', EMPF->BIC := 'COBADEFFXXX', EMPF->SOLL := "
        "'4930'\"}, {\"CLICK\", \"Speichern\"}";
    const std::string schritte =
        "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, \"SZ\", 13, 13, 65653, 13, {\"CLICK\", \"Ende\"}, "
        "{\"CLICK\", \"Neu\"}, 65654, {\"CLICK\", \"Neu\"}, " + empfaenger +
        ", 65576, 65576, {\"CLICK\", \"L\" + CHR(148) + \"schen\"}, {\"CLICK\", \"Ja\"}, "
        "27, 27, " + bildSchritt("SONSZALT") + ", 65657, {\"EVAL\", \"cPeriode := '202403', cBelDat := '20240315'\"}, 65657, {\"CLICK\", \"Ende\"}, "
        "{\"CLICK\", \"Ende\"}";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string skript =
        "from dbfread import DBF\nimport sys\n"
        "d = sys.argv[1]\n"
        "print(sorted(r['SUCHKODE'].strip() for r in DBF(d + '/QXSONSE.DBF', encoding='cp850') if r['SUCHKODE'].strip()))\n"
        "for r in DBF(d + '/202403/QXBUCH.DBF', encoding='cp850'):\n"
        "    print(r['SOLL'].strip(), r['HABEN'].strip(), '%.2f' % r['BETRAG'], r['BEL_NR'].strip(), sep='|')\n"
        "for r in DBF(d + '/QXALTSO.DBF', encoding='cp850'):\n"
        "    print(r['SUCHKODE'].strip(), r['NAME1'].strip(), r['SOLL'].strip(), '%.2f' % r['ZAHLUNG'], r['BEL_NR'].strip(), sep='|')\n";
    out.clear();
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    // the recipient added and the insurer gone; the copied payment posted
    // and archived beside the old one
    EXPECT_EQ(out,
              "['FINANZAMT', 'GEMEINDE', 'STADTWERKE']\n1776|1200|480.00|SZ-0\n"
              "FINANZAMT|Finanzamt K\xC3\xB6ln-Mitte|1776|480.00|SZ-0\nFINANZAMT|Finanzamt K\xC3\xB6ln-Mitte|1776|480.00|SZ-0\n") << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    if (hledgerDa()) {
      const std::string h = hledgerVergleich(dir_ / "QX5/FIRMA1", "202403");
      EXPECT_EQ(h.substr(0, 3), "OK ") << h;
    }
    if (std::string(gui) == "qt") bilderBehalten("sonstzahl", {"SONSZALT"});
  }
}

// The recipient list's search and change worked through the form: F7 on
// the new payment's search code opens the list; Suchen with "Stadtwerke"
// shows the one hit, whose name Aendern changes (saved with Speichern);
// Suchen with "versich" shows the insurer, which Loeschen (answered Ja)
// removes.  Each command acts on the row the search shows, whatever row the
// cursor was on before (the insurer's at the first search, the utility's
// at the second).  The recipients' table is read by an independent dBase
// reader.
TEST_F(SonstZahlMenue, TheRecipientListIsSearchedAndTheHitChangedAndDeletedThroughItsForm) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    const std::string schritte =
        "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, \"SZ\", 13, 13, {\"CLICK\", \"Neu\"}, 65654, 65576, 65576, "
        "{\"CLICK\", \"Suchen\"}, \"Stadtwerke\", 13, {\"CLICK\", CHR(142) + \"ndern\"}, "
        "{\"EVAL\", \"EMPF->NAME1 := 'Stadtwerke Musterstadt AG'\"}, {\"CLICK\", \"Speichern\"}, "
        "{\"CLICK\", \"Suchen\"}, \"versich\", 13, {\"CLICK\", \"L\" + CHR(148) + \"schen\"}, {\"CLICK\", \"Ja\"}, "
        "27, 27, {\"CLICK\", \"Ende\"}, {\"CLICK\", \"Ende\"}";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string skript =
        "from dbfread import DBF\nimport sys\n"
        "d = sys.argv[1]\n"
        "for r in DBF(d + '/QXSONSE.DBF', encoding='cp850'):\n"
        "    if r['SUCHKODE'].strip(): print(r['SUCHKODE'].strip(), r['NAME1'].strip(), sep='|')\n";
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    EXPECT_EQ(out, "STADTWERKE|Stadtwerke Musterstadt AG\nFINANZAMT|Finanzamt K\xC3\xB6ln-Mitte\n")
        << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  }
}

}  // namespace
}  // namespace qx::fibu::test
