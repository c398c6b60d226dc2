// The receivables ageing list on the demo company, today being 15 March
// 2024 (a leap year), with open items of the test's own, read back from
// its spreadsheet table and script: the default definition and its
// columns (day windows with both edges, an item without due date aged by
// its document date, a credit note negative, a paid item with zeros), a
// sum column before the columns it adds, sums naming each other refused,
// the settled items of an "N" column, row kind "K" over two companies, and
// Esc.
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/excel_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

std::string posten(const char* alias, const char* art, const char* fart, const char* nummer, const char* konto,
                   const char* datum, const char* frist, double betrag, double bezahlt = 0) {
  const std::string a = alias;
  return a + "->(DBAPPEND()), " + a + "->ART := '" + art + "', " + a + "->FART := '" + fart + "', " + a +
         "->NUMMER := '" + nummer + "', " + a + "->KONTONR := '" + konto + "', " + a + "->SUCHKODE := 'S" + konto +
         "', " + a + "->DATUM := '" + datum + "', " + a + "->FRIST := '" + frist + "', " + a +
         "->BETRAG := " + std::to_string(betrag) + ", " + a + "->BIS_ZAHL := " + std::to_string(bezahlt) + ", " + a +
         "->(DBCOMMIT()), " + a + "->(DBUNLOCK())";
}

std::vector<std::string> kPosten() {
  return {"GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024'",
          // 30 days overdue (across 29 February): 1-30.
          posten("RECH", "D", "R", "A1", "10000", "20240101", "20240214", 1000),
          // Due today: day 0, not yet due.
          posten("RECH", "D", "R", "A2", "10000", "20240101", "20240315", 500),
          posten("RECH", "D", "G", "A3", "10000", "20240101", "20240301", 100),
          // 105 days: over 90, 300 open.
          posten("RECH", "D", "R", "A4", "10001", "20231101", "20231201", 500, 200),
          // No due date: 60 days since the document, 31-60.
          posten("RECH", "D", "R", "A5", "10001", "20240115", "", 70),
          posten("RECH", "D", "R", "A6", "10002", "20240101", "20240110", 40, 40),
          posten("RECH", "K", "R", "K1", "70000", "20240101", "20240110", 80)};
}

// Columns of definition 001 instead of the template's: {spalte, from day,
// to day, sum from, sum to, op_jn}.
std::string spalten(const std::string& liste) {
  return "DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXLFSYS.DBF', 'LS', .F.), LS->(DBAPPEND()), "
         "LS->NR := '001', LS->ART := 'D', LS->ZEILENART := 'R', LS->BEZEICH := 'Test', LS->(DBCLOSEAREA()), "
         "QXFILECOPY(cQXLaufwerk + cQXVerzeichniss + 'QXLFJ.DBF', cQXLaufwerk + cQXVerzeichniss + 'QXLFJ001.DBF'), "
         "DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXLFJ001.DBF', 'LJ', .F.), AEVAL(" +
         liste +
         ", {|a| LJ->(DBAPPEND()), LJ->NR := '001', LJ->SPALTE := a[1], LJ->TEXT := 'Spalte ' + a[1], "
         "LJ->VTAGE := a[2], LJ->BTAGE := a[3], LJ->VSPALTE := a[4], LJ->BSPALTE := a[5], LJ->OP_JN := a[6], "
         "LJ->FRIST_JN := 'J'}), LJ->(DBCLOSEAREA())";
}

// Excel on the first definition, the run mask's Speichern, the one message
// (a box takes a key), Esc to leave the list.
const char* kLauf =
    "GuiTestScript({{'CLICK', 'Excel'}, {'CLICK', 'Speichern'}, 13, 27}), QxListeFor(), GuiTestLog()";

