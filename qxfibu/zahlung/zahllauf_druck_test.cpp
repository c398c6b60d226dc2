// The numbering of a payment run's print through qxeval on the demo
// company: the bank's last number in its "BK" record, a new number per
// payee and per full cheque, one number for an association, the record
// made when the bank has none; ErmScheckNr.
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class ZahllaufDruck : public FibuDemo {};

// The work table with payee 70000 on seven lines and 70001 on two.
const char* kZeilen =
    "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
    "AEVAL({'70000', '70000', '70000', '70000', '70000', '70000', '70000', '70001', '70001'}, {|k, i| "
    "SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(i, 6), SZAHL->KONTONR := k, SZAHL->ZAHLUNG := 10, "
    "SZAHL->(DBUNLOCK())}), cp_sbnr := '001', cBank := '1200   ', nMaxScheckPos := 5, cVerband := '   ', "
    "cDruckArt := 'S', SZAHL->(LASTREC())";

const char* kNummern =
    "cN := '', SZAHL->(DBGOTOP(), DBEVAL({|| cN := cN + RIGHT(TRIM(LFDNR), 2) + ' '})), cN + '|' + "
    "IF(QXSEEK('INFO', 1, 'BK' + cBank) <> 'EOF()' .AND. INFO->ART == 'BK', LEFT(INFO->TEXT2, 12), 'kein BK')";

TEST_F(ZahllaufDruck, NumbersPerPayeeAndChequeStoredInTheBanksRecord) {
  const std::vector<std::string> t = {
      kZeilen,
      // the bank's record with the last number 41
      "IF(QXSEEK('INFO', 1, 'BK' + cBank) <> 'EOF()' .AND. INFO->ART == 'BK', nil, (INFO->(DBAPPEND()), "
      "INFO->ART := 'BK', INFO->KEY1 := cBank)), INFO->(RLOCK()), INFO->TEXT2 := PADL('41', 12), INFO->(DBUNLOCK()), .T.",
      "SZAHL->(DBGOTOP()), GuiTestScript({{'CLICK', 'Speichern'}}), KZ_Druck(28)",
      kNummern,
      // further cheques of the payee: seven lines from its first (one), two from its sixth (none); none
      // for a bank without cheques
      "cVKontonr := SZAHL->(DBGOTOP(), KONTONR + SAMMKENN), STR(ErmScheckNr(), 1) + "
      "STR(SZAHL->(DBGOTO(6), ErmScheckNr()), 1) + (cDruckArt := 'E', STR(ErmScheckNr(), 1))",
      // an association pays all lines under one number; Esc numbers nothing
      "cVerband := 'V1 ', SZAHL->(DBGOTOP()), GuiTestScript({{'CLICK', 'Speichern'}}), KZ_Druck(28)",
      kNummern,
      "SZAHL->(DBGOTOP()), GuiTestScript({27}), KZ_Druck(28)",
      kNummern,
      // a bank without a record: it is made and keeps the number typed
      "cBank := '1300   ', cVerband := '   ', SZAHL->(DBGOTO(8)), GuiTestScript({'7', {'CLICK', 'Speichern'}}), "
      "KZ_Druck(28)",
      kNummern,
      // another clerk numbers payments of the bank while the dialog is open: his numbers are not used again
      "cBank := '1200   ', SZAHL->(DBGOTOP()), GuiTestScript({{'EVAL', \"INFO->(DBSEEK('BK1200'), RLOCK()), "
      "INFO->TEXT2 := PADL('60', 12), INFO->(DBUNLOCK())\"}, {'CLICK', 'Speichern'}}), KZ_Druck(28)",
      kNummern,
      // a number of the line's own; 0 clears it
      "okDruck := .T., nLFDNR := 0, SZAHL->(DBGOTO(1)), GuiTestScript({{'CLICK', 'Speichern'}}), KZ_Druck(-1), "
      "SZAHL->LFDNR",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  ASSERT_EQ(r[0], "9") << output_;
  EXPECT_EQ(r[2], "7") << output_;
  EXPECT_EQ(r[3], "\"42 42 42 42 42 43 43 44 44 |          44\"") << output_;
  EXPECT_EQ(r[4], "\"100\"") << output_;
  EXPECT_EQ(r[5], "7") << output_;
  EXPECT_EQ(r[6], "\"45 45 45 45 45 45 45 45 45 |          45\"") << output_;
  EXPECT_EQ(r[7], "0") << output_;
  EXPECT_EQ(r[8], r[6]) << output_;
  EXPECT_EQ(r[9], "7") << output_;
  EXPECT_EQ(r[10], "\"45 45 45 45 45 45 45 08 08 |           8\"") << output_;
  EXPECT_EQ(r[12], "\"61 61 61 61 61 62 62 63 63 |          63\"") << output_;
  EXPECT_EQ(r[13], "\"00061       \"") << output_;
}

// A direct-debit run prints through the classic list "FI DRUCK LD ": its
// Nummerieren button numbers the lines of both debtors from the typed last
// number 7 on (one number each), Ende closes it; the lines come back in
// record order.
TEST_F(ZahllaufDruck, TheDirectDebitPrintListNumbersTheLines) {
  const std::vector<std::string> t = {
      "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
      "AEVAL({{'LD-1', '10000'}, {'LD-2', '10001'}, {'LD-3', '10000'}}, {|a| RECH->(DBAPPEND()), RECH->ART := 'D', "
      "RECH->FART := 'R', RECH->NUMMER := a[1], RECH->KONTONR := a[2], RECH->BETRAG := 20, RECH->(DBUNLOCK()), "
      "SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(RECH->(RECNO()), 6), SZAHL->KONTONR := a[2], SZAHL->RECH_NR := a[1], "
      "SZAHL->ZAHLUNG := 20, SZAHL->(DBUNLOCK())}), cp_sbnr := '001', cBank := '1200   ', nMaxScheckPos := 5, "
      "cVerband := '   ', cDruckArt := 'D', cBuchArt := 'LD ', cAZVZahlung := '', cRechArt := 'D', "
      "cDatei := 'R:\\QX5\\FIRMA1\\QXSZAHL', SZAHL->(LASTREC())",
      "GuiTestLog(), GuiTestScript({{'CLICK', 'Nummerieren'}, '7', 65657, 27}), QxBuchKZDruck()",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
      "cN := '', SZAHL->(DBGOTOP(), DBEVAL({|| cN := cN + TRIM(RECH_NR) + '=' + TRIM(LFDNR) + ' '})), cN"};
  auto r = eval(t);
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "1") << output_;
  EXPECT_NE(r[2].find("Druck Lastschriften"), std::string::npos) << r[2];
  EXPECT_EQ(r[3], "\"LD-1=000000000008 LD-2=000000000009 LD-3=000000000008 \"") << output_;
}

