// What the helpers ask of the INI dialect.
//
// The INI dialect sits above the helpers: it places and reads its files
// through them.  The few helpers that read the company INI or the menu INI
// (drive set-up, file kinds, error log, logout, menu jumps, start INI, task
// list, telephone) reach it through this interface, which the INI folder
// implements and installs at load.  Without an installed implementation
// nothing is found: reading gives an empty INI array, a lookup the empty
// text (INIFindNum 0), setting leaves the array as it is and the menu INI is
// not loaded.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// The text a lookup gives when the value's expression failed under guard.
inline constexpr std::string_view kIniVariableMarker = "*Variable?*";

class IniHooks {
 public:
  virtual ~IniHooks() = default;
  // INIRead: an INI text or file as INI array.
  virtual lang::Value read(std::string_view source) = 0;
  // INIFind, INIFindNum and INIFindUpper without an option.
  virtual lang::Value find(const lang::Value& ini, const lang::Value& section, std::string_view key) = 0;
  virtual lang::Value findNum(const lang::Value& ini, const lang::Value& section, std::string_view key) = 0;
  virtual std::string findUpper(const lang::Value& ini, const lang::Value& section, std::string_view key) = 0;
  // INISet: changes or adds the key's line; returns the array.
  virtual lang::Value set(const lang::Value& ini, const lang::Value& section, std::string_view key,
                          const lang::Value& value) = 0;
  // INIMENU: loads the menu INI into aMenuIni (and the window positions).
  virtual lang::Value menu(std::string_view kind, std::string_view maskName, std::string_view parameter) = 0;
};

// Installs the implementation (once, at load; nullptr removes it).
void installIniHooks(IniHooks* hooks) noexcept;
// The installed implementation, else one that finds nothing.
IniHooks& iniHooks() noexcept;

}  // namespace qx
