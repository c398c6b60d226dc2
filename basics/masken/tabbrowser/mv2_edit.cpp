// The tile view's edit mode, class MV2_Edit (one object per view, the
// view's member oEdit).  On the view's commands "Ä" (change the shown
// record) and "N" (a new record) Start locks the record, moves the edit
// tiles from their pages into the edit area oEingabeDialog (laid out once,
// at the first start: each tile below the one before, the area growing
// downwards when a tile does not fit), swaps the form's key table for the
// edit commands, gives the entry-mask controller the fields of those tiles
// only and puts the focus on the start field.  Ende(nKey) checks the
// fields, runs the after-edit hook (with the ending key in the private
// nKey), puts every tile back, restores key table, page and field list,
// puts the field values kept at the lock back when the user left with Esc,
// and releases the lock.
//
// The definition keys come from the running form's INI array: HAUPTMASKE
// MV-FORM-EDIT (the edit tiles and their placement), MV-VOR-NEU and
// MV-VOR-AENDERN (a number > 0 refuses), MV-NACH-NEU and MV-NACH-AENDERN
// (a result 1 keeps the edit mode on), MV-REFRESH, and EDIT_REFRESH
// KACHEL_<tile> (run after each move of a tile).
#include <optional>
#include <string>
#include <vector>

#include "basics/function/ini/ini.h"
#include "basics/masken/forms/farben.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/lang/backref.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::tabbrowser {
namespace {

using lang::Args;
using lang::Value;
namespace obj = forms::obj;

Value fn(const char* name, std::initializer_list<Value> a = {}) { return lang::callFunction(name, a); }
Value pairOf(const Value& a, const Value& b) { return Value::array({a, b}); }
std::size_t lengthOf(const Value& v) {
  if (v.isArray()) return v.arr().items.size();
  if (v.isText()) return v.text().size();
  return v.isNil() ? 0 : 1;
}
Value item(const Value& a, std::size_t i) { return obj::at(a, i); }
double number(const Value& v) { return v.isNumber() ? v.asDouble() : 0; }
Value copyArray(const Value& v) {
  if (!v.isArray()) return v;
  std::vector<Value> items;
  for (const Value& x : v.arr().items) items.push_back(copyArray(x));
  return Value::array(std::move(items));
}
std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

class Mv2Edit : public lang::Object {
 public:
  // The record the edit mode locked and its field values at the lock: Esc
  // puts them back.
  double lockedRecno = 0;
  std::vector<Value> kept;
  // The view's command that started the edit mode ("N" or "Ä"): the view
  // clears its cBefehl once the command has run, and Ende chooses the
  // after-edit hook by it.
  std::string startedBy;

  Value self() { return Value(lang::ObjectRef(shared_from_this())); }
  Value view() { return var("oMV2"); }
  Value form() { return obj::member(view(), "oProjekt"); }
  Value emask() { return obj::member(var("oProjekt"), "oEmask"); }
  Value ini() { return obj::member(var("oProjekt"), "aProjINI"); }
  Value find(const std::string& sec, const std::string& key) { return INIFind(ini(), Value(sec), key); }
  std::string command() {
    const Value c = obj::member(view(), "cBefehl");
    return c.isText() ? c.text() : "";
  }
  std::string page(const Value& n) { return std::to_string(n.isNumber() ? n.asInt() : 0); }

  // Runs f with the view's work area selected, the area before selected again.
  template <class F>
  void inArea(F f) {
    const Value before = fn("SELECT");
    const Value sel = obj::member(view(), "nSelect");
    if (sel.isNumber() && sel.asInt() > 0) fn("DBSELECTAREA", {sel});
    try {
      f();
    } catch (...) {
      fn("DBSELECTAREA", {before});
      throw;
    }
    fn("DBSELECTAREA", {before});
  }
  double recno() {
    double r = 0;
    inArea([&] { r = fn("RECNO").asDouble(); });
    return r;
  }
  void unlock() {
    inArea([&] { fn("DBRUNLOCK", {fn("RECNO")}); });
  }
  static void status(const char* text) { fn("Emask_MeldungStatusZeile", {Value(text)}); }
  static void callIf(const Value& o, const char* method) {
    if (obj::hasMethod(o, method)) obj::call(o, method);
  }

