// F7 in a date field of a classic entry mask opens the month calendar of
// the installation; the day chosen there goes into the field and is stored
// with the mask.
#include <gtest/gtest.h>

#include "basics/masken/classic/emaske_testutil.h"
#include "platform/gui/event.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::classic::test {
namespace {

using lang::Value;

// Puts a carriage return before every line feed. The input must have bare line feeds, since an
// existing carriage return would be doubled.
std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A mask source held in memory: it answers with the same records whatever mask is asked for, so
// the tests need no menu or mask tables. The mask has one label, one date field bound to cDatum
// and two buttons.
class DatumsMaske : public MaskenQuelle {
 public:
  std::optional<KopfSatz> kopf(std::string_view) override { return KopfSatz{2, 5, " 10", " 60", ""}; }
  std::string logSchalter(std::string_view) override { return ""; }
  std::vector<MenueSatz> texte(std::string_view, std::string_view) override {
    return {MenueSatz{"'Datum'", "", "", 5, 1, 1, 0, 1}};
  }
  std::vector<FeldSatz> felder(std::string_view, std::string_view) override {
    FeldSatz datum;
    datum.name = "cDatum";
    datum.flg = 10;
    datum.pict = "D()";
    datum.x = 1;
    datum.y = 10;
    return {datum};
  }
  // The save button carries -9, the value the tests find in n_lkey after F10; the cancel button
  // carries 27.
  std::vector<MenueSatz> knoepfe(std::string_view, std::string_view) override {
    return {MenueSatz{"'Speichern'", "=-9", "=-9", 9, 8, 2, 0, 11}, MenueSatz{"'Abbruch'", "=27", "=27", 9, 8, 20, 0, 12}};
  }
};

class KalenderImFeld : public LaufUmgebung {
 protected:
  void SetUp() override {
    LaufUmgebung::SetUp();
    write("k/QX5/FIRMA1/QXMENU.INI",
          "[PARAMETER]\r\nSCHRIFT = '10.Courier'\r\nBREITSCHRIFT = '12.Courier'\r\nZEICHENHOEHE = 16\r\n"
          "ZEICHENBREITE = 8\r\n");
    // The mask source is global and saetze_ dies with the fixture, so the previous source is kept
    // here and put back in TearDown before the base class cleans up.
    alteQuelle_ = maskenQuelle();
    MaskenQuelleSetzen(&saetze_);
    lang::declarePrivate("cDatum", Value("20240315"));
    lang::releasePublic("AP_Projekt");
  }
  void TearDown() override {
    MaskenQuelleSetzen(alteQuelle_);
    LaufUmgebung::TearDown();
  }
  DatumsMaske saetze_;
  MaskenQuelle* alteQuelle_ = nullptr;
};

// The function keys are numbered consecutively from kF1, so F7 is six above it and F10 nine.
constexpr int kF7 = gui::key::kF1 + 6, kF10 = gui::key::kF1 + 9;

TEST_F(KalenderImFeld, F7OpensTheCalendarAndTheChosenDayIsStored) {
  write("c/QX5/PROG/QXPROJEKT_KALENDER.MSK",
        crlf(os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/QXPROJEKT_KALENDER.MSK")));
  // The script is queued before the mask opens and is played while QXEMASK runs. Right moves the
  // calendar from the 15th to the 16th, Enter takes that day, EVAL records n_lkey before F10
  // overwrites it, and F10 ends the mask.
  gui::driver::script(Value::array({Value(kF7), Value(gui::key::kRight), Value(gui::key::kEnter),
                                    Value::array({Value("EVAL"), Value("cSeen := STR(n_lkey)")}), Value(kF10)}));
  lang::declarePrivate("cSeen", Value(""));
  QXEMASK("KUNDE", "");
  EXPECT_EQ(lang::getVariable("cSeen").text(), "        13");  // the calendar leaves its last key
  EXPECT_EQ(lang::getVariable("cDatum").text(), "20240316");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), -9);
}

TEST_F(KalenderImFeld, CancelLeavesTheField) {
  write("c/QX5/PROG/QXPROJEKT_KALENDER.MSK",
        crlf(os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/QXPROJEKT_KALENDER.MSK")));
  lang::declarePrivate("cSeen", Value(""));
  // 27 is Escape and closes only the calendar. The mask is still open afterwards, so F10 ends it
  // with -9 and the date keeps its old value.
  gui::driver::script(Value::array({Value(kF7), Value(27), Value::array({Value("EVAL"), Value("cSeen := STR(n_lkey)")}), Value(kF10)}));
  QXEMASK("KUNDE", "");
  EXPECT_EQ(lang::getVariable("cSeen").text(), "        27");
  EXPECT_EQ(lang::getVariable("cDatum").text(), "20240315");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), -9);
}

// Without the calendar's mask F7 leaves the field forward.
TEST_F(KalenderImFeld, WithoutTheCalendarMaskF7LeavesTheField) {
  // No calendar file is written in this test, which is what sets it apart from the two above; F10
  // must still end the mask with the date unchanged.
  gui::driver::script(Value::array({Value(kF7), Value(kF10)}));
  QXEMASK("KUNDE", "");
  EXPECT_EQ(lang::getVariable("cDatum").text(), "20240315");
}

}  // namespace
}  // namespace qx::classic::test
