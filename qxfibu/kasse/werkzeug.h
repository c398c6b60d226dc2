// The repair tools of open items (optool.cpp) and journal lines
// (buchtool.cpp): their log in the company folder (cQXLw).
#pragma once

#include <cstdint>
#include <string>

namespace qx::fibu::kasse {

// Appends one line to the tool's log: the working date, the clerk, the
// action word (a blank before it, 6 wide), the record number (5 wide), the
// record's content as SATZINHALT gives it, CR LF.
void werkzeugLog(const char* datei, const char* wort, std::uint32_t satz, const std::string& inhalt);

int QxZusatzpaketeTool_BUCH();
int Tool_BUCH(int nAktion);

}  // namespace qx::fibu::kasse
