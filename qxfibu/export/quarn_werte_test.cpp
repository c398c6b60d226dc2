// The Quarn value mappers on the demo company through qxeval, as the field
// lines of QxQuarn.INI call them.  The cases set their own master data
// first: Quarn numbers on 8400 (QUARNKTO 4711, QUARNLART 12) and 1200
// (QUARNKTO 00000000), a Quarn tax code on tax key 3, Quarn numbers on
// cost centre 100, a Quarn code on payment code LB1 (collected by bank),
// and two open items D Q1 (LB1, value date, external number) and D Q2
// (payment code N30, no value date).
#include <string>
#include <vector>

#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

struct Fall {
  const char* ausdruck;
  const char* ergebnis;
};

class QuarnWerte : public DefinitionDemo {
 protected:
  void pruefe(const std::vector<Fall>& faelle) {
    std::vector<std::string> texte;
    for (const Fall& f : faelle) texte.push_back(f.ausdruck);
    const std::vector<std::string> aus = evalM(texte);
    ASSERT_EQ(aus.size(), faelle.size()) << output_;
    for (std::size_t i = 0; i < faelle.size(); ++i) EXPECT_EQ(aus[i], faelle[i].ergebnis) << faelle[i].ausdruck;
  }
};

constexpr const char* kStamm =
    "QXSEEK('KTO', 1, '8400'), KTO->(RLOCK(), KTO->QUARNKTO := '4711', KTO->QUARNLART := '12', DBUNLOCK()), "
    "QXSEEK('KTO', 1, '1200'), KTO->(RLOCK(), KTO->QUARNKTO := '00000000', KTO->QUARNLART := '0000', DBUNLOCK()), "
    "QXSEEK('INFO', 1, 'ST' + PADR('3', 15)), INFO->(RLOCK(), INFO->TEXT8 := '3     U19A', DBUNLOCK()), "
    "QXSEEK('INFO', 1, 'KO' + PADR('100', 15)), INFO->(RLOCK(), INFO->TEXT7 := '55', INFO->TEXT8 := '7', DBUNLOCK()), "
    "QXSEEK('INFO', 1, 'ZK' + PADR('LB1', 15)), INFO->(RLOCK(), INFO->TEXT8 := '1   QL01', DBUNLOCK()), "
    "RECH->(DBAPPEND(), RECH->ART := 'D', RECH->NUMMER := 'Q1', RECH->KONTONR := '10000', RECH->ZKODE := 'LB1', "
    "RECH->VALUTA := '20240301', RECH->FREMDNR := 'F-77', DBUNLOCK()), "
    "RECH->(DBAPPEND(), RECH->ART := 'D', RECH->NUMMER := 'Q2', RECH->KONTONR := '10001', RECH->ZKODE := 'N30', "
    "DBUNLOCK()), .T.";

