#include "basics/masken/classic/lauf.h"

#include <gtest/gtest.h>

#include "basics/function/records/satz_testutil.h"
#include "platform/gui/event.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"
#include "platform/lang/error.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::classic {
namespace {

using lang::Value;

class MaskRun : public qx::test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    scope_ = std::make_unique<lang::PrivateScope>();
    kunde_ = &makeTable("KUNDE", {{"NAME", 'C', 10, 0}, {"SEIT", 'C', 8, 0}});
    fill(*kunde_, {{Value("Meier"), Value("20240315")}});
  }
  void TearDown() override {
    scope_.reset();
    RecordTables::TearDown();
  }
  std::unique_ptr<lang::PrivateScope> scope_;
  table::WorkArea* kunde_ = nullptr;
};

Value eintrag(const char* name, Value start, int element) {
  Value e = Value::newArray();
  e.arr().items = {Value(name), std::move(start), Value(static_cast<double>(element))};
  return e;
}

// The mask stored the edits when each field was left; Esc writes the raw
// start values back, the date in its stored form.
TEST_F(MaskRun, AbortWritesBackTheRawStartValues) {
  Value abbruch = Value::newArray();
  abbruch.arr().items = {eintrag("KUNDE->NAME", Value("Meier     "), 1), eintrag("KUNDE->SEIT", Value("20240315"), 2),
                         eintrag("cNotiz", Value("alt"), 3)};
  lang::declarePrivate("cNotiz", Value("neu"));
  ASSERT_TRUE(kunde_->rlock(1));
  kunde_->put("NAME", Value("Schulz"));
  kunde_->put("SEIT", Value("20250101"));
  const int n = AbbruchWiederherstellen(abbruch, "KUNDE", [](int element) { return element != 3; });
  kunde_->unlock();
  EXPECT_EQ(n, 2);
  EXPECT_EQ(kunde_->get("NAME").text(), "Meier     ");
  EXPECT_EQ(kunde_->get("SEIT").text(), "20240315");
  EXPECT_EQ(lang::getVariable("cNotiz").text(), "neu");  // unchanged element: left alone
}

std::vector<Value>& watchCalls() {
  static std::vector<Value> c;
  return c;
}
Value watchStub(lang::Args& args) {
  Value call = Value::newArray();
  for (std::size_t i = 0; i < args.size(); ++i) call.arr().items.push_back(args[i]);
  watchCalls().push_back(call);
  return Value();
}
struct TestWatch : lang::Object {};

// The watch event's array reaches the watch library as a value: a text in
// it that looks like code is never run.
TEST_F(MaskRun, WatchEventPassesItsArrayAsValue) {
  lang::registerFunction("QxWatchEvent", &watchStub, "QXTEST");
  static const bool registriert = [] {
    lang::ClassBuilder<TestWatch>("QXTEST_WATCH", "QXTEST").openMembers().build();
    return true;
  }();
  (void)registriert;
  watchCalls().clear();
  WatchEreignis(gui::ev::kKeyboard, Value(13.0));  // no oWatch: nothing
  EXPECT_TRUE(watchCalls().empty());
  lang::declarePrivate("oWatch", lang::eval("QXTEST_WATCH():new()"));
  lang::declarePrivate("lLauf", Value(false));
  Value feld = Value::newArray();
  feld.arr().items = {Value("\"+ (lLauf := .T.) +\""), Value(2.0)};
  WatchEreignis(gui::ev::kWatch, feld);
  WatchEreignis(gui::ev::kKeyboard, Value(13.0));
  ASSERT_EQ(watchCalls().size(), 2u);
  EXPECT_EQ(watchCalls()[0].arr().items[1].arr().items[0].text(), "\"+ (lLauf := .T.) +\"");
  EXPECT_EQ(watchCalls()[1].arr().items.size(), 1u);
  EXPECT_FALSE(lang::getVariable("lLauf").logical());
}

std::vector<Value>& dropCalls() {
  static std::vector<Value> c;
  return c;
}
Value dropStub(lang::Args& args) {
  dropCalls().push_back(args[0]);
  return Value();
}

TEST_F(MaskRun, DroppedFilesReachTheCommandAsValues) {
  lang::registerFunction("QXTEST_DROP", &dropStub, "QXTEST");
  dropCalls().clear();
  lang::declarePrivate("lLauf", Value(false));
  // A Linux file name may hold both kinds of quotes.
  const std::string boese = "/tmp/a'\"+(lLauf:=.T.)+\"'b.txt";
  Value dateien = Value::newArray();
  dateien.arr().items = {Value(boese), Value("C:\\Daten\\Brief.doc")};
  HandleDragDrop(dateien, "QXTEST_DROP(aDatei)");
  ASSERT_EQ(dropCalls().size(), 1u);
  ASSERT_EQ(dropCalls()[0].arr().items.size(), 2u);
  EXPECT_EQ(dropCalls()[0].arr().items[0].text(), boese);
  EXPECT_FALSE(lang::getVariable("lLauf").logical());
  EXPECT_FALSE(lang::variableExists("aDatei"));  // released after the command

  HandleDragDrop(Value::newArray(), "QXTEST_DROP(aDatei)");  // no files dragged: nothing
  HandleDragDrop(Value(), "QXTEST_DROP(aDatei)");
  EXPECT_EQ(dropCalls().size(), 1u);
  EXPECT_NO_THROW(HandleDragDrop(dateien, "NIRGENDS_FUNKTION(aDatei)"));  // the mask goes on
}

int& zonenAus() {
  static int n = 0;
  return n;
}
Value zoneAus(lang::Args&) {
  ++zonenAus();
  return Value();
}
Value zoneAn(lang::Args&) {
  --zonenAus();
  return Value();
}

// An error escaping the mask's loop leaves nothing behind: the window is
// modeless again, oQXHaupt names the previous owner, the drop zones are on.
TEST_F(MaskRun, EveryWayOutRestoresWhatTheRunChanged) {
  // Counting stand-ins unless the drop-zone functions of the library exist.
  const lang::FunctionEntry* vorhanden = lang::findFunction("Off_DragDrop_Zone");
  const bool zaehlen = !vorhanden || vorhanden->module == "QXTEST";
  if (zaehlen) {
    lang::registerFunction("Off_DragDrop_Zone", &zoneAus, "QXTEST");
    lang::registerFunction("On_DragDrop_Zone", &zoneAn, "QXTEST");
  }
  setPublic("oQXHaupt", Value("vorher"));
  auto fenster = gui::test::make<gui::Dialog>("GuiDialog", {}, gui::test::xy(10, 10), gui::test::xy(200, 100));
  fenster->create();
  auto ablauf = [&](bool fehler) {
    LaufWaechter w(fenster, Value("Bereich"), true);
    EXPECT_EQ(fenster->modalState(), gui::Dialog::kAppModal);
    EXPECT_EQ(lang::getVariable("oQXHaupt").text(), "Bereich");
    if (zaehlen) {
      EXPECT_EQ(zonenAus(), 1);
    }
    if (fehler) lang::eval("NIRGENDS_FUNKTION()");
  };
  for (bool fehler : {false, true}) {
    if (fehler) EXPECT_THROW(ablauf(true), lang::RuntimeError);
    else ablauf(false);
    EXPECT_EQ(fenster->modalState(), gui::Dialog::kModeless) << fehler;
    EXPECT_EQ(lang::getVariable("oQXHaupt").text(), "vorher") << fehler;
    if (zaehlen) {
      EXPECT_EQ(zonenAus(), 0) << fehler;
    }
  }
  setPublic("oQXHaupt", Value());
}

}  // namespace
}  // namespace qx::classic
