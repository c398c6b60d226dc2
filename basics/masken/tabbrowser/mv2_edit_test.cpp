// The tile view's edit mode run headless through QxMv2 and the scripted
// driver, with the installation's demo definitions (F2 edits, F10 keeps,
// Esc puts the record back) and with definitions of the test that name the
// edit tiles and set the after-edit hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/masken/forms/formular_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::tabbrowser::test {
namespace {

using lang::Value;

class Mv2Edit : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    for (const char* m : {"QXMVDEMO.MV2", "QXVORLAGE.MV2"})
      writeDefinition("k/QX5/FIRMA1/" + std::string(m), forms::test::crlf(os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/" + m)));
    lang::eval("DBCREATE('C:\\QX5\\PROG\\MVE.DBF', {{'NAME','C',20,0},{'ORT','C',20,0},{'NOTIZ','C',40,0}})");
    lang::eval("DBUSEAREA(.T., 'DBFNTX', 'C:\\QX5\\PROG\\MVE.DBF', 'MVDEMO', .T.)");
    for (const char* n : {"Adam", "Berta"})
      lang::eval(std::string("(DBAPPEND(), FIELDPUT(1, '") + n + "'), FIELDPUT(2, 'Ort " + n + "'), DBRUNLOCK())");
    lang::eval("DBGOTOP()");
  }
  void TearDown() override {
    try {
      lang::eval("MVDEMO->(DBCLOSEAREA())");
    } catch (...) {
    }
    RealBuildersFormTest::TearDown();
  }
  static Value note(const std::string& expr) {
    return Value::array({Value("EVAL"), Value("cSeen := cSeen + " + expr + " + ' '")});
  }
  static Value eval(const std::string& expr) { return Value::array({Value("EVAL"), Value(expr)}); }
  static std::string seen() { return lang::getVariable("cSeen").text(); }
  // The masks are generated before the view runs, so that no progress
  // window (a thread of its own that would take the first steps) opens.
  void run(const std::string& info, std::vector<Value> steps) {
    lang::eval("MV2():New():createMSK('" + info + "', 'QXVORLAGE', '" + info + "_MV2_FORM5.MSK')");
    gui::driver::script(Value::array(std::move(steps)));
    try {
      lang::eval("QxMv2('" + info + "')");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << seen() << " " << errorLog();
    }
  }
  static std::string field(const char* name) { return lang::eval(std::string("TRIM(MVDEMO->") + name + ")").text(); }
};

// Where a tile stands: the rubric of its parent.
const char* kParent = "oMV2:aAlleKachel[1][1]:setParent():cRubrik";
// The edit area's upper edge against the page's: the area stays where the
// pages stand.
const char* kTopEdges =
    "IIF(oMV2:oEdit:oEingabeDialog:currentPos()[2] + oMV2:oEdit:oEingabeDialog:currentSize()[2] == "
    "oMV2:aAlleKachel[3][1]:setParent():currentPos()[2] + oMV2:aAlleKachel[3][1]:setParent():currentSize()[2], "
    "'oben', 'verrutscht')";
const char* kFocus = "IIF(ValType(oMV2:oProjekt:oEmask:oLastFocus) == 'O', oMV2:oProjekt:oEmask:oLastFocus:cRubrik, '-')";

// F2 moves the shown record's tiles into the edit area with the focus on
// the first field of the page; what is typed goes into the record; Esc puts
// the values kept at the lock back and the tiles on their page, and the
// view's own keys work again; F10 keeps the change.
TEST_F(Mv2Edit, EscPutsTheRecordBackAndF10KeepsTheChange) {
  os::test::inFreshProcess([&] {
    const std::string aktiv = "IIF(oMV2:oEdit:Aktiv, 'aktiv', 'aus')";
    run("QXMVDEMO",
        {note(kParent), Value(gui::key::kF1 + 1), note(aktiv), note(kParent), note("STR(oMV2:nAktSeite,1)"),
         note(kFocus), note("STR(LEN(oMV2:oEdit:aEditKachel),1)"), note(kTopEdges), Value("Xy"), note("TRIM(MVDEMO->NAME)"),
         Value(gui::key::kEsc), note(aktiv), note(kParent), note("STR(oMV2:nAktSeite,1)"), note("TRIM(MVDEMO->NAME)"),
         note("IIF(AT('Xy', GuiTestDump()) > 0, 'Xy gezeigt', 'Adam gezeigt')"), Value(gui::key::kPgDn),
         note("TRIM(MVDEMO->NAME)"), Value(gui::key::kPgUp), Value(gui::key::kF1 + 1), Value("Zz"),
         Value(gui::key::kF1 + 9), note(aktiv), note(kParent), note("TRIM(MVDEMO->NAME)"),
         note("IIF(AT('Zz', GuiTestDump()) > 0, 'Zz gezeigt', '-')"), Value(gui::key::kEsc)});
    EXPECT_EQ(seen(),
              "SEITE1 aktiv EDITBEREICH 0 SEITE1-KACHEL_ADRESSE-NAME 2 oben Xy aus SEITE1 1 Adam Adam gezeigt Berta "
              "aus SEITE1 Zz Zz gezeigt ")
        << errorLog();
    EXPECT_EQ(field("NAME"), "Zz");
  });
}

// Definitions of the test over the installation's frame: the edit tiles
// named in MV-FORM-EDIT (an unknown name and a tile marked "OFF" left out,
// the note first and taller than the area allows), a before-edit hook
// that can refuse and an after-edit hook that can keep the edit mode on.
const char* kInfo =
    "[PARAMETER]\r\n"
    "MV-ALIAS    = \"MVDEMO\"\r\n"
    ":TITLE      = \"Test\"\r\n"
    "MV-FORM-5   = {{\"Eins\", \"1\", \"\", NIL, {'[ADRESSE]{{1,1},{45,6},\"/O\"}', '[NOTIZ]{{47,1},{45,6},\"/O\"}', 'zl', "
    "'[INFO]{{1,8},{45,6},\"/O\"}'}}}\r\n"
    "MV-FORM-EDIT-5 = {{'\"NOTIZ\"', \"\", {{0,0},{45,14},\"+\"}, \"\"}, {'\"FEHLT\"', \"\", {{0,0},{},\"+\"}, \"\"}, "
    "{'\"INFO\"', \"\", {{0,0},{},\"+\"}, \"\"}, {'\"ADRESSE\"', \"\", {{0,0},{},\"+\"}, \"\"}}\r\n"
    "MV-VOR-AENDERN = nVeto\r\n"
    "MV-NACH-AENDERN = (cSeen := cSeen + \"nKey=\" + LTRIM(STR(nKey)) + \" \", nNachVeto)\r\n"
    "[ADRESSE]\r\n"
    "MV-EDIT-REFRESH = cSeen := cSeen + \"R \"\r\n"
    "[ADRESSE-NAME]\r\nOBJEKT = \"EM_SLE\"\r\nPOSSIZE = {{10,1},{32,1},\"/O\"}\r\nEINGABEFELD = MVDEMO->NAME\r\n"
    "[ADRESSE-ORT]\r\nOBJEKT = \"EM_SLE\"\r\nPOSSIZE = {{10,3},{32,1},\"/O\"}\r\nEINGABEFELD = MVDEMO->ORT\r\n"
    "[NOTIZ]\r\n"
    "[NOTIZ-TEXT]\r\nOBJEKT = \"EM_SLE\"\r\nPOSSIZE = {{1,1},{42,1},\"/O\"}\r\nEINGABEFELD = MVDEMO->NOTIZ\r\n"
    "[INFO]\r\nMV-EDIT = \"OFF\"\r\n"
    "[INFO-ORT]\r\nOBJEKT = \"EM_SLE\"\r\nPOSSIZE = {{1,1},{42,1},\"/O\"}\r\nEINGABEFELD = MVDEMO->ORT\r\n"
    "[ENDE]\r\n";

TEST_F(Mv2Edit, NamedTilesHooksAndLayout) {
  os::test::inFreshProcess([&] {
    writeDefinition("k/QX5/FIRMA1/QXMVTEST.MV2", kInfo);
    qx::test::PublicsKept kept({"nVeto", "nNachVeto"});
    setPublic("nVeto", Value(1));
    setPublic("nNachVeto", Value(0));
    lang::setVariable("cSeen", Value(std::string{}));
    run("QXMVTEST",
        {eval("MVDEMO->(DBGOTO(LASTREC() + 1))"), Value(gui::key::kF1 + 1), note("IIF(oMV2:oEdit:Aktiv, 'aktiv', 'aus')"),
         eval("MVDEMO->(DBGOTOP())"), Value(gui::key::kF1 + 1), note("IIF(oMV2:oEdit:Aktiv, 'aktiv', 'aus')"),
         eval("nVeto := 0"), Value(gui::key::kF1 + 1), note("IIF(oMV2:oEdit:Aktiv, 'aktiv', 'aus')"),
         note("STR(LEN(oMV2:oEdit:aEditFelder),1)"), note("oMV2:oEdit:aEditFelder[1]:cRubrik"),
         note("oMV2:oEdit:aEditFelder[3]:cRubrik"), note(kFocus),
         note("Array2Text(oMV2:oEdit:aEditKachel[1][5])"), note("Array2Text(oMV2:oEdit:aEditKachel[2][5])"),
         eval("nNachVeto := 1"), Value(gui::key::kF1 + 9), note("IIF(oMV2:oEdit:Aktiv, 'aktiv', 'aus')"),
         eval("nNachVeto := 0"), Value(gui::key::kEsc), note("IIF(oMV2:oEdit:Aktiv, 'aktiv', 'aus')"),
         Value(gui::key::kEsc)});
    // Left out at the end of file and when the before-edit hook refuses;
    // FEHLT and the "OFF" tile INFO are no edit tiles; the note (14 lines
    // high) does not leave room below it for the address (6 lines of 16
    // pixels), so the area grows by 96 pixels, the note moves up and the
    // address sits at y 0; the address keeps its size from the page (45 x 6
    // cells of 8 x 16).  The hook sees the key in nKey (its text "nKey=" is
    // left alone); its 1 keeps the edit mode on.
    EXPECT_EQ(seen(), "aus aus R aktiv 4 SEITE1-KACHEL_NOTIZ-TEXT SEITE1-KACHEL_ADRESSE-ORT SEITE1-KACHEL_NOTIZ-TEXT "
                      "{{0,96},{360,224}} {{0,0},{360,96}} nKey=" +
                          std::to_string(gui::key::kF1 + 9) + " aktiv nKey=27 R aus ")
        << errorLog();
  });
}

// The new-record path: the command "N" (set by a mask text, which calls
// Steuerung) asks MV-VOR-NEU, runs MV-REFRESH, starts on the first field of
// the edit list and, when the edit mode ends, runs MV-NACH-NEU, not the
// change hook, although Steuerung has cleared its command by then; the
// command "Ä" afterwards runs the change hook again.
const char* kInfoNeu =
    "[PARAMETER]\r\n"
    "MV-ALIAS    = \"MVDEMO\"\r\n"
    ":TITLE      = \"Test\"\r\n"
    "MV-FORM-5   = {{\"Eins\", \"1\", \"\", NIL, {'[ADRESSE]{{1,1},{45,6},\"/O\"}', '[NOTIZ]{{47,1},{45,6},\"/O\"}'}}}\r\n"
    "MV-VOR-NEU = nVetoNeu\r\n"
    "MV-NACH-NEU = (cSeen := cSeen + \"nach-neu \", 0)\r\n"
    "MV-NACH-AENDERN = (cSeen := cSeen + \"nach-aendern \", 0)\r\n"
    "[ADRESSE]\r\n"
    "[ADRESSE-NAME]\r\nOBJEKT = \"EM_SLE\"\r\nPOSSIZE = {{10,1},{32,1},\"/O\"}\r\nEINGABEFELD = MVDEMO->NAME\r\n"
    "[NOTIZ]\r\n"
    "[NOTIZ-TEXT]\r\nOBJEKT = \"EM_SLE\"\r\nPOSSIZE = {{1,1},{42,1},\"/O\"}\r\nEINGABEFELD = MVDEMO->NOTIZ\r\n"
    "[ENDE]\r\n";

TEST_F(Mv2Edit, NewRecordCommandRunsItsOwnHooks) {
  os::test::inFreshProcess([&] {
    writeDefinition("k/QX5/FIRMA1/QXMVNEU.MV2", kInfoNeu);
    qx::test::PublicsKept kept({"nVetoNeu"});
    setPublic("nVetoNeu", Value(1));
    lang::setVariable("cSeen", Value(std::string{}));
    const Value neu = eval("oMV2:cBefehl := 'N', oMV2:Steuerung()");
    const std::string aktiv = "IIF(oMV2:oEdit:Aktiv, 'aktiv', 'aus')";
    run("QXMVNEU", {neu, note(aktiv), eval("nVetoNeu := 0"), neu, note(aktiv), note(kFocus), Value(gui::key::kF1 + 9),
                    note(aktiv), Value(gui::key::kF1 + 1), note(aktiv), Value(gui::key::kF1 + 9), note(aktiv),
                    Value(gui::key::kEsc)});
    EXPECT_EQ(seen(), "aus aktiv SEITE1-KACHEL_ADRESSE-NAME nach-neu aus aktiv nach-aendern aus ") << errorLog();
  });
}

// An edit tile without a size in MV-FORM-EDIT takes its size from the page
// in pixels, its flag text marked "/D" once: entering the edit mode again,
// and a second run of the view, read the definition anew and keep "+/D".
TEST_F(Mv2Edit, TheEditTilesFlagTextStaysTheSameOnEveryOpen) {
  os::test::inFreshProcess([&] {
    std::string info = kInfoNeu;
    info.insert(info.find("[ADRESSE]\r\n"), "MV-FORM-EDIT-5 = {{'\"NOTIZ\"', \"\", {{0,0},{},\"+\"}, \"\"}, "
                                            "{'\"ADRESSE\"', \"\", {{0,0},{},\"+\"}, \"\"}}\r\n");
    writeDefinition("k/QX5/FIRMA1/QXMVNEU.MV2", info);
    lang::setVariable("cSeen", Value(std::string{}));
    const Value flags = note("oMV2:oEdit:aEditKachel[1][8][3] + oMV2:oEdit:aEditKachel[2][8][3]");
    for (int i = 0; i < 2; ++i)
      run("QXMVNEU", {Value(gui::key::kF1 + 1), flags, Value(gui::key::kEsc), Value(gui::key::kF1 + 1), flags,
                      Value(gui::key::kEsc), Value(gui::key::kEsc)});
    // (Esc runs the change hook of the definitions, which notes itself.)
    std::string each;
    for (int i = 0; i < 4; ++i) each += "+/D+/D nach-aendern ";
    EXPECT_EQ(seen(), each) << errorLog();
  });
}

}  // namespace
}  // namespace qx::tabbrowser::test
