/*
 * Binds the engine functions of one version to wrappers that can be called by name, with separate
 * templates for each thread. At program start every row of the slot tables becomes a registered
 * wrapper whose index is also its place in a thread's template table. modulInit loads the library
 * for the calling thread and prepares the templates, aufrufen sends each call through the caller's
 * own table, and modulExit or the thread's end drops it. Calls therefore need an init on the same
 * thread first.
 */
#include "lila15/rahmen.h"

#include <deque>
#include <iostream>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "lila15/tabelle.h"
#include "platform/lang/args.h"
#include "platform/lang/dll.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"

namespace qx::lila {

namespace {

namespace dll = lang::dll;
using lang::Args;

// A thread's template table: the library's handle (element 1) and one
// template per slot from 2 on (vorlagen[0] is slot 2).
struct Tabelle {
  // 0 after a failed load; the templates below then exist in full number but are all empty.
  dll::Handle handle = 0;
  std::vector<dll::TemplateRef> vorlagen;
};

struct Rahmen;

// One wrapper: its calling form and its slot.
struct Wrapper {
  bindung::Form form;
  // Leads back to the frame, since aufrufen is handed nothing but the wrapper's address.
  Rahmen* rahmen = nullptr;
  std::size_t index = 0;  // into Tabelle::vorlagen
};

// One frame: the module table of one engine library.  An entry is written
// only by its own thread; the lock keeps lengthening the table apart from
// another thread's lookup.
struct Rahmen {
  Bibliothek bibliothek{};
  std::string datei;        // "CMLL15.DLL"
  std::string name;         // "LL15"
  std::vector<bindung::Zeile> zeilen;
  // A deque, because the registry and wrapperVon's callers keep addresses of its elements, which
  // appending to a vector could move.
  std::deque<Wrapper> wrapper;
  mutable std::shared_mutex m;
  // Held by pointer, so lengthening the vector moves the pointers but leaves each table where it
  // is.
  std::vector<std::unique_ptr<Tabelle>> eintraege;  // element n-1: thread n
};

struct Rahmenpaar {
  Rahmen haupt, speicher;
};
Rahmenpaar& paar() {
  static Rahmenpaar* p = new Rahmenpaar;  // threads ending at exit still drop theirs
  return *p;
}
Rahmen& rahmen(Bibliothek b) { return b == Bibliothek::Haupt ? paar().haupt : paar().speicher; }

// The calling thread's table, nullptr without one.
Tabelle* eigene(const Rahmen& r, int n) {
  // The lock covers the lookup only. The pointer stays good after it because no other thread
  // replaces or drops this entry.
  std::shared_lock lk(r.m);
  const auto i = static_cast<std::size_t>(n);
  return i >= 1 && i <= r.eintraege.size() ? r.eintraege[i - 1].get() : nullptr;
}

// Drops thread n's table, unloading its library first; its own thread (or
// its end) calls it.
void verwerfen(Rahmen& r, int n) {
  // The table is taken out under the lock but unloaded after it, so other threads' lookups do not
  // wait for the unloading. The entry becomes empty and the length stays.
  std::unique_ptr<Tabelle> alt;
  {
    std::unique_lock lk(r.m);
    const auto i = static_cast<std::size_t>(n);
    if (i >= 1 && i <= r.eintraege.size()) alt = std::move(r.eintraege[i - 1]);
  }
  if (alt) {
    // The templates go before the library they were prepared from.
    alt->vorlagen.clear();
    dll::unload(alt->handle);
  }
}

// A thread that ends drops the tables it still holds, so a later thread
// with its number starts without one.
struct Ende {
  int n = 0;
  ~Ende() {
    // Still 0 in a thread that never ran modulInit, which has nothing to drop.
    if (n == 0) return;
    verwerfen(paar().haupt, n);
    verwerfen(paar().speicher, n);
  }
};
thread_local Ende tEnde;

[[noreturn]] void ohneTabelle(const Wrapper& w, Args& args) {
  lang::Values v;
  for (std::size_t k = 0; k < args.size(); ++k) v.push_back(args[k]);
  lang::raiseError(lang::kGenBound, "Bound error", "array access (" + w.form.name + ")", std::move(v));
}

Value aufrufen(Args& args, const void* data) {
  const Wrapper& w = *static_cast<const Wrapper*>(data);
  const Tabelle* t = eigene(*w.rahmen, lang::threadId());
  if (!t) ohneTabelle(w, args);
  // A failed load or a single ordinal that could not be prepared ends in the error below, which
  // differs from the bound error of a thread without any table.
  const dll::Template* vorlage = w.index < t->vorlagen.size() ? t->vorlagen[w.index].get() : nullptr;
  if (!vorlage) {
    lang::Values v;
    for (std::size_t k = 0; k < args.size(); ++k) v.push_back(args[k]);
    lang::raiseError(lang::kGenArg, "Leere Aufrufvorlage", w.form.name, std::move(v));
  }
  return bindung::rufe(*vorlage, w.form, args);
}

std::string versionsText() { return std::to_string(kVersion); }

// The pair of load state and number of prepared templates, for example true and 177 for a loaded
// list library of version 15.
Value zustandsWert(Bibliothek b) {
  const Stand s = stand(b);
  return Value::array({Value(s.geladen), Value(static_cast<long long>(s.vorlagen))});
}

// Any other library name gives false and leaves z untouched.
bool zustand(std::string_view bib, Value& z) {
  if (lang::namesEqual(bib, "LL")) {
    z = zustandsWert(Bibliothek::Haupt);
    return true;
  }
  if (lang::namesEqual(bib, "LS")) {
    z = zustandsWert(Bibliothek::Speicher);
    return true;
  }
  return false;
}

template <Bibliothek B>
Value initFn(Args&) {
  modulInit(B);
  return Value();
}
template <Bibliothek B>
Value ladenFn(Args&) {
  ladeVorlagen(B);
  return Value();
}
template <Bibliothek B>
Value exitFn(Args&) {
  modulExit(B);
  return Value();
}

void anlegen(Rahmen& r, Bibliothek b, const char* kurz) {
  r.bibliothek = b;
  r.datei = dateiName(kVersion, b);
  r.name = kurz + versionsText();
  r.zeilen = zeilen(kVersion, b);
  // i is row and slot in one: ladeVorlagen prepares row i into vorlagen[i], and aufrufen reads it
  // there.
  for (std::size_t i = 0; i < r.zeilen.size(); ++i) {
    Wrapper& w = r.wrapper.emplace_back();
    w.form = bindung::form(r.zeilen[i], r.zeilen[i].funktion);
    w.rahmen = &r;
    w.index = i;
    // The wrapper's address is what aufrufen later receives as data; it stays valid because the
    // frames are never destroyed.
    lang::registerFunction(w.form.name, &aufrufen, &w, QX_MODULE);
  }
}

const bool gAngemeldet = [] {
  Rahmenpaar& p = paar();
  anlegen(p.haupt, Bibliothek::Haupt, "LL");
  anlegen(p.speicher, Bibliothek::Speicher, "LS");
  for (const char* k : {"LL", "LS"}) {
    const bool haupt = std::string_view(k) == "LL";
    const std::string n = k + versionsText();
    lang::registerFunction(n + "ModuleInit", haupt ? &initFn<Bibliothek::Haupt> : &initFn<Bibliothek::Speicher>,
                           QX_MODULE);
    lang::registerFunction(n + "LoadTemplates",
                           haupt ? &ladenFn<Bibliothek::Haupt> : &ladenFn<Bibliothek::Speicher>, QX_MODULE);
    lang::registerFunction(n + "ModuleExit", haupt ? &exitFn<Bibliothek::Haupt> : &exitFn<Bibliothek::Speicher>,
                           QX_MODULE);
  }
  bindung::setZustandsQuelle(versionsText(), &zustand);
  return true;
}();

}  // namespace

void modulInit(Bibliothek b) {
  Rahmen& r = rahmen(b);
  const int n = lang::threadId();
  // A table this thread held already is replaced: its load goes first.
  verwerfen(r, n);
  auto t = std::make_unique<Tabelle>();
  t->vorlagen.resize(r.zeilen.size());
  t->handle = dll::load(r.datei);
  // Noted now, because t is moved into the module table before the result is needed.
  const bool geladen = t->handle != 0;
  {
    std::unique_lock lk(r.m);
    // The table only grows. With a length of 2, thread 5 lengthens it to 5, takes index 4 and
    // leaves entries 3 and 4 empty.
    if (r.eintraege.size() < static_cast<std::size_t>(n)) r.eintraege.resize(static_cast<std::size_t>(n));
    r.eintraege[static_cast<std::size_t>(n) - 1] = std::move(t);
  }
  // Set after a failed load too, since that table also has to be dropped when the thread ends.
  tEnde.n = n;
  if (!geladen) {
    std::cout << r.datei << " cannot be loaded" << std::endl;
    return;
  }
  ladeVorlagen(b);
}

void ladeVorlagen(Bibliothek b) {
  Rahmen& r = rahmen(b);
  // Needs an earlier modulInit on this thread. Each template is replaced in place, so a repeated
  // call prepares all of them afresh.
  Tabelle* t = eigene(r, lang::threadId());
  if (!t) lang::raiseError(lang::kGenBound, "Bound error", "array access (" + r.name + "LoadTemplates)");
  for (std::size_t i = 0; i < r.zeilen.size(); ++i)
    t->vorlagen[i] = dll::prepare(t->handle, dll::kStdCall, r.zeilen[i].ordinal);
}

void modulExit(Bibliothek b) {
  Rahmen& r = rahmen(b);
  const int n = lang::threadId();
  // verwerfen passes over an empty entry in silence, so an exit without an init has to be caught
  // here.
  if (!eigene(r, n)) lang::raiseError(lang::kGenBound, "Bound error", "array access (" + r.name + "ModuleExit)");
  verwerfen(r, n);
}

Stand stand(Bibliothek b) {
  Stand s;
  const Tabelle* t = eigene(rahmen(b), lang::threadId());
  // Without a table the defaults stand: no table, not loaded, 0 templates, handle 0.
  if (!t) return s;
  s.tabelle = true;
  s.geladen = t->handle != 0;
  s.handle = t->handle;
  for (const dll::TemplateRef& v : t->vorlagen) s.vorlagen += v ? 1 : 0;
  return s;
}

std::size_t tabellenLaenge(Bibliothek b) {
  const Rahmen& r = rahmen(b);
  std::shared_lock lk(r.m);
  return r.eintraege.size();
}

bool eintragBelegt(Bibliothek b, std::size_t n) {
  const Rahmen& r = rahmen(b);
  std::shared_lock lk(r.m);
  // n counts from 1, so 0 and numbers beyond the length are answered with false.
  return n >= 1 && n <= r.eintraege.size() && r.eintraege[n - 1];
}

// Searches the frame row by row for the exact name. The result may be kept for good, and an
// unknown name ends the program.
const void* wrapperVon(Bibliothek b, std::string_view funktion) {
  for (const Wrapper& w : rahmen(b).wrapper)
    if (w.form.name == funktion) return &w;
  std::abort();
}

Value rufe(const void* wrapper, std::initializer_list<Value> werte) {
  // The list has to live until the call returns, because the arguments are taken from it.
  lang::ArgList l(werte);
  return aufrufen(l.args(), wrapper);
}

// Searches for the wrapper at every call; frequent callers keep the pointer from wrapperVon
// instead.
Value rufe(Bibliothek b, std::string_view funktion, std::initializer_list<Value> werte) {
  return rufe(wrapperVon(b, funktion), werte);
}

}  // namespace qx::lila