// "Nummerieren" on a bank that has numbered nothing yet (its last number
// 0, with or without its record): the numbers start at 1 and the bank
// keeps the last one given; Esc numbers nothing.
TEST_F(ZahllaufDruck, NumberingFromTheLastNumberZeroStartsAtOne) {
  struct Fall {
    const char* name;
    const char* bank;
    const char* vorher;  // the bank's record before
    const char* tasten;  // in the numbering dialog
    const char* nummern;
  } faelle[] = {
      {"ohne Satz", "1300", "nil", "65657", "\"LD-1=000000000001 LD-2=000000000002 LD-3=000000000001 |           2\""},
      {"Satz mit 0", "1310",
       "(INFO->(DBAPPEND()), INFO->ART := 'BK', INFO->KEY1 := '1310', INFO->TEXT2 := PADL('0', 12), INFO->(DBUNLOCK()))",
       "65657", "\"LD-1=000000000001 LD-2=000000000002 LD-3=000000000001 |           2\""},
      // the record is made before the dialog opens; Esc leaves it empty
      {"Esc", "1320", "nil", "27", "\"LD-1= LD-2= LD-3= |            \""},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::vector<std::string> t = {
        "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
        "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
        "AEVAL({{'LD-1', '10000'}, {'LD-2', '10001'}, {'LD-3', '10000'}}, {|a| RECH->(DBAPPEND()), RECH->ART := 'D', "
        "RECH->FART := 'R', RECH->NUMMER := a[1], RECH->KONTONR := a[2], RECH->BETRAG := 20, RECH->(DBUNLOCK()), "
        "SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(RECH->(RECNO()), 6), SZAHL->KONTONR := a[2], SZAHL->RECH_NR := a[1], "
        "SZAHL->ZAHLUNG := 20, SZAHL->(DBUNLOCK())}), cp_sbnr := '001', cBank := PADR('" + std::string(f.bank) +
            "', 7), nMaxScheckPos := 5, "
        "cVerband := '   ', cDruckArt := 'D', cBuchArt := 'LD ', cAZVZahlung := '', cRechArt := 'D', "
        "cDatei := 'R:\\QX5\\FIRMA1\\QXSZAHL', SZAHL->(LASTREC())",
        f.vorher,
        std::string("GuiTestScript({{'CLICK', 'Nummerieren'}, ") + f.tasten + ", 27}), QxBuchKZDruck()",
        "cN := '', SZAHL->(DBGOTOP(), DBEVAL({|| cN := cN + TRIM(RECH_NR) + '=' + TRIM(LFDNR) + ' '})), cN + '|' + "
        "IF(QXSEEK('INFO', 1, 'BK' + cBank) <> 'EOF()' .AND. INFO->ART == 'BK', LEFT(INFO->TEXT2, 12), 'kein BK')"};
    auto r = eval(t);
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_EQ(r[3], f.nummern) << output_;
  }
}

}  // namespace
}  // namespace qx::fibu::test
