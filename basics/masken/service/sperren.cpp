// Lock markers and right-mouse menus: see sperren.h.
#include "basics/masken/service/sperren.h"

#include <functional>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/masken/service/tasten.h"
#include "basics/masken/service/util.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::service {

namespace {

constexpr std::string_view kMarker = "/SRR-";
constexpr std::string_view kMenuKey = "RECHTEMAUSMENU";

// The marker and the blanks before it are cut first and the rights asked second, so the text comes
// back shortened even when the result is false. "Export   /SRR-EXPORT" has the marker at 9: the
// identifier becomes EXPORT, the text Export. A text without a marker keeps its trailing blanks.
bool gesperrtText(std::string& text) {
  const std::size_t at = text.find(kMarker);
  if (at == std::string::npos) return false;
  const std::string id = text.substr(at + kMarker.size());
  text.erase(at);
  text.erase(text.find_last_not_of(' ') + 1);  // npos + 1 == 0: all blanks
  if (!privateTrue("okSRR_UserSperren")) return false;
  return Passw_Sperre("P", "F", formText("cProjINIDateiName"), Value(""), Value(id)) != " ";
}

// The menu definition of the section: the raw text, key names converted,
// evaluated; filtered by the lock markers when the mask uses them.
Value menuDefinition(const Value& projIni, const std::string& section) {
  std::string raw = INIFindOhne(projIni, Value(section), kMenuKey);
  if (isBlank(raw)) return Value();
  Value def = PROJEKT_keyboard(Value(raw));
  // Pop-up and choice both build their list here, so an item number means the same entry in both.
  // If the fourth of five entries is locked and dropped, number 4 is the former fifth. Filtering
  // on one side alone would run the wrong action.
  if (markerLocksOn()) Projekt_Gesperrt(def);
  return def;
}

}  // namespace

bool markerLocksOn() { return privateTrue("okSRR_MaskenSperren"); }

bool Projekt_Gesperrt(Value& xWert) {
  if (xWert.isText()) {
    std::string t = xWert.text();
    const bool locked = gesperrtText(t);
    if (t.size() != xWert.text().size()) xWert = Value(std::move(t));
    return locked;
  }
  if (!xWert.isArray()) return false;
  lang::Values kept;
  for (const Value& item : xWert.arr().items) {
    if (item.isArray() && !item.arr().items.empty() && item.arr().items[0].isText()) {
      // The caption is a reference into the item, so the cut text is in place before the item is
      // copied to the kept list. Items of another shape, such as a bare text or {1, "x /SRR-A"},
      // skip this test and stay unchanged.
      Value& caption = item.arr().items[0];
      std::string t = caption.text();
      const bool locked = gesperrtText(t);
      caption = Value(std::move(t));
      if (locked) continue;
    }
    kept.push_back(item);
  }
  xWert = Value::array(std::move(kept));
  return false;
}

