// Closing by alias and the open-if-needed pairs, with tables opened through
// the catalogue.
#include "basics/function/records/dbfclose.h"

#include <gtest/gtest.h>

#include "basics/function/ini/ini.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/records/satz_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;
using table::WorkArea;

// Each test starts with QXDBANK on disk, known to the catalogue but not open. Its records are c/1,
// a/2 and b/3, so order 1 (NAME) runs through records 2, 3, 1 while order 2 (NR) follows the
// record numbers.
class DbfCloseTest : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    setPublic("cp_para", Value(""));
    setPublic("XP_ADS", NewQxADS());
    xpAds()->cDatenDir = Value("K:\\QX5\\FIRMA1\\");
    setPublic("aINIFirma", INIRead("[PARAMETER]\r\nADS=\"OFF\"\r\n"));
    // The catalogue entry gives the alias and both index files, so a call that finds DBANK closed
    // can open the table by its logical name alone.
    setPublic("aINIQxDateien",
              INIRead("[PARAMETER]\r\n[QXDBANK]\r\nDATEI=\"QXDBANK.DBF\"\r\nALIAS=\"DBANK\"\r\n"
                      "INDEX-01={\"QXDBANK1.NTX\",\"NAME\"}\r\nINDEX-02={\"QXDBANK2.NTX\",\"NR\"}\r\n"));
    WorkArea& d = makeTable("QXDBANK", {{"NAME", 'C', 10, 0}, {"NR", 'N', 3, 0}}, {"NAME", "NR"}, "DBANK");
    fill(d, {{Value("c"), Value(1)}, {Value("a"), Value(2)}, {Value("b"), Value(3)}});
    // Creating the table leaves it open. It is closed again so that each test decides itself
    // whether the alias is in use.
    table::selectArea("DBANK");
    table::closeArea();
  }
  // Puts the table in the state of a caller that already holds it. The index files must be added
  // in this sequence, because their position gives the order numbers 1 and 2 used below.
  WorkArea& openDbank() {
    WorkArea* a = table::useArea(true, "", dataPath("QXDBANK"), "DBANK", true);
    a->orderListAdd(dataPath("QXDBANK1"));
    a->orderListAdd(dataPath("QXDBANK2"));
    return *a;
  }
  // A second table whose area becomes the current one, so that a test can see whether the caller's
  // area survives a call on DBANK.
  WorkArea& own() {
    WorkArea& o = makeTable("OWN", {{"X", 'C', 1, 0}});
    fill(o, {{Value("x")}});
    return o;
  }
};

TEST_F(DbfCloseTest, CloseByAlias) {
  openDbank();
  WorkArea& o = own();
  const int ownNumber = o.number();
  EXPECT_EQ(closedbf("NOPE"), 1);
  EXPECT_EQ(table::currentAreaNumber(), ownNumber);
  // The alias entries are padded with blanks and the call uses small letters. The entry for DBANK
  // is still found and emptied, while the one for X keeps its text.
  setPublic("aDbfAlias", Value::array({Value("X       "), Value("DBANK   ")}));
  EXPECT_EQ(lang::eval("closedbf('dbank')").asInt(), 0);
  EXPECT_EQ(table::areaByAlias("DBANK"), nullptr);
  EXPECT_EQ(table::currentAreaNumber(), ownNumber);
  EXPECT_EQ(publicValue("aDbfAlias").arr().items[1].text(), "");
  EXPECT_EQ(publicValue("aDbfAlias").arr().items[0].text(), "X       ");
  // Its own alias: the now empty area stays current.
  EXPECT_EQ(closedbf("OWN"), 0);
  EXPECT_EQ(table::currentAreaNumber(), ownNumber);
  EXPECT_EQ(table::currentArea(), nullptr);
  setPublic("aDbfAlias", Value());
}

