// The printed journal of the booked demo's March 2024, with one and with
// two lines per booking, read back by pdftotext: the company and the print
// date (the test clock's) in the head, German amounts in their debit and
// credit columns, and sums that are what hledger adds up over the
// period's journal lines read with python3-dbfread.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

// argv: journal, company folder, period.  Every journal line the journal
// takes (both accounts named) debits its debit account and credits its
// credit account by its amount; hledger's debit and credit totals as
// German amounts.
constexpr const char* kSummen = R"PY(
firma, periode = sys.argv[2], sys.argv[3]
zeilen = []
for b in tabelle(firma, periode + '/QXBUCH.DBF'):
    if b['SOLL'].strip() and b['HABEN'].strip():
        zeilen += ['2024/03/01 Zeile', '    s:%s  %s' % (b['SOLL'].strip(), D(b['BETRAG'])),
                   '    h:%s  %s' % (b['HABEN'].strip(), -D(b['BETRAG'])), '']
hl = hledger_salden(zeilen, sys.argv[1])
def deutsch(d):
    return '{:,.2f}'.format(d).replace(',', '_').replace('.', ',').replace('_', '.')
print(deutsch(sum((v for k, v in hl.items() if k.startswith('s:')), Decimal(0))),
      deutsch(-sum((v for k, v in hl.items() if k.startswith('h:')), Decimal(0))))
)PY";

class JournDruck : public fibu::firma::test::FirmaDemo,
                   public ::testing::WithParamInterface<const char*> {};

TEST_P(JournDruck, AmountsInTheirColumnsAndSumsAsHledgerAddsThem) {
  if (!fibu::test::hledgerDa()) GTEST_SKIP() << "python3 or hledger missing";
  const std::string doppelt = GetParam();
  eval({"INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'PERIODE-VON = \"2024/03\"' + CHR(13) + CHR(10) + "
        "'DOPPELZEILIG = \"" + doppelt + "\"' + CHR(13) + CHR(10)), 'QXLISTEJOURNAL.DBI')",
        "GuiTestClock(36000, '20240405'), cJournAusgabe := 'DATEI', cJOURNNr := '01', nJOURNWahl := -5, "
        "aJOURNINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEJOURNAL.INI'), "
        "GuiTestScript({{'CLICK', 'Speichern'}}), ListeJOURN_Druck()"});
  const std::string p =
      os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/JOURNAL.PDF").string() + "' - 2>&1");
  std::string erwartet = fibu::test::hledgerSkript(kSummen, {path("QX5/FIRMA1").string(), "202403"});
  while (!erwartet.empty() && erwartet.back() == '\n') erwartet.pop_back();
  ASSERT_EQ(erwartet.find("python3"), std::string::npos) << erwartet;
  const std::string soll = erwartet.substr(0, erwartet.find(' ')), haben = erwartet.substr(erwartet.find(' ') + 1);
  EXPECT_EQ(soll, haben) << erwartet;
  for (const std::string z : {"Journal Demo GmbH", "Stand 05.04.2024", "Perioden 2024/03-2024/03"})
    EXPECT_NE(p.find(z), std::string::npos) << z << "\n" << p;
  EXPECT_EQ(p.find("XXXX"), std::string::npos) << p;
  // The footer: the debit sum, then the credit sum.
  const std::size_t f = p.find("\nSumme ");
  ASSERT_NE(f, std::string::npos) << p;
  const std::string fuss = p.substr(f, p.find('\n', f + 1) - f);
  EXPECT_TRUE(std::regex_search(fuss, std::regex(" " + std::regex_replace(soll, std::regex("\\."), "\\.") +
                                                  " +" + std::regex_replace(haben, std::regex("\\."), "\\."))))
      << erwartet << "\n" << fuss;
  // No amount in English notation.
  EXPECT_FALSE(std::regex_search(p, std::regex("\\d\\.\\d\\d(\\s|$)"))) << p;
  // The first booking of March: 2,380.00 from 10000 to 8400, its tax on the
  // credit side.  With two lines its debit stands on the first line and its
  // credit with the tax on the second.
  const std::size_t z1 = p.find("AR-2024-003");
  ASSERT_NE(z1, std::string::npos) << p;
  const std::string zeile1 = p.substr(z1, p.find('\n', z1) - z1);
  if (doppelt == "J") {
    EXPECT_TRUE(std::regex_search(zeile1, std::regex("10000 +8400 +2\\.380,00 +Ersatzteile"))) << zeile1;
    const std::size_t z2 = p.find('\n', z1) + 1;
    const std::string zeile2 = p.substr(z2, p.find('\n', z2) - z2);
    EXPECT_TRUE(std::regex_search(zeile2, std::regex("8400 +10000 +2\\.380,00 +3 +380,00"))) << zeile2;
  } else {
    EXPECT_TRUE(std::regex_search(zeile1, std::regex("10000 +8400 +2\\.380,00 +2\\.380,00 +3 +380,00"))) << zeile1;
  }
  // The clerk who booked it (001) stands whole in the clerk's column.
  EXPECT_TRUE(std::regex_search(zeile1, std::regex(" 001( |$)"))) << zeile1;
  // The tax key stands apart from the credit amount before it.
  EXPECT_FALSE(std::regex_search(p, std::regex("\\d,\\d\\d \\d{1,2} "))) << p;
}

INSTANTIATE_TEST_SUITE_P(Zeilen, JournDruck, ::testing::Values("N", "J"));

}  // namespace
}  // namespace qx::fibu::listen
