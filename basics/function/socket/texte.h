// Small pieces the socket server's files share: dates as DD.MM.YYYY (the
// form of its logs and of the transfer announcements, whatever SET DATE
// says) and the logs whose newest line stands first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx::socket {

// "DD.MM.YYYY" of a day number; "" for 0.
std::string datumText(std::int32_t julian);
// Today's date on the runtime's clock.
std::string datumHeute();
// The day number of "DD.MM.YYYY"; 0 when the text is no date.
std::int32_t tagAusDatum(std::string_view text);
// Puts a line in front of a log file's content (the file is rewritten).
void voranstellen(const std::string& datei, const std::string& zeile);

}  // namespace qx::socket
