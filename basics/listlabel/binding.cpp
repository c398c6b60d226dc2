/*
 * Calls the functions of the CMLL and CMLS libraries of versions 23, 21 and 18 by their ordinals.
 * Table rows are turned into forms, and each form becomes a function registered by name; a call of
 * it arrives in aufrufen, which finds the prepared template, and rufe then passes the arguments
 * and runs it. The C++ functions QX_LL23_... take the same path. A library belongs to one thread
 * at a time: that thread must have called ModuleInit, other threads calling ModuleInit wait, and
 * it is released by ModuleExit or at the thread's end. The module's mutex guards this state.
 */
#include "basics/listlabel/binding.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "basics/listlabel/binding_tabelle.h"
#include "platform/lang/args.h"
#include "platform/lang/dll.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"

namespace qx {

namespace bindung {

namespace {

namespace dll = lang::dll;
using lang::Args;
using lang::Values;

// rufe sizes its arrays by this, so no row of the tables may name more parameters.
constexpr std::size_t kMaxParameter = 16;

struct Modul;

// One binding function: its calling form and its place in its module.
struct Funktion : Form {
  // Leads from the pointer registered with the function to the lock, the handle and the templates
  // of its library.
  Modul* modul = nullptr;
  std::size_t index = 0;  // its template in the module
};

// One binding module: the state of one engine library.
struct Modul {
  // Version and library together are the key finde looks for.
  std::string version;     // "23"
  std::string bibliothek;  // "LL" or "LS"
  std::string datei;       // "CMLL23.DLL"
  // A deque, because its elements stay where they are as it grows: the address of each function is
  // registered as call data and kept in static references. The list is filled once in Module's
  // constructor and read without the lock afterwards.
  std::deque<Funktion> funktionen;

  // Guards the handle, the load count, the templates, the holder and the number of waiting
  // threads.
  std::mutex m;
  std::condition_variable frei;
  // 0 means not loaded; then there is no holder and no template either.
  dll::Handle hDll = 0;
  int nDLLLoadCount = 0;
  // Runs parallel to funktionen: the entry at a function's index is its prepared call, empty until
  // the first call after loading.
  std::vector<dll::TemplateRef> cTemplate;
  std::thread::id halter;  // the thread whose ModuleInit loaded it
  // How many threads stand in warten; it is kept for zustand alone and decides nothing.
  int wartende = 0;
};

// Is a parameter the size of the buffer before it?
bool istGroesse(std::string_view n) {
  // Goes by the parameter's name: "nBufSize" and "pnLength" count as sizes, "dwSize" does not, as
  // it begins with neither "n" nor "pn".
  auto endet = [&](std::string_view e) { return n.size() >= e.size() && n.substr(n.size() - e.size()) == e; };
  return n == "nBytes" || ((n.rfind("n", 0) == 0 || n.rfind("pn", 0) == 0) &&
                           (endet("BufSize") || endet("Len") || endet("Length") || endet("Size")));
}

// Splits at blanks; several blanks in a row, or blanks at either end, give no empty words.
std::vector<std::string> woerter(std::string_view t) {
  std::vector<std::string> r;
  std::size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && t[i] == ' ') ++i;
    const std::size_t s = i;
    while (i < t.size() && t[i] != ' ') ++i;
    if (i > s) r.emplace_back(t.substr(s, i - s));
  }
  return r;
}

}  // namespace

// Makes the calling form from a table row, whose parameter names stand in one text divided by
// blanks. Bit i of perReferenz belongs to word i, counted from 0.
Form form(const Zeile& z, std::string name) {
  Form f;
  f.name = std::move(name);
  f.ordinal = z.ordinal;
  const std::vector<std::string> p = woerter(z.parameter);
  f.parameterZahl = p.size();
  f.perReferenz = z.perReferenz;
  // A buffer is a parameter by reference whose right neighbour is a size. For "hJob pszBuffer
  // nBufSize" with perReferenz 2 (bit 1), word 2 is a size, so mitGroesse becomes 2 as well. The
  // last word has no neighbour and is left out.
  for (std::size_t i = 0; i + 1 < p.size(); ++i)
    if ((z.perReferenz >> i) & 1u && istGroesse(p[i + 1])) f.mitGroesse |= 1u << i;
  f.prozedur = z.prozedur;
  return f;
}