  void load() {
    setVar("oProjekt", form());
    const Value raster = obj::member(var("oProjekt"), "aRaster");
    setVar("aSize", pairOf(Value(0), Value(number(item(raster, 2)) / 2)));
    const Value tiles = obj::member(view(), "aAlleKachel");
    Value list = find("HAUPTMASKE", "MV-FORM-EDIT");
    if (lengthOf(list) == 0 || !list.isArray()) {
      std::vector<Value> built;
      for (std::size_t i = 1; i <= obj::len(tiles); ++i) {
        const Value t = item(tiles, i);
        if (isOff(item(t, 3))) continue;
        built.push_back(Value::array({item(t, 2), Value(std::string{}),
                                      Value::array({pairOf(Value(0), Value(0)), Value::newArray(), Value("+")}),
                                      Value(std::string{})}));
      }
      list = Value::array(std::move(built));
    }
    Value edit = Value::newArray();
    for (const Value& e : list.arr().items) {
      const Value name = item(e, 1);
      if (!name.isText()) continue;
      Value tile;
      for (std::size_t i = 1; i <= obj::len(tiles) && tile.isNil(); ++i)
        if (item(item(tiles, i), 2).isText() && item(item(tiles, i), 2).text() == name.text()) tile = item(tiles, i);
      if (tile.isNil() || isOff(item(tile, 3))) continue;
      const Value element = item(tile, 1);
      if (!element.isObject()) continue;
      const std::string n = name.text();
      const std::string section = "KACHEL_" + (n.size() >= 2 ? n.substr(1, n.size() - 2) : std::string{});
      Value spec = item(e, 3);
      if (!spec.isArray()) spec = Value::array({pairOf(Value(0), Value(0)), Value::newArray(), Value("+")});
      edit.arr().items.push_back(Value::array(
          {element, name, obj::call(element, "setParent"),
           pairOf(obj::call(element, "currentPos"), obj::call(element, "currentSize")), Value(), Value(section),
           item(e, 2), spec}));
    }
    setVar("aEditKachel", edit);
  }
  static bool isOff(const Value& marker) { return marker.isText() && marker.text() == "OFF"; }

  void kachelPosAndSize() {
    const Value ctrl = emask();
    const Value area = var("oEingabeDialog");
    setVar("aSicEingabefelder", copyOf(obj::member(ctrl, "aEingabeFelder")));
    const Value fields = var("aSicEingabefelder");
    Value editFields = Value::newArray();
    const Value cellSize = item(obj::call(var("oProjekt"), "Schrift"), 2);
    const Value edit = var("aEditKachel");
    Value ref;
    for (std::size_t k = 1; k <= obj::len(edit); ++k) {
      Value entry = item(edit, k);
      const Value tile = item(entry, 1);
      Value spec = item(entry, 8);
      if (spec.isArray()) {
        auto& s = spec.arr().items;
        if (s.size() < 3) s.resize(3, Value(std::string{}));
        if (lengthOf(s[1]) == 0) {
          s[1] = copyArray(item(item(entry, 4), 2));
          s[2] = Value((s[2].isText() ? s[2].text() : std::string{}) + "/D");
        }
      }
      const Value tileSize = obj::call(tile, "currentSize");
      if (k == 1) {
        const Value areaSize = obj::call(area, "currentSize");
        if (number(item(areaSize, 2)) < number(item(tileSize, 2)))
          obj::call(area, "setSize", {pairOf(item(areaSize, 1), item(tileSize, 2))});
      }
      Value ps = fn("Projekt_PosSize", {area, spec, cellSize, ref, var("oProjekt")});
      Value pos = copyArray(item(ps, 1)), size = copyArray(item(ps, 2));
      const double y = number(item(pos, 2));
      if (y < 0 && pos.isArray() && pos.arr().items.size() >= 2) {
        const double d = -y;
        const Value areaSize = obj::call(area, "currentSize"), areaPos = obj::call(area, "currentPos");
        obj::call(area, "setSize", {pairOf(item(areaSize, 1), Value(number(item(areaSize, 2)) + d))});
        obj::call(area, "setPos", {pairOf(item(areaPos, 1), Value(number(item(areaPos, 2)) - d))});
        for (std::size_t j = 1; j < k; ++j) {
          Value before = item(edit, j);
          const Value p = obj::call(item(before, 1), "currentPos");
          const Value moved = obj::call(item(before, 1), "setPos", {pairOf(item(p, 1), Value(number(item(p, 2)) + d))});
          Value placed = item(before, 5);
          if (placed.isArray() && !placed.arr().items.empty()) placed.arr().items[0] = moved;
        }
        pos.arr().items[1] = Value(0);
      }
      obj::call(tile, "setPosAndSize", {pos, size});
      entry.arr().items[4] = pairOf(pos, size);
      ref = tile;
      const std::string mark = "-" + item(entry, 6).text() + "-";
      for (std::size_t i = 1; i <= obj::len(fields); ++i) {
        const Value f = item(fields, i);
        const Value r = obj::member(f, "cRubrik");
        if (f.isObject() && r.isText() && r.text().find(mark) != std::string::npos) editFields.arr().items.push_back(f);
      }
    }
    const Value scrolls = obj::member(var("oProjekt"), "aAutoScrollObjekte");
    for (std::size_t i = 1; i <= obj::len(scrolls); ++i) {
      const Value s = item(scrolls, i);
      if (lang::valueExactEquals(item(s, 1), area) && item(s, 2).isObject())
        fn("Projekt_SetScrollSize", {Value(true), item(s, 2)});
    }
    editFields.arr().items.push_back(Value::array({Value("STOP")}));
    setVar("aEditFelder", editFields);
    setVar("FirstStart", Value(false));
  }
  static Value copyOf(const Value& v) {
    if (!v.isArray()) return Value::newArray();
    return Value::array(std::vector<Value>(v.arr().items));
  }

