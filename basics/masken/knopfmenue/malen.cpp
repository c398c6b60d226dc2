// The paint callbacks of the push-button menu: what each generated painted
// part draws (MenuGet, MenuText, FarbeSchrift) and the generation of those
// parts (CreateForm).  Answers are the painter's drawing arguments
// {mask colour, content, placement}; colour -1 draws nothing.
#include "basics/function/helpers/param.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/fields/fokus.h"
#include "basics/masken/knopfmenue/knopfmenue_intern.h"
#include "basics/masken/knopfmenue/menutext.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"

namespace qx::knopfmenue {

namespace {

// Answers the paint and click requests of the menu's generated parts and creates those parts.
// menuGet is the entry: it tells requests apart by a word, leaves text, arrow, check mark and
// picture to menuText, and passes clicks on to the selection and key handling. menuText turns a
// button's place on the page into an entry and reads the switches embedded in its caption through
// farbeSchrift. Conditions and colours given as expressions are evaluated at each request, so a
// repaint shows the current values. createForm supplies the definitions or the finished parts.
Value placement(Value at, Value size, const char* flags = nullptr) {
  Value p = Value::array({std::move(at), std::move(size)});
  if (flags) p.arr().items.emplace_back(flags);
  return p;
}
// A whole coordinate is made with 0 as its second argument, a broken one with 1, so 0.8 keeps its
// decimal place and 3 stays a plain whole number.
Value xy(double x, double y) { return Value::array({lang::numberValue(x, x == static_cast<long long>(x) ? 0 : 1),
                                                    lang::numberValue(y, y == static_cast<long long>(y) ? 0 : 1)}); }

// Two values equal as the menu compares them: of one type, then by the
// dialect's "=" (or "==" when exact); values of different types never.
bool sameValue(const Value& a, const Value& b, bool exact) {
  // Two nils, arrays or objects count as different here, even when both sides hold the same one.
  const bool comparable = (a.isText() && b.isText()) || (a.isNumber() && b.isNumber()) ||
                          (a.isLogical() && b.isLogical()) || (a.isDate() && b.isDate());
  if (!comparable) return false;
  return exact ? lang::valueExactEquals(a, b) : lang::valueEquals(a, b);
}

}  // namespace

// Takes the caption by reference, and menuText relies on the switch being gone from it afterwards.
// A caption without the switch is left as it is and gives dflt.
long long EmaskMenu::farbeSchrift(std::string& caption, long long dflt, const std::string& sw) {
  if (caption.find(sw) == std::string::npos) return dflt;
  const std::string value = GetParameterWert(caption, sw, " ");
  Value c = evalText(Value(value));
  // An array means {layer, colour while on, colour while off}. With {3,4,2} the answer is 4 while
  // the third keyboard layer is on and 2 otherwise; a layer below 1 counts as off.
  if (c.isArray()) {
    const long long layer = static_cast<long long>(numOf(obj::at(c, 1), 0));
    const bool on = layer >= 1 && obj::at(obj::at(var("aQxTastatur"), static_cast<std::size_t>(layer)), 1).isTrue();
    c = obj::at(c, on ? 2 : 3);
  }
  const double n = numOf(c, 0);
  // Zero, negative and non-numeric results fall back to dflt, so a switch cannot ask for "draw
  // nothing".
  return n > 0 ? static_cast<long long>(n) : dflt;
}

// Here n is the place on the visible page: place 2 on page 1 with five per page is entry 2 + 1 * 5
// = 7. Places beyond the last entry, as on a part-filled last page, get colour -1.
Value EmaskMenu::menuText(long long n, long long kind) {
  const long long p = n + number("nDispSeite") * number("nDispMaxAnzahl");
  if (p < 1 || p > entries()) return Value::array({Value(-1), Value("")});
  const Value e = entry(p);
  const std::string original = textOf(obj::at(e, 1));
  std::string caption = textutil::replaceAll(original, " tb ", "~");
  const long long haken = farbeSchrift(caption, 10, "/FARBEHAKEN=");
  // The result is dropped on purpose: the call takes the switch out of the text, and the RAHMEN
  // request reads the colour itself.
  farbeSchrift(caption, -1, "/FARBEBG=");
  const long long pfeil = farbeSchrift(caption, -1, "/PFEIL=");
  Value picture(-1);
  if (caption.find("/BMP=") != std::string::npos) {
    // The value is read from the untouched original, then the switch and its value are cut from
    // the working caption together with the blanks left at the end.
    const std::string v = GetParameterWertVon(original, "/BMP=");
    picture = evalText(Value(v));
    const std::string cut = joined({"/BMP=", v});
    if (const std::size_t at = caption.find(cut); at != std::string::npos) caption.erase(at, cut.size());
    while (!caption.empty() && caption.back() == ' ') caption.pop_back();
  }
  if (kind == 1) {
    long long start = number("nFarbeSchrift");
    if (locked()) start = 7;
    // An active condition counts just when it is text. A result of .f. or 0 greys the button, any
    // other result leaves the colour alone.
    if (obj::len(e) >= 7 && obj::at(e, 7).isText()) {
      const Value active = evalText(obj::at(e, 7));
      if ((active.isLogical() && !active.logical()) || (active.isNumber() && active.asDouble() == 0)) start = 7;
    }
    // The grey 7 is merely the default here, so an entry with its own /FARBE= keeps that colour
    // even while locked or inactive.
    const long long colour = farbeSchrift(caption, start, "/FARBE=");
    std::string shown = caption;
    const char* align = "/graH/graV";
    // A leading ".<" or ".>" sets the text left or right and is not drawn: ".<Ende" shows "Ende"
    // at the left edge.
    if (beginsWith(caption, ".<")) {
      shown = caption.substr(2);
      align = "/graL/graV";
    } else if (beginsWith(caption, ".>")) {
      shown = caption.substr(2);
      align = "/graR/graV";
    }
    return Value::array({Value(colour), Value(shown), placement(xy(0, 0), xy(0, 0), align)});
  }
  if (kind == 2 && pfeil > 0) {
    const long long colour = farbeSchrift(caption, number("nFarbeSchrift"), "/FARBE=");
    // Numbers above 10 fill the whole button, smaller ones are drawn as a small sign near the
    // corner.
    if (pfeil > 10) return Value::array({Value(colour), Value(pfeil), placement(xy(0, 0), var("aPBSize"))});
    return Value::array({Value(colour), Value(pfeil), placement(xy(0.8, 0.2), xy(3, 2))});
  }
  if (kind == 3) {
    bool checked = false;
    // The variable is compared just for entries with at least six elements, although the sixth is
    // not read here.
    if (obj::len(e) > 5 && !obj::at(e, 4).isNil() && !obj::at(e, 5).isNil())
      checked = sameValue(evalText(obj::at(e, 4)), obj::at(e, 5), false);
    // The second chance applies to menus with /CHECKBOX=ON: the button whose command gives exactly
    // the value of cMacro is marked.
    if (!checked && text("cBefehlPara").find("/CHECKBOX=ON") != std::string::npos)
      checked = sameValue(evalText(var("cMacro")), evalText(obj::at(e, 3)), true);
    return Value::array({Value(checked ? haken : -1), Value(true), placement(xy(0.6, 0), xy(1, 0.7), "/V")});
  }
  if (kind == 9) return Value::array({picture, Value(""), placement(xy(0, 0), xy(1, 2), "/O/V")});
  return Value::array({Value(-1), Value("")});
}

Value EmaskMenu::menuGet(const Value& request, const Value&, Value n) {
  // In a menu with one entry any button number means that entry.
  if (entries() == 1 && n.isNumber()) n = Value(1);
  const std::string r = textOf(request);
  const long long k = static_cast<long long>(numOf(n, 0));
  const long long focusColour = number("nPBFocusFarbe");
  // setAktTaste(0) changes nothing and answers the selected button's place, or 0 when the
  // selection is on another page. The test k > 0 keeps that 0 from matching a request without a
  // valid number.
  const bool current = n.isNumber() && k == setAktTaste(0) && k > 0;
  if (r == "TEXT") return menuText(k, 1);
  if (r == "PFEIL") return menuText(k, 2);
  if (r == "HAKEN") return menuText(k, 3);
  if (r == "BITMAP") return menuText(k, 9);
  if (r == "RAHMEN") {
    const long long mode = number("nModus");
    if (mode == 5 || mode == 6 || text("cBefehlPara").find("/Rahmen=off") != std::string::npos) {
      if (current) return Value::array({Value(3), Value(focusColour), Value(0), Value(0), Value(focusColour)});
      return Value::array({Value(0), Value(6), Value(0), Value(0), Value(0)});
    }
    // The order ranks the frames: the selected button first, then the focus frame, then the
    // entry's own background, and last the plain frame 1.
    if (current && mode > 2 && !hideOn())
      return Value::array({Value(1), Value(10), Value(0), Value(0), Value(focusColour)});
    if (mode > 2 && number("nPBFocusRahmen") == k) return Value::array({Value(3), Value(1), Value(0), Value(0), Value(0)});
    const long long p = k + number("nDispSeite") * number("nDispMaxAnzahl");
    long long bg = 0;
    if (p >= 1 && p <= entries()) {
      std::string caption = textOf(obj::at(entry(p), 1));
      bg = farbeSchrift(caption, 0, "/FARBEBG=");
    }
    if (bg > 0) return Value::array({Value(1), Value(10), Value(0), Value(0), Value(bg)});
    return Value(1);
  }
  if (r == "PBCLICK") return setPB(n, 1);
  if (r == "NAVCLICK") {
    // The focus moves before the key is handled. Button 0 makes sure that turning a page presses
    // nothing.
    fields::focusOn(self());
    return keyBoardSteuerung(n, 0);
  }
  if (r == "NAV") {
    const std::string sign = textOf(n);
    const long long page = number("nDispSeite"), per = number("nDispMaxAnzahl");
    // With 12 entries and five per page, ">" dims on page 2, since 3 * 5 reaches 12.
    const bool dim = (sign == "<" && page == 0) || (sign == ">" && (page + 1) * per >= entries());
    return Value::array({Value(dim ? 7 : 1), n, Value("/graH/graV"), Value(), Value("+2")});
  }
  if (r == "PUNKTE") {
    const Value where = placement(xy(0, 0), xy(1, 1), "/V/H");
    // Dots count from 1 and pages from 0, so dot 1 stands for page 0.
    if (k - 1 == number("nDispSeite")) return Value::array({Value(focusColour), Value(0), where});
    return Value::array({Value(7), Value(2), where});
  }
  if (r == "PUNKTECLICK") {
    // Page and place are set before the refresh, which draws from them. The first button is
    // pressed just with /FUNKTION=on.
    setVar("nDispSeite", Value(k - 1));
    setVar("nDispAktTaste", Value(1));
    reFresh();
    fields::focusOn(self());
    if (para("/FUNKTION=") == "on") return setPB(Value(1), 1);
    return self();
  }
  if (r == "BROWSER") return Value::array({Value(current ? focusColour : -1), Value(0)});
  if (r == "MENUFARBE") {
    const Value c = var("cSicMacroFarbe");
    if (c.isNil()) return Value();
    return Value::array({evalText(c), Value(0)});
  }
  if (r == "MENURAHMEN") {
    // In mode 4 the focus frame takes precedence over a frame given by /MENURAHMEN=.
    if (number("nModus") == 4 && fields::hasFocus(self()))
      return Value::array({obj::member(var("oEmask"), "nFocusFarbe"), Value(3)});
    const std::string frame = para("/MENURAHMEN=");
    if (!frame.empty()) return evalText(Value(frame));
    return Value();
  }
  return self();
}

Value EmaskMenu::createForm(const std::string& kind, const Value& subs, const Value& parent, const Value& passOn) {
  const std::string t = menuFormText(kind, subs, hideOn(), var("cAddZusatz"), text("cMacroFarbe"));
  if (t.empty()) return Value();
  const Value ini = INIRead(t);
  // These three kinds are handed back as definitions that have been read but not built. For the
  // other kinds the first object made is returned, and a kind without any form text gives nil.
  if (kind == "MENUPB" || kind == "PUNKTE" || kind == "BROWSER") return ini;
  const Value made = obj::call(formOf(*this), "createObjekte", {ini, Value(1), parent, passOn, Value(false)});
  return obj::at(made, 1);
}

}  // namespace qx::knopfmenue
