// The form designer run headless through QXPROJEKT_DESIGNER, the
// installation's designer masks and the scripted driver: the boxes of a
// fixture mask with their places, labels and colours, the display walk's
// rules (first section, ENDE/START, children, kinds), the focus walk and
// the placement keys, and the mended faults of the box building.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "basics/masken/designer/designer_testutil.h"
#include "basics/masken/designer/designer.h"
#include "platform/gui/controls.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::designer::test {
namespace {

using lang::Value;

// Pixel places ("/D") so the boxes' places read directly.
const char* const kFixture = R"([HAUPTMASKE]
POSSIZE     = {{0,0},{600,400},"/D"}
[A]
POSSIZE     = {{10,200},{300,150},"/D"}
FARBE       = 3
[A-B]
POSSIZE     = {{5,60},{200,70},"/D"}
[A-B-C]
OBJEKT      = "STATIC"
POSSIZE     = {{2,2},{50,16},"/D"}
CAPTION     = "innen"
[A-D]
OBJEKT      = "CHECKBOX"
POSSIZE     = {{5,5},{100,16},"/D"}
CAPTION     = "Haken  "
[E]
OBJEKT      = "STATIC"
POSSIZE     = {{400,300},{100,20},"/O/D"}
FARBE       = 3
FARBE-SCHRIFT = 5
AUSRICHTUNG = {3,5}
CAPTION     = "Text"
[ENDE]
[VERSTECKT]
OBJEKT      = "STATIC"
POSSIZE     = {{0,0},{10,10},"/D"}
[START]
[F]
OBJEKT      = "LISTBOX"
POSSIZE     = {{0,0},{10,10},"/D"}
[F-G]
OBJEKT      = "STATIC"
POSSIZE     = {{20,20},{30,16},"/D"}
[H]
OBJEKT      = "STATIC"
POSSIZE     = {{400,250},{100,40},"/O/D"}
POS-UNTERDEM = "e"
[K]
OBJEKT      = "STATIC"
POS-RECHTS  = "E"
CAPTION     = (nZaehl := nZaehl + 1, "k")
BEFEHL      = (cSeen := cSeen + "LIEF ")
[L]
OBJEKT      = "EM_SLE"
POSSIZE     = {{300,20},{80,16},"/O/D"}
POS-RECHTS  = "SPAETER"
[SPAETER]
OBJEKT      = "STATIC"
POSSIZE     = {{500,20},{50,16},"/D"}
)";


class DesignerBoxes : public Designer {
 protected:
  void SetUp() override {
    Designer::SetUp();
    writeMask("FIXTURE.MSK", kFixture);
  }
};

// Test helpers reached from the script's EVAL steps (in the designer's
// thread): DsgTree(area) the boxes as "R(children),...", DsgPlace(rubric)
// "x,y,w,h" of a box, DsgBox(rubric) its caption, colours and labels.
std::string tree(const gui::PartRef& p) {
  std::string out;
  for (const gui::PartRef& c : p->childList()) {
    if (!isBox(c->self())) continue;
    if (!out.empty()) out += ",";
    out += c->rubric();
    const std::string inner = tree(c);
    if (!inner.empty()) out += "(" + inner + ")";
  }
  return out;
}

gui::PartRef seek(const Value& rubric) {
  Value found;
  if (!Desg_SeekObjekt(lang::getVariable("oMaske"), rubric.text(), found)) return nullptr;
  return gui::partOf(found);
}

QX_FUNCTION(DsgFocus) {
  gui::PartRef p = seek(args[0]);
  return p ? Desg_SetFocus(p->self(), Value()) : Value();
}

QX_FUNCTION(DsgTree) { return Value(tree(gui::partOf(args[0]))); }

QX_FUNCTION(DsgPlace) {
  gui::PartRef p = seek(args[0]);
  if (!p) return Value("-");
  const gui::Rect r = p->rect();
  return Value(std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h));
}

std::string code(const Value& v) { return v.isNumber() ? std::to_string(v.asInt()) : std::string("NIL"); }