// The data table's rows: NUMMER or SUCHKODE, then the F fields.
const char* kTabelle =
    "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'FOREXC', 'XL', .T.), "
    "XL->(DBEVAL({|| cZ := TRIM(FIELDGET(1)) + ':' + TRIM(FIELDGET(2)), "
    "AEVAL(ARRAY(FCOUNT()), {|x, i| IIF(LEFT(FIELDNAME(i), 1) == 'F', cZ += '|' + LTRIM(STR(FIELDGET(i), 12, 2)), "
    "nil)}), AADD(aR, cZ)})), AADD(aR, XL->(FCOUNT())), XL->(DBCLOSEAREA()), aR";
const char* kScript = "STRTRAN(QxMemoRead(cQXTemp + 'FOR.QXS'), CHR(13) + CHR(10), '|')";

using Alter = fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo>;

TEST_F(Alter, TheDefaultDefinitionAgesTheOpenItems) {
  auto t = kPosten();
  t.push_back(kLauf);
  t.push_back(kTabelle);
  t.push_back(kScript);
  t.push_back("DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXLFSYS.DBF', 'LS', .T.), "
              "{LS->(LASTREC()), LS->NR, LS->BEZEICH, LS->ART, LS->ZEILENART, LS->SORT}");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 4u) << output_;
  EXPECT_NE(l[l.size() - 4].find("/QX5/TEMP/FOR.XLSX"), std::string::npos)
      << output_;
  // Columns 01 not due, 02 1-30, 03 31-60, 04 61-90, 05 over 90, 06 the
  // overdue total (02-05), 07 the total (01-05).
  EXPECT_EQ(l[l.size() - 3],
            "{\":|0.00|0.00|0.00|0.00|0.00|0.00|0.00\","
            "\"A1:10000|0.00|1000.00|0.00|0.00|0.00|1000.00|1000.00\","
            "\"A2:10000|500.00|0.00|0.00|0.00|0.00|0.00|500.00\","
            "\"A3:10000|0.00|-100.00|0.00|0.00|0.00|-100.00|-100.00\","
            "\"A4:10001|0.00|0.00|0.00|0.00|300.00|300.00|300.00\","
            "\"A5:10001|0.00|0.00|70.00|0.00|0.00|70.00|70.00\","
            "\"A6:10002|0.00|0.00|0.00|0.00|0.00|0.00|0.00\",11}")
      << output_;
  const std::string s = l[l.size() - 2];
  for (const char* z :
       {"'USE R:\\QX5\\TEMP\\FOREXC.DBF|RANGE {\"A1:Z1\",\"FONT\",\"Bold\",.t.}|AUTOFIT {\"A:D\"}|",
        "RANGE {\"E2\",\"VALUE\",\"Nicht faellig\"}|RANGE {\"F2\",\"VALUE\",\"1-30 Tage\"}|",
        "RANGE {\"K2\",\"VALUE\",\"Gesamt\"}|RANGE {\"A2:K2\",\"HorizontalAlignment\",\"3\"}|"
        "RANGE {\"A2:K2\",\"FONT\",\"Bold\",.t.}|",
        // Seven records: data rows 3-8, the total in row 9.
        "RANGE {\"D9\",\"Value\",\"Gesamt\"}|RANGE {\"E9\",\"Value\",\"=SUMME(E3:E8)\"}|",
        "RANGE {\"K9\",\"Value\",\"=SUMME(K3:K8)\"}|RANGE {\"A9:K9\",\"FONT\",\"Bold\",.t.}|AUTOFIT {\"A:K\"}|'"})
    EXPECT_NE(s.find(z), std::string::npos) << z << "\n" << s;
  const std::string m = fibu::test::mappeZellen(path("QX5/TEMP/FOR.XLSX"), "E2,K2,A4,F4,K4,D9,E9,F9,K9");
  // The workbook: the headings, A2's amount in its column, the totals'
  // values under their formulas.
  EXPECT_EQ(m, "Nicht faellig|Gesamt|A2|0.00|500.00|Gesamt|=SUM(E3:E8)=500.00|=SUM(F3:F8)=900.00|=SUM(K3:K8)=1770.00")
      << m;
  EXPECT_EQ(l.back(), "{1,\"001\",\"Debitor                       \",\"D\",\"R\",1}") << output_;
}

