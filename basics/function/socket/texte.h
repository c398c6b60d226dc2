// Small pieces the socket server's files share: dates as DD.MM.YYYY (the
// form of its logs and of the transfer announcements, whatever SET DATE
// says) and the logs whose newest line stands first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx::socket {

// The answer of a FUNCT request the server could not run, and of a write
// whose content has not the size the request names.
inline constexpr std::string_view kFunctFehler = "ERROR: Befehl konnte nicht ausgef\x81hrt werden !";
inline constexpr std::string_view kGroesseFalsch = "ERROR: Dateigr\x94sse falsch";

// "DD.MM.YYYY" of a day number; "" for 0.
std::string datumText(std::int32_t julian);
// Today's date on the runtime's clock.
std::string datumHeute();
// The time of day on the runtime's clock, "HH:MM:SS".
std::string zeitHeute();
// The day number of "DD.MM.YYYY"; 0 when the text is no date.
std::int32_t tagAusDatum(std::string_view text);
// Puts a line in front of a log file's content (the file is rewritten).
void voranstellen(const std::string& datei, const std::string& zeile);

}  // namespace qx::socket
