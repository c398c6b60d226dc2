// The packed table image, byte by byte.
#include "basics/function/records/dbimage.h"

#include <gtest/gtest.h>

#include "basics/function/records/satz_testutil.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"

namespace qx {
namespace {

using lang::Value;
using table::WorkArea;

// Takes numbers instead of a literal so that expected texts can contain the byte 0 and values
// above 127.
std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(static_cast<unsigned char>(c));
  return s;
}

class DbImageTest : public test::RecordTables {};

TEST_F(DbImageTest, LengthPrefixes) {
  EXPECT_EQ(TransDBFPackLg(3, ""), "");
  // The first 3 is the length, made up of the field byte and two characters; the second 3 is the
  // field number.
  EXPECT_EQ(TransDBFPackLg(3, "ab"), bytes({3, 3, 'a', 'b'}));
  EXPECT_EQ(TransDBFPackLg(0, "ab"), bytes({2, 'a', 'b'}));
  EXPECT_EQ(TransDBFPackLg(0, std::string(254, 'x')).substr(0, 1), bytes({254}));
  // The first length in the long form: the mark 255, then 255 as two bytes, low byte first.
  EXPECT_EQ(TransDBFPackLg(0, std::string(255, 'x')).substr(0, 3), bytes({255, 255, 0}));
  // 300 characters and the field byte make 301, and the long prefix adds 3.
  EXPECT_EQ(lang::eval("LEN(TransDBFPackLg(1, REPLICATE('x', 300)))").asInt(), 304);
  EXPECT_THROW(TransDBFPackLg(0, std::string(65536, 'x')), lang::RuntimeError);
}

// The fields cover each way a value can take: the number groups, numbers as text, memo, logical,
// and the character field G, which must not appear in the image.
TEST_F(DbImageTest, RecordItems) {
  WorkArea& a = makeTable("PACK", {{"A", 'N', 6, 0},
                                   {"B", 'N', 6, 1},
                                   {"C", 'M', 10, 0},
                                   {"D", 'N', 12, 0},
                                   {"E", 'L', 1, 0},
                                   {"F", 'N', 6, 2},
                                   {"G", 'C', 5, 0},
                                   {"H", 'N', 14, 2}});
  // Long enough to need the long prefix for the memo, for the variable part and for the whole
  // record.
  const std::string memo(300, 'm');
  fill(a, {{Value(70000), Value(12.5), Value::memo(memo), Value(0), Value(true), Value(-0.5), Value("text"),
            Value(3000000000.25)},
           {Value(0), Value(-7.0), Value::memo("   "), Value(-40000), Value(false), Value(12.05), Value("x"),
            Value(0)}});
  table::closeAll();
  EXPECT_EQ(TransDBFPack("K:\\QX5\\FIRMA1\\pack.dbf"), "");
  EXPECT_EQ(table::currentArea()->alias(), "PACK");  // left open under "pack"

  // Record 1: V = memo (255, 301, field 3) + logical + -0.5 as text + the
  // value beyond 32 bits as text; G2 = 12.5; G3 = 70000.
  std::string v = bytes({255, 0x2D, 0x01, 3}) + memo + bytes({2, 5, '0'}) + bytes({6, 6}) + "-0.50" +
                  bytes({14, 8}) + "3000000000.25";
  // The variable part has 329 bytes, so its length reads 0x49, 0x01. In group 2 the number 12.5 is
  // field 2, 12 as two bytes and fraction 5; in group 3 the number 70000 is 0x00011170, lowest
  // byte first.
  std::string body1 = bytes({255}) + bytes({static_cast<int>(v.size() & 0xFF), static_cast<int>(v.size() >> 8)}) +
                      v + bytes({5, '2', 2, 12, 0, 5}) + bytes({6, '3', 1, 0x70, 0x11, 0x01, 0x00});
  std::string item1 = bytes({255, static_cast<int>(body1.size() & 0xFF), static_cast<int>(body1.size() >> 8)}) + body1;
  // Record 2: V = logical false; G1 = -7 (field 2); G2 = 12.05 (fraction 5);
  // G3 = -40000.  The blank memo gives nothing.
  std::string body2 = bytes({3, 2, 5, '1'}) + bytes({4, '1', 2, 0xF9, 0xFF}) + bytes({5, '2', 6, 12, 0, 5}) +
                      bytes({6, '3', 4, 0xC0, 0x63, 0xFF, 0xFF});
  // The body is 4 + 5 + 6 + 7 = 22 bytes, so a single length byte is enough.
  std::string item2 = bytes({static_cast<int>(body2.size())}) + body2;
  EXPECT_EQ(read("k/QX5/FIRMA1/PACK.TXT"), item1 + item2);
}

TEST_F(DbImageTest, ZeroRecordAndOversizeItems) {
  WorkArea& a = makeTable("NULL", {{"A", 'N', 5, 0}, {"B", 'N', 5, 2}, {"C", 'C', 3, 0}});
  // Both numbers are zero and the text field is left out, so the body is the single byte 0.
  fill(a, {{Value(0), Value(0), Value("abc")}});
  table::closeAll();
  EXPECT_EQ(lang::eval("TransDBFPack('K:\\QX5\\FIRMA1\\NULL.DBF')").text(), "");
  EXPECT_EQ(read("k/QX5/FIRMA1/NULL.TXT"), bytes({1, 0}));

  WorkArea& big = makeTable("BIG", {{"M", 'M', 10, 0}});
  // The first record fits and the second does not, so the error comes after an item has already
  // been built.
  fill(big, {{Value::memo("short")}, {Value::memo(std::string(70000, 'x'))}});
  table::closeAll();
  // An image from an earlier run must not survive a failed one, where it could be taken for the
  // new result.
  write("k/QX5/FIRMA1/BIG.TXT", "old");
  const std::string r = TransDBFPack("K:\\QX5\\FIRMA1\\BIG.DBF");
  EXPECT_EQ(r.rfind("FEHLER: ", 0), 0u) << r;
  // The message names the record on which the run stopped.
  EXPECT_NE(r.find("Satz 2"), std::string::npos);
  EXPECT_FALSE(has("k/QX5/FIRMA1/BIG.TXT"));
  EXPECT_NE(read("k/QX5/FIRMA1/QXERROR.LOG").find("TransDBFPack"), std::string::npos);
}

}  // namespace
}  // namespace qx
