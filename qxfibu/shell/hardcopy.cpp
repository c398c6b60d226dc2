// The screen hardcopy qxhardc: the main window's picture and the desktop's
// as image files, the hardcopy form in which the clerk adds a note and
// chooses what happens, and then the print (or, outside the accounting's
// data tree, a phone note with e-mail, optionally with the error log).
//
// Pictures: the GUI layer keeps a model of the windows, not their pixels,
// so a window's picture is written by the backend's capture: the Qt backend
// grabs the rendered window, the headless one has none and answers "no
// capture", which the hardcopy notes in the error log.  The copy of a
// rectangle by name (GraSaveScreen) gives a bitmap of the asked size that
// holds no picture, and its save fails.  The print needs no pixels: the window is drawn from its model
// (every visible part as a frame with its caption, scaled onto an A4 page)
// and printed through the GUI layer's printing (a PDF in the print folder),
// unless the report engine's LiLaDruck is there to print QXHARDCOPY.INI
// and the installation has that print definition.
#include <algorithm>
#include <cstdlib>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/gui/controls.h"
#include "platform/gui/presspace.h"
#include "platform/gui/runtime.h"
#include "platform/gui/sysdialogs.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/os/fileops.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"
#include "qxfibu/shell/shell.h"
#include "qxfibu/shell/shell_intern.h"

namespace qx::shell {

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The classes whose windows are captured, each followed by a blank.
constexpr std::string_view kCaptured = "MV MVSUCHE MVMENU QXPROJEKT MVEMASK_ANZEIGEBEREICH QXDIALOG QXHAUPT ";

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }

// The window the hardcopy shows: the main window of the thread, else the
// active window.
gui::PartRef hardcopyWindow() {
  Value h;
  if (lang::tryGetVariable("oQXHaupt", h)) {
    gui::PartRef p = gui::partOf(h);
    if (p && p->isWindow() && p->status() == 1) return p;
  }
  return gui::activeWindow();
}

// The window's area on the page: what lies outside it is not drawn.
struct PageArea {
  double left, bottom, right, top;
};

void drawParts(const gui::PartRef& p, int originX, int originY, double scale, const PageArea& area,
               std::vector<gui::DrawOp>& ops) {
  for (const gui::PartRef& c : p->childList()) {
    if (!c->isVisible()) continue;
    int x = 0, y = 0;
    c->desktopPos(x, y);
    const gui::Rect r = c->rect();
    const double x1 = std::max(area.left, area.left + (x - originX) * scale);
    const double y1 = std::max(area.bottom, area.bottom + (y - originY) * scale);
    const double x2 = std::min(area.right, area.left + (x - originX + r.w) * scale);
    const double y2 = std::min(area.top, area.bottom + (y - originY + r.h) * scale);
    if (x2 <= x1 || y2 <= y1) continue;
    ops.push_back(gui::DrawOp{"box", {x1, y1, x2, y2}, "", 7, 1});
    // A picture's caption is its resource number or file, no text to show.
    bool picture = false;
    if (auto* st = dynamic_cast<gui::Static*>(c.get())) {
      std::lock_guard lock(st->mutex);
      picture = st->type == 3 || st->type == 5;
    }
    const std::string caption = c->caption().isText() && !picture ? c->captionText() : std::string();
    if (!caption.empty()) ops.push_back(gui::DrawOp{"string", {x1 + 10, y2 - 40}, caption, 1, 0});
    drawParts(c, originX, originY, scale, area, ops);
  }
}

}  // namespace

CaptureRect captureRect(std::string_view className, int w, int h) {
  const std::string c = lang::upperText(className);
  if (className == "MVEmask_AnzeigeBereich") return {-5, -5, w + 101, h + 30};
  if (c.rfind("MV", 0) == 0) return {-4, -6, w - 2, h + 30};
  if (c.rfind("QXDIALOG", 0) == 0) return {-4, -4, w, h};
  return {-5, -6, w - 1, h};
}

bool capturedClass(std::string_view className) {
  return !className.empty() && has(kCaptured, lang::upperText(className) + " ");
}

