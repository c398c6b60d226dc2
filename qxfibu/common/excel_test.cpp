// The spreadsheet pieces on the demo company: script lines for the current
// row, column letters and the hand-over to the interpreter or the bridge.
#include <filesystem>

#include "platform/lang/registry.h"
#include "qxfibu/common/excel_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using Excel = FibuDemo;

// The expanded line is in the Windows code page; the prompt shows texts as
// code page 850, where the Windows a-umlaut reads as o-tilde.
TEST_F(Excel, ScriptLinesForTheCurrentRowAndColumnLetters) {
  auto r = eval({"DBCREATE(\"R:\\QX5\\TEMP\\XL\", {{\"A\", \"C\", 1, 0}}), DBUSEAREA(.T., , \"R:\\QX5\\TEMP\\XL\", "
                 "\"excel\"), AEVAL(ARRAY(12), {|| DBAPPEND()}), ExcelDefZeile(\"=SUMME(C##-3:C##-1)\")",
                 "ExcelDefZeile(\"~Tabelle1~!A##\") + \"|\" + ExcelDefZeile(\"##+8|##-10|##+7\")",
                 "ExcelDefZeile(\"p1-p2-P1-xp3p4\", \"a\", \"b\") + \"|\" + ExcelDefZeile(\"M\" + CHR(132) + \"rz\") + "
                 "\"|\" + ExcelDefZeile(\"p1/p2 CrLf\", \"Kap2\", \"x\")",
                 "z28_char(1) + z28_char(26) + z28_char(27) + z28_char(52) + z28_char(53) + z28_char(702)"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[0], "\"=SUMME(C9:C11)\"");
  EXPECT_EQ(r[1], "\"'Tabelle1'!A12|12+8|110|19\"");
  // A value holding "p2" is not expanded again; "CrLf" stays.
  EXPECT_EQ(r[2], "\"a-b-P1-x|M\xC3\xB5rz|Kap2/x CrLf\"");
  EXPECT_EQ(r[3], "\"AZAAAZBAZZ\"");
}

// Without the bridge program the clerk is told the data file and the call
// answers 1, the interpreter does not stand in; the bridge gets the script's path as its one argument,
// blanks and all.
TEST_F(Excel, HandOverToInterpreterOrBridge) {
  os::test::writeFile(path("QX5/TEMP/XL.SCR").string(), "SAVEAS R:\\QX5\\TEMP\\XL.XLSX\r\n");
  auto r = eval({"aINIFirma := INISet(aINIFirma, 'PARAMETER', 'EXCEL-INTERN', 'OFF'), GuiTestScript({13}), "
                 "QxRunFibuExcel(\"R:\\QX5\\TEMP\\XL.DBF\", \"R:\\QX5\\TEMP\\XL.SCR\")",
                 "aINIFirma := INIRead(\"[PARAMETER]\" + CHR(13) + CHR(10) + \"EXCEL-INTERN = \" + CHR(34) + \"ON\" + "
                 "CHR(34) + CHR(13) + CHR(10)), QxRunFibuExcel(\"XL.DBF\", \"R:\\QX5\\TEMP\\XI.SCR\")",
                 "GuiTestScript({13}), QXEXCEL_XLSCREATE()", "QXEXCEL_SHEETAPPEND(\"R:\\QX5\\TEMP\\FEHLT.XLS\")",
                 "GuiTestLog()"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[0], "1");
  EXPECT_NE(r[4].find("Datei " + path("QX5/TEMP/XL.DBF").string() + " erstellt !"), std::string::npos) << r[4];
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/XL.XLSX"))) << "the script is not run without the setting";
  EXPECT_EQ(r[2], "1") << "no ODBC connection";
  EXPECT_EQ(r[3], "1") << "the file is missing";

  // The interpreter chosen by the setting runs a script that is there: 0
  // and the workbook it saved; a failing line gives 1, the lines before it
  // done.
  const std::string intern = "aINIFirma := INISet(aINIFirma, 'PARAMETER', 'EXCEL-INTERN', 'ON'), ";
  r = eval({intern + "DBCREATE(\"R:\\QX5\\TEMP\\XD\", {{\"W\", \"N\", 5, 0}}), "
            "QxStrfile(\"USE R:\\QX5\\TEMP\\XD.DBF\" + CHR(13) + CHR(10) + \"RANGE {\" + CHR(34) + \"A2\" + CHR(34) + \",\" + "
            "CHR(34) + \"VALUE\" + CHR(34) + \",\" + CHR(34) + \"=2*21\" + CHR(34) + \"}\" + CHR(13) + CHR(10) + "
            "\"SAVEAS R:\\QX5\\TEMP\\XD.XLSX\" + CHR(13) + CHR(10), \"R:\\QX5\\TEMP\\XD.SCR\", .F.), "
            "GuiTestScript({13}), QxRunFibuExcel(\"R:\\QX5\\TEMP\\XD.DBF\", \"R:\\QX5\\TEMP\\XD.SCR\")",
            "QxStrfile(\"RANGE {1}\" + CHR(13) + CHR(10), \"R:\\QX5\\TEMP\\XD.SCR\", .T.), GuiTestScript({13, 13}), "
            "QxRunFibuExcel(\"R:\\QX5\\TEMP\\XD.DBF\", \"R:\\QX5\\TEMP\\XD.SCR\")",
            "GuiTestLog()"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "0") << output_;
  EXPECT_EQ(r[1], "1") << output_;
  EXPECT_NE(r[2].find("FEHLER: Zeile RANGE {1}"), std::string::npos) << r[2];
  EXPECT_EQ(mappeZellen(path("QX5/TEMP/XD.XLSX"), "A1,A2"), "W|=2*21=42.00");

  const auto bruecke = path("QXFIBU/QXEXCEL/QXEXCEL.EXE");
  std::filesystem::create_directories(bruecke.parent_path());
  os::test::writeFile(bruecke.string(), "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/ARG.TXT\"\n");
  std::filesystem::permissions(bruecke, std::filesystem::perms::owner_all);
  r = eval({"aINIFirma := INISet(aINIFirma, 'PARAMETER', 'EXCEL-INTERN', 'OFF'), "
            "QxRunFibuExcel(\"XL.DBF\", \"R:\\QX5\\TEMP\\A B;C.SCR\")"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(os::test::readFile(path("QXFIBU/QXEXCEL/ARG.TXT").string()), "R:\\QX5\\TEMP\\A B;C.SCR");
}

}  // namespace
}  // namespace qx::fibu::test
