// The print window class DRUCK made as a program makes it.
#include <gtest/gtest.h>

#include "basics/function/helpers/dateitest_util.h"
#include "platform/gui/queue.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

// Writes a menu INI whose cell of 20 by 9 differs from the defaults of 16 by 8 in menuZelle, so a
// size taken from the defaults instead of the INI fails the size checks.
class DruckKlasse : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    write("k/QX5/FIRMA1/QXMENU.INI", "[PARAMETER]\r\nHAUPTMENU-TITEL = 'QX'\r\nSCHRIFT = '10.Courier New'\r\n"
                                     "ZEICHENHOEHE = 20\r\nZEICHENBREITE = 9\r\nSCHRIFTGROESSE = 0\r\n");
    setPublic("aMenuIni", Value());
  }
  test::PublicsKept kept_{{"aMenuIni", "CP_Insert", "CP_Schrift"}};
};

TEST_F(DruckKlasse, TheWindowMeasuresThirtyBySixMenuCellsAndNamesTheProgram) {
  const double h = 20, w = 9;
  // Whatever position and size are passed, the class takes its own.
  const Value o = lang::eval("DRUCK():new(NIL, NIL, {300, 300}, {10, 10}, NIL, .T.):create()");
  auto d = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(o));
  ASSERT_TRUE(d);
  // Without an open system record the title is the program's alone.
  EXPECT_EQ(d->captionText(), "DRUCK QX5-Win32 ");
  const gui::Rect r = d->rect();
  // With the cell of 20 by 9 the expected window is at 0, 40 and measures 270 by 120; the default
  // cell would give 32, 240 and 96.
  EXPECT_DOUBLE_EQ(r.x, 0);
  EXPECT_DOUBLE_EQ(r.y, 2 * h);
  EXPECT_DOUBLE_EQ(r.w, 30 * w);
  EXPECT_DOUBLE_EQ(r.h, 6 * h);
  EXPECT_EQ(d->border, 2);
  EXPECT_TRUE(d->taskList);
  EXPECT_EQ(d->drawingArea()->colorBG().asInt(), 15);
  EXPECT_EQ(d->drawingArea()->fontName(), "10.Courier New");
  EXPECT_EQ(gui::GuiThread::current().appWindow().get(), d.get()) << "the window for dialogs";
  d->destroy();
}

TEST_F(DruckKlasse, TheTitleNamesTheCompanyOfTheSystemRecord) {
  // The alias SYSDAT and the field FIRMA_NAME are what firmenName evaluates, so both names must
  // stay as they are there.
  table::Table::create("K:\\QX5\\FIRMA1\\QXSYSDAT.DBF", {{"FIRMA_NAME", 'C', 30, 0}});
  table::WorkArea* a = table::useArea(true, "", "K:\\QX5\\FIRMA1\\QXSYSDAT.DBF", "SYSDAT", false);
  a->append();
  // The leading blanks and the padding of the 30-character field must both be gone from the
  // caption; the one blank before "Demo" belongs to the fixed title.
  a->put(1, Value("  Demo GmbH"));
  a->commit();
  const Value o = lang::eval("DRUCK():new():create()");
  auto d = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(o));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->captionText(), "DRUCK QX5-Win32 Demo GmbH");
  d->destroy();
  // The other test expects a title without a company, so no SYSDAT area may stay open.
  table::closeAll();
}

}  // namespace
}  // namespace qx
