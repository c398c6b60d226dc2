// The demo's print test on a copy of the demo company, run by the demo's
// qxeval as the menu item runs it; the PDF and the workbook read back by
// independent readers.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/gui/qt/qt_offscreen_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using DemoDruck = FibuDemo;

TEST_F(DemoDruck, TheDruckTestPrintsTheAccountListToPreviewPdfAndSpreadsheet) {
  auto r = eval({"GuiTestScript({13, 13, 13, 13, 13}), QxDruckTest()"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "0") << output_;
  const std::string pdf = path("QX5/TEMP/KONTOLISTE.PDF").string();
  const std::string text = os::test::shellOutput("pdftotext -layout '" + pdf + "' - 2>&1");
  EXPECT_NE(text.find("Kontenliste"), std::string::npos) << text;
  EXPECT_NE(text.find("Seite 1"), std::string::npos) << text;
  EXPECT_NE(text.find("1200"), std::string::npos) << text;
  EXPECT_NE(text.find("Ende der Kontenliste"), std::string::npos) << text;
  // Accounts in account order.
  EXPECT_LT(text.find("1000 "), text.find("1200 ")) << text;
  const std::string xlsx = os::test::shellOutput(
      "/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
      "print(ws['A1'].value, ws['B1'].value, ws.max_row)\" '" + path("QX5/FIRMA1/EXCEL.XLSX").string() + "' 2>&1");
  EXPECT_EQ(xlsx.rfind("KONTO BEZEICHNUNG ", 0), 0u) << xlsx;
  // The page file and the preview's PDF are cleaned up.
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/KONTOLISTE.LL")));
}

// The spreadsheet output runs the classic progress window: the demo ships
// its mask, so the print shows no box about a missing mask.
TEST_F(DemoDruck, TheSpreadsheetPrintFindsItsProgressMask) {
  auto r = eval({"GuiTestScript({13, 13, 13, 13, 13}), QxDruckTest()", "Variable2Text(GuiTestLog())"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "0") << output_;
  EXPECT_NE(r[1].find("Druck-Test: Vorschau gezeigt"), std::string::npos) << r[1];
  EXPECT_EQ(r[1].find("Maske M PROGRESS"), std::string::npos) << r[1];
  EXPECT_TRUE(std::filesystem::exists(path("QX5/FIRMA1/EXCEL.XLSX"))) << output_;
}

// The preview under the Qt backend (offscreen): the window with the PDF
// view is on the screen, the script takes its picture and closes it.
TEST_F(DemoDruck, ThePreviewRendersUnderQt) {
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  env_.set("QX_GUI", "qt");
  env_.set("QT_QPA_PLATFORM", gui::test::offscreenPlatform(path("")));
  auto r = eval({"aFehler := NIL, cTitel := NIL, GuiTestScript({{'WAIT', 30}, {'EVAL', \"aFehler := GuiTestScreen(GuiActiveWindow(), "
                 "'R:\\VORSCHAU.PNG')\"}, {'EVAL', 'cTitel := GuiActiveWindow():title'}, {'CLICK', 'Schließen'}}), "
                 "LiLaDruck('KONTOLISTE.INI')",
                 "cTitel", "LEN(aFehler)", "Variable2Text(aFehler)"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "\"Vorschau KONTOLISTE.LST\"") << output_;
  EXPECT_EQ(r[2], "0") << r[3];
  ASSERT_TRUE(std::filesystem::exists(path("VORSCHAU.PNG"))) << output_;
  EXPECT_GT(std::filesystem::file_size(path("VORSCHAU.PNG")), 20000u);
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/KONTOLISTE-VORSCHAU.PDF")));
}

// The print options dialog under the Qt backend (offscreen): the marker
// QXVORSCHAU.AUSWAHL lets the clerk choose; the script takes the dialog's
// picture and sends the print into the file the dialog proposes.
TEST_F(DemoDruck, TheOptionsDialogRendersUnderQtAndWritesTheFile) {
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  env_.set("QX_GUI", "qt");
  env_.set("QT_QPA_PLATFORM", "offscreen");
  os::test::writeFile(path("QX5/TEMP/QXVORSCHAU.AUSWAHL").string(), "");
  std::filesystem::remove(path("QX5/TEMP/KONTOLISTE.PDF"));
  auto r = eval({"aFehler := NIL, cTitel := NIL, GuiTestScript({{'WAIT', 30}, {'EVAL', \"aFehler := GuiTestScreen("
                 "GuiActiveWindow(), 'R:\\AUSWAHL.PNG')\"}, {'EVAL', 'cTitel := GuiActiveWindow():title'}, "
                 "{'CLICK', 'Datei'}}), LiLaDruck('KONTOLISTE.INI')",
                 "cTitel", "LEN(aFehler)", "Variable2Text(aFehler)", "oLiLa:nRet"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"Druck\"") << output_;
  EXPECT_EQ(r[2], "0") << r[3];
  EXPECT_EQ(r[4], "0") << output_;
  ASSERT_TRUE(std::filesystem::exists(path("AUSWAHL.PNG"))) << output_;
  EXPECT_GT(std::filesystem::file_size(path("AUSWAHL.PNG")), 3000u);
  const std::string text =
      os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/KONTOLISTE.PDF").string() + "' - 2>&1");
  EXPECT_NE(text.find("Ende der Kontenliste"), std::string::npos) << text;
  // No preview was shown, so none is left behind.
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/KONTOLISTE-VORSCHAU.PDF")));
}

// The print box under the Qt backend (offscreen): while the account list
// prints, the hook of the third record takes the box's picture.
TEST_F(DemoDruck, ThePrintBoxRendersUnderQtWhileThePrintRuns) {
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  env_.set("QX_GUI", "qt");
  env_.set("QT_QPA_PLATFORM", "offscreen");
  std::string def = os::test::readFile(path("QX5/FIRMA1/KONTOLISTE.INI").string());
  const std::size_t p = def.find("[KOPF]");
  ASSERT_NE(p, std::string::npos);
  def.insert(p, "FUNCTION VOR POSITION = IIF(oLiLa:nPos == 3, (cBox := GuiActiveWindow():title, "
                "aFehler := GuiTestScreen(GuiActiveWindow(), 'R:\\BOX.PNG'), 0), 0)\r\n");
  os::test::writeFile(path("QX5/FIRMA1/BOXTEST.INI").string(), def);
  // Into the PDF file, so no preview waits at the end.
  auto r = eval({"cDruckTestAusgabe := 'DATEI', aFehler := NIL, cBox := NIL, LiLaDruck('BOXTEST.INI')", "cBox",
                 "LEN(aFehler)", "Variable2Text(aFehler)"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[0].find("Error"), std::string::npos) << output_;
  EXPECT_TRUE(std::filesystem::exists(path("QX5/TEMP/KONTOLISTE.PDF"))) << output_;
  EXPECT_EQ(r[1], "\"Erstelle Druck (R:\\QX5\\FIRMA1\\KONTOLISTE.LST)\"") << output_;
  EXPECT_EQ(r[2], "0") << r[3];
  ASSERT_TRUE(std::filesystem::exists(path("BOX.PNG"))) << output_;
  EXPECT_GT(std::filesystem::file_size(path("BOX.PNG")), 1000u);
}

}  // namespace
}  // namespace qx::fibu::test
