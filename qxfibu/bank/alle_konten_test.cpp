// The overview of all statement accounts through qxeval on a copy of the
// demo company: the import of the working date's period and the one before
// (mode 2), the statement lines of an account of no company open, and a
// company folder off the data drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class BankAlleKonten : public FibuDemo {};

const char* const kStempel =
    "opendbf('QXBVALLE', 'BVALLE'), BVALLE->(DBGOTO(1)), BVALLE->(L_PERIODE + '|' + LTRIM(STR(L_ANZBUCH)) + '|' + "
    "LTRIM(STR(ANZBUCH)) + '|' + LTRIM(STR(L_SALDO, 14, 2)))";

TEST_F(BankAlleKonten, TheImportRunsForTheWorkingDatesPeriodAndTheMonthBefore) {
  // January: 2024/01 (the register has no 2023/12) is locked, so the run
  // without a window imports nothing: the stamp and the files stay
  auto r = eval({"cp_datum := '15.01.2024', QxBuchBankSalden(2)", kStempel});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "\"202403|0|0|0.00\"");
  EXPECT_FALSE(fs::exists(path("QX5/FIRMA1/BANK/SIC/QXBVZWI.DBF")));
  EXPECT_TRUE(fs::exists(path("QX5/FIRMA1/BANK/KA0012.STA")));
  // February, not locked: nothing of it in the files, the account stamped
  // once as it had no balance yet
  r = eval({"cp_datum := '15.02.2024', QxBuchBankSalden(2)", kStempel});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "\"202402|0|0|0.00\"");
  EXPECT_TRUE(fs::exists(path("QX5/FIRMA1/BANK/SIC/QXBVZWI.DBF")));
  EXPECT_TRUE(fs::exists(path("QX5/FIRMA1/BANK/SIC/KA0012.STA")));
  // April: 2024/04 is locked, so the run without a window leaves it (the
  // April fee stays carried over); the March turnovers from the carry-over
  // into 2024/03
  r = eval({"cp_datum := '15.04.2024', QxBuchBankSalden(2)", kStempel,
            "QXSEEK('INFO', 1, 'P0202404'), DBUSEAREA(.T., , cQXLaufwerk + TRIM(INFO->TEXT1) + 'QXBVK.DBF', 'X'), "
            "X->(LASTREC())"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"202403|4|4|28407.50\"");
  EXPECT_EQ(r[2], "0") << output_;
}

TEST_F(BankAlleKonten, AnAccountOfNoOpenCompanyAndAFolderOffTheDataDriveAreRefused) {
  std::string out;
  qxeval({"opendbf('QXBVALLE', 'BVALLE'), BVALLE->(DBAPPEND(), KONTONR := '9999', DIRBANK := '..\\ANDERS\\', "
          "STA_DIR := cQXVerzeichniss + 'BANK\\', DBUNLOCK()), opendbf('QXBVSYS', 'BVSYS'), BV_KTAUSZ()"},
         out, {.mitFehlern = true});
  EXPECT_NE(out.find("Mandant Falsch ! oder keine Berechtigung"), std::string::npos) << out;
  out.clear();
  // the folder's statement files are not read for it (the account of
  // record 1 reads the same folder first, so it is put after it)
  qxeval({"QXSEEK('INFO', 1, 'P0202403'), cPeriode := '202403', cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), "
          "opendbf('QXBVALLE', 'BVALLE'), BVALLE->(DBGOTO(1), RLOCK(), STA_DIR := '', DBUNLOCK()), BV_IMPORT(2)"},
         out, {.mitFehlern = true});
  EXPECT_NE(out.find("Das Firmenverzeichnis ..\\ANDERS\\ des Bankkontos 9999 liegt nicht auf dem Datenlaufwerk"),
            std::string::npos)
      << out;
  EXPECT_TRUE(fs::exists(path("QX5/FIRMA1/BANK/KA0012.STA")));
  EXPECT_FALSE(fs::exists(path("QX5/FIRMA1/BANK/QXBVIMP.LCK")));
}

}  // namespace
}  // namespace qx::fibu::test