gui::PrintJob hardcopyJob(const gui::PartRef& window, const std::string& note, const std::string& picture) {
  gui::PrintJob job;
  job.title = "QXHARDCOPY";
  job.font = "10.Courier";
  if (!window) return job;
  int wx = 0, wy = 0;
  window->desktopPos(wx, wy);
  const gui::Rect r = window->rect();
  const CaptureRect cap = captureRect(window->className(), r.w, r.h);
  const int originX = wx + cap.x, originY = wy + cap.y;
  // The window fills the page's width inside margins of 1 cm, below the
  // heading lines, in its proportions.
  const double left = 100, top = gui::PrintJob::kPageH - 300;
  const double scale =
      std::min((gui::PrintJob::kPageW - 200.0) / std::max(1, cap.w), (top - 100.0) / std::max(1, cap.h));
  const double bottom = top - cap.h * scale;
  const PageArea area{left, bottom, left + cap.w * scale, top};
  job.ops.push_back(gui::DrawOp{"string", {left, gui::PrintJob::kPageH - 150.0},
                                "Hardcopy " + todayText() + " " + timeText() + "  " + window->captionText(), 1, 0});
  if (!note.empty()) job.ops.push_back(gui::DrawOp{"string", {left, gui::PrintJob::kPageH - 220.0}, note, 1, 0});
  if (!picture.empty() && Qxfile(picture)) {
    // The window as the screen showed it (title, menu bar, pictures).
    job.ops.push_back(gui::DrawOp{"bitmap", {area.left, area.bottom, area.right, area.top}, picture, 1, 0});
    job.ops.push_back(gui::DrawOp{"box", {area.left, area.bottom, area.right, area.top}, "", 7, 1});
    return job;
  }
  job.ops.push_back(gui::DrawOp{"box", {area.left, area.bottom, area.right, area.top}, "", 7, 1});
  const std::string title = window->captionText();
  if (!title.empty()) job.ops.push_back(gui::DrawOp{"string", {left + 10, top - 40}, title, 1, 0});
  drawParts(window, originX, originY, scale, area, job.ops);
  return job;
}

// The file of a hardcopy's print: a new QXHARDCOPY-<n>.pdf in the print
// folder (QX_PRINT_DIR) or else the program's temp folder.
std::string hardcopyPrintFile() { return os::newPrintFile(publicText("cQXTemp"), "QXHARDCOPY"); }

bool hardcopyWindowImage(const gui::PartRef& window, const std::string& jpg) {
  if (!window) return false;
  const gui::Rect r = window->rect();
  const CaptureRect cap = captureRect(window->className(), r.w, r.h);
  std::string error;
  if (gui::backend().capture(*window, gui::Rect{cap.x, cap.y, cap.w, cap.h}, jpg, gui::kSaveJpeg, error)) return true;
  logLine("Hardcopy: Fensterbild " + jpg + " nicht geschrieben (" + error + ")");
  return false;
}

Value GraSaveScreen(const Value& /*oSourcePS*/, const Value& aPos, const Value& aSize) {
  (void)aPos;
  auto bitmap = gui::newOf<gui::Bitmap>("GuiBitmap");
  if (!bitmap) return Value();
  if (aSize.isArray() && aSize.arr().items.size() >= 2) {
    bitmap->info.width = static_cast<int>(aSize.arr().items[0].isNumber() ? aSize.arr().items[0].asInt() : 0);
    bitmap->info.height = static_cast<int>(aSize.arr().items[1].isNumber() ? aSize.arr().items[1].asInt() : 0);
  }
  return Value(lang::ObjectRef(bitmap));
}

