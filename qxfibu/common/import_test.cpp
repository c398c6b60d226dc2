// The text import on the demo company: a table derived from a text with its
// captions file, a refilled table with German number texts, a structure
// given by the definition file.
#include <filesystem>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/import.h"

namespace qx::fibu::test {
namespace {

using Import = FibuDemo;

TEST_F(Import, DerivedTableWithItsCaptionsBesideIt) {
  // Covers the splitting rules: a blank line, a separator inside quotes, a third value beyond the
  // two header columns (the z is dropped), a trailing separator, a lone LF that stays inside its
  // value, and an end mark after the last CR LF.
  os::test::writeFile(path("QX5/TEMP/ADR.TXT").string(),
                      "\"Name\";\"Ort\"\r\n\"Alpha\";\"Nordstadt\"\r\n   \r\n\"a;b\";c\r\nx;;z\r\np;q;\r\nlf\nonly\r\n\x1a");
  auto r = eval({"Asci2DBF(\"adr.dbf\", \"R:\\QX5\\TEMP\\ADR.TXT\", \";\", .T.)",
                 "DBUSEAREA(.T., , \"R:\\QX5\\TEMP\\ADR\", \"IMP\"), STR(LASTREC(), 2) + STR(FCOUNT(), 2)",
                 "FIELDNAME(1) + STR(LEN(F001), 3) + FIELDNAME(2) + STR(LEN(F002), 3)",
                 "cR := \"\", DBEVAL({|| cR := cR + TRIM(F001) + \"|\" + TRIM(F002) + \"/\"}), STRTRAN(cR, CHR(10), \"~\")",
                 "aK := INIRead(\"R:\\QX5\\TEMP\\ADR.DBI\"), INIFind(aK, \"KOPF\", \"001\") + INIFind(aK, \"KOPF\", "
                 "\"002\") + STR(INIFind(aK, \"FELDER\", \"ANZAHL\"), 2)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[0], "\"ADR\"");
  EXPECT_EQ(r[1], "\" 5 2\"") << "the blank line gives no record, the end mark none either";
  // Widths are measured with the quotes still on, so "Alpha" gives 7 and "Nordstadt" 11. The
  // header line fixes the number of columns, but each starts at width 1 and its captions do not
  // widen them.
  EXPECT_EQ(r[2], "\"F001  7F002 11\"");
  EXPECT_EQ(r[3], "\"Alpha|Nordstadt/a;b|c/x|/p|q/lf~only|/\"");
  EXPECT_EQ(r[4], "\"NameOrt 2\"");
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/ADR.DBI")));
}

// With the first line declared data, it is a record and counts for the widths.
TEST_F(Import, DefinitionWithoutHeaderLineAndFixedStructure) {
  os::test::writeFile(path("QX5/TEMP/ADR.TXT").string(), "\"Name\";\"Ort\"\r\n\"Alpha\";\"Nordstadt\"\r\n");
  // A non-empty entry 001 is what marks the text as having no header line. The definition itself
  // is then written out as the captions file, with FELDER/ANZAHL added, which is why "Stadt" comes
  // back from ADR.DBI.
  os::test::writeFile(path("QX5/TEMP/OHNE.INI").string(), "[KOPF]\r\n001 = \"Kunde\"\r\n002 = \"Stadt\"\r\n");
  os::test::writeFile(path("QX5/TEMP/FEST.TXT").string(), "NAME     BETRAG\r\nBeta  1.234,50-\r\n");
  // STRUKTUR takes precedence over both arguments of the call below: the ";" is dropped in favour
  // of cutting by field widths (6, then 9 characters), and a table is created although .F. is
  // passed.
  os::test::writeFile(path("QX5/TEMP/FEST.INI").string(),
                      "[PARAMETER]\r\nSTRUKTUR = {{\"NAME\", \"C\", 6, 0}, {\"BETRAG\", \"N\", 9, 2}}\r\n");
  auto r = eval({"Asci2DBF(\"ADR\", \"R:\\QX5\\TEMP\\ADR.TXT\", \";\", .T., \"R:\\QX5\\TEMP\\OHNE.INI\")",
                 "DBUSEAREA(.T., , \"R:\\QX5\\TEMP\\ADR\", \"IMP\"), STR(LASTREC(), 2) + STR(LEN(F001), 3) + "
                 "TRIM(F001) + TRIM(F002)",
                 "aK := INIRead(\"R:\\QX5\\TEMP\\ADR.DBI\"), INIFind(aK, \"KOPF\", \"002\") + STR(INIFind(aK, "
                 "\"FELDER\", \"ANZAHL\"), 2)",
                 "DBCLOSEAREA(), Asci2DBF(\"FEST\", \"R:\\QX5\\TEMP\\FEST.TXT\", \";\", .F., \"R:\\QX5\\TEMP\\FEST.INI\")",
                 "DBUSEAREA(.T., , \"R:\\QX5\\TEMP\\FEST\", \"IMP2\"), STR(LASTREC(), 2) + \"|\" + NAME + \"|\" + "
                 "STR(BETRAG, 9, 2) + \"|\" + (DBSKIP(), NAME + STR(BETRAG, 9, 2))"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\" 2  7NameOrt\"");
  EXPECT_EQ(r[2], "\"Stadt 2\"");
  // The first line is a record here too: its characters 7 to 15, "   BETRAG", are no number and
  // become 0.00. In the second, "1.234,50-" fills the 9 characters exactly and gives -1234.50.
  EXPECT_EQ(r[4], "\" 2|NAME  |     0.00|Beta   -1234.50\"");
}

// Quotes removed before the split, and a command of the definition that
// changes the text the records are read from.
TEST_F(Import, QuotesRemovedAndTheCommandBeforeTheTable) {
  os::test::writeFile(path("QX5/TEMP/PLX.TXT").string(), "K1;K2;K3\r\n\"a;b\";alt\r\n");
  // PLX takes effect through its leading "J". The column widths come from mText, which the command
  // leaves alone, so F003 is 3 wide from "alt" and "neu" just fits.
  os::test::writeFile(path("QX5/TEMP/PLX.INI").string(),
                      "[PARAMETER]\r\nPLX = \"Ja\"\r\n[BEFEHLE]\r\nVOR-DBF = mSicText := STRTRAN(mSicText, \"alt\", \"neu\")\r\n");
  auto r = eval({"Asci2DBF(\"PLX\", \"R:\\QX5\\TEMP\\PLX.TXT\", \";\", .T., \"R:\\QX5\\TEMP\\PLX.INI\")",
                 "DBUSEAREA(.T., , \"R:\\QX5\\TEMP\\PLX\", \"IMP\"), STR(FCOUNT(), 1) + F001 + F002 + F003"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "\"3abneu\"");
}

// Refilled table: German number texts read in full, a trailing minus kept,
// a value that is no number stored as 0 and named in the error log.
TEST_F(Import, GermanNumberTextsAndUnreadableValuesLogged) {
  os::test::writeFile(path("QX5/TEMP/ZAHL.TXT").string(),
                      "1.234,56;a\r\n1234,56-;b\r\nzwölf;c\r\n12.5;d\r\n-7,1;e\r\n1.000.000;f\r\n\"3,5\";g\r\n;h\r\n");
  // The record "alt" is there to show that the import empties the table first; left in place, it
  // would head the result.
  auto r = eval({"DBCREATE(\"R:\\QX5\\TEMP\\ZIEL\", {{\"BETRAG\", \"N\", 12, 2}, {\"TXT\", \"C\", 3, 0}}), "
                 "DBUSEAREA(.T., , \"R:\\QX5\\TEMP\\ZIEL\", \"Z\"), DBAPPEND(), Z->TXT := \"alt\", DBCLOSEAREA(), "
                 "Asci2DBF(\"R:\\QX5\\TEMP\\ZIEL\", \"R:\\QX5\\TEMP\\ZAHL.TXT\", \";\", .F.)",
                 "DBUSEAREA(.T., , \"R:\\QX5\\TEMP\\ZIEL\", \"Z\"), cR := \"\", DBEVAL({|| cR := cR + "
                 "LTRIM(STR(BETRAG, 12, 2)) + TRIM(TXT) + \"/\"}), cR"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "\"1234.56a/-1234.56b/0.00c/12.50d/-7.10e/1000000.00f/3.50g/0.00h/\"");
  const std::string log = os::test::readFile(path("QX5/FIRMA1/QXERROR.LOG").string());
  EXPECT_NE(log.find("1 Werte sind keine Zahl (Zeile 3 BETRAG \"zw"), std::string::npos) << log;
}

// Rejected are a second comma, a point after the comma, a foreign character, a sign inside the
// number, and a text without digits. For ",75" a 0 is put in front once the comma has become a
// point.
TEST(ImportZahl, GermanNumberTexts) {
  struct Fall {
    const char* text;
    const char* zahl;  // nullptr: no number
  } faelle[] = {{"1.234,56", "1234.56"}, {"1.234,56-", "-1234.56"}, {" -0,5 ", "-0.5"}, {"+3", "3"},
                {"12.5", "12.5"},        {"1.234.567", "1234567"},  {",75", "0.75"},    {"", "0"},
                {"1,2,3", nullptr},      {"1,2.3", nullptr},        {"12a", nullptr},   {"-", nullptr},
                {"1-2", nullptr},        {".", nullptr}};
  for (const auto& f : faelle) {
    const auto v = deutscheZahl(f.text);
    if (!f.zahl) {
      EXPECT_FALSE(v.has_value()) << f.text;
      continue;
    }
    // Must end the test on failure, as the next line dereferences v.
    ASSERT_TRUE(v.has_value()) << f.text;
    EXPECT_DOUBLE_EQ(v->asDouble(), std::stod(f.zahl)) << f.text;
  }
}

}  // namespace
}  // namespace qx::fibu::test
