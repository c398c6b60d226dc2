// The print window class DRUCK: a small framed window showing that a print
// is running, with the program's title and the company's name, measured in
// character cells of the menu font.  The base library exports it; the
// prints themselves show the engine's box and the standard progress display.
#include <mutex>
#include <string>

#include "basics/function/ini/inimenu.h"
#include "platform/gui/controls.h"
#include "platform/gui/queue.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx {

namespace {

using lang::Value;

// The menu font: its name and the character cell (height, width).
struct Zelle {
  std::string schrift;
  double hoehe = 16, breite = 8;
};

Zelle menuZelle() {
  Zelle z;
  const Value m = INIMENU("H", "HAUPT", "");
  if (!m.isArray()) return z;
  const auto& e = m.arr().items;
  if (e.size() >= 1 && e[0].isText()) z.schrift = e[0].text();
  if (e.size() >= 3 && e[2].isNumber()) z.hoehe = e[2].asDouble();
  if (e.size() >= 4 && e[3].isNumber()) z.breite = e[3].asDouble();
  return z;
}

// The company's name from the system record, or nothing when the record
// cannot be reached.
std::string firmenName() {
  try {
    const Value v = lang::eval("sysdat->firma_name");
    if (!v.isText()) return {};
    std::string t = v.text();
    const std::size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
  } catch (const lang::RuntimeError&) {
    return {};
  }
}

const lang::ClassDef& druckKlasse() {
  static std::once_flag once;
  std::call_once(once, [] {
    lang::ClassBuilder<gui::Dialog> b("DRUCK");
    b.parent("GuiDialog");
    b.method("init", [](gui::Dialog& d, lang::Args& a) {
      const Zelle z = menuZelle();
      // Position and size are the class's own, whatever was passed.
      Value pp = a[4].isArray() ? a[4] : Value::array({});
      pp.arr().items.push_back(Value::array({Value(4), Value(15)}));
      lang::ArgList eigene{Value(), Value(), Value::array({Value(0), Value(2 * z.hoehe)}),
                           Value::array({Value(30 * z.breite), Value(6 * z.hoehe)}), pp, a[5]};
      d.init(eigene.args());
      d.drawingArea()->setColorBG(Value(15));
      {
        std::lock_guard lock(d.mutex);
        d.border = 2;
        d.icon = 100;
        d.taskList = true;
        d.titleBar = true;
      }
      d.setCaption(Value("DRUCK QX5-Win32 " + firmenName()));
      return d.self();
    });
    b.method("create", [](gui::Dialog& d, lang::Args& a) {
      const Zelle z = menuZelle();
      d.create(a);
      if (!z.schrift.empty()) d.drawingArea()->setFontName(z.schrift);
      gui::GuiThread::current().setAppWindow(d.ref());
      return d.self();
    });
    b.build();
  });
  return *lang::findClass("DRUCK");
}

}  // namespace

QX_FUNCTION(DRUCK) { return druckKlasse().classObject(); }

}  // namespace qx
