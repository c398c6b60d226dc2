// The binding frames of one engine version (15 or 11, fixed by the build):
// one for the list library CMLL<v>.DLL, one for the storage and viewer
// library CMLS<v>.DLL.  Each keeps a module table with one entry per thread
// number (lang::threadId()): the thread's template table, the library's
// handle and one call template per engine function in the order of the
// version's slot table (tabelle.cpp), all prepared by LL<v>ModuleInit.
// Every engine function has a wrapper under its own name (LlJobOpen,
// LlStgsysAppend ...) registered for this library's module; it calls the
// template of its slot in the calling thread's table.  A thread without a
// table (no init, or after the exit) gets the runtime's bound error, a
// thread whose load failed an error of the empty template; neither reaches
// the engine.
#pragma once

#include <string_view>

#include "basics/listlabel/binding.h"
#include "basics/listlabel/binding_tabelle.h"
#include "platform/lang/dll.h"
#include "platform/lang/value.h"

namespace qx::lila {

using lang::Value;
using bindung::Bibliothek;

// The version this library binds (15 or 11).
constexpr int kVersion = QX_LILA_VERSION;

// The frame functions of this build's version.
void modulInit(Bibliothek b);
void ladeVorlagen(Bibliothek b);
void modulExit(Bibliothek b);

// The calling thread's state in one frame.
struct Stand {
  bool tabelle = false;   // the thread has a template table
  bool geladen = false;   // its handle is not 0
  int vorlagen = 0;       // prepared templates
  lang::dll::Handle handle = 0;
};
Stand stand(Bibliothek b);
// The module table: its length and whether entry n (from 1) holds a table.
std::size_t tabellenLaenge(Bibliothek b);
bool eintragBelegt(Bibliothek b, std::size_t n);

// Calls the wrapper of an engine function from C++, as a caller passing
// every argument by value; the function must be one of this build's.
Value rufe(Bibliothek b, std::string_view funktion, std::initializer_list<Value> werte);
// The same with the wrapper found once.
const void* wrapperVon(Bibliothek b, std::string_view funktion);
Value rufe(const void* wrapper, std::initializer_list<Value> werte);

}  // namespace qx::lila
