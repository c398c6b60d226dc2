// The engine's stand-in for tests and the switch between the engine of this
// system, the stand-in and no engine at all (LL_EngineProvider).
#include <map>
#include <mutex>

#include "basics/listlabel/binding.h"
#include "platform/lang/args.h"
#include "platform/lang/dll.h"
#include "platform/lang/registry.h"

namespace qx::bindung {

namespace {

namespace dll = lang::dll;

constexpr const char* kBibliotheken[] = {"CMLL23.DLL", "CMLS23.DLL", "CMLL21.DLL", "CMLS21.DLL",
                                         "CMLL18.DLL", "CMLS18.DLL", "CMLL15.DLL", "CMLS15.DLL",
                                         "CMLL11.DLL", "CMLS11.DLL"};

struct Aufzeichnung {
  std::mutex m;
  std::vector<Aufruf> aufrufe;
  std::map<std::pair<std::string, int>, int> vorbereitungen;
};
Aufzeichnung& aufzeichnung() {
  static Aufzeichnung* a = new Aufzeichnung;
  return *a;
}

// Answers every ordinal of its library with ordinal + 1000.
class Doppel final : public dll::Provider {
 public:
  explicit Doppel(std::string bibliothek) : bibliothek_(std::move(bibliothek)) {}
  dll::Entry entry(int ordinal) override {
    {
      Aufzeichnung& a = aufzeichnung();
      std::lock_guard lk(a.m);
      ++a.vorbereitungen[{bibliothek_, ordinal}];
    }
    return [bibliothek = bibliothek_, ordinal](std::span<const dll::Arg> args) -> std::int32_t {
      Aufruf r;
      r.bibliothek = bibliothek;
      r.ordinal = ordinal;
      for (std::size_t i = 0; i < args.size(); ++i) {
        r.argumente.push_back(*args[i].value);
        if (args[i].ref) r.perReferenz |= 1u << i;
      }
      const std::string antwort = std::to_string(ordinal + 1000);
      for (const dll::Arg& a : args) {
        if (!a.ref || !a.ref->isText()) continue;
        std::string& t = a.ref->text();
        t.replace(0, std::min(t.size(), antwort.size()), antwort.substr(0, std::min(t.size(), antwort.size())));
      }
      Aufzeichnung& a = aufzeichnung();
      std::lock_guard lk(a.m);
      a.aufrufe.push_back(std::move(r));
      return ordinal + 1000;
    };
  }

 private:
  std::string bibliothek_;
};

// The providers registered before the first switch, put back by "".
struct Vorher {
  std::mutex m;
  bool gemerkt = false;
  std::map<std::string, dll::ProviderRef> anbieter;
};
Vorher& vorher() {
  static Vorher* v = new Vorher;
  return *v;
}

}  // namespace

std::vector<Aufruf> doppelAufrufe() {
  Aufzeichnung& a = aufzeichnung();
  std::lock_guard lk(a.m);
  return a.aufrufe;
}

int doppelVorbereitungen(std::string_view bibliothek, int ordinal) {
  Aufzeichnung& a = aufzeichnung();
  std::lock_guard lk(a.m);
  auto it = a.vorbereitungen.find({std::string(bibliothek), ordinal});
  return it == a.vorbereitungen.end() ? 0 : it->second;
}

}  // namespace qx::bindung

namespace qx {

// LL_EngineProvider(cMode): who answers the engine's libraries from the
// next load on: "DOUBLE" the stand-in (its record cleared), "NONE" nobody
// (every ModuleInit fails), "" the providers registered by the system (the
// engine of this system for versions 23, 15 and 11).  Without an argument: the calls
// the stand-in recorded, {{cLibrary, nOrdinal, {arguments}}, ...}.
QX_FUNCTION(LL_EngineProvider) {
  using namespace bindung;
  if (args[0].isNil()) {
    Value r = Value::newArray();
    for (const Aufruf& a : doppelAufrufe())
      r.arr().items.push_back(Value::array({Value(a.bibliothek), Value(a.ordinal), Value::array(a.argumente)}));
    return r;
  }
  if (!args[0].isText()) lang::args::argError("LL_EngineProvider", args);
  const std::string art = lang::upperName(args[0].text());
  if (art != "" && art != "NONE" && art != "DOUBLE") lang::args::argError("LL_EngineProvider", args);
  Vorher& v = vorher();
  std::lock_guard lk(v.m);
  if (art.empty()) {
    if (v.gemerkt)
      for (const char* b : kBibliotheken) lang::dll::registerProvider(b, v.anbieter[b]);
    v.gemerkt = false;
    v.anbieter.clear();
    return Value(true);
  }
  if (!v.gemerkt) {
    for (const char* b : kBibliotheken) v.anbieter[b] = lang::dll::provider(b);
    v.gemerkt = true;
  }
  if (art == "DOUBLE") {
    Aufzeichnung& a = aufzeichnung();
    std::lock_guard la(a.m);
    a.aufrufe.clear();
    a.vorbereitungen.clear();
  }
  for (const char* b : kBibliotheken)
    lang::dll::registerProvider(b, art == "DOUBLE" ? std::make_shared<Doppel>(b) : nullptr);
  return Value(true);
}

}  // namespace qx
