// Folders carried between sites by mail: the send task of mode AUTO mails
// the files of a folder (zipped into TRANSFER.ZIP or singly) with a body
// that names the receiver's target folder; the fetch run hands each mail
// to the receiver, which places the files and may ask for a program start.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/lang/value.h"

namespace qx::monitor::email {

using lang::Value;

// The receiver's start request: empty, or a program with its parameter line
// that the fetch run starts and waits for.
struct StartAnfrage {
  std::string parameter, programm;
  bool leer() const { return programm.empty(); }
};

// The name of the account key listing the senders whose transfers are taken
// (their files placed, their program started); addresses separated by ";"
// or ",", compared without case.
inline constexpr const char* kTransferAbsenderKey = "TRANSFER-ABSENDER";
// The name of the account key listing the folders transfers may place files
// in (the folder itself and the folders below it); separated like the senders.
inline constexpr const char* kTransferVerzeichnisKey = "TRANSFER-VERZEICHNIS";

// 1 when nothing was sent (no files, marker missing, a file missing or
// locked), 0 after a send attempt.  packen 0 allows TRANSFER.ZIP.
int sendeEmailsAuto(const Value& o, std::string quelle, const std::string& maske, const std::string& empfaenger,
                    const std::string& ziel, const std::string& marker, const std::string& info, int packen);

// A received mail's attachments {name, stored file in IN}; text is the
// mail text the fetch run stores afterwards (warnings are put in front);
// arbeit the fetch run's work folder; kopiert: TRANSFER.ZIP is already in
// the work folder; von the From text.
StartAnfrage Transfer(const Value& o, const std::vector<std::pair<std::string, std::string>>& anhaenge,
                      const std::string& betreff, std::string& text, const std::string& in, const std::string& arbeit,
                      bool kopiert, const std::string& von);

// One section of an INI text received by mail, in the INI array's shape
// (nil when missing), read line by line: nothing of it is evaluated and
// no include is followed.
Value iniAbschnitt(const std::string& text, const std::string& abschnitt);

// A target folder a mail may name: on the data drive, with no ".." step.
bool transferZielZulaessig(const std::string& ziel);
// Is the bare address on the account's list of accepted transfer senders?
bool transferAbsenderZugelassen(const Value& o, const std::string& adresse);
// Does the target lie in one of the account's transfer folders?
bool transferOrdnerZugelassen(const Value& o, const std::string& ziel);
// Why a file may not be placed at this path: a table file in the main or a
// company folder, or a file someone holds open; empty when it may.
std::string transferDateiAbgelehnt(const std::string& zielPfad);
// Starts the requested program with its parameter line split into an
// argument vector (no shell) and waits for its end; false when it did not
// start.
bool starteTransferProgramm(const Value& o, const StartAnfrage& a);

}  // namespace qx::monitor::email
