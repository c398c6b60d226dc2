// XbpReg: the system's registry key object.  One object stands on one key,
// named by a path whose first part is the root key
// ("HKEY_LOCAL_MACHINE\Software\Vykotra\Word").  Every operation opens the
// key, acts and closes it again.
//
// Linux has no registry: the keys live in a file-backed store, one file per
// root key in the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config, below "qx/registry").  The store keeps the value types the
// system uses (text, binary, 32-bit number), key names without regard to
// case, and the key figures the information query gives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/classes.h"
#include "platform/lang/value.h"

namespace qx {

// Root key handles of the platform.
inline constexpr std::uint32_t kHKeyClassesRoot = 0x80000000u;
inline constexpr std::uint32_t kHKeyCurrentUser = 0x80000001u;
inline constexpr std::uint32_t kHKeyLocalMachine = 0x80000002u;
inline constexpr std::uint32_t kHKeyUsers = 0x80000003u;

// Value types.
inline constexpr int kRegNone = 0;
inline constexpr int kRegSz = 1;
inline constexpr int kRegBinary = 3;
inline constexpr int kRegDword = 4;

// The folder that holds the store files (Windows path text, with a
// trailing backslash).
std::string XbpRegStoreFolder();

class XbpReg : public lang::Object {
 public:
  explicit XbpReg(std::string_view path = {}, bool create = false) { Init(path, create); }
  std::string_view className() const override { return "XbpReg"; }

  XbpReg& Init(std::string_view path = {}, bool create = false);
  XbpReg& Create();
  bool NewKey(std::string_view name = {}, bool stayOnKey = true);
  bool DelKey(std::string_view name);
  lang::Value GetValue(std::string_view name);
  bool SetValue(std::string_view name, const lang::Value& value);
  bool DelValue(std::string_view name);
  std::vector<std::string> KeyList();
  bool MoveUp();
  bool MoveDown(std::string_view name = {});
  lang::Value Standard();
  lang::Value Standard(const lang::Value& value);
  bool Status() const { return lStatus; }
  std::string KeyName() const;

  // Key figures of the last information query.
  int SubKeys() const { return static_cast<int>(nSubKeys); }
  int Values() const { return static_cast<int>(nValues); }
  std::int64_t MaxValueLen() const { return nMaxValueLen; }
  std::int64_t LastWriteTime() const { return nLastWriteTime; }
  // Result code of the last platform call (0 = success, 1 = none made).
  int CallSuccess() const { return nCallSuccess; }

 private:
  int RegOpenKeyEx(std::string_view subKey, int rights);
  int RegCreateKeyEx(std::string_view subKey, int rights);
  int RegQueryInfoKey();
  int RegCloseKey();
  std::string RegEnumKeyEx(int index);
  void loadLibrary();

  std::uint32_t nHKey = 0;
  std::string cKey;
  std::int64_t nKeyHandle = 0;
  bool lStatus = false;
  int nCallSuccess = 1;
  std::int64_t nDllHandle = 0;
  lang::Value xValue;
  std::string cClass;
  std::int64_t nClass = 0;
  std::int64_t nSubKeys = 0;
  std::int64_t nMaxSubKeyLen = 0;
  std::int64_t nMaxClassLen = 0;
  std::int64_t nValues = 0;
  std::int64_t nMaxValueNameLen = 0;
  std::int64_t nMaxValueLen = 0;
  std::int64_t nSecurityDescriptor = 0;
  std::string cLastWriteTime;
  std::int64_t nLastWriteTime = 0;
};

}  // namespace qx
