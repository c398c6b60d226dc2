// Settings and small helpers shared by the finder's files.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::qfinder {

// [QFINDER] of the company INI, each with one trailing backslash ("" stays).
std::string netzwerk();     // NETZWERK
std::string serverLocal();  // SERVER_LOCAL
std::string laptop();       // LAPTOP
inline std::string netzDaten() { return netzwerk().empty() ? std::string() : netzwerk() + "DATEN\\"; }
inline std::string serverDaten() { return serverLocal().empty() ? std::string() : serverLocal() + "DATEN\\"; }
inline std::string engineDir() { return serverLocal().empty() ? std::string() : serverLocal() + "EXE\\"; }

// Element i (from 1) of an array as a text ("" when none).
std::string element(const lang::Value& a, std::size_t i);
std::string upper(std::string_view s);
std::string left2(std::string_view s);
// The socket object's error fields (nothing without an object).
void fehler(int status, const std::string& text);
int fehlerStatus();
// Traces a line in test mode.
void trace(const std::string& text);

inline constexpr const char* kCrLf = "\r\n";

}  // namespace qx::qfinder
