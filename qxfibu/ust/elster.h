// The electronic filing of the VAT advance return (elster.cpp) and what the
// EC sales list's transfer shares with it: loading and closing the filing
// library, the report entries and the library answers.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::fibu::listen {

// The installation's ELSTER folder ("...\ELSTER\") below the data drive and
// the installation folder; the library is pointed at it when it loads.
std::string elsterOrdner();

bool ElsterInit(lang::Value& hDLL);
bool Elsterclose();

// Puts an entry in front of the dialog's report mReport (CR LF after it).
void elsterBericht(const std::string& eintrag);
// A library answer for the report: trimmed, in the DOS code page, the
// sentence of an expired certificate alone when the answer has it.
std::string elsterAntwort(const std::string& text);
// The report entries of a refused public key ("" for other codes).
std::string elsterZertifikatFehler(int code);

// The amount and position texts of one position of aUVA (false when 0).
bool ElsterUVAWerte(int position, int spalte, std::string& betrag, std::string& kennzeichen);
bool ElsterDatenErmitteln(std::string& fehler);

// The pairs {number, name} of a tax-office answer of the library.
lang::Value ElsterTabFill(const std::string& text);
// "&" to "+", apostrophes, double quotes and angle brackets removed.
std::string Text2XML(const std::string& text);

}  // namespace qx::fibu::listen