void Projekt_RechteMausMenuGesamt(const Value& oObj, const Value& aPos) {
  const Value form = currentForm();
  if (!form.isObject()) return;
  Value state = lang::objectGet(form, "aRechteMausMenu");
  if (!state.isArray()) state = Value::array({Value(), Value(), Value(), Value()});
  if (state.arr().items.size() < 4) state.arr().items.resize(4);
  const Value previous = state.arr().items[2];
  if (!oObj.isObject()) return;

  const Value projIni = lang::objectGet(form, "aProjINI");
  std::string section;
  Value own = memberOrNil(oObj, "cRubrik");
  // The element's own section wins even over an rbclick block; the block in turn wins over the
  // HAUPTMASKE menu, which serves as the fallback.
  if (own.isText() && !isBlank(INIFindOhne(projIni, own, kMenuKey))) {
    section = own.text();
  } else if (memberOrNil(oObj, "rbclick").isBlock()) {
    return;  // the element answers the right button itself
  } else if (!isBlank(INIFindOhne(projIni, Value("HAUPTMASKE"), kMenuKey))) {
    section = "HAUPTMASKE";
  } else {
    return;
  }
  auto& st = state.arr().items;
  st[0] = oObj;
  st[1] = Value(section);
  st[3] = aPos;
  // The section must be stored before the pop-up, because the chosen item's block looks its
  // definition up through this member. The menu object goes into slot 2 of the same array later.
  lang::objectSet(form, "aRechteMausMenu", state);

  Value def = menuDefinition(projIni, section);
  if (!def.isArray() || def.arr().items.empty()) return;

  if (previous.isObject()) {
    // The count is read anew after each pass: if deleting an item renumbers the rest, one
    // ascending pass leaves some behind. The loop ends once the count is 0.
    for (;;) {
      const long long count = callMethod(previous, "numItems").asInt();
      if (count <= 0) break;
      for (long long i = 1; i <= count; ++i) callMethod(previous, "delItem", {Value(i)});
    }
    callMethod(previous, "destroy");
  }
  Value menu = callMethod(lang::callFunction("GuiMenu"), "new", {oObj});
  callMethod(menu, "create");
  st[2] = menu;

  const auto& items = def.arr().items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int nr = static_cast<int>(i) + 1;
    const Value& entry = items[i];
    // An entry that is no array still adds an item with a nil caption, which keeps menu positions
    // equal to list positions.
    Value caption = entry.isArray() && !entry.arr().items.empty() ? entry.arr().items[0] : Value();
    // Number and element are captured by value because the block runs after this loop round has
    // ended.
    Value block = nativeBlock([nr, oObj](lang::Args&) {
      Projekt_RechteMausMenuFunction(nr, oObj);
      return Value();
    });
    callMethod(menu, "addItem", {Value::array({caption, block})});
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Value& entry = items[i];
    if (!entry.isArray() || entry.arr().items.size() <= 2 || !entry.arr().items[2].isText()) continue;
    if (lang::eval(entry.arr().items[2].text()).isTrue())
      callMethod(menu, "checkItem", {Value(static_cast<long long>(i) + 1), Value(true)});
  }
  callMethod(menu, "popUp", {oObj, aPos});
}

void Projekt_RechteMausMenuFunction(int nNr, const Value& oObj) {
  const Value form = currentForm();
  if (!form.isObject()) return;
  const Value state = lang::objectGet(form, "aRechteMausMenu");
  if (!state.isArray() || state.arr().items.size() < 2 || !state.arr().items[1].isText()) return;
  Value def = menuDefinition(lang::objectGet(form, "aProjINI"), state.arr().items[1].text());
  // The definition is evaluated again for the choice and may have become shorter since the pop-up,
  // so the number is checked against the new list.
  if (!def.isArray() || nNr < 1 || nNr > static_cast<int>(def.arr().items.size())) return;
  const Value entry = def.arr().items[static_cast<std::size_t>(nNr) - 1];
  if (!entry.isArray() || entry.arr().items.size() < 2) return;
  const auto& e = entry.arr().items;
  if (e[1].isNumber()) {
    if (hasMethod(oObj, "KeyboardSteuerung")) callMethod(oObj, "KeyboardSteuerung", {e[1]});
    return;
  }
  if (!e[1].isText()) return;
  if (e.size() > 3 && e[3].isText()) {
    // The action's guard: the rights as committed now.
    const std::string code = Passw_SperreJetzt("P", "F", formText("cProjINIDateiName"),
                                               lang::objectGet(form, "cSeite"), e[3]);
    if (code == "1" || code == "2" || code == "3") {
      QXMENU("GESPERRT");
      return;
    }
  }
  lang::eval(e[1].text());
}

QX_FUNCTION(Projekt_Gesperrt) {
  Value& slot = args.ref(0);
  return Value(Projekt_Gesperrt(slot));
}

QX_FUNCTION(QxGesperrt) {
  // A text made of nothing but a marker takes the same path as a caption. With ("GEHEIM", "rot",
  // "gruen") a locked clerk gets "rot", others "gruen"; with fewer than three arguments the answer
  // is the logical value itself.
  Value text(std::string(kMarker) + lang::args::textOr(args[0]));
  const bool locked = Projekt_Gesperrt(text);
  if (args.size() < 3) return Value(locked);
  return locked ? args[1] : args[2];
}

QX_FUNCTION(Projekt_RechteMausMenuGesamt) {
  Projekt_RechteMausMenuGesamt(args[0], args[1]);
  return Value();
}

QX_FUNCTION(Projekt_RechteMausMenuFunction) {
  Projekt_RechteMausMenuFunction(lang::args::intOr(args[0]), args[1]);
  return Value();
}

}  // namespace qx::service
