// The INI dialect as the helpers reach it (helpers/ini_hooks.h), installed
// when the library is loaded.
#include "basics/function/helpers/ini_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/inimenu.h"

namespace qx {

using lang::Value;

namespace {

class IniDialect final : public IniHooks {
 public:
  Value read(std::string_view source) override { return INIRead(source); }
  Value find(const Value& ini, const Value& section, std::string_view key) override {
    return INIFind(ini, section, key);
  }
  Value findNum(const Value& ini, const Value& section, std::string_view key) override {
    return INIFindNum(ini, section, key);
  }
  std::string findUpper(const Value& ini, const Value& section, std::string_view key) override {
    return INIFindUpper(ini, section, key);
  }
  Value set(const Value& ini, const Value& section, std::string_view key, const Value& value) override {
    return INISet(ini, section, key, value);
  }
  Value menu(std::string_view kind, std::string_view maskName, std::string_view parameter) override {
    return INIMENU(kind, maskName, parameter);
  }
};

const bool installed = [] {
  installIniHooks(new IniDialect);  // never destroyed: threads may read INI files at exit
  return true;
}();

}  // namespace

}  // namespace qx
