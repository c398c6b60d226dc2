#include "basics/masken/layout/props.h"

#include <cctype>
#include <memory>
#include <string>

#include "basics/masken/layout/objects.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;

namespace {

// Puts a flag back when the scope ends, however it ends.
class FlagRestore {
 public:
  FlagRestore(Value target, std::string member, Value value)
      : target_(std::move(target)), member_(std::move(member)), value_(std::move(value)) {}
  ~FlagRestore() {
    try {
      if (member_.empty())
        target_.arr().items[1] = value_;  // the enabled flag of aClick
      else
        lang::objectSet(target_, member_, value_);
    } catch (...) {
    }
  }
  FlagRestore(const FlagRestore&) = delete;
  FlagRestore& operator=(const FlagRestore&) = delete;

 private:
  Value target_;
  std::string member_;
  Value value_;
};

// Asks the rights model whether a mask lock forbids the key; cuts the
// marker off the value text in any case.
bool locked(std::string& text) {
  // The form's flag; a form object without it leaves the flag to a
  // variable of that name.
  const Value form = layout::runningForm();
  Value on = layout::memberOr(form, "okSRR_MaskenSperren");
  if (!layout::hasMember(form, "okSRR_MaskenSperren")) lang::tryGetVariable("okSRR_MaskenSperren", on);
  if (!on.isTrue()) return false;
  Value v(text);
  Value* slot = &v;
  lang::Args a(&slot, 1, 1);
  const bool answer = lang::callFunction("Projekt_Gesperrt", a).isTrue();
  text = v.isText() ? v.text() : std::string();
  return answer;
}

// The element a click block refers to: the GUI hands the part as third
// argument; the weak reference serves callers that do not.
Value clicked(lang::Args& a, const std::weak_ptr<lang::Object>& element) {
  if (a[2].isObject()) return a[2];
  if (auto o = element.lock()) return Value(o);
  return Value();
}

enum class Variant { Guarded, Plain };

Value clickBlock(const Value& element, std::string text, Variant variant) {
  std::weak_ptr<lang::Object> weak = element.object();
  return Value(lang::makeBlock([weak, text, variant](lang::Args& a) -> Value {
    const Value o = clicked(a, weak);
    return Value(variant == Variant::Guarded ? Projekt_lbClickCheck(o, text) : Projekt_lbClick(text));
  }));
}

Value slotBlock(std::string text) {
  return Value(lang::makeBlock([text](lang::Args& a) -> Value {
    lang::PrivateScope scope;
    lang::declarePrivate("cPara1", a[0]);
    lang::declarePrivate("cPara2", a[1]);
    lang::declarePrivate("cPara3", a[2]);
    return lang::eval(text);
  }));
}

// The element's cargo array, which must hold at least n entries.
Value cargoWith(const Value& o, std::size_t n) {
  const Value cargo = lang::objectGet(o, "cargo");
  if (!cargo.isArray() || cargo.arr().items.size() < n)
    lang::raiseError(lang::kGenBound, "Bound error: array access", "CARGO[" + std::to_string(n) + "]", {cargo});
  return cargo;
}

void apply(const Value& oObj, std::string_view key, std::string_view value, std::string_view rubric, double nr,
           Variant variant) {
  std::string text(value);
  if (locked(text)) return;
  if (text.find_first_not_of(' ') == std::string::npos) return;
  char nrText[32];
  std::snprintf(nrText, sizeof nrText, "%10.0f", nr);
  text = textutil::replaceAll(text, "nTabNr", nrText);
  text = textutil::replaceAll(text, "cRubrik", "\"" + std::string(rubric) + "\"");

  const std::string k = textutil::upperAscii(key);
  if (key.starts_with(":")) {
    lang::objectSet(lang::objectGet(oObj, "drawingArea"), key.substr(1), slotBlock(text));
    return;
  }
  const bool block = variant == Variant::Guarded ? text.starts_with("{|") : text.starts_with("{");
  if ((k == "LBCLICK" || k == "LBDBLCLICK") && !block) {
    if (variant == Variant::Guarded)
      layout::putMember(oObj, "aClick", Value::array({layout::runningForm(), Value(true)}));
    lang::objectSet(oObj, k == "LBCLICK" ? "lbClick" : "lbDblClick", clickBlock(oObj, text, variant));
    return;
  }
  if (k.starts_with("CARGO[1]")) {
    const std::string member = key.size() > 9 ? std::string(key.substr(9)) : std::string();
    const Value v = lang::eval(text);
    const Value target = cargoWith(oObj, 1).arr().items[0];
    lang::objectSet(target, member, v);
    return;
  }
  if (k.starts_with("CARGO[5]")) {
    const Value v = lang::eval(text);
    cargoWith(oObj, 5).arr().items[4] = v;
    return;
  }
  lang::objectSet(oObj, key, lang::eval(text));
}

// Steps 3 and 4 of a click: the expression, under the first browser's
// deactivation when the form has browsers.
void runClick(std::string_view cWert) {
  const Value form = layout::runningForm();
  const Value browsers = layout::memberOr(form, "aBrowser");
  if (!browsers.isArray() || browsers.arr().items.empty()) {
    lang::eval(cWert);
    return;
  }
  const Value browser = browsers.arr().items[0];
  if (layout::memberOr(browser, "DeAktiv").isTrue()) return;
  lang::objectSet(browser, "DeAktiv", Value(true));
  FlagRestore active(browser, "DeAktiv", Value(false));
  const Value v = lang::eval(cWert);
  if (v.isNumber() && (v.asDouble() < 0 || v.asDouble() == 28)) {
    Value haupt;
    lang::tryGetVariable("oQXHaupt", haupt);
    if (gui::PartRef main = gui::partOf(haupt)) main->post(gui::ev::kUser, v, Value());
  }
}

bool sameMaskFile(const Value& a, const Value& b) {
  const Value na = layout::memberOr(a, "cProjINIDateiName"), nb = layout::memberOr(b, "cProjINIDateiName");
  if (na.isText() && nb.isText()) return na.text() == nb.text();
  return na.isNil() && nb.isNil();
}

void pressedLook(const Value& o, bool refresh) { layout::call(o, refresh ? "reFresh" : "invalidateRect"); }

}  // namespace

