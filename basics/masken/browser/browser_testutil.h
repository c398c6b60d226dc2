// Test scaffolding of the list browser: a table KUNDE of numbered records
// (NR N 5, NAME C 10, GRUPPE C 1) with an index on NAME, a stand-in form
// object of the tests' own class, and a browser over the table whose rows
// are plain GUI statics: one row element per display line with two cells
// (NR and NAME).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/browser/browser.h"
#include "basics/masken/browser/intern.h"
#include "basics/masken/forms/forms_testutil.h"
#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/queue.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::browser::test {

using lang::Value;

struct TestForm : lang::Object {};

inline void registerTestForm() {
  static const bool once = [] {
    lang::ClassBuilder<TestForm> b("QxBrTestForm", "QXTEST");
    for (const char* n : {"aBrowser", "aProjINI", "aBefehle", "aBrowserMarkierung", "aBrowserInfoGoTo",
                          "aVerdeckteObjekte", "aRaster"})
      b.var(n, Value());
    b.var("nNrAktBrowser", Value(0)).var("MultipleBrowser", Value(false)).var("Ende", Value(false));
    b.var("HauptDialog").var("oEmask").var("cProjINIDateiName", Value("TEST.MSK")).var("cSeite", Value(""));
    b.openMembers();
    b.build();
    return true;
  }();
  (void)once;
}

// The table C:\QX5\TEMP\KUNDE, open shared under the alias KUNDE, with n
// records: NR = record number, NAME = name(NR), GRUPPE "A" for odd and "B"
// for even numbers; no record left locked.
inline table::WorkArea* kundeTable(int n, const std::function<std::string(int)>& name) {
  lang::eval("DBCREATE('C:\\QX5\\TEMP\\KUNDE', {{'NR','N',5,0},{'NAME','C',10,0},{'GRUPPE','C',1,0}})");
  lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\TEMP\\KUNDE', 'KUNDE', .T.)");
  table::WorkArea* a = table::areaByAlias("KUNDE");
  for (int i = 1; i <= n; ++i) {
    a->append();
    a->put("NR", Value(i));
    a->put("NAME", Value(name(i)));
    a->put("GRUPPE", Value(i % 2 ? "A" : "B"));
  }
  a->commit();
  a->unlock();
  return a;
}

