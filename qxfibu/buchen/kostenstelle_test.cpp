// The outside voucher number, cost-centre and cost-unit fields of the
// booking form, called as the form calls them, on the demo company: when
// each field is asked and blanked, the cost centre preset from the
// accounts, the completion on F6, and the picking in the cost-centre list.
#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using BuchKostenstellen = FibuDemo;

const char* kKst =
    "cp_sbnr := '001', opendbf('QXKTO', 'S_KTO'), opendbf('QXKTO', 'H_KTO'), cSperre := '', cPeriode := '202403', "
    "OPENPERIODE(2024, 3), cSoll := SPACE(7), cHaben := SPACE(7), nBetrag := 100, cBelNr := 'KST-T1', cOPBelNr := '', "
    "cRechArt := ' ', cRechFArt := ' ', cKontoNr := SPACE(7), cGKontonr := SPACE(7), cAusbuchungOP := ' ', "
    "cFremdBelNr := 'X-4711', cKST := SPACE(8), cKST2 := SPACE(8), cKTraeger := SPACE(10), cKSTSuche := SPACE(8), "
    "tfKst2 := .f., tfKTraeger := .f., n_lkey := 13, cp_para := ''";

// The accounts as the account fields leave them (S_KTO and H_KTO on them).
std::string konten(const char* soll, const char* haben) {
  return std::string("cSoll := PADR('") + soll + "', 7), cHaben := PADR('" + haben +
         "', 7), QXSEEK('S_KTO', 1, cSoll), QXSEEK('H_KTO', 1, cHaben)";
}

TEST_F(BuchKostenstellen, WhenEachFieldIsAskedAndWhatIsBlanked) {
  struct Fall {
    const char *soll, *haben, *vorher, *ergebnis;
  };
  // result: OK_KST | cKST | OK_KST2 | cKST2 | OK_KTRAEGER | cKTraeger
  const Fall faelle[] = {
      // no account needs a cost centre: all hidden and blanked
      {"1200", "1000", "tfKst2 := .t., tfKTraeger := .t.", "2|        |2|        |2|          "},
      // cost units not in use: hidden (a field that cannot be entered is
      // not shown, so keys typed ahead never go past it), still blanked
      {"1200", "1000", "tfKst2 := .t., tfKTraeger := .f.", "2|        |2|        |2|          "},
      // the debit account needs one: editable, nothing preset, the entries kept
      {"4200", "1200", "tfKst2 := .t., tfKTraeger := .t.", "0|100     |0|200     |0|KT1       "},
      // without the second-cost-centre switch it is not shown (value kept)
      {"1200", "4930", "tfKst2 := .f., tfKTraeger := .f.", "0|100     |2|200     |2|          "},
  };
  std::vector<std::string> texte = {kKst};
  for (const Fall& f : faelle)
    texte.push_back(std::string(f.vorher) + ", cKST := '100     ', cKST2 := '200     ', cKTraeger := 'KT1       ', " +
                    konten(f.soll, f.haben) +
                    ", a := OK_KST(), b := OK_KST2(), c := OK_KTRAEGER(), STR(a, 1) + '|' + cKST + '|' + STR(b, 1) + "
                    "'|' + cKST2 + '|' + STR(c, 1) + '|' + cKTraeger");
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], "\"" + std::string(faelle[i].ergebnis) + "\"") << faelle[i].soll << " " << faelle[i].haben;
}

// Only the credit account needs a cost centre; the debit account's default
// is taken even though that account needs none, else the credit account's.
TEST_F(BuchKostenstellen, TheCostCentrePresetFromTheAccounts) {
  auto r = eval({kKst,
                 "S_KTO->(QXSEEK('S_KTO', 1, PADR('1200', 7)), DBRLOCK(), FIELDPUT(FIELDPOS('KST'), '200'), DBUNLOCK()), "
                 "H_KTO->(QXSEEK('H_KTO', 1, PADR('4930', 7)), DBRLOCK(), FIELDPUT(FIELDPOS('KST'), '100'), DBUNLOCK())",
                 konten("1200", "4930") + ", x := OK_KST(), STR(x, 1) + cKST",
                 // an entered cost centre is not replaced
                 "cKST := '300     ', OK_KST(), cKST",
                 // the debit account has no default: the credit account's
                 konten("8400", "4930") + ", cKST := SPACE(8), OK_KST(), cKST",
                 // neither needs one: blanked although a default exists
                 konten("1200", "1000") + ", cKST := '100     ', x := OK_KST(), STR(x, 1) + cKST + '|'"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], "\"0200     \"");
  EXPECT_EQ(r[3], "\"300     \"");
  EXPECT_EQ(r[4], "\"100     \"");
  EXPECT_EQ(r[5], "\"2        |\"");
}