void Projekt_PropertiesCheck(const Value& oObj, const Value&, std::string_view cPropertie, std::string_view cWert,
                             std::string_view cRubrik, double nTabNr) {
  apply(oObj, cPropertie, cWert, cRubrik, nTabNr, Variant::Guarded);
}

void Projekt_Properties(const Value& oObj, const Value&, std::string_view cPropertie, std::string_view cWert,
                        std::string_view cRubrik, double nTabNr) {
  apply(oObj, cPropertie, cWert, cRubrik, nTabNr, Variant::Plain);
}

int Projekt_lbClickCheck(const Value& oObj, std::string_view cWert) {
  const Value guard = layout::memberOr(oObj, "aClick");
  if (!guard.isArray() || guard.arr().items.size() < 2) return 0;
  const Value form = guard.arr().items[0];
  const Value running = layout::runningForm();
  if (!guard.arr().items[1].isTrue() || !form.isObject() || !running.isObject() || form.object() != running.object())
    return 0;
  guard.arr().items[1] = Value(false);
  FlagRestore enabled(guard, std::string(), Value(true));
  runClick(cWert);
  return 0;
}

int Projekt_lbClick(std::string_view cWert) {
  runClick(cWert);
  return 0;
}

int Projekt_GraProperties(const Value& oObj, std::string_view cWert, bool lDblClick, bool lRefresh) {
  std::weak_ptr<lang::Object> weak = oObj.object();
  std::string text(cWert);
  lang::objectSet(oObj, lDblClick ? "lbDblClick" : "lbClick",
                  Value(lang::makeBlock([weak, text, lRefresh](lang::Args& a) -> Value {
                    return Value(Projekt_GraClick(clicked(a, weak), text, lRefresh));
                  })));
  return 0;
}

int Projekt_GraClick(const Value& oObj, std::string_view cWert, bool lRefresh) {
  if (!oObj.isObject() || layout::memberOr(oObj, "lPush").isTrue()) return 0;
  if (!sameMaskFile(layout::memberOr(oObj, "oProjekt"), layout::runningForm())) return 0;
  lang::objectSet(oObj, "lPush", Value(true));
  {
    FlagRestore push(oObj, "lPush", Value(false));
    pressedLook(oObj, lRefresh);
    lang::PrivateScope scope;
    lang::declarePrivate("oGra", oObj);
    lang::declarePrivate("oO", oObj);
    lang::eval(cWert);
  }
  pressedLook(oObj, lRefresh);
  return 0;
}

namespace {

std::string_view textArg(const lang::Args& a, std::size_t i) { return a[i].isText() ? a[i].textView() : std::string_view(); }
double numArg(const lang::Args& a, std::size_t i) { return a[i].isNumber() ? a[i].asDouble() : 0; }

}  // namespace

QX_FUNCTION(Projekt_PropertiesCheck) {
  Projekt_PropertiesCheck(args[0], args[1], textArg(args, 2), textArg(args, 3), textArg(args, 4), numArg(args, 5));
  return Value();
}
QX_FUNCTION(Projekt_Properties) {
  Projekt_Properties(args[0], args[1], textArg(args, 2), textArg(args, 3), textArg(args, 4), numArg(args, 5));
  return Value();
}
QX_FUNCTION(Projekt_lbClickCheck) { return Value(Projekt_lbClickCheck(args[1], textArg(args, 2))); }
QX_FUNCTION(Projekt_lbClick) { return Value(Projekt_lbClick(textArg(args, 2))); }
QX_FUNCTION(Projekt_GraProperties) {
  return Value(Projekt_GraProperties(args[0], textArg(args, 1), args[2].isTrue(), args[3].isTrue()));
}
QX_FUNCTION(Projekt_GraClick) { return Value(Projekt_GraClick(args[1], textArg(args, 2), args[3].isTrue())); }

}  // namespace qx
