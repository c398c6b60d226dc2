// A new company: what it receives from its source (structures, copies, the
// general-ledger accounts, the first layout, a fresh system record with no
// branch number, an empty period register), that it is registered active
// only when complete, its index run started with the program's own command
// line, and that bad input makes nothing.
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::firma::test {
namespace {

using NeuerMandant = fibu::test::OhneBuchungen<FirmaDemo>;

// The program that VerwMan_Neu starts evaluates this and writes its own command line to START.TXT.
// The tests take that file as the sign that an index run was started.
const char* kMelde = "\"KIND\" + STR(QxStrfile(CP_START, \"R:\\QX5\\TEMP\\START.TXT\", .F.))";

// Builds the keystrokes for the mask VerwMan_Neu opens. An empty argument types nothing, so the
// name and short name stay blank and the debtor answer keeps its "N". maske("Neu GmbH", "NEU",
// "FIRMA9") gives "Neu GmbH", 13, "NEU", 13, 1, 65582, "FIRMA9", 13, 65657, 13.
std::string maske(const std::string& name, const std::string& kurz, const std::string& quelle,
                  const std::string& deb = "") {
  // Name, short name, source folder (its start text cleared first), debtors.
  std::string s = "GuiTestScript({";
  if (!name.empty()) s += "\"" + name + "\", ";
  s += "13, ";
  if (!kurz.empty()) s += "\"" + kurz + "\", ";
  s += "13, 1, 65582, ";
  // The field comes filled with the folder of the company under the cursor; as the clearing keys
  // are sent in any case, an empty quelle really leaves it blank.
  if (!quelle.empty()) s += "\"" + quelle + "\", ";
  s += "13, ";
  if (!deb.empty()) s += "\"" + deb + "\", ";
  return s + "65657, 13})";
}

// Reads the new company's tables with dbfread instead of the program's own table code and returns
// six lines, which the tests compare literally.
std::string lese(const std::filesystem::path& dir) {
  const std::string skript =
      "import sys\n"
      "from dbfread import DBF\n"
      "d = sys.argv[1]\n"
      "def t(n): return list(DBF(d + '/' + n, encoding='cp850'))\n"
      "k = t('QXKTO.DBF'); print(sorted(set(r['ART'] for r in k)), len(k))\n"
      "print(len(t('QXADR.DBF')), len(t('QXBANK.DBF')))\n"
      "i = t('QXINFO.DBF'); print(len([r for r in i if r['ART'] == 'P0']), len([r for r in i if r['ART'] == 'PD']))\n"
      "print(sorted(set(r['NR'] for r in t('QXBZPOS.DBF'))), len(t('QXBZKTO.DBF')) > 0)\n"
      "s = t('QXSYSDAT.DBF')[0]\n"
      "print(repr(s['FIL_NR'].strip()), s['FIRMA_NAME'].strip(), s['FIRMA_DISP'].strip(), s['LW_QX'].strip())\n"
      "print(len(t('QXRECH.DBF')), len(t('QXMENU.DBF')))\n";
  os::test::TempDir t;
  os::test::writeFile(t.path() + "/lies.py", skript);
  std::string out;
  os::test::runProgram({"/usr/bin/python3", t.path() + "/lies.py", dir.string()}, out);
  return out;
}

TEST_F(NeuerMandant, TheNewCompanyGetsTheGeneralLedgerAFreshSystemRecordAndItsIndexRun) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  {
    // VerwMan_Neu puts REM before #MACRO only and keeps the rest of the line, so the copy must
    // read "// REM #MACRO aus der Vorlage".
    std::ofstream ini(path("QX5/FIRMA1/QXFIRMA.INI"), std::ios::app | std::ios::binary);
    ini << "// #MACRO aus der Vorlage\r\n";
  }
  // The source gets a branch number first, so that the blank FIL_NR in the copy shows it was
  // cleared. The demo has two companies, hence the new one is record 3 and folder FIRMA3.
  auto l = evalMit({"SYSDAT->(RLOCK()), SYSDAT->FIL_NR := \"07\", SYSDAT->(DBUNLOCK())",
                    "opendbf(\"QXFIRMA\"), FIRMA->(DBGOTO(1))", maske("Neue Firma GmbH", "NEU", "FIRMA1"),
                    "VerwMan_Neu()", "FIRMA->(DBGOTO(3)), FIRMA->AKTIV + FIRMA->ABSCHLUSS + TRIM(FIRMA->NAME)"},
                   kMelde);
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "1") << output_;
  EXPECT_EQ(l.back(), "\"JJNeue Firma GmbH\"") << output_;
  // Only S accounts, no bank details, all 14 period entries turned from P0 to PD, and layout 1
  // alone. QXMENU is passed over in the catalogue loop but still made, empty, from the folder
  // listing.
  EXPECT_EQ(lese(path("QX5/FIRMA3")),
            "['S'] 29\n0 0\n0 14\n['1'] True\n'' Neue Firma GmbH NEU \\QX5\\FIRMA3\\\n0 0\n");
  EXPECT_NE(lies("QX5/FIRMA3/QXFIRMA.INI").find("// REM #MACRO aus der Vorlage"), std::string::npos);
  const std::string log = lies("QX5/FIRMA1/QXMANDANTNEU.LOG");
  EXPECT_NE(log.find("\r\nQXKTO.DBF KTO\r\n"), std::string::npos) << log;
  // The started program runs on its own, so its file is awaited for up to 30 seconds.
  for (int i = 0; i < 300 && !std::filesystem::exists(path("QX5/TEMP/START.TXT")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(lies("QX5/TEMP/START.TXT"), "/D=R:INDEX/F=FIRMA3");
}

TEST_F(NeuerMandant, DebtorsComeWithTheirAddressesAndBankDetailsOnRequest) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  // The cursor stands on company 2 while FIRMA1 is typed: the typed source counts, not the company
  // under the cursor.
  auto l = evalMit({"opendbf(\"QXFIRMA\"), FIRMA->(DBGOTO(2))", maske("Dritte GmbH", "DRITTE", "FIRMA1", "J"),
                    "VerwMan_Neu()"},
                   "");
  ASSERT_FALSE(l.empty()) << output_;
  EXPECT_EQ(l.back(), "1") << output_;
  const std::string out = lese(path("QX5/FIRMA3"));
  // Compares the first two lines only. Four debtor accounts join the 29 of the general ledger;
  // QXBANK is copied whole, not filtered by account kind.
  EXPECT_EQ(out.substr(0, out.find('\n', out.find('\n') + 1) + 1), "['D', 'S'] 33\n3 7\n") << out;
}

// Blank fields, a source that is no company folder of the installation: no
// folder, no company record.
TEST_F(NeuerMandant, BadInputMakesNothing) {
  // A blank field ends the run silently, before the source is looked at; an unknown or path-like
  // source brings the message.
  struct Fall {
    const char *name, *kurz, *quelle;
    bool meldung;
  } faelle[] = {{"", "NEU", "FIRMA1", false},      {"Neu GmbH", "", "FIRMA1", false},
                {"Neu GmbH", "NEU", "", false},     {"Neu GmbH", "NEU", "FIRMA9", true},
                {"Neu GmbH", "NEU", "..\\\\QX5", true}, {"Neu GmbH", "NEU", "TEMP", true}};
  for (const auto& f : faelle) {
    auto l = eval({"opendbf(\"QXFIRMA\"), FIRMA->(DBGOTO(1))", maske(f.name, f.kurz, f.quelle), "VerwMan_Neu()",
                   "GuiTestLog()", "FIRMA->(LASTREC())"});
    ASSERT_EQ(l.size(), 5u) << f.quelle << output_;
    EXPECT_EQ(l[2], "0") << f.name << "/" << f.kurz << "/" << f.quelle << output_;
    EXPECT_EQ(l[3].find("kein vorhandener Mandant") != std::string::npos, f.meldung) << f.quelle << l[3];
    EXPECT_EQ(l[4], "2") << f.quelle;
    EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA3"))) << f.quelle;
  }
}

// A step that fails: the clerk reads which, the company stays inactive and
// no index run is started for it.
TEST_F(NeuerMandant, AFailedStepLeavesTheCompanyInactiveAndSaysSo) {
  // A table missing in the source is skipped when the structures are made, so only the export of
  // the first layout fails and the message names this one table.
  std::filesystem::remove(path("QX5/FIRMA2/QXBZPOS.DBF"));
  auto l = evalMit({"opendbf(\"QXFIRMA\"), FIRMA->(DBGOTO(1))", maske("Neu GmbH", "NEU", "FIRMA2"), "VerwMan_Neu()",
                    "GuiTestLog()", "FIRMA->(DBGOTO(3)), FIRMA->AKTIV"},
                   kMelde);
  ASSERT_EQ(l.size(), 5u) << output_;
  EXPECT_EQ(l[2], "0") << output_;
  // The program writes the umlaut as the single byte 84 hex; the test log returns it in UTF-8.
  EXPECT_NE(l[3].find("nicht vollst\xC3\xA4ndig angelegt (QXBZPOS.DBF) und bleibt inaktiv"), std::string::npos) << l[3];
  EXPECT_EQ(l[4], "\"N\"");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/START.TXT")));
}

}  // namespace
}  // namespace qx::fibu::firma::test
