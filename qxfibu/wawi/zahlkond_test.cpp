// The payment terms that the merchandise program hands over in
// QXZAHLKODE.DBI, read into the demo company's code table through qxeval.
#include <string>
#include <vector>

#include "qxfibu/wawi/wawi_testutil.h"

namespace qx::fibu::test {
namespace {

// bD(datei, zeilen): a file of the lines in the company folder;
// bZK(kode): the code's "TEXT1|TEXT2|TEXT3|first of TEXT7", "-" when none.
const std::string kLauf =
    "GuiTestClock(36000), cQxLw := cQXLaufwerk + cQXVerzeichniss, "
    "bD := {|d, z| cX := '', AEVAL(z, {|l| cX += l + CHR(13) + CHR(10)}), strfile(cX, cQxLw + d)}, "
    "bZK := {|k| IF(INFO->(DBSETORDER(1), DBSEEK('ZK' + PADR(k, 3))), INFO->(TRIM(TEXT1) + '|' + TRIM(TEXT2) + '|' + TRIM(TEXT3) + "
    "'|' + LEFT(TEXT7, 1)), '-')}, .T.";

using WawiZahlKond = MitWarenwirtschaft<OhneBuchungen<DefinitionDemo>>;

// Sections in file order, two of one name among them; a long code cut to
// three characters wins with its deletion over its description; an
// inactive mark alone changes only that mark; a value that is no literal
// is stored as its text, never run.  The new direct-debit code empties the
// cache of direct-debit codes, which then holds it; the file is gone.
TEST_F(WawiZahlKond, TheTermsAreAppliedInFileOrderAndTheFileIsConsumed) {
  auto r = evalM({kLauf,
                  "INFO->(DBAPPEND()), INFO->ART := 'ZK', INFO->KEY1 := 'ZZZ', INFO->TEXT1 := 'Weg', INFO->(DBUNLOCK()), "
                  "cBank_Einzug := ',XX,', EVAL(bD, 'QXZAHLKODE.DBI', {"
                  "'[A]', 'KODE=\"Z10\"', 'BEZEICHNUNG=\"10 Tage 2 %\"', 'SKONTO-PROZENT=2', 'SKONTO-TAGE=10', "
                  "'FRIST-TAGE=30', 'BANKEINZUG=\"N\"', "
                  "'[A]', 'KODE=\"L\"', 'BEZEICHNUNG=\"Lastschrift\"', 'FRIST-TAGE=5', 'BANKEINZUG=\"J\"', "
                  "'[B]', 'KODE=\"Z10\"', 'INAKTIV=\"J\"', "
                  "'[C]', 'KODE=\"ZZZZ\"', 'LOESCHEN=\"J\"', 'BEZEICHNUNG=\"bleibt nicht\"', "
                  "'[D]', 'KODE=\"EV\"', \"BEZEICHNUNG=cBoese := 'gelaufen'\", "
                  "'[E]', 'BEZEICHNUNG=\"ohne Kode\"'}), SCHN_ZahlKond(cQxLw)",
                  "EVAL(bZK, 'Z10')", "EVAL(bZK, 'L')", "EVAL(bZK, 'ZZZ')", "EVAL(bZK, 'EV')",
                  "TYPE('cBoese') + '|' + cBank_Einzug + '|' + IF(FILE(cQxLw + 'QXZAHLKODE.DBI'), 'da', 'weg') + "
                  "IF(FILE(cQxLw + 'QXZAHLKODE.ARB'), 'da', 'weg')"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], "\"10 Tage 2 %|  2.00  10  30|N|J\"");
  EXPECT_EQ(r[3], "\"Lastschrift|  0.00   0   5|J| \"");
  EXPECT_EQ(r[4], "\"-\"");
  EXPECT_EQ(r[5], "\"cBoese := 'gelaufen'|  0.00   0   0|| \"");
  // the stale cache (",XX,") emptied by the new direct-debit code, rebuilt
  // from the table when the deleted code is looked up
  EXPECT_EQ(r[6], "\"U|,CO1,L,LB1,LS2,|wegweg\"");
}

// A work file a killed run left behind is applied before the new file, so
// the newer terms stand; both are gone afterwards.  No file: nothing.
TEST_F(WawiZahlKond, AWorkFileLeftBehindIsAppliedFirst) {
  auto r = evalM({kLauf, "SCHN_ZahlKond(cQxLw), EVAL(bZK, 'W1')",
                  "EVAL(bD, 'QXZAHLKODE.ARB', {'[X]', 'KODE=\"W1\"', 'BEZEICHNUNG=\"alt\"', 'FRIST-TAGE=10'}), "
                  "EVAL(bD, 'QXZAHLKODE.DBI', {'[X]', 'KODE=\"W1\"', 'BEZEICHNUNG=\"neu\"', 'FRIST-TAGE=20'}), "
                  "SCHN_ZahlKond(cQxLw), EVAL(bZK, 'W1')",
                  "IF(FILE(cQxLw + 'QXZAHLKODE.DBI') .OR. FILE(cQxLw + 'QXZAHLKODE.ARB'), 'da', 'weg')"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "\"-\"");
  EXPECT_EQ(r[2], "\"neu|  0.00   0  20|| \"");
  EXPECT_EQ(r[3], "\"weg\"");
}

}  // namespace
}  // namespace qx::fibu::test
