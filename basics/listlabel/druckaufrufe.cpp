/*
 * Picks, per thread, the table of engine calls that the print driver goes through. A thread-local
 * pointer names the table in force; while it is null, druckAufrufe() falls back to version 23's. A
 * DruckAufrufeScope swaps the pointer and puts the old one back.
 */
#include "basics/listlabel/druckaufrufe.h"

#include "basics/listlabel/binding.h"

namespace qx {

namespace {

thread_local const DruckAufrufe* tAufrufe = nullptr;

}  // namespace

const DruckAufrufe& aufrufe23() {
  // The entries go by position in DruckAufrufe: two calls of the same signature swapped here would
  // still compile.
  static const DruckAufrufe a = {
      &LL23ModuleInit, &LL23ModuleExit, &LS23ModuleInit, &LS23ModuleExit, &ls23Geladen,
      &QX_LL23_JobOpen,
      &QX_LL23_JobClose,
      &QX_LL23_SetDebug,
      &QX_LL23_SetOption,
      &QX_LL23_SetOptionString,
      &QX_LL23_DefineVariableStart,
      &QX_LL23_DefineFieldStart,
      &QX_LL23_DefineVariable,
      &QX_LL23_DefineVariableExt,
      &QX_LL23_DefineFieldExt,
      &QX_LL23_SetPrinterDefaultsDir,
      &QX_LL23_SetPrinterInPrinterFile,
      &QX_LL23_XSetParameter,
      &QX_LL23_PrintWithBoxStart,
      &QX_LL23_PrintOptionsDialog,
      &QX_LL23_PrintSetOptionString,
      &QX_LL23_PreviewSetTempPath,
      &QX_LL23_PrintIsFieldUsed,
      &QX_LL23_PrintIsVariableUsed,
      &QX_LL23_Print,
      &QX_LL23_PrintFields,
      &QX_LL23_PrintFieldsEnd,
      &QX_LL23_PrintEnd,
      &QX_LL23_PrintGetCurrentPage,
      &QX_LL23_PrintGetOption,
      &QX_LL23_PrintSetOption,
      &QX_LL23_PrintSetBoxText,
      &QX_LL23_PreviewDisplay,
      &QX_LL23_PreviewDeleteFiles,
      &QX_LL23_DefineLayout,
      &QX_LL23_StgsysStorageOpen,
      &QX_LL23_StgsysStorageClose,
      &QX_LL23_StgsysAppend,
      &QX_LL23_StgsysStoragePrint,
      &QX_LL23_StgsysStorageConvert,
  };
  return a;
}

const DruckAufrufe& druckAufrufe() { return tAufrufe ? *tAufrufe : aufrufe23(); }

// Only the address is kept, so the table must outlive the scope; scopes nest when they end in
// reverse order.
DruckAufrufeScope::DruckAufrufeScope(const DruckAufrufe& a) : vorher_(tAufrufe) { tAufrufe = &a; }
DruckAufrufeScope::~DruckAufrufeScope() { tAufrufe = vorher_; }

}  // namespace qx