QX_FUNCTION(DsgBox) {
  auto b = boxOf(seek(args[0]) ? seek(args[0])->self() : Value());
  if (!b) return Value("-");
  std::string out = args[0].text() + ":";
  const Value cap = b->var("oStatic");
  if (auto st = std::dynamic_pointer_cast<gui::Static>(gui::partOf(cap)))
    out += st->captionText() + " bg=" + code(st->colorBG()) + " fg=" + code(st->colorFG()) +
           " opt=" + std::to_string(st->options);
  else
    out += "ohne";
  if (auto nr = std::dynamic_pointer_cast<gui::Static>(gui::partOf(b->var("oStaticNr"))))
    out += " nr='" + nr->captionText() + "' " + std::to_string(nr->rect().w) + "x" + std::to_string(nr->rect().h) +
           " bg=" + code(nr->colorBG()) + " fg=" + code(nr->colorFG());
  out += " da=" + code(b->drawingArea()->colorBG()) + " win=" + code(b->colorBG());
  return Value(out);
}

std::string c(int n) { return code(maskColourValue(n)); }

// The script reaches the designer's and its property window's threads by
// their forms' masks (both main windows are named HAUPTMASKE), whichever
// window is active; the designer ends by the Esc a step posts to its own
// main window.
TEST_F(DesignerBoxes, StepsNameTheDesignerAndItsPropertyWindowByTheirMasks) {
  os::test::inFreshProcess([&] {
    gui::driver::script(Value::array({
        Value::array({Value("WAIT"), Value(50)}),
        inProps("cSeen := cSeen + oProjekt:cProjINIDateiName + ' '"),
        inDesigner("cSeen := cSeen + oProjekt:cProjINIDateiName + ' '"),
        Value::array({Value("EVAL"), Value("QxProjekt_PostAppEvent(1048580,27,NIL,oProjekt:HauptDialog)"),
                      Value("qxprojekt_designer.msk")}),
    }));
    try {
      lang::eval("QXPROJEKT_DESIGNER('FIXTURE.MSK')");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << errorLog();
    }
    EXPECT_EQ(lang::getVariable("cSeen").text(), "QXPROJEKT_DESIGNER_SLE.MSK QXPROJEKT_DESIGNER.MSK ");
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
  });
}

TEST_F(DesignerBoxes, ShowsEveryDisplayableElementAsABoxInItsPlace) {
  os::test::inFreshProcess([&] {
    const std::string seen = run("'FIXTURE.MSK'", {
        // The display area's boxes in order; the first section is no box.
        note("DsgTree(oMaske)"),
        // A: top level, grown by the label strip (small font cell 14 high).
        place("A"), place("A-B"), place("A-B-C"), place("E"),
        // H below E: its top edge at E's bottom edge, its height kept.
        place("H"),
        // Labels and colours.
        note("DsgBox('E')"), note("DsgBox('A-D')"),
        // The first box has the focus, the cargo carries it and the mask.
        note("oFocus:cRubrik"), note("oProjekt:cargo[1]:cRubrik"),
        note("IIF(oProjekt:cargo[2] == aDesignINI, 'gleich', 'anders')"),
        // A-B-C focused: the focus colours.
        inDesigner("DsgFocus('A-B-C')"),
        note("DsgBox('A-B-C')"),
    });
    EXPECT_EQ(seen,
              // ENDE hides VERSTECKT, START is not shown, F (LISTBOX) has no box
              // but its child F-G stands in the display area.
              "A(A-B(A-B-C),A-D),E,F-G,H,K,L,SPAETER "
              // A: {10,200}, 13 lower as the second section, 16 more for the
              // strip (the small font's cell is 8 x 16).  E: 300 from the top of
              // the 592 pixels high area, then its strip.
              "10,171,300,166 5,60,200,70 2,2,50,16 400,256,100,36 "
              // H below E (E's bottom at 256): 256 - 40, then its strip.
              "400,200,100,56 "
              "E:Text bg=" + c(3) + " fg=" + c(5) + " opt=6 nr='2 E' 100x16 bg=" + c(27) + " fg=" + c(10) +
                  " da=" + c(3) + " win=" + c(6) + " " +
              "A-D:x Haken bg=" + c(6) + " fg=" + c(10) + " opt=4 nr='2' 16x16 bg=" + c(19) + " fg=" + c(2) +
                  " da=" + c(6) + " win=" + c(6) + " " +
              "A A gleich "
              "A-B-C:innen bg=" + c(1) + " fg=" + c(6) + " opt=0 nr='1' 16x16 bg=" + c(1) + " fg=" + c(6) +
                  " da=" + c(1) + " win=" + c(6) + " ")
        << errorLog();
  });
}

}  // namespace
}  // namespace qx::designer::test