TEST_F(Alter, ASumColumnAddsTheFinalValuesOfTheColumnsAfterIt) {
  auto t = kPosten();
  // 01 adds 02 and 03; 03 adds 04: whatever their order, 01 is the total.
  t.push_back(spalten("{{'01', 0, 0, '02', '03', 'J'}, {'02', -99999, -1, '', '', 'J'}, "
                      "{'03', 0, 0, '04', '04', 'J'}, {'04', 0, 99999, '', '', 'J'}}"));
  t.push_back(kLauf);
  t.push_back(kTabelle);
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(),
            "{\":|0.00|0.00|0.00|0.00\",\"A1:10000|1000.00|1000.00|0.00|0.00\",\"A2:10000|500.00|0.00|500.00|500.00\","
            "\"A3:10000|-100.00|-100.00|0.00|0.00\",\"A4:10001|300.00|300.00|0.00|0.00\","
            "\"A5:10001|70.00|70.00|0.00|0.00\",\"A6:10002|0.00|0.00|0.00|0.00\",8}")
      << output_;
}

TEST_F(Alter, SumsNamingEachOtherAreRefused) {
  auto t = kPosten();
  t.push_back(spalten("{{'01', 0, 99999, '02', '02', 'J'}, {'02', -99999, -1, '01', '01', 'J'}, "
                      "{'03', -99999, 99999, '', '', 'J'}}"));
  t.push_back(kLauf);
  t.push_back("FILE(cQXTemp + 'FOREXC.DBF')");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_NE(l[l.size() - 2].find("QxMsgBox: Die Summenspalten 01, 02 z\xC3\xA4hlen sich im Kreis"), std::string::npos)
      << output_;
  EXPECT_EQ(l.back(), ".f.") << output_;
}

TEST_F(Alter, AnNColumnTakesTheSettledItemsWithTheirFullAmount) {
  auto t = kPosten();
  t.push_back(posten("ALTR", "D", "R", "S1", "10002", "20240301", "20240310", 250, 250));
  t.push_back(posten("ALTR", "D", "G", "S2", "10002", "20240201", "20240210", 60, 60));
  // 02: settled items of the last 30 days by document date.
  t.push_back(spalten("{{'01', -99999, 99999, '', '', 'J'}, {'02', -30, 0, '', '', 'N'}}") +
              ", DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXLFJ001.DBF', 'LJ', .F.), "
              "LJ->(DBGOBOTTOM()), LJ->FRIST_JN := 'N', LJ->(DBCLOSEAREA())");
  t.push_back(kLauf);
  t.push_back(kTabelle);
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  // S1 (14 days) full amount; S2 (43 days) a row of zeros.
  EXPECT_NE(l.back().find("\"S1:10002|0.00|250.00\",\"S2:10002|0.00|0.00\""), std::string::npos) << l.back();
  EXPECT_NE(l.back().find("\"A1:10000|1000.00|0.00\""), std::string::npos) << l.back();
}

TEST_F(Alter, RowKindKSumsAnAccountOverTwoCompanies) {
  auto t = kPosten();
  t.push_back("DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA2\\QXRECH.DBF', 'R2', .T.), " +
              posten("R2", "D", "R", "N1", "10000", "20240101", "20240214", 333) + ", R2->(DBCLOSEAREA())");
  t.push_back(spalten("{{'01', 0, 99999, '', '', 'J'}, {'02', -99999, -1, '', '', 'J'}}") +
              ", DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXLFSYS.DBF', 'LS', .F.), "
              "LS->ZEILENART := 'K', LS->(DBCLOSEAREA())");
  t.push_back("GuiTestScript({{'CLICK', 'Excel'}, {'EVAL', 'aKonsoldiert := {1, 2}'}, {'CLICK', 'Speichern'}, 13, "
              "27}), QxListeFor()");
  t.push_back(kTabelle);
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  // SUCHKODE and KONTONR first; 10000: A2 not due, A1 - A3 + N1 overdue.
  EXPECT_EQ(l.back(),
            "{\":|0.00|0.00\",\"S10000:10000|500.00|1233.00\",\"S10001:10001|0.00|370.00\","
            "\"S10002:10002|0.00|0.00\",4}")
      << output_;
}

