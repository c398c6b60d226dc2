#include "basics/masken/builders/contents_builder.h"

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/param.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/builders/control_builder.h"
#include "basics/masken/builders/possize_fn.h"
#include "basics/masken/elements/control_util.h"
#include "basics/masken/elements/imageview.h"
#include "basics/masken/elements/qxdialog.h"
#include "platform/gui/part.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;
using namespace builders;
using elements::call;
using elements::callIfAny;
using elements::item;

namespace {

Value newPart(const char* cls, std::initializer_list<Value> initArgs) {
  const lang::ClassDef* c = lang::findClass(cls);
  Value p = c ? Value(c->instantiate()) : Value();
  if (p.isObject()) call(p, "init", initArgs);
  return p;
}

Value rahmen(const Value& n) {
  Value table;
  lang::tryGetVariable("aRahmenType", table);
  return item(table, n.isNumber() ? static_cast<std::size_t>(n.asInt()) : 0);
}

Value clientSize(const Value& area) { return call(area, "clientSize"); }
Value origin() { return Value::array({Value(0), Value(0)}); }

// The resize callback that keeps a content part filling its area: the
// client size (HTML view) or the current size less {10, 40} (memo).
Value followResize(bool memo) {
  return elements::block([memo](lang::Args& a) {
    Value area = callIfAny(a[2], "setParent");
    Value part = item(elements::memberOf(area, "cargo"), 1);
    if (!part.isObject()) return Value();
    Value size;
    if (memo) {
      Value cs = call(area, "currentSize");
      size = Value::array({Value(item(cs, 1).asInt() - 10), Value(item(cs, 2).asInt() - 40)});
    } else {
      size = clientSize(area);
    }
    call(part, "setPosAndSize", {origin(), size});
    return Value();
  });
}

void fillTask(const Value& area, const Value& aProjINI, const std::string& rubrik, const Value& oProjekt) {
  const Value section(rubrik);
  std::string create = INIFindOhne(aProjINI, section, "TASK-CREATE");
  if (create.empty()) {
    QxError("Maskenfehler: TASK ohne TASK-CREATE (" + rubrik + ")");
    return;
  }
  if (!create.starts_with("/")) {
    Value v = INIFind(aProjINI, section, "TASK-CREATE");
    create = v.isText() ? v.text() : std::string();
  }
  const lang::ClassDef* cls = lang::findClass("QxTaskThread");
  if (!cls) {
    QxError("Task-Fenster nicht moeglich: QxTaskThread fehlt (" + rubrik + ")");
    return;
  }
  auto text = [](const char* name) {
    Value v;
    return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
  };
  Value saved;
  lang::tryGetVariable("oQXHaupt", saved);
  lang::setVariable("oQXHaupt", area);
  struct Restore {
    Value v;
    ~Restore() { lang::setVariable("oQXHaupt", v); }
  } restore{saved};
  // The working date cp_datum is the display text DD.MM.YYYY and goes on as it is.
  create += "/FOCUS=OFF/D=" + text("cQXLaufwerk") + "/P=" + text("cp_sbsnr") + WeitereStartParameter() +
            "/TAG=" + text("cp_datum");
  if (textutil::upperAscii(text("CP_START")).find("/F=") != std::string::npos) create += "/F=" + text("cQXFirma");
  lang::ArgList args{Value(create), INIFind(aProjINI, section, "TASK-CARGO")};
  Value task = cls->newObject(args.args());
  elements::put(*area.object(), "oTask", task);
  lang::objectSet(task, "oProjekt", oProjekt);
  callIfAny(task, "start");
  Value list = elements::memberOf(oProjekt, "oTaskListe");
  if (list.isArray()) list.arr().items.push_back(task);
}

}  // namespace

