// The consolidating lists on the folder company over itself and a second
// company that works on the database server: the second company's items,
// addresses and accounts are read on its server (its folder holds none of
// those tables), as its own company INI says.  The invoice list, the ageing
// list and the open-item list each show the second company's item.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "platform/os/os_testutil.h"
#include "platform/server/session.h"
#include "platform/server/transfer.h"
#include "qxfibu/common/server_firma_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class Konsolidierung : public ServerKopie {
 protected:
  void SetUp() override {
    ServerKopie::SetUp();
    if (HasFatalFailure()) return;
    const fs::path zweite = path("QX5/FIRMA2");
    fs::copy(demoDaten(ohneBuchungen_) + "/FIRMA2", zweite, fs::copy_options::recursive);
    // the second company's own item (and mehr_ more of debtor 10000), in
    // its folder before the upload
    const auto r = eval({"DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA2\\QXRECH.DBF', 'R2', .T.), R2->(DBAPPEND()), "
                         "R2->ART := 'D', R2->FART := 'R', R2->NUMMER := 'N1', R2->KONTONR := '10000', "
                         "R2->SUCHKODE := 'S10000', R2->DATUM := '20240301', R2->FRIST := '20240315', "
                         "R2->BETRAG := 333, R2->(DBCOMMIT()), R2->(DBUNLOCK()), AEVAL(ARRAY(" +
                         std::to_string(mehr_) + "), {|x, i| R2->(DBAPPEND()), R2->ART := 'D', R2->FART := 'R', "
                         "R2->NUMMER := 'NV' + LTRIM(STR(i)), R2->KONTONR := '10000', R2->SUCHKODE := 'S10000', "
                         "R2->DATUM := '20240301', R2->FRIST := '20240315', R2->BETRAG := 1000 + i, "
                         "R2->(DBUNLOCK())}), R2->(DBCOMMIT()), R2->(DBCLOSEAREA()), "
                         "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA2\\QXADR.DBF', 'A2', .T.), "
                         "A2->(DBEVAL({|| RLOCK(), FIELD->FIRMA := 'Nord Kunde GmbH', DBUNLOCK()}, "
                         "{|| TRIM(KONTONR) == '10000'})), A2->(DBCOMMIT()), A2->(DBCLOSEAREA()), 'ok'"});
    ASSERT_EQ(r.size(), 1u) << output_;
    ASSERT_EQ(r[0], "\"ok\"") << output_;
    // its tables up to the server (with their index files' orders), then
    // gone from its folder
    server::ConnectSettings s = settings_;
    s.database = database_;
    server::ServerSession sitzung(s);
    for (const std::string t : {"QXRECH", "QXALTR", "QXSPLIT", "QXALTS", "QXADR", "QXKTO"}) {
      std::vector<std::string> ntx;
      const std::regex name(t + "[0-9]*\\.NTX");
      for (const auto& e : fs::directory_iterator(zweite))
        if (std::regex_match(e.path().filename().string(), name))
          ntx.push_back("R:\\QX5\\FIRMA2\\" + e.path().filename().string());
      std::sort(ntx.begin(), ntx.end());
      server::upload(sitzung, "R:\\QX5\\FIRMA2\\" + t + ".DBF", ntx, true);
      fs::remove(zweite / (t + ".DBF"));
      fs::remove(zweite / (t + ".DBT"));
      for (const std::string& n : ntx) fs::remove(zweite / n.substr(n.rfind('\\') + 1));
    }
    // its company INI switches the server on and names it (as the server
    // copy's INI does)
    const std::string server = os::test::readFile(fs::path(srv_.path()) / "QX5/FIRMA1/QXFIRMA.INI");
    std::string ini = os::test::readFile(zweite / "QXFIRMA.INI");
    const std::size_t a = server.find("[PARAMETER]\r\n"), b = ini.find("[PARAMETER]\r\n");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    os::test::writeFile(zweite / "QXFIRMA.INI", ini.substr(0, b) + server.substr(a));
  }
  int mehr_ = 0;
};

// (the second company with 200 more items of debtor 10000)
class KonsolidierungViele : public Konsolidierung {
 protected:
  KonsolidierungViele() { mehr_ = 200; }
};

