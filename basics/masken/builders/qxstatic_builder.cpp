// The builder of STATIC, BITMAP and ICON sections (see qxstatic_builder.h).
#include "basics/masken/builders/qxstatic_builder.h"

#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/literal.h"
#include "basics/masken/builders/builder.h"
#include "basics/masken/builders/defgra.h"
#include "basics/masken/builders/elementdef.h"
#include "basics/masken/builders/platzierung.h"
#include "basics/masken/builders/possize_fn.h"
#include "basics/masken/elements/element.h"
#include "basics/masken/elements/qxstatic.h"
#include "platform/gui/part.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::builders {

namespace {

using elements::callNeighbour;

// AUSRICHTUNG number -> option bits of the text static.
constexpr int kAlignBits[9] = {0, 1, 2, 0, 4, 8, 16, 64, 0};
// TYPE number -> static type of the GUI layer.
constexpr int kStaticTypes[14] = {5, 2, 12, 13, 16, 17, 6, 7, 14, 15, 10, 8, 9, 11};

int alignBits(const Value& v) {
  if (!v.isNumber()) return 0;
  long long n = v.asInt();
  return n >= 1 && n <= 9 ? kAlignBits[n - 1] : 0;
}

bool endsWithHash(const Value& kind) { return kind.isText() && !kind.text().empty() && kind.text().back() == '#'; }

// One build of a static: the working values and one method per key group.
struct StaticBuild : StandardArgs {
  int nForm;
  Value cObjektArt;
  Value& aWieder;

  Value element{}, aSchrift{}, aHLinie = Value::newArray(), aReihenfolge = Value("");
  int nOptions = 0;
  Value nVLinie = Value(0);

  gui::Part& part() { return *gui::partOf(element); }
  Value nNr() { return Value(nTabPos); }

  void start() {
    aSchrift = formFont(oProjekt);
    if (oOwner.isNil()) oOwner = oParent;
    element = callMethod(lang::callFunction("QxStatic", {}), "new");
    setMember(element, "cRubrik", Value(cRubrik));
    part().setRubric(cRubrik);  // the driver and the dump name parts by it
    if (nTabPos == 0) nTabPos = findSection(aProjINI, cRubrik);
    if (nForm == 0) setMember(element, "type", Value(1));
    if (nForm == 1) setMember(element, "type", Value(5));
    if (nForm == 2) {
      setMember(element, "type", Value(3));
      part().setCaption(Value(0));
    }
    setMember(element, "nNr", nNr());
  }

  void create(bool rowPlacement, const std::string& value) {
    Value v = evalValue(value);
    aPosSize = rowPlacement ? Projekt_PosSizeX(oParent, v, cellOf(aSchrift), oObjDavor, oProjekt)
                            : Projekt_PosSize(oParent, v, cellOf(aSchrift), oObjDavor, oProjekt);
    if (nOptions > 0) {
      setMember(element, "options", Value(nOptions));
      nOptions = 0;
    }
    Value pos, size;
    if (aPosSize.isArray() && aPosSize.arr().items.size() >= 2) {
      pos = aPosSize.arr().items[0];
      size = aPosSize.arr().items[1];
    }
    callMethod(element, "create", {oParent, Value(), pos, size});
    part().setColorBG(Value(0));
    if (aSchrift.isArray() && !aSchrift.arr().items.empty())
      elements::callNeighbourIfPresent("Projekt_Font", {element, aSchrift.arr().items[0]});
  }

  void caption(std::string value) {
    if (textutil::trim(value).empty()) value = "\" \"";
    setMember(element, "cMacro", Value(value));
    Value x = lang::eval(value);
    if (x.isText()) {
      // Bits collected since the creation apply to this caption; without
      // any the creation's alignment stays.
      if (nOptions > 0) setMember(element, "options", Value(nOptions));
      part().setCaption(Value(textutil::rtrim(x.text())));
    } else if (x.isArray()) {
      setMember(element, "cMacro", Value(""));
      if (!aWieder.isArray() || aWieder.arr().items.empty()) {
        x = callNeighbour("Projekt_SpaltenReihenfolge", {aReihenfolge, x});
        Value fixed = aSchrift.isArray() && aSchrift.arr().items.size() >= 3 ? aSchrift.arr().items[2] : Value();
        aWieder = Projekt_ElementDef(oProjekt, element, aProjINI, nTabPos, x, aPosSize, fixed.isTrue(),
                                     endsWithHash(cObjektArt), cellOf(aSchrift), aHLinie, nVLinie);
      }
      Projekt_ElementCopy(aWieder, oProjekt, element);
    } else if (x.isNumber() && (nForm == 1 || nForm == 2)) {
      setMember(element, "type", Value(nForm == 1 ? 5 : 3));
      if (nOptions > 0) setMember(element, "options", Value(nOptions));
      part().setCaption(x);
    }
    nOptions = 0;
  }

