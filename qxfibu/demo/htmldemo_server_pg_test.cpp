// The HTML chart of accounts on a company whose tables live on the
// database server and whose company folder holds no chart: with the chart
// not open, the print opens it on the server and writes the pages the
// folder company writes from its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/server_firma_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

// The pages KONTEN1.HTM ... of a copy's temp folder, joined.
std::string seiten(const std::string& kopie) {
  const fs::path temp = fs::path(kopie) / "QX5/TEMP";
  std::string alle;
  for (int k = 1; fs::exists(temp / ("KONTEN" + std::to_string(k) + ".HTM")); ++k)
    alle += os::test::readFile((temp / ("KONTEN" + std::to_string(k) + ".HTM")).string()) + "\n<!-- page -->\n";
  return alle;
}

TEST_F(ServerKopie, TheHtmlChartOfAccountsReadsTheChartOnTheServer) {
  ASSERT_GT(ohneDateien(srv_.path(), {"QXKTO.DBF", "QXKTO1.NTX", "QXKTO2.NTX", "QXKTO3.NTX"}), 10u);
  ASSERT_FALSE(fs::exists(fs::path(srv_.path()) / "QX5/FIRMA1/QXKTO.DBF"));
  const std::vector<std::string> lauf = {
      // an account renamed, then the chart closed: the print opens it itself
      "QXSEEK('KTO', 1, '1200'), KTO->(RLOCK()), KTO->KONTOBEZ := 'Bank vom Server', KTO->(DBCOMMIT()), "
      "KTO->(DBUNLOCK()), KTO->(DBCLOSEAREA()), SELECT('KTO')",
      "GuiTestScript({13, 13}), QxHtmlKontenplan()", "GuiTestLog()", "SELECT('KTO')"};
  auto r = beide(lauf);
  ASSERT_EQ(r.first.size(), lauf.size()) << ntxAusgabe_;
  ASSERT_EQ(r.second.size(), lauf.size()) << output_;
  EXPECT_EQ(r.first[0], "0") << ntxAusgabe_;
  EXPECT_EQ(r.second[0], "0") << output_;
  EXPECT_EQ(r.first[1], "0") << ntxAusgabe_;
  EXPECT_EQ(r.second[1], "0") << output_;
  EXPECT_EQ(r.second[2], r.first[2]) << output_;
  EXPECT_EQ(r.second[3], "0") << "the chart opened for the print is closed again";
  const std::string ordner = seiten(ntx_), server = seiten(srv_.path());
  EXPECT_NE(ordner.find("Bank vom Server"), std::string::npos) << ordner.substr(0, 2000);
  EXPECT_GT(server.size(), 1000u) << output_;
  EXPECT_EQ(server, ordner);
}

}  // namespace
}  // namespace qx::fibu::test
