// The statement import's reader and transfer through qxeval on a copy of
// the demo company: its two MT940 files of 1200 (CR LF and LF line ends, a
// reversal, a turnover of April) read and moved into SIC\, their March
// turnovers taken into 2024/03 beside the lines there, April named; the
// same files read once more add nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class BankImportDemo : public FibuDemo {};

const char* const kLesen =
    "cSicDirSta := '', cPeriode := '202403', nAnzImport := 0, cHinWeisPeriode := '', BV_CREATEZWI(), "
    "opendbf('QXBVALLE', 'BVALLE'), BV_STAREAD(cQXVerzeichniss + 'BANK\\'), BVZWI->(LASTREC())";
const char* const kUebernahme =
    "INFO->(DBSETORDER(1), DBSEEK('P0202403')), cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), "
    "opendbf('QXBVK', 'BVK'), BV_AKTSATZ('0532013000', '1200   '), "
    "LTRIM(STR(nAnzImport)) + '|' + cHinWeisPeriode + '|' + LTRIM(STR(BVK->(LASTREC())))";
const char* const kZeilen =
    "cL := '', BVK->(DBGOTOP(), DBEVAL({|| cL := cL + BVK->TAG + BVK->LFDNR + STR(BVK->UMSATZ, 9, 2) + '/' + "
    "TRIM(BVK->TEXT) + ';'}, {|| BVK->TAG $ '05 12 13 22'})), cL";

TEST_F(BankImportDemo, TheDemoStatementsComeInOnceAndTheirFilesGoIntoSic) {
  const auto r = eval({kLesen, kUebernahme, kZeilen});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "5") << output_;
  // four March turnovers, one of them a reversal (a credit); the April fee
  // stays in the work table and is named
  EXPECT_EQ(r[1], "\"4|2404|14\"") << output_;
  EXPECT_EQ(r[2],
            "\"05  1  1190.00/Mueller GmbH;05  2     0.00/RE 2024-001;05  3     0.00/GUTSCHRIFT;"
            "12  1  -250.00/Hausverwaltung Nord;12  2     0.00/Miete Maerz;12  3     0.00/UEBERWEISUNG;"
            "13  1   250.00/Miete Maerz zurueck;13  2     0.00/RUECKUEBERWEISUNG;"
            "22  1   500.00/zahlung Filiale Innenstadt;\"")
      << output_;
  const fs::path bank = path("QX5/FIRMA1/BANK");
  EXPECT_FALSE(fs::exists(bank / "KA0012.STA"));
  EXPECT_TRUE(fs::exists(bank / "SIC/KA0012.STA"));
  EXPECT_TRUE(fs::exists(bank / "SIC/KA0013.STA"));
  // an independent reader sees the lines as written: the new heads of the
  // import with their statement numbers, value dates and amounts
  std::string py;
  ASSERT_EQ(os::test::runProgram({"/usr/bin/python3", "-c",
                                  "import sys\nfrom dbfread import DBF\n"
                                  "for r in DBF(sys.argv[1], encoding='cp850'):\n"
                                  "  if r['UMSATZ'] and r['TAG'] in ('05','12','13','22'):\n"
                                  "    print(r['TAG'], r['LFDNR'].strip(), r['AUSZUGNR'], r['VALUTA'], '%.2f' % r['UMSATZ'])\n",
                                  path("QX5/FIRMA1/202403/QXBVK.DBF").string()},
                                 py, true),
            0)
      << py;
  EXPECT_EQ(py,
            "05 1 00012/001 05.03.24 1190.00\n12 1 00012/001 12.03.24 -250.00\n"
            "13 1 00012/001 13.03.24 250.00\n22 1 00013/001 22.03.24 500.00\n");

  // the same files once more: every turnover is one of a line already there
  for (const char* f : {"KA0012.STA", "KA0013.STA"}) fs::copy_file(bank / "SIC" / f, bank / f);
  fs::remove(bank / "SIC/KA0012.STA");
  fs::remove(bank / "SIC/KA0013.STA");
  const auto z = eval({kLesen, kUebernahme, kZeilen});
  ASSERT_EQ(z.size(), 3u) << output_;
  EXPECT_EQ(z[0], "5") << output_;
  EXPECT_EQ(z[1], "\"0|2404|14\"") << output_;
  EXPECT_EQ(z[2], r[2]) << output_;
}

}  // namespace
}  // namespace qx::fibu::test