// Every parameter of the form (nil for one not given), by reference where
// the row says so (a plain value as a copy of its own), and the result as a
// number (nil for a procedure).
Value rufe(const dll::Template& t, const Form& f, Args& args) {
  std::array<dll::Arg, kMaxParameter> a;
  // The copies must live until execute has returned, since the argument list holds pointers to
  // them.
  std::array<Value, kMaxParameter> kopien;
  for (std::size_t i = 0; i < f.parameterZahl; ++i) {
    if ((f.perReferenz >> i) & 1u) {
      Value* ziel;
      // Only an argument the caller passed by reference is written back to; in the other case the
      // engine writes into the copy, which is dropped at the end.
      if (i < args.size() && args.isByRef(i)) {
        ziel = &args.ref(i);
      } else {
        kopien[i] = args[i];
        ziel = &kopien[i];
      }
      a[i] = {ziel, ziel};
    } else {
      a[i] = {&args[i], nullptr};
    }
  }
  // The engine writes up to the buffer size given: a text shorter than
  // that is refused, never overrun.
  for (std::uint32_t g = f.mitGroesse; g;) {
    // Takes the lowest set bit and clears it: for mitGroesse 2 this gives i = 1, checks arguments
    // 1 and 2, and ends. i + 1 is always a valid place, because form sets no bit for the last
    // parameter.
    const int i = __builtin_ctz(g);
    g &= g - 1;
    const Value& puffer = *a[i].value;
    const Value& groesse = *a[i + 1].value;
    // A text of 100 bytes with a size of 256 is refused, one of exactly 256 passes. The check
    // applies only when the buffer is a text and the size a number.
    if (puffer.isText() && groesse.isNumber() && groesse.asDouble() > static_cast<double>(puffer.text().size())) {
      Values v;
      for (std::size_t k = 0; k < args.size(); ++k) v.push_back(args[k]);
      lang::raiseError(lang::kGenArg, "Puffer zu kurz", f.name, std::move(v));
    }
  }
  // The span ends at the form's parameter count, so surplus arguments never reach the engine and
  // the unused part of the array is not passed.
  const std::int32_t r = dll::execute(t, std::span<const dll::Arg>(a.data(), f.parameterZahl));
  if (f.prozedur) return Value();
  return Value(static_cast<long long>(r));
}

