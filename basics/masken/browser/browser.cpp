// The class MVBrowser, its members and methods as expressions see them, and
// the two functions through which the element builders create a browser and
// bind its elements.
#include "basics/masken/browser/browser.h"

#include <mutex>

#include "basics/function/ini/ini.h"
#include "basics/masken/browser/intern.h"
#include "basics/masken/forms/farben.h"
#include "platform/lang/args.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::browser {

// ---- shared helpers (intern.h) ---------------------------------------------------

std::string rtrim(std::string_view s) {
  // Only blanks count, so tabs and line ends stay. An empty or all-blank text has no last
  // character to keep and gives "".
  const std::size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// The front is cut first and rtrim does the rest: " br " has its first character at 1, "br "
// remains, and the result is "br". Browser_Create relies on this to find a section whose name was
// passed with blanks around it.
std::string trim(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : rtrim(s.substr(b));
}

// The result is an array in every case, empty when the element has no childList or returns
// something else, so callers can take its length without a check of their own.
Value childrenOf(const Value& element) {
  if (!forms::obj::hasMethod(element, "childList")) return Value::newArray();
  Value c = call(element, "childList");
  return c.isArray() ? c : Value::newArray();
}

// An element counts as painted only when its aPaint is an array with at least one entry; a missing
// member or an empty array means no.
bool isPainted(const Value& element) {
  const Value p = member(element, "aPaint");
  return p.isArray() && !p.arr().items.empty();
}

// The block holds the browser weakly, so a block kept by one of the browser's own elements does
// not keep the browser alive. When the browser is gone the block answers nil. While f runs, the
// locked reference keeps the object alive, even if f itself drops the last other reference.
Value blockFor(MVBrowser& b, std::function<Value(MVBrowser&, lang::Args&)> f) {
  std::weak_ptr<lang::Object> weak = b.shared_from_this();
  return Value(lang::makeBlock([weak, f = std::move(f)](lang::Args& a) -> Value {
    auto strong = weak.lock();
    if (!strong) return Value();
    return f(static_cast<MVBrowser&>(*strong), a);
  }));
}

// The section is chosen by nRubrikNr, the 1-based position in aProjINI that Browser_Create finds.
// It stays 0 when no section matches, which is why Browser_Create tests it before asking for a
// key.
Value keyValue(const MVBrowser& b, std::string_view key) { return INIFind(b.aProjINI, b.nRubrikNr, key); }
double keyNumber(const MVBrowser& b, std::string_view key) {
  return num(INIFindNum(b.aProjINI, b.nRubrikNr, key));
}
std::string keyText(const MVBrowser& b, std::string_view key) { return INIFindOhne(b.aProjINI, b.nRubrikNr, key); }

// Whether the variable exists is not reported. Callers test the type of what they get, as init
// does with isArray for the form settings.
Value variable(std::string_view name) {
  Value v;
  lang::tryGetVariable(name, v);
  return v;
}

// An existing variable is assigned in whatever scope it has. Only a missing one is declared, and
// as public, so that it outlives the function that set it.
void setLastKey(long long key) {
  if (lang::variableExists("n_lkey"))
    lang::setVariable("n_lkey", Value(key));
  else
    lang::declarePublic("n_lkey", Value(key));
}

// The guard is made before the area is switched and lives until the evaluated value is ready, so
// the switch is confined to this call, also when the evaluation throws. An empty alias evaluates
// in the area selected at the moment.
Value evalIn(const std::string& alias, const std::string& text) {
  table::KeepArea keep;
  if (!alias.empty()) table::selectArea(alias);
  return lang::eval(text);
}

// A number without a colour code becomes nil, so callers can tell "no colour" from a colour whose
// code is 0.
Value colourOfNumber(const Value& number) {
  std::optional<int> c = forms::maskColourCode(number);
  return c ? Value(static_cast<long long>(*c)) : Value();
}

// Blank text yields nil and is never evaluated. Unlike evalIn, this does not switch to the
// browser's table, so field names in the text refer to the selected area.
Value colourOfExpr(const std::string& text) {
  if (trim(text).empty()) return Value();
  return colourOfNumber(lang::eval(text));
}

std::int64_t milliseconds() { return static_cast<std::int64_t>(lang::clock().nowMs()); }

// ---- the class ---------------------------------------------------------------------

void MVBrowser::init() {
  // Browser_Create calls this straight after making the object, and expressions can reach it as
  // the method "init". Run again on a browser in use, it drops the bound elements, the loaded rows
  // and the markings.
  cRubrik = Value("");
  nRubrikNr = Value(0);
  aProjINI = Value::newArray();
  oDialog = oDisplay = oDisplayDaten = oKopfDaten = oStaticBefehle = oHScroll = oVScroll = Value();
  nVScrollGroesse = nVScrollStart = nVScrollEnde = Value(0);
  iVScrollBarAktiv = Value(false);
  // The starting type decides how binding works later: Browser_SetMemberVar normally appends to a
  // member that holds an array and replaces one that does not. Starting this member as nil would
  // leave only the last row element bound.
  aObjZeilen = Value::newArray();
  aObjZeilenSpalten = Value::newArray();
  aDaten = Value::newArray();
  nAktZeiger = Value();
  nStartElement = nMaxDisplayZeilen = nMaxCursorZeilen = Value(0);
  nStopZeile = Value(9999);
  DeAktiv = Value(false);
  aAktCursorPosition = arr({Value(0), Value(0)});
  aTastaturFolge = Value::newArray();
  cAlias = cBedingung = cSeek = nStartIndexOrder = cFilter = nSicRecno = nSicIndexNr = cSicAlias = Value();
  nIndexOrder = nStartRecno = nEndeRecno = Value(0);
  aSortSchalter = arr({Value(0), Value(), Value(""), Value(0), Value()});
  aSortCaption = Value();
  cSpaltenInfo = Value::newArray();
  aRefreshCursorObjekte = Value::newArray();
  aBefehle = Value::newArray();
  aKopfSortierung = Value::newArray();
  xfinder = Value(false);
  axFinderInfo = Value();
  nXfinderIndex = Value(0);
  QxIndex = Value(false);
  cQxIndex_Feld = Value("");
  cCursorfunktion = Value();
  aMarkierung = Value::newArray();
  okBrowserBalken = Value(true);
  aPaint = Value::newArray();
  nNr = nStatus = Value(0);
  // Row stripes: the setting of the form runtime, none when it is missing.
  Value settings = variable("AP_Projekt");
  aInvert = settings.isArray() ? INIFind(settings, Value("PARAMETER"), "BROWSER-INVERT") : Value();
  // Only an array or a logical is usable as a stripe setting; anything else becomes an empty
  // array. Browser_Create may still override it from the browser's own section.
  if (!aInvert.isArray() && !aInvert.isLogical()) aInvert = Value::newArray();
  aBalkenFarbe = arr({Value(1), Value(17), Value(1)});
  aLfdNr = aAutoSeek = Value();
  oProjekt = Value();
  // 0 means "not chosen yet": oVScroll_Range then sets 1000000 for a server engine and 50000
  // otherwise. A value assigned before that call is kept.
  nMaxAnzVscroll = Value(0);
  // These two are not declared in the class below, so expressions cannot read or set them.
  tempOrderBag.clear();
  resultFile.clear();
}

void MVBrowser::refreshCursorObjects() {
  // The local Value holds on to the list, so a Refresh that assigns a new list to the member does
  // not disturb this loop. A nil entry stands for the browser itself.
  const Value objects = aRefreshCursorObjekte;
  for (std::size_t i = 1; i <= len(objects); ++i) {
    const Value o = at(objects, i);
    call(o.isNil() ? self() : o, "Refresh");
  }
}

// Gives null both for a value that is no object and for an object of another class. The pointer
// owns nothing and is valid only while some Value still holds the object.
MVBrowser* browserOf(const Value& v) {
  if (!v.isObject()) return nullptr;
  return dynamic_cast<MVBrowser*>(v.object().get());
}

namespace {

void declareClass() {
  lang::ClassBuilder<MVBrowser> b("MVBrowser");
  // oDialog and oProjekt are not plain Values but holders read with get(), so they need accessors
  // where the other members are bound directly.
  b.member("cRubrik", &MVBrowser::cRubrik)
      .member("nRubrikNr", &MVBrowser::nRubrikNr)
      .member("aProjINI", &MVBrowser::aProjINI)
      .property(
          "oDialog", [](MVBrowser& o) { return o.oDialog.get(); },
          [](MVBrowser& o, const Value& v) { o.oDialog = v; })
      .member("oDisplay", &MVBrowser::oDisplay)
      .member("oDisplayDaten", &MVBrowser::oDisplayDaten)
      .member("oKopfDaten", &MVBrowser::oKopfDaten)
      .member("oStaticBefehle", &MVBrowser::oStaticBefehle)
      .member("oHScroll", &MVBrowser::oHScroll)
      .member("oVScroll", &MVBrowser::oVScroll)
      .member("nVScrollGroesse", &MVBrowser::nVScrollGroesse)
      .member("nVScrollStart", &MVBrowser::nVScrollStart)
      .member("nVScrollEnde", &MVBrowser::nVScrollEnde)
      .member("iVScrollBarAktiv", &MVBrowser::iVScrollBarAktiv)
      .member("aObjZeilen", &MVBrowser::aObjZeilen)
      .member("aObjZeilenSpalten", &MVBrowser::aObjZeilenSpalten)
      .member("aDaten", &MVBrowser::aDaten)
      .member("nAktZeiger", &MVBrowser::nAktZeiger)
      .member("nStartElement", &MVBrowser::nStartElement)
      .member("nMaxDisplayZeilen", &MVBrowser::nMaxDisplayZeilen)
      .member("nMaxCursorZeilen", &MVBrowser::nMaxCursorZeilen)
      .member("nStopZeile", &MVBrowser::nStopZeile)
      .member("DeAktiv", &MVBrowser::DeAktiv)
      .member("aAktCursorPosition", &MVBrowser::aAktCursorPosition)
      .member("aTastaturFolge", &MVBrowser::aTastaturFolge)
      .member("cAlias", &MVBrowser::cAlias)
      .member("cBedingung", &MVBrowser::cBedingung)
      .member("cSeek", &MVBrowser::cSeek)
      .member("nStartIndexOrder", &MVBrowser::nStartIndexOrder)
      .member("nIndexOrder", &MVBrowser::nIndexOrder)
      .member("cFilter", &MVBrowser::cFilter)
      .member("nSicRecno", &MVBrowser::nSicRecno)
      .member("nSicIndexNr", &MVBrowser::nSicIndexNr)
      .member("cSicAlias", &MVBrowser::cSicAlias)
      .member("nStartRecno", &MVBrowser::nStartRecno)
      .member("nEndeRecno", &MVBrowser::nEndeRecno)
      .member("aSortSchalter", &MVBrowser::aSortSchalter)
      .member("aSortCaption", &MVBrowser::aSortCaption)
      .member("cSpaltenInfo", &MVBrowser::cSpaltenInfo)
      .member("aRefreshCursorObjekte", &MVBrowser::aRefreshCursorObjekte)
      .member("aBefehle", &MVBrowser::aBefehle)
      .member("aKopfSortierung", &MVBrowser::aKopfSortierung)
      .member("xfinder", &MVBrowser::xfinder)
      .member("axFinderInfo", &MVBrowser::axFinderInfo)
      .member("nXfinderIndex", &MVBrowser::nXfinderIndex)
      .member("QxIndex", &MVBrowser::QxIndex)
      .member("cQxIndex_Feld", &MVBrowser::cQxIndex_Feld)
      .member("cCursorfunktion", &MVBrowser::cCursorfunktion)
      .member("aMarkierung", &MVBrowser::aMarkierung)
      .member("okBrowserBalken", &MVBrowser::okBrowserBalken)
      .member("aPaint", &MVBrowser::aPaint)
      .member("nNr", &MVBrowser::nNr)
      .member("nStatus", &MVBrowser::nStatus)
      .member("aInvert", &MVBrowser::aInvert)
      .member("aBalkenFarbe", &MVBrowser::aBalkenFarbe)
      .member("aLfdNr", &MVBrowser::aLfdNr)
      .member("aAutoSeek", &MVBrowser::aAutoSeek)
      .property(
          "oProjekt", [](MVBrowser& o) { return o.oProjekt.get(); },
          [](MVBrowser& o, const Value& v) { o.oProjekt = v; })
      .member("nMaxAnzVscroll", &MVBrowser::nMaxAnzVscroll);

  b.method("init", [](MVBrowser& o, lang::Args&) {
    o.init();
    return o.self();
  });
  b.method("Datenladen", [](MVBrowser& o, lang::Args& a) {
    // The cursor and roll arguments go in as local copies that the load may change. They are
    // written back only where the caller passed a reference; for a plain value the change is
    // dropped.
    Value cursor = a[1], roll = a[2];
    Value r = o.Datenladen(a[0], cursor, roll, a[3].isTrue());
    if (a.isByRef(1)) a.ref(1) = cursor;
    if (a.isByRef(2)) a.ref(2) = roll;
    return r;
  });
  b.method("SeekAnfang", [](MVBrowser& o, lang::Args& a) {
    o.SeekAnfang(a[0].isTrue());
    return Value();
  });
  // The result is the record number of the last row in the range, or 0 when no record passes
  // condition and filter. The table is left where the search stopped, not where it stood before.
  b.method("SeekEnde", [](MVBrowser& o, lang::Args&) { return Value(o.SeekEnde()); });
  // This must run before the next two, which use the size and start it stores. With an index and
  // keys 11 to 40 the size is 40 - 11 + 1 = 30, and the record with key 15 is at position 15 - (11
  // - 1) = 5. A size of 3 is read as the fixed bar: the position is then 2 and oVScroll_Go does
  // nothing.
  b.method("oVScroll_Range", [](MVBrowser& o, lang::Args&) { return Value(o.oVScroll_Range()); });
  b.method("oVScroll_CurrentPos", [](MVBrowser& o, lang::Args&) { return Value(o.oVScroll_CurrentPos()); });
  b.method("oVScroll_Go", [](MVBrowser& o, lang::Args& a) { return Value(o.oVScroll_Go(num(a[0]))); });
  // The cursor function runs in the area selected at the moment, not through evalIn, and its
  // result is dropped.
  b.method("refresh", [](MVBrowser& o, lang::Args&) {
    const std::string f = txt(o.cCursorfunktion);
    if (!trim(f).empty()) lang::eval(f);
    return Value();
  });
  // This passes on the filter's own value, not just yes or no: a text result has already become
  // true, other types come through unchanged. Row checks in C++ use passes(), which accepts only a
  // true value.
  b.method("filter", [](MVBrowser& o, lang::Args&) { return o.filterValue(); });
  b.method("SortDisplayReset", [](MVBrowser& o, lang::Args&) {
    o.SortDisplayReset();
    return Value();
  });
  b.method("SetIndex", [](MVBrowser& o, lang::Args&) { return Value(o.SetIndex()); });
  b.method("RowSeek", [](MVBrowser& o, lang::Args& a) { return Value(o.RowSeek(a[0], a[1])); });
  b.method("sort", [](MVBrowser& o, lang::Args& a) { return Value(o.sort(a)); });
  // Returns a block for later use instead of sorting now. The column n is copied into the block,
  // and the block's third argument becomes the second argument of sort. The call goes by name
  // through the class, so sort receives an ordinary argument list.
  b.method("_Sort", [](MVBrowser& o, lang::Args& a) {
    const Value n = a[0];
    return blockFor(o, [n](MVBrowser& br, lang::Args& c) {
      Value self = br.self();
      return call(self, "sort", {n, c[2], Value(false), Value(), Value(), Value(), Value(true)});
    });
  });
  b.method("RefreshCelle", [](MVBrowser& o, lang::Args& a) {
    return Value(o.RefreshCelle(a[0], inum(a[1]), inum(a[2]), a[3].isTrue()));
  });
  b.method("Inverse", [](MVBrowser& o, lang::Args& a) {
    return Value(o.Inverse(a[0], a[1].isTrue(), a[2], a[3], a[4], a[5], a[6], a[7]));
  });
  b.method("ZeileInverse", [](MVBrowser& o, lang::Args& a) { return Value(o.ZeileInverse(a[0], a[1], a[2])); });
  b.method("CursorNavigation", [](MVBrowser& o, lang::Args& a) {
    return Value(o.CursorNavigation(a[0], a[1], a[2]));
  });
  // blockFor does not fit here because the target may be another object than this browser, so the
  // block keeps its own weak reference and calls by name. The block's first argument is a position
  // pair: {120, 45} becomes CursorNavigation(120, 0, 45).
  b.method("_CursorNavigation", [](MVBrowser& o, lang::Args& a) {
    Value target = a[0].isObject() ? a[0] : o.self();
    std::weak_ptr<lang::Object> weak = target.object();
    return Value(lang::makeBlock([weak](lang::Args& c) -> Value {
      auto strong = weak.lock();
      if (!strong) return Value();
      const Value pos = c[0];
      return call(Value(strong), "CursorNavigation", {at(pos, 1), Value(0), at(pos, 2)});
    }));
  });
  b.method("Steuerung", [](MVBrowser& o, lang::Args& a) {
    o.Steuerung(a[0]);
    return Value();
  });
  b.method("LinkeMausKlick", [](MVBrowser& o, lang::Args& a) {
    o.LinkeMausKlick(a[0], inum(a[1]), inum(a[2]));
    return Value();
  });
  // All four values are fixed when the block is made. The block's third argument is added as the
  // fifth argument of Befehle, the place of the button whose pressed look is set and taken back.
  b.method("_Befehle", [](MVBrowser& o, lang::Args& a) {
    const Value k = a[0], f = a[1], mode = a[2], n = a[3];
    return blockFor(o, [k, f, mode, n](MVBrowser& br, lang::Args& c) {
      return call(br.self(), "Befehle", {k, f, mode, n, c[2]});
    });
  });
  b.method("Befehle", [](MVBrowser& o, lang::Args& a) { return Value(o.Befehle(a)); });
  b.method("ReFreshPB", [](MVBrowser& o, lang::Args& a) {
    const Value kids = childrenOf(o.oStaticBefehle);
    // Numbers count from 1. The range is checked before the conversion to an unsigned index, where
    // a negative number would turn into a huge one. With three children, 0, 4 or a text does
    // nothing.
    if (o.oStaticBefehle.isObject() && a[0].isNumber() && num(a[0]) >= 1 && num(a[0]) <= len(kids))
      call(at(kids, static_cast<std::size_t>(a[0].asInt())), "Refresh");
    return Value();
  });
  b.method("SatzPositionierung", [](MVBrowser& o, lang::Args& a) { return o.SatzPositionierung(a[0].isTrue()); });
  b.method("GoTo", [](MVBrowser& o, lang::Args& a) {
    o.GoTo(a[0]);
    return Value();
  });
  b.method("Gesture", [](MVBrowser& o, lang::Args&) {
    o.Gesture();
    return Value();
  });
  b.classMethod("INITCLASS", [](lang::Args&) { return Value(); });
  b.build();
}

}  // namespace

void ensureBrowserClass() {
  // The class can be asked for through the deferred hook or through Browser_Create, possibly on
  // several threads. call_once lets one caller declare it while the others wait; if the
  // declaration throws, the next caller tries again.
  static std::once_flag once;
  std::call_once(once, declareClass);
}

namespace {
// (built when first asked for)
[[maybe_unused]] const bool kDeclared = (lang::deferClasses({"MVBrowser"}, &ensureBrowserClass), true);
}

// Reserves a number in the form's list, builds and initialises the object, links it with form and
// element, and then looks up its section. The returned number is the one given, which can differ
// from the one asked for, so callers must go on with the result.
Value Browser_Create(const Value& nNrArg, const Value& oProjekt, const Value& cRubrikArg, const Value& oObj) {
  // Must come before findClass below, whose result is used at once.
  ensureBrowserClass();
  // The list is created on first use and stored in the form before it is filled. The later changes
  // go straight into the array without another setMember, so they rely on the form and this
  // function sharing the same array.
  Value browsers = member(oProjekt, "aBrowser");
  if (!browsers.isArray()) {
    browsers = Value::newArray();
    setMember(oProjekt, "aBrowser", browsers);
  }
  // With one browser present, asking for 1 gives 2. Asking for 5 when two exist keeps 5, and the
  // list grows to five entries with 3 and 4 left nil, so whoever walks the list must expect gaps.
  long long n = inum(nNrArg);
  const long long count = static_cast<long long>(len(browsers));
  if (n <= count) n = count + 1;  // never overwrite a browser
  while (static_cast<long long>(len(browsers)) < n) browsers.arr().items.emplace_back();
  // This makes the new browser the target of the Browser_SetMemberVar calls that follow, so its
  // elements must be bound before the next browser is created.
  setMember(oProjekt, "nNrAktBrowser", Value(n));

  const lang::ClassDef* def = lang::findClass("MVBrowser");
  lang::ObjectRef ref = def->instantiate();
  auto& b = static_cast<MVBrowser&>(*ref);
  // Has to run before the assignments below, because it resets every one of those members.
  b.init();
  b.cRubrik = Value(txt(cRubrikArg));
  b.aProjINI = member(oProjekt, "aProjINI");
  if (!b.aProjINI.isArray()) b.aProjINI = Value::newArray();
  b.nNr = Value(n);
  b.oDialog = oObj;
  b.oProjekt = oProjekt;
  // The loop above has made sure that this slot exists. The entry keeps the browser alive after
  // the local reference ends.
  browsers.arr().items[static_cast<std::size_t>(n - 1)] = Value(ref);
  setMember(oObj, "oBrowser", Value(ref));

  // The wanted name is trimmed and compared in upper case, so " br " finds BR. The first matching
  // section wins, and without a match nRubrikNr keeps the 0 from init.
  const std::string wanted = upper(trim(txt(cRubrikArg)));
  for (std::size_t i = 1; i <= len(b.aProjINI); ++i) {
    if (upper(txt(at(at(b.aProjINI, i), 1))) == wanted) {
      b.nRubrikNr = Value(static_cast<long long>(i));
      break;
    }
  }
  // An array in the section replaces the general stripe setting completely, a logical sets only
  // the first element, and anything else leaves the setting from init.
  const Value invert = b.nRubrikNr.asInt() > 0 ? keyValue(b, "INVERT") : Value();
  if (invert.isArray()) {
    b.aInvert = invert;
  } else if (invert.isLogical()) {
    // A logical or empty general setting has no first element to write to, so a three-part array
    // is put in place first. INVERT = .T. then gives {true, nil, nil}.
    if (!b.aInvert.isArray() || b.aInvert.arr().items.empty()) b.aInvert = arr({Value(false), Value(), Value()});
    b.aInvert.arr().items[0] = invert;
  }
  return Value(n);
}

void Browser_SetMemberVar(const Value& cMember, const Value& xInhalt, const Value& oProjekt, const Value& okAddArg) {
  // Leaving the argument out means append; only an explicit value other than true makes an array
  // member be replaced.
  const bool okAdd = okAddArg.isNil() || okAddArg.isTrue();
  const Value browsers = member(oProjekt, "aBrowser");
  const int n = inum(member(oProjekt, "nNrAktBrowser"));
  // Binding without a current browser is silently ignored, for example when nNrAktBrowser is 0 or
  // beyond the list.
  if (n <= 0 || n > static_cast<int>(len(browsers)) || !cMember.isText()) return;
  const Value b = at(browsers, static_cast<std::size_t>(n));
  if (!hasMember(b, cMember.text())) return;
  Value current = lang::objectGet(b, cMember.text());
  // Appending changes the array the member already holds, so nothing has to be written back.
  // Binding 8 to the empty aObjZeilen gives {8}, while binding 7 to oVScroll, which starts as nil,
  // replaces it with 7.
  if (current.isArray() && okAdd)
    current.arr().items.push_back(xInhalt);
  else
    lang::objectSet(b, cMember.text(), xInhalt);
}

// ---- registered functions ------------------------------------------------------

QX_FUNCTION(Browser_Create) { return Browser_Create(args[0], args[1], args[2], args[3]); }
QX_FUNCTION(Browser_SetMemberVar) {
  Browser_SetMemberVar(args[0], args[1], args[2], args[3]);
  return Value();
}
// The start changes nNrAktBrowser from the browser created last to the first one that may be
// current, or to 0 if there is none. Elements therefore have to be bound before it.
QX_FUNCTION(Browser_Start) {
  Browser_Start(args[0], args[1]);
  return Value();
}
// The markings are handed to the form's aBrowserMarkierung here, so the form must read them after
// this call if the next start is to apply them.
QX_FUNCTION(Browser_Ende) {
  Browser_Ende(args[0]);
  return Value();
}

}  // namespace qx::browser
