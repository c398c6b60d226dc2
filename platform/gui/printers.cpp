/*
 * Keeps one process-wide list of printer names and lets expressions bind an object to an entry.
 * The class's methods work on copies from installedPrinters(), while setInstalledPrinters()
 * replaces the whole list under the same mutex. A bound object holds only the name, so a later
 * list change does not unbind it.
 */
#include "platform/gui/printers.h"

#include <mutex>

#include "platform/lang/args.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/registry.h"

namespace qx::gui {

using lang::Value;

namespace {
std::mutex printersMutex;
// Hands out a reference to the shared list, so callers hold printersMutex while using it. Never
// freed, so it outlives static destruction.
std::vector<std::string>& printers() {
  static auto* p = new std::vector<std::string>{"PDF"};
  return *p;
}

Value names() {
  Value a = Value::newArray();
  for (const std::string& n : installedPrinters()) a.arr().items.push_back(Value(n));
  return a;
}

void declare() {
  lang::ClassBuilder<Printer> b("GuiPrinter");
  b.method("create", [](Printer& p, lang::Args& a) -> Value {
    const std::vector<std::string> all = installedPrinters();
    if (all.empty()) return Value();
    if (!a[0].isText() || a[0].text().empty()) {
      p.name = all.front();
    } else {
      bool found = false;
      // The match is exact and case-sensitive: "pdf" does not find "PDF". On a miss the object
      // keeps its earlier name.
      for (const std::string& n : all) found = found || n == a[0].text();
      if (!found) return Value();
      p.name = a[0].text();
    }
    return Value(p.shared_from_this());
  });
  b.method("destroy", [](Printer& p, lang::Args&) {
    p.name.clear();
    return Value(true);
  });
  b.method("list", [](Printer&, lang::Args&) { return names(); });
  b.method("paperSize", [](Printer&, lang::Args&) {
    // Right and top are edge positions, not sizes: 2100 - 50 = 2050 and 2970 - 50 = 2920.
    return Value::array({Value(Printer::kWidth), Value(Printer::kHeight), Value(Printer::kMargin),
                         Value(Printer::kMargin), Value(Printer::kWidth - Printer::kMargin),
                         Value(Printer::kHeight - Printer::kMargin)});
  });
  b.property("devName", [](Printer& p) { return Value(p.name); });
  b.property(
      "cargo", [](Printer& p) { return p.cargo; }, [](Printer& p, const Value& v) { p.cargo = v; });
  b.build();
}
// The comma expression makes the registration run during static initialisation.
const bool kDeclared = (lang::deferClasses({"GuiPrinter"}, [] { declare(); }), true);

}  // namespace

std::vector<std::string> installedPrinters() {
  std::lock_guard lock(printersMutex);
  // The copy is made before the lock is released.
  return printers();
}

void setInstalledPrinters(std::vector<std::string> n) {
  std::lock_guard lock(printersMutex);
  printers() = std::move(n);
}

// GuiTestPrinters(aNames): the installed printers from now on (an empty
// array: none); returns their number.
QX_FUNCTION(GuiTestPrinters) {
  if (!args[0].isArray()) lang::args::argError("GuiTestPrinters", args);
  std::vector<std::string> n;
  // Entries that are not text are skipped and not counted: {"A", 5} gives 1.
  for (const Value& v : args[0].arr().items)
    if (v.isText()) n.push_back(v.text());
  setInstalledPrinters(n);
  return Value(static_cast<long long>(n.size()));
}

}  // namespace qx::gui
