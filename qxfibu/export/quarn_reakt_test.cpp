// The re-activation of transferred bookings on the demo company without
// its bookings: lines of March 2024 with known entry stamps, the period's
// marks 10.03.2024 12:00:00 (main) and 11.03.2024 08:00:00 (branches), the
// form worked by the script (Space marks, F9 re-activates, F7/F8 change
// the period), the journal read back through qxeval.
#include <string>
#include <vector>

#include "qxfibu/export/quarn_test_util.h"

namespace qx::fibu::test {
namespace {

constexpr const char* kF7 = "65654";
constexpr const char* kF9 = "65656";

// A journal line of March 2024 (BUCH open): kind, branch, entry stamp.
std::string zeile(const char* art, const char* fil, const char* stempel, const char* beleg) {
  const std::string s(stempel);
  return std::string("BUCH->(DBAPPEND(), BUCH->ART := '") + art + "', BUCH->PERIODE := '202403', BUCH->SOLL := "
         "'10000', BUCH->HABEN := '8400', BUCH->BETRAG := 10, BUCH->BEL_NR := '" + beleg + "', BUCH->FIL_NR := '" +
         fil + "', BUCH->EIN_DAT := '" + s.substr(0, 8) + "', BUCH->EIN_UHR := '" + s.substr(8) + "', DBUNLOCK())";
}

constexpr const char* kMarken =
    "aQuarnDBI := INISet(INISet({}, 'PARAMETER', 'DATZEITLETZT-BUCHUNGEN-202403', '20240310120000'), 'PARAMETER', "
    "'DATZEITLETZT-BUCHUNGEN-202403-FILIAL', '20240311080000')";

class QuarnReakt : public OhneBuchungen<QuarnDemo> {
 protected:
  void SetUp() override {
    OhneBuchungen<QuarnDemo>::SetUp();
    auto r = evalM({"OPENPERIODE(2024, 3, ''), " + zeile("DR", "", "20240310115959", "B1") + ", " +
                    zeile("DR", "", "20240310120000", "B2") + ", " + zeile("DR", "001", "20240311080000", "B3") + ", " +
                    zeile("DR", "001", "20240311080001", "B4") + ", " + zeile("SA", "", "20240101000000", "B5") + ", " +
                    zeile("KR", "", "20240301000000", "B6") + ", CLOSEPERIODE()"});
    ASSERT_EQ(r.size(), 1u) << output_;
  }
  // The form on the working date with the keys; then each line's stamp.
  std::vector<std::string> reakt(const std::string& datum, const std::string& tasten, const std::string& vorher = ".T.") {
    return evalM({"GuiTestClock(36000, '" + datum.substr(6, 4) + datum.substr(3, 2) + datum.substr(0, 2) +
                      "'), cp_datum := '" + datum + "', c_hwahl := 'W/7', " + kMarken + ", " + vorher +
                      ", GuiTestScript({" + tasten + "}), QxQuarn_ReAktDisplay()",
                  "OPENPERIODE(2024, 3, ''), cX := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cX += "
                  "TRIM(BEL_NR) + '=' + EIN_DAT + EIN_UHR + ' '})), CLOSEPERIODE(), cX"});
  }
};

// The lines shown: main-site lines before the main mark, branch lines up
// to the branch mark, never a line of another kind than D or K.
TEST_F(QuarnReakt, TheListShowsWhatEarlierTransfersTook) {
  auto r = evalM({std::string(kMarken) + ", cDatZeitLastTransfer := '20240310120000', cDatZeitLastFilial := "
                  "'20240311080000', OPENPERIODE(2024, 3, ''), cX := '', BUCH->(DBSETORDER(0), DBGOTOP(), "
                  "DBEVAL({|| cX += IF(QxQuarn_ReAktFilter(), 'J', 'N')})), CLOSEPERIODE(), cX"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"JNJNNJ\"");
}

// Two lines marked (the first marked twice is unmarked again, then marked
// once more) and re-activated: they get the working date and time, the
// message counts them, the others keep their stamps.  The next booking
// export takes them with the lines it takes anyway (B2 at the main mark,
// B4 after the branch mark).
TEST_F(QuarnReakt, TheMarkedLinesGetTheWorkingDateAndTime) {
  auto r = reakt("31.03.2024", std::string("32, 32, 32, 65576, 32, ") + kF9 + ", 13, 27");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(meldungen_, "2 Buchungen f\xc3\xbcr Transfer reaktiviert\n") << output_;
  EXPECT_EQ(r[1],
            "\"B1=20240331100000 B2=20240310120000 B3=20240331100000 B4=20240311080001 B5=20240101000000 "
            "B6=20240301000000 \"");
  // The next booking export of March takes them again.
  auto e = evalM({"GuiTestClock(36000, '20240331'), cp_datum := '31.03.2024', " + std::string(kMarken) +
                      ", aExcINI := INIRead('QxQuarn.INI'), cMandant := 'M1', cProtokollDatei := "
                      "QxGetDir('QuarnTransfer.log'), aFelder := {}, QxDirMake(cQXLaufwerk + cQXVerzeichniss + "
                      "'QUARN\\'), QxQuarn_CreateDBF('BUCHUNGEN')",
                  "QxQuarn_BuchungenErmitteln(cQXLaufwerk + cQXVerzeichniss + 'QUARN\\QXNEU_QBUCHUNG.DBF', '202403', "
                  "'202403')"});
  ASSERT_EQ(e.size(), 2u) << output_;
  EXPECT_EQ(lies("QUARN/QXNEU_QBUCHUNG.DBF", {"BELEGNR"}), "8\nB1\nB1\nB2\nB2\nB3\nB3\nB4\nB4");
}

// Nothing marked: the message, nothing changes.  A working date before the
// period's mark would leave the lines counted as transferred: refused.  A
// locked and a committed period are refused as well.
TEST_F(QuarnReakt, ReactivationIsRefusedWhereItWouldChangeNothingOrTooMuch) {
  const std::string unveraendert =
      "\"B1=20240310115959 B2=20240310120000 B3=20240311080000 B4=20240311080001 B5=20240101000000 "
      "B6=20240301000000 \"";
  auto r = reakt("31.03.2024", std::string(kF9) + ", 13, 27");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(meldungen_, "Keine Buchungen markiert!\n");
  EXPECT_EQ(r[1], unveraendert);

  r = reakt("05.03.2024", std::string("32, ") + kF9 + ", 13, 27");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_NE(meldungen_.find("keine Reaktivierung!"), std::string::npos) << meldungen_;
  EXPECT_EQ(r[1], unveraendert);

  r = reakt("31.03.2024", std::string("32, ") + kF9 + ", 13, 27",
            "QXSEEK('INFO', 1, 'P0202403'), INFO->(RLOCK(), INFO->TEXT := 'J', DBUNLOCK())");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(meldungen_, "Die Periode 2024/03 ist gesperrt: keine Reaktivierung!\n");
  EXPECT_EQ(r[1], unveraendert);

  // committed: the period's committed copy of its journal beside it
  evalM({"QXSEEK('INFO', 1, 'P0202403'), INFO->(RLOCK(), INFO->TEXT := ' ', DBUNLOCK())"});
  std::filesystem::copy_file(path("QX5/FIRMA1/202403/QXBUCH.DBF"), path("QX5/FIRMA1/202403/QXBUCH_TRA.DBF"));
  r = reakt("31.03.2024", std::string("32, ") + kF9 + ", 13, 27");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(meldungen_, "Die Periode 2024/03 ist festgeschrieben: keine Reaktivierung!\n");
  EXPECT_EQ(r[1], unveraendert);
}

// A period that is not registered: the message, no form.  Changing the
// period clears the marks: a line marked in March and F7 to February
// re-activates nothing there.
TEST_F(QuarnReakt, ThePeriodMustBeRegisteredAndChangingItClearsTheMarks) {
  auto r = reakt("15.06.2031", "27");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(meldungen_, "Aktuelle Periode nicht angelegt!\n");
  r = reakt("31.03.2024", std::string("32, ") + kF7 + ", " + kF9 + ", 13, 27");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(meldungen_, "Keine Buchungen markiert!\n") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
