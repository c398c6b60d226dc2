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

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"
#include "qxfibu/zahlung/zahllauf_testutil.h"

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


// The creditor run from the demo's menu item Buchen / Kreditorenzahlung on
// the demo company with its bookings and a May invoice of creditor 70000
// due on 10.06.2024: F5 proposes it (due and discount by 15.06.2024, account
// 70000, with the account's credit note set off), and the window's title
// then carries the proposal's total; the list holds the run's side in due
// order (not only the item the start stood on) with the proposed lines;
// F4 with the mask's search button finds the invoice, and says so when an
// invoice is not there; the amounts of the title and the list are in the
// German form (1.190,00); every button of the list lies inside the window;
// Esc closes it.
class ZahllaufDemoMenue : public MenueProgramm<> {
 protected:
  // The dump's lines that contain each of the texts.
  static std::vector<std::string> zeilen(const std::string& dump, const std::string& text) {
    std::vector<std::string> z;
    std::size_t a = 0;
    while (a < dump.size()) {
      std::size_t e = dump.find('\n', a);
      if (e == std::string::npos) e = dump.size();
      const std::string l = dump.substr(a, e - a);
      if (l.find(text) != std::string::npos) z.push_back(l);
      a = e + 1;
    }
    return z;
  }
  // The caption of a dump line.
  static std::string caption(const std::string& l) {
    const std::size_t a = l.find("caption=\"");
    if (a == std::string::npos) return {};
    return l.substr(a + 9, l.find('"', a + 9) - a - 9);
  }
  // x, y, w, h of a dump line (pos=x,y size=wxh).
  static std::vector<int> rahmen(const std::string& l) {
    int x = 0, y = 0, w = 0, h = 0;
    std::sscanf(l.c_str() + l.find("pos="), "pos=%d,%d size=%dx%d", &x, &y, &w, &h);
    return {x, y, w, h};
  }
};

TEST_F(ZahllaufDemoMenue, TheMenuRunShowsTheProposalItsTotalFindsTheInvoiceAndFitsItsButtons) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    std::string out;
    ASSERT_EQ(qxeval({kMaiRechnung70000}, out), 0) << out;
    auto dump = [](const char* datei) {
      return std::string("{\"EVAL\", \"QxStrfile(GuiTestDump() + CHR(10) + Variable2Text(GuiTestLog()), 'R:\\") + datei +
             "', .F.)\"}";
    };
    // the bank; F5: due and discount by 15.06.2024, accounts 70000 to
    // 70000, F10, the hint; F4 twice with the search button
    const std::string schritte = "{\"MENUBAR\", \"Buchen\", \"Kreditorenzahlung\"}, 13, 65652, \"20240615\", 13, "
                                 "\"20240615\", 13, 13, 13, \"70000\", 13, \"70000\", 65657, 13, " +
                                 dump("LAUF.TXT") + ", " + bildSchritt("KZVORSCHLAG") +
                                 ", 65651, \"ER-2024-0510\", {\"CLICK\", \"Suchen\"}, " + dump("SUCHE.TXT") +
                                 ", 65651, \"ER-2099-0001\", {\"CLICK\", \"Suchen\"}, 13, " + dump("NICHTS.TXT") +
                                 ", 27, " + dump("ENDE.TXT") + ", 27, 27";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string lauf = read("LAUF.TXT");
    // the invoice less the credit note GS-2025-011 of the same account
    const std::vector<std::string> titel = zeilen(lauf, "caption=\"Zahlungen KZ Bank 1200");
    ASSERT_EQ(titel.size(), 1u) << lauf;
    EXPECT_EQ(caption(titel[0]), "Zahlungen KZ Bank 1200     Summe 1.071,00 / 0,00") << lauf;
    // every amount of the list in the German form, none as "1190.00"
    const std::regex punkt("[0-9]\\.[0-9][0-9]([^0-9]|$)");
    for (const std::string& z : zeilen(lauf, "#LISTE-DISPLAY-DATEN-POS-"))
      EXPECT_FALSE(std::regex_search(caption(z), punkt)) << z;
    // the side's items in due order, the proposed invoice among them with its payment
    const std::vector<std::string> rechnung = zeilen(lauf, "ER-2024-0510");
    ASSERT_FALSE(rechnung.empty()) << lauf;
    EXPECT_NE(caption(rechnung[0]).find("1.190,00"), std::string::npos) << rechnung[0];
    EXPECT_GE(zeilen(lauf, "caption=\"700").size() + zeilen(lauf, "caption=\"790").size(), 5u) << lauf;
    // every button inside the row
    const std::vector<std::string> reihe = zeilen(lauf, "#LISTE-BEFEHLE ");
    ASSERT_EQ(reihe.size(), 1u) << lauf;
    const int breite = rahmen(reihe[0])[2];
    const std::vector<std::string> knoepfe = zeilen(lauf, "#LISTE-BEFEHLE-GRATABPUSHBUTTON");
    EXPECT_EQ(knoepfe.size(), 10u) << lauf;
    for (const std::string& k : knoepfe) {
      const std::vector<int> r = rahmen(k);
      EXPECT_TRUE(r[0] >= 0 && r[0] + r[2] <= breite) << k;
    }
    // the search: the list's cursor on the invoice
    const std::string suche = read("SUCHE.TXT");
    bool aufRechnung = false;
    for (const std::string& z : zeilen(suche, "fg=0 bg=2"))
      aufRechnung = aufRechnung || caption(z).find("ER-2024-0510") != std::string::npos;
    EXPECT_TRUE(aufRechnung) << suche;
    EXPECT_NE(read("NICHTS.TXT").find("Kein offener Posten gefunden."), std::string::npos) << read("NICHTS.TXT");
    // Esc closes the run's window
    EXPECT_TRUE(zeilen(read("ENDE.TXT"), "caption=\"Zahlungen KZ").empty()) << read("ENDE.TXT");
    EXPECT_EQ(read("SHOT/KZVORSCHLAG.TXT"), std::string(gui) == "qt" ? "{}" : "") << read("SHOT/KZVORSCHLAG.TXT");
    if (std::string(gui) == "qt") bilderBehalten("zahllauf", {"KZVORSCHLAG"});
  }
}

}  // namespace
}  // namespace qx::fibu::test
