// The binding of the report engine: one function per engine function of
// versions 23, 21 and 18, each calling its library (the main library
// CMLL<v>.DLL or the storage and viewer library CMLS<v>.DLL) by ordinal
// through the platform's DLL calls (platform/lang/dll.h), with a call
// template prepared on the function's first call after a load.  A library
// is loaded by its module's ModuleInit when it finds it unloaded and
// unloaded by the next ModuleExit; while it is not loaded a binding
// function calls nothing and answers nil, not a number.  The functions are
// made from the tables of binding_tabelle.cpp and registered by their
// names (QX_LL23_JobOpen, QX_LS21_MailJobOpen, Qx_llJobOpen ...); those the
// print driver uses are declared below as well.
//
// A module belongs to the thread whose ModuleInit loaded it until its
// ModuleExit unloads it (one print run at a time): another thread's
// ModuleInit or ModuleExit waits until then, and its binding calls answer
// nil.  A thread that ends holding a module releases it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "basics/listlabel/binding_tabelle.h"
#include "platform/lang/dll.h"
#include "platform/lang/registry.h"
#include "platform/lang/value.h"

namespace qx {

using lang::Value;

bool LL23ModuleInit();
void LL23ModuleExit();
bool LS23ModuleInit();
void LS23ModuleExit();
// Does the calling thread hold the version-23 main (storage) module loaded?
bool ll23Geladen();
bool ls23Geladen();

Value QX_LL23_JobOpen(const Value& language);
Value QX_LL23_JobClose(const Value& job);
Value QX_LL23_SetDebug(const Value& on);
Value QX_LL23_SetOption(const Value& job, const Value& option, const Value& value);
Value QX_LL23_SetOptionString(const Value& job, const Value& option, const Value& text);
Value QX_LL23_DefineVariableStart(const Value& job);
Value QX_LL23_DefineFieldStart(const Value& job);
Value QX_LL23_DefineVariable(const Value& job, const Value& name, const Value& contents);
Value QX_LL23_DefineVariableExt(const Value& job, const Value& name, const Value& contents, const Value& type,
                                const Value& lpPtr = Value());
Value QX_LL23_DefineFieldExt(const Value& job, const Value& name, const Value& contents, const Value& type,
                             const Value& lpPtr = Value());
Value QX_LL23_SetPrinterDefaultsDir(const Value& job, const Value& folder);
Value QX_LL23_SetPrinterInPrinterFile(const Value& job, const Value& kind, const Value& project, const Value& index,
                                      const Value& printer, const Value& devMode = Value());
Value QX_LL23_XSetParameter(const Value& job, const Value& kind, const Value& format, const Value& key,
                            const Value& value);
Value QX_LL23_PrintWithBoxStart(const Value& job, const Value& kind, const Value& project, const Value& mode,
                                const Value& box, const Value& window, const Value& title);
Value QX_LL23_PrintOptionsDialog(const Value& job, const Value& window, const Value& title);
Value QX_LL23_PrintSetOptionString(const Value& job, const Value& index, const Value& text);
Value QX_LL23_PreviewSetTempPath(const Value& job, const Value& folder);
Value QX_LL23_PrintIsFieldUsed(const Value& job, const Value& name);
Value QX_LL23_PrintIsVariableUsed(const Value& job, const Value& name);
Value QX_LL23_Print(const Value& job);
Value QX_LL23_PrintFields(const Value& job);
Value QX_LL23_PrintFieldsEnd(const Value& job);
Value QX_LL23_PrintEnd(const Value& job, const Value& pages);
Value QX_LL23_PrintGetCurrentPage(const Value& job);
Value QX_LL23_PrintGetOption(const Value& job, const Value& option);
Value QX_LL23_PrintSetOption(const Value& job, const Value& option, const Value& value);
Value QX_LL23_PrintSetBoxText(const Value& job, const Value& text, const Value& percent);
Value QX_LL23_PreviewDisplay(const Value& job, const Value& name, const Value& folder, const Value& window);
Value QX_LL23_PreviewDeleteFiles(const Value& job, const Value& name, const Value& folder);
Value QX_LL23_DefineLayout(const Value& job, const Value& window, const Value& title, const Value& kind,
                           const Value& project);
Value QX_LL23_StgsysStorageOpen(const Value& file, const Value& tempPath, const Value& a, const Value& b);
Value QX_LL23_StgsysStorageClose(const Value& storage);
Value QX_LL23_StgsysAppend(const Value& target, const Value& source);
Value QX_LL23_StgsysStoragePrint(const Value& file, const Value& tempPath, const Value& printerFirst,
                                 const Value& printerNext, const Value& firstPage, const Value& lastPage,
                                 const Value& copies, const Value& flags, const Value& documentName,
                                 const Value& window);
Value QX_LL23_StgsysStorageConvert(const Value& file, const Value& target, const Value& format);

namespace bindung {

// How a binding function calls its engine function, made from its row.
struct Form {
  std::string name;  // the binding function's name
  int ordinal = 0;
  std::size_t parameterZahl = 0;
  std::uint32_t perReferenz = 0;
  // Bit i: parameter i+1 is a buffer by reference whose size parameter
  // follows it.
  std::uint32_t mitGroesse = 0;
  bool prozedur = false;
};
Form form(const Zeile& z, std::string name);
// Calls a prepared template with the caller's arguments: every parameter
// of the form in order (nil for one not given, those beyond dropped), by
// reference where the form says so (the caller's variable, or a private
// copy of a plain value), a buffer text shorter than its size refused
// ("Puffer zu kurz"); the engine's result as a number, nil for a procedure.
Value rufe(const lang::dll::Template& t, const Form& f, lang::Args& args);

// Another binding's state for LL_ModuleState(cVersion, cLib): the library
// of a version registers it; it answers false for an unknown library.
using ZustandsQuelle = bool (*)(std::string_view bibliothek, Value& zustand);
void setZustandsQuelle(std::string_view version, ZustandsQuelle q);

// The state of a binding module: version "23", "21" or "18", library "LL"
// (main) or "LS" (storage and viewer).
struct Zustand {
  bool geladen = false;
  int anzahl = 0;       // the load count; it can fall below 0
  int vorbereitet = 0;  // call templates prepared for the current load
  int wartende = 0;     // threads waiting for the module
};
// False for an unknown version or library.
bool zustand(std::string_view version, std::string_view bibliothek, Zustand& z);
bool modulInit(std::string_view version, std::string_view bibliothek);
void modulExit(std::string_view version, std::string_view bibliothek);

// The engine's stand-in for tests (LL_EngineProvider("DOUBLE")): answers
// every call with its ordinal + 1000, writes the digits of that number over
// the start of every text it gets by reference (never beyond the text) and
// records each call.
struct Aufruf {
  std::string bibliothek;  // "CMLL23.DLL" ...
  int ordinal = 0;
  std::vector<Value> argumente;  // as the call handed them over
  std::uint32_t perReferenz = 0;  // bit i: argument i+1 came by reference
};
std::vector<Aufruf> doppelAufrufe();
// How often the double was asked to prepare an ordinal of a library.
int doppelVorbereitungen(std::string_view bibliothek, int ordinal);

}  // namespace bindung

// The preview of a page file: its PDF (beside the page file, named
// <project>-VORSCHAU.PDF, so it never meets an export file of the project's
// name) shown by the window a GUI installs; headless nothing is shown.
using VorschauFenster = void (*)(const std::string& pdfPath, const std::string& title);
void setVorschauFenster(VorschauFenster f);
VorschauFenster vorschauFenster();

}  // namespace qx