TEST_F(Konsolidierung, TheListsReadTheServerCompanyOfAConsolidationOnItsServer) {
  ASSERT_FALSE(fs::exists(path("QX5/FIRMA2/QXRECH.DBF")));
  const std::string uhr = "GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024'";
  // the invoice list
  const auto rg = eval(
      {uhr,
       "QxStrfile('[WERTE]' + CHR(13) + CHR(10) + 'VON-DATUM = \"20240301\"' + CHR(13) + CHR(10) + "
       "'KONSOLDIERT = {1,2}' + CHR(13) + CHR(10), cQXLaufwerk + cQXVerzeichniss + 'QXLISTERG.DBI', .F.)",
       "GuiTestScript({{'CLICK', 'Excel'}, {'CLICK', 'Speichern'}, 13, 27}), QxListeRg(), GuiTestLog()",
       "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'RGXLS\\RGEXC', 'XL', .T.), "
       "XL->(DBEVAL({|| AADD(aR, FIRMANR + '|' + TRIM(KONTONR) + '|' + TRIM(NUMMER) + '|' + FART + '|' + DATUM + "
       "'|' + LTRIM(STR(BETRAG, 12, 2)) + '|' + OP)})), XL->(DBCLOSEAREA()), aR"});
  ASSERT_EQ(rg.size(), 4u) << output_;
  EXPECT_NE(rg[3].find("\"  2|10000|N1|R|01.03.2024|333.00|J\""), std::string::npos) << rg[2] << output_;
  // the ageing list
  const auto alter = eval(
      {uhr,
       "GuiTestScript({{'CLICK', 'Excel'}, {'EVAL', 'aKonsoldiert := {1, 2}'}, {'CLICK', 'Speichern'}, 13, 27}), "
       "QxListeFor(), GuiTestLog()",
       "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'FOREXC', 'XL', .T.), "
       "XL->(DBEVAL({|| AADD(aR, TRIM(FIELDGET(1)) + ':' + TRIM(FIELDGET(2)))})), XL->(DBCLOSEAREA()), aR"});
  ASSERT_EQ(alter.size(), 3u) << output_;
  EXPECT_NE(alter[2].find("\"N1:10000\""), std::string::npos) << alter[1] << output_;
  // the open-item list, with the second company's address
  const auto op = eval(
      {uhr + ", cOpAusgabe := 'DATEI'",
       "QxStrfile('[OP-01]' + CHR(13) + CHR(10) + 'KONSOLDIERT = {1,2}' + CHR(13) + CHR(10), "
       "cQXLaufwerk + cQXVerzeichniss + 'QXLISTEOP.DBI', .F.)",
       "GuiTestScript({{'CLICK', 'Drucken'}, '10000', 13, {'CLICK', 'Start'}, 27}), QxListeOp(), GuiTestLog()"});
  ASSERT_EQ(op.size(), 3u) << output_;
  const std::string d =
      os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/OPLISTE.PDF").string() + "' - 2>&1");
  for (const char* z : {"002 10000     Nord Kunde GmbH           N1", "333,00"})
    EXPECT_NE(d.find(z), std::string::npos) << z << "\n" << d << op[2];
}

// The consolidated open-item list of debtor 10000 with the second
// company's 201 items on its server: the round trips and statements the
// program sent that server, its start's (the list left at its mask) taken
// off; the printed list shows the second company's last item.
TEST_F(KonsolidierungViele, TheConsolidatedListsRoundTripsAreCounted) {
  constexpr long long posten = 201;
  const std::string uhr =
      "GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024', cOpAusgabe := 'DATEI', "
      "QxStrfile('[OP-01]' + CHR(13) + CHR(10) + 'KONSOLDIERT = {1,2}' + CHR(13) + CHR(10), "
      "cQXLaufwerk + cQXVerzeichniss + 'QXLISTEOP.DBI', .F.)";
  const Gesendet start = gesendet([&] { eval({uhr, "GuiTestScript({27}), QxListeOp(), GuiTestLog()"}); });
  const Gesendet g = gesendet([&] {
    eval({uhr, "GuiTestScript({{'CLICK', 'Drucken'}, '10000', 13, {'CLICK', 'Start'}, 27}), QxListeOp(), GuiTestLog()"},
         300);
  });
  const std::string d =
      os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/OPLISTE.PDF").string() + "' - 2>&1");
  for (const char* z : {"NV200", "1.200,00"}) EXPECT_NE(d.find(z), std::string::npos) << z << "\n" << d;
  const long long fahrten = gemeldet("the consolidated open-item list of debtor 10000", start, g, posten);
  EXPECT_GT(fahrten, 0) << "the run sent no more than its start";
  // in sets: the second company's items are read a part at a time (its
  // tables' openings most of the trips), not one by one
  EXPECT_LT(fahrten, posten / 2) << g.anweisungen << " statements";
}

}  // namespace
}  // namespace qx::fibu::test