namespace {

// The binding function's name of an engine function in a version.
std::string bindungsName(std::string_view version, Bibliothek b, std::string_view funktion) {
  // The first two letters are replaced and the rest is kept: "LlPrint" becomes "QX_LL23_Print" for
  // version 23, but "Qx_llPrint" for 18 when it is in the main library. In 18 the case of "Ll"
  // tells the storage functions from those of the main library.
  const bool ls = funktion.rfind("Ls", 0) == 0;
  std::string_view rest = funktion.substr(2);
  std::string r;
  if (version == "18")
    r = ls ? "Qx_Ls" : (b == Bibliothek::Speicher ? "Qx_Ll" : "Qx_ll");
  else
    r = std::string(ls ? "QX_LS" : "QX_LL") + std::string(version) + "_";
  r.append(rest);
  return r;
}

// The rows of a version: version 23's without those the version lacks,
// with those only it has after the rows they follow.
std::vector<Zeile> zeilen(std::string_view version) {
  // Picks the flag of the asked version; anything other than "23" or "21" is taken as 18.
  auto bindet = [&](const Unterschied& u) { return version == "23" ? u.v23 : version == "21" ? u.v21 : u.v18; };
  // Null means that the function has no entry among the differences and so is in all three
  // versions.
  auto unterschied = [](std::string_view f) -> const Unterschied* {
    for (const Unterschied& u : unterschiede())
      if (f == u.zeile.funktion) return &u;
    return nullptr;
  };
  std::vector<Zeile> r;
  // Adds a row and directly after it the rows that name it as their predecessor, and theirs in
  // turn. The lambda gets itself as an argument, as it cannot name itself. A row must not follow
  // itself, even by way of others, or this would not end.
  auto dazu = [&](const Zeile& z, auto& selbst) -> void {
    r.push_back(z);
    for (const Unterschied& u : unterschiede())
      if (!u.v23 && bindet(u) && u.nach && std::string_view(u.nach) == z.funktion) selbst(u.zeile, selbst);
  };
  for (const Zeile& z : version23()) {
    const Unterschied* u = unterschied(z.funktion);
    if (u && !bindet(*u)) {
      // A function the version lacks may still carry those that follow it.
      for (const Unterschied& n : unterschiede())
        if (!n.v23 && bindet(n) && n.nach && std::string_view(n.nach) == z.funktion) dazu(n.zeile, dazu);
      continue;
    }
    dazu(z, dazu);
  }
  return r;
}

Value aufrufen(Args& args, const void* data);

struct Module {
  // A deque here too: ll and ls below are references that must survive the next emplace_back,
  // every Funktion points to its Modul, and a Modul with its mutex cannot be moved.
  std::deque<Modul> module;
  Module() {
    for (const char* v : {"23", "21", "18"}) {
      Modul& ll = module.emplace_back();
      ll.version = v;
      ll.bibliothek = "LL";
      ll.datei = std::string("CMLL") + v + ".DLL";
      Modul& ls = module.emplace_back();
      ls.version = v;
      ls.bibliothek = "LS";
      ls.datei = std::string("CMLS") + v + ".DLL";
      for (const Zeile& z : zeilen(v)) {
        // The row's library decides the module, not the function's name: storage functions named
        // QX_LL23_Stgsys... end up in the LS module.
        Modul& m = z.bibliothek == Bibliothek::Haupt ? ll : ls;
        Funktion& f = m.funktionen.emplace_back();
        static_cast<Form&>(f) = form(z, bindungsName(v, z.bibliothek, z.funktion));
        f.modul = &m;
        f.index = m.funktionen.size() - 1;
      }
      // Sized once when all functions are known; from then on entries are filled and emptied but
      // never added, so each function's index stays valid.
      ll.cTemplate.resize(ll.funktionen.size());
      ls.cTemplate.resize(ls.funktionen.size());
    }
  }
};
Module& alle() {
  static Module* m = new Module;  // threads ending at exit still release theirs
  return *m;
}
// The modules are made at their first use, and their some 800 functions are
// registered when the first binding function is asked for by name, not at
// load.
void registrieren() {
  for (Modul& m : alle().module)
    for (const Funktion& f : m.funktionen) lang::registerFunction(f.name, &aufrufen, &f, QX_MODULE);
}
// The constant exists for the call in its initializer, which runs at start-up and only hands over
// the name beginnings and the function to run later.
const bool gRegistriert = (lang::deferFunctions({"QX_LL", "QX_LS"}, &registrieren), true);

// Null for a version or library that is not among the six modules. The version must match exactly,
// the library goes by namesEqual.
Modul* finde(std::string_view version, std::string_view bibliothek) {
  for (Modul& m : alle().module)
    if (m.version == version && lang::namesEqual(m.bibliothek, bibliothek)) return &m;
  return nullptr;
}
// For the fixed names within this code only: the result of finde is used without a test for null.
Modul& modul(const char* version, const char* bibliothek) { return *finde(version, bibliothek); }

// Unloads a module's library; its lock is held.
void entladen(Modul& m);

// The modules a thread holds; released when the thread ends.
struct Gehalten {
  std::vector<Modul*> module;
  ~Gehalten() {
    // Walks over a copy, because entladen removes the module from the very list being walked.
    for (Modul* m : std::vector<Modul*>(module)) {
      std::lock_guard lk(m->m);
      // Asked again under the lock: only a library that is still loaded and still held by this
      // thread may be unloaded.
      if (m->hDll != 0 && m->halter == std::this_thread::get_id()) entladen(*m);
    }
  }
};
// One list for each thread; its destructor is what frees a library whose thread ended without
// ModuleExit.
thread_local Gehalten tGehalten;

void entladen(Modul& m) {
  dll::unload(m.hDll);
  m.hDll = 0;
  m.nDLLLoadCount = 0;
  // The templates were prepared for the handle just given up, so they go with it; the next load
  // prepares them again.
  for (dll::TemplateRef& t : m.cTemplate) t.reset();
  m.halter = {};
  std::erase(tGehalten.module, &m);
  // Wakes all waiting threads, not just one. The first to get the lock may load the library, and
  // the others find it held and wait on.
  m.frei.notify_all();
}

// Waits until no other thread holds the module; its lock is held.
void warten(Modul& m, std::unique_lock<std::mutex>& lk) {
  const std::thread::id ich = std::this_thread::get_id();
  // The holder itself never waits, so it can call ModuleInit again without blocking itself.
  if (m.hDll == 0 || m.halter == ich) return;
  ++m.wartende;
  // The wait gives up the lock and has it again on return, so what the condition saw still holds
  // for the caller's next steps.
  m.frei.wait(lk, [&] { return m.hDll == 0 || m.halter == ich; });
  --m.wartende;
}

// Blocks while another thread holds the library. The holder's repeated call changes nothing and
// gives true. If the load fails, handle and holder stay empty and the result is false, so a later
// call tries again.
bool laden(Modul& m) {
  std::unique_lock lk(m.m);
  warten(m, lk);
  if (m.hDll == 0) {
    m.hDll = dll::load(m.datei);
    if (m.hDll != 0) {
      // Counts real loads only, not repeated calls by the holder; one ModuleExit therefore unloads
      // even after several ModuleInit.
      ++m.nDLLLoadCount;
      m.halter = std::this_thread::get_id();
      tGehalten.module.push_back(&m);
    }
  }
  return m.hDll != 0;
}

// While the library is loaded, warten lets only its holder pass, so another thread's ModuleExit
// waits here and cannot take the library away during the holder's calls.
void beenden(Modul& m) {
  std::unique_lock lk(m.m);
  warten(m, lk);
  --m.nDLLLoadCount;
  if (m.nDLLLoadCount <= 0 && m.hDll != 0) entladen(m);
}

// True only for the calling thread's own hold; a library loaded by another thread counts as not
// loaded.
bool haelt(Modul& m) {
  std::lock_guard lk(m.m);
  return m.hDll != 0 && m.halter == std::this_thread::get_id();
}

// A binding function: nil while its library is not loaded for the caller;
// otherwise the prepared call by its form.
Value aufrufen(Args& args, const void* data) {
  const Funktion& f = *static_cast<const Funktion*>(data);
  Modul& m = *f.modul;
  dll::TemplateRef t;
  {
    std::lock_guard lk(m.m);
    // The holder is checked as well as the handle, so a thread without its own ModuleInit gets nil
    // even while the library is loaded elsewhere. Unlike ModuleInit, a call does not wait.
    if (m.hDll == 0 || m.halter != std::this_thread::get_id()) return Value();
    // Prepared at the function's first call and then reused until the library is unloaded.
    t = m.cTemplate[f.index];
    if (!t) {
      t = dll::prepare(m.hDll, dll::kStdCall, f.ordinal);
      // An ordinal the library does not export: no call.
      if (!t) return Value();
      m.cTemplate[f.index] = t;
    }
  }
  // The lock is released before the engine runs, so a long call does not hold up threads that ask
  // for the state. The library stays loaded meanwhile, since only the holder, busy here, may
  // unload it.
  return rufe(*t, f, args);
}

// The function of the driver's calls from C++, found once.
const Funktion& funktion(const char* version, const char* bibliothek, std::string_view name) {
  // Searches the list from the start, which is why its caller keeps the result in a static. A name
  // that is not in the table ends the program, as it can only be a mistake in the code.
  for (const Funktion& f : modul(version, bibliothek).funktionen)
    if (f.name == name) return f;
  std::abort();
}

}  // namespace