namespace qx::designer::test {
namespace {

using lang::Value;

constexpr int kDown = 65576, kUp = 65574, kLeft = 65573, kHome = 65572, kEnd = 65571;

TEST_F(DesignerBoxes, TheKeysWalkTheBoxesOnly) {
  os::test::inFreshProcess([&] {
    const Value f = note("oFocus:cRubrik");
    const std::string seen = run("'FIXTURE.MSK'", {
        f, key(kDown), f, key(kUp), f, key(kUp), f, key(kLeft), f,
        // End goes into A (its first box, not its number label), again into
        // A-B; End on a box without boxes inside changes nothing.
        key(kHome), key(kDown), key(kDown), f, key(kEnd), f, key(kEnd), f, key(kEnd), f,
        // Down on the first box of A wraps to its last box, not to a label.
        key(kHome), f, key(kDown), f, key(kDown), f,
        // Home climbs to the enclosing box; on a top-level box nothing moves.
        key(kHome), f, key(kHome), f,
        // A letter is no key of the designer's.
        note("STR(Desg_NextObjekt(65), 1)"), note("STR(Desg_NextObjekt(65572), 1)"), f,
        // Focusing a label or NIL changes nothing, not even the cargo.
        inDesigner("Desg_SetFocus(oFocus:oStaticNr), Desg_SetFocus(NIL)"), f,
        note("oProjekt:cargo[1]:cRubrik"),
    });
    EXPECT_EQ(seen,
              "A SPAETER A E F-G "
              "A A-B A-B-C A-B-C "
              "A-B A-D A-B "
              "A A "
              "1 0 A A A ")
        << errorLog();
  });
}

TEST_F(DesignerBoxes, OpensWithoutRunningTheMasksCommandsAndPlacesWhatHasNoPlace) {
  os::test::inFreshProcess([&] {
    const std::string seen = run("'FIXTURE.MSK'", {
        // CAPTION read once, guarded; the other keys never evaluated.
        note("STR(nZaehl, 1)"),
        // K: POS-RECHTS before any POSSIZE is skipped; without a POSSIZE the
        // box takes 10 x 1 cells of the display font and the label "?".
        note("DsgBox('K')"), note("RIGHT(DsgPlace('K'), 5)"),
        // L refers to an element built later: its place stays.
        note("DsgPlace('L')"),
    });
    EXPECT_EQ(seen.find("LIEF"), std::string::npos) << seen;
    EXPECT_EQ(seen,
              "1 "
              "K:k bg=" + c(6) + " fg=" + c(10) + " opt=0 nr='? K' 80x16 bg=" + c(27) + " fg=" + c(10) +
                  " da=" + c(6) + " win=" + c(6) + " " +
              "80,32 300,540,80,32 ")
        << errorLog();
  });
}

TEST_F(DesignerBoxes, WithoutAFileShowsTheSampleMask) {
  os::test::inFreshProcess([&] {
    EXPECT_EQ(run("NIL", {note("DsgTree(oMaske)")}), "TITEL,RAHMEN(RAHMEN-NAME,RAHMEN-ORT),OK ") << errorLog();
  });
}

}  // namespace
}  // namespace qx::designer::test

namespace qx::designer::test {
namespace {

// DsgLockHeld(): is the designer session's lock held by another thread
// than a fresh one (the walk holds it while it evaluates a box's keys)?
QX_FUNCTION(DsgLockHeld) {
  SessionRef s = sessionOf(lang::getVariable("oProjekt"));
  if (!s) return Value("ohne");
  bool free = false;
  std::thread probe([&] {
    if (s->mutex.try_lock()) {
      free = true;
      s->mutex.unlock();
    }
  });
  probe.join();
  return Value(free ? "frei" : "gesperrt");
}

TEST_F(Designer, TheWalkHoldsTheLockOnTheEditedMask) {
  os::test::inFreshProcess([&] {
    writeMask("SPERRE.MSK", "[HAUPTMASKE]\nPOSSIZE = {{0,0},{600,400},\"/D\"}\n[K]\nOBJEKT = \"STATIC\"\n"
                            "POSSIZE = {{1,1},{100,20},\"/D\"}\nCAPTION = DsgLockHeld()\n");
    EXPECT_EQ(run("'SPERRE.MSK'", {note("oFocus:oStatic:caption"), note("DsgLockHeld()")}), "gesperrt frei ")
        << errorLog();
  });
}

}  // namespace
}  // namespace qx::designer::test
