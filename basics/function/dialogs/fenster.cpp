// Foreign windows, focus and drop zones (see fenster.h).
#include "basics/function/dialogs/fenster.h"

#include <algorithm>
#include <cctype>

#include "platform/gui/part.h"
#include "platform/gui/runtime.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;

namespace {

// A title takes part in the search with at most this many characters, as
// the title buffer of the search holds 70 with its closing NUL.
constexpr std::size_t kTitleBuffer = 70;

gui::PartRef windowOf(long long handle) {
  for (const gui::PartRef& p : gui::desktop()->childList())
    if (p && p->id == handle && p->status() == 1) return p;
  return nullptr;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

long long numberOr0(const Value& v) { return v.isNumber() ? lang::args::wholeNumber(v, 0) : 0; }

// Is the property there?  Reading an unknown member raises, through the
// error block (a form run over a window without a main dialog paid that
// for every start): a member the object does not have is not read.
bool readMember(const Value& object, std::string_view name, Value& out) {
  if (!object.isObject() || !lang::isMemberVar(object, name)) return false;
  try {
    out = lang::objectGet(object, name);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool zoneOn(const Value& window) {
  Value z;
  return readMember(window, "dropZone", z) && z.isLogical() && z.logical();
}

}  // namespace

std::vector<long long> topLevelHandles() {
  std::vector<long long> out;
  for (const gui::PartRef& p : gui::desktop()->childList())
    if (p && p->status() == 1) out.push_back(p->id);
  return out;
}

std::string windowTitle(long long handle) {
  gui::PartRef p = windowOf(handle);
  return p ? p->captionText() : std::string();
}

bool setForegroundWindow(long long handle) {
  gui::PartRef p = windowOf(handle);
  if (!p) return false;
  p->toFront();
  gui::setActiveWindow(p);
  return true;
}

// EnumWindows(callback, parameter): calls the callback (a code block or the
// name of a function) with each top-level window's handle and the parameter
// until it answers 0.  A callback of any other kind (a native address) can
// not be called here: 0, the failure of the desktop function.
QX_FUNCTION(EnumWindows) {
  Value cb = args[0];
  if (!cb.isBlock() && !(cb.isText() && lang::isFunction(cb.text()))) return Value(0);
  for (long long h : topLevelHandles()) {
    Value r = cb.isBlock() ? lang::evalBlock(cb, lang::ArgList{Value(h), args[1]})
                           : lang::callFunction(cb.text(), {Value(h), args[1]});
    if (r.isNumber() && r.asDouble() == 0) break;
  }
  return Value(1);
}

// GetWindowTextA(handle, @buffer, size): at most size - 1 characters of the
// title followed by a NUL into the buffer; returns the number copied.
QX_FUNCTION(GetWindowTextA) {
  long long size = numberOr0(args[2]);
  if (size <= 0) return Value(0);
  std::string title = windowTitle(numberOr0(args[0]));
  title.resize(std::min<std::size_t>(title.size(), static_cast<std::size_t>(size - 1)));
  Value& buffer = args.ref(1);
  std::string b = buffer.isText() ? buffer.text() : std::string();
  if (b.size() < title.size() + 1) b.resize(title.size() + 1, ' ');
  b.replace(0, title.size(), title);
  b[title.size()] = '\0';
  buffer = Value(b);
  return Value(static_cast<long long>(title.size()));
}

QX_FUNCTION(SetForegroundWindow) { return Value(setForegroundWindow(numberOr0(args[0])) ? 1 : 0); }

// The enumeration callback of QxSetAppFocus: reads the search texts and
// notes the handle in the caller's privates cSuche1, cSuche2, nWindowHandle.
QX_FUNCTION(wGetWinHandleFromTitleCallBack) {
  std::string title = upper(windowTitle(numberOr0(args[0])));
  title.resize(std::min(title.size(), kTitleBuffer - 1));
  Value s1, s2;
  lang::tryGetVariable("cSuche1", s1);
  lang::tryGetVariable("cSuche2", s2);
  const std::string a = s1.isText() ? s1.text() : std::string();
  const std::string b = s2.isText() ? s2.text() : std::string();
  if (title.find(a) != std::string::npos && (b.empty() || title.find(b) != std::string::npos)) {
    lang::setVariable("nWindowHandle", args[0]);
    return Value(0);
  }
  return Value(1);
}

bool QxSetAppFocus(std::string_view title, std::string_view document) {
  std::string doc(document);
  if (std::size_t bs = doc.rfind('\\'); bs != std::string::npos) doc = doc.substr(bs + 1);
  lang::PrivateScope scope;
  lang::declarePrivate("cSuche1", Value(upper(std::string(title))));
  lang::declarePrivate("cSuche2", Value(upper(doc)));
  lang::declarePrivate("nWindowHandle", Value(0));
  lang::callFunction("EnumWindows", {Value("wGetWinHandleFromTitleCallBack"), Value(0)});
  Value found;
  lang::tryGetVariable("nWindowHandle", found);
  if (numberOr0(found) > 0) setForegroundWindow(numberOr0(found));
  return true;
}

QX_FUNCTION(QxSetAppFocus) {
  std::string title = args.size() > 0 && args[0].isText() ? args[0].text() : std::string("Microsoft Word");
  std::string doc = args.size() > 1 && args[1].isText() ? args[1].text() : std::string();
  return Value(QxSetAppFocus(title, doc));
}

Value Off_DragDrop_Zone(const Value& window) {
  bool own = false, haupt = false;
  if (window.isObject()) {
    if (zoneOn(window)) {
      lang::objectSet(window, "dropZone", Value(false));
      own = true;
    }
    Value dlg;
    if (readMember(window, "HauptDialog", dlg) && dlg.isObject() && zoneOn(dlg)) {
      lang::objectSet(dlg, "dropZone", Value(false));
      haupt = true;
    }
  }
  return Value::array({Value(own), Value(haupt)});
}

bool On_DragDrop_Zone(const Value& window, const Value& zone) {
  if (!window.isObject()) return false;
  auto on = [&](std::size_t i) {
    if (!zone.isArray() || zone.arr().items.size() <= i) return false;
    const Value& v = zone.arr().items[i];
    return v.isLogical() && v.logical();
  };
  if (on(0)) lang::objectSet(window, "dropZone", Value(true));
  if (on(1)) {
    Value dlg;
    if (readMember(window, "HauptDialog", dlg) && dlg.isObject()) lang::objectSet(dlg, "dropZone", Value(true));
  }
  return true;
}

QX_FUNCTION(Off_DragDrop_Zone) { return Off_DragDrop_Zone(args[0]); }
QX_FUNCTION(On_DragDrop_Zone) { return Value(On_DragDrop_Zone(args[0], args[1])); }

}  // namespace qx
