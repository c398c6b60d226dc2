// Customer number codes, the go-to by record text and the work-area list.
#include "basics/function/records/kundcode.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "basics/function/records/satz.h"
#include "basics/function/records/satz_testutil.h"
#include "platform/lang/eval.h"

namespace qx {
namespace {

using lang::Value;
using table::WorkArea;

// The cases sit on both sides of each change of form: 99999 to "A0000", and "Z9999" to "a0000".
TEST(KundCode, CodesBothWays) {
  struct Case {
    double n;
    std::string code;
  } cases[] = {{0, "00000"},       {42, "00042"},       {99999, "99999"},     {100000, "A0000"},
               {110000, "B0000"}, {123456, "C3456"},  {359999, "Z9999"},    {360000, "a0000"},
               {619999, "z9999"}, {100017.9, "A0017"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Rec2AscKnr(c.n), c.code) << c.n;
    // The way back is compared with the truncated number, so 100017.9 has to return as 100017.
    EXPECT_EQ(AscKnr2Rec(c.code), static_cast<std::int64_t>(c.n)) << c.code;
  }
  // No code for what the five characters cannot hold.
  EXPECT_EQ(Rec2AscKnr(-1), "");
  EXPECT_EQ(Rec2AscKnr(620000), "");
  // Codes sort byte by byte as their numbers do.
  std::vector<std::string> codes;
  // The step of 997 gives samples from all three ranges (digits, capitals, small letters) without
  // building every code.
  for (double n = 0; n < 620000; n += 997) codes.push_back(Rec2AscKnr(n));
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  EXPECT_LT(Rec2AscKnr(99999), Rec2AscKnr(100000));
}

// Blanks around a code are ignored, and six plain digits are taken as the number itself. "A012" is
// too short for a letter code and gives 0, while "a0123" is 36 followed by 0123.
TEST(KundCode, ReadingShortAndUnusualCodes) {
  struct Case {
    std::string code;
    std::int64_t n;
  } cases[] = {{"", 0},         {"     ", 0},       {"1234", 1234},    {" 1234", 1234}, {"A0000 ", 100000},
               {"123456", 123456}, {"A012", 0},    {"a0123", 360123}, {"00042", 42}};
  for (const Case& c : cases) EXPECT_EQ(AscKnr2Rec(c.code), c.n) << "[" << c.code << "]";
  EXPECT_EQ(lang::eval("AscKnr2Rec('B0001')").asInt(), 110001);
  EXPECT_EQ(lang::eval("Rec2AscKnr(360001)").text(), "a0001");
}

class WorkAreaListTest : public test::RecordTables {};

TEST_F(WorkAreaListTest, GotoByRecordTextAndCustomerCode) {
  WorkArea& k = makeTable("QXKUNDE", {{"NAME", 'C', 8, 0}}, {}, "KUNDE");
  fill(k, {{Value("eins")}, {Value("zwei")}, {Value("drei")}});
  WorkArea& art = makeTable("QXART", {{"NR", 'N', 3, 0}}, {}, "ART");
  fill(art, {{Value(1)}, {Value(2)}});
  EXPECT_EQ(QXGOTOX("kunde", "00002", Value("NAME")).text(), "zwei    ");
  EXPECT_EQ(k.recno(), 2u);
  // KUNDE has three records, so record 9 ends at EOF.
  EXPECT_EQ(QXGOTOX("KUNDE", "00009").text(), "EOF()");
  EXPECT_TRUE(k.eof());
  EXPECT_EQ(lang::eval("QXGOTOX('ART', '2', 'NR')").asInt(), 2);
  // ART takes no customer codes; "zwei" counts as record 0, which also ends at EOF.
  EXPECT_EQ(QXGOTOX("ART", "zwei").text(), "EOF()");
  EXPECT_EQ(QxGoKnrKunde("00003", Value("NAME")).text(), "drei    ");
  // The go-tos moved KUNDE, yet ART is still the selected area.
  EXPECT_EQ(table::currentArea(), &art);
}

TEST_F(WorkAreaListTest, LinesOfTheWorkAreaList) {
  WorkArea& k = makeTable("QXKUNDE", {{"NAME", 'C', 8, 0}}, {"NAME"}, "KUNDE");
  fill(k, {{Value("eins")}, {Value("zwei")}});
  WorkArea& art = makeTable("QXART", {{"NR", 'N', 3, 0}}, {}, "ART");
  fill(art, {{Value(1)}});
  // An unknown alias hands the text back unchanged.
  EXPECT_EQ(QxWorkArea("NOPE", 1, 5, "X", "so far"), "so far");
  k.goTo(2);
  ASSERT_TRUE(k.rlock(2));
  ASSERT_TRUE(k.rlock(1));
  // The alias is padded to 10 characters and the record number to 7. The locks are expected in
  // ascending order although record 2 was locked first.
  EXPECT_EQ(QxWorkArea("KUNDE", 1, 2, "X", "R"), "R\r\nKUNDE           2 Index 1 zwei     Lock      1 Lock      2");
  EXPECT_EQ(table::currentArea(), &k);  // stays selected
  k.unlock();
  art.goTo(1);
  // Without an order key the Index part is left out.
  EXPECT_EQ(QxWorkArea("ART", 0, 1, "X", ""), "\r\nART             1");
  // Going to record 0 puts the table at EOF, while the line still shows the 2 that was passed in.
  art.goTo(0);
  EXPECT_EQ(lang::eval("QxWorkArea('ART', 0, 2, 'X', '')").text(), "\r\nART             2 EOF()");
}

}  // namespace
}  // namespace qx
