#include "basics/masken/builders/possize_fn.h"

#include <gtest/gtest.h>

#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;

// A stand-in for a window part: position and size answered by currentPos()
// and currentSize(), members added freely (clientsize, cursors, lists).
struct Teil : lang::Object {
  Value pos = Value::array({Value(0), Value(0)});
  Value size = Value::array({Value(0), Value(0)});
};

// A form whose Schrift() gives a font-table entry with the cell {8, 16}.
struct Form : lang::Object {};

void declareClasses() {
  static const bool done = [] {
    lang::ClassBuilder<Teil>("PosSizeTestTeil")
        .method("currentPos", [](Teil& t, lang::Args&) { return t.pos; })
        .method("currentSize", [](Teil& t, lang::Args&) { return t.size; })
        .openMembers()
        .build();
    lang::ClassBuilder<Form>("PosSizeTestForm")
        .var("aAlleObjekte", Value::newArray())
        .method("Schrift",
                [](Form&, lang::Args&) {
                  return Value::array({Value("10.Fixedsys"), Value::array({Value(8), Value(16)}), Value(true)});
                })
        .build();
    return true;
  }();
  (void)done;
}

Value pairOf(double a, double b) { return Value::array({Value(a), Value(b)}); }

Value teil(double x, double y, double w, double h) {
  declareClasses();
  lang::ObjectRef o = lang::findClass("PosSizeTestTeil")->instantiate();
  auto& t = static_cast<Teil&>(*o);
  t.pos = pairOf(x, y);
  t.size = pairOf(w, h);
  return Value(o);
}

Value form() {
  declareClasses();
  return Value(lang::findClass("PosSizeTestForm")->instantiate());
}

Value posValue(double x, double y, double w, double h) { return Value::array({pairOf(x, y), pairOf(w, h)}); }

Value posValue(double x, double y, double w, double h, const char* flags) {
  return Value::array({pairOf(x, y), pairOf(w, h), Value(flags)});
}

// {x, y, w, h} of a result.
std::vector<double> numbers(const Value& r) {
  const auto& i = r.arr().items;
  return {i[0].arr().items[0].asDouble(), i[0].arr().items[1].asDouble(), i[1].arr().items[0].asDouble(),
          i[1].arr().items[1].asDouble()};
}

using N = std::vector<double>;

TEST(ProjektPosSize, ChangesTheValueInPlaceAndGivesItEmptyFlags) {
  Value parent = teil(0, 0, 400, 300);
  Value v = posValue(0, 0, 0, 0);
  Value r = Projekt_PosSize(parent, v, pairOf(8, 16), Value(), Value());
  EXPECT_TRUE(r.sameReference(v));
  ASSERT_EQ(v.arr().items.size(), 3u);
  EXPECT_EQ(v.arr().items[2].text(), "");
  EXPECT_EQ(numbers(v), (N{0, 0, 400, 300}));
  // Whole pixels come back as integers, halves as they are.
  EXPECT_TRUE(v.arr().items[1].arr().items[0].isInteger());
  Value half = posValue(0, 0, 10, 20, "/V/D");
  Projekt_PosSize(teil(0, 0, 400, 101), half, pairOf(8, 16), Value(), Value());
  EXPECT_EQ(numbers(half), (N{0, 40.5, 10, 20}));
}

TEST(ProjektPosSize, ClientSizeOfADialogBeforeItsOuterSize) {
  Value dialog = teil(0, 0, 400, 300);
  dialog.object()->addMember("clientsize", pairOf(390, 270));
  Value v = posValue(0, 0, 0, 0);
  Projekt_PosSize(dialog, v, pairOf(8, 16), Value(), Value());
  EXPECT_EQ(numbers(v), (N{0, 0, 390, 270}));
  // Row placement asks only for the current size.
  Value row = posValue(0, 0, 0, 0);
  Projekt_PosSizeX(dialog, row, pairOf(8, 16), Value(), Value());
  EXPECT_EQ(numbers(row), (N{0, 0, 400, 300}));
  EXPECT_EQ(row.arr().items.size(), 2u);  // gains no flags
}

