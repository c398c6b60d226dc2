// The turnover-refund statement of a refund run on the demo company: the
// run's folders completed in place, the customer key of the item, a value
// with both kinds of quotes reaching the script as a literal that reads
// back as itself, and the batch print passing over the lines the clerk
// names.  The bridge program is a stub that notes its command lines.
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class ZahlmedienUrv : public FibuDemo {
 protected:
  void SetUp() override {
    FibuDemo::SetUp();
    std::filesystem::create_directories(path("URV"));
    std::filesystem::create_directories(path("URVQX"));
    std::filesystem::create_directories(path("QXFIBU/QXEXCEL"));
    // a value with both kinds of quotes (the demo's template is used)
    os::test::writeFile(path("URVQX/12345.INI").string(),
                        "[WERTE]\r\nJAHR=\"2024\"\r\nSTEUERNUMMER=\"St \" + CHR(34) + \"7\" + CHR(34)\r\n"
                        "BONUSUMSATZ-01=1000\r\nPROZENTSATZ-01=2.5\r\n");
    log_ = path("bruecke.log").string();
    os::test::writeFile(path("QXFIBU/QXEXCEL/QXEXCEL.EXE").string(),
                        "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log_ + "'\n");
    std::filesystem::permissions(path("QXFIBU/QXEXCEL/QXEXCEL.EXE"), std::filesystem::perms::owner_all);
  }
  std::string skript() { return os::test::readFile(path("QX5/TEMP/BONUS.SCR").string()); }
  std::string log_;
};

// The run's folders, a one-time address and a refund item of it.
const char* kUrvLauf =
    "cp_datum := '15.01.2025', cURVDir := '\\URV', cURVQxDir := 'R:\\URVQX', "
    "SAMM->(DBAPPEND()), SAMM->KENNUNG := 'U1', SAMM->NAME1 := 'O' + CHR(39) + 'Neil ' + CHR(34) + 'Bau' + CHR(34), "
    "SAMM->NAME2 := '{' + CHR(34) + 'x' + CHR(34) + '}', SAMM->IBAN := 'DE89370400440532013000', SAMM->(DBUNLOCK()), "
    "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'G', RECH->NUMMER := '12345-7', RECH->SAMMKENN := 'U1', "
    "RECH->BETRAG := 50, RECH->(DBUNLOCK()), .T.";

TEST_F(ZahlmedienUrv, TheStatementTakesItsValuesAsLiteralsAndTheFoldersAreCompletedInPlace) {
  const std::vector<std::string> t = {
      kUrvLauf,
      "URV_Excel()",
      "cURVDir + '|' + cURVQxDir",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  EXPECT_EQ(r[2], "\"R:\\URV\\|R:\\URVQX\\\"") << output_;
  EXPECT_EQ(os::test::readFile(path("URV/12345.XLS").string()), os::test::readFile(path("QX5/FIRMA1/QXBONUS.XLS").string()));
  const std::string s = skript();
  // each value line is an array of the expression syntax: its value reads back as itself
  std::vector<std::string> felder;
  std::istringstream in(s);
  for (std::string z; std::getline(in, z);)
    if (z.rfind("RANGE CHECK ", 0) == 0) felder.push_back(z.substr(12, z.size() - 13));
  ASSERT_EQ(felder.size(), 36u) << s;
  const auto w = eval({"x := " + felder[0] + ", x[1] + '|' + IIF(TRIM(x[3]) == 'O' + CHR(39) + 'Neil ' + CHR(34) + "
                       "'Bau' + CHR(34), 'gleich', 'anders')",
                       "x := " + felder[29] + ", x[1] + '|' + IIF(x[3] == 'St ' + CHR(34) + '7' + CHR(34), 'gleich', 'anders')"});
  ASSERT_EQ(w.size(), 2u) << output_;
  EXPECT_EQ(w[0], "\"name1|gleich\"") << s;
  EXPECT_EQ(w[1], "\"steuernummer|gleich\"") << s;
  EXPECT_EQ(s.rfind("USE R:\\URV\\12345.XLS\r\n", 0), 0u) << s;
  EXPECT_NE(s.find("RANGE CHECK {\"bonusumsatz01\",\"VALUE\",\"1000,00\"}\r\n"), std::string::npos) << s;
  EXPECT_NE(s.find("RANGE CHECK {\"prozentsatz01\",\"VALUE\",\"0,0250\"}\r\n"), std::string::npos) << s;
}

// The refunds of two demo customers, whose value files the demo keeps in
// its folder of the merchandise program's files.
const char* kUrvDemoLauf =
    "cp_datum := '15.01.2025', cURVDir := '\\URV', cURVQxDir := '\\QX5\\FIRMA1\\URVQX', "
    "SAMM->(DBAPPEND()), SAMM->KENNUNG := 'U1', SAMM->NAME1 := 'M' + CHR(129) + 'ller Maschinenbau GmbH', "
    "SAMM->IBAN := 'DE34200505501234567890', SAMM->(DBUNLOCK()), "
    "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'G', RECH->NUMMER := '10000-24', RECH->SAMMKENN := 'U1', "
    "RECH->BETRAG := 1250, RECH->(DBUNLOCK()), "
    "SAMM->(DBAPPEND()), SAMM->KENNUNG := 'U2', SAMM->NAME1 := 'Schmidt & Partner KG', SAMM->(DBUNLOCK()), "
    "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'G', RECH->NUMMER := '10001-24', RECH->SAMMKENN := 'U2', "
    "RECH->BETRAG := 300, RECH->(DBUNLOCK()), .T.";

TEST_F(ZahlmedienUrv, TheBatchPrintPassesOverTheLinesTheClerkNames) {
  const std::vector<std::string> t = {
      kUrvDemoLauf,
      "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
      "AEVAL({{RECH->(RECNO()) - 1, 0}, {RECH->(RECNO()) - 1, 1250}, {0, 60}, {RECH->(RECNO()), 300}}, {|x| "
      "SZAHL->(DBAPPEND()), SZAHL->SATZNR := IIF(x[1] == 0, '', STR(x[1], 6)), SZAHL->ZAHLUNG := x[2], "
      "SZAHL->(DBUNLOCK())}), .T.",
      // Esc prints nothing
      "GuiTestScript({27}), URV_ExcelStapeldruck()",
      "FILE(cQXTemp + 'BONUS.SCR')",
      // one line passed over: the zero line and the one without item do not count
      "GuiTestScript({'1', {'CLICK', 'Speichern'}}), URV_ExcelStapeldruck()",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[3], ".f.") << output_;
  EXPECT_EQ(r[4], "0") << output_;
  // one statement printed, the second payee's
  EXPECT_EQ(os::test::readFile(log_), "R:\\QX5\\TEMP\\BONUS.SCR\n");
  const std::string s = skript();
  EXPECT_EQ(s.rfind("VISIBLE OFF\r\nUSE R:\\URV\\10001.XLS\r\n", 0), 0u) << s;
  EXPECT_NE(s.find("RANGE CHECK {\"bonusumsatz01\",\"VALUE\",\"12000,00\"}\r\n"), std::string::npos) << s;
  EXPECT_NE(s.find("PRINTOUT \r\nSAVE\r\n"), std::string::npos) << s;
  EXPECT_FALSE(std::filesystem::exists(path("URV/10000.XLS")));
}

// The demo's template holds a named cell for every value the statement
// fills, and the demo's value file gives the figures: the workbook made
// for customer 10000 read with openpyxl.
TEST_F(ZahlmedienUrv, TheDemoTemplateNamesEveryCellTheStatementFills) {
  const auto r = eval({kUrvDemoLauf, "RECH->(DBGOTO(LASTREC() - 1)), URV_Excel()"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  const std::string s = skript();
  EXPECT_EQ(s.rfind("USE R:\\URV\\10000.XLS\r\n", 0), 0u) << s;
  std::vector<std::string> namen;
  std::istringstream in(s);
  for (std::string z; std::getline(in, z);)
    if (z.rfind("RANGE CHECK {\"", 0) == 0) namen.push_back(z.substr(14, z.find('"', 14) - 14));
  ASSERT_EQ(namen.size(), 36u) << s;
  const std::string mappe = os::test::shellOutput(
      "/usr/bin/python3 -c \"import openpyxl, sys; wb = openpyxl.load_workbook(open(sys.argv[1], 'rb')); "
      "print(' '.join(sorted(n.name for n in wb.defined_names.definedName)))\" '" +
      path("URV/10000.XLS").string() + "' 2>&1");
  std::set<std::string> definiert;
  std::istringstream m(mappe);
  for (std::string n; m >> n;) definiert.insert(n);
  for (const std::string& n : namen) EXPECT_EQ(definiert.count(n), 1u) << n << ": " << mappe;
  // the figures of the demo's value file, percentages as fractions
  EXPECT_NE(s.find("RANGE CHECK {\"bonusumsatz01\",\"VALUE\",\"50000,00\"}\r\n"), std::string::npos) << s;
  EXPECT_NE(s.find("RANGE CHECK {\"prozentsatz02\",\"VALUE\",\"0,0200\"}\r\n"), std::string::npos) << s;
  EXPECT_NE(s.find("RANGE CHECK {\"steuernummer\",\"VALUE\",\"22/815/08150\"}\r\n"), std::string::npos) << s;
}

// Every named cell of a workbook as openpyxl reads it: "name=value" lines
// (texts without their trailing blanks, blank texts as None), then the
// formulas of column D.
std::string benannteZellen(const std::string& datei) {
  return os::test::shellOutput(
      "/usr/bin/python3 -c \"import openpyxl, sys\n"
      "wb = openpyxl.load_workbook(open(sys.argv[1], 'rb'))\n"
      "try: names = list(wb.defined_names.values())\n"
      "except AttributeError: names = list(wb.defined_names.definedName)\n"
      "for d in sorted(names, key=lambda d: d.name):\n"
      "  for blatt, ref in d.destinations:\n"
      "    v = wb[blatt][ref.replace('\\$', '')].value\n"
      "    if isinstance(v, str): v = v.rstrip() or None\n"
      "    print('%s=%r' % (d.name, v))\n"
      "for z in range(37, 41): print('D%d=%r' % (z, wb['Bonus']['D%d' % z].value))\n\" '" +
      datei + "' 2>&1");
}

// Without the bridge program the statement is filled in this process: the
// demo's template becomes the customer's workbook (XLSX content under its
// .XLS name), every named cell holds the address's and the value file's
// value (quotes and braces landing as text), and the names and formulas
// stay.  A second call for the customer leaves the figures as they are.
TEST_F(ZahlmedienUrv, WithoutTheBridgeTheStatementIsFilledInThisProcess) {
  std::filesystem::remove(path("QXFIBU/QXEXCEL/QXEXCEL.EXE"));
  const std::vector<std::string> t = {
      kUrvLauf,
      "GuiTestScript({13}), URV_Excel()",
      "GuiTestLog()",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  EXPECT_NE(r[2].find("/URV/12345.XLS"), std::string::npos) << r[2];
  EXPECT_EQ(os::test::readFile(path("URV/12345.XLS").string()).substr(0, 2), "PK");
  EXPECT_FALSE(std::filesystem::exists(path("URV/12345.XLSX")));
  const std::string z = benannteZellen(path("URV/12345.XLS").string());
  const char* erwartet =
      "bankkonto=None\nbankname=None\nbic=None\nblz=None\n"
      "bonussumme='=SUM(D37:D39)'\nbonusumsatz01='1000,00'\nbonusumsatz02='0,00'\nbonusumsatz03='0,00'\n"
      "datum='15.01.2025'\niban='DE89370400440532013000'\njahr='2024'\n"
      "kdid1=None\nkdid10=None\nkdid11=None\nkdid12=None\nkdid13=None\nkdid14=None\nkdid15=None\n"
      "kdid2=None\nkdid3=None\nkdid4=None\nkdid5=None\nkdid6=None\nkdid7=None\nkdid8=None\nkdid9=None\n"
      "kundennummer=None\nlkz=None\n"
      "name1='O\\'Neil \"Bau\"'\nname2='{\"x\"}'\nplzort=None\n"
      "prozentsatz01='0,0250'\nprozentsatz02='0,0000'\nprozentsatz03='0,0000'\n"
      "schecknummer=None\nsteuernummer='St \"7\"'\nstrasse=None\n"
      "D37='=B37*C37'\nD38='=B38*C38'\nD39='=B39*C39'\nD40='=SUM(D37:D39)'\n";
  EXPECT_EQ(z, erwartet);
  // the second call shows the workbook as it is: changed figures do not reach it
  os::test::writeFile(path("URVQX/12345.INI").string(), "[WERTE]\r\nBONUSUMSATZ-01=7\r\n");
  const auto r2 = eval({kUrvLauf, "GuiTestScript({13}), URV_Excel()"});
  ASSERT_EQ(r2.size(), 2u) << output_;
  EXPECT_EQ(benannteZellen(path("URV/12345.XLS").string()), erwartet);
}

// The batch print without the bridge: the second payee's statement filled,
// printed and saved in this process; the line passed over leaves no
// workbook.
TEST_F(ZahlmedienUrv, TheBatchPrintFillsAndPrintsInThisProcess) {
  std::filesystem::remove(path("QXFIBU/QXEXCEL/QXEXCEL.EXE"));
  const std::vector<std::string> t = {
      kUrvDemoLauf,
      "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
      "AEVAL({{RECH->(RECNO()) - 1, 1250}, {RECH->(RECNO()), 300}}, {|x| "
      "SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(x[1], 6), SZAHL->ZAHLUNG := x[2], SZAHL->(DBUNLOCK())}), .T.",
      "GuiTestScript({'1', {'CLICK', 'Speichern'}}), URV_ExcelStapeldruck()",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_FALSE(std::filesystem::exists(path("URV/10000.XLS")));
  const std::string z = benannteZellen(path("URV/10001.XLS").string());
  EXPECT_NE(z.find("name1='Schmidt & Partner KG'\n"), std::string::npos) << z;
  EXPECT_NE(z.find("bonusumsatz01='12000,00'\n"), std::string::npos) << z;
  EXPECT_NE(z.find("D40='=SUM(D37:D39)'\n"), std::string::npos) << z;
}

}  // namespace
}  // namespace qx::fibu::test
