// Booking types, associations, VAT-return positions and rebate groups on
// the demo company, through the masks as a clerk types them: the keys an
// association is stored under, the settlement account that must be a
// general-ledger account, the rebate group's key, and what is refused.
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

using Buchungsarten = DefinitionDemo;

const char* kVerbaende =
    "cZ := '', INFO->(DBEVAL({|| cZ := cZ + TRIM(INFO->KEY1) + '|' + TRIM(INFO->KEY2) + '|' + TRIM(INFO->TEXT1) + ';'}, "
    "{|| INFO->ART == 'BA' .AND. INFO->TEXT == 'V'})), cZ";

// The association mask: name, settlement account, group, booking text.
TEST_F(Buchungsarten, AnAssociationAndItsSettlementAccount) {
  auto r = evalM({"cVerbandArt := 'DSG'", "GuiTestScript({'Factoring Bank AG', 13, '1200', 13, 'FACT', 13, {'CLICK', 'Speichern'}})",
                  "Def_Verband(28)", kVerbaende,
                  // Changing it shows the group without its prefix.
                  "QXSEEK('INFO', 1, 'BADSG1200'), GuiTestScript({{'EVAL', 'cGr := INFO->KEY2'}, '', 13, '', 13, '', "
                  "13, {'CLICK', 'Speichern'}}), Def_Verband(-1), TRIM(cGr)",
                  // A debtor account as settlement account: the new one goes.
                  "GuiTestScript({'Debitor', 13, '10000', 13, 'X', 13, {'CLICK', 'Speichern'}, 13}), Def_Verband(28)",
                  kVerbaende,
                  // The changed one onto an empty account keeps what it held.
                  "QXSEEK('INFO', 1, 'BADSG1200'), GuiTestScript({'Anders', 13, '       ', 13, '', 13, {'CLICK', 'Speichern'}, 13}), "
                  "Def_Verband(-1)",
                  kVerbaende});
  ASSERT_EQ(r.size(), 9u) << output_ << meldungen_;
  // the new one beside the demo's association and factoring company
  EXPECT_EQ(r[3], "\"DSG1200|QXFACT|Factoring Bank AG;DSG1590|QXVERB|Verbandzahlung;DSGFACT|QXFACT|Factoring;\"")
      << output_;
  EXPECT_EQ(r[4], "\"FACT\"") << output_;
  EXPECT_EQ(r[6], r[3]) << output_;
  EXPECT_EQ(r[8], r[3]) << output_;
}

TEST_F(Buchungsarten, BookingTypesAndVatPositions) {
  const char* zaehlen = "nN := 0, INFO->(DBEVAL({|| nN++}, {|| INFO->ART == 'BA'})), nN";
  auto r = evalM({zaehlen, "GuiTestScript({27}), Def_BuchArt(28)", zaehlen,
                  "INFO->(DBGOTO(LASTREC())), '[' + TRIM(INFO->ART + INFO->KEY1 + INFO->TEXT1) + ']'",
                  "GuiTestScript({'MIE', 13, {'CLICK', 'Speichern'}, 13}), Def_BuchArt(28)", zaehlen,
                  "QXSEEK('INFO', 1, 'BAGEH'), GuiTestScript({'N'}), Def_BuchArt(-6)", "QXSEEK('INFO', 1, 'BAGEH')",
                  "GuiTestScript({'81', 13, 'Doppelt', 13, {'CLICK', 'Speichern'}, 13}), Def_UVAPos(28)",
                  "nN := 0, INFO->(DBEVAL({|| nN++}, {|| INFO->ART == 'UV'})), nN"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[1], "0");
  // Left with Esc: a booking type with blank values stays.
  EXPECT_EQ(std::stoi(r[2]), std::stoi(r[0]) + 1) << output_;
  EXPECT_EQ(r[3], "\"[BA]\"");
  EXPECT_EQ(r[4], "0");
  EXPECT_EQ(r[5], r[2]) << "a second MIE is refused";
  EXPECT_EQ(r[6], "0") << "any other code asks the delete question";
  EXPECT_EQ(r[7], "\"\"") << "answered No: the booking type stays";
  EXPECT_EQ(r[9], "8") << output_;
  EXPECT_NE(meldungen_.find("schon vorhanden"), std::string::npos) << meldungen_;
}

// The rebate mask: group, rebate account, percentage.
TEST_F(Buchungsarten, RebateGroups) {
  const char* gruppen =
      "cZ := '', RAB->(DBEVAL({|| cZ := cZ + '[' + RAB->KONTONR + ']' + TRIM(RAB->RAB_KTONR) + STR(RAB->RAB_PROZ, 6, 2) + "
      "';'}, {|| LEFT(RAB->KONTONR, 1) == 'G'})), cZ";
  auto r = evalM({"opendbf('QXRAB'), cGr := ''", "GuiTestScript({'1234', 13, '8736', 13, '2.5', 13, {'CLICK', 'Speichern'}})",
                  "Def_GRab(28)", gruppen,
                  "RAB->(DBSEEK('G1234')), GuiTestScript({{'EVAL', 'cGr := cGruppe'}, 27}), Def_GRab(-1), cGr",
                  "GuiTestScript({'', 13, '8736', 13, '3', 13, {'CLICK', 'Speichern'}, 13}), Def_GRab(28)", gruppen,
                  "RAB->(DBSEEK('G1234')), GuiTestScript({'    ', 13, '', 13, '9', 13, {'CLICK', 'Speichern'}, 13}), "
                  "Def_GRab(-1)",
                  gruppen});
  ASSERT_EQ(r.size(), 9u) << output_;
  // the new group before the demo's group A1
  EXPECT_EQ(r[3], "\"[G1234  ]8736  2.50;[GA1    ]8736  2.50;[GA1    ]8400  1.00;\"") << output_;
  EXPECT_EQ(r[4], "\"1234\"") << output_;
  EXPECT_EQ(r[6], r[3]) << "a new group without number goes again";
  EXPECT_EQ(r[8], r[3]) << "a changed one keeps its number and values";
  EXPECT_NE(meldungen_.find("Bitte eine Gruppe eingeben"), std::string::npos) << meldungen_;
}

}  // namespace
}  // namespace qx::fibu::test
