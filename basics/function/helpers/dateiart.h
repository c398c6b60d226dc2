// File-kind resolution and the file functions built on it.
//
// Files are named by their bare name (QXFIRMA.INI) or by a kind (DBF, INI,
// LOG, MSK ...); QxGetDir places them: in the directory the company INI's
// SET-DIR list gives the kind, masks beside the program, everything else in
// the company's data directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// Full path of a file: directory with trailing backslash + file name; with
// an empty name the directory alone.  An empty kind is taken from the name.
std::string QxGetDir(std::string_view name = {}, std::string_view kind = {});
// Does the server session's SET-DIR list name the kind?
bool QxIfGetDir(std::string_view kind);

std::string Qxfiletime(std::string_view name);  // "HH:MM:SS", "" when missing
std::int64_t QxfileSize(std::string_view name);  // -1 when missing
std::int32_t Qxfiledate(std::string_view name);  // day number, 0 when missing
int QxFErase(std::string_view name);             // 0 deleted, -1 failed
bool FileOhneGetdir(std::string_view name);
bool Qxfile(std::string_view name, bool askServer = false);
std::string QxMemoRead2(std::string_view name);
std::string QxMemoRead(std::string_view name);
bool QxMemoWrite(std::string_view text, std::string_view name);
// Texts kept in the INI table (alias INI, memo side table DBTINI) under
// their file name; the file is the fallback when the table is not open.
bool QxMemoWriteDBF(std::string_view text, std::string_view name, std::string_view recordName = {},
                    std::string_view alias = "INI", std::string_view memoAlias = "DBTINI");
std::string QxMemoReadDBF(std::string_view name, std::string_view recordName = {}, std::string_view alias = "INI",
                          std::string_view memoAlias = "DBTINI");
bool QXFILECOPY(std::string_view source, std::string_view target);
bool QxFileCopyOk(std::string_view source, std::string_view target);
bool QxFileDelete(std::string_view fullName);
int QxDirDelete(std::string_view directory, std::string_view mask);
int QxfRename(std::string_view oldName, std::string_view newName);
bool QxIsDir(std::string_view directory);
bool QxIsDirCreate(std::string_view directory);

// Writes (or appends) the text to the file QxGetDir places: 0 written
// completely, 1 the file could not be opened or created or not every byte
// was written.
int strfile(std::string_view text, std::string_view name, bool append);
int QxStrfile(std::string_view text, std::string_view name, bool append = true, int reportMode = 0);

// Reads a whole file named by its full path; false when it cannot be opened
// or read.
bool ReadWholeFile(std::string_view path, std::string& out);

// The name cleaning of QxMemoRead/QxMemoWrite: trimmed, blanks to "_",
// "*" to character 209, "?" to character 244.
std::string MemoDateiName(std::string_view name);

}  // namespace qx