TEST(ProjektPosSize, PreviousElementAndCursorsOfTheParent) {
  Value parent = teil(0, 0, 400, 300);
  Value prev = teil(10, 20, 30, 5);
  Value v = posValue(0, 0, 0, 0, "");
  Projekt_PosSize(parent, v, pairOf(8, 16), prev, Value());
  EXPECT_EQ(numbers(v), (N{40, 20, 360, 280}));

  // Stacking from the top: the cursor lives on the parent between calls.
  Value a = posValue(0, 0, 10, 2, "|o");
  Projekt_PosSize(parent, a, pairOf(8, 16), Value(), Value());
  EXPECT_EQ(numbers(a), (N{0, 268, 80, 32}));
  EXPECT_EQ(lang::objectGet(parent, "nPosObjektOben").asDouble(), 268);
  Value b = posValue(0, 0, 10, 2, "|o");
  Projekt_PosSize(parent, b, pairOf(8, 16), Value(), Value());
  EXPECT_EQ(numbers(b), (N{0, 236, 80, 32}));
  Value c = posValue(0, 0, 10, 1, "|u");
  Projekt_PosSize(parent, c, pairOf(8, 16), Value(), Value());
  EXPECT_EQ(lang::objectGet(parent, "nPosObjektUnten").asDouble(), 16);
  EXPECT_EQ(lang::objectGet(parent, "nPosObjektOben").asDouble(), 236);
}

TEST(ProjektPosSize, GuideLinesOfTheParent) {
  Value area = teil(0, 0, 400, 300);
  auto e = [](const char* n, int v) { return Value::array({Value(n), Value(v)}); };
  area.object()->addMember(
      "aSonstiges", Value::array({e("|yLINKS", 8), e("|yRECHTS", 392), e("|xOBEN", 300), e("|xUNTEN", 0),
                                  e("|yLINIE", 0), e("|xLINIE", 0), e("|xFUSS", 40), e("|xFUSS", 99)}));
  Value v = posValue(0, 0, 0, 0, "|xFUSS |>yRECHTS");
  Projekt_PosSize(area, v, pairOf(8, 16), Value(), Value());
  EXPECT_EQ(numbers(v), (N{0, 40, 392, 260}));  // the first FUSS counts
  // A parent without a list: the lines are missing, which adds nothing.
  Value w = posValue(1, 0, 5, 1, "|yLINKS");
  Projekt_PosSize(teil(0, 0, 400, 300), w, pairOf(8, 16), Value(), Value());
  EXPECT_EQ(numbers(w), (N{8, 0, 40, 16}));
}

TEST(ProjektPosSize, CellFromTheFormWhenNoneIsPassed) {
  Value parent = teil(0, 0, 400, 300);
  Value v = posValue(1, 1, 10, 1);
  Projekt_PosSize(parent, v, Value(), Value(), form());
  EXPECT_EQ(numbers(v), (N{8, 16, 80, 16}));
  // The running form of the thread when the caller passes none.
  lang::PrivateScope scope;
  lang::declarePrivate("oProjekt", form());
  Value g = posValue(0, 0, 1, 0.7, "/V/H");
  Projekt_PosSizeGra(parent, g, Value(), Value(), Value());
  EXPECT_EQ(numbers(g), (N{196, 144.5, 8, 11}));
}

TEST(ProjektPosSize, NonArrayValuesTakeTheWholeArea) {
  Value parent = teil(0, 0, 400, 300);
  for (const Value& odd : {Value(), Value(7), Value(true)}) {
    Value r = Projekt_PosSize(parent, odd, pairOf(8, 16), Value(), Value());
    EXPECT_EQ(numbers(r), (N{0, 0, 400, 300}));
    EXPECT_EQ(r.arr().items[2].text(), "");
    // Beside a previous element, then cut at the edges.
    Value b = Projekt_PosSize(parent, odd, pairOf(8, 16), teil(10, 20, 30, 5), Value());
    EXPECT_EQ(numbers(b), (N{40, 20, 360, 280}));
  }
  // No cell and no form: the whole area still.
  EXPECT_EQ(numbers(Projekt_PosSize(parent, Value(), Value(), Value(), Value())), (N{0, 0, 400, 300}));
  Value untouched(7);
  Value r = Projekt_PosSizeGra(parent, untouched, Value(), pairOf(8, 16), Value());
  EXPECT_EQ(numbers(r), (N{0, 0, 400, 300}));
  EXPECT_TRUE(untouched.isNumber());
}

