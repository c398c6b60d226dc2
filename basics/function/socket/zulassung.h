// What a peer of the socket server may ask for: the functions a FUNCT
// request may call and the folders its paths may name.
//
// FUNCT: the request text is read as one call "name(literal, ...)" (the
// literals of literal_reader.h, blanks between the pieces); it is never
// evaluated.  The name must be on the allow list: the socket interface
// (Socket_CopyRead, QxCopyFrom, Socket_CopyWrite, Socket_Pruef,
// SOCKETDIRECTORY, NotfallExport, ferase) and the names the company INI
// adds in [SOCKET] FUNCT-ERLAUBT (separated by "," or ";"), compared
// without regard to case.  The path arguments of the interface functions
// (the file each reads, writes or deletes) must lie under a root.
//
// Roots: [SOCKET] PFAD-WURZELN of the company INI (folders separated by
// ";"); without it the first folder of the data directory on the data drive
// (cQXLaufwerk + "\QX5\" for "\QX5\FIRMA1\"), the temp folder cQXTemp and
// [SOCKET] CARGO_DIR.  A path is placed as the file functions place it
// (QxGetDir), must then be a full path of a drive or share, and is mapped to
// the file system; it passes when that lies in a
// root or is the root.  A path holding ".." as an element is refused before
// anything else, as is one that cannot be mapped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx::socket {

// A FUNCT text read as a call.
struct Aufruf {
  std::string name;
  lang::Values args;
};
// nullopt when the text is not exactly one call with literal arguments.
std::optional<Aufruf> leseAufruf(std::string_view text);

// Is the name on the allow list?
bool funktionErlaubt(std::string_view name);

// The roots in force (Windows path texts with a trailing backslash).
std::vector<std::string> pfadWurzeln();
// Does the file name stay inside a root?
bool pfadErlaubt(std::string_view name);

// Runs a FUNCT text under the rules above: true with the call's value in
// `result`; false (nothing called) when the text is not a call, the name is
// not allowed, a path argument leaves the roots or the call raised an error.
bool fuehreAus(std::string_view text, lang::Value& result);

}  // namespace qx::socket
