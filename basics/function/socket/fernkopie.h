// Files as the value of a remote function call.
//
// The server answers a FUNCT request "Socket_CopyRead(\"<file>\")" (or
// "QxCopyFrom(\"<file>\",\"<target>\")") with the whole content of the file
// as one text (empty when it is missing, unreadable or over the reader's
// limit), carried by one frame, so at most 9,999,999 bytes.
//
// The other way, "Socket_CopyWrite(\"<source>\",\"<target>\",<size>)" writes
// the content the connection holds in its private xCopyInhalt.  A client
// hands that content over with the request COPYINHALT (payload: the bytes,
// answered by Ret "ok") on the same connection just before the write, so
// every file of a QxSocketCopyTO list travels as its own pair of requests.
// A positive size that differs from the content's length writes nothing
// and answers "ERROR: Dateigrösse falsch".
//
// Whole files only: a file written anew is made beside its target and put
// in its place at the end, so a broken write leaves the old file.  A
// request the server could not run comes back as its error text, which the
// client never writes as a file's content.
#pragma once

#include <string>
#include <string_view>

#include "basics/function/socket/texte.h"
#include "platform/lang/value.h"

namespace qx::socket {


// The server's side.
std::string Socket_CopyRead(std::string_view file);
// Writes xCopyInhalt of the calling thread; 0 written, 1 not, or the size
// error text.
lang::Value Socket_CopyWrite(std::string_view target, long long size = -1, bool append = false);

// The client's side.
// Writes result nNr (1-based) of a command list to the target the request
// text "QxCopyFrom(\"<source>\",\"<target>\")" names; false when that result
// is missing, empty or the server's error, or the text names no target.
bool QxCopyFromWrite(std::string_view request, long long nNr, const lang::Value& results, bool append = false);
// Fetches one server file into a local one (created anew; an empty source
// gives an empty file).  False when the request failed or the server could
// not read the request; the target is then left as it was.
bool QxSocketCopyFrom(std::string_view from, std::string_view to);
// Sends local files to the server: `from` a list of pairs {source, target}
// (with `more` further request texts run after them) or one source with its
// target `to`; `check` an expression the server hands back through
// Socket_Pruef before the first file.  True when every file was written.
bool QxSocketCopyTO(const lang::Value& from, std::string_view to, const lang::Value& more = {},
                    std::string_view check = {});

// Writes a whole text to a file: appended, or made beside and put in place.
// 0 written, 1 not (as strfile).
int schreibeDatei(std::string_view content, std::string_view name, bool append);

}  // namespace qx::socket
