// Test doubles of the element builders the form runtime calls by name, as
// their services promise them (registered under the module "QXTEST", which
// the fixture makes the dispatch prefer), and a fixture that runs forms
// headless on the GUI layer.
//
//   Projekt_QxDialog   HAUPTMASKE: a top-level window at POSSIZE (pixels);
//                      another section with key lines: an area in the parent;
//                      both with an empty paint list aPaint;
//                      a section without key lines: nothing
//   Projekt_QxStatic   a static at POSSIZE; with STEP = n it stands n pixels
//                      below the element before it of the same rubric
//   Projekt_QxPushButton  a button whose press evaluates its section's
//                      ACTION text
// Every call is noted as "rubric<parent rubric<previous rubric" in calls().
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/forms_testutil.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/table/workarea.h"

namespace qx::forms::test {

using lang::Value;

inline std::vector<std::string>& builderCalls() {
  static std::vector<std::string> calls;
  return calls;
}

namespace doubles {

using lang::Value;

inline std::string rubricOf(const Value& v) {
  gui::PartRef p = gui::partOf(v);
  return p ? p->rubric() : std::string(v.isNil() ? "-" : "?");
}

inline void note(const Value& rubric, const Value& parent, const Value& previous) {
  builderCalls().push_back(rubric.text() + "<" + rubricOf(parent) + "<" + rubricOf(previous));
}

// {{x, y}, {w, h}} of the section's POSSIZE, or the default.
inline void place(const Value& ini, const Value& section, Value& pos, Value& size, double w, double h) {
  Value ps = INIFind(ini, section, "POSSIZE");
  pos = obj::len(ps) >= 1 ? obj::at(ps, 1) : gui::test::xy(0, 0);
  size = obj::len(ps) >= 2 ? obj::at(ps, 2) : gui::test::xy(w, h);
}

template <class T>
Value makePart(const char* cls, const Value& parent, const Value& rubric, const Value& pos, const Value& size) {
  auto p = gui::test::make<T>(cls, parent, pos, size);
  p->setRubric(rubric.text());
  p->create();
  return p->self();
}

inline Value dialog(lang::Args& a) {
  const Value section = a[2];
  note(a[1], a[3], a[6]);
  if (obj::len(obj::at(a[0], static_cast<std::size_t>(section.asInt()))) <= 1) return Value();
  Value pos, size;
  place(a[0], section, pos, size, 400, 300);
  const bool main = a[1].text() == "HAUPTMASKE";
  Value w = makePart<gui::Dialog>("GuiDialog", main ? Value() : a[3], a[1], pos, size);
  gui::partOf(w)->addMember("aPaint", Value::newArray());  // the area's paint list
  if (main) a.ref(5) = Value::array({pos, size});
  return w;
}

inline Value statik(lang::Args& a) {
  // nForm, then the eight: aProjINI, cRubrik, nTabPos, oParent, oOwner, aPosSize, oObjDavor, oProjekt
  const Value ini = a[1], rubric = a[2], section = a[3], parent = a[4], previous = a[7];
  note(rubric, parent, previous);
  Value pos, size;
  place(ini, section, pos, size, 80, 20);
  Value step = INIFindNum(ini, section, "STEP");
  if (step.isNumber() && gui::partOf(previous) && gui::partOf(previous)->rubric() == rubric.text()) {
    gui::Rect r = gui::partOf(previous)->rect();
    pos = gui::test::xy(r.x, r.y - step.asDouble());
  }
  Value s = makePart<gui::Static>("GuiStatic", parent, rubric, pos, size);
  gui::partOf(s)->setCaption(INIFind(ini, section, "TEXT"));
  return s;
}

inline Value button(lang::Args& a) {
  const Value ini = a[0], rubric = a[1], section = a[2], parent = a[3];
  note(rubric, parent, a[6]);
  Value pos, size;
  place(ini, section, pos, size, 80, 24);
  Value b = makePart<gui::PushButton>("GuiPushButton", parent, rubric, pos, size);
  gui::partOf(b)->setCaption(rubric);
  const std::string action = INIFindOhne(ini, section, "ACTION");
  gui::partOf(b)->setSlot(gui::Slot::Activate, Value(lang::makeBlock([action](lang::Args&) {
                            return lang::eval(action);
                          })));
  return b;
}

}  // namespace doubles

// A form run headless: the GUI layer's window layer, the builder doubles,
// a short idle grace, publics n_lkey and c_hwahl, and nothing left open.
class FormRunTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    installGuiWindowLayer();
    lang::registerFunction("Projekt_QxDialog", doubles::dialog, "QXTEST");
    lang::registerFunction("Projekt_QxStatic", doubles::statik, "QXTEST");
    lang::registerFunction("Projekt_QxPushButton", doubles::button, "QXTEST");
    builderCalls().clear();
    setBuilderModule("QXTEST");  // the doubles, also where a real builder exists
    kept_ = std::make_unique<qx::test::PublicsKept>(
        std::vector<std::string>{"oQXHaupt", "n_lkey", "c_hwahl", "CP_oHelp", "oWatch"});
    setPublic("oQXHaupt", lang::Value());
    setPublic("n_lkey", lang::Value(0));
    setPublic("c_hwahl", lang::Value(""));
    gui::setIdleGraceMs(200);
    gui::driver::useVirtualClock(36000);
  }
  void TearDown() override {
    gui::test::resetGui();
    kept_.reset();
    setBuilderModule(QX_MODULE);
    FormsTest::TearDown();
  }
  static long long lastKey() { return lang::getVariable("n_lkey").asInt(); }
  std::unique_ptr<qx::test::PublicsKept> kept_;
};

