// The classic DATEV export's determination into QXFDATEN and its window,
// on the demo company through qxeval: the header record stands on March
// 2024 (20 journal lines with both accounts), QXFUMDEF maps 8400 to 8401
// and excludes 9000.  A record is shown as "UMSATZ VORZ KONTO/GKONTO
// BELEGNR DATUM TEXT ID_NR".
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

// The work tables open as the window has them, the working date, and the
// readers bD (every record of QXFDATEN), bL (the last one) and bM (the
// export mark of a journal line of March, by record number).
const std::string kFenster =
    "AEVAL({{'QXFKONTO','FKONTO'},{'QXFDATEN','DATEN'},{'QXFTXT','TXT'},{'QXFVORL','VORL'},{'QXFUMDEF','UMDEF'}}, "
    "{|t| opendbf(t[1], t[2], t[2], .T., '', .F.)}), c_hwahl := 'Z/8', cp_datum := '15.04.2024', "
    "bS := {|| LTRIM(STR(DATEN->UMSATZ, 12, 2)) + DATEN->VORZ + LTRIM(STR(DATEN->KONTO)) + '/' + "
    "LTRIM(STR(DATEN->GKONTO)) + ' ' + LTRIM(STR(DATEN->BELEGNR)) + ' ' + DATEN->DATUM + ' ' + TRIM(DATEN->TEXT) + "
    "' ' + TRIM(DATEN->ID_NR)}, "
    "bD := {|| cX := '', DATEN->(DBGOTOP(), DBEVAL({|| cX += EVAL(bS) + ';'})), cX}, "
    "bL := {|| DATEN->(DBGOBOTTOM()), EVAL(bS)}, "
    "bM := {|n| cPeriode := '202403', OPENPERIODE(2024, 3, ''), BUCH->(DBGOTO(n)), cY := BUCH->FIB_DAT, "
    "CLOSEPERIODE(), cY}, "
    // a journal line of March appended with the values given, BUCH on it
    "bZ := {|a| cPeriode := '202403', OPENPERIODE(2024, 3, ''), BUCH->(DBAPPEND()), "
    "AEVAL(a, {|f| BUCH->(FIELDPUT(FIELDPOS(f[1]), f[2]))}), BUCH->PERIODE := '202403', "
    "BUCH->(DBUNLOCK()), .T.}, .T.";

// The determination confirmed with J in its mask (F10 saves it).
const char* kErmitteln = "GuiTestScript({'J', 65657}), DatevDaten(), DATEN->(LASTREC())";

using DatevKlassisch = DefinitionDemo;