TEST_F(Alter, EscapeInTheMaskComputesNothing) {
  auto t = kPosten();
  t.push_back("GuiTestScript({{'CLICK', 'Excel'}, 27, 27}), QxListeFor()");
  t.push_back("{FILE(cQXTemp + 'FOREXC.DBF'), FILE(cQXTemp + 'FORDERUNG.DBF'), SELECT('LFSPALTE')}");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "{.f.,.f.,0}") << output_;
}

TEST_F(Alter, PrintsTheColumnsOfTheDefinition) {
  auto t = kPosten();
  t.push_back("cForAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 27}), "
              "QxListeFor()");
  eval(t);
  const std::string d =
      os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/FORDERUNG.PDF").string() + "' - 2>&1");
  for (const char* z : {"Liste Forderungen Debitor", "Stand 15.03.2024", "A1", "A5", "1.000,00", "-100,00", "300,00",
                        "70,00"})
    EXPECT_NE(d.find(z), std::string::npos) << z << "\n" << d << output_;
  EXPECT_EQ(d.find("XXXXXXXXXX"), std::string::npos) << d;
}

// The list ages against the clerk's working date, the date its head names,
// not the computer's: on a computer in 2027 the working date 15.03.2024
// puts each item in the one range of its days overdue (and in the sums),
// as on 15.03.2024 itself.  The printed columns are headed by the texts of
// the definition's columns, which name the ranges.
TEST_F(Alter, ItemsAgeAgainstTheWorkingDateAndTheHeadingsNameTheRanges) {
  auto t = kPosten();
  t[0] = "GuiTestClock(36000, STOD('20270103')), cp_datum := '15.03.2024'";
  t.push_back(kLauf);
  t.push_back(kTabelle);
  t.push_back("cForAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, 27}), "
              "QxListeFor()");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{\":|0.00|0.00|0.00|0.00|0.00|0.00|0.00\","
            "\"A1:10000|0.00|1000.00|0.00|0.00|0.00|1000.00|1000.00\","
            "\"A2:10000|500.00|0.00|0.00|0.00|0.00|0.00|500.00\","
            "\"A3:10000|0.00|-100.00|0.00|0.00|0.00|-100.00|-100.00\","
            "\"A4:10001|0.00|0.00|0.00|0.00|300.00|300.00|300.00\","
            "\"A5:10001|0.00|0.00|70.00|0.00|0.00|70.00|70.00\","
            "\"A6:10002|0.00|0.00|0.00|0.00|0.00|0.00|0.00\",11}")
      << output_;
  const std::string d =
      os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/FORDERUNG.PDF").string() + "' - 2>&1");
  const std::size_t k = d.find("Nicht faellig");
  ASSERT_NE(k, std::string::npos) << d;
  const std::string kopf = d.substr(d.rfind('\n', k) + 1, d.find('\n', k) - d.rfind('\n', k) - 1);
  for (const char* z : {"Nicht faellig", "1-30 Tage", "31-60 Tage", "61-90 Tage", "ueber 90 Tage", "F\xC3\xA4llig gesamt",
                        "Gesamt"})
    EXPECT_NE(kopf.find(z), std::string::npos) << z << "\n" << d;
  EXPECT_EQ(d.find("F01"), std::string::npos) << d;
  EXPECT_EQ(d.find("F07"), std::string::npos) << d;
  // A4's line: its 300,00 over 90 days, in the overdue sum and the total, nowhere else
  const std::size_t a4 = d.find("A4");
  ASSERT_NE(a4, std::string::npos) << d;
  const std::string zeile = d.substr(a4, d.find('\n', a4) - a4);
  std::size_t n = 0;
  for (std::size_t p = zeile.find("300,00"); p != std::string::npos; p = zeile.find("300,00", p + 1)) ++n;
  EXPECT_EQ(n, 3u) << zeile;
}

}  // namespace
}  // namespace qx::fibu::listen
