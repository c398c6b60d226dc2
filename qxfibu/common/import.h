// Text import by definition and the accounting's reading of a whole file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::fibu {

// Fills the work table cDBFDatei from the text file; the table name used.
std::string Asci2DBF(std::string cDBFDatei, const std::string& cAsciDatei, const std::string& cDelimiter, bool tfNeu,
                     const std::string& cIniDatei);

// A German number text ("1.234,56", "1.234,56-", "12.5"); nullopt when the
// text is no number (a blank one is 0).
std::optional<lang::Value> deutscheZahl(std::string_view wert);

// The whole file; blanks of its length when it cannot be read, "" when missing.
std::string QxMemoReadFibu(std::string_view datei);

}  // namespace qx::fibu
