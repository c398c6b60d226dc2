// The binding of the report engine, version 23: the engine calls the print
// driver makes, answered by the engine of this system (engine.h) in this
// process; no engine library is ever loaded.  While the engine module is not
// initialised (LL23ModuleInit / LS23ModuleInit), a call does nothing and
// answers nil, not a number.  Each call is also registered by its name.
#pragma once

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

bool LL23ModuleInit();
void LL23ModuleExit();
bool LS23ModuleInit();
void LS23ModuleExit();
// Is the engine (storage) module in use?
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
Value QX_LL23_DefineVariableExt(const Value& job, const Value& name, const Value& contents, const Value& type);
Value QX_LL23_DefineFieldExt(const Value& job, const Value& name, const Value& contents, const Value& type);
Value QX_LL23_SetPrinterDefaultsDir(const Value& job, const Value& folder);
Value QX_LL23_SetPrinterInPrinterFile(const Value& job, const Value& kind, const Value& project, const Value& index,
                                      const Value& printer);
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

// The preview of a page file: its PDF (beside the page file, named
// <project>-VORSCHAU.PDF, so it never meets an export file of the project's
// name) shown by the window a GUI installs; headless nothing is shown.
using VorschauFenster = void (*)(const std::string& pdfPath, const std::string& title);
void setVorschauFenster(VorschauFenster f);
VorschauFenster vorschauFenster();

}  // namespace qx