TEST(ProjektPosSize, MalformedValuesRaiseTheArgumentError) {
  Value parent = teil(0, 0, 400, 300);
  const Value bad[] = {
      Value::array({pairOf(0, 0), pairOf(1, 1), Value(5)}),                     // flags not a text
      Value::array({pairOf(0, 0), Value::array({Value("a"), Value(1)})}),       // size not numbers
      Value::array({pairOf(0, 0)}),                                             // no size
  };
  for (const Value& v : bad) {
    try {
      Projekt_PosSize(parent, v, pairOf(8, 16), Value(), Value());
      ADD_FAILURE() << "no error";
    } catch (const lang::RuntimeError& e) {
      EXPECT_EQ(e.info()->genCode, lang::kGenArg);
    }
  }
  // Margins that are not four numbers are not used, which is no error.
  Value m = Value::array({pairOf(0, 0), pairOf(1, 1), Value(""), Value::array({Value(1), Value(1)})});
  Projekt_PosSize(parent, m, pairOf(8, 16), Value(), Value());
  EXPECT_EQ(numbers(m), (N{0, 0, 8, 16}));
}

// Projekt_SucheObjekt belongs to the form controller: it finds a rubric
// name in the form's element table aAlleObjekte ({rubric, element} entries).
// Where the controller is not linked in, the test supplies that lookup under
// a module of its own.
Value sucheObjekt(lang::Args& args) {
  Value found = Value::newArray();
  if (!args[1].isText()) return found;
  for (const Value& e : lang::objectGet(args[0], "aAlleObjekte").arr().items)
    if (e.arr().items[0].text() == args[1].text()) {
      found.arr().items.push_back(e.arr().items[1]);
      break;
    }
  return found;
}

TEST(ProjektPosSize, RubricNameTakesTheNamedElementsPlace) {
  if (!lang::isFunction("Projekt_SucheObjekt"))
    lang::registerFunction("Projekt_SucheObjekt", &sucheObjekt, "POSSIZETEST");
  Value f = form();
  Value kopf = teil(12, 34, 56, 78);
  lang::objectSet(f, "aAlleObjekte", Value::array({Value::array({Value("KOPF"), kopf})}));
  Value parent = teil(0, 0, 400, 300);
  Value r = Projekt_PosSize(parent, Value("KOPF"), Value(), Value(), f);
  EXPECT_EQ(numbers(r), (N{12, 34, 56, 78}));
  EXPECT_EQ(r.arr().items[2].text(), "");
  // A name no element bears: the whole area.
  Value w = Projekt_PosSize(parent, Value("NIRGENDS"), pairOf(8, 16), Value(), f);
  EXPECT_EQ(numbers(w), (N{0, 0, 400, 300}));
}

TEST(ProjektPosSize, CalledByNameFromAnExpression) {
  lang::PrivateScope scope;
  lang::declarePrivate("oPosTestParent", teil(0, 0, 400, 300));
  lang::declarePrivate("oPosTestPrev", teil(40, 20, 80, 16));
  Value r = lang::eval("Projekt_PosSize(oPosTestParent, {{0,0},{1,1},'<-/D'}, {8,16}, oPosTestPrev)");
  EXPECT_EQ(numbers(r), (N{120, 20, 1, 1}));
  Value x = lang::eval("Projekt_PosSizeX(oPosTestParent, {{0,0},{10,1}}, {8,16}, oPosTestPrev)");
  EXPECT_EQ(numbers(x), (N{120, 20, 80, 16}));
  Value g = lang::eval("Projekt_PosSizeGra(oPosTestParent, {{0,0},{5,1},'<'}, {{0,0},{40,16},''}, {8,16})");
  EXPECT_EQ(numbers(g), (N{41, 0, 40, 16}));
}

}  // namespace
}  // namespace qx
