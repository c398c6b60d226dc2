// Desg_Feld: one element section of the designed mask becomes one box (see
// designer.h): placed where the position language and the POS- keys put
// the element, framed by a box record in the designer window's paint
// registry, coloured like the element, with a number label and, where the
// section has a text caption, the caption.
//
// The mask's values are not trusted and not run for nothing: only the keys
// a box reads (FARBE, FARBE-SCHRIFT, POSSIZE, SCHRIFT, CAPTION,
// AUSRICHTUNG, and the POS- references in Desg_POS) are evaluated, each once
// and guarded; every other line is only looked at.  A section without a
// usable POSSIZE (or whose POS- keys come before it) stands at
// {{0,0},{10,1}} cells with the label "?".
#include <string>

#include "basics/function/helpers/befehl.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/builders/defgra.h"
#include "basics/masken/builders/possize_fn.h"
#include "basics/masken/designer/designer.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/controls.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::designer {

namespace obj = forms::obj;

namespace {

constexpr int kAlignment[9] = {0, 1, 2, 0, 4, 8, 16, 64, 0};

int alignmentOf(const Value& v) {
  if (!v.isNumber()) return 0;
  const double n = v.asDouble();
  if (n < 1 || n > 9 || n != static_cast<int>(n)) return 0;
  return kAlignment[static_cast<int>(n) - 1];
}

Value copyDeep(const Value& v) {
  if (!v.isArray()) return v;
  lang::Values items;
  for (const Value& e : v.arr().items) items.push_back(copyDeep(e));
  return Value::array(std::move(items));
}

// A click on any part of a box gives the focus to the target (the box, or
// the browser box of a member section); held weakly, so a box does not keep
// itself alive through its own slot.
Value focusBlock(const Value& target) {
  std::weak_ptr<gui::Part> weak = gui::partOf(target);
  return Value(lang::makeBlock([weak](lang::Args&) {
    if (gui::PartRef p = weak.lock()) Desg_SetFocus(p->self(), Value());
    return Value();
  }));
}

std::shared_ptr<gui::Static> newStatic() {
  auto s = gui::newOf<gui::Static>("GuiStatic");
  return s;
}

void createIn(gui::Part& part, const Value& parent, double x, double y, double w, double h) {
  lang::ArgList a{parent, parent, Value::array({Value(x), Value(y)}), Value::array({Value(w), Value(h)})};
  if (part.status() == 1) return;
  part.create(a.args());
}

double num(const Value& v, double fallback = 0) { return v.isNumber() ? v.asDouble() : fallback; }

}  // namespace