// Forms run with the real element builders over tables of the test: the
// public cSeen starts empty and comes back as it was, the temp folder
// exists, and every table is closed after the test.
class RealBuildersFormTest : public FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    setBuilderModule(QX_MODULE);
    seen_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"cSeen"});
    setPublic("cSeen", lang::Value(""));
    std::filesystem::create_directories(native("c/QX5/TEMP"));
  }
  // Writes a definition dated a minute back.  A mask made from it counts as
  // up to date only when it is newer, and the file system dates both writes
  // by a clock of coarse steps: written within one step, they carry the
  // same time and the view makes its masks again, with a progress window
  // whose thread takes the script's steps.
  void writeDefinition(const std::string& rel, const std::string& content) {
    write(rel, content);
    std::filesystem::last_write_time(native(rel), std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
  }
  void TearDown() override {
    table::closeAll();
    seen_.reset();
    FormRunTest::TearDown();
  }
  std::unique_ptr<qx::test::PublicsKept> seen_;
};

// A form object on a mask text, as the runner makes it, whose main window
// exists; the test runs as code below the form runner.
class FormObjectTest : public FormRunTest {
 protected:
  // A form object on a mask text whose main window exists.
  std::shared_ptr<MVProjekt> form(const std::string& text) {
    object_ = Value();
    scope_.reset();  // scopes end in the reverse order of their start
    scope_ = std::make_unique<lang::PrivateScope>();
    for (const char* n : {"cDBIVerzeichnis", "cDBIDatei", "cDBIDateiAdmin", "aMSKVariablen", "aCloneMSKVariablen",
                          "aMSKAdminVariablen", "okSRR_MaskenSperren"})
      lang::declarePrivate(n);
    lang::declarePrivate("IniMacroAufruf", Value(true));
    lang::setVariable("cDBIVerzeichnis", Value("C:\\QX5\\TEMP\\DBI\\"));
    lang::setVariable("cDBIDatei", Value("T.DBI"));
    object_ = newMVProjekt(INIRead(crlf(text)), "T.MSK");
    lang::declarePrivate("oProjekt", object_);
    builderCalls().clear();
    return projektOf(object_);
  }
  void TearDown() override {
    scope_.reset();
    object_ = Value();
    FormRunTest::TearDown();
  }
  static std::vector<std::string> rubrics(const Value& list) {
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= obj::len(list); ++i) out.push_back(obj::at(obj::at(list, i), 1).text());
    return out;
  }
  std::unique_ptr<lang::PrivateScope> scope_;
  Value object_;
};

}  // namespace qx::forms::test