// Reports under the lock but without waiting for the holder, so any thread can ask at any time. An
// unknown module gives false and leaves z as it was.
bool zustand(std::string_view version, std::string_view bibliothek, Zustand& z) {
  Modul* m = finde(version, bibliothek);
  if (!m) return false;
  std::lock_guard lk(m->m);
  z.geladen = m->hDll != 0;
  z.anzahl = m->nDLLLoadCount;
  // Counts the templates present, that is, the functions called with success in preparing since
  // the last load.
  z.vorbereitet = 0;
  for (const dll::TemplateRef& t : m->cTemplate) z.vorbereitet += t ? 1 : 0;
  z.wartende = m->wartende;
  return true;
}

// An unknown version or library gives false, the same as a failed load.
bool modulInit(std::string_view version, std::string_view bibliothek) {
  Modul* m = finde(version, bibliothek);
  return m && laden(*m);
}
void modulExit(std::string_view version, std::string_view bibliothek) {
  if (Modul* m = finde(version, bibliothek)) beenden(*m);
}

namespace {

// Puts plain values into an argument list that lasts for this one call; the caller gets back the
// result alone.
Value rufeMit(const Funktion& f, std::initializer_list<Value> werte) {
  lang::ArgList l(werte);
  return aufrufen(l.args(), &f);
}

}  // namespace

}  // namespace bindung