  void start() {
    const Value mv2 = view();
    setVar("oProjekt", form());
    const Value f = var("oProjekt");
    const std::string befehl = command();
    if (befehl == "N") {
      if (number(find("HAUPTMASKE", "MV-VOR-NEU")) > 0) {
        unlock();
        return;
      }
      obj::setMember(mv2, "nAktRecno", Value(recno()));
      find("HAUPTMASKE", "MV-REFRESH");
      find("SEITE" + page(obj::member(mv2, "nAktSeite")), "MV-REFRESH");
    } else {
      bool empty = false;
      inArea([&] { empty = fn("BOF").isTrue() || fn("EOF").isTrue(); });
      if (empty) {
        status("Kein Datensatz in der Maske !");
        return;
      }
      if (number(find("HAUPTMASKE", "MV-VOR-AENDERN")) > 0) {
        unlock();
        return;
      }
    }
    bool locked = false;
    inArea([&] {
      locked = fn("DBRLOCK", {fn("RECNO")}).isTrue();
      if (!locked) return;
      lockedRecno = fn("RECNO").asDouble();
      kept.clear();
      const long long n = fn("FCOUNT").asInt();
      for (long long i = 1; i <= n; ++i) kept.push_back(fn("FIELDGET", {Value(i)}));
    });
    if (!locked) {
      status("Datensatz ist gespert !");
      return;
    }
    obj::setMember(mv2, "nEditModus", Value(0));
    startedBy = befehl;
    const Value area = var("oEingabeDialog");
    callIf(obj::member(mv2, "oMenu"), "hide");
    callIf(obj::member(mv2, "oComm"), "hide");
    callIf(area, "hide");
    const Value hidden = obj::member(f, "aVerdeckteObjekte");
    for (std::size_t i = 1; i <= obj::len(hidden); ++i) callIf(item(item(hidden, i), 1), "hide");
    if (var("FirstStart").isTrue()) kachelPosAndSize();
    const double want = number(obj::member(mv2, "nAktRecno"));
    if (want != recno()) inArea([&] { fn("DBGOTO", {Value(want)}); });
    const Value edit = var("aEditKachel");
    for (std::size_t k = 1; k <= obj::len(edit); ++k) {
      const Value entry = item(edit, k), tile = item(entry, 1), placed = item(entry, 5);
      obj::call(tile, "setParent", {area});
      obj::call(tile, "setOwner", {area});
      obj::call(tile, "setPosAndSize", {item(placed, 1), item(placed, 2)});
      INIFind(ini(), Value("EDIT_REFRESH"), item(entry, 6).text());
    }
    setVar("Aktiv", Value(true));
    setVar("nSicAktSeite", obj::member(mv2, "nAktSeite"));
    obj::setMember(mv2, "nAktSeite", Value(0));
    setVar("aSicKeyBoard", obj::member(f, "aKeyboard"));
    obj::setMember(f, "aKeyboard", Value::newArray());
    const Value comm = obj::member(mv2, "aEditComm");
    for (std::size_t i = 1; i <= obj::len(comm); ++i) loadKeyboard(item(comm, i));
    obj::call(f, "VerdeckteObjekte");
    const Value ctrl = emask();
    obj::setMember(ctrl, "nStatus", Value(6));
    fn("Projekt_paint", {f});
    if (area.isObject()) {
      // The arrangement fits the area's height to its rows and keeps its
      // lower edge; the area keeps its upper edge instead (where the pages
      // stand), or a shrunk area would sink below the window.
      const Value p0 = obj::call(area, "currentPos"), s0 = obj::call(area, "currentSize");
      const double top = number(item(p0, 2)) + number(item(s0, 2));
      fn("Projekt_OrdneElementeNeu", {area, Value(std::string{})});
      const Value s1 = obj::call(area, "currentSize"), p1 = obj::call(area, "currentPos");
      if (number(item(p1, 2)) + number(item(s1, 2)) != top)
        obj::call(area, "setPos", {pairOf(item(p1, 1), Value(top - number(item(s1, 2))))});
    }
    const Value bar = obj::member(area, "oScrollVertical");
    if (bar.isObject()) {
      fn("Projekt_SetScrollSize", {Value(true), bar, Value(1)});
      fn("Projekt_ScrollDialog_VERTICAL", {Value(1), bar});
    }
    obj::setMember(ctrl, "aEingabeFelder", var("aEditFelder"));
    obj::setMember(ctrl, "xStartFeld",
                   befehl == "N" ? Value(1) : Value("/MV2SEITE=" + page(var("nSicAktSeite"))));
    obj::setMember(ctrl, "oLastFocus", Value());
    obj::call(f, "VerdeckteObjekte");
    obj::call(ctrl, "Start");
    callIf(area, "show");
    fn("Projekt_ShowObjekt", {Value("TASTATUR")});
    fn("Projekt_ShowObjekt", {Value("EDITCOMM")});
    fn("Projekt_RefreshObjekt", {Value("TASTATUR-*")});
    fn("Projekt_RefreshObjekt", {Value("EDITCOMM-*")});
  }

