// The company table and the system record: defined once, QXFIRMA in the main
// data folder (shared by the companies), QXSYSDAT in each company folder;
// the demo registers its companies with their folders, and an independent
// reader (python3-dbfread) reads both tables.
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

TEST(FirmaTabellen, FieldsOfTheCompanyTableAndTheSystemRecord) {
  struct Fall {
    const char *t, *f;
    char type;
    int minLen;
  } faelle[] = {{"QXFIRMA", "NAME", 'C', 30},     {"QXFIRMA", "VERZEICH", 'C', 40}, {"QXFIRMA", "AKTIV", 'C', 1},
                {"QXFIRMA", "GRP_SPERRE", 'C', 26}, {"QXFIRMA", "ABSCHLUSS", 'C', 1}, {"QXFIRMA", "TAUSCHLAUF", 'C', 1},
                {"QXSYSDAT", "FIRMA_NAME", 'C', 30}, {"QXSYSDAT", "FIRMA_DISP", 'C', 9}, {"QXSYSDAT", "LW_QX", 'C', 40},
                {"QXSYSDAT", "FIL_NR", 'C', 1},      {"QXSYSDAT", "FW_AKTFW", 'C', 3},  {"QXSYSDAT", "FW_AKTKODE", 'C', 3},
                {"QXSYSDAT", "SVOR_LETZT", 'N', 2},  {"QXSYSDAT", "AMT", 'C', 1},       {"QXSYSDAT", "MO_PORT", 'C', 1},
                {"QXSYSDAT", "PFAD_EXCEL", 'C', 40}};
  for (const auto& f : faelle) {
    const table::FieldDef* d = feld(f.t, f.f);
    ASSERT_NE(d, nullptr) << f.t << "->" << f.f;
    EXPECT_EQ(d->type, f.type) << f.t << "->" << f.f;
    EXPECT_GE(d->len, f.minLen) << f.t << "->" << f.f;
  }
  EXPECT_EQ(tabelle("QXFIRMA")->alias, "FIRMA");
  EXPECT_EQ(tabelle("QXSYSDAT")->alias, "SYSDAT");
  EXPECT_EQ(tabelle("QXSYSDAT")->dir, "");
}

class FirmaDemo : public test::FibuDemo {};

// The company table opens from the main data folder by its catalogue name;
// the demo's own company is record 1, its folder the running data folder.
TEST_F(FirmaDemo, TheCompanyTableLiesInTheMainFolderAndNamesTheDemoCompany) {
  const auto l = eval({"opendbf(\"QXFIRMA\")", "FIRMA->(LASTREC()) > 0",
                       "FIRMA->(DBGOTO(1)), TRIM(FIRMA->VERZEICH) == cQXVerzeichniss",
                       "FIRMA->AKTIV + FIRMA->ABSCHLUSS", "SYSDAT->(FIELDPOS(\"FIRMA_DISP\")) > 0",
                       "TRIM(SYSDAT->FW_AKTFW)"});
  ASSERT_EQ(l.size(), 6u) << output_;
  EXPECT_EQ(l[0], "\"R:\\QX5\\\"") << output_;
  EXPECT_EQ(l[1], ".t.");
  EXPECT_EQ(l[2], ".t.") << output_;
  EXPECT_EQ(l[3], "\"JJ\"");
  EXPECT_EQ(l[4], ".t.");
  EXPECT_EQ(l[5], "\"EUR\"");
}

TEST_F(FirmaDemo, AnIndependentReaderReadsTheCompanyTables) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  const std::string skript =
      "import sys\n"
      "from dbfread import DBF\n"
      "d = sys.argv[1]\n"
      "for r in DBF(d + '/QXFIRMA.DBF', encoding='cp850'):\n"
      "    print(r['VERZEICH'].strip(), r['AKTIV'], r['NAME'].strip())\n"
      "s = list(DBF(d + '/FIRMA1/QXSYSDAT.DBF', encoding='cp850'))\n"
      "print(len(s), s[0]['FIRMA_NAME'].strip(), s[0]['FW_AKTFW'])\n";
  os::test::writeFile(path("lies.py").string(), skript);
  std::string out;
  ASSERT_EQ(os::test::runProgram({"/usr/bin/python3", path("lies.py").string(), path("QX5").string()}, out), 0)
      << out;
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "\\QX5\\FIRMA1\\ J Demo GmbH\n") << out;
  EXPECT_NE(out.find("1 Demo GmbH EUR\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace qx::fibu