  void background(const std::string& value) {
    setMember(element, "cMacroFarbe", Value(value));
    Value v = evalValue(value);
    if (v.isNumber() || v.isArray()) {
      Value c = elements::backgroundColour(v, true, part(), "FARBE");
      if (!c.isNil()) part().setColorBG(c);
    }
  }

  void foreground(const std::string& value) {
    setMember(element, "cMacroFarbeSchrift", Value(value));
    if (std::optional<long> c = elements::formColour(evalValue(value), part(), "FARBE-SCHRIFT"))
      part().setColorFG(Value(static_cast<long long>(*c)));
  }

  void alignment(const std::string& value) {
    Value v = evalValue(value);
    lang::setVariable("nWert", v);
    if (v.isNumber()) {
      nOptions = alignBits(v);
    } else if (v.isArray()) {
      for (const Value& item : v.arr().items) nOptions += alignBits(item);
    }
  }

  void distance(const std::string& value) {
    Value v = evalValue(value);
    double d = v.isNumber() ? v.asDouble() : 0, x, y, w, h;
    if (!aPosSize.isArray() || aPosSize.arr().items.size() < 2 || !gui::readPair(aPosSize.arr().items[0], x, y) ||
        !gui::readPair(aPosSize.arr().items[1], w, h))
      return;
    setPair(aPosSize.arr().items[0], x - d, y - d);
    setPair(aPosSize.arr().items[1], w + d, h + d);
    part().setPosAndSize(x - d, y - d, w + d, h + d);
  }

  void type(const std::string& value) {
    Value v = evalValue(value);
    if (v.isNumber() && v.asInt() >= 1 && v.asInt() <= 14) setMember(element, "type", Value(kStaticTypes[v.asInt() - 1]));
  }

  // A LINIE key in a repeated row: a line across the parent under the top of
  // the row, and the row moves down.
  void rowLine(const std::string& value) {
    Value v = textutil::trim(value).empty() ? Value::array({Value(1), Value(1)}) : evalValue(value);
    if (v.isNumber()) v = Value::array({v, Value(17)});
    if (!v.isArray() || v.arr().items.size() < 2 || !v.arr().items[0].isNumber()) return;
    double nSt = v.arr().items[0].asDouble();
    gui::Rect r = part().rect();
    double t = r.y + r.h;
    Value main = oProjekt.isObject() ? getMember(oProjekt, "HauptDialog") : Value();
    Value list = main.isObject() ? getMember(main, "aPaint") : Value();
    // The main window drawing on itself is nil in its own list (malen.h).
    if (list.isArray())
      list.arr().items.push_back(Value::array(
          {oParent.sameReference(main) ? Value() : oParent, Value(),
           Value::array({Value("LINIE"), v.arr().items[0], v.arr().items[1], pairOf(0, t - nSt), pairOf(r.x + r.w, t - nSt)})}));
    double d = nSt > 2 ? nSt * 1.5 : nSt;
    part().setPos(r.x, r.y - d);
  }

  // GRACLICK: the pressed look while the click's command runs.
  void paintedClick(const std::string& value) {
    std::string block =
        "{|p1, p2, oO, cSic| cSic := oProjekt:cTimeCreate, oO:setCaption(\"/PUSH=on\"), Obj_paint(oO, 1, NIL), " +
        value +
        ", IIF(oProjekt:cTimeCreate == cSic, (oO:setCaption(\"\"), Obj_paint(oO, 1, NIL)), NIL)}";
    callNeighbour("Projekt_Properties", {element, aProjINI, Value("LBCLICK"), Value(block), Value(cRubrik), nNr()});
  }