  void loadKeyboard(Value xTab) {
    if (xTab.isNumber()) {
      const Value saved = var("aSicKeyBoard");
      for (std::size_t i = 1; i <= obj::len(saved); ++i) {
        const Value k = item(item(saved, i), 1);
        if (k.isNumber() && k.asDouble() == xTab.asDouble()) {
          xTab = item(saved, i);
          break;
        }
      }
    }
    if (xTab.isArray() && xTab.arr().items.size() > 1) {
      Value keys = obj::member(var("oProjekt"), "aKeyboard");
      if (!keys.isArray()) {
        keys = Value::newArray();
        obj::setMember(var("oProjekt"), "aKeyboard", keys);
      }
      keys.arr().items.push_back(xTab);
    }
  }

  void ende(long long nKey) {
    const Value mv2 = view();
    if (!var("oProjekt").isObject()) setVar("oProjekt", form());
    const Value f = var("oProjekt"), ctrl = emask();
    const bool esc = nKey == 27 || nKey == 65563;
    const std::string hook =
        INIFindOhne(ini(), Value("HAUPTMASKE"), startedBy == "N" ? "MV-NACH-NEU" : "MV-NACH-AENDERN");
    if (!obj::call(ctrl, "EndeOk").isTrue()) return;
    const Value colours = obj::member(ctrl, "aDelFocusFarbe");
    const std::optional<int> code = forms::maskColour(item(item(obj::member(ctrl, "aStdFarbe"), 1), 2), "FARBE");
    const Value normal = code ? Value(static_cast<long long>(*code)) : Value();
    for (std::size_t i = 1; i <= obj::len(colours); ++i)
      if (!normal.isNil() && obj::hasMethod(item(colours, i), "setColorBG"))
        obj::call(item(colours, i), "setColorBG", {normal});
    obj::setMember(ctrl, "aDelFocusFarbe", Value::newArray());
    if (!trimmed(hook).empty()) {
      // The hook sees the ending key as the private nKey.
      lang::PrivateScope scope;
      lang::declarePrivate("nKey", Value(nKey));
      const Value veto = lang::eval(hook);
      if (veto.isNumber() && veto.asDouble() == 1) return;
    }
    obj::setMember(mv2, "nEditModus", Value(2));
    const Value edit = var("aEditKachel");
    for (std::size_t k = 1; k <= obj::len(edit); ++k) {
      const Value entry = item(edit, k), tile = item(entry, 1), before = item(entry, 4);
      obj::call(tile, "setParent", {item(entry, 3)});
      obj::call(tile, "setOwner", {item(entry, 3)});
      obj::call(tile, "setPosAndSize", {item(before, 1), item(before, 2)});
      INIFind(ini(), Value("EDIT_REFRESH"), item(entry, 6).text());
    }
    obj::setMember(f, "aKeyboard", var("aSicKeyBoard"));
    const Value seite = var("nSicAktSeite");
    obj::setMember(mv2, "nAktSeite", number(seite) == 0 ? Value(1) : seite);
    if (esc) {
      restoreKept();
      obj::setMember(mv2, "nAktRecno", Value(0));
      obj::call(mv2, "ReFresh");
    }
    obj::call(f, "VerdeckteObjekte");
    const Value last = obj::member(ctrl, "oLastFocus");
    if (last.isObject()) fn("Killfocus", {last, Value(false), Value(true)});
    obj::setMember(ctrl, "aEingabeFelder", var("aSicEingabefelder"));
    obj::setMember(f, "Ende", Value(false));
    // The refresh above finds a form that the Esc key was closing; now that
    // the form goes on, the restored record is shown.
    if (esc && number(obj::member(mv2, "nAktRecno")) == 0) obj::call(mv2, "ReFresh");
    obj::setMember(ctrl, "nStatus", Value(1));
    setVar("Aktiv", Value(false));
    if (gui::PartRef main = gui::partOf(obj::member(f, "HauptDialog"))) gui::GuiThread::current().setFocus(main);
    unlock();
    fn("Projekt_HideObjekt", {Value("TASTATUR")});
    fn("Projekt_HideObjekt", {Value("EDITCOMM")});
    for (const char* m : {"oMenu", "oComm"}) callIf(obj::member(mv2, m), "show");
    for (const char* m : {"oMenu", "oComm"}) {
      const Value o = obj::member(mv2, m);
      if (obj::hasMethod(o, "refresh")) obj::call(o, "refresh");
    }
  }

