// The table definitions: archive twins have exactly their source's fields,
// the settled widths hold, the demo catalogue is the one written from the
// definitions, and an independent reader (python3-dbf) reads the demo's
// chart with valid IBANs and BICs (python3-stdnum).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

std::string datei(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool gleicheFelder(const table::Structure& a, const table::Structure& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].len != b[i].len || a[i].dec != b[i].dec)
      return false;
  return true;
}

TEST(TabellenDef, ArchiveTwinsHaveTheirSourcesFields) {
  const TabellenDef *rech = tabelle("QXRECH"), *altr = tabelle("QXALTR");
  const TabellenDef *split = tabelle("QXSPLIT"), *alts = tabelle("QXALTS");
  ASSERT_TRUE(rech && altr && split && alts);
  table::Structure ohne = altr->felder;
  ASSERT_FALSE(ohne.empty());
  EXPECT_EQ(ohne.back().name, "AUSBUCHDAT");
  EXPECT_EQ(ohne.back().len, 8);
  ohne.pop_back();
  EXPECT_TRUE(gleicheFelder(ohne, rech->felder));
  EXPECT_TRUE(gleicheFelder(alts->felder, split->felder));
}

TEST(TabellenDef, SettledWidths) {
  struct Fall {
    const char *t, *f;
    int len;
  } faelle[] = {{"QXRECH", "NUMMER", 15}, {"QXALTR", "NUMMER", 15}, {"QXBUCH", "BEL_NR", 15},
                {"QXBUCH", "RECH_NR", 15}, {"QXKTO", "KONTONR", 7},  {"QXBANK", "IBAN", 34},
                {"QXBANK", "BLZ", 8},      {"QXBANK", "BANKKONTO", 10}, {"QXINFO", "ART", 2},
                {"QXINFO", "KEY1", 15},    {"QXINFO", "KEY2", 10},  {"QXINFO", "TEXT8", 70},
                {"QXKURS", "FW_KODE", 3},  {"QXKSTDEF", "KEY", 15}, {"QXKTO", "BWA_GRUPPE", 7}};
  for (const auto& f : faelle) {
    const table::FieldDef* d = feld(f.t, f.f);
    ASSERT_NE(d, nullptr) << f.t << "->" << f.f;
    EXPECT_EQ(d->len, f.len) << f.t << "->" << f.f;
  }
  EXPECT_EQ(tabelle("QXKURS")->ordnungen.at(0).schluessel, "FW_KODE+DESCEND(DATUM)");
  EXPECT_EQ(tabelle("QXINFO")->ordnungen.at(1).schluessel, "ART+LEFT(KEY2,1)+KEY1");
}

