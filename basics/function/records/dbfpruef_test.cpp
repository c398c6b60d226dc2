// Table check and repair copy of text fields holding the character 0.
#include "basics/function/records/dbfpruef.h"

#include <gtest/gtest.h>

#include "basics/function/records/satz_testutil.h"
#include "platform/lang/eval.h"

namespace qx {
namespace {

using lang::Value;
using table::WorkArea;

// Record 1 holds the byte 0 in two text fields beside a zero and a non-zero number; record 2 has
// no fault. The table is closed afterwards because the checks open it themselves.
class DbfPruefTest : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    WorkArea& a = makeTable("QXART", {{"T", 'C', 5, 0}, {"N", 'N', 5, 0}, {"B", 'N', 7, 2}, {"U", 'C', 4, 0},
                                      {"D", 'D', 8, 0}});
    // The lengths are given explicitly, since a string built from the literal alone would end at
    // the byte 0.
    fill(a, {{Value(std::string("AB\0C", 4)), Value(0), Value(12.5), Value(std::string("x\0", 2)),
              lang::eval("CTOD('01.01.2024')")},
             {Value("A;B"), Value(3), Value(0), Value("ok"), lang::eval("CTOD('01.01.2024')")}});
    table::closeAll();
  }
};

TEST_F(DbfPruefTest, ContentLine) {
  WorkArea* a = table::useArea(true, "", dataPath("QXART"), "ART", true);
  a->goTo(2);
  // The separator within "A;B" becomes a comma, the zero in the field with two decimals shows as
  // 0.00, and the date leaves only its separator.
  EXPECT_EQ(SATZINHALT("ART"), ";A,B;3;0.00;ok;");
  // With "|" as separator the semicolon is ordinary text and stays.
  EXPECT_EQ(lang::eval("SATZINHALT('ART', '|', '/')").text(), "|A;B|3|0.00|ok|");
}

TEST_F(DbfPruefTest, RepairInPlace) {
  // Small letters and the extension are accepted in the path. Two fields are faulty but the count
  // is 1, because records are counted.
  const std::string r = DBFCHECK(std::string("K:\\QX5\\FIRMA1\\qxart.dbf"));
  EXPECT_EQ(r, "\r\n         1 Fehler ! Liste ist unter c:\\dbfcheck.txt abgelegt");
  EXPECT_EQ(table::currentAreaNumber(), 1);
  WorkArea* a = table::useArea(true, "", dataPath("QXART"), "ART", true);
  a->goTo(1);
  // An emptied field reads back as blanks over its full width.
  EXPECT_EQ(a->get("T").text(), "     ");
  EXPECT_EQ(a->get("U").text(), "    ");
  EXPECT_EQ(a->get("N").asInt(), 0);
  EXPECT_EQ(a->get("B").asDouble(), 12.5);
  // T and U are already empty in the listed line, as the content is taken after the repair.
  EXPECT_EQ(read("c/dbfcheck.txt"),
            "\r\nPr\x81" "flauf am 17.12.2026\r\n      1  ;;0;12.50;;\r\n17.12.2026 2 Datens\x84tze gepr\x81"
            "ft davon          1 Datens\x84tze fehlerhaft");
  // Nothing left to repair: no list block.
  table::closeAll();
  const std::string before = read("c/dbfcheck.txt");
  EXPECT_EQ(DBFCHECK(std::string("K:\\QX5\\FIRMA1\\QXART")), "2 Datens\x84tze ohne Fehler");
  EXPECT_EQ(read("c/dbfcheck.txt"), before);
}

TEST_F(DbfPruefTest, RepairCopy) {
  // Run through the evaluator, which also covers the registered function and its handling of
  // arguments.
  EXPECT_EQ(lang::eval("DBFCOPYCHECK('K:\\QX5\\FIRMA1\\QXART.DBF', 'K:\\QX5\\FIRMA1\\neu.dbf')").text(),
            "         1 Fehler ! Liste ist unter c:\\dbfcopycheck.txt abgelegt");
  EXPECT_EQ(table::currentAreaNumber(), 1);
  const std::string list = read("c/dbfcopycheck.txt");
  // Here the line starts with the old text "AB", because the list is read from the source and not
  // from the repaired copy.
  EXPECT_EQ(list.rfind("\r\nCopyCheck-Lauf am 17.12.2026\r\n      1  ;AB", 0), 0u);
  EXPECT_NE(list.find(std::string("AB\0C", 4)), std::string::npos);  // the source record as it is
  EXPECT_NE(list.find(" Datens\x84tze kopiert davon          1 Datens\x84tze fehlerhaft"), std::string::npos);
  WorkArea* src = table::useArea(true, "", dataPath("QXART"), "SRC", true);
  WorkArea* neu = table::useArea(true, "", dataPath("NEU"), "NEU", true);
  src->goTo(1);
  // Four bytes in a field of width 5 come back with one blank added.
  EXPECT_EQ(src->get("T").text(), std::string("AB\0C ", 5));  // untouched
  neu->goTo(1);
  EXPECT_EQ(neu->get("T").text(), "     ");
  EXPECT_EQ(neu->get("B").asDouble(), 12.5);
  neu->goTo(2);
  EXPECT_EQ(neu->get("T").text(), "A;B  ");
  // The faulty record was copied too, so both tables have two records.
  EXPECT_EQ(neu->lastRec(), 2u);
  table::closeAll();
  // The copy made above is now in the way. The message names it without the extension.
  EXPECT_EQ(DBFCOPYCHECK(std::string("K:\\QX5\\FIRMA1\\QXART"), std::string("K:\\QX5\\FIRMA1\\NEU.DBF")),
            "Fehler ! Datei K:\\QX5\\FIRMA1\\NEU bereits vorhanden !");
}

TEST_F(DbfPruefTest, UsageAndMissingFiles) {
  EXPECT_EQ(lang::eval("DBFCHECK()").text(),
            "Fehler !  Aufruf-Beispiel: dbfcheck f:\\qx5\\firma1\\qxart.dbf  oder QXART   (ADS) ");
  EXPECT_EQ(lang::eval("DBFCOPYCHECK('X')").text(),
            "Fehler !  Aufruf-Beispiel: dbfcopycheck f:\\qx5\\firma1\\qxart.dbf c:\\qxart.dbf (ADS)");
  EXPECT_EQ(DBFCHECK(std::string("K:\\QX5\\FIRMA1\\fehlt.dbf")), "Fehler ! Datei K:\\QX5\\FIRMA1\\FEHLT nicht vorhanden !");
  // The target is free, so the run gets as far as the source and stops there, before a target
  // table is created.
  EXPECT_EQ(DBFCOPYCHECK(std::string("K:\\FEHLT"), std::string("K:\\ZIEL")), "Fehler ! Datei K:\\FEHLT nicht vorhanden !");
}

}  // namespace
}  // namespace qx