// The C++ driver's entry to version 23, working on the same modules as the functions called by
// name, so holder and load count are shared between both ways.
bool LL23ModuleInit() { return bindung::laden(bindung::modul("23", "LL")); }
void LL23ModuleExit() { bindung::beenden(bindung::modul("23", "LL")); }
bool LS23ModuleInit() { return bindung::laden(bindung::modul("23", "LS")); }
void LS23ModuleExit() { bindung::beenden(bindung::modul("23", "LS")); }
bool ll23Geladen() { return bindung::haelt(bindung::modul("23", "LL")); }
bool ls23Geladen() { return bindung::haelt(bindung::modul("23", "LS")); }

// Forms the whole body of a function: the static reference is looked up at the first call and
// stays valid because the modules are never destroyed. The arguments must stand in the order of
// the table row, as they are matched by place only.
#define QX_BINDUNG(BIB, NAME, ...)                                                         \
  static const bindung::Funktion& f = bindung::funktion("23", BIB, NAME); \
  return bindung::rufeMit(f, {__VA_ARGS__})

// Like all wrappers below, it gives nil when the calling thread does not hold the library, which
// is different from a number the engine returns.
Value QX_LL23_JobOpen(const Value& language) { QX_BINDUNG("LL", "QX_LL23_JobOpen", language); }
Value QX_LL23_JobClose(const Value& job) { QX_BINDUNG("LL", "QX_LL23_JobClose", job); }
Value QX_LL23_SetDebug(const Value& on) { QX_BINDUNG("LL", "QX_LL23_SetDebug", on); }
Value QX_LL23_SetOption(const Value& job, const Value& option, const Value& value) {
  QX_BINDUNG("LL", "QX_LL23_SetOption", job, option, value);
}
Value QX_LL23_SetOptionString(const Value& job, const Value& option, const Value& text) {
  QX_BINDUNG("LL", "QX_LL23_SetOptionString", job, option, text);
}
Value QX_LL23_DefineVariableStart(const Value& job) { QX_BINDUNG("LL", "QX_LL23_DefineVariableStart", job); }
Value QX_LL23_DefineFieldStart(const Value& job) { QX_BINDUNG("LL", "QX_LL23_DefineFieldStart", job); }
Value QX_LL23_DefineVariable(const Value& job, const Value& name, const Value& contents) {
  QX_BINDUNG("LL", "QX_LL23_DefineVariable", job, name, contents);
}
Value QX_LL23_DefineVariableExt(const Value& job, const Value& name, const Value& contents, const Value& type,
                                const Value& lpPtr) {
  QX_BINDUNG("LL", "QX_LL23_DefineVariableExt", job, name, contents, type, lpPtr);
}
Value QX_LL23_DefineFieldExt(const Value& job, const Value& name, const Value& contents, const Value& type,
                             const Value& lpPtr) {
  QX_BINDUNG("LL", "QX_LL23_DefineFieldExt", job, name, contents, type, lpPtr);
}
Value QX_LL23_SetPrinterDefaultsDir(const Value& job, const Value& folder) {
  QX_BINDUNG("LL", "QX_LL23_SetPrinterDefaultsDir", job, folder);
}
Value QX_LL23_SetPrinterInPrinterFile(const Value& job, const Value& kind, const Value& project, const Value& index,
                                      const Value& printer, const Value& devMode) {
  QX_BINDUNG("LL", "QX_LL23_SetPrinterInPrinterFile", job, kind, project, index, printer, devMode);
}
Value QX_LL23_XSetParameter(const Value& job, const Value& kind, const Value& format, const Value& key,
                            const Value& value) {
  QX_BINDUNG("LL", "QX_LL23_XSetParameter", job, kind, format, key, value);
}
Value QX_LL23_PrintWithBoxStart(const Value& job, const Value& kind, const Value& project, const Value& mode,
                                const Value& box, const Value& window, const Value& title) {
  QX_BINDUNG("LL", "QX_LL23_PrintWithBoxStart", job, kind, project, mode, box, window, title);
}
Value QX_LL23_PrintOptionsDialog(const Value& job, const Value& window, const Value& title) {
  QX_BINDUNG("LL", "QX_LL23_PrintOptionsDialog", job, window, title);
}
Value QX_LL23_PrintSetOptionString(const Value& job, const Value& index, const Value& text) {
  QX_BINDUNG("LL", "QX_LL23_PrintSetOptionString", job, index, text);
}
Value QX_LL23_PreviewSetTempPath(const Value& job, const Value& folder) {
  QX_BINDUNG("LL", "QX_LL23_PreviewSetTempPath", job, folder);
}
Value QX_LL23_PrintIsFieldUsed(const Value& job, const Value& name) {
  QX_BINDUNG("LL", "QX_LL23_PrintIsFieldUsed", job, name);
}
Value QX_LL23_PrintIsVariableUsed(const Value& job, const Value& name) {
  QX_BINDUNG("LL", "QX_LL23_PrintIsVariableUsed", job, name);
}
Value QX_LL23_Print(const Value& job) { QX_BINDUNG("LL", "QX_LL23_Print", job); }
Value QX_LL23_PrintFields(const Value& job) { QX_BINDUNG("LL", "QX_LL23_PrintFields", job); }
Value QX_LL23_PrintFieldsEnd(const Value& job) { QX_BINDUNG("LL", "QX_LL23_PrintFieldsEnd", job); }
Value QX_LL23_PrintEnd(const Value& job, const Value& pages) { QX_BINDUNG("LL", "QX_LL23_PrintEnd", job, pages); }
Value QX_LL23_PrintGetCurrentPage(const Value& job) { QX_BINDUNG("LL", "QX_LL23_PrintGetCurrentPage", job); }
Value QX_LL23_PrintGetOption(const Value& job, const Value& option) {
  QX_BINDUNG("LL", "QX_LL23_PrintGetOption", job, option);
}
Value QX_LL23_PrintSetOption(const Value& job, const Value& option, const Value& value) {
  QX_BINDUNG("LL", "QX_LL23_PrintSetOption", job, option, value);
}
Value QX_LL23_PrintSetBoxText(const Value& job, const Value& text, const Value& percent) {
  QX_BINDUNG("LL", "QX_LL23_PrintSetBoxText", job, text, percent);
}
Value QX_LL23_PreviewDisplay(const Value& job, const Value& name, const Value& folder, const Value& window) {
  QX_BINDUNG("LL", "QX_LL23_PreviewDisplay", job, name, folder, window);
}
Value QX_LL23_PreviewDeleteFiles(const Value& job, const Value& name, const Value& folder) {
  QX_BINDUNG("LL", "QX_LL23_PreviewDeleteFiles", job, name, folder);
}
Value QX_LL23_DefineLayout(const Value& job, const Value& window, const Value& title, const Value& kind,
                           const Value& project) {
  QX_BINDUNG("LL", "QX_LL23_DefineLayout", job, window, title, kind, project);
}
// From here on the functions belong to the LS module in spite of their names, so they need
// LS23ModuleInit; LL23ModuleInit alone leaves them at nil.
Value QX_LL23_StgsysStorageOpen(const Value& file, const Value& tempPath, const Value& a, const Value& b) {
  QX_BINDUNG("LS", "QX_LL23_StgsysStorageOpen", file, tempPath, a, b);
}
Value QX_LL23_StgsysStorageClose(const Value& storage) { QX_BINDUNG("LS", "QX_LL23_StgsysStorageClose", storage); }
Value QX_LL23_StgsysAppend(const Value& target, const Value& source) {
  QX_BINDUNG("LS", "QX_LL23_StgsysAppend", target, source);
}
Value QX_LL23_StgsysStoragePrint(const Value& file, const Value& tempPath, const Value& printerFirst,
                                 const Value& printerNext, const Value& firstPage, const Value& lastPage,
                                 const Value& copies, const Value& flags, const Value& documentName,
                                 const Value& window) {
  QX_BINDUNG("LS", "QX_LL23_StgsysStoragePrint", file, tempPath, printerFirst, printerNext, firstPage, lastPage,
             copies, flags, documentName, window);
}
Value QX_LL23_StgsysStorageConvert(const Value& file, const Value& target, const Value& format) {
  QX_BINDUNG("LS", "QX_LL23_StgsysStorageConvert", file, target, format);
}

