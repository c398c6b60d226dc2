// Unattended production of an evaluation by another program instance.
#pragma once

#include <string>

namespace qx::fibu::bwa {

// The kinds of result a hosting job may ask for: the name's extension is
// one of .XLS, .PDF and .RTF.
bool hostingArt(const std::string& datei);
// The start batch's template beside the program file: the program's name
// in upper case with ".BAT" for ".EXE" (added where it has none).
std::string batchVorlage();
// The set-up of a hosting job for the open evaluation (mask "FI BWA
// HOSTING"); 3 after a hand-over, 0 when left.
int BWA_Hosting_Write();
// The status shown and the request file of the host taken: results copied
// to their targets and opened.
void BWA_Hosting();
// A customer's maintenance of the code table: duplicate keys marked deleted.
void ZantorelInfoCopy();

}  // namespace qx::fibu::bwa
