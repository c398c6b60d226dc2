// A key of character fields joined by "+" is built and kept from the
// fields' bytes side by side: the index file is the same byte for byte as
// the one built by evaluating the key, and appends and changes keep the
// order the evaluated key gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/lang/eval.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;

struct Zeile {
  const char* sachbe;
  const char* datum;
};

// Ties, blanks, a byte above 127 and a key field shorter than its value.
const std::vector<Zeile> kZeilen = {{"007", "79749868"}, {"001", "79749868"}, {"007", "79749868"}, {"", ""},
                                    {"\x8E" "01", "7975"},   {"007", "79749867"}, {"01", "79749868"}, {"001", ""},
                                    {"007", "79749868"}, {"  7", "1"}};

void fuellen(WorkArea& a, const std::vector<Zeile>& zeilen) {
  for (const Zeile& z : zeilen) {
    ASSERT_TRUE(a.append());
    a.put(1, Value(z.sachbe));
    a.put(2, Value(z.datum));
    a.put(3, Value(static_cast<long long>(a.recno())));
  }
  a.unlock();
}

// The index file built from the key text equals the one built by
// evaluating the key as a block.
void gleicheIndexdateien(WorkArea& a, TempDir& dir, const char* key) {
  const std::string evaluated = std::string("{||") + key + "}";
  a.orderListClear();
  a.orderCreate(dir.path("EVAL.NTX"), key, Value(lang::compileBlock(evaluated)), false);
  a.orderListClear();
  a.orderCreate(dir.path("TEXT.NTX"), key, Value(), false);
  const std::string e = testing::readFile(dir.native("EVAL.NTX")), f = testing::readFile(dir.native("TEXT.NTX"));
  ASSERT_GT(e.size(), 1024u) << key;
  EXPECT_TRUE(e == f) << key;
}

TEST(KeyFields, TheIndexFileEqualsTheEvaluatedKeysFile) {
  TempDir dir;
  const std::string dbf = dir.path("BUCH.DBF");
  Table::create(dbf, {{"SACHBE", 'C', 3, 0}, {"DATUM_DSC", 'C', 8, 0}, {"N", 'N', 4, 0}});
  WorkArea* a = useArea(true, "", dbf, "BUCH", false);
  ASSERT_NE(a, nullptr);
  fuellen(*a, kZeilen);
  for (const char* key : {"SACHBE+DATUM_DSC", " sachbe + Datum_Dsc ", "DATUM_DSC+SACHBE+SACHBE"})
    gleicheIndexdateien(*a, dir, key);
  closeAll();
}

TEST(KeyFields, AppendsAndChangesKeepTheEvaluatedOrder) {
  TempDir dir;
  const std::string dbf = dir.path("BUCH.DBF");
  Table::create(dbf, {{"SACHBE", 'C', 3, 0}, {"DATUM_DSC", 'C', 8, 0}, {"N", 'N', 4, 0}});
  WorkArea* a = useArea(true, "", dbf, "BUCH", true);
  ASSERT_NE(a, nullptr);
  fuellen(*a, {kZeilen.begin(), kZeilen.begin() + 4});
  a->orderCreate(dir.path("FELDER.NTX"), "SACHBE+DATUM_DSC", Value(), false);
  fuellen(*a, {kZeilen.begin() + 4, kZeilen.end()});
  a->goTo(3);
  ASSERT_TRUE(a->rlock());
  a->put(1, Value("000"));
  a->unlock();
  std::vector<std::pair<std::string, std::uint32_t>> erwartet;
  for (std::uint32_t n = 1; n <= a->lastRec(); ++n) {
    a->goTo(n);
    erwartet.emplace_back(a->get(1).text() + a->get(2).text(), n);
  }
  std::sort(erwartet.begin(), erwartet.end());
  std::vector<std::uint32_t> soll, ist;
  for (const auto& e : erwartet) soll.push_back(e.second);
  for (a->goTop(); !a->eof(); a->skip(1)) ist.push_back(a->recno());
  EXPECT_EQ(ist, soll);
  EXPECT_EQ(a->index()->check(), kZeilen.size());
  EXPECT_TRUE(a->seek(Value("00779749868"), false));
  EXPECT_EQ(a->recno(), 1u);
  closeAll();
}

// STR of a whole-number field is built from the field's number; the index
// file equals the one of the evaluated key, for canonical and odd field
// texts alike (zeros in front, left-aligned, a fraction, a negative zero,
// blanks, the widest number), and for widths the field fits.
TEST(KeyFields, StrOfAWholeNumberFieldEqualsTheEvaluatedKeysFile) {
  TempDir dir;
  const std::string dbf = dir.path("KTOX.DBF");
  Table::create(dbf, {{"SATZNR", 'N', 7, 0}, {"NR", 'N', 5, 0}});
  WorkArea* a = useArea(true, "", dbf, "KTOX", false);
  ASSERT_NE(a, nullptr);
  const char* texte[] = {"      1", "-123456", "      0", "     -0", "0000042", "42     ", "   12.5", "       ",
                         "9999999", "     -1", "    100", "      7", "   1e3 ", "      1"};
  for (const char* t : texte) {
    const std::string rec = std::string(" ") + t + "   12";
    a->appendBytes(rec.data());
  }
  a->commit();
  for (const char* key : {"STR(SATZNR,7)", " str( SatzNr , 7 ) ", "STR(SATZNR, 9)", "STR(NR,5)", "STR(NR,8)"})
    gleicheIndexdateien(*a, dir, key);
  closeAll();
}

}  // namespace
}  // namespace qx::table
