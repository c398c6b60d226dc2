// The message box as a form run by the form runtime, answered by the
// scripted driver on the virtual clock; its button table and width.
#include "basics/function/dialogs/msgbox.h"

#include <algorithm>
#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/dialogs/dialogs_testutil.h"
#include "basics/function/dialogs/tooltip.h"
#include "platform/gui/runtime.h"
#include "platform/lang/thread.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {
namespace {

using lang::Value;

Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }

TEST(MsgBoxTable, ButtonsOfEveryKind) {
  struct Case {
    const char* what;
    Value buttons;
    bool touch;
    const char* table;
  } cases[] = {
      {"single text", Value("  ok  "), false,
       "{\"\",nil,{'\"  ok  \"',9,nil,nil,27,\"{n_lkey:=13,oProjekt:Ende:=.t.}\"},"
       "{'\"\"',0,nil,nil,13,\"{n_lkey:=13,oProjekt:Ende:=.t.}\"}}"},
      {"tilde dropped, counted", Value("W~eiter"), true,
       "{\"\",nil,{'\"Weiter\"',{10,2.50},nil,nil,27,\"{n_lkey:=13,oProjekt:Ende:=.t.}\"},"
       "{'\"\"',0,nil,nil,13,\"{n_lkey:=13,oProjekt:Ende:=.t.}\"}}"},
      {"caller rows", arr({arr({Value("Spei'chern"), Value(12), Value(83), Value("cRet:='S'")}),
                           arr({Value("Zur\"\xFC" "ck'"), Value(12), Value(90)}),
                           arr({Value("a\"b'c]"), Value(5), Value(1)})}),
       false,
       // The literals read back as the captions: "Spei'chern", [Zur"ück'], and
       // "" for a caption with no delimiter free.
       "{\"/FIX /H=20\",nil,{CHR(34)+\"Spei'chern\"+CHR(34),{12,2.10},nil,nil,83,\"cRet:='S'\"},"
       "{\"[Zur\"+CHR(34)+\"\xFC" "ck']\",{12,2.10},nil,nil,90,nil},{'\"\"',{5,2.10},nil,nil,1,nil}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Variable2Text(msgBoxButtonTable(c.buttons, c.touch)), c.table);
  }
  // The built-in sets: "NJ" has Nein first, F10 and Esc invisible.
  Value nj = msgBoxButtonTable(Value("NJ"), false);
  ASSERT_EQ(nj.arr().items.size(), 6u);
  EXPECT_EQ(nj.arr().items[0].text(), "/FIX /H=20");
  EXPECT_EQ(nj.arr().items[2].arr().items[0].text(), "\"Nein~N\"");
  EXPECT_EQ(nj.arr().items[4].arr().items[4].asInt(), 65657);
  EXPECT_EQ(nj.arr().items[5].arr().items[4].asInt(), 27);
  EXPECT_EQ(msgBoxButtonTable(Value("jn"), false).arr().items[0].text(), "") << "only exact names are sets";
}

TEST(MsgBoxTable, WidthFollowsTheLongestLine) {
  struct Case {
    std::string text;
    int width;
  } cases[] = {
      {std::string(30, 'a'), 40},
      {std::string(70, 'a'), 70},
      {"kurz; " + std::string(50, 'b'), 50},
      {"a; b; " + std::string(40, 'c') + "; " + std::string(10, 'd'), 52},  // the third part runs to the end
  };
  for (const Case& c : cases) EXPECT_EQ(msgBoxWidth(c.text), c.width) << c.text;
  EXPECT_EQ(msgBoxMaskText(1).substr(0, 11), "QxMsgBox2\r\n");
}

// A message with line breaks or a line too long for the box is laid out
// whole, one line a row: breaks and "; " end lines, a long folder breaks
// after a separator, a long sentence after a blank; the box widens to keep
// a message on three lines, but never beyond the screen, and more lines get
// more rows.
TEST(MsgBoxTable, LongAndBrokenMessagesAreLaidOutWhole) {
  const std::string ordner = "R:\\QX5\\TEMP\\DRUCK\\FIRMA1\\LISTEN\\MONATSABSCHLUSS\\MAI 2024\\KOPIEN\\ENDFASSUNG";
  using Zeilen = std::vector<std::string>;
  struct Case {
    std::string text;
    std::size_t screen;
    Zeilen lines;
  } cases[] = {
      {"Gespeichert", 160, {"Gespeichert"}},
      {std::string(70, 'a'), 160, {std::string(70, 'a')}},
      {"a; b; " + std::string(40, 'c') + "; " + std::string(10, 'd'), 160,
       {"a", "b", std::string(40, 'c'), std::string(10, 'd')}},
      {"Drucken nicht m\x94glich:\r\n" + ordner + "\\QXLISTESUSA-1.pdf", 160,
       {"Drucken nicht m\x94glich:", "R:\\QX5\\TEMP\\DRUCK\\FIRMA1\\LISTEN\\MONATSABSCHLUSS\\MAI 2024\\KOPIEN\\ENDFASSUNG\\",
        "QXLISTESUSA-1.pdf"}},
      {"eins\nzwei\r\n", 160, {"eins", "zwei"}},
      {std::string(100, 'x') + " " + std::string(30, 'y'), 160,
       {std::string(76, 'x'), std::string(24, 'x') + " " + std::string(30, 'y')}},
      {"1\n2\n3\n4", 160, {"1", "2", "3", "4"}},
      // 300 characters without a place to break: three lines of a wider box
      {std::string(300, 'z'), 160, {std::string(100, 'z'), std::string(100, 'z'), std::string(100, 'z')}},
      // the screen holds 80: more rows instead of a box wider than it
      {std::string(300, 'z'), 80, {std::string(80, 'z'), std::string(80, 'z'), std::string(80, 'z'), std::string(60, 'z')}},
      // the three long lines of the box shown without an installation
      {std::string(100, 'a') + "\r\n" + std::string(120, 'b') + "\r\n" + std::string(130, 'c') + " ~/qx " + std::string(120, 'd'),
       150, {std::string(100, 'a'), std::string(120, 'b'), std::string(130, 'c') + " ~/qx", std::string(120, 'd')}},
  };
  for (const Case& c : cases) {
    const Zeilen got = msgBoxLines(c.text, c.screen);
    EXPECT_EQ(got, c.lines) << c.text;
    // every character but the breaks is shown, no line wider than the screen
    std::string kept = c.text, shown;
    for (const std::string& l : got) {
      shown += l;
      EXPECT_LE(l.size(), c.screen) << l;
    }
    for (std::string* t : {&kept, &shown})
      t->erase(std::remove_if(t->begin(), t->end(), [](char ch) { return ch == ' ' || ch == ';' || ch == '\r' || ch == '\n'; }),
               t->end());
    EXPECT_EQ(shown, kept) << c.text;
  }
}

class MsgBoxForm : public test::RealFormTest {
 protected:
  void SetUp() override {
    RealFormTest::SetUp();
    installHeadless();
  }
};

TEST_F(MsgBoxForm, KeysGiveTheAnswersAndLastKeys) {
  struct Case {
    const char* what;
    Value buttons;
    Value key;
    const char* answer;
    long long lastKey;
  } cases[] = {
      {"default, Return", Value(), Value(13), "", 13},
      {"default, Esc", Value(), Value(27), "", 13},
      {"JN: j", Value("JN"), Value("j"), "J", 106},
      {"JN: n", Value("JN"), Value("n"), "N", 110},
      {"JN: F10", Value("JN"), Value(65657), "J", -9},
      {"NJ: Esc", Value("NJ"), Value(27), "N", 27},
      {"DRUCK: Return", Value("DRUCK"), Value(13), "D", 13},
      {"DRUCK: Esc", Value("DRUCK"), Value(27), "N", 27},
      {"DRUCK: F10", Value("DRUCK"), Value(65657), "D", -9},
      {"own row", arr({arr({Value("Speichern"), Value(12), Value(83), Value("{n_lkey:=83,cRet:='S',oProjekt:Ende:=.t.}")})}),
       Value("S"), "S", 83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gui::driver::script(arr({c.key}));
    Value answer = lang::callFunction("QxMsgBox", {Value("Buchung l\xF6schen ?"), c.buttons});
    EXPECT_EQ(answer.isText() ? answer.text() : std::string("(no text)"), c.answer);
    EXPECT_EQ(lastKey(), c.lastKey);
    EXPECT_TRUE(gui::desktop()->childList().empty());
  }
}

// The scripted driver clicks the painted buttons by the caption they show
// (without the key hint after "~"), as a user would.
TEST_F(MsgBoxForm, PaintedButtonsAreClickedByTheirShownCaption) {
  struct Case {
    const char* what;
    Value buttons;
    const char* caption;
    const char* answer;
    long long lastKey;
  } cases[] = {
      {"JN: Nein", Value("JN"), "Nein", "N", 110},
      {"NJ: Ja", Value("NJ"), "Ja", "J", 106},
      {"DRUCK: Drucken", Value("DRUCK"), "Drucken", "D", 13},
      {"DRUCK: Abbruch", Value("DRUCK"), "Abbruch", "N", 27},
      {"own caption", Value("  Wei~ter  "), "Weiter", "", 13},
      {"own row", arr({arr({Value("Speichern~S"), Value(12), Value(83), Value("{n_lkey:=83,cRet:='S',oProjekt:Ende:=.t.}")})}),
       "Speichern", "S", 83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gui::driver::script(arr({arr({Value("CLICK"), Value(c.caption)})}));
    Value answer = lang::callFunction("QxMsgBox", {Value("Buchung l\xF6schen ?"), c.buttons});
    EXPECT_EQ(answer.isText() ? answer.text() : std::string("(no text)"), c.answer);
    EXPECT_EQ(lastKey(), c.lastKey);
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    EXPECT_TRUE(gui::desktop()->childList().empty());
  }
}

// While the box's form runs, its thread has a running tool-tip watcher in
// CP_oHelp; the form's end stops it.
TEST_F(MsgBoxForm, TheFormRunsWithAToolTipWatcher) {
  lang::PrivateScope scope;
  lang::declarePrivate("oWatcher", Value());
  gui::driver::script(arr({arr({Value("EVAL"), Value("oWatcher := CP_oHelp")}), Value(27)}));
  lang::callFunction("QxMsgBox", {Value("Frage"), Value("JN")});
  Value seen = lang::getVariable("oWatcher");
  ASSERT_TRUE(seen.isObject());
  auto watcher = std::dynamic_pointer_cast<MagicHelp>(seen.object());
  ASSERT_TRUE(watcher);
  EXPECT_FALSE(watcher->aktiv());
  EXPECT_FALSE(watcher->active()) << "the watcher ended with the form";
  EXPECT_FALSE(lang::getVariable("CP_oHelp").isObject());
}

// A list of captions is a question the driver answers as every other box:
// Return takes the first, a click the one clicked (its caption is the
// answer), Esc cancels.
TEST_F(MsgBoxForm, AListOfCaptionsAsksAndIsAnsweredByTheQueuedSteps) {
  struct Case {
    Value step;
    const char* answer;
    long long lastKey;
  } cases[] = {
      {Value(13), "Ja", 13},
      {arr({Value("CLICK"), Value("Nein")}), "Nein", 13},
      {Value(27), "", 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Variable2Text(c.step));
    gui::driver::script(arr({c.step}));
    Value answer = lang::eval("QxMsgBox('Weiter?', {'Ja', 'Nein'})");
    EXPECT_EQ(answer.isText() ? answer.text() : std::string("(no text)"), c.answer);
    EXPECT_EQ(lastKey(), c.lastKey);
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    EXPECT_TRUE(gui::desktop()->childList().empty());
  }
}

// The box shown without an installation: its long lines wrap to the
// screen, each on its own row of a box no wider than the screen, and
// its characters are shown as they stand ("~", "|" and a leading "&" are
// no markup of a message).
TEST_F(MsgBoxForm, LongLinesWrapToTheScreenEachOnItsOwnRow) {
  const std::string text =
      "Keine Installation gefunden: Datei C:\\QX5\\QXFIRMA.INI (/QX5/QXFIRMA.INI) nicht vorhanden.\r\n"
      "Programmverzeichnis /usr/lib/qx/, Firma in /QX5/ (die Startschalter /D=, /EXE= und /F= w\x84hlen andere).\r\n"
      "Eine Demo-Installation zum Ausprobieren: \"qxdemo\" kopiert sie in den Ordner ~/qx (\"qxdemo <Ordner>\" in "
      "einen anderen), macht ihre Tabellen und nennt den Befehl, der das Programm darauf startet; aus den Quellen "
      "startet scripts/run.sh die Demo-Installation des Builds. | &Ende";
  lang::PrivateScope scope;
  lang::declarePrivate("aZeilen", Value::newArray());
  lang::declarePrivate("aFenster", Value());
  gui::driver::script(arr({arr({Value("EVAL"),
                                Value("aFenster := {oProjekt:HauptDialog:currentPos(), oProjekt:HauptDialog:currentSize()}, "
                                      "AEVAL(oProjekt:aAlleObjekte, {|o| IIF('KOPF' $ o[1], "
                                      "AADD(aZeilen, {o[2]:caption, o[2]:currentPos()[2]}), NIL)})")}),
                           Value(13)}));
  lang::callFunction("QxMsgBox", {Value(text), Value(), Value(2)});
  const gui::Rect screen = gui::desktop()->rect();
  const Value fenster = lang::getVariable("aFenster");
  ASSERT_TRUE(fenster.isArray()) << "the box was shown";
  const double x = fenster.arr().items[0].arr().items[0].asDouble(), w = fenster.arr().items[1].arr().items[0].asDouble();
  EXPECT_GE(x, 0);
  EXPECT_LE(x + w, screen.w) << "the box inside the screen";
  const auto& zeilen = lang::getVariable("aZeilen").arr().items;
  ASSERT_GE(zeilen.size(), 4u);
  std::string shown, kept = text;
  double y = 1e9;
  for (const Value& z : zeilen) {
    const std::string caption = z.arr().items[0].text();
    shown += caption;
    const double top = z.arr().items[1].asDouble();
    EXPECT_LT(top, y) << "each line below the one before: " << caption;
    y = top;
  }
  for (std::string* t : {&kept, &shown})
    t->erase(std::remove_if(t->begin(), t->end(), [](char ch) { return ch == ' ' || ch == ';' || ch == '\r' || ch == '\n'; }),
             t->end());
  EXPECT_EQ(shown, kept);
}

TEST_F(MsgBoxForm, WaitTimeAndWaitFunctionEndTheBox) {
  // Nothing answers: the countdown ends the box after five seconds.
  gui::driver::script(arr({arr({Value("WAIT"), Value(1)})}));
  const double before = lang::clock().secondsSinceMidnight();
  Value answer = lang::eval("QxMsgBox('Bitte warten', 'Abbrechen', NIL, NIL, 5)");
  EXPECT_EQ(answer.text(), "");
  EXPECT_EQ(lastKey(), 27);
  const double waited = lang::clock().secondsSinceMidnight() - before;
  EXPECT_GE(waited, 5.0);
  EXPECT_LT(waited, 6.0);

  // A wait function closes it as soon as its condition holds.
  lang::PrivateScope scope;
  lang::declarePrivate("nRunden", Value(0));
  gui::driver::script(arr({arr({Value("WAIT"), Value(1)})}));
  lang::eval("QxMsgBox('Task in Bearbeitung !', 'Abbrechen', NIL, NIL, 300,"
             " 'if((nRunden := nRunden + 1) > 2, {n_lkey:=-9, oProjekt:Ende:=.t.}, nil)')");
  EXPECT_EQ(lastKey(), -9);
  EXPECT_EQ(lang::getVariable("nRunden").asInt(), 3);
}

}  // namespace
}  // namespace qx::dialogs
