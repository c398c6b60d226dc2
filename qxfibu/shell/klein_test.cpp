// The shell's small functions: the version check's digits, the last index
// run, the title with the clerk's open entries and the one-time command
// channel, the designer marker of the print-definition list, the processor
// core, and the hardcopy's rectangle and print.
#include <gtest/gtest.h>
#include <sched.h>
#include <thread>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/masken/elements/qxdialog.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/os/os_testutil.h"
#include "platform/table/workarea.h"
#include "qxfibu/shell/shell.h"

namespace qx::shell {
namespace {

// A temp folder as drive W: and the current folder (where QXERROR.LOG
// lands), the old current folder put back at the end.
struct WorkFolder {
  os::test::TempDir t;
  os::test::EnvGuard env;
  std::string was = os::currentDirectory();
  bool ok = false;
  WorkFolder() {
    env.set("QX_DRIVE_W", t.path());
    std::error_code ec;
    ok = os::setCurrentDirectory("W:\\", ec);
  }
  ~WorkFolder() {
    std::error_code ec;
    os::setCurrentDirectory(was, ec);
  }
};

using lang::Value;

TEST(ShellVersion, StampsWithTheProgramsDigitsPass) {
  const std::string head = std::string(44, ' ') + "!WARNUNG!\r\n\r\nVersion von QXWIN.EXE (2018.03b) ist ungleich "
                                                  "Version der Masken (";
  struct Case {
    const char* menu;
    const char* mask;
    std::string warning;
  } cases[] = {
      {"2018.03", "V2018.03b", ""},
      {"\"2018.03b\"", "2018-03", ""},
      {"2018.03b", "", head + "2018.03b)"},
      {"2018.03b", "2017.11", head + "2018.03b2017.11)"},
      {"", "2018.03b", head + "2018.03b)"},
      {"2017.11", "2017.11", head + "2017.11)"},
  };
  for (const Case& c : cases) EXPECT_EQ(versionWarning(c.menu, c.mask), c.warning) << c.menu << "|" << c.mask;
  EXPECT_EQ(QxGetVersion(), "2018.03b");
}

TEST(ShellVersion, LastIndexRun) {
  os::test::TempDir t;
  os::test::EnvGuard env;
  env.set("QX_DRIVE_T", t.path());
  test::PublicsKept kept({"cQXLaufwerk", "cQXVerzeichniss"});
  setPublic("cQXLaufwerk", Value("T:"));
  setPublic("cQXVerzeichniss", Value("\\FIRMA1\\"));
  EXPECT_EQ(LastIndex(), "Datei QXINDEX.LOG nicht vorhanden");
  // The last memo line of width 80: a long last line wraps, and a short one
  // is filled with blanks.
  os::test::writeFile(t / "FIRMA1/QXINDEX.LOG",
                      "17.12.2026 22:00 Start\r\n18.12.2026 02:14 " + std::string(70, 'x') + " Rest");
  EXPECT_EQ(LastIndex(), std::string(16, 'x'));
  os::test::writeFile(t / "FIRMA1/QXINDEX.LOG", "17.12.2026 22:00 Start\r\n18.12.2026 02:14 Ende");
  EXPECT_EQ(LastIndex(), "18.12.2026 02:14");
}

TEST(ShellTitle, SuffixOfTheClerksOpenEntries) {
  struct Case {
    const char* base;
    int count;
    const char* title;
  } cases[] = {
      {"QX Demo Demo GmbH", 0, "QX Demo Demo GmbH  (Anna E-Mail 0)."},
      {"QX Demo Demo GmbH", 299, "QX Demo Demo GmbH  (Anna E-Mail 299)."},
      {"QX Demo Demo GmbH", 300, "QX Demo Demo GmbH  (Anna E-Mail >299)."},
      {"QX Demo Demo GmbH  (Anna E-Mail 7).", 8, "QX Demo Demo GmbH  (Anna E-Mail 8)."},
      {"", 1, "  (Anna E-Mail 1)."},
  };
  for (const Case& c : cases) EXPECT_EQ(hauptTitel(c.base, "Anna", c.count, false), c.title) << c.base;
  const std::string timed = hauptTitel("T", "Anna", 1, true);
  EXPECT_EQ(timed.substr(0, 19), "T  (Anna E-Mail 1).");
  EXPECT_EQ(timed.size(), 19u + 8u) << timed;
}

// Two requests before the next event turn run the refresh once; a pending
// command of someone else is not replaced; the member is cleared after the
// command ran.
TEST(ShellTitle, OneTimeCommandRunsOnce) {
  test::PublicsKept kept({"oWatch", "nEinmal"});
  setPublic("oWatch", Value());
  setPublic("nEinmal", Value(0));
  auto obj = std::make_shared<lang::Object>();
  obj->addMember("EinmalFunction", Value());
  const Value haupt{lang::ObjectRef(obj)};
  registerHaupt(haupt);
  EXPECT_EQ(QxAnzahlEmail(), "");
  EXPECT_EQ(lang::objectGet(haupt, "EinmalFunction").text(), "QXDispHauptTitel()");
  lang::objectSet(haupt, "EinmalFunction", Value("nEinmal := nEinmal + 1"));
  QxAnzahlEmail();
  EXPECT_EQ(lang::objectGet(haupt, "EinmalFunction").text(), "nEinmal := nEinmal + 1");
  EXPECT_TRUE(runEinmalFunction());
  EXPECT_FALSE(runEinmalFunction());
  EXPECT_EQ(publicValue("nEinmal").asInt(), 1);
  EXPECT_TRUE(lang::objectGet(haupt, "EinmalFunction").isNil());
  // The watch component's main window comes first.
  auto other = std::make_shared<lang::Object>();
  other->addMember("EinmalFunction", Value());
  auto watch = std::make_shared<lang::Object>();
  watch->addMember("oQXHaupt", Value(lang::ObjectRef(other)));
  setPublic("oWatch", Value(lang::ObjectRef(watch)));
  QxAnzahlEmail();
  EXPECT_EQ(lang::objectGet(Value(lang::ObjectRef(other)), "EinmalFunction").text(), "QXDispHauptTitel()");
  EXPECT_TRUE(lang::objectGet(haupt, "EinmalFunction").isNil());
  registerHaupt(Value());
}

// The right mouse button over the main window asks the monitor form (the
// desktop's QxDialog whose form runs QXMO_MONITOR.MSK) for its menu at the
// mouse position on the desktop; a dialog of another form is passed over.
TEST(ShellMonitorMenu, RightMouseGoesToTheMonitorFormsMainDialog) {
  test::PublicsKept kept({"oQXHaupt"});
  elements::qxDialogClass();
  const Value desk = lang::callFunction("GuiDesktop");
  auto haupt = dialogs::newPart<gui::Dialog>("GuiDialog", desk, 30, 40, 400, 300);
  ASSERT_NE(haupt, nullptr);
  haupt->create();
  setPublic("oQXHaupt", haupt->self());
  // The dialogs hold their form weakly: the forms are kept here.
  std::vector<std::shared_ptr<gui::Part>> formen, ziele;
  std::vector<std::shared_ptr<lang::Object>> projekte;
  for (const char* msk : {"QXFI_ANDERE.MSK", "qxmo_monitor.msk"}) {
    auto dlg = dialogs::newGuiPart("QxDialog", desk, 0, 0, 200, 100);
    ASSERT_NE(dlg, nullptr);
    dlg->create();
    auto ziel = dialogs::newPart<gui::Dialog>("GuiDialog", desk, 0, 0, 50, 50);
    ziel->create();
    auto projekt = std::make_shared<lang::Object>();
    projekt->addMember("cProjINIDateiName", Value(msk));
    projekt->addMember("HauptDialog", ziel->self());
    dlg->addMember("oProjekt", Value(lang::ObjectRef(projekt)));
    projekte.push_back(projekt);
    formen.push_back(dlg);
    ziele.push_back(ziel);
  }
  gui::GuiThread& t = gui::GuiThread::current();
  while (t.pending()) t.fetch(0);
  lang::callFunction("AufRufRechteMaus_QxMonitor", {haupt->self(), Value::array({Value(5), Value(6)})});
  ASSERT_EQ(t.pending(), 1u);
  const gui::Event e = t.fetch(0);
  EXPECT_EQ(e.code, gui::ev::kUser);
  EXPECT_EQ(e.target, ziele[1]);
  const std::string pos = lang::callFunction("Array2Text", {Value::array({Value(35), Value(46)})}).text();
  EXPECT_EQ(e.mp1.text(), "FUNCTION=RECHTEMAUS " + pos);
  // Without the monitor form nothing is posted.
  formen[1]->destroy();
  lang::callFunction("AufRufRechteMaus_QxMonitor", {haupt->self(), Value::array({Value(5), Value(6)})});
  EXPECT_EQ(t.pending(), 0u);
  formen[0]->destroy();
  for (auto& z : ziele) z->destroy();
  haupt->destroy();
}

// F7 in the list of print definitions flips the designer marker; 0 asks
// for it (1 on, 2 off); keys without a meaning do nothing.
TEST(ShellOptions, DesignerMarkerOfThePrintDefinitionList) {
  os::test::TempDir t;
  os::test::EnvGuard env;
  env.set("QX_DRIVE_T", t.path());
  test::PublicsKept kept({"cQXTemp"});
  setPublic("cQXTemp", Value("T:\\TEMP\\"));
  std::filesystem::create_directories(t / "TEMP");
  EXPECT_EQ(S1Wahl(0), 2);
  EXPECT_EQ(S1Wahl(-6), 0);
  EXPECT_EQ(os::test::readFile(t / "TEMP/QXDESIGN.ON"), "ON");
  EXPECT_EQ(S1Wahl(0), 1);
  EXPECT_EQ(S1Wahl(99), 0);
  EXPECT_EQ(S1Wahl(0), 1);
  EXPECT_EQ(S1Wahl(-6), 0);
  EXPECT_EQ(S1Wahl(0), 2);
  EXPECT_FALSE(std::filesystem::exists(t / "TEMP/QXDESIGN.ON"));
}

TEST(ShellStart, ProcessorCore) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  if (!CPU_ISSET(0, &before) || !CPU_ISSET(1, &before)) GTEST_SKIP() << "the first two cores are not ours";
  auto coreSet = [] {
    cpu_set_t s;
    sched_getaffinity(0, sizeof s, &s);
    std::vector<int> cores;
    for (int i = 0; i < CPU_SETSIZE; ++i)
      if (CPU_ISSET(i, &s)) cores.push_back(i);
    return cores;
  };
  const long long processors = std::thread::hardware_concurrency();
  struct Case {
    long long kern;
    int core;
  } cases[] = {{0, 0}, {processors + 1, 0}, {1, 0}, {processors >= 2 ? 2 : 1, processors >= 2 ? 1 : 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(QxSetzeCPUKern(c.kern), 0);
    EXPECT_EQ(coreSet(), std::vector<int>{c.core}) << c.kern;
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

TEST(ShellHardcopy, RectangleByClass) {
  struct Case {
    const char* cls;
    int x, y, w, h;
  } cases[] = {{"MVEmask_AnzeigeBereich", -5, -5, 201, 80},
               {"MVSuche", -4, -6, 98, 80},
               {"QxDialog", -4, -4, 100, 50},
               {"QXHAUPT", -5, -6, 99, 50}};
  for (const Case& c : cases) {
    const CaptureRect r = captureRect(c.cls, 100, 50);
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{c.x, c.y, c.w, c.h})) << c.cls;
  }
  for (const char* yes : {"QXHAUPT", "QxDialog", "MVMenu", "mvsuche"}) EXPECT_TRUE(capturedClass(yes)) << yes;
  for (const char* no : {"GuiDialog", "MVX", "QXHAUPTX", ""}) EXPECT_FALSE(capturedClass(no)) << no;
}

// The print shows the window from its parts: the frame with its title, and
// each visible child as a frame with its caption, inside the page.
TEST(ShellHardcopy, PrintDrawsTheWindowFromItsParts) {
  auto window = dialogs::newPart<gui::Dialog>("GuiDialog", lang::callFunction("GuiDesktop"), 0, 0, 800, 600);
  ASSERT_NE(window, nullptr);
  window->setCaption(Value("QX Demo Demo GmbH"));
  window->create();
  auto line = dialogs::newPart<gui::Static>("GuiStatic", window->drawingArea()->self(), 3, 500, 400, 20);
  line->setCaption(Value("Benutzer: Demo-Buchhalter (001)"));
  line->create();
  auto hidden = dialogs::newPart<gui::Static>("GuiStatic", window->drawingArea()->self(), 3, 400, 400, 20);
  hidden->setCaption(Value("versteckt"));
  hidden->create();
  hidden->hide();
  // A part wider than the window and a picture (its caption a resource
  // number): the frame is cut to the window, the picture shows no digits.
  auto wide = dialogs::newPart<gui::Static>("GuiStatic", window->drawingArea()->self(), 700, 300, 400, 20);
  wide->setCaption(Value("breit"));
  wide->create();
  auto picture = dialogs::newPart<gui::Static>("GuiStatic", window->drawingArea()->self(), 100, 100, 200, 100);
  {
    std::lock_guard lock(picture->mutex);
    picture->type = 5;
  }
  picture->setCaption(Value(5));
  picture->create();
  const gui::PrintJob job = hardcopyJob(window, "Notiz des Buchhalters");
  window->destroy();
  double right = 0;
  for (const gui::DrawOp& op : job.ops)
    if (op.kind == "box") right = std::max(right, op.coords[2]);
  EXPECT_EQ(std::count_if(job.ops.begin(), job.ops.end(), [right](const gui::DrawOp& op) {
              return op.kind == "box" && op.coords[2] == right;
            }),
            2)  // the window and the wide part, cut at its edge
      << right;
  std::vector<std::string> texts;
  for (const gui::DrawOp& op : job.ops) {
    if (op.kind == "string") texts.push_back(op.text);
    for (std::size_t i = 0; i < op.coords.size(); ++i) {
      const double limit = i % 2 == 0 ? gui::PrintJob::kPageW : gui::PrintJob::kPageH;
      EXPECT_GE(op.coords[i], 0) << op.toString();
      EXPECT_LE(op.coords[i], limit) << op.toString();
    }
  }
  ASSERT_GE(texts.size(), 4u);
  EXPECT_NE(texts[0].find("QX Demo Demo GmbH"), std::string::npos) << texts[0];
  EXPECT_EQ(texts[1], "Notiz des Buchhalters");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Benutzer: Demo-Buchhalter (001)"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "versteckt"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "5"), texts.end());
  EXPECT_EQ(job.title, "QXHARDCOPY");
}


// Without a backend that renders there is no window picture: the hardcopy
// says so in QXERROR.LOG with the backend's reason, writes no file and
// does not claim the picture.
TEST(ShellHardcopy, HeadlessWritesNoWindowPicture) {
  ASSERT_STREQ(gui::backend().name(), "headless");
  WorkFolder work;
  ASSERT_TRUE(work.ok);
  const os::test::TempDir& t = work.t;
  auto window = dialogs::newPart<gui::Dialog>("GuiDialog", lang::callFunction("GuiDesktop"), 0, 0, 400, 300);
  ASSERT_NE(window, nullptr);
  window->create();
  EXPECT_FALSE(hardcopyWindowImage(window, "W:\\FENSTER.JPG"));
  window->destroy();
  EXPECT_FALSE(std::filesystem::exists(t / "FENSTER.JPG"));
  EXPECT_NE(os::test::readFile(t / "QXERROR.LOG").find("Fensterbild W:\\FENSTER.JPG nicht geschrieben (no capture)"),
            std::string::npos)
      << os::test::readFile(t / "QXERROR.LOG");
}

// The entry of each open work area: alias, record number, index order and
// key, or " EOF()"; the held locks; the table's file name; and the fallback
// when the key is no text.  The log's arguments block tells objects from
// other values.
TEST(ShellErrorLog, OpenWorkAreasAndArguments) {
  os::test::TempDir t;
  os::test::EnvGuard env;
  env.set("QX_DRIVE_W", t.path());
  lang::evalCommand("DBCREATE('W:\\KONTEN', {{'NR','C',6,0},{'BETRAG','N',8,2}})");
  lang::evalCommand("DBUSEAREA(.T., , 'W:\\KONTEN', 'KONTEN', .T.)");
  lang::evalCommand("KONTEN->(DBAPPEND()), KONTEN->NR := '4711', KONTEN->(DBAPPEND()), KONTEN->NR := '0815'");
  lang::evalCommand("KONTEN->(DBUNLOCK()), KONTEN->(ORDCREATE('W:\\KONTEN1', , 'NR'))");
  lang::evalCommand("KONTEN->(ORDCREATE('W:\\KONTEN2', , 'BETRAG')), KONTEN->(ORDSETFOCUS(1))");
  lang::evalCommand("KONTEN->(DBGOTO(1)), KONTEN->(DBRLOCK(1)), KONTEN->(DBRLOCK(2))");
  struct Case {
    const char* setup;
    const char* entry;
  } cases[] = {
      {"KONTEN->(ORDSETFOCUS(1)), KONTEN->(DBGOTO(1))", "\r\nKONTEN          1 Index 1 4711   Lock      1 Lock      2 KONTEN.DBF"},
      {"KONTEN->(DBGOTO(3))", "\r\nKONTEN          3 EOF() Lock      1 Lock      2 KONTEN.DBF"},
      // What was appended before the failure stays.
      {"KONTEN->(ORDSETFOCUS(2)), KONTEN->(DBGOTO(1))",
       "\r\nKONTEN          1\r\nKONTEN          1 Fehler im Fehler-Report"},
  };
  for (const Case& c : cases) {
    lang::evalCommand(c.setup);
    const table::WorkArea* a = table::areaByAlias("KONTEN");
    ASSERT_NE(a, nullptr);
    std::string entry = ErrorLog_Rlock("KONTEN", Value(a->order()), Value(static_cast<long long>(a->recno())), "");
    EXPECT_EQ(entry.substr(0, std::string(c.entry).size()), c.entry) << c.setup << "\n" << entry;
  }
  lang::evalCommand("KONTEN->(ORDSETFOCUS(1)), KONTEN->(DBGOTO(1))");
  lang::ErrorInfo e;
  e.severity = lang::Severity::Error;
  e.description = "Probe";
  e.args = {Value("x"), Value(lang::ObjectRef(std::make_shared<lang::Object>()))};
  const std::string log = errorLogText(e, "Fehler PROBE/0", {{"QXPROBE", 12}, {"MAIN", 3}});
  EXPECT_NE(log.find("oError:args         :           -> VALTYPE: C \r\n VALUE: x  \r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("-> VALTYPE: O \r\n CLASS: "), std::string::npos) << log;
  EXPECT_NE(log.find("Aufgerufen von QXPROBE(12) \r\nAufgerufen von MAIN(3) \r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\n1 Dateie(n) Aktuell offen\r\n\r\nKONTEN          1 Index 1 4711"), std::string::npos) << log;
  e.args.clear();
  EXPECT_NE(errorLogText(e, "", {}).find("oError:args         :            -> NIL\r\noError:canDefault   : .F. \r\n"),
            std::string::npos);
  lang::evalCommand("KONTEN->(DBCLOSEAREA())");
}


// The quick-search hooks where the installation has no search masks
// "XFIND <alias>": the dialog runs no mask and finds nothing, the search
// hooks give 9 with n_lkey 0 (PERS_XSUCHE leaves it), A_XSUCHE takes the
// article number, and a position hook without a hit leaves its table at the
// end.
TEST(ShellQuickSearch, HooksWithoutTheSearchMasks) {
  WorkFolder work;
  ASSERT_TRUE(work.ok);
  const os::test::TempDir& t = work.t;
  // the classic mask tables of the demo, with its XFIND masks renamed away;
  // the run is unattended, so no designer is offered for the missing masks
  setOhneBenutzer(true);
  struct Zurueck {
    ~Zurueck() { setOhneBenutzer(std::nullopt); }
  } zurueck;
  for (const char* datei : {"QXMENU.DBF", "QXMENU.NTX", "QXEMASK.DBF", "QXEMASK.NTX"})
    os::test::writeFile((std::filesystem::path(t.path()) / datei).string(),
                        os::test::readFile(std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1/" + datei));
  for (const char* tab : {"QXMENU:MENU", "QXEMASK:EMASK"}) {
    const std::string datei(tab, std::strchr(tab, ':')), alias(std::strchr(tab, ':') + 1);
    lang::evalCommand("DBUSEAREA(.T., , 'W:\\" + datei + ".DBF', '" + alias + "', .T.), " + alias +
                      "->(ORDLISTADD('W:\\" + datei + ".NTX'))");
  }
  for (const char* feld : {"MENU->MENU", "EMASK->EMASK"}) {
    const std::string alias(feld, std::strchr(feld, '-'));
    lang::evalCommand(alias + "->(DBSETORDER(0), DBGOTOP()), " + alias + "->(DBEVAL({|| IF(LEFT(" + feld +
                      ", 6) == 'XFIND ', (" + alias + "->(RLOCK()), " + feld + " := 'OHNE ' + SUBSTR(" + feld + ", 7), " +
                      alias + "->(DBUNLOCK())), nil)})), " + alias + "->(DBSETORDER(1))");
  }
  test::PublicsKept kept({"c_hwahl", "n_lkey", "cSuchWert", "oMV"});
  setPublic("c_hwahl", Value("5/1"));
  setPublic("oMV", Value());
  setPublic("cSuchWert", Value(""));
  for (const char* table : {"ART", "KUNDE", "LIEF", "PERS"}) {
    lang::evalCommand(std::string("DBCREATE('W:\\") + table + "', {{'ARTNR','C',8,0},{'KNR','C',6,0},{'LNR','C',6,0}})");
    lang::evalCommand(std::string("DBUSEAREA(.T., , 'W:\\") + table + "', '" + table + "')");
    lang::evalCommand(std::string(table) + "->(DBAPPEND()), " + table + "->ARTNR := 'A-100', " + table +
                      "->KNR := '10001', " + table + "->(DBUNLOCK()), " + table + "->(DBGOTO(1))");
  }
  struct Case {
    int (*hook)();
    long long keyAfter;
  } searches[] = {{A_XSUCHE, 0}, {KD_XSUCHE, 0}, {L_XSUCHE, 0}, {PERS_XSUCHE, 27}};
  for (const Case& c : searches) {
    setPublic("n_lkey", Value(27));
    EXPECT_EQ(c.hook(), 9);
    EXPECT_EQ(publicValue("n_lkey").asInt(), c.keyAfter);
  }
  EXPECT_EQ(publicValue("cSuchWert").text(), "A-100   ");
  for (auto position : {A_XPOS, KD_XPOS, L_XPOS, PERS_XPOS}) EXPECT_EQ(position(), "");
  for (const char* table : {"ART", "KUNDE", "LIEF", "PERS", "MENU", "EMASK"}) {
    if (std::string(table).size() < 5) {
      EXPECT_TRUE(table::areaByAlias(table)->eof()) << table;
    }
    lang::evalCommand(std::string(table) + "->(DBCLOSEAREA())");
  }
}

}  // namespace
}  // namespace qx::shell