TEST_F(DbfCloseTest, BorrowingAnOpenTableGivesItBackAsItWas) {
  WorkArea& d = openDbank();
  // Order 2 and record 3 are the state that has to come back at the end.
  d.setOrder(2);
  d.goTo(3);
  WorkArea& o = own();
  Value list = Value::newArray();
  ifopendbf(list, "QXDBANK", "dbank");
  EXPECT_EQ(table::currentArea(), &d);
  lang::declarePublic("aTestList", list);
  lang::eval("ifopendbf(aTestList, 'QXDBANK', 'DBANK')");
  ASSERT_EQ(list.arr().items.size(), 1u);  // an open alias is entered once
  // Order and record are both moved and another area is selected, so the checks below fail unless
  // all three are put back.
  d.setOrder(1);
  d.goTo(1);
  table::selectArea(o.number());
  ifclosedbf(list, "DBANK");  // another letter case: still its entry
  EXPECT_TRUE(list.arr().items.empty());
  ASSERT_NE(table::areaByAlias("DBANK"), nullptr);
  EXPECT_EQ(d.order(), 2);
  EXPECT_EQ(d.recno(), 3u);
  EXPECT_EQ(table::currentArea(), &o);
  lang::releasePublic("aTestList");
}

TEST_F(DbfCloseTest, OnlyTheLevelThatOpenedATableClosesIt) {
  Value outer = Value::newArray();
  ifopendbf(outer, "QXDBANK", "DBANK");  // opened here
  ASSERT_NE(table::areaByAlias("DBANK"), nullptr);
  ASSERT_EQ(outer.arr().items.size(), 1u);
  // The second element is -1 because the table was closed before the call; this mark is what makes
  // the later close really close it.
  EXPECT_EQ(outer.arr().items[0].arr().items[1].asInt(), -1);
  // A nested function borrows the table and gives it back.
  Value inner = Value::newArray();
  // DBANK is open by now, so the inner list notes a record number instead of -1, and closing the
  // inner list only restores the position.
  ifopendbf(inner, "QXDBANK", "DBANK");
  ifclosedbfAll(inner);
  EXPECT_TRUE(inner.arr().items.empty());
  EXPECT_NE(table::areaByAlias("DBANK"), nullptr);
  // A level without an entry for the alias leaves its caller's table open.
  Value unrelated = Value::newArray();
  ifclosedbf(unrelated, "DBANK");
  EXPECT_NE(table::areaByAlias("DBANK"), nullptr);
  // The opening level closes it.
  ifclosedbf(outer, "dbank");
  EXPECT_EQ(table::areaByAlias("DBANK"), nullptr);
  // A table that is not open is entered on every call.
  Value twice = Value::newArray();
  // The first entry is made with -1, then the table is closed by hand, so the second call opens it
  // anew and adds another entry. Closing the list must cope with two entries for one alias.
  ifopendbf(twice, "QXDBANK", "DBANK");
  table::selectArea("DBANK");
  table::closeArea();
  ifopendbf(twice, "QXDBANK", "DBANK");
  EXPECT_EQ(twice.arr().items.size(), 2u);
  ifclosedbfAll(twice);
  EXPECT_EQ(table::areaByAlias("DBANK"), nullptr);
}

TEST_F(DbfCloseTest, CloseAllReopensAndPositions) {
  WorkArea& d = openDbank();
  d.setOrder(1);
  d.goTo(2);
  own();
  lang::declarePublic("aTestList", Value::newArray());
  lang::eval("ifopendbf(aTestList, 'QXDBANK', 'DBANK')");
  // Meanwhile someone closed it.
  table::selectArea("DBANK");
  table::closeArea();
  table::selectArea("OWN");
  // The variable goes by reference because the function replaces its value with a new array.
  lang::eval("ifclosedbfAll(@aTestList)");
  EXPECT_TRUE(lang::getVariable("aTestList").arr().items.empty());
  WorkArea* again = table::areaByAlias("DBANK");
  ASSERT_NE(again, nullptr);
  // The table is open again although the list was being closed: the entry held record 2 and order
  // 1, so the table counts as the caller's and is restored.
  EXPECT_EQ(again->recno(), 2u);
  EXPECT_EQ(again->order(), 1);
  EXPECT_EQ(table::currentArea()->alias(), "OWN");
  lang::releasePublic("aTestList");

  // A remembered record that no longer exists gives end of file.
  Value list = Value::newArray();
  again->goTo(3);
  ifopendbf(list, "QXDBANK", "DBANK");
  // The table has three records, so 99 stands for a position lost since the entry was made.
  list.arr().items[0].arr().items[1] = Value(99);
  ifclosedbfAll(list);
  EXPECT_TRUE(again->eof());
}

}  // namespace
}  // namespace qx