// The outside voucher number is asked for creditor invoices and credit
// notes, for debtor ones only with the switch, and never for payments.
TEST_F(BuchKostenstellen, TheOutsideVoucherNumber) {
  struct Fall {
    const char *soll, *haben, *para;
    double betrag;
    const char* ergebnis;
  };
  const Fall faelle[] = {
      {"4200", "70000", "", 100, "0|X-4711"},                       // creditor invoice
      {"4200", "70000", "", -100, "0|X-4711"},                      // creditor credit note
      {"10000", "8400", "", 100, "2|               "},              // debtor invoice without the switch
      {"10000", "8400", "deb-fremdbelnr=on", 100, "0|X-4711"},      // the switch in any case
      {"10000", "8400", "DEB-FREMDBELNR=ON", -100, "0|X-4711"},     // debtor credit note
      {"70000", "1200", "DEB-FREMDBELNR=ON", 100, "2|               "},  // paying a creditor
      {"1200", "10000", "DEB-FREMDBELNR=ON", 100, "2|               "},  // a debtor paying
      {"4200", "1200", "DEB-FREMDBELNR=ON", 100, "2|               "},   // a plain booking
  };
  std::vector<std::string> texte = {kKst};
  for (const Fall& f : faelle)
    texte.push_back(std::string("cp_para := '") + f.para + "', nBetrag := " + std::to_string(f.betrag) +
                    ", cFremdBelNr := 'X-4711', " + konten(f.soll, f.haben) +
                    ", x := OK_FremdBelNr(), STR(x, 1) + '|' + TRIM(cFremdBelNr) + IF(EMPTY(cFremdBelNr), cFremdBelNr, '')");
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], "\"" + std::string(faelle[i].ergebnis) + "\"")
        << faelle[i].soll << " " << faelle[i].haben << " " << faelle[i].para << " " << faelle[i].betrag;
}

// F6 completes a typed number to the first cost centre beginning with it,
// cut to the cost-centre length; the list's buttons pick and drop.
TEST_F(BuchKostenstellen, CompletionAndTheCostCentreList) {
  auto r = eval({kKst,
                 "INFO->(DBAPPEND()), INFO->ART := 'KO', INFO->KEY1 := '1234567890', INFO->TEXT := 'Lang', "
                 "INFO->(DBUNLOCK()), INFO->(DBAPPEND()), INFO->ART := 'KO', INFO->KEY1 := '125', INFO->(DBUNLOCK())",
                 "n_lkey := -5, cKST := '12      ', x := BUCH_NR_KST(), STR(x, 1) + cKST",
                 "cKST := '99      ', BUCH_NR_KST(), cKST",
                 // the second cost centre is not completed
                 "cKST2 := '12      ', BUCH_NR_KST2(), cKST2",
                 "n_lkey := 13, cKST := SPACE(8), cKST2 := SPACE(8), QXSEEK('INFO', 1, 'KO100'), "
                 "x := BuchKST(1), STR(x, 1) + cKST + '|' + DispKST()",
                 "BuchKST(2), DispKST() + '|' + cKST2",
                 "BuchKST(1), DispKST() + '|' + cKST + '|'",
                 "x := BuchKST(5), STR(x, 1) + cKST2",
                 "QXSEEK('INFO', 1, 'KO200'), DispKST() + '|' + STR(BuchKST(1), 1) + cKST + '|' + DispKST()"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[2], "\"012345678\"");
  EXPECT_EQ(r[3], "\"99      \"");
  EXPECT_EQ(r[4], "\"12      \"");
  EXPECT_EQ(r[5], "\"6100     |1\"");
  EXPECT_EQ(r[6], "\"1+2|100     \"");
  EXPECT_EQ(r[7], "\"2|        |\"");
  EXPECT_EQ(r[8], "\"6100     \"");
  EXPECT_EQ(r[9], "\"|6200     |1\"");
}

}  // namespace
}  // namespace qx::fibu::test
