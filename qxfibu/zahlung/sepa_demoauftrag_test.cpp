// The demo's creditor-payment order as a clerk finds it in qxfwin
// (scripts/run.sh): the generator made it after the bookings, from the
// items they left open (70003's two invoices), so the clerk logs in, opens
// SEPA / Kontoauszug (the creditor payments), and writes the order's file
// with F6 at once.  The file passes the schema check, and its count and
// sum are those of the order's head.  The clerk's whole walk on it:
// proposal, file, check and posting, after which the transit account has
// moved by the file's CtrlSum.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/zahlung/sepa_testutil.h"
#include "qxfibu/zahlung/sepadatei_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class SepaDemoAuftrag : public FibuProgramm {
 protected:
  // The demo's settings name the installation's SEPA folder (Q:); this
  // company's copy writes into its own.
  void sepaOrdnerHier() {
    const std::string s = std::regex_replace(read("QX5/FIRMA1/QxSepa_FIRMA1.DBI"),
                                             std::regex("Q:\\\\QX5\\\\FIRMA1\\\\SEPA\\\\"), "R:\\QX5\\FIRMA1\\SEPA\\");
    os::test::writeFile(dir_ / "QX5/FIRMA1/QxSepa_FIRMA1.DBI", s);
    fs::create_directories(dir_ / "QX5/FIRMA1/SEPA");
  }
  // Runs qxfwin with the clerk's script and checks the order's file it
  // wrote: the schema, one transfer of 2,800.00.  The file; "" when the
  // run failed or wrote none.
  std::string dateiSchreiben(const std::string& script) {
    if (qxfwin("GuiTestClock(36000)\n" + script + "\n") != 0) return {};
    std::string datei;
    for (const auto& e : fs::directory_iterator(dir_ / "QX5/FIRMA1/SEPA"))
      if (e.path().extension() == ".XML" || e.path().extension() == ".xml") datei = e.path().string();
    if (datei.empty()) return {};
    EXPECT_EQ(sepaSchemaPruefung(datei, false), "OK");
    EXPECT_EQ(sepaSummen(datei), "n=1 sum=2800.00 blocks=TRF");
    return datei;
  }
};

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
  sepaOrdnerHier();
  const std::string script =
      "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"SEPA\", \"\x9A" "berweisung Kreditoren\"}, "
      // F6: the order's file, its path confirmed, its past date too
      "65653, {\"CLICK\", \"OK\"}, {\"CLICK\", \"Ja\"}, 13, 27, {\"MENUBAR\", \"System\", \"Ende\"}})";
  const std::string datei = dateiSchreiben(script);
  ASSERT_FALSE(datei.empty()) << output_;
  std::ifstream f(datei);
  const std::string xml((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(xml.find("NL91ABNA0417164300"), std::string::npos);
  EXPECT_NE(xml.find("ABNANL2AXXX"), std::string::npos);
}

// hledger's balance of account 1360 over the journal of the period's folder
// (python3-dbfread export, the lines without both accounts left out).
std::string transitSaldo(const fs::path& periode) {
  const std::string skript =
      "import sys, subprocess, dbfread\n"
      "jf = sys.argv[2]\n"
      "with open(jf, 'w') as f:\n"
      "    for r in dbfread.DBF(sys.argv[1] + '/QXBUCH.DBF', encoding='cp850'):\n"
      "        s, h = r['SOLL'].strip(), r['HABEN'].strip()\n"
      "        if not s or not h or r['BETRAG'] == 0: continue\n"
      "        f.write('2024-01-01 x\\n  k%s  %.2f\\n  k%s\\n' % (s, r['BETRAG'], h))\n"
      "out = subprocess.run(['hledger', '-f', jf, 'balance', 'k1360', '--flat', '-N', '-O', 'csv'], capture_output=True, "
      "text=True)\n"
      "b = [z.split(',', 1)[1].strip('\"') for z in out.stdout.splitlines()[1:] if z.startswith('\"k1360\"')]\n"
      "print('%.2f' % float(b[0] if b and b[0] else 0))\n";
  os::test::TempDir t;
  std::string out;
  const int rc = os::test::runProgram({"/usr/bin/python3", "-c", skript, periode.string(), t.path() + "/j.hledger"}, out, false);
  return rc == 0 ? out : "python3 " + std::to_string(rc) + ": " + out;
}

TEST_F(SepaDemoAuftrag, TheClerkProposesWritesChecksAndPostsTheDemoOrder) {
  if (!std::ifstream("/usr/bin/hledger")) GTEST_SKIP() << "no hledger";
  demoFirma();
  sepaOrdnerHier();
  // the demo clerk posts into the period of the booking memory, January
  // 2025, where the order's execution date lies
  {
    std::string b = read("QX5/FIRMA1/QXSB_001.INFO");
    const std::size_t a = b.find("AKT-PERIODE=\"");
    ASSERT_NE(a, std::string::npos) << b;
    b.replace(a + 13, 6, "202501");
    os::test::writeFile(dir_ / "QX5/FIRMA1/QXSB_001.INFO", b);
  }
  const std::string info = read("QX5/FIRMA1/QXSB_001.INFO");
  const std::size_t p = info.find("AKT-PERIODE=\"");
  ASSERT_NE(p, std::string::npos) << info;
  const std::string periode = info.substr(p + 13, 6);
  const fs::path ordner = fs::path(dir_ / "QX5/FIRMA1") / periode;
  const std::string vorher = transitSaldo(ordner);
  // the number the generator drew for it
  std::string nummer;
  os::test::runProgram({"/usr/bin/python3", "-c",
                        "from dbfread import DBF\nimport sys\n"
                        "print(''.join(r['NUMMER'].strip() for r in DBF(sys.argv[1] + '/QXSEPA_K.DBF', encoding='cp850') "
                        "if r['ART'] == 'KZ'), end='')\n",
                        dir_ / "QX5/FIRMA1"},
                       nummer, false);
  ASSERT_EQ(nummer.size(), 8u) << nummer;
  const std::string script =
      "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"SEPA\", \"\x9A" "berweisung Kreditoren\"}, "
      // the proposal over Van Dijk's items due by the end of January 2025
      // (as the demo's order: the other creditors' January items stay for
      // the classic payment run)
      "{\"CLICK\", \"Positionen\"}, {\"CLICK\", \"Offene Posten\"}, {\"CLICK\", \"Vorschlag\"}, "
      "{\"EVAL\", \"cEMFrist := '20250131', cEMKTOVon := '70003', cEMKTOBis := '70003'\"}, {\"CLICK\", \"Vorschlag\"}, "
      "27, {\"CLICK\", \"Ende\"}, "
      // the file, its path confirmed; the check (the script file is read
      // in the DOS code page); the posting
      "{\"CLICK\", \"Datei\"}, {\"CLICK\", \"OK\"}, {\"CLICK\", \"Ja\"}, 13, {\"CLICK\", \"Pr\x81" "fen\"}, "
      "{\"CLICK\", \"Verbuchen\"}, {\"CLICK\", \"Speichern\"}, 13, {\"CLICK\", \"Ende\"}, "
      "{\"MENUBAR\", \"System\", \"Ende\"}})";
  const std::string datei = dateiSchreiben(script);
  ASSERT_FALSE(datei.empty()) << output_;
  // the order went to the archive, posted in the clerk's period
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c",
                        "from dbfread import DBF\nimport sys\nd = sys.argv[1] + '/'\n"
                        "print([(r['NUMMER'].strip(), '%.2f' % r['ABBETRAG'], r['BPERIODE']) for r in "
                        "DBF(d + 'QXALTSE_K.DBF', encoding='cp850') if r['ART'] == 'KZ'], "
                        "len([r for r in DBF(d + 'QXSEPA_K.DBF', encoding='cp850') if r['ART'] == 'KZ']))\n",
                        dir_ / "QX5/FIRMA1"},
                       out, false);
  EXPECT_EQ(out, "[('" + nummer + "', '2800.00', '" + periode + "')] 0\n") << output_;
  // the transit account moved by the file's CtrlSum, and its totals row agrees
  const std::string nachher = transitSaldo(ordner);
  char erwartet[32];
  std::snprintf(erwartet, sizeof erwartet, "%.2f\n", std::stod(vorher) - 2800.00);
  EXPECT_EQ(nachher, erwartet) << vorher;
  const std::string hl = sepaHledger(dir_ / "QX5/FIRMA1", periode, "1360,70003");
  EXPECT_EQ(hl.substr(0, 2), "OK") << hl;
}

}  // namespace
}  // namespace qx::fibu::test
