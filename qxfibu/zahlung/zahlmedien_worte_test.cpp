// The amount in words, the letter-spacing and the recipients' names through
// qxeval (the names of the demo's address and one-time address tables
// replaced by small tables of their own under the same aliases).
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class ZahlmedienWorte : public FibuDemo {};

TEST_F(ZahlmedienWorte, DigitsInWordsSplitOverTwoLines) {
  // Widths count cp850 characters, with ü as one, while the results arrive as UTF-8: 105 gives 15
  // characters of words and 15 X at width 30. Rounding to two decimals comes before the cents are
  // dropped, so 99.999 reads as 100. Words longer than the width are not cut: 777 takes 21
  // characters at width 20, so zwort1 holds 10 and zwort2 the other 11.
  struct Fall {
    const char* ausdruck;
    std::string ergebnis;
  } faelle[] = {
      {"zwort(1234.56, 40)", "eins/zwei/drei/vier/" + std::string(20, 'X')},
      {"zwort(0.99, 20)", "null/" + std::string(15, 'X')},
      {"zwort(105, 30)", "eins/null/f\xC3\xBCnf/" + std::string(15, 'X')},
      {"zwort(12345, 30)", "eins/zwei/drei/vier/f\xC3\xBCnf/XXXXX"},
      {"zwort1(12345, 30)", "eins/zwei/drei/"},
      {"zwort2(12345, 30)", "vier/f\xC3\xBCnf/XXXXX"},
      {"zwort(777, 20)", "sieben/sieben/sieben/"},
      {"zwort1(777, 20)", "sieben/sie"},
      {"zwort2(777, 20)", "ben/sieben/"},
      {"zwort(99.999, 20)", "eins/null/null/XXXXX"},
      {"zwort(999999999.99, 60)", "neun/neun/neun/neun/neun/neun/neun/neun/neun/" + std::string(15, 'X')},
      // an odd width: the first line takes the lower half
      {"zwort1(5, 11) + '|' + zwort2(5, 11)", "f\xC3\xBCnf/|XXXXXX"},
      // no words for what a cheque cannot carry
      {"zwort(-5, 10)", "XXXXXXXXXX"},
      {"zwort(1000000000, 10)", "XXXXXXXXXX"},
      {"gp('ABC')", "A B C "},
      {"gp('')", ""},
  };
  std::vector<std::string> t;
  for (const Fall& f : faelle) t.push_back(f.ausdruck);
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  // Text results come back in quotation marks, and result i belongs to case i because all cases
  // run in one eval.
  for (std::size_t i = 0; i < t.size(); ++i)
    EXPECT_EQ(r[i], "\"" + faelle[i].ergebnis + "\"") << faelle[i].ausdruck << "\n" << output_;
}

TEST_F(ZahlmedienWorte, TheRecipientsNames) {
  // Open ADR and SAMM areas are closed first, so that the small tables can take over the aliases.
  const auto r = eval({
      "IF(SELECT('ADR') > 0, ADR->(DBCLOSEAREA()), nil), IF(SELECT('SAMM') > 0, SAMM->(DBCLOSEAREA()), nil), "
      "DBCREATE('R:\\QX5\\TEMP\\NADR.DBF', {{'FIRMA', 'C', 20, 0}, {'NAME1', 'C', 30, 0}, {'NAME2', 'C', 30, 0}}), "
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\TEMP\\NADR.DBF', 'ADR', .F.), "
      "ADR->(DBAPPEND()), ADR->FIRMA := 'Firma', ADR->NAME1 := 'Muster GmbH', "
      "ADR->(DBAPPEND()), ADR->FIRMA := 'Herrn', ADR->NAME1 := 'Max Muster', "
      "ADR->(DBAPPEND()), ADR->FIRMA := 'FIRMA Bau', ADR->NAME1 := '  Nord ', ADR->NAME2 := 'und Partner', "
      "DBCREATE('R:\\QX5\\TEMP\\NSAMM.DBF', {{'NAME1', 'C', 30, 0}, {'NAME2', 'C', 30, 0}}), "
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\TEMP\\NSAMM.DBF', 'SAMM', .F.), "
      "SAMM->(DBAPPEND()), SAMM->NAME1 := 'Bau AG', SAMM->(DBAPPEND()), SAMM->NAME1 := 'Sehr lange Firma', "
      "SAMM->NAME2 := 'mit Zusatz', SELECT('ADR')",
      "ADR->(DBGOTO(1)), ADRNAME(30) + '|'",
      "ADR->(DBGOTO(2)), ADRNAME(30) + '|'",
      "ADR->(DBGOTO(3)), ADRNAME(12) + '|'",
      "SAMM->(DBGOTO(1)), SAMM_ADRNAME(30) + '|'",
      "nS := SELECT(), SAMM->(DBGOTO(2)), SAMM_ADRNAME(20) + '|' + IF(SELECT() == nS, 'gleich', 'anders') + "
      "LTRIM(STR(ADR->(RECNO()))) + LTRIM(STR(SAMM->(RECNO())))",
  });
  ASSERT_EQ(r.size(), 6u) << output_;
  // FIRMA comes padded to its field width, so a bare 'Firma' still matches the prefix with its
  // blank and is dropped. The name is then padded to 30: 11 characters and 19 blanks.
  EXPECT_EQ(r[1], "\"Muster GmbH" + std::string(19, ' ') + "|\"") << output_;
  EXPECT_EQ(r[2], "\"Herrn Max Muster" + std::string(14, ' ') + "|\"") << output_;
  EXPECT_EQ(r[3], "\"Bau Nord und|\"") << output_;
  // SAMM_ADRNAME cuts but does not pad; the one blank is the separator before the empty NAME2.
  EXPECT_EQ(r[4], "\"Bau AG |\"") << output_;
  // The cut at 20 falls after 'mit'; gleich32 shows the selected area unchanged, with ADR still on
  // record 3 and SAMM on 2.
  EXPECT_EQ(r[5], "\"Sehr lange Firma mit|gleich32\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
