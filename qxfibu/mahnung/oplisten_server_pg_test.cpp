// The open-item list on a company whose tables live on the database server
// and whose company folder holds no address table: the list's head table
// (KOPF-DATEI, the addresses) is opened on the server, and a head field
// read from it prints what the server holds, as the folder company's list
// prints its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/server_firma_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class OpListeServer : public OhneBuchungen<ServerKopie> {
 protected:
  // A head field on the head table's first record, in the definition and
  // the layout of the copy below `kopie`.
  static void kopfFeld(const fs::path& kopie) {
    const fs::path firma = kopie / "QX5/FIRMA1";
    std::string ini = os::test::readFile(firma / "QXLISTEOP.INI");
    const std::size_t k = ini.find("[KOPF]\r\n");
    ASSERT_NE(k, std::string::npos);
    ini.insert(k + 8, "KOPFADR                = \"Kopf \" + TRIM(llkopf->KONTONR) + \" \" + TRIM(llkopf->FIRMA)\r\n");
    os::test::writeFile(firma / "QXLISTEOP.INI", ini);
    std::string lst = os::test::readFile(firma / "QXLISTEOP.LST");
    const std::size_t l = lst.find("[KOPF]");
    ASSERT_NE(l, std::string::npos);
    const std::size_t e = lst.find('\n', l);
    ASSERT_NE(e, std::string::npos);
    lst.insert(e + 1, "{KOPFADR}\r\n");
    os::test::writeFile(firma / "QXLISTEOP.LST", lst);
  }
  std::string pdfText(const fs::path& kopie) {
    return os::test::shellOutput("pdftotext -layout '" + (kopie / "QX5/TEMP/OPLISTE.PDF").string() + "' - 2>&1");
  }
};

TEST_F(OpListeServer, TheHeadTableComesFromTheServer) {
  ASSERT_GT(ohneDateien(srv_.path(), {"QXADR.DBF", "QXADR.NTX", "QXRECH.DBF", "QXRECH.NTX"}), 10u);
  ASSERT_FALSE(fs::exists(fs::path(srv_.path()) / "QX5/FIRMA1/QXADR.DBF"));
  kopfFeld(dir_.path());
  kopfFeld(srv_.path());
  const std::vector<std::string> lauf = {
      "GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024', cOpAusgabe := 'DATEI'",
      // the head table's first record named anew (on the server company
      // only there)
      "ADR->(DBGOTO(1)), ADR->(RLOCK()), ADR->FIRMA := 'Kopf vom Server GmbH', ADR->(DBCOMMIT()), "
      "ADR->(DBUNLOCK()), TRIM(ADR->KONTONR)",
      "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'OP-S1', RECH->KONTONR := '10000', "
      "RECH->SUCHKODE := 'S10000', RECH->DATUM := '20240301', RECH->FRIST := '20240310', RECH->BETRAG := 444, "
      "RECH->(DBCOMMIT()), RECH->(DBUNLOCK()), 'ok'",
      "GuiTestScript({{'CLICK', 'Drucken'}, '10000', 13, {'CLICK', 'Start'}, 27}), QxListeOp(), GuiTestLog()"};
  auto r = beide(lauf);
  ASSERT_EQ(r.first.size(), lauf.size()) << ntxAusgabe_;
  ASSERT_EQ(r.second.size(), lauf.size()) << output_;
  EXPECT_EQ(r.second[1], r.first[1]) << output_;
  EXPECT_EQ(r.second[3].find("kann nicht ge"), std::string::npos) << r.second[3];
  const std::string ordner = pdfText(dir_.path()), server = pdfText(srv_.path());
  const std::string kopf = "Kopf " + r.first[1].substr(1, r.first[1].size() - 2) + " Kopf vom Server GmbH";
  EXPECT_NE(ordner.find(kopf), std::string::npos) << kopf << "\n" << ordner;
  EXPECT_NE(server.find(kopf), std::string::npos) << kopf << "\n" << server << output_;
  EXPECT_NE(server.find("OP-S1"), std::string::npos) << server;
  EXPECT_EQ(server, ordner);
}

}  // namespace
}  // namespace qx::fibu::test
