// Packed transfers: before a file travels, ask the other side whether it
// already holds that version (FILECHECK, FILEINFO); otherwise pack it into
// an archive in the temp folder (zip; RAR for "/FZIP=RAR"), send the archive
// with the plain transfer (transfer.h) and unpack it on the other side.
//
// The request text is a parameter string: "/FVON=" source, "/FNACH="
// target, "/FZIP=" ON (zip), RAR, or anything else (plain, fetches only).
//
// Results begin with "ok" on success and with "error" on failure:
//   QxSocket_CopyZip (send one file)
//     "ok nicht"         the local source does not exist
//     "ok vorh"          the server holds the same version; nothing sent
//     "ok" / "ok kopiert"  an archive sent as it is / zipped and sent
//     "error filecheck"  the check failed; "error fehler" its reply was
//                        neither VORHANDEN nor NICHTVORH
//     "error Lesefehler" the file could not be zipped; nothing sent
//     "error transfer" / "error"  the transfer of an archive / of the zip
//   QxSocket_CopyZipFromServerFile (fetch one file)
//     "ok nicht", "ok vor" (the local copy is up to date), "ok kopiert"
//     "error fileinfo", "error transfer2" (the COPYFROM request),
//     "error transfer" (the bytes, or a server that had no archive to
//     send), "error Datei <archive> nicht zu löschen", "error leer" (five
//     attempts each left the target empty; the old file is put back)
//   QxSocket_CopyZipFromServerDir (fetch folders): {status, entries of the
//     last listing, files fetched, log lines "<path> <result>" CR LF,
//     megabytes with one decimal}; status "ok", "error" (a listing request
//     failed), "error Returnwert ist nicht Array", "error Verbindungsfehler"
//     (a fetch failed: the rest of that folder is left)
// A fetched archive is unpacked only for the target's own file name (a zip
// entry of any other name stays in the archive).
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::socket {

// The temporary archive of the sending side (without extension): the
// source's file name with "." as "_", then the millisecond clock.
std::string sendeArchiv(std::string_view source);
// The temporary archive of a fetch: the target path without "\", ":", ".",
// "/" and blanks, in the temp folder, with the extension.
std::string holeArchiv(std::string_view target, bool rar);

std::string QxSocket_CopyZip(std::string_view request, int socket, std::string& errorText,
                             const lang::Value& thread = {});
std::string QxSocket_CopyZipFromServerFile(std::string_view request, int socket);
// `folders`: one text or an array of texts (a folder relative to both bases
// with a file mask); the bases end with a backslash.
lang::Value QxSocket_CopyZipFromServerDir(const lang::Value& folders, std::string_view serverBase,
                                          std::string_view localBase, int socket, std::string_view options);

// The server's listing for a directory fetch: {name, size, date, time,
// attributes} of the files matching the mask (no folders, hidden or system
// files); with "TALVORE" in the options only those changed at most 7 days
// before today.
lang::Value SOCKETDIRECTORY(std::string_view mask, std::string_view options);

bool QxSocket_CopyZipServer(std::string_view request, int socket, std::string& errorText,
                            const lang::Value& thread = {});

}  // namespace qx::socket
