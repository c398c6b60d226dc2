// Received mail in the IN folder: the mail stem, the set of files of one
// received mail (side files E<stem>.<n> with their list E<stem>.ATT, the
// text file E<stem>.TXT, the received mail file E<stem>.INI last), and the
// account's id table of fetched messages ID_<account>.DBF with its header
// record.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "monitor/email/client/mime.h"
#include "platform/lang/value.h"

namespace qx::table {
class WorkArea;
}

namespace qx::monitor::email {

using lang::Value;

// A new mail stem (day of the working date + 8 digits of milliseconds),
// claimed by creating E<stem>.TXT exclusively in the IN folder: two mails
// of one millisecond (or of two tasks) never share a stem.
std::string mailStamm(const std::string& inDir);

// The id table's path without extension: the folder above IN + "ID_" +
// the account without ".".
std::string idBasis(const std::string& inDir, const std::string& konto);
// The header record's key: "Anzahl    (" + count (10 digits) + "/" + size
// (10 digits) + ")"; read back from positions 12-21 and 23-32.
std::string zaehlText(long long anzahl, long long groesse);
void zaehlLesen(const std::string& key, long long& anzahl, long long& groesse);
// Opens (creating it with its header record, and its index on KEY, when
// missing) the id table shared in a new area "ID"; nullptr when it cannot.
table::WorkArea* idTabelleOeffnen(const std::string& basis);
// Records a fetched mail: KEY id (cut to 100), LFDNR number, DATUM today,
// UHR HH:MM, GELOESCHT "N".
void mailErfassen(table::WorkArea& id, const std::string& kennung, int nummer);

// One received mail as the set writer takes it.
struct EmpfangeneMail {
  std::string kennung, sender, empfaenger, cc, lesebest = "N", datum, betreff, text, html;
  // The header lines {name, value} in message order.
  std::vector<std::pair<std::string, std::string>> kopfzeilen;
  // Side files the MIME decoding stored: {name, stored file}.
  std::vector<std::pair<std::string, std::string>> anhaenge;
  // A text or HTML part was converted from UTF-8.
  bool utf8 = false;
  // What the side files of one mail may come to: kMaxAnhaenge files and
  // `anhangGrenze` bytes together (0: what one message may bring by
  // default); past either nothing more is stored and `zuViel` says so (the
  // fetch then refuses the mail whole).
  std::size_t anhangGrenze = 0, anhangBytes = 0;
  bool zuViel = false;
};
// The side files one received mail may create at most.
inline constexpr std::size_t kMaxAnhaenge = 1000;

// Writes the set of one mail (the attachments are already stored): the
// long text, the HTML text, the text file, the header file, the received
// mail file.  False when a file could not be written: the set's files are
// then removed again (the mail is not recorded and stays on the server).
bool schreibeSet(const Value& o, EmpfangeneMail& m, const std::string& stem, const std::string& idBase);
// The MIME parts of a received mail into its text, HTML text and side
// files (stored in the IN folder), the related images {file, content id}.
void getMimeContent(EmpfangeneMail& m, const std::vector<mime::Teil>& teile, const std::string& in,
                    const std::string& stem, std::vector<std::pair<std::string, std::string>>& bilder);
// Removes the sets of an interrupted fetch: files of a stem without its
// E<stem>.INI whose text file is older than the given seconds (a younger
// one may still be written by another task).  The number removed.
int entferneUnvollstaendige(const std::string& inDir, int alterSekunden = 600);
// Removes every file of the stem from the IN folder.
void entferneSet(const std::string& inDir, const std::string& stem);

}  // namespace qx::monitor::email
