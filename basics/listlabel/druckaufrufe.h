// The engine calls of the print driver (qxllversion23.cpp, stapel23.cpp):
// version 23's binding, or another binding's wrappers when a library of
// another engine version runs the driver over its own frames (a scope for
// the calling thread).
#pragma once

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

struct DruckAufrufe {
  // The frames: an init answers whether the engine library is there.
  bool (*llInit)();
  void (*llExit)();
  bool (*lsInit)();
  void (*lsExit)();
  // Does the calling thread hold the storage library now?
  bool (*lsGeladen)();
  Value (*JobOpen)(const Value& language);
  Value (*JobClose)(const Value& job);
  Value (*SetDebug)(const Value& on);
  Value (*SetOption)(const Value& job, const Value& option, const Value& value);
  Value (*SetOptionString)(const Value& job, const Value& option, const Value& text);
  Value (*DefineVariableStart)(const Value& job);
  Value (*DefineFieldStart)(const Value& job);
  Value (*DefineVariable)(const Value& job, const Value& name, const Value& contents);
  Value (*DefineVariableExt)(const Value& job, const Value& name, const Value& contents, const Value& type, const Value& lpPtr);
  Value (*DefineFieldExt)(const Value& job, const Value& name, const Value& contents, const Value& type, const Value& lpPtr);
  Value (*SetPrinterDefaultsDir)(const Value& job, const Value& folder);
  Value (*SetPrinterInPrinterFile)(const Value& job, const Value& kind, const Value& project, const Value& index, const Value& printer, const Value& devMode);
  Value (*XSetParameter)(const Value& job, const Value& kind, const Value& format, const Value& key, const Value& value);
  Value (*PrintWithBoxStart)(const Value& job, const Value& kind, const Value& project, const Value& mode, const Value& box, const Value& window, const Value& title);
  Value (*PrintOptionsDialog)(const Value& job, const Value& window, const Value& title);
  Value (*PrintSetOptionString)(const Value& job, const Value& index, const Value& text);
  Value (*PreviewSetTempPath)(const Value& job, const Value& folder);
  Value (*PrintIsFieldUsed)(const Value& job, const Value& name);
  Value (*PrintIsVariableUsed)(const Value& job, const Value& name);
  Value (*Print)(const Value& job);
  Value (*PrintFields)(const Value& job);
  Value (*PrintFieldsEnd)(const Value& job);
  Value (*PrintEnd)(const Value& job, const Value& pages);
  Value (*PrintGetCurrentPage)(const Value& job);
  Value (*PrintGetOption)(const Value& job, const Value& option);
  Value (*PrintSetOption)(const Value& job, const Value& option, const Value& value);
  Value (*PrintSetBoxText)(const Value& job, const Value& text, const Value& percent);
  Value (*PreviewDisplay)(const Value& job, const Value& name, const Value& folder, const Value& window);
  Value (*PreviewDeleteFiles)(const Value& job, const Value& name, const Value& folder);
  Value (*DefineLayout)(const Value& job, const Value& window, const Value& title, const Value& kind, const Value& project);
  Value (*StgsysStorageOpen)(const Value& file, const Value& tempPath, const Value& a, const Value& b);
  Value (*StgsysStorageClose)(const Value& storage);
  Value (*StgsysAppend)(const Value& target, const Value& source);
  Value (*StgsysStoragePrint)(const Value& file, const Value& tempPath, const Value& printerFirst, const Value& printerNext, const Value& firstPage, const Value& lastPage, const Value& copies, const Value& flags, const Value& documentName, const Value& window);
  Value (*StgsysStorageConvert)(const Value& file, const Value& target, const Value& format);
};

// Version 23's binding.
const DruckAufrufe& aufrufe23();
// The calls of the calling thread's driver run: version 23's unless a scope
// set others.
const DruckAufrufe& druckAufrufe();

class DruckAufrufeScope {
 public:
  explicit DruckAufrufeScope(const DruckAufrufe& a);
  ~DruckAufrufeScope();
  DruckAufrufeScope(const DruckAufrufeScope&) = delete;
  DruckAufrufeScope& operator=(const DruckAufrufeScope&) = delete;

 private:
  const DruckAufrufe* vorher_;
};

}  // namespace qx
