// The discount of an open item over its tax keys and cost centres, and the
// clerk's entry of an item's tax keys (mask "FI OHNE STEUER", typed as a
// clerk types it), on the demo company.
#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using Skonto = OhneBuchungen<FibuDemo>;

std::string posten(const char* nummer, const char* betrag, const std::string& zeilen) {
  std::string s = std::string("RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := '") + nummer +
                  "', RECH->KONTONR := '10000', RECH->BETRAG := " + betrag + ", RECH->(DBUNLOCK())";
  if (!zeilen.empty())
    s += ", AEVAL(" + zeilen + ", {|a| SPLIT->(DBAPPEND()), SPLIT->ART := 'D', SPLIT->FART := 'R', SPLIT->NUMMER := '" +
         nummer + "', SPLIT->ST_SCHL := a[1], SPLIT->KST := a[2], SPLIT->BETRAG := a[3], SPLIT->(DBUNLOCK())})";
  return s + ", QXSEEK('RECH', 1, 'D" + nummer + "')";
}
const char* kZeilen =
    "cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 14, 2)) + "
    "' ' + TRIM(ST_SCHL) + ' ' + ST_SH + ' ' + LTRIM(STR(ST_BETRAG, 14, 2)) + ' ' + TRIM(KST) + ';'})), cJ";
const char* kSplit =
    "cL := '', SPLIT->(DBEVAL({|| cL := cL + TRIM(NUMMER) + '/' + TRIM(ST_SCHL) + '/' + TRIM(KST) + '/' + "
    "LTRIM(STR(BETRAG, 14, 2)) + ';'}, {|| !EMPTY(NUMMER)})), cL";

TEST_F(Skonto, TheDiscountOverTheKeysAndCostCentres) {
  auto r = eval({kBuchen + std::string(", ") + sachKonto("8731", "Gew\xc3\xa4hrte Skonti 7 % USt"), "cKST := 'ALT'",
                 posten("RE-1", "226", "{{'3', '100', 119}, {'2', '200', 107}}"),
                 "BuchSkontoSplit(6.78, 0, '', 'SK', 'Skonto')", "cKST",
                 // discounts with cost centres: 8736 requires one, 8731 does not
                 "tfSkontoKst := .T., QXSEEK('KTO', 1, '8736   '), KTO->(RLOCK()), KTO->KST_JN := 'J', KTO->(DBUNLOCK()), " +
                     posten("RE-1", "226", "") + ", BuchSkontoSplit(6.78, 0, '', 'SK', 'Skonto')",
                 // a key without discount account: nothing at all
                 posten("RE-2", "200", "{{'3', '', 100}, {'EG', '', 100}}") + ", BuchSkontoSplit(10, 0, '', 'SK', 'Skonto')",
                 "BuchSkontoSplit(0, 0, '', 'SK', 'Skonto')", kZeilen, "cKST"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[3], ".t.") << output_;
  EXPECT_EQ(r[4], "\"ALT\"");
  EXPECT_EQ(r[5], ".t.");
  EXPECT_EQ(r[6], ".f.");
  EXPECT_EQ(r[7], ".f.");
  EXPECT_EQ(r[9], "\"ALT\"");
  EXPECT_EQ(r[8], "\"8731>10000 3.21 2 S 0.21 ;8736>10000 3.57 3 S 0.57 ;8731>10000 3.21 2 S 0.21 ;"
                      "8736>10000 3.57 3 S 0.57 100;\"");
}

// An item with a tax key of its own (no split lines) whose key names no
// discount account: nothing is booked, and the answer says so.
TEST_F(Skonto, AnItemsOwnKeyWithoutDiscountAccountBooksNothingAndSaysSo) {
  auto r = eval({kBuchen, "nVorher := BUCH->(LASTREC())",
                 posten("RE-3", "100", "") + ", RECH->(RLOCK()), RECH->ST_SCHL := 'EG', RECH->(DBUNLOCK()), "
                 "BuchSkontoSplit(5, 0, '', 'SK', 'Skonto')",
                 "BUCH->(LASTREC()) - nVorher",
                 posten("RE-4", "119", "") + ", RECH->(RLOCK()), RECH->ST_SCHL := '3', RECH->(DBUNLOCK()), "
                 "BuchSkontoSplit(5.95, 0, '', 'SK', 'Skonto')",
                 "BUCH->(LASTREC()) - nVorher"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], ".f.") << output_;
  EXPECT_EQ(r[3], "0");
  EXPECT_EQ(r[4], ".t.") << output_;
  EXPECT_EQ(r[5], "1");
}

TEST_F(Skonto, TheClerksTaxKeysReplaceTheItemsLines) {
  // typed: amount, key, cost centre of each of the three lines, then Ok
  auto tippen = [](const std::vector<std::string>& werte, const std::string& ende) {
    std::string s = "GuiTestScript({";
    for (const std::string& w : werte) s += (w.empty() ? std::string() : "'" + w + "', ") + "13, ";
    return s + ende + "})";
  };
  auto r = eval({kBuchen, posten("RE-5", "119", "{{'9', '', 119}}"),
                 tippen({"100", "3", "100", "19", "2", ""}, "{'CLICK', 'Ok'}") + ", BuchSteuerKorrektur()", kSplit,
                 // 118.99: wrong, the message, the mask again, then Esc
                 tippen({"99.99", "3", "", "19", "2", ""}, "{'CLICK', 'Ok'}, 13, 27") + ", BuchSteuerKorrektur()",
                 // a key without its amount, and an amount without its key
                 tippen({"119", "3", "", "0", "2", ""}, "{'CLICK', 'Ok'}, 13, 27") + ", BuchSteuerKorrektur()",
                 tippen({"100", "3", "", "19", "", ""}, "{'CLICK', 'Ok'}, 13, 27") + ", BuchSteuerKorrektur()", kSplit,
                 "GuiTestLog()"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[2], ".t.") << output_;
  EXPECT_EQ(r[3], "\"RE-5/2//19.00;RE-5/3/100/100.00;\"");
  EXPECT_EQ(r[4], ".f.");
  EXPECT_EQ(r[5], ".f.");
  EXPECT_EQ(r[6], ".f.");
  EXPECT_EQ(r[7], r[3]);  // the refused entries changed no line
}

}  // namespace
}  // namespace qx::fibu::test