int qxhardc(const std::string& abfrageIn) {
  const std::string abfrage = abfrageIn.empty() ? "J" : abfrageIn;
  const std::string form = publicText("cQXExeLaufwerk") + publicText("cQXExeVerzeichniss") + "QXHARDCOPY.MSK";
  const Value aIni = INIRead(form);
  const int nSelect = table::currentAreaNumber();
  const table::WorkArea* area = table::areaAt(nSelect);
  const std::uint32_t nRecNo = area ? area->recno() : 0;

  lang::PrivateScope scope;
  std::string jpg = text(INIFind(aIni, Value("HAUPTMASKE"), "JPGDATEI"));
  if (jpg.empty()) jpg = publicText("cQXTemp") + "QXHARDCOPY.JPG";
  const std::string stem = jpg.size() > 4 ? jpg.substr(0, jpg.size() - 4) : jpg;
  const std::string desktopJpg = stem + "DESKTOP.JPG", desktopBmp = stem + "DESKTOP.BMP";
  lang::declarePrivate("lHardc_DeskTop", Value(false));
  lang::declarePrivate("lErrorrep", Value(false));
  lang::declarePrivate("lDruck", Value(false));
  lang::declarePrivate("lEmail", Value(false));
  lang::declarePrivate("cJPGDatei", Value(jpg));
  lang::declarePrivate("cJPGDateiDesktop", Value(desktopJpg));
  lang::declarePrivate("cBMPDateiDesktop", Value(desktopBmp));
  lang::declarePrivate("cOxvirErrorLog", INIFind(aIni, Value("HAUPTMASKE"), "ERRORDATEI"));
  lang::declarePrivate("cHardcNotizen", Value(""));

  const bool accounting = has(lang::upperText(publicText("cQXVerzeichniss")), "QXFIBU");
  Value teleLocks = Value::newArray();
  if (!accounting && table::areaByAlias("TELE")) teleLocks = lang::eval("TELE->(DBRLOCKLIST())");

  for (const std::string& old : {jpg, desktopJpg}) {
    if (Qxfile(old) && QxFErase(old) != 0) {
      message("Achtung: Datei " + os::shownPath(old) + " konnte nicht gel\x94scht werden.\nBitte Administrator melden bzw. Ausdruck erneut starten!");
      return 0;
    }
  }

  // The desktop's picture comes from the screen-dump service where it runs.
  if (lang::isFunction("printscreenCreate")) lang::callFunction("printscreenCreate", {Value(desktopBmp)});
  else logLine("Programmteil printscreenCreate nicht vorhanden");

  const gui::PartRef window = hardcopyWindow();
  if (window && capturedClass(window->className())) hardcopyWindowImage(window, jpg);
  if (Qxfile(desktopBmp)) {
    auto b = gui::newOf<gui::Bitmap>("GuiBitmap");
    if (!b || !b->loadFile(desktopBmp) || !b->saveFile(desktopJpg, gui::kSaveJpeg))
      logLine("Hardcopy: Desktopbild " + desktopJpg + " nicht geschrieben");
  }

  if (abfrage == "J") {
    if (Qxfile(form) && lang::isFunction("QXPROJEKT")) lang::callFunction("QXPROJEKT", {Value("QXHARDCOPY.MSK")});
    else logLine("Hardcopy: Maske " + form + " nicht vorhanden");
  }
  auto flag = [](const char* name) { return lang::getVariable(name).isTrue(); };
  auto print = [&window, &jpg] {
    // The report engine prints the hardcopy when the installation has its
    // print definition; otherwise the GUI layer's printing does.
    if (lang::isFunction("LiLaDruck") && Qxfile(QxGetDir("QXHARDCOPY.INI"))) {
      lang::callFunction("LiLaDruck", {Value("QXHARDCOPY.INI")});
      return;
    }
    const std::string picture = window && capturedClass(window->className()) ? jpg : std::string();
    const gui::PrintResult r =
        gui::printJob(hardcopyJob(window, text(lang::getVariable("cHardcNotizen")), picture), hardcopyPrintFile());
    if (!r.ok) message("Hardcopy nicht gedruckt: " + r.error);
    else QxMsgBoxHinweis("Hardcopy gedruckt: " + r.path);  // work done: the notice box, not the fault box
  };
  if (!accounting) {
    const bool supplier = table::areaAt(table::currentAreaNumber()) &&
                       lang::upperText(table::areaAt(table::currentAreaNumber())->alias()) == "LIEF";
    const Value art(supplier ? "L" : "K"), alias(supplier ? "LIEF" : "KUNDE");
    const Value kenn = table::areaByAlias(supplier ? "LIEF" : "KUNDE") ? lang::eval(supplier ? "LIEF->LNR" : "KUNDE->KNR") : Value("");
    const Value image = flag("lHardc_DeskTop") ? Value(desktopJpg) : Value(jpg);
    auto note = [&](const Value& last) {
      const char* hook = lang::isFunction("tele_eintrag2") ? "tele_eintrag2" : "tele_eintrag";
      lang::callFunction(hook, {art, kenn, alias, Value(28), Value("PERS"), Value("HARDCOPY"),
                                lang::getVariable("cHardcNotizen"), last});
    };
    if (flag("lEmail") && flag("lErrorrep")) note(Value::array({image, lang::getVariable("cOxvirErrorLog")}));
    else if (flag("lEmail")) note(image);
    else if (flag("lDruck")) print();
    if (table::areaByAlias("TELE") && teleLocks.isArray()) {
      table::selectArea("TELE");
      for (const Value& rec : teleLocks.arr().items) {
        lang::callFunction("DBGOTO", {rec});
        lang::callFunction("satzlock");
      }
    }
  } else if (flag("lDruck")) {
    print();
  }
  if (nSelect > 0 && table::areaAt(nSelect)) {
    table::selectArea(nSelect);
    if (nRecNo) table::areaAt(nSelect)->goTo(nRecNo);
  }
  return 0;
}

}  // namespace qx::shell

using qx::lang::Value;

QX_FUNCTION(qxhardc) { return Value(qx::shell::qxhardc(qx::lang::args::textOr(args[1]))); }
QX_FUNCTION(GraSaveScreen) { return qx::shell::GraSaveScreen(args[0], args[1], args[2]); }