TEST_F(QuarnWerte, TheMappersGiveQuarnsCodes) {
  const std::vector<Fall> faelle = {
      {kStamm, ".t."},
      // debit or credit: the head line 1 against the following lines
      {"QxQuarn_SollHaben('DR', '1')", "\"S\""},
      {"QxQuarn_SollHaben('DR', '2')", "\"H\""},
      {"QxQuarn_SollHaben('DG', '1')", "\"H\""},
      {"QxQuarn_SollHaben('D+', '3')", "\"S\""},
      {"QxQuarn_SollHaben('KR', '1')", "\"H\""},
      {"QxQuarn_SollHaben('KG', '1')", "\"S\""},
      {"QxQuarn_SollHaben('K-', '1')", "\"H\""},
      {"QxQuarn_SollHaben('K+', '1 ')", "\"S\""},
      {"QxQuarn_SollHaben('DR', '10')", "\"H\""},
      {"QxQuarn_SollHaben('DR', '11')", "\"H\""},
      // the transaction codes, the first beginning that matches
      {"QxQuarn_Geschvorfall('DR')", "\"040\""},
      {"QxQuarn_Geschvorfall('DZ')", "\"040\""},
      {"QxQuarn_Geschvorfall('D+')", "\"901\""},
      {"QxQuarn_Geschvorfall('D-')", "\"910\""},
      {"QxQuarn_Geschvorfall('DG')", "\"045\""},
      {"QxQuarn_Geschvorfall('KR')", "\"001\""},
      {"QxQuarn_Geschvorfall('K+')", "\"001\""},
      {"QxQuarn_Geschvorfall('K-')", "\"001\""},
      {"QxQuarn_Geschvorfall('KG')", "\"010\""},
      {"QxQuarn_Geschvorfall('SA')", "\"\""},
      {"QxQuarn_Geschvorfall('')", "\"\""},
      // the mandate's end 1080 days on
      {"QxQuarn_GetMandatDatum('20240101', 1)", "\"2026-12-16\""},
      {"QxQuarn_GetMandatDatum('20240101', 2)", "20261216"},
      {"QxQuarn_GetMandatDatum('', 1)", "\"\""},
      {"QxQuarn_GetMandatDatum('        ', 2)", "0"},
      {"QxQuarn_GetMandatDatum('20240231', 2)", "0"},
      {"QxQuarn_GetMandatDatum('20240101', 3)", "\"\""},
      // accounts: kind, number, line type
      {"QxQuarn_GetKTOWert('70000', 'ART')", "\"2\""},
      {"QxQuarn_GetKTOWert('10000  ', 'ART')", "\"3\""},
      {"QxQuarn_GetKTOWert('8400', 'ART')", "\"1\""},
      {"QxQuarn_GetKTOWert('9999999', 'ART')", "\"1\""},
      {"QxQuarn_GetKTOWert('8400', 'NUMMER')", "\"00004711\""},
      {"QxQuarn_GetKTOWert('1200', 'NUMMER')", "\"00001200\""},
      {"QxQuarn_GetKTOWert('4930', 'NUMMER')", "\"00004930\""},
      {"QxQuarn_GetKTOWert('10000  ', 'NUMMER')", "\"0000010000\""},
      {"QxQuarn_GetKTOWert('9999999', 'NUMMER')", "\"0009999999\""},
      {"QxQuarn_GetKTOWert('8400', 'LART')", "\"0012\""},
      {"QxQuarn_GetKTOWert('1200', 'LART')", "\"\""},
      {"QxQuarn_GetKTOWert('10000', 'LART')", "\"\""},
      {"QxQuarn_GetKTOWert('8400', 'XYZ')", "\"\""},
      // "1200" is not "12000": the key is the whole account number
      {"KTO->(DBAPPEND(), KTO->ART := 'D', KTO->KONTONR := '12000', DBUNLOCK()), QxQuarn_GetKTOWert('1200', 'ART')",
       "\"1\""},
      // open items: value date ("0" when empty) and external number
      {"QxQuarn_GetRECHWert('D', 'Q1', 'VALUTA')", "\"20240301\""},
      {"QxQuarn_GetRECHWert('D', 'Q2', 'VALUTA')", "\"0\""},
      {"QxQuarn_GetRECHWert('D', 'Q9', 'VALUTA')", "\"0\""},
      {"TRIM(QxQuarn_GetRECHWert('D', 'Q1', 'FREMDNR'))", "\"F-77\""},
      {"QxQuarn_GetRECHWert('D', 'Q1', 'XYZ')", "\"\""},
      // tax keys: output tax 1, input tax 2, none 0; Quarn's code or the key
      {"QxQuarn_GetSteuerWert('3', 'ART')", "\"1\""},
      {"QxQuarn_GetSteuerWert('9', 'ART')", "\"2\""},
      {"QxQuarn_GetSteuerWert('XX', 'ART')", "\"2\""},
      {"QxQuarn_GetSteuerWert('   ', 'ART')", "\"0\""},
      {"QxQuarn_GetSteuerWert('3', 'SCHL')", "\"U19A\""},
      {"QxQuarn_GetSteuerWert('9', 'SCHL')", "\"9\""},
      {"QxQuarn_GetSteuerWert('XX', 'SCHL')", "\"XX\""},
      // cost centres: Quarn number and division, padded
      {"QxQuarn_GetKSTWert('100', 'KST')", "\"0000000055\""},
      {"QxQuarn_GetKSTWert('100', 'SPARTE')", "\"0007\""},
      {"QxQuarn_GetKSTWert('200', 'KST')", "\"\""},
      {"QxQuarn_GetKSTWert('', 'KST')", "\"\""},
      {"QxQuarn_GetKSTWert('100', 'XYZ')", "\"\""},
      // payment codes through the open item: Quarn's code or the item's own
      {"QxQuarn_GetZKodeWert('DR', 'Q1', 'ZKODE')", "\"QL01\""},
      {"QxQuarn_GetZKodeWert('DR', 'Q1', 'SPERRE')", "\"0\""},
      {"QxQuarn_GetZKodeWert('DZ', 'Q1', 'ZLW')", "\"001\""},
      {"TRIM(QxQuarn_GetZKodeWert('DR', 'Q2', 'ZKODE'))", "\"N30\""},
      {"QxQuarn_GetZKodeWert('DR', 'Q2', 'SPERRE')", "\"1\""},
      {"QxQuarn_GetZKodeWert('DR', 'Q2', 'ZLW')", "\"\""},
      {"QxQuarn_GetZKodeWert('DR', 'Q1', 'XYZ')", "\"\""},
      // the exact comparison of the field lines
      {"QxQuarn_Vergl('1', '1')", ".t."},
      {"QxQuarn_Vergl('1', '1 ')", ".f."},
      {"QxQuarn_Vergl('DR', 'D')", ".f."},
      {"QxQuarn_Vergl(1, '1')", ".f."},
      {"QxQuarn_Vergl(2, 2.00)", ".t."},
  };
  pruefe(faelle);
}

// The mappers leave the caller where it was: its work area and, in KTO,
// its index order.
TEST_F(QuarnWerte, TheMappersKeepTheCallersWorkArea) {
  const std::vector<Fall> faelle = {
      {"DBSELECTAREA('ADR'), KTO->(DBSETORDER(0)), QxQuarn_GetKTOWert('8400', 'NUMMER'), "
       "QxQuarn_GetSteuerWert('3', 'SCHL'), ALIAS() + '|' + STR(KTO->(INDEXORD()), 1)",
       "\"ADR|0\""},
  };
  pruefe(faelle);
}

// QxQuarn_NachAnum rewrites a field of the current record zero-filled.
TEST_F(QuarnWerte, NachAnumFillsTheFieldWithZeros) {
  const std::vector<Fall> faelle = {
      {"QXSEEK('KTO', 1, '8400'), DBSELECTAREA('KTO'), RLOCK(), QxQuarn_NachAnum('QUARNLART', 4), DBUNLOCK(), "
       "KTO->QUARNLART",
       "\"0000\""},
      {"KTO->(RLOCK()), KTO->QUARNKTO := '815', QxQuarn_NachAnum('QUARNKTO', 8), DBUNLOCK(), KTO->QUARNKTO",
       "\"00000815\""},
  };
  pruefe(faelle);
}

}  // namespace
}  // namespace qx::fibu::test
