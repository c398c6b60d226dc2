// Copies of whole lists of files between this computer and the socket
// server, each element a folder with a file mask below a prefix of its own
// on either side (as a rule a drive letter), with a progress window.
//
// Before use every element has its year placeholders replaced (JJJJ the
// current year, VJJJ, VVJJ, VVVJ the three before it), and an element that
// begins with a double quote and holds "(" and ")" is an expression of the
// caller's definition data, evaluated here for the path.
//
//   SocketDateiCopyFrom / SocketDateiCopy   server -> here, one packed
//       directory fetch per element (DIR_COPYFROMZIP), with a log here
//       (newest day's run appended, else started anew) and one on the server
//       (LOG-DATEI[-DEL], LOG-WRITE); "" always.
//   SocketDateiCopyTo       here -> server, one COPY or COPYZIP per file,
//       optionally deleting each local source once it was sent.
//   SocketDateiCopyFromDelete  server -> here (packed), then optionally
//       deletes on the server the files whose copy here is now the same
//       (size, date and time as the server lists them).  The unpacked
//       variant has no server side and is refused.
// The last two give "<n> Dateien Kopiert " + the message ("" when all went
// well).  The first failure ends a run; what was done before it stays.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::socket {

// An element with its placeholders replaced for `year`, and evaluated.
std::string kopierElement(std::string_view element, int year);

std::string SocketDateiCopyFrom(const lang::Value& aCopy, std::string_view lwVon, std::string_view lwNach,
                                std::string_view logDatei = {}, std::string_view serverLog = {},
                                std::string_view copyPara = {});
std::string SocketDateiCopyTo(const lang::Value& aCopy, std::string_view lwVon, std::string_view lwNach,
                              bool okZip = true, bool okLoesch = false);
std::string SocketDateiCopyFromDelete(const lang::Value& aCopy, std::string_view lwVon, std::string_view lwNach,
                                      bool okZip = true, bool okLoesch = false);

// The names of the files matching a mask; the caller's aSubDir gets the
// listing of "<mask>\*.*" with folders.
lang::Value getdir(std::string_view mask);
// The data folder of another company: drive + data directory upper-cased
// with FIRMA1 replaced by FIRMA<n>.
std::string LwTausch(std::string_view firma);

}  // namespace qx::socket
