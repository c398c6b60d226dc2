// The recording of a dunning run killed at every write of the table
// engine and started again the same day: the notices of three accounts are
// printed and kept, the recording is killed at its n-th write, and the
// clerk records the same proposals once more.  Each item must end with the
// level and date one uninterrupted recording gives it: an item raised
// before the kill is not raised a second level.
#include <gtest/gtest.h>

#include <filesystem>

#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

std::string posten(const char* nummer, const char* konto, const char* frist, double betrag, int stufe,
                   const char* mahnDat = "") {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := '") + nummer +
         "', RECH->KONTONR := '" + konto + "', RECH->SUCHKODE := 'S" + konto +
         "', RECH->DATUM := '20240101', RECH->FRIST := '" + frist + "', RECH->BETRAG := " + std::to_string(betrag) +
         ", RECH->MAHN_STUFE := " + std::to_string(stufe) + ", RECH->MAHN_DAT := '" + mahnDat +
         "', RECH->(DBCOMMIT()), RECH->(DBUNLOCK())";
}

constexpr const char* kUhr = "GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024', cMahnAusgabe := 'DATEI'";

// Every item and address of the three accounts as level/date.
constexpr const char* kStufen =
    "aS := {}, RECH->(DBSETORDER(0)), RECH->(DBGOTOP()), RECH->(DBEVAL({|| AADD(aS, TRIM(NUMMER) + ':' + "
    "STR(MAHN_STUFE, 1) + ':' + TRIM(MAHN_DAT))}, {|| LEFT(NUMMER, 1) == 'M'})), "
    "AEVAL({'10000', '10001', '10002'}, {|k| ADR->(DBSEEK(k)), AADD(aS, k + ':' + TRIM(ADR->MAHN_DAT))}), aS";

class MahnAbbruch : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {};

TEST_F(MahnAbbruch, ARecordingKilledAndRepeatedTheSameDayRaisesEachItemOnce) {
  // the proposals printed and kept (BELASSEN), not yet recorded
  auto r = eval({kUhr,
                 posten("M1", "10000", "20240115", 1000, 0), posten("M2", "10000", "20240201", 300, 1, "20240210"),
                 posten("M3", "10001", "20240201", 1200, 1, "20240220"), posten("M4", "10002", "20240110", 900, 0),
                 posten("M5", "10002", "20240120", 90, 2, "20240225"),
                 "QxStrfile('[SELEKTION]' + CHR(13) + CHR(10) + 'DRUCK = \"J\"' + CHR(13) + CHR(10) + '[WERTE]' + "
                 "CHR(13) + CHR(10) + 'BELASSEN = \"J\"' + CHR(13) + CHR(10), cQXLaufwerk + cQXVerzeichniss + "
                 "'QxMahnung.DBI', .F.)",
                 "GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Starten'}, {'CLICK', 'Drucken'}, "
                 "{'CLICK', 'Alle'}, 27}), QxMahnung()",
                 kStufen});
  ASSERT_EQ(r.size(), 9u) << output_;
  ASSERT_EQ(r.back(), "{\"M1:0:\",\"M2:1:20240210\",\"M3:1:20240220\",\"M4:0:\",\"M5:2:20240225\",\"10000:\","
                      "\"10001:\",\"10002:\"}")
      << output_;
  std::filesystem::copy(path("QX5/FIRMA1"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> buchen = {
      kUhr, "GuiTestScript({{'CLICK', 'Verbuchen'}, {'CLICK', 'Ja'}, 27}), QxMahnung()", kStufen};

  r = eval(buchen);
  ASSERT_EQ(r.size(), 3u) << output_;
  const std::string soll = r.back();
  ASSERT_EQ(soll, "{\"M1:1:20240315\",\"M2:2:20240315\",\"M3:2:20240315\",\"M4:1:20240315\",\"M5:3:20240315\","
                  "\"10000:20240315\",\"10001:20240315\",\"10002:20240315\"}")
      << output_;

  int getoetet = 0;
  for (int n = 1; n < 300; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    std::filesystem::remove_all(path("QX5/FIRMA1"));
    std::filesystem::copy(path("VORLAGE"), path("QX5/FIRMA1"), std::filesystem::copy_options::recursive);
    std::string out;
    const int rc = fibu::test::qxeval(buchen, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      break;
    }
    ++getoetet;
    r = eval(buchen);
    ASSERT_EQ(r.size(), 3u) << output_;
    EXPECT_EQ(r.back(), soll) << output_;
    if (HasFailure()) break;
  }
  EXPECT_GT(getoetet, 5) << "the recording was not killed at its writes";
}

}  // namespace
}  // namespace qx::fibu::listen
