// The demo's print test (menu Listen / Druck-Test): the account list of
// KONTOLISTE.INI printed to the preview, to a PDF in the temp folder and to
// a spreadsheet, and the clerk told where the files are.
#include "basics/druck/lila.h"
#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

std::string publicText(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

}  // namespace

int QxDruckTest() {
  const std::string definition = "KONTOLISTE.INI";
  if (!Qxfile(QxGetDir(definition))) {
    QxMsgBox("Druck-Test: " + os::shownPath(QxGetDir(definition)) + " fehlt.");
    return 1;
  }
  table::WorkArea* vorher = table::currentArea();
  lang::PrivateScope scope;
  lang::declarePrivate("cDruckTestAusgabe", Value(""));
  LiLaDruck(Value(definition), Value());
  lang::setVariable("cDruckTestAusgabe", Value("DATEI"));
  const std::string pdf = publicText("cQXTemp") + "KONTOLISTE.PDF";
  QxFErase(pdf);
  LiLaDruck(Value(definition), Value());
  lang::setVariable("cDruckTestAusgabe", Value(""));
  // The spreadsheet walks the caller's work area: the chart of accounts.
  bool eigene = false;
  table::WorkArea* konten = druck::kontenplan(eigene);
  if (konten) {
    table::selectArea(konten->number());
    konten->goTop();
    LiLaDruck(Value(definition), Value("/START /EXCEL"));
    if (eigene && table::selectArea(std::string_view("KTO"))) table::closeArea();
  }
  if (vorher) table::selectArea(vorher->number());
  QxMsgBox("Druck-Test: Vorschau gezeigt, PDF " + (Qxfile(pdf) ? pdf : std::string("nicht erstellt")) +
           ", Tabelle " + publicText("cExcelDatei"));
  return 0;
}

QX_FUNCTION(QxDruckTest) { return Value(QxDruckTest()); }

}  // namespace qx