Value Projekt_QxSonstige(const Value& cObjektArt, const Value& aProjINI, const Value& cRubrik, const Value& nTabPos,
                         const Value& oParent, const Value& oOwnerIn, const Value& aPosSizeIn, const Value& oObjDavor,
                         const Value& oProjekt) {
  elements::qxDialogClass();
  elements::imageViewClass();
  lang::PrivateScope scope;  // oSelf of VAR keys lives until the builder returns
  const std::string kind = cObjektArt.isText() ? textutil::upperAscii(cObjektArt.text()) : std::string();
  const std::string rubrik = cRubrik.isText() ? cRubrik.text() : std::string();
  const int nNr = nTabPos.isNumber() ? static_cast<int>(nTabPos.asInt()) : sectionIndex(aProjINI, rubrik);
  Value aSchrift = callIfAny(oProjekt, "Schrift");
  Value oOwner = oOwnerIn.isNil() ? oParent : oOwnerIn;
  Value area = call(lang::callFunction("QxDialog"), "new");
  auto& o = *area.object();
  gui::PartRef part = gui::partOf(area);
  Value da = lang::objectGet(area, "drawingArea");
  lang::objectSet(da, "clipChildren", Value(true));
  lang::objectSet(area, "clipChildren", Value(false));
  elements::put(o, "cRubrik", Value(rubrik));
  elements::put(o, "nNr", Value(nNr));
  lang::objectSet(area, "titleBar", Value(false));
  if (Value c = elements::colourOf(Value(6), rubrik, "FARBE"); !c.isNil()) call(da, "setColorBG", {c});
  elements::put(o, "cObjektArt", Value(kind));
  if (Value b = rahmen(Value(2)); !b.isNil()) lang::objectSet(area, "border", b);
  elements::put(o, "ReFreshAttribute", Value(true));

  Value neuParent = oParent, aPosSize = aPosSizeIn, mleColour(0);
  std::vector<std::pair<std::string, std::string>> zusatz;
  walkSection(aProjINI, nNr, [&](const std::string& key, const std::string& value) {
    if (key.starts_with(":")) {
      applyProperty(area, aProjINI, key.substr(1), value, rubrik, nNr);
    } else if (key == "FARBE") {
      if (Value c = keyColour(value, rubrik, "FARBE"); !c.isNil()) call(da, "setColorBG", {c});
    } else if (key == "MLE-FARBE") {
      Value c = keyColour(value, rubrik, "MLE-FARBE");
      mleColour = c.isNil() ? Value(0) : c;
    } else if (key == "DATEI") {
      elements::put(o, "cMacro", Value(value));
      part->setCargo(Value::array({Value(), Value(), Value(), Value(false), origin()}));
    } else if (key == "POSSIZE") {
      aPosSize = Projekt_PosSize(oParent, evalValue(value), Value(), oObjDavor, oProjekt);
    } else if (key == "BORDER") {
      if (Value b = rahmen(evalValue(value)); !b.isNil()) lang::objectSet(area, "border", b);
    } else if (key == "GROESSE-ANPASSEN") {
      Value c = part->cargo();
      if (c.isArray() && c.arr().items.size() >= 4) c.arr().items[3] = evalValue(value);
    } else if (key.starts_with("DRAGDROP")) {
      part->setSlot(gui::Slot::DropZone, Value(true));
      part->setSlot(gui::Slot::DragEnter, lang::eval("{|aState, oData, oArea| oArea:HandleDragEnter(aState, oData)}"));
      part->setSlot(gui::Slot::DragDrop,
                    call(area, "_HandleDragDrop", {Value(rubrik), Value(nNr), Value(value),
                                                   Value(key.find("DRAGDROP-REPLACE") != std::string::npos)}));
    } else if (key == "PARENT") {
      neuParent = evalValue(value);
    } else if (key == "PARENT_SIZE") {
      neuParent = evalValue(value);
      Value here = callIfAny(oParent, "currentPos");
      Value pos = item(aPosSize, 1);
      aPosSize = Value::array({Value::array({Value(item(here, 1).asDouble() + item(pos, 1).asDouble() + 2),
                                             Value(item(here, 2).asDouble() + item(pos, 2).asDouble() + 2)}),
                               item(aPosSize, 2), Value("")});
    } else if (key == "VISIBLE") {
      elements::put(o, "cMacroVisible", Value(value));
    } else if (key == "SCHRIFT") {
      aSchrift = callIfAny(oProjekt, "Schrift", {evalValue(value)});
      if (Value f = item(aSchrift, 1); f.isText()) elements::callNeighbour("Projekt_Font", {area, f});
    } else if (key.starts_with("POS-")) {
      placementKey(area, key, value, aPosSize, oProjekt);
    } else if (key.starts_with("+")) {
      zusatz.emplace_back(key.substr(1), value);
    } else if (key.starts_with("VAR")) {
      runVar(area, value);
    }
  });

  call(area, "create", {neuParent, oOwner, item(aPosSize, 1), item(aPosSize, 2)});
  const Value self = area;
  if (kind == "JPGALT" || kind == "BMP") {
    Value ps = newPart("GuiPresSpace", {});
    call(ps, "create", {kind == "BMP" ? area : da});
    Value bmp = newPart("GuiBitmap", {});
    Value c = part->cargo();
    if (c.isArray()) {
      c.arr().items[0] = bmp;
      c.arr().items[1] = ps;
      call(area, "LoadJPG");
    }
  } else if (kind == "JPG") {
    Value view = newPart("ImageView", {area, Value(), origin(), clientSize(area)});
    call(view, "create");
    Value c = part->cargo();
    if (c.isArray()) {
      c.arr().items[2] = view;
      call(view, "load", {elements::evalText(elements::textMember(o, "cMacro"))});
      call(view, "display");
    }
  } else if (kind == "HTMLVIEWER") {
    gui::partOf(da)->setSlot(gui::Slot::Resize, followResize(false));
    Value view = newPart("GuiHtmlView", {da, Value(), origin(), clientSize(area)});
    call(view, "create");
    Value c = part->cargo();
    if (c.isArray()) {
      c.arr().items[0] = view;
      call(area, "LoadHTMLViewer", {Value(true)});
    }
    if (INIFindNum(aProjINI, Value("HAUPTMASKE"), "HTML-DISABLE").asInt() == 1) part->disable();
  } else if (kind == "MLE") {
    gui::partOf(da)->setSlot(gui::Slot::Resize, followResize(true));
    gui::Rect r = part->rect();
    Value memo = newPart("GuiMle", {da});
    lang::objectSet(memo, "editable", Value(false));
    lang::objectSet(memo, "horizScroll", Value(false));
    if (mleColour.isNumber() && mleColour.asInt() > 0) {
      lang::objectSet(memo, "editable", Value(true));
      call(memo, "setColorBG", {mleColour});
    }
    if (Value f = item(aSchrift, 1); f.isText()) elements::callNeighbour("Projekt_Font", {memo, f});
    Value c = part->cargo();
    if (c.isArray()) c.arr().items[0] = memo;
    for (const auto& [k, v] : zusatz) applyProperty(area, aProjINI, k, v, rubrik, nNr);
    const bool titled = lang::objectGet(area, "titleBar").isTrue();
    call(memo, "create", {da, Value(), origin(),
                          Value::array({Value(r.w - 10), Value(titled ? r.h - 35 : r.h)})});
    if (c.isArray()) call(area, "LoadMLE");
  } else if (kind == "TASK") {
    fillTask(area, aProjINI, rubrik, oProjekt);
  } else if (kind == "TXCONTROL") {
    Value probe = newPart("GuiActiveXHost", {});
    if (call(probe, "isInstalled", {Value("TIS.TX.TextControl.21")}).isTrue()) {
      Value cs = clientSize(area);
      Value tx = newPart("GuiActiveXHost", {da, Value(), origin(), cs});
      lang::objectSet(tx, "CLSID", Value("TIS.TX.TextControl.21"));
      call(tx, "create");
      call(tx, "SetProperty", {Value("LoadSaveAttribute"), Value(37), Value(true)});
      call(tx, "SetProperty", {Value("ViewMode"), Value(), Value(0)});
      call(tx, "SetProperty", {Value("ZoomFactor"), Value(), Value(80)});
      part->setCargo(Value::array({tx, Value(), Value()}));
      Value bar = newPart("GuiActiveXHost", {da, Value(), origin(), Value::array({item(cs, 1), Value(20)})});
      lang::objectSet(bar, "CLSID", Value("TIS.TX.StatusBarControl.21"));
      call(bar, "create");
      call(bar, "SetProperty", {Value("Userevents"), Value(), Value(false)});
      call(tx, "SetProperty", {Value("StatusBarHandle"), Value(), lang::objectGet(bar, "hWnd")});
      call(area, "ReFresh");
    }
  } else if (kind == "PDFTOOLS") {
    Value pdf = newPart("GuiActiveXHost", {da, Value(), origin(), clientSize(area)});
    lang::objectSet(pdf, "CLSID", Value("{7C7DAA4A-2407-4974-8F9B-DE7B9E472ACC}"));
    call(pdf, "create");
    call(pdf, "CallMethod", {Value("SetUILanguage"), Value("de")});
    call(pdf, "SetProperty", {Value("LayoutMode"), Value(), Value(1)});
    call(pdf, "SetProperty", {Value("ViewerOptions"), Value(), Value(9)});
    part->setCargo(Value::array({pdf, Value(), Value()}));
    call(area, "ReFresh");
  }
  return self;
}

QX_FUNCTION(Projekt_QxSonstige) {
  return Projekt_QxSonstige(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8]);
}

}  // namespace qx
