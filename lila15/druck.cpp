// The version print driver of this library: the report printing's driver
// (qxllversion23, stapel23) run over this library's frames and wrappers,
// and the copies of the report printing's text converters.
#include "lila15/druck.h"

#include "basics/listlabel/druckaufrufe.h"
#include "basics/listlabel/qxllversion23.h"
#include "lila15/aufruf.h"
#include "lila15/rahmen.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"

namespace qx::lila {

namespace {

// Short names for the two libraries, used as template arguments in the call table below.
constexpr Bibliothek H = Bibliothek::Haupt;
constexpr Bibliothek S = Bibliothek::Speicher;
using V = Value;

// An init tells the driver whether the library is there; a frame whose
// load failed is left again at once, so the run ends without engine calls.
template <Bibliothek B>
bool init() {
  // A failed load still leaves this thread a table with handle 0, so the result has to be read
  // from geladen and not from the mere presence of a table.
  modulInit(B);
  if (stand(B).geladen) return true;
  modulExit(B);
  return false;
}
template <Bibliothek B>
void exit() {
  // modulExit raises a bound error in a thread without a table. The check makes the exit harmless
  // after a failed init, which has left its frame already.
  if (stand(B).tabelle) modulExit(B);
}
bool speicherGeladen() { return stand(S).geladen; }

// The entries are matched to the members by position, so their order must stay that of
// DruckAufrufe. Each V stands for one argument. A wrapper is looked up at the first call of its
// entry, and a name without a slot in this version then ends in std::abort, not in a compile
// error.
const DruckAufrufe kAufrufe = {
    &init<H>,
    &exit<H>,
    &init<S>,
    &exit<S>,
    &speicherGeladen,
    &ruf<H, "LlJobOpen", V>,
    &ruf<H, "LlJobClose", V>,
    &ruf<H, "LlSetDebug", V>,
    &ruf<H, "LlSetOption", V, V, V>,
    &ruf<H, "LlSetOptionString", V, V, V>,
    &ruf<H, "LlDefineVariableStart", V>,
    &ruf<H, "LlDefineFieldStart", V>,
    &ruf<H, "LlDefineVariable", V, V, V>,
    &ruf<H, "LlDefineVariableExt", V, V, V, V, V>,
    &ruf<H, "LlDefineFieldExt", V, V, V, V, V>,
    &ruf<H, "LlSetPrinterDefaultsDir", V, V>,
    &ruf<H, "LlSetPrinterInPrinterFile", V, V, V, V, V, V>,
    &ruf<H, "LlXSetParameter", V, V, V, V, V>,
    &ruf<H, "LlPrintWithBoxStart", V, V, V, V, V, V, V>,
    &ruf<H, "LlPrintOptionsDialog", V, V, V>,
    &ruf<H, "LlPrintSetOptionString", V, V, V>,
    &ruf<H, "LlPreviewSetTempPath", V, V>,
    &ruf<H, "LlPrintIsFieldUsed", V, V>,
    &ruf<H, "LlPrintIsVariableUsed", V, V>,
    &ruf<H, "LlPrint", V>,
    &ruf<H, "LlPrintFields", V>,
    &ruf<H, "LlPrintFieldsEnd", V>,
    &ruf<H, "LlPrintEnd", V, V>,
    &ruf<H, "LlPrintGetCurrentPage", V>,
    &ruf<H, "LlPrintGetOption", V, V>,
    &ruf<H, "LlPrintSetOption", V, V, V>,
    &ruf<H, "LlPrintSetBoxText", V, V, V>,
    &ruf<H, "LlPreviewDisplay", V, V, V, V>,
    &ruf<H, "LlPreviewDeleteFiles", V, V, V>,
    &ruf<H, "LlDefineLayout", V, V, V, V, V>,
    &ruf<S, "LlStgsysStorageOpen", V, V, V, V>,
    &ruf<S, "LlStgsysStorageClose", V>,
    &ruf<S, "LlStgsysAppend", V, V>,
    &ruf<S, "LlStgsysStoragePrint", V, V, V, V, V, V, V, V, V, V>,
    &ruf<S, "LlStgsysStorageConvert", V, V, V>,
};

Value druckVersion(lang::Args& args) {
  return Value(LiLaDruckVersion(lang::args::textOr(args[0]), lang::args::textOr(args[1])));
}
Value designer(lang::Args& args) {
  LiLaDesigner(lang::args::textOr(args[0]), lang::args::textOr(args[1]));
  return Value();
}
Value stapelAppend(lang::Args&) { return Value(LiLaDruckStapelAppendVersion()); }
// Both arguments go on as Values, not as texts, so the driver sees their kind.
Value stapelEnde(lang::Args& args) {
  LiLaDruckStapelEndeVersion(args[0], args[1]);
  return Value();
}

// The report printing's converters, under their names for this library.
constexpr const char* kWandler[] = {"DOS2RTF",   "Epson2Rtf", "EpsonSchriftAttrUmdef", "EpsonSchriftUmdef",
                                    "Text2RTF", "RTF2Text"};

// Initialising this constant does the registering, before main and without a call from elsewhere.
const bool gAngemeldet = [] {
  lang::registerFunction("LiLaDruckVersion", &druckVersion, QX_MODULE);
  lang::registerFunction("LiLaDesigner", &designer, QX_MODULE);
  lang::registerFunction("LiLaDruckStapelAppendVersion", &stapelAppend, QX_MODULE);
  lang::registerFunction("LiLaDruckStapelEndeVersion", &stapelEnde, QX_MODULE);
  for (const char* n : kWandler) {
    // The copy shares the function pointer and the readsOnly mark, so it converts exactly as the
    // original. A name that is not found, or that is answered by another module, is passed over
    // without an error.
    const lang::FunctionEntry* e = lang::findFunction(n, "QXVYKBASICS");
    if (e && e->fn && e->module == "QXVYKBASICS") lang::registerFunction(n, e->fn, QX_MODULE, e->readsOnly);
  }
  return true;
}();

}  // namespace

const DruckAufrufe& druckAufrufeDerVersion() { return kAufrufe; }

bool LiLaDruckVersion(std::string_view cINIDatei, std::string_view cLiLaPara) {
  // The scope has to be a named local: it lasts until the driver returns, while a temporary would
  // end before the call.
  DruckAufrufeScope s(kAufrufe);
  return QxLuL23_DruckVersion(cINIDatei, cLiLaPara);
}

void LiLaDesigner(std::string_view cINIDatei, std::string_view cLiLaPara) {
  DruckAufrufeScope s(kAufrufe);
  QxLuL23_Designer(cINIDatei, cLiLaPara);
}

int LiLaDruckStapelAppendVersion() {
  // No scope is kept between the calls that build up a stack, so each of them sets its own.
  DruckAufrufeScope s(kAufrufe);
  return QxLuL23_DruckStapelAppendVersion();
}

void LiLaDruckStapelEndeVersion(const Value& cINIDatei, const Value& lDoppelt) {
  DruckAufrufeScope s(kAufrufe);
  QxLuL23_DruckStapelEndeVersion(cINIDatei, lDoppelt);
}

}  // namespace qx::lila
