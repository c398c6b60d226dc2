// A file over the frame: the conversation between the side that holds the
// file (sender) and the side that writes it (receiver), on an open
// connection.
//
//   #  from      status      payload
//   1  sender    COPY        announcement "/FSIZE=" + size (10, right-aligned)
//                            + "/FNAME=" + target name + "/FID=" + identifier
//                            + "/FDATE=" + DD.MM.YYYY + "/FTIME=" + HH:MM:SS
//                            + the caller's switches ("/FZIP=ON")
//   2  receiver  READYCOPY   "0"     (or FEHLER "Datei konnte nicht angelegt werden")
//   3  sender    SATZCOPY    a block of exactly 3000 bytes, no reply
//   4  sender    ENDCOPY     the last block (1..3000 bytes, empty for size 0)
//   5  receiver  CHECKCOPY   the size written, right-aligned in 10
//
// A sender whose file is missing sends only COPY "/ERROR=1/NOFILE=" + path.
// A sender that cannot read a block sends FEHLER "Lesefehler <path>" in its
// place; the receiver ends the file there and answers CHECKCOPY.
// The identifier: the path's last 10 characters without backslashes, the
// size as 10 digits, the time and date texts, all ":" and "." removed.
//
// The receiver writes into a file beside the target ("<target>.QXEMPFANG")
// and puts it in the target's place only when the bytes written are the
// bytes announced: a transfer that breaks off leaves the old target whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx::socket {

inline constexpr std::size_t kBlockSize = 3000;
inline constexpr std::string_view kReceiveSuffix = ".QXEMPFANG";

std::string fileIdentifier(std::string_view fullPath, long long size, std::string_view time, std::string_view date);

// `outcome` (when given) receives "ok", "noFile" (the notice could not be
// sent), "error" (not opened, not announced, or refused by FEHLER),
// "Lesefehler", "error Send" (a block) or "error File" (the last block or
// the size reported back).  A READYCOPY answer above 0 is the count of
// bytes the receiver holds already: the sender starts after them.
bool QxSocket_Copy(std::string_view source, std::string_view targetName, int socket, std::string& errorText,
                   const lang::Value& thread = {}, std::string_view extraSwitches = {}, std::string* outcome = nullptr);
// beforeCheck (when given) runs once the file is in place and before the
// sender is told the size; false tells the sender the file did not arrive.
bool QxSocket_CopyGet(std::string_view name, double announcedSize, std::string_view id, int socket,
                      std::string& errorText, const lang::Value& thread = {},
                      const std::function<bool()>& beforeCheck = {});
bool QxSocket_CopyGetZip(std::string_view announcement, int socket, std::string& errorText,
                         const lang::Value& thread = {});

bool QxZipFile(std::string_view source, std::string_view archive);
std::vector<std::string> QxUnzipFile(std::string_view archive, std::string_view folder, std::string_view mask = {});

bool PruefTime(std::string_view t1, std::string_view t2);
bool PruefTime2(std::string_view t1, std::string_view t2);

}  // namespace qx::socket
