// Library versions and loading of outside libraries (see versionen.h).
#include "basics/function/helpers/versionen.h"

#include "basics/function/helpers/laufwerk.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;

namespace {

// The libraries the version list names after the base library: those of the
// runtime platform this system stands on (the platform/ stand-ins, linked
// into the base library here).
constexpr const char* kRuntimeLibraries[] = {
    "QXSYSTEM.DLL",   "QXLANG.DLL",    "QXGUI.DLL",       "QXGUIFORMS.DLL", "QXLANGEXT.DLL",
    "QXCOM.DLL",      "QXCOMEXT.DLL",  "QXDATA.DLL",      "QXDATAEXT.DLL",  "QXDATASQL.DLL",
    "QXTABLEDBF.DLL", "QXTABLENTX.DLL", "QXTOOLS.DLL",    "QXTOOLSEXT.DLL", "QXNET.DLL",
    "QXNETEXT.DLL",   "QXADS.DLL",     "QXPOSTGRES.DLL",  "QXODBC.DLL",
};

std::string baseName(std::string_view file) {
  std::size_t slash = file.find_last_of("\\/");
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::size_t dot = file.rfind('.');
  if (dot != std::string_view::npos) file = file.substr(0, dot);
  return std::string(file);
}

const lang::ModuleInfo* findModule(const std::vector<lang::ModuleInfo>& mods, std::string_view name) {
  for (const auto& m : mods) {
    if (lang::upperText(m.name) == name) return &m;
  }
  return nullptr;
}

}  // namespace

std::string LibraryModuleName(std::string_view libraryFile) {
  return lang::upperText(baseName(libraryFile));
}

bool isLibraryLoaded(std::string_view moduleName) {
  auto mods = lang::loadedModules();
  return findModule(mods, lang::upperText(moduleName)) != nullptr;
}

bool LoadLibraryFile(std::string_view libraryFile) { return lang::loadLibrary(libraryFile); }

std::string GetDLLVersion(std::string_view libraryFile) {
  std::string name = LibraryModuleName(libraryFile);
  auto mods = lang::loadedModules();
  const lang::ModuleInfo* m = findModule(mods, name);
  // The library of the newer runtime generation carries the suffix "20".
  if (!m && name.size() > 2 && name.compare(name.size() - 2, 2, "20") == 0) {
    m = findModule(mods, std::string_view(name).substr(0, name.size() - 2));
  }
  return m ? m->version : std::string();
}

std::string GetAllDLLVersion() {
  std::string out = "\r\n";
  auto row = [&out](std::string_view name) {
    std::string col(name.substr(0, 20));
    col.resize(20, ' ');
    out += col + "= " + GetDLLVersion(name) + "\r\n";
  };
  row("QXVYKBASICS.dll");
  for (const char* lib : kRuntimeLibraries) row(lib);
  return out;
}

}  // namespace qx

QX_FUNCTION(GetDLLVersion) { return qx::Value(qx::GetDLLVersion(args[0].isText() ? args[0].text() : "")); }
QX_FUNCTION(GetAllDLLVersion) { return qx::Value(qx::GetAllDLLVersion()); }
