// The binding to the full-text engine (wrt.h) and the family of one-command
// functions over it, with the build and the single-record update of a
// catalogue entry's full-text index files (XFINDER-01 .. XFINDER-10).
//
// Every function is also registered for calls by name; the engine's error
// value and reply come back through nError and cReturn (by reference there).
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Opens an engine; its handle, 0 when the engine library cannot be loaded.
int QFINDINIT();
// Closes the engine of the handle; the entry's result (0), -1 unknown.
int QFINDEXIT(int nHandle);
// Sends one command.  nError starts as 8 and stays so when the engine was
// not called (no engine library); cReturn receives the reply.
int QFINDCALL(std::string_view cCommand, int& nError, std::string& cReturn, int nHandle);

// The commands of the family (the separator of the own-separator layout is
// the character 1).
int QxVolltextSucheINIT();
int QxVolltextSucheNew(std::string_view cFile, int& nError, std::string& cReturn, int nHandle);
int QxVolltextSucheOPEN(std::string_view cFile, int& nError, std::string& cReturn, int nHandle);
int QxVolltextSucheAPPEND(long long nRecno, std::string_view cText, int& nError, std::string& cReturn, int nHandle);
int QxVolltextSucheBUILD(int& nError, std::string& cReturn, int nHandle);
int QxVolltextSucheInsert(long long nRecno, std::string_view cText, int& nError, std::string& cReturn, int nHandle);
int QxVolltextSucheDelete(long long nRecno, int& nError, std::string& cReturn, int nHandle);
int QxVolltextSucheRefresh(int& nError, std::string& cReturn, int nHandle);
int QxVolltextSuche(std::string_view cText, int& nError, std::string& cReturn, int nHandle);
int QxVolltextSucheNext(int& nError, std::string& cReturn, int nHandle);
int QxVolltextSucheCLOSE(int& nError, std::string& cReturn, int nHandle);

// A record text as a build sends it: quotes and the doubled "..", "__",
// "??", "!!", "::" taken out; the separator character 1 becomes a blank.
std::string QxVolltextSucheText(std::string_view text);

// Builds the index files of the catalogue entry; the count of files whose
// create command succeeded.  The last error value goes to the caller's
// nStatus (a variable visible by that name).
int QxVolltextSucheCreate(std::string_view cDatei = "QXDOK_K", bool lProgress = true);
// Puts the current record of the entry's (open) table into the index file
// of XFINDER-<cNr>; the insert command's result, 1 for no definition.
int QxVolltextSucheUpdate(std::string_view cDatei = "QXDOK_K", std::string_view cNr = "01");

}  // namespace qx