  void horizontalLine(const std::string& value) {
    Value v;
    if (!QxBefehlok("{" + value + "}", &v) || !v.isArray()) {
      lang::setVariable("cHLinie", Value());
      return;
    }
    std::string text = value;
    const std::size_t n = v.arr().items.size();
    if (n == 1) text += ",10";
    if (n <= 2) {
      Value first = n ? v.arr().items[0] : Value();
      std::string shown = first.isNumber() ? lang::numberToText(first) : std::string();
      text += ",\"" + shown + "\"";
    }
    if (n <= 3) text += ",\"OBEN\"";
    lang::setVariable("cHLinie", Value(text));
    aHLinie.arr().items.push_back(Value(text));
  }

  void zoom(const std::string& key, const std::string& value) {
    Value v = evalValue(value);
    if (!v.isArray() || v.arr().items.empty()) return;
    const auto& x = v.arr().items;
    Value nDot = x[0];
    lang::setVariable("nDot", nDot);
    double dot = nDot.isNumber() ? nDot.asDouble() : 0;
    // A parent with a position rule (a static) is grown once.
    Value alt = lang::isMemberVar(oParent, "aSetPosSizeAlt") ? getMember(oParent, "aSetPosSizeAlt") : Value();
    if (alt.isArray() && alt.arr().items.empty()) {
      Value rule = Value::array({pairOf(0, -dot), pairOf(0, dot), Value("+")});
      setMember(oParent, "cSetPosSize", Value(Array2Text(rule)));
      callMethod(oParent, "ReFresh");
      setMember(oParent, "cSetPosSize", Value(""));
      setMember(oParent, "aSetPosSizeAlt", Value::array({Value(0)}));
    }
    Value second = x.size() > 1 ? x[1] : Value(), third = x.size() > 2 ? x[2] : Value();
    if (key.find("OBEN") != std::string::npos) {
      setMember(element, "aSetPosSizeAlt",
                Value::array({pairOf(0, dot), pairOf(0, 0), Value("NEW OBEN"), second, third}));
    } else if (key.find("UNTEN") != std::string::npos) {
      gui::PartRef parent = gui::partOf(oParent);
      if (!parent) return;
      for (const gui::PartRef& c : parent->childList()) {
        gui::Rect r = c->rect();
        c->setPos(r.x, r.y + dot);
      }
      setMember(element, "aSetPosSizeAlt",
                Value::array({pairOf(0, 0), pairOf(parent->rect().w, 0), Value("NEW"), second, third}));
    }
  }

  Value keyboardValue(const std::string& value, bool evaluate) {
    if (evaluate) return callNeighbour("PROJEKT_keyboard", {Value(value)});
    return callNeighbour("PROJEKT_keyboard", {Value(value), Value(), Value(false)});
  }