Value Desg_Feld(const Value& aINI, const Value& rubrik, const Value& parent, const Value& indexValue,
                const Value& previous, const Value& form, const Value& kindValue, const Value& fieldNr) {
  const std::size_t index = indexValue.isNumber() ? static_cast<std::size_t>(indexValue.asInt()) : 0;
  const std::string kind = kindValue.isText() ? kindValue.text() : std::string();
  const std::string rubric = rubrik.isText() ? rubrik.text() : std::string();
  Value font = copyDeep(privateOrNil("aDisplayMaskeSchrift"));
  const Value small = privateOrNil("aDisplayMaskeSchriftKlein");

  auto box = std::dynamic_pointer_cast<DesgDialog>(desgDialogClass().instantiate());
  {
    lang::ArgList none{};
    lang::objectCall(box->self(), "init", none.args());
  }
  const Value boxValue = box->self();
  box->setVar("nNr", Value(static_cast<double>(index)));
  box->setVar("nFeldNr", fieldNr.isNumber() ? fieldNr : Value(0));
  box->border = 1;
  box->setVar("cObjektArt", kindValue.isText() ? kindValue : Value(""));

  Value clickTarget = boxValue;
  int options = 0;
  Value pair, caption;
  const Value section = obj::at(aINI, index);
  for (std::size_t i = 2; i <= obj::len(section); ++i) {
    const Value line = obj::at(section, i);
    if (!line.isText()) continue;
    const std::string key = lang::upperAscii(INIWertLinks(line.text()));
    const std::string text = INIWertRechts(line.text());
    if (text.empty() || key.empty() || key[0] == ':') continue;
    const bool reads = key == "FARBE" || key == "FARBE-SCHRIFT" || key == "POSSIZE" || key == "SCHRIFT" ||
                       key == "CAPTION" || key == "AUSRICHTUNG";
    Value v;
    if (reads && !QxBefehlok(text, &v)) continue;
    if (key == "FARBE") {
      box->setVar("ColorBg", v.isNumber() ? maskColourValue(static_cast<int>(v.asInt())) : Value());
    } else if (key == "FARBE-SCHRIFT") {
      box->setVar("ColorFg", v.isNumber() ? maskColourValue(static_cast<int>(v.asInt())) : Value());
    } else if (key == "POSSIZE") {
      try {
        Value placed = Projekt_PosSize(parent, v, obj::at(font, 2), previous, form);
        if (obj::len(placed) >= 2 && obj::at(placed, 1).isArray() && obj::at(placed, 2).isArray()) pair = placed;
      } catch (const lang::RuntimeError&) {
        // A value the position language refuses: the box takes the default place.
      }
    } else if (key.rfind("POS-", 0) == 0) {
      if (!pair.isNil()) Desg_POS(boxValue, key, text, pair);
    } else if (key == "SCHRIFT") {
      Value f = obj::call(form, "Schrift", {v});
      if (f.isArray()) font = f;
    } else if (key == "CAPTION") {
      caption = v;
    } else if (key == "AUSRICHTUNG") {
      if (v.isNumber()) {
        options = alignmentOf(v);
      } else if (v.isArray()) {
        for (const Value& n : v.arr().items) options += alignmentOf(n);
      }
    } else if (key == "BROWSER-NR") {
      if (lang::callFunction("VAL", {Value(text)}).asDouble() > 0) lang::setVariable("oBrowser", boxValue);
    } else if (key == "B-MEMBER") {
      const std::string u = lang::upperAscii(text);
      if (u.rfind("\"ODISPLAYDATEN\"", 0) == 0 || u.rfind("\"ODISPLAY\"", 0) == 0) clickTarget = privateOrNil("oBrowser");
    }
  }
  bool placed = !pair.isNil();
  if (!placed) {
    Value cells = Value::array({Value::array({Value(0), Value(0)}), Value::array({Value(10), Value(1)}), Value("")});
    pair = Projekt_PosSize(parent, cells, obj::at(font, 2), previous, form);
  }
  Value pos = obj::at(pair, 1), size = obj::at(pair, 2);
  if (index == 2 && obj::len(pos) >= 2) pos.arr().items[1] = Value(num(obj::at(pos, 2)) - 13);
  box->taskList = false;
  box->titleBar = false;
  box->setVar("cRubrik", Value(lang::upperAscii(rubric)));
  box->setRubric(lang::upperAscii(rubric));

  const Value click = focusBlock(clickTarget);
  box->drawingArea()->setSlot(gui::Slot::LbClick, click);
  Projekt_DefGRA(boxValue, "BOX", Value(1), copyDeep(pair), "", Value());
  box->drawingArea()->setColorBG(box->var("ColorBg"));
  const double x = num(obj::at(pos, 1)), y = num(obj::at(pos, 2)), w = num(obj::at(size, 1)), h = num(obj::at(size, 2));
  createIn(*box, parent, x, y, w, h);
  box->setColorBG(maskColourValue(6));

  // The number label along the top edge.
  const Value cell = obj::at(small, 2);
  const double cw = num(obj::at(cell, 1), 6), ch = num(obj::at(cell, 2), 10);
  const gui::Rect r = box->rect();
  auto nr = newStatic();
  const std::string number =
      placed ? std::to_string(fieldNr.isNumber() ? static_cast<long long>(fieldNr.asInt()) : 0LL) : std::string("?");
  const bool child = rubric.find('-') != std::string::npos;
  {
    lang::ArgList a{boxValue, boxValue};
    nr->init(a.args());
  }
  nr->setSlot(gui::Slot::LbClick, click);
  nr->setFontName(obj::at(small, 1).isText() ? obj::at(small, 1).text() : std::string());
  if (!child) {
    nr->options = 0;
    nr->setCaption(Value(textutil::trim(number) + " " + rubric));
    createIn(*nr, boxValue, 0, r.h - ch, r.w, ch);
    nr->setColorBG(maskColourValue(27));
    nr->setColorFG(maskColourValue(10));
  } else {
    nr->options = 2;
    nr->setCaption(Value(textutil::trim(number)));
    createIn(*nr, boxValue, 0, r.h - ch, 2 * cw, ch);
    nr->setColorBG(maskColourValue(19));
    nr->setColorFG(maskColourValue(2));
  }
  box->setVar("oStaticNr", nr->self());

  if (caption.isText()) {
    std::string text = caption.text();
    if (kind == "CHECKBOX") {
      options = 4;
      text = "x " + text;
    } else if (kind == "RADIOBUTTON") {
      options = 4;
      text = "o " + text;
    }
    auto st = newStatic();
    {
      lang::ArgList a{boxValue, boxValue};
      st->init(a.args());
    }
    st->options = options;
    st->setSlot(gui::Slot::LbClick, click);
    st->setColorBG(box->var("ColorBg"));
    st->setColorFG(box->var("ColorFg"));
    st->setCaption(Value(textutil::rtrim(text)));
    st->setFontName(obj::at(font, 1).isText() ? obj::at(font, 1).text() : std::string());
    createIn(*st, boxValue, 0, 0, r.w, r.h);
    box->setVar("oStatic", st->self());
  }
  return boxValue;
}

}  // namespace qx::designer

QX_FUNCTION(Desg_Feld) {
  return qx::designer::Desg_Feld(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
}
