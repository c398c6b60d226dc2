// The laptop switch and the offer numbering it continues.
#include "basics/filial/fillaptop.h"

#include <gtest/gtest.h>

#include "basics/filial/filial_testutil.h"
#include "basics/function/dialogs/dialogs.h"

namespace qx::filial {
namespace {

using lang::Value;

// Swaps the base fixture's SYSDAT and FILSYS for small tables of its own and adds ANGK, so
// SetLapTop finds its three aliases open and has no table to open or close itself.
class Laptop : public test::FilialTables {
 protected:
  void SetUp() override {
    FilialTables::SetUp();
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);
    // The switch pauses 0.5 and then 5 seconds behind its boxes; the empty action replaces these
    // waits.
    dialogs::setPauseAction([](double) {});
    closedbfAlias("SYSDAT");
    fill(makeTable("QXSYSDAT", {{"FIL_NR", 'C', 3, 0}, {"LFDNR_A", 'N', 8, 0}}, {}, "SYSDAT"),
         {{Value("1"), Value(0)}});
    closedbfAlias("FILSYS");
    table::WorkArea& fs = makeTable("QXFILSYS", {{"GSTELLE", 'C', 10, 0}, {"GSTELLE_NR", 'C', 3, 0},
                                                 {"HIER", 'C', 10, 0}, {"EXP_WRITE", 'C', 60, 0},
                                                 {"EXP_LW", 'C', 60, 0}, {"IMP_READ", 'C', 60, 0},
                                                 {"IMP_LW", 'C', 60, 0}},
                                    {}, "FILSYS");
    // EXP_WRITE is in lower case to show the upper-casing before the rename; IMP_READ carries no
    // folder word and has to come through unchanged.
    fill(fs, {{Value("Z"), Value("Z"), Value("LAPTOP0"), Value("\\qx\\laptop0\\export\\"), Value("\\QX\\LAPTOP0\\EXP"),
               Value("\\FIL\\TRANS\\"), Value("\\QX\\LAPTOP0\\IMP")}});
    // The B offer 0000900 is higher than both A numbers and must not count. The blank A number
    // sorts ahead of 0000100 and is skipped, so the walk ends on 0000102.
    fill(makeTable("QXANGK", {{"FART", 'C', 1, 0}, {"NUMMER", 'C', 7, 0}}, {"FART+NUMMER"}, "ANGK"),
         {{Value("A"), Value("0000100")}, {Value("B"), Value("0000900")}, {Value("A"), Value("0000102")},
          {Value("A"), Value("")}});
  }
  void TearDown() override {
    dialogs::setPauseAction({});
    dialogs::setConfirmBoxesAtOnce(false);
    dialogs::reset();
    FilialTables::TearDown();
  }
};

TEST_F(Laptop, TheSwitchRenamesTheFolderWordAndSetsTheNumbers) {
  SetLapTop("7");
  table::areaByAlias("SYSDAT")->goTo(1);
  EXPECT_EQ(feld("SYSDAT", "FIL_NR"), "7");
  EXPECT_EQ(feld("SYSDAT", "LFDNR_A"), "103") << "the highest offer number plus one";
  table::areaByAlias("FILSYS")->goTo(1);
  EXPECT_EQ(feld("FILSYS", "HIER"), "LAPTOP7");
  EXPECT_EQ(feld("FILSYS", "EXP_WRITE"), "\\QX\\LAPTOP7\\EXPORT\\") << "upper-cased, then renamed";
  EXPECT_EQ(feld("FILSYS", "EXP_LW"), "\\QX\\LAPTOP7\\EXP");
  EXPECT_EQ(feld("FILSYS", "IMP_READ"), "\\FIL\\TRANS\\");
  EXPECT_TRUE(table::areaByAlias("FILSYS")->lockList().empty());
  const auto crt = dialogs::crtHistory();
  ASSERT_FALSE(crt.empty());
  EXPECT_NE(crt.back().find("Laptop 7  umgestellt !"), std::string::npos);
  // The old word is compared as given: in lower case it replaces nothing.
  SetLapTop("8", "laptop7");
  // HIER is built outright from the new number, so it changes although the old word matches
  // nothing; the folders go through the replacement and keep LAPTOP7.
  EXPECT_EQ(feld("FILSYS", "HIER"), "LAPTOP8");
  EXPECT_EQ(feld("FILSYS", "EXP_LW"), "\\QX\\LAPTOP7\\EXP");
}

TEST_F(Laptop, AHeadOfficeIsNeverSwitchedAndNoOfferGivesOne) {
  table::WorkArea& sys = *table::areaByAlias("SYSDAT");
  sys.goTo(1);
  ASSERT_TRUE(sys.rlock());
  sys.put("FIL_NR", Value("Z"));
  sys.unlock();
  SetLapTop("7");
  EXPECT_EQ(feld("FILSYS", "HIER"), "LAPTOP0");
  EXPECT_EQ(feld("SYSDAT", "FIL_NR"), "Z");
  // The empty history shows that the return came before the offer numbering too, which would have
  // left a box of its own.
  EXPECT_TRUE(dialogs::crtHistory().empty());
  closedbfAlias("ANGK");
  fill(makeTable("QXANGK", {{"FART", 'C', 1, 0}, {"NUMMER", 'C', 7, 0}}, {"FART+NUMMER"}, "ANGK"),
       {{Value("B"), Value("0000900")}});
  // The seek for A finds no A offer, so the walk ends at once without a number; the empty text
  // converts to 0, and 0 + 1 is stored.
  AngebotsNummerErmitteln();
  sys.goTo(1);
  EXPECT_EQ(feld("SYSDAT", "LFDNR_A"), "1");
}

TEST_F(Laptop, ACopyWithoutOfferNumbersIsSwitchedWhole) {
  // The accounting's system record has no offer number: the switch still
  // rewrites the counterpart's folders (it stopped half-way before).
  closedbfAlias("SYSDAT");
  // A blank FIL_NR does not count as a head office, so the switch goes ahead.
  fill(makeTable("QXSYSDAT", {{"FIL_NR", 'C', 3, 0}}, {}, "SYSDAT"), {{Value("")}});
  closedbfAlias("ANGK");
  SetLapTop("7");
  table::areaByAlias("SYSDAT")->goTo(1);
  EXPECT_EQ(feld("SYSDAT", "FIL_NR"), "7");
  table::areaByAlias("FILSYS")->goTo(1);
  EXPECT_EQ(feld("FILSYS", "HIER"), "LAPTOP7");
  EXPECT_EQ(feld("FILSYS", "EXP_LW"), "\\QX\\LAPTOP7\\EXP");
  const auto crt = dialogs::crtHistory();
  ASSERT_FALSE(crt.empty());
  EXPECT_NE(crt.back().find("Laptop 7  umgestellt !"), std::string::npos);
}

}  // namespace
}  // namespace qx::filial
