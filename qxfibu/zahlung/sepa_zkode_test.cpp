// The payment-code conversion run on the demo company with accounts and
// open items made in the test: which codes qualify, the log and a second
// run that finds nothing left.
#include <string>

#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

std::string konto(const char* art, const char* nr, const char* zkode) {
  return std::string("KTO->(DBAPPEND()), KTO->ART := '") + art + "', KTO->KONTONR := '" + nr + "', KTO->ZKODE := '" + zkode +
         "', KTO->(DBUNLOCK())";
}
std::string posten(const char* art, const char* nr, const char* beleg, const char* zkode) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := '") + art + "', RECH->FART := 'R', RECH->KONTONR := '" + nr +
         "', RECH->NUMMER := '" + beleg + "', RECH->ZKODE := '" + zkode + "', RECH->BETRAG := 10, RECH->(DBUNLOCK())";
}

class SepaZkode : public SepaDemo {};

TEST_F(SepaZkode, SixCodesOfDebtorsReachTheirFourCodeItems) {
  const char* codes =
      "cZ := '', RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cZ := cZ + TRIM(NUMMER) + '=' + TRIM(ZKODE) + ';'}, "
      "{|| LEFT(NUMMER, 2) == 'ZK'})), cZ";
  const char* log = "QxMemoRead(cQXLaufwerk + cQXVerzeichniss + 'OPZKODEUMSETZ.LOG')";
  const auto r = eval({"cp_datum := '15.03.2024', opendbf('QXKTO', 'KTO'), opendbf('QXRECH', 'RECH')",
                       konto("D", "19911", "601"), konto("D", "19912", "6"), konto("D", "19913", "61"),
                       konto("D", "19914", "501"), konto("K", "79911", "601"),
                       posten("D", "19911", "ZK-1", "401"), posten("D", "19911", "ZK-2", "4"),
                       posten("D", "19911", "ZK-3", "40"), posten("D", "19911", "ZK-4", "501"),
                       posten("D", "19912", "ZK-5", "401"), posten("D", "19913", "ZK-6", "401"),
                       posten("D", "19914", "ZK-7", "401"), posten("K", "79911", "ZK-8", "401"),
                       posten("D", "19911", "ZK-9", "499"),
                       "QxStrfile('alt', cQXLaufwerk + cQXVerzeichniss + 'OPZKODEUMSETZ.LOG', .F.), QxSepa_OPZKODEUmsetz()", codes,
                       log, "QxSepa_OPZKODEUmsetz()", log, "GuiTestLog()",
                       "STR(SELECT(), 3) == STR(SELECT('KTO'), 3) .AND. KTO->(INDEXORD()) == 2 .AND. RECH->(INDEXORD()) == 2"});
  ASSERT_EQ(r.size(), 22u) << output_;
  EXPECT_EQ(r[16], "\"ZK-1=601;ZK-2=4;ZK-3=40;ZK-4=501;ZK-5=401;ZK-6=401;ZK-7=401;ZK-8=401;ZK-9=601;\"") << output_;
  // the header replaces the earlier log; fields at their stored width
  const std::string l = r[17];
  EXPECT_EQ(l.rfind("\"Lauf 15.03.2024 ", 0), 0u) << l;
  EXPECT_EQ(l.find("alt"), std::string::npos) << l;
  // (the result line shows a line end as <CR>)
  EXPECT_NE(l.find("<CR>19911   ZK-1            401->601<CR>19911   ZK-9            499->601<CR>\""), std::string::npos) << l;
  EXPECT_EQ(l.find("ZK-5"), std::string::npos) << l;
  // the second run finds nothing left: its header alone
  EXPECT_EQ(r[19].find("ZK-"), std::string::npos) << r[19];
  EXPECT_EQ(r[19].rfind("\"Lauf 15.03.2024 ", 0), 0u) << r[19];
  const std::string datei = os::test::readFile(path("QX5/FIRMA1/OPZKODEUMSETZ.LOG").string());
  EXPECT_EQ(datei.size(), std::string("Lauf 15.03.2024 hh:mm:ss\r\n").size()) << datei;
  EXPECT_EQ(datei.substr(datei.size() - 2), "\r\n");
  EXPECT_NE(r[20].find("Lauf beendet"), std::string::npos) << r[20];
  EXPECT_EQ(r[21], ".t.") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
