// The demo's creditor-payment order as a clerk finds it in qxfwin
// (scripts/run.sh): the generator made it after the bookings, from the
// items they left open (70003's two invoices), so the clerk logs in, opens
// SEPA / Kontoauszug (the creditor payments), and writes the order's file
// with F6 at once.  The file passes the schema check, and its count and
// sum are those of the order's head.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/zahlung/sepadatei_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class SepaDemoAuftrag : public FibuProgramm {};

// The order the generator left: head and lines read by an independent
// dBase reader.
std::string auftragLesen(const std::string& firma) {
  const std::string skript =
      "from dbfread import DBF\nimport sys\n"
      "d = sys.argv[1] + '/'\n"
      "k = [r for r in DBF(d + 'QXSEPA_K.DBF', encoding='cp850') if r['ART'] == 'KZ']\n"
      "s = [r for r in DBF(d + 'QXSEPA_S.DBF', encoding='cp850') if r['NUMMER'] in [h['NUMMER'] for h in k]]\n"
      "print(len(k), [(r['KONTONR'].strip(), r['UMLKONTO'].strip(), r['ABDATUM']) for r in k], "
      "sorted((r['KONTONR'].strip(), r['BEL_NR'].strip(), '%.2f' % r['BETRAG']) for r in s))\n";
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c", skript, firma}, out, false);
  return out;
}

TEST_F(SepaDemoAuftrag, TheClerkWritesTheDemoOrdersFileFromTheMenu) {
  demoFirma();
  EXPECT_EQ(auftragLesen(dir_ / "QX5/FIRMA1"),
            "1 [('1200', '1360', '20250122')] [('70003', 'ER-2024-103', '2000.00'), ('70003', 'ER-2024-104', "
            "'800.00')]\n");
  // the demo's settings name the installation's SEPA folder (Q:); this
  // company's copy writes into its own
  const std::string s = std::regex_replace(read("QX5/FIRMA1/QxSepa_FIRMA1.DBI"),
                                           std::regex("Q:\\\\QX5\\\\FIRMA1\\\\SEPA\\\\"), "R:\\QX5\\FIRMA1\\SEPA\\");
  os::test::writeFile(dir_ / "QX5/FIRMA1/QxSepa_FIRMA1.DBI", s);
  fs::create_directories(dir_ / "QX5/FIRMA1/SEPA");
  const std::string script =
      "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"SEPA\", \"Kontoauszug\"}, "
      // F6: the order's file, its path confirmed
      "65653, {\"CLICK\", \"OK\"}, 13, 27, {\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(qxfwin("GuiTestClock(36000)\n" + script + "\n"), 0) << output_;
  std::string datei;
  for (const auto& e : fs::directory_iterator(dir_ / "QX5/FIRMA1/SEPA"))
    if (e.path().extension() == ".XML" || e.path().extension() == ".xml") datei = e.path().string();
  ASSERT_FALSE(datei.empty()) << output_;
  EXPECT_EQ(sepaSchemaPruefung(datei, false), "OK");
  EXPECT_EQ(sepaSummen(datei), "n=1 sum=2800.00 blocks=TRF");
  std::ifstream f(datei);
  const std::string xml((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(xml.find("NL91ABNA0417164300"), std::string::npos);
  EXPECT_NE(xml.find("ABNANL2AXXX"), std::string::npos);
}

}  // namespace
}  // namespace qx::fibu::test
