// The base library's file toolkit: write and append texts, read whole
// files within their size limits, copy, move and test files, list them and
// stamp program and data files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx {

int SichCopy(std::string_view source, std::string_view target);
bool QxCopy(std::string_view source, std::string_view target);
bool QxFileRemove(std::string_view source, std::string_view target);
std::string QxFileRead(std::string_view name, int* status = nullptr);
std::string QxReadFile(std::string_view name);
bool QxIsReadFile(std::string_view name, std::string& content, std::int64_t& size);
bool QxIfFileExclusive(std::string_view name);
std::vector<std::string> QxADir(std::string_view mask);
std::string QXEXEDAT(std::string_view name);
std::string QXDBFDAT(std::string_view name);

inline constexpr std::int64_t kQxFileReadLimit = 500000000;
inline constexpr std::int64_t kQxIsReadFileLimit = 200000000;

}  // namespace qx