// The demo's catalogue entries are exactly what the definitions write.
TEST(TabellenDef, TheDemoCatalogueIsWrittenFromTheDefinitions) {
  EXPECT_EQ(datei(std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1/QXOPEN_FIBU.INI"), katalogText());
  const std::string k = katalogText();
  for (const auto& d : tabellen()) {
    EXPECT_NE(k.find("[" + d.name + "]\r\n"), std::string::npos) << d.name;
    EXPECT_NE(k.find("FELD-CHECK=" + feldCheckText(d) + "\r\n"), std::string::npos) << d.name;
  }
  EXPECT_NE(k.find("[QXBUCH]\r\nDATEI=\"QXBUCH.DBF\"\r\nALIAS=\"BUCH\"\r\nDIR=cDirPeriode\r\nPERMANENT-OFFEN=\"OFF\""),
            std::string::npos);
}

// A second entry over a table's file (the branch exchange's view QXFILB of
// the period journal) is switched off for the full index run, which builds
// the journal's indexes through its first entry QXBUCH; the view keeps its
// own index first.
TEST(TabellenDef, ASecondEntryOverATablesFileIsLeftOutOfTheIndexRun) {
  const std::string k = katalogText();
  auto abschnitt = [&](const std::string& name) {
    const std::size_t a = k.find("[" + name + "]\r\n");
    if (a == std::string::npos) return std::string();
    return k.substr(a, k.find("\r\n[", a) - a);
  };
  const std::string aus = "INDEX-ERSTELLEN=\"off\"\r\n";
  const std::string buch = abschnitt("QXBUCH"), filb = abschnitt("QXFILB");
  ASSERT_FALSE(buch.empty());
  ASSERT_FALSE(filb.empty());
  EXPECT_EQ(buch.find(aus), std::string::npos) << buch;
  EXPECT_NE(filb.find(aus), std::string::npos) << filb;
  EXPECT_NE(filb.find("DATEI=\"QXBUCH.DBF\"\r\nALIAS=\"BUCH\"\r\nDIR=cDirPeriode\r\n"), std::string::npos) << filb;
  EXPECT_NE(filb.find("INDEX-01={\"QXBUCHF.NTX\",\"periode+fil_nr+snr+ein_uhr\"}"), std::string::npos) << filb;
  // every other entry that the run leaves alone is a work table of the
  // clerk's temp folder
  for (const auto& d : tabellen()) {
    if (d.name == "QXFILB") continue;
    EXPECT_EQ(abschnitt(d.name).find(aus) != std::string::npos, d.dir == "cQXTemp") << d.name;
  }
}

// Each table has one definition: a second one of the same name would make
// a second catalogue entry that the index run works through twice.
// A registrar's list is made when the definitions are first asked for, not
// when the registrar is made, and the lists come in the order their
// registrars were made, each made once.
int gListeA = 0, gListeB = 0;
std::vector<TabellenDef> listeA() {
  ++gListeA;
  return {{"QXT_SPAET_A", "QXTSA.DBF", "TSA", "", false, {{"NR", 'N', 4, 0}}, {}, "Test", "a"}};
}
std::vector<TabellenDef> listeB() {
  ++gListeB;
  return {{"QXT_SPAET_B1", "QXTSB1.DBF", "TSB1", "", false, {{"NR", 'N', 4, 0}}, {}, "Test", "b1"},
          {"QXT_SPAET_B2", "QXTSB2.DBF", "TSB2", "", false, {{"NR", 'N', 4, 0}}, {}, "Test", "b2"}};
}

// The check runs in a child process of its own, so the test's definitions
// never reach the catalogue the other tests of the program compare.
std::string spaeteListenPruefen() {
  std::string fehler;
  auto pruefe = [&](bool ok, const char* was) {
    if (!ok) fehler += std::string(was) + "\n";
  };
  const std::size_t vorher = tabellen().size();
  pruefe(tabelle("QXBUCH") != nullptr, "QXBUCH is defined");
  static const TabellenRegistrar a(&listeA);
  static const TabellenRegistrar b(&listeB);
  pruefe(gListeA + gListeB == 0, "no list made by its registrar");
  const TabellenDef* b2 = tabelle("qxt_spaet_b2");
  pruefe(b2 && b2->alias == "TSB2", "the later list's table is found");
  const auto& t = tabellen();
  pruefe(t.size() == vorher + 3, "three definitions more");
  if (t.size() == vorher + 3) {
    pruefe(t[vorher].name == "QXT_SPAET_A", "A first");
    pruefe(t[vorher + 1].name == "QXT_SPAET_B1", "B1 second");
    pruefe(t[vorher + 2].name == "QXT_SPAET_B2", "B2 third");
  }
  pruefe(katalogText().find("[QXT_SPAET_B1]") != std::string::npos, "in the catalogue text");
  pruefe(gListeA == 1 && gListeB == 1, "each list made once");
  pruefe(tabellen().size() == vorher + 3, "asked again, no more definitions");
  return fehler;
}

TEST(TabellenRegistrar, AListIsMadeWhenTheDefinitionsAreFirstAskedForInTheRegistrarsOrder) {
  EXPECT_EXIT(
      {
        const std::string fehler = spaeteListenPruefen();
        std::fputs(fehler.c_str(), stderr);
        std::_Exit(fehler.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(TabellenDef, EveryTableIsDefinedOnce) {
  std::set<std::string> namen;
  for (const auto& d : tabellen()) EXPECT_TRUE(namen.insert(d.name).second) << d.name;
}

// python3-dbf reads the demo's chart of accounts, addresses and bank details;
// every IBAN and BIC passes python3-stdnum's checks.
TEST(TabellenDef, AnIndependentReaderReadsTheDemoChart) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  const std::string dir = std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1/";
  const std::string skript =
      "import dbf, sys\n"
      "from stdnum import iban, bic\n"
      "def rows(n):\n"
      "    t = dbf.Table(sys.argv[1] + n, codepage='cp850'); t.open(dbf.READ_ONLY)\n"
      "    r = [rec for rec in t]; t.close(); return r\n"
      "kto = rows('QXKTO.DBF')\n"
      "print(len([r for r in kto if r.art == 'S']), len([r for r in kto if r.art == 'D']), "
      "len([r for r in kto if r.art == 'K']))\n"
      "print([r.kontonr.strip() for r in kto if r.fw_kode.strip() == 'USD'])\n"
      "print(len(rows('QXADR.DBF')))\n"
      "for b in rows('QXBANK.DBF'):\n"
      "    iban.validate(b.iban.strip()); bic.validate(b.bic.strip())\n"
      "print('ok', len(rows('QXBANK.DBF')))\n"
      "k = rows('QXKURS.DBF'); print(sorted(set(r.fw_kode for r in k)))\n";
  os::test::TempDir t;
  os::test::writeFile(t.path() + "/lies.py", skript);
  std::string out;
  const int rc = os::test::runProgram({"/usr/bin/python3", t.path() + "/lies.py", dir}, out);
  ASSERT_EQ(rc, 0) << out;
  // the accounts, addresses and bank details the demo bookings added: the
  // USD bank 1210, the EU and 13b tax, revenue and expense accounts, the EU
  // debtors 10003/10004, creditor 70003 and the Swiss creditor 70004 of the
  // payments abroad; the SEPA transit account 1360;
  // the asset accounts 0320, 0420, 0480 and 4830; the factoring account 1594;
  // the cheques' second transit account 1361 and the collective creditor
  // 79000 (whose payees' banks are their one-time addresses, no QXBANK
  // record); the cost reports' cost-centre accounts 4210 and 4650
  EXPECT_EQ(out, "41 6 6\n['70002', '1210']\n10\nok 11\n['CHF', 'JPY', 'USD']\n");
}

// The demo's debtors and creditors carry payment codes that are among the
// demo's payment terms (records "ZK" of QXINFO), so their invoices get terms.
TEST(TabellenDef, TheDemoAccountsPaymentCodesAreAmongItsPaymentTerms) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  const std::string skript =
      "import dbf, sys\n"
      "def rows(n):\n"
      "    t = dbf.Table(sys.argv[1] + n, codepage='cp850'); t.open(dbf.READ_ONLY)\n"
      "    r = [rec for rec in t]; t.close(); return r\n"
      "zk = set(r.key1.strip() for r in rows('QXINFO.DBF') if r.art == 'ZK')\n"
      "kto = [r for r in rows('QXKTO.DBF') if r.art in ('D', 'K')]\n"
      "print(len(kto), sorted(set(r.zkode.strip() for r in kto)), "
      "[r.kontonr.strip() for r in kto if r.zkode.strip() not in zk])\n";
  os::test::TempDir t;
  os::test::writeFile(t.path() + "/lies.py", skript);
  for (const char* firma : {"FIRMA1", "FIRMA2"}) {
    std::string out;
    const int rc = os::test::runProgram(
        {"/usr/bin/python3", t.path() + "/lies.py", std::string(QX_BINARY_DIR) + "/demo/QX5/" + firma + "/"}, out);
    ASSERT_EQ(rc, 0) << out;
    // company 1 with the EU partners of the demo bookings, the Swiss
    // creditor and the collective creditor 79000 (paid at once, SOF)
    EXPECT_EQ(out, std::string(firma) == "FIRMA1" ? "12 ['N30', 'SOF', 'Z10'] []\n" : "7 ['N30', 'Z10'] []\n") << firma;
  }
}

}  // namespace
}  // namespace qx::fibu