  // The changes of the locked record are undone: every field gets the value
  // it had when the edit mode took the lock.
  void restoreKept() {
    if (kept.empty() || lockedRecno <= 0) return;
    inArea([&] {
      const double now = fn("RECNO").asDouble();
      if (now != lockedRecno) fn("DBGOTO", {Value(lockedRecno)});
      for (std::size_t i = 0; i < kept.size(); ++i) fn("FIELDPUT", {Value(static_cast<long long>(i + 1)), kept[i]});
      if (now != lockedRecno) fn("DBGOTO", {Value(now)});
    });
    kept.clear();
  }
};

const lang::ClassDef& buildMv2Edit() {
  lang::ClassBuilder<Mv2Edit> b("MV2_Edit");
  for (const char* n : {"oMV2", "oProjekt", "oParent", "Aktiv", "aEditKachel", "oEingabeDialog", "aSize",
                        "aSicKeyBoard", "nSicAktSeite", "aSicEingabefelder", "aEditFelder", "FirstStart"})
    b.var(n);
  b.method("init", [](Mv2Edit& m, Args& a) {
    m.setVar("oMV2", a[0]);
    m.setVar("Aktiv", Value(false));
    m.setVar("aEditKachel", Value::newArray());
    m.setVar("aEditFelder", Value::newArray());
    m.setVar("FirstStart", Value(true));
    return m.self();
  });
  b.method("Load", [](Mv2Edit& m, Args&) {
    m.load();
    return m.self();
  });
  b.method("Start", [](Mv2Edit& m, Args&) {
    m.start();
    return m.self();
  });
  b.method("Ende", [](Mv2Edit& m, Args& a) {
    m.ende(a[0].isNumber() ? a[0].asInt() : 0);
    return Value();
  });
  b.method("Kachel_PosAndSize", [](Mv2Edit& m, Args&) {
    m.kachelPosAndSize();
    return Value();
  });
  b.method("LoadKeyboard", [](Mv2Edit& m, Args& a) {
    m.loadKeyboard(a[0]);
    return Value();
  });
  // The view holds its edit mode (oEdit): the edit mode names it weakly.
  const lang::ClassDef& c = b.build();
  lang::declareBackReference(c, "oMV2");
  return c;
}

const lang::ClassDef& mv2EditClass() {
  static const lang::ClassDef& c = buildMv2Edit();
  return c;
}

}  // namespace
}  // namespace qx::tabbrowser

QX_FUNCTION(MV2_Edit) { return qx::tabbrowser::mv2EditClass().classObject(); }