  // One key line; false ends the walk (EXIT).
  bool key(const std::string& k, const std::string& value) {
    if (k.starts_with(":")) {
      callNeighbour("Projekt_PropertiesCheck",
                    {element, aProjINI, Value(k.substr(1)), Value(value), Value(cRubrik), nNr()});
    } else if (k == "POSSIZEX" || k == "POSSIZE") {
      create(k == "POSSIZEX", value);
    } else if (k == "SORT-CAPTION") {
      aReihenfolge = evalValue(value);
      callNeighbour("Browser_SetMemberVar", {Value("aSortCaption"), aReihenfolge, oProjekt, Value(false)});
    } else if (k == "CAPTION") {
      caption(value);
    } else if (k == "MACRO") {
      setMember(element, "cMacro", Value(value));
    } else if (k == "FARBE") {
      background(value);
    } else if (k == "FARBE-SCHRIFT") {
      foreground(value);
    } else if (k == "SCHRIFT") {
      setMember(element, "cMacroSchrift", Value(value));
      aSchrift = formFont(oProjekt, evalValue(value));
    } else if (k == "AUSRICHTUNG") {
      alignment(value);
    } else if (k.starts_with("POS-") && Projekt_POS(element, k, value, aPosSize, oProjekt)) {
    } else if (k == "ABSTAND") {
      distance(value);
    } else if (k == "B-MEMBER") {
      callNeighbour("Browser_SetMemberVar", {evalValue(value), element, oProjekt});
    } else if (k == "TYPE" && !textutil::trim(value).empty()) {
      type(value);
    } else if (k == "LINIE" && endsWithHash(cObjektArt)) {
      rowLine(value);
    } else if (k == "LINIE") {
      Projekt_DefGRA(element, "LINIE", evalValue(value), aPosSize, "", Value());
    } else if (k.starts_with("BOX")) {
      Projekt_DefGRA(element, "BOX", evalValue(value), deepCopy(aPosSize), k.size() > 4 ? k.substr(4) : "", Value());
    } else if (k.starts_with("GRA BOX")) {
    } else if (k == "GRAMACRO") {
      part().setCaption(evalValue(value));
      setMember(element, "cMacro", Value(value));
    } else if (k == "GRACLICK") {
      paintedClick(value);
    } else if (k.starts_with("GRATABPBSET")) {
      callNeighbour("Projekt_GraTabPBSet", {Value(cRubrik), oProjekt, element, aProjINI, Value(nTabPos),
                                            evalValue(textOf(keyboardValue(value, false)))});
    } else if (k.starts_with("GRATABP")) {
      callNeighbour("Projekt_GraTabPushButton", {Value(cRubrik), oProjekt, element, aProjINI, Value(nTabPos),
                                                 evalValue(textOf(keyboardValue(value, false)))});
    } else if (k.starts_with("GRA")) {
      callNeighbour("Gra_Def", {element, Value(k), Value(value), element, aSchrift});
    } else if (k == "H-LINIE") {
      horizontalLine(value);
    } else if (k.starts_with("H-ZOOM")) {
      zoom(k, value);
    } else if (k == "V-LINIE") {
      Value v = evalValue(value);
      nVLinie = v.isNumber() ? v : Value(0);
    } else if (k == "HCOPY" || k == "VCOPY" || k == "COPY") {
      int kind = k == "HCOPY" ? 0 : k == "VCOPY" ? 1 : 2;
      Value size = aPosSize.isArray() && aPosSize.arr().items.size() >= 2 ? aPosSize.arr().items[1] : Value();
      callNeighbour("Projekt_CopyCreate", {Value(kind), Value(value), size, element, Value(), cellOf(aSchrift)});
    } else if (k == "EXIT") {
      if (isExit(evalValue(value))) return false;
    } else if (k == "VAR") {
      lang::declarePrivate("oSelf", element);
      lang::declarePrivate("xDummy", keyboardValue(value, true));
    } else if (k == "BEFEHLE") {
      callNeighbour("Projekt_Befehle", {Value(cRubrik), oProjekt, element, aProjINI, Value(nTabPos), evalValue(value)});
    }
    return true;
  }

  static std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
};

}  // namespace

Value Projekt_QxStatic(int nForm, const Value& aProjINI, const std::string& cRubrik, long long nTabPos,
                       const Value& oParent, Value oOwner, Value& aPosSize, const Value& oObjDavor,
                       const Value& oProjekt, const Value& cObjektArt, Value& aWieder) {
  lang::PrivateScope scope;  // oSelf, xDummy and the names the keys set end with the build
  StaticBuild b{{aProjINI, cRubrik, nTabPos, oParent, std::move(oOwner), aPosSize, oObjDavor, oProjekt}, nForm,
                cObjektArt, aWieder};
  b.start();
  forEachKey(sectionAt(aProjINI, b.nTabPos), [&](std::string& key, const std::string& value) { return b.key(key, value); });
  if (elements::hasPaintList(b.part())) elements::paintList(b.part(), 1);
  return b.element;
}

}  // namespace qx::builders

QX_FUNCTION(Projekt_QxStatic) {
  using qx::lang::Value;
  Value aPosSize = args[6];
  Value aWieder = args[10];
  std::string rubrik = args[2].isText() ? args[2].text() : std::string();
  long long pos = args[3].isNumber() ? args[3].asInt() : 0;
  Value e = qx::builders::Projekt_QxStatic(static_cast<int>(qx::lang::args::wholeNumber(args[0], 0)), args[1], rubrik,
                                           pos, args[4], args[5], aPosSize, args[7], args[8], args[9], aWieder);
  if (args.isByRef(6)) args.ref(6) = aPosSize;
  if (args.isByRef(10)) args.ref(10) = aWieder;
  return e;
}