class BrowserTest : public qx::test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    registerTestForm();
    // The form runtime's settings as a fresh program has them: none.
    setPublic("AP_Projekt", Value());
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("aVordefXFinderDatei", Value::newArray());
    std::filesystem::create_directories(tmp_ / "c/QX5/TEMP");
  }
  void TearDown() override {
    table::closeAll();
    for (const gui::PartRef& w : gui::desktop()->childList()) w->destroy();
    gui::GuiThread& t = gui::GuiThread::current();
    while (t.pending() > 0) t.fetch(1);
    t.setFocus(nullptr);
    scope_.reset();
    Installation::TearDown();
  }

  // The table KUNDE (see kundeTable) with an index KNAME on UPPER(NAME),
  // opened as order 1 and then set aside (record order, first record).
  void makeTable(int n, std::vector<std::string> names = {}) {
    table::WorkArea* a = kundeTable(n, [&names](int i) {
      return names.empty() ? "N" + std::to_string(1000 + i) : names[static_cast<std::size_t>(i - 1) % names.size()];
    });
    a->orderCreate("C:\\QX5\\TEMP\\KNAME", "UPPER(NAME)", Value(), false);
    a->setOrder(0);
    a->goTop();
  }
  table::WorkArea& kunde() { return *table::areaByAlias("KUNDE"); }

  // A form with one browser section BR (its keys given as lines) over rows
  // display lines; the browser is created and started.
  Value startBrowser(const std::string& keys, int rows, bool start = true) {
    form_ = lang::eval("QxBrTestForm():new()");
    setF("aBrowser", Value::newArray());
    setF("aBefehle", befehle_.isNil() ? Value::newArray() : befehle_);
    setF("aBrowserMarkierung", marks_.isNil() ? Value::newArray() : marks_);
    setF("aBrowserInfoGoTo", Value::newArray());
    setF("aVerdeckteObjekte", Value::newArray());
    setF("aRaster", Value::array({Value(8), Value(16)}));
    const std::string mask = "[HAUPTMASKE]\r\nTITEL=1\r\n[BR]\r\n" + forms::test::crlf(keys) + "\r\n[ANDERE]\r\nX=1\r\n";
    setF("aProjINI", INIRead(mask));
    main_ = gui::test::make<gui::Dialog>("GuiDialog", Value(), gui::test::xy(0, 0), gui::test::xy(800, 600));
    main_->create();
    setF("HauptDialog", main_->self());
    area_ = gui::test::make<gui::Dialog>("GuiDialog", main_->self(), gui::test::xy(0, 0), gui::test::xy(600, 400));
    area_->create();
    area_->addMember("oBrowser", Value());
    Value nr = Browser_Create(Value(1), form_, Value("BR"), area_->self());
    browser_ = lang::objectGet(form_, "aBrowser").arr().items[static_cast<std::size_t>(nr.asInt() - 1)];
    // The display is an element of its own inside the browser's element, as
    // the masks make it: the element names the browser (oBrowser), so the
    // browser holding the element itself as its display would keep both.
    display_ = gui::test::make<gui::Static>("GuiStatic", area_->self(), gui::test::xy(0, 0), gui::test::xy(600, 400));
    display_->create();
    data_ = gui::test::make<gui::Static>("GuiStatic", area_->self(), gui::test::xy(0, 0), gui::test::xy(600, 400));
    data_->create();
    Browser_SetMemberVar(Value("oDisplayDaten"), data_->self(), form_, Value());
    Browser_SetMemberVar(Value("oDisplay"), display_->self(), form_, Value());
    rows_.clear();
    for (int r = 1; r <= rows; ++r) {
      auto row = gui::test::make<gui::Static>("GuiStatic", data_->self(), gui::test::xy(0, 400 - 20 * r),
                                              gui::test::xy(600, 20));
      row->create();
      row->setRubric("BR-DISPLAY-DATEN-POS");
      for (int c = 0; c < 2; ++c) {
        auto cell = gui::test::make<gui::Static>("GuiStatic", row->self(), gui::test::xy(c * 100, 0),
                                                 gui::test::xy(100, 20));
        cell->create();
        cell->addMember("cMacro", Value(c == 0 ? "NR" : "NAME"));
        cell->addMember("cMacroFarbe", Value(""));
        cell->addMember("cMacroFarbeSchrift", Value(""));
        cell->addMember("ReFreshAttribute", Value(false));
      }
      rows_.push_back(row);
      Browser_SetMemberVar(Value("aObjZeilen"), row->self(), form_, Value());
    }
    Browser_SetMemberVar(Value("nMaxDisplayZeilen"), Value(rows), form_, Value());
    if (start) Browser_Start(form_, Value());
    return browser_;
  }
  void setF(const char* n, Value v) { lang::objectSet(form_, n, std::move(v)); }
  Value getF(const char* n) { return lang::objectGet(form_, n); }
  MVBrowser& b() { return *browserOf(browser_); }
  Value call(const char* method, std::initializer_list<Value> args = {}) {
    lang::ArgList a(args);
    return lang::objectCall(browser_, method, a);
  }
  // The record numbers the rows show (0 for an empty row).
  std::vector<int> shown() {
    std::vector<int> out;
    for (int r = 1; r <= b().displayRows(); ++r) out.push_back(static_cast<int>(b().rowRecno(r)));
    return out;
  }
  // The caption of cell c of display row r.
  std::string caption(int r, int c) {
    gui::PartRef row = rows_[static_cast<std::size_t>(r - 1)];
    return gui::partOf(row->childList()[static_cast<std::size_t>(c - 1)]->self())->captionText();
  }
  int cursor() { return b().cursorRow(); }
  static std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  }

  std::unique_ptr<lang::PrivateScope> scope_;
  Value form_, browser_, befehle_, marks_;
  std::shared_ptr<gui::Dialog> main_, area_;
  std::shared_ptr<gui::Static> display_, data_;
  std::vector<std::shared_ptr<gui::Static>> rows_;
};

}  // namespace qx::browser::test
