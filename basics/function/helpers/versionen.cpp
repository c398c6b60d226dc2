// Library versions and loading of outside libraries (see versionen.h).
#include "basics/function/helpers/versionen.h"

#include <mutex>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/param.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/os/path.h"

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

std::mutex programMu;
std::string& programOverride() {
  static std::string p;
  return p;
}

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

std::string ProgramFile() {
  {
    std::lock_guard lock(programMu);
    if (!programOverride().empty()) return programOverride();
  }
  os::MappedPath p = os::programPath();
  return p ? p.path : std::string();
}

void setProgramFile(std::string windowsPath) {
  std::lock_guard lock(programMu);
  programOverride() = std::move(windowsPath);
}

std::string Version2txt() {
  // The runtime's version text tells the generation; "Version 1" is the
  // older one.  This runtime is of the newer generation.
  std::string version;
  // By name: the runtime tells its version only as the function VERSION().
  if (lang::isFunction("VERSION")) {
    try {
      Value v = lang::callFunction("VERSION", {});
      if (v.isText()) version = v.text();
    } catch (const std::exception&) {
    }
  }
  return version.find("Version 1") != std::string::npos ? std::string() : std::string("20");
}

std::string Basics_Version() { return GetDLLVersion("QXVYKBASICS" + Version2txt() + ".DLL"); }

Value DLLSTART(std::string_view functionName, const Value& v1, const Value& v2, const Value& v3) {
  std::string name(functionName);
  if (name.empty()) name = GetParameterWertVon(publicText("cp_start"), "/DLLFUNKTION=");
  if (name.size() >= 2 && name.compare(name.size() - 2, 2, "()") == 0) name.resize(name.size() - 2);
  if (name.empty()) return Value();
  const std::string module = "QXVYKINTERN" + Version2txt();
  if (!isLibraryLoaded(module)) LoadLibraryFile(module + ".DLL");
  const lang::FunctionEntry* fn = lang::findFunction(name, module);
  if (!fn || lang::upperText(fn->module) != module) return Value();  // the library does not have it
  lang::ArgList args{v1, v2, v3};
  fn->fn(args);
  return Value();
}

}  // namespace qx

namespace {
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(GetDLLVersion) { return qx::Value(qx::GetDLLVersion(args[0].isText() ? args[0].text() : "")); }
QX_FUNCTION(GetAllDLLVersion) { return qx::Value(qx::GetAllDLLVersion()); }
QX_FUNCTION(Version2txt) { return qx::Value(qx::Version2txt()); }
QX_FUNCTION(Basics_Version) { return qx::Value(qx::Basics_Version()); }
QX_FUNCTION(DLLSTART) { return qx::DLLSTART(textOr(args[0]), args[1], args[2], args[3]); }
