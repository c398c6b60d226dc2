// The folder copy, zip and unzip commands (ordner.cpp).
#pragma once

#include <string>

namespace qx::fibu::befehle {

// The stamp a file's last write gives in the log table: YYYYMMDDHH:MM:SS
// (local time).
std::string dateiStempel(const std::string& datei);

// The archive base name of the whole-folder mode: ":" removed, "\" made "_".
std::string ordnerArchivName(const std::string& ordner);

// The folder an archive's list file names, placed below the target root
// (when one is given) and with the replacement applied; "" when the text
// is not acceptable: empty, holding a ".." element, or (without a root)
// not a full path of a drive or share.
std::string entpackZiel(const std::string& liste, const std::string& wurzel, const std::string& von,
                        const std::string& nach);

}  // namespace qx::fibu::befehle