// March: one record per complete line (24: with the four cost-centre
// bookings of the demo's cost reports), 8400 as 8401, the creditor's credit
// note KG with "+" and the debit account first, receipt numbers from the
// last six digits of the invoice number, the EU customer's VAT id; each
// line marked, the folder record dated; the re-mapped DATEV number and
// the header record's values at their fields; the reverse charge's key.
TEST_F(DatevKlassisch, MarchGivesOneRecordPerCompleteLineAndMarksIt) {
  auto r = evalM({kFenster, kErmitteln, "EVAL(bD)", "EVAL(bM, 1) + '|' + FKONTO->BUCH_DAT"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "24");
  for (const char* s : {"2380.00-8401/10000 24003 0403 Ersatzteile ;", "119.00+70001/3400 42 2703 Gutschrift R",
                        "4200.00-8125/10003 24006 1103 Lieferung Frankreich FR40303265045;",
                        "238.00-1200/70000 4711 1103 Zahlung ER-4711 ;",
                        // the reverse charge (R19, no tax amount on its line) with its DATEV code 94
                        "800.00-70003/943123 24104 2603 Montage durch Van Dijk"})
    EXPECT_NE(r[2].find(s), std::string::npos) << s << "\n" << r[2];
  EXPECT_EQ(r[3], "\"200415  |20240415\"");
}

// The confirmation answered with anything but J, or with Esc: QXFDATEN
// keeps the last determination and the journal stays as it is.
TEST_F(DatevKlassisch, ACancelledConfirmationKeepsTheLastDetermination) {
  auto r = evalM({kFenster, kErmitteln, "GuiTestScript({'N', 65657}), DatevDaten(), DATEN->(LASTREC())",
                  "GuiTestScript({27}), DatevDaten(), DATEN->(LASTREC())"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "24");
  EXPECT_EQ(r[2], "24");
  EXPECT_EQ(r[3], "24");
}

// A second determination of a period whose first one was never written to
// a data carrier asks, gives the first one's marks back and takes every
// line again; answered Nein it changes nothing.  A new determination
// resets DATEV and PNDRUCK.
TEST_F(DatevKlassisch, ADeterminationNeverWrittenIsTakenBackByTheNext) {
  auto r = evalM({kFenster, kErmitteln,
                  "GuiTestScript({'J', 65657, 'N'}), DatevDaten(), STR(DATEN->(LASTREC()), 3) + EVAL(bM, 1)",
                  "GuiTestScript({'J', 65657, 'J'}), DatevDaten(), DATEN->(LASTREC())",
                  "VORL->(RLOCK()), VORL->DATEV := 'J', VORL->PNDRUCK := 'J', VORL->(DBUNLOCK()), "
                  "GuiTestScript({'J', 65657, 13}), DatevDaten(), STR(DATEN->(LASTREC()), 3) + '|' + VORL->DATEV + VORL->PNDRUCK"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "24");
  EXPECT_EQ(r[2], "\" 24200415  \"");
  EXPECT_EQ(r[3], "24");
  // written (DATEV "J"): its lines stay taken, the new one finds none
  EXPECT_EQ(r[4], "\"  0|  \"") << meldungen_;
  EXPECT_NE(meldungen_.find("Periode: 2024/03 keine Daten vorhanden !"), std::string::npos) << meldungen_;
}

// The input-tax prefix: 9 for V16 and V19, 8 for V07, on KONTO for the tax
// side H and on GKONTO for S, only on a four-digit account other than 5300
// and 5400 and only with a tax amount; the receipt number's digits from the
// right, or with NUR_SALDO "L" from the left, the invoice number first.
// DATEV's record layout gives the key the two places before the four-digit
// account (correction key, tax key): key 9 on 3400 is 093400 (93400), key
// 94 on 4930 is 944930.
TEST_F(DatevKlassisch, TheTaxPrefixAndTheReceiptNumberFollowTheirRules) {
  struct Fall {
    const char* zeile;  // fields of the journal line
    const char* satz;   // the record
  } faelle[] = {
      {"{'ST_SCHL', 'V19'}, {'ST_SH', 'H'}, {'ST_BETRAG', 19}, {'SOLL', '10000'}, {'HABEN', '3400'}",
       "119.00-93400/10000 567890 1503 T"},
      {"{'ST_SCHL', 'V16'}, {'ST_SH', 'H'}, {'ST_BETRAG', 16}, {'SOLL', '10000'}, {'HABEN', '3400'}",
       "119.00-93400/10000 567890 1503 T"},
      {"{'ST_SCHL', 'V07'}, {'ST_SH', 'H'}, {'ST_BETRAG', 7}, {'SOLL', '10000'}, {'HABEN', '3400'}",
       "119.00-83400/10000 567890 1503 T"},
      {"{'ST_SCHL', 'V19'}, {'ST_SH', 'S'}, {'ST_BETRAG', 19}, {'SOLL', '3400'}, {'HABEN', '70000'}",
       "119.00-70000/93400 567890 1503 T"},
      {"{'ST_SCHL', 'V19'}, {'ST_SH', 'H'}, {'ST_BETRAG', 19}, {'SOLL', '10000'}, {'HABEN', '5400'}",
       "119.00-5400/10000 567890 1503 T"},
      {"{'ST_SCHL', 'V19'}, {'ST_SH', 'H'}, {'ST_BETRAG', 0}, {'SOLL', '10000'}, {'HABEN', '3400'}",
       "119.00-3400/10000 567890 1503 T"},
      {"{'ST_SCHL', 'V19'}, {'ST_SH', 'H'}, {'ST_BETRAG', 19}, {'SOLL', '10000'}, {'HABEN', '34000'}",
       "119.00-34000/10000 567890 1503 T"},
      // The installation's own keys go through their DATEV codes, as in the
      // EXTF export's BU column: 9 and 8 (input tax 19 % and 7 %), R19 with
      // the two-digit code 94, E19 with 19; none beside a DATEV automatic
      // account (3400).
      {"{'ST_SCHL', '9'}, {'ST_SH', 'H'}, {'ST_BETRAG', 19}, {'SOLL', '10000'}, {'HABEN', '4930'}",
       "119.00-94930/10000 567890 1503 T"},
      {"{'ST_SCHL', '8'}, {'ST_SH', 'S'}, {'ST_BETRAG', 7}, {'SOLL', '4930'}, {'HABEN', '70000'}",
       "119.00-70000/84930 567890 1503 T"},
      {"{'ST_SCHL', 'R19'}, {'ST_SH', 'H'}, {'ST_BETRAG', 19}, {'SOLL', '10000'}, {'HABEN', '4930'}",
       "119.00-944930/10000 567890 1503 T"},
      {"{'ST_SCHL', 'E19'}, {'ST_SH', 'H'}, {'ST_BETRAG', 19}, {'SOLL', '10000'}, {'HABEN', '4930'}",
       "119.00-194930/10000 567890 1503 T"},
      // The reverse charge's line has no tax amount (DATEV books the tax
      // from the key): its code 94 goes on the four-digit account all the
      // same, as the EXTF export's BU column has it; an input-tax key
      // without a DATEV code of its own needs the tax amount.
      {"{'ST_SCHL', 'R19'}, {'ST_SH', ' '}, {'ST_BETRAG', 0}, {'SOLL', '4930'}, {'HABEN', '70000'}",
       "119.00-70000/944930 567890 1503 T"},
      {"{'ST_SCHL', 'R19'}, {'ST_SH', ' '}, {'ST_BETRAG', 0}, {'SOLL', '70000'}, {'HABEN', '4930'}, {'BETRAG', -119}",
       "119.00-70000/944930 567890 1503 T"},
      {"{'ST_SCHL', '9'}, {'ST_SH', 'H'}, {'ST_BETRAG', 19}, {'SOLL', '10000'}, {'HABEN', '3400'}",
       "119.00-3400/10000 567890 1503 T"},
      {"{'SOLL', '10000'}, {'HABEN', '8400'}, {'RECH_NR', 'AR/7'}", "119.00-8401/10000 7 1503 T"},
      {"{'SOLL', '10000'}, {'HABEN', '8400'}, {'BEL_NR', 'ohne'}", "119.00-8401/10000 0 1503 T"},
      {"{'SOLL', '10000'}, {'HABEN', '8400'}, {'BETRAG', -50}", "50.00-10000/8401 567890 1503 T"},
  };
  std::vector<std::string> texte = {kFenster};
  for (const Fall& f : faelle)
    texte.push_back(std::string("EVAL(bZ, {{'BETRAG', 119}, {'BEL_NR', 'R-12345678-90'}, {'BEL_DAT', '20240315'}, "
                                "{'BUCH_TEXT', 'T'}, ") +
                    f.zeile + "}), DatevAddSatz(BUCH->BETRAG, BUCH->SOLL, BUCH->HABEN, BUCH->BEL_NR, BUCH->BEL_DAT, "
                    "BUCH->BUCH_TEXT), CLOSEPERIODE(), EVAL(bL)");
  texte.push_back("VORL->(RLOCK()), VORL->NUR_SALDO := 'L', VORL->(DBUNLOCK()), EVAL(bZ, {{'BETRAG', 1}, "
                  "{'BEL_NR', 'R-12345678-90'}, {'BEL_DAT', '20240301'}, {'SOLL', '1200'}, {'HABEN', '1000'}}), "
                  "DatevAddSatz(1, '1200', '1000', BUCH->BEL_NR, BUCH->BEL_DAT, 'L'), CLOSEPERIODE(), EVAL(bL)");
  auto r = evalM(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], "\"" + std::string(faelle[i].satz) + " \"") << faelle[i].zeile;  // no VAT id
  EXPECT_EQ(r.back(), "\"1.00-1000/1200 123456 0103 L \"");
}

// A batch payment group (main line DZ of "DS " on 1200/10000): the item
// payment and the invoice settlement take the group's accounts, the
// credit-note settlement with its amount negated (so its accounts turn),
// the discount its own; the payment settlement is neither exported nor
// marked; the main line is marked with the working date.  A group without
// a main line rejects the lines that take its accounts.
TEST_F(DatevKlassisch, APaymentGroupExportsItsDetailLinesWithTheGroupsAccounts) {
  const std::string gruppe =
      "AEVAL({{'DZ', '1200', '10000', 300, 'B-9'}, {'DA', '', '', 300, 'AR-2024-011'}, {'DB', '', '', 100, 'GU-22'}, "
      "{'DC', '', '', 100, 'AR-33'}, {'DD', '', '', 100, 'AR-44'}, {'DS', '8736', '10000', 5, 'AR-55'}}, "
      "{|z| EVAL(bZ, {{'ART', z[1]}, {'BUCH_ART', 'DS '}, {'SPLITNR', '77777'}, {'SOLL', z[2]}, {'HABEN', z[3]}, "
      "{'BETRAG', z[4]}, {'RECH_NR', z[5]}, {'BEL_NR', 'K-1'}, {'BEL_DAT', '20240329'}, {'BUCH_TEXT', z[1]}}), "
      "CLOSEPERIODE()}), "
      "AEVAL({{'KA', 50}}, {|z| EVAL(bZ, {{'ART', z[1]}, {'BUCH_ART', 'KS '}, {'SPLITNR', '88888'}, {'BETRAG', z[2]}, "
      "{'RECH_NR', 'ER-1'}, {'BEL_DAT', '20240330'}, {'BUCH_TEXT', 'ohne'}}), CLOSEPERIODE()}), .T.";
  auto r = evalM({kFenster, gruppe, kErmitteln, "EVAL(bD)",
                  // the group's lines after the demo's 25 lines of March
                  "cX := '', AEVAL({26, 27, 28, 29, 30, 31, 32}, {|n| cX += EVAL(bM, n) + '|'}), cX"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "28");
  for (const char* s : {";300.00-10000/1200 24011 2903 DA ;", ";100.00-1200/10000 22 2903 DB ;",
                        ";100.00-10000/1200 33 2903 DC ;", ";5.00-10000/8736 55 2903 DS ;"})
    EXPECT_NE(r[3].find(s), std::string::npos) << s << "\n" << r[3];
  EXPECT_EQ(r[3].find(" DD "), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "\"20240415|200415  |200415  |200415  |        |200415  |FEHLER  |\"");
}

// Balances only: one record per account with a balance, debtors and
// creditors after the general ledger, receipt numbers running on from
// NUR_BELNR, 8400 as 8401, 9000 left out, the counter accounts of the
// header, the month's last day; the closing period 13 is dated 31
// December.
TEST_F(DatevKlassisch, TheBalancesRunWritesOneRecordPerAccountWithABalance) {
  const std::string saldo = "VORL->(RLOCK()), VORL->NUR_SALDO := 'J', VORL->NUR_BELNR := 100, VORL->(DBUNLOCK()), ";
  auto r = evalM({kFenster, saldo + kErmitteln, "EVAL(bD)", "VORL->NUR_BELNR",
                  "VORL->(RLOCK()), VORL->PER_MONAT := 13, VORL->(DBUNLOCK()), GuiTestScript({'J', 65657, 'J'}), "
                  "DatevDaten(), DATEN->(DBGOTOP()), DATEN->DATUM + '|' + TRIM(DATEN->TEXT)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  // the cash account first, debit balance "-", receipt number 100 (the
  // demo's 100.00 and 80.00 of March paid in cash taken off)
  EXPECT_EQ(r[2].rfind("\"1284.30-1000/9000 100 3103 Saldo 31.03.2024 ;", 0), 0u) << r[2];
  EXPECT_NE(r[2].find("+8401/9000 "), std::string::npos) << r[2];
  EXPECT_EQ(r[2].find("-9000/"), std::string::npos) << r[2];
  EXPECT_EQ(r[2].find("+9000/"), std::string::npos) << r[2];
  EXPECT_NE(r[2].find("-10001/9008 "), std::string::npos) << r[2];
  EXPECT_NE(r[2].find("+70003/9009 "), std::string::npos) << r[2];
  EXPECT_EQ(std::stoi(r[3]), 100 + std::stoi(r[1]));
  EXPECT_EQ(r[4], "\"3112|Saldo 31.12.2024\"") << output_;
}

// The window from the menu: a determination confirmed, then the end; with
// QXFDATEN held by another clerk the message "DATEI IN BENUTZ" and nothing
// opened; a period not in the register "FI FALSCHE PER" with QXFDATEN
// unchanged.
TEST_F(DatevKlassisch, TheWindowRunsTheDeterminationAndRefusesAHeldTableAndAWrongPeriod) {
  auto r = evalM({"c_hwahl := 'Z/8', cp_datum := '15.04.2024', GuiTestScript({'2', 'J', 65657, 'E'}), "
                  "QxZusatzpaketeDatev(), opendbf('QXFDATEN', 'D2'), cX := STR(D2->(LASTREC()), 3), "
                  "GuiTestScript({13}), QxZusatzpaketeDatev(), closedbf('D2'), cX + '|' + Variable2Text(GuiTestLog())",
                  "opendbf('QXFVORL', 'V2'), V2->(RLOCK()), V2->PER_JAHR := 2031, V2->(DBUNLOCK()), closedbf('V2'), "
                  "GuiTestScript({'2', 'J', 65657, 13, 'E'}), QxZusatzpaketeDatev(), opendbf('QXFDATEN', 'D2'), "
                  "STR(D2->(LASTREC()), 3) + '|' + Variable2Text(GuiTestLog())"});
  ASSERT_EQ(r.size(), 2u) << output_;
  // the determination from the menu, then the held table: only the message
  EXPECT_EQ(r[0], "' 24|{\"QXMENU: FI DATEV\",\"Daten ermitteln\",\"Daten ermitteln\",\"QXMENU: FI DATEV\","
                  "\"QXMENU: DATEI IN BENUTZ\"}'");
  EXPECT_EQ(r[1].substr(0, 5), "' 24|") << r[1];
  EXPECT_NE(r[1].find("FI FALSCHE PER"), std::string::npos) << r[1];
}

// The carrier's folder DV of the company in QXFKONTO's DNAME, and the
// window run with button 2 (the determination confirmed) then button 4
// (the file run started), cX the header record's DATEV mark after it.
const std::string kOrdner =
    "opendbf('QXFKONTO', 'K2'), K2->(RLOCK()), K2->DNAME := cQXLaufwerk + cQXVerzeichniss + 'DV', "
    "QxDirMake(K2->DNAME), closedbf('K2'), ";
const std::string kTraegerLauf =
    "c_hwahl := 'Z/8', cp_datum := '15.04.2024', GuiTestScript({'2', 'J', 65657, '4', 'J', 13, 'E'}), "
    "QxZusatzpaketeDatev(), opendbf('QXFVORL', 'V2'), cX := V2->DATEV, closedbf('V2'), ";

// Button 4 after button 2: the data carrier of March in the folder DNAME
// names, DV01 beside DE001, the header record marked written.
TEST_F(DatevKlassisch, TheWindowWritesTheDataCarrierAfterTheDetermination) {
  auto r = evalM({kOrdner + kTraegerLauf + "cX + '|' + Variable2Text(GuiTestLog())"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0].substr(0, 3), "'J|") << r[0];
  EXPECT_EQ(std::filesystem::file_size(path("QX5/FIRMA1/DV/DV01.")), 128u);
  const auto de = std::filesystem::file_size(path("QX5/FIRMA1/DV/DE001."));
  EXPECT_TRUE(de >= 256 && de % 256 == 0) << de;
  EXPECT_NE(r[0].find("\"QXMENU: FI DATEV START\",\"Datev-Datei\",\"QXMENU: FI DATEV OK\",\"QXMENU: FI DATEV\""),
            std::string::npos)
      << r[0];
}

// The master data from the window: with both kinds in the header record
// the carrier's DE001 holds the demo's two customers that QXFTXT names
// (record 1 new, Müller with street and bank details; record 2 known, the
// walk-in customer with its town only), taken from the merchandise
// customer table, which the run opens and closes again; DE002 the bookings.
TEST_F(DatevKlassisch, TheWindowWritesTheDemoCustomersAsMasterData) {
  auto r = evalM({kOrdner + "opendbf('QXFVORL', 'V2'), V2->(RLOCK()), V2->ART := 'RT', closedbf('V2'), " +
                  kTraegerLauf + "cX + STR(SELECT('KUNDE'), 2)"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"J 0\"") << output_;
  const std::string de1 = os::test::readFile(path("QX5/FIRMA1/DV/DE001.").string());
  for (const std::string f : {"t101\x1e" "1\x1cy", "t102\x1e" "10000\x1cy", "t103\x1eM\x81ller Maschinenbau GmbH\x1cy",
                              "t108\x1eHafenstra\xe1" "e 12\x1cy", "t106\x1e" "20095\x1cy", "t107\x1eHamburg\x1cy",
                              "t130\x1eHamburger Sparkasse\x1cy", "t132\x1e" "1234567890\x1cy", "t133\x1e" "20050550\x1cy",
                              "t101\x1e" "2\x1cy", "t102\x1e" "10001\x1cy", "t103\x1eLaufkundschaft\x1cy"})
    EXPECT_NE(de1.find(f), std::string::npos) << f;
  // the walk-in customer has no street and no bank: its fields end with the town
  EXPECT_NE(de1.find("t103\x1eLaufkundschaft\x1cyt106\x1e" "20095\x1cyt107\x1eHamburg\x1cyz"), std::string::npos);
  EXPECT_EQ(de1.size() % 256, 0u);
  EXPECT_TRUE(std::filesystem::exists(path("QX5/FIRMA1/DV/DE002.")));
  EXPECT_EQ(std::filesystem::file_size(path("QX5/FIRMA1/DV/DV01.")), 192u) << "label and two control records";
}

}  // namespace
}  // namespace qx::fibu::test

namespace qx::fibu::test {
namespace {

// A determination killed at any write is taken back by the next one: every
// line it marked has its record, so after the next determination (its
// question answered Ja) March again gives all 24 records.  The reset of
// the period's marks then leaves no line marked.
TEST_F(DatevKlassisch, AKilledDeterminationIsTakenBackByTheNext) {
  const std::string lauf = kFenster + ", GuiTestScript({'J', 65657, 'J'}), DatevDaten(), DATEN->(LASTREC())";
  int abgebrochen = 0;
  for (int n = 1; n <= 400; n += 3) {
    frisch();
    std::string out;
    const int code = qxeval({lauf}, out, {.mitFehlern = true, .umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (code != 137) break;
    ++abgebrochen;
    auto r = evalM({lauf});
    ASSERT_EQ(r.size(), 1u) << "killed at write " << n << ": " << output_;
    EXPECT_EQ(r[0], "24") << "killed at write " << n << ": " << output_;
  }
  EXPECT_GT(abgebrochen, 10);
  auto r = evalM({kFenster + ", GuiTestScript({13, 65657}), DatevSetRetur()",
                  "cPeriode := '202403', OPENPERIODE(2024, 3, ''), cX := 0, BUCH->(DBEVAL({|| cX++}, "
                  "{|| !EMPTY(FIB_DAT)})), cX"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "0");
}

}  // namespace
}  // namespace qx::fibu::test
