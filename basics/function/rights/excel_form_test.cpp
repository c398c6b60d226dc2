// The spreadsheet list's form of the demo installation run headless through
// the form runner, its real list browser and the scripted driver over a
// small work table SPEXCEL.
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

using SpreadsheetForm = forms::test::RealBuildersFormTest;

// Every column of the form reads a field of the work table; the rows come
// in table order and Esc ends the list.
TEST_F(SpreadsheetForm, ListsTheWorkTableAndEndsWithEsc) {
  os::test::inFreshProcess([&] {
    lang::eval(
        "DBCREATE('C:\\QX5\\TEMP\\SP_EXTMP', {{'ART','C',1,0},{'ARTNAME','C',30,0},{'NAME','C',30,0},"
        "{'FART','C',1,0},{'BEFEHL','C',40,0},{'ZULETZT','C',15,0},{'GESPERRT','C',1,0},{'NURSICHT','C',1,0},"
        "{'UNSICHT','C',1,0}})");
    lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\TEMP\\SP_EXTMP', 'SPEXCEL')");
    for (const char* r : {"'S','Suchlisten','Buchungsliste','M','Neu','gestern','J','N','N'",
                          "'E','Eingabemasken','KUNDE','P','Name','','N','J','N'"})
      lang::eval(std::string("SPEXCEL->(DBAPPEND()), AEVAL({") + r +
                 "}, {|v, i| SPEXCEL->(FIELDPUT(i, v))}), SPEXCEL->(DBGOTOP())");
    writeMask("QxProjekt_Sperren_Excel.MSK",
              os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/QxProjekt_Sperren_Excel.MSK"));
    const Value note = Value::array(
        {Value("EVAL"), Value("cSeen := cSeen + TRIM(SPEXCEL->BEFEHL) + ' '")});
    gui::driver::script(Value::array({note, Value(gui::key::kDown), note, Value(27)}));
    try {
      forms::QXPROJEKT(Value("QxProjekt_Sperren_Excel.MSK"));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << errorLog();
    }
    EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27) << errorLog();
    EXPECT_EQ(lang::getVariable("cSeen").text(), "Neu Name ") << errorLog();
  });
}

}  // namespace
}  // namespace qx