#undef QX_BINDUNG

// The module functions of the three versions.
#define QX_MODUL(NAME, VERSION, BIB)                       \
  QX_FUNCTION(NAME##ModuleInit) {                          \
    return Value(bindung::modulInit(VERSION, BIB));        \
  }                                                        \
  QX_FUNCTION(NAME##ModuleExit) {                          \
    bindung::modulExit(VERSION, BIB);                      \
    return Value();                                        \
  }
// Each line defines two functions, here LL23ModuleInit with a true or false result and
// LL23ModuleExit, which gives nil.
QX_MODUL(LL23, "23", "LL")
QX_MODUL(LS23, "23", "LS")
QX_MODUL(LL21, "21", "LL")
QX_MODUL(LS21, "21", "LS")
QX_MODUL(LL18, "18", "LL")
QX_MODUL(LS18, "18", "LS")
#undef QX_MODUL

namespace bindung {
namespace {
// The sources other libraries supply for their own versions, by version text, with a lock of their
// own apart from those of the modules.
struct Quellen {
  std::mutex m;
  std::map<std::string, ZustandsQuelle> q;
};
// Made at first use, so a source can be set during start-up whatever the order of initialization,
// and never destroyed.
Quellen& quellen() {
  static Quellen* q = new Quellen;
  return *q;
}
}  // namespace

// A second source for the same version replaces the first.
void setZustandsQuelle(std::string_view version, ZustandsQuelle q) {
  std::lock_guard lk(quellen().m);
  quellen().q[std::string(version)] = q;
}
}  // namespace bindung

// LL_ModuleState(cVersion, cLib): {loaded, load count, templates prepared}
// of the module of version "23"/"21"/"18" and library "LL"/"LS"; for a
// version another library binds (15, 11) what that library tells.
QX_FUNCTION(LL_ModuleState) {
  {
    // The source is copied out under the lock and called after its release, so it may take its
    // time or set a source itself without blocking.
    bindung::ZustandsQuelle q = nullptr;
    {
      auto& qs = bindung::quellen();
      std::lock_guard lk(qs.m);
      auto it = qs.q.find(lang::args::textOr(args[0]));
      if (it != qs.q.end()) q = it->second;
    }
    Value r;
    // A source that was set comes before the modules here, even for a version they know. If it
    // refuses the library, the arguments are reported as wrong, just as for an unknown module
    // below.
    if (q) {
      if (!q(lang::args::textOr(args[1]), r)) lang::args::argError("LL_ModuleState", args);
      return r;
    }
  }
  bindung::Zustand z;
  if (!bindung::zustand(lang::args::textOr(args[0]), lang::args::textOr(args[1]), z))
    lang::args::argError("LL_ModuleState", args);
  return Value::array({Value(z.geladen), Value(z.anzahl), Value(z.vorbereitet)});
}

}  // namespace qx
