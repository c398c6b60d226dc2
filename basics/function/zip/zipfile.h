// The older zip family: ZipFile packs, UnZipFile unpacks, ViewZip lists and
// TestUnZip tests an archive.  The unpacking three report what they do as
// messages (a kind and a text) to UnZipCallBack, which writes them as lines
// of a message file; the run reads the lines back into its result.
//
// Messages made from the archive class's results:
//   kind 22  an unpacked file: its path (target folder + entry name),
//            written as it stands;
//   kind 21  a failure: an entry that is damaged or refused, an archive that
//            cannot be read (the error text of filezip.h), written as it stands;
//   kind 15  a listed entry: "<size>|<name>|<packed size>|<dd.mm.yyyy hh:mm>|",
//            of which the second field (the name) is written.
// The message file "Z<1..100000>.TMP" is created anew and unique in the
// current folder for each run; one run at a time holds the message file
// (a mutex), so runs of several threads follow one another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx {

// Packs one file, one wildcard pattern or a list of files (no
// sub-folders, bare names).  "" on success, else "Zipfile konnte nicht
// erstellt werden".
std::string ZipFile(const lang::Value& files, std::string_view archive);

// Unpacks all entries into the folder (".\" by default): the unpacked names
// (the whole message lines with fullLines) and the failure lines.
std::vector<std::string> UnZipFile(std::string_view archive, std::string_view targetFolder = ".\\",
                                   bool fullLines = false);

// The entries' names (with fields: each line's field list).
lang::Value ViewZip(std::string_view archive, bool fields = false);

// True when the archive's test gave no message.
bool TestUnZip(std::string_view archive);

// "a|b|c" -> {"a", "b"}: the fields each ended by "|".
std::vector<std::string> SplitZipMessage(std::string_view text);

}  // namespace qx
