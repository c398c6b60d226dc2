// The company folder's templates of the period tables (QXBUCH, QXKASBU,
// QXBUCH_TRA) on a company switched to the database server: the company's
// upload takes them to the server, and a new period's journal is made with
// the structure of the server's template when the folder holds none.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "qxfibu/common/server_firma_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class ServerVorlage : public ServerKopie {};

TEST_F(ServerVorlage, ANewPeriodsJournalTakesTheServersTemplate) {
  const fs::path firma = fs::path(srv_.path()) / "QX5/FIRMA1";
  for (const char* f : {"QXBUCH.DBF", "QXBUCH.NTX", "QXBUCH1.NTX", "QXKASBU.DBF", "QXKASBU.NTX", "QXBUCH_TRA.DBF",
                        "QXBUCH_TRA.DBT"})
    fs::remove(firma / f);
  // the upload of the company took the templates to the server
  aufServer([&] {
    const auto r = eval({"IF(QxXFile('R:\\QX5\\FIRMA1\\QXBUCH.DBF'), 'B', '-') + "
                         "IF(QxXFile('R:\\QX5\\FIRMA1\\QXKASBU.DBF'), 'K', '-') + "
                         "IF(QxXFile('R:\\QX5\\FIRMA1\\QXBUCH_TRA.DBF'), 'T', '-')"});
    ASSERT_EQ(r.size(), 1u) << output_;
    EXPECT_EQ(r[0], "\"BKT\"") << output_;
  });

  // The journal's template with a field of its own, made on the folder
  // copy, uploaded in place of the server's template and gone from the
  // folder again.
  const auto v = eval({"DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXBUCH.DBF', 'VB', .T., .T.), "
                       "aS := VB->(DBSTRUCT()), VB->(DBCLOSEAREA()), AADD(aS, {'VORLAGE', 'C', 3, 0}), "
                       "DBCREATE('R:\\QX5\\TEMP\\QXBUCHV.DBF', aS, 'DBFNTX'), STR(LEN(aS), 3)"});
  ASSERT_EQ(v.size(), 1u) << output_;
  const int felder = std::atoi(v[0].c_str() + 1);
  ASSERT_GT(felder, 10) << output_;
  const fs::path temp = fs::path(ntx_) / "QX5/TEMP";
  fs::copy_file(temp / "QXBUCHV.DBF", firma / "QXBUCH.DBF");
  if (fs::exists(temp / "QXBUCHV.DBT")) fs::copy_file(temp / "QXBUCHV.DBT", firma / "QXBUCH.DBT");
  aufServer([&] {
    const auto r = eval({"QxADSUpload('R:\\QX5\\FIRMA1\\QXBUCH.DBF', {}, .T.)"});
    ASSERT_EQ(r.size(), 1u) << output_;
  });
  fs::remove(firma / "QXBUCH.DBF");
  fs::remove(firma / "QXBUCH.DBT");

  aufServer([&] {
    const auto r = eval({"STR(VerwPER_NEU(1), 1) + TRIM(INFO->KEY1)",
                         "DBUSEAREA(.T., XP_ADS:oSession, 'R:\\QX5\\FIRMA1\\202502\\QXBUCH', 'NB', .T.), "
                         "STR(NB->(FCOUNT()), 3) + '|' + STR(NB->(FIELDPOS('VORLAGE')), 3)",
                         "DBUSEAREA(.T., XP_ADS:oSession, 'R:\\QX5\\FIRMA1\\202502\\QXKASBU', 'NK', .T.), "
                         "DBUSEAREA(.T., XP_ADS:oSession, 'R:\\QX5\\FIRMA1\\QXKASBU', 'VK', .T.), "
                         "cN := '', AEVAL(NK->(DBSTRUCT()), {|f| cN := cN + f[1] + f[2] + STR(f[3], 4) + STR(f[4], 3)}), "
                         "cV := '', AEVAL(VK->(DBSTRUCT()), {|f| cV := cV + f[1] + f[2] + STR(f[3], 4) + STR(f[4], 3)}), "
                         "IF(cN == cV .AND. LEN(cN) > 0, 'gleich', 'anders')"});
    ASSERT_EQ(r.size(), 3u) << output_;
    EXPECT_EQ(r[0], "\"1202502\"") << output_;
    char erwartet[16];
    std::snprintf(erwartet, sizeof erwartet, "\"%3d|%3d\"", felder, felder);
    EXPECT_EQ(r[1], erwartet) << output_;
    EXPECT_EQ(r[2], "\"gleich\"") << output_;
  });
  EXPECT_FALSE(fs::exists(firma / "202502/QXBUCH.DBF")) << "made on the server, not in the folder";
}

}  // namespace
}  // namespace qx::fibu::test
