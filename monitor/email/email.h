// The mail task object QxEmail: one per mail account a mail task serves.
// Its members are held by name, in the order of the class's declaration;
// the run methods and the task form read and set them by name as well.
//
// Files of this folder:
//   objekt.cpp        the class, init, the getters, the mailbox folders
//   protokoll.cpp     Aufzeichnung, write, the progress display, StatusMessage
//   task.cpp          the mail tasks: QxEmailThreadStart/-Update, abort,
//                     hand-over of received mail
//   dateien.cpp       QxOkFile, QxWatchSichCopy, StringToArray, INIWatchFind
//   inetdate.cpp      INetDate and the time zone texts
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/classes.h"
#include "platform/lang/value.h"
#include "platform/net/tls.h"

namespace qx::monitor::email {

using lang::Value;

class QxEmail : public lang::Object {};

const lang::ClassDef& qxEmailClass();

// A mail task object for the account (section name, exact), the host name
// (empty in a user instance) and the task number; nil when the monitor's
// loaded settings have no section of that name.
Value neuesEmail(const std::string& konto, const std::string& host, int nr);
// An account name fit for file names: not empty, no "..", none of / \ ' " < > : ; |.
bool kontoNameZulaessig(const std::string& konto);
QxEmail* asEmail(const Value& v);

// A key of the object's account section in the monitor's loaded settings
// (for keys the object holds no member for); empty when missing.
std::string kontoWert(const Value& o, std::string_view key);
// The account's TLS for one server: the kind from the key (SMTP-TLS or
// POP3-TLS: STARTTLS, TLS or AUS; empty: by port and login) and the CA
// file of TLS-CA-DATEI (empty: the system's store).
net::TlsEinstellung kontoTls(const Value& o, std::string_view key);

// Member access by name.
Value get(const Value& o, std::string_view member);
std::string text(const Value& o, std::string_view member);
double zahl(const Value& o, std::string_view member);
bool wahr(const Value& o, std::string_view member);
void set(const Value& o, std::string_view member, Value v);

// The four mailbox folders of a company (0: the instance's own; -1: not
// given, taken from the company folder name).
struct Verzeichnisse {
  std::string haupt, in, out, msg;
};
Verzeichnisse QxMo_GetEmailVerzeichnisse(int firma = -1);
Value setVerzeichnisse(const Value& o, int firma);

// The log of the object: category 1..6.
int Aufzeichnung(const Value& o, const std::string& message, int kategorie, bool mitDauer = true,
                 bool mitDatum = true);
Value write(const Value& o, const std::string& message, bool ereignis = false);
Value refreshProgress(const Value& o, bool alle = false);
Value resetProgress(const Value& o);
// The elapsed-time suffix of a log line for the seconds since the job began.
std::string dauerZusatz(int sekunden);

// The mail tasks.
// The slot of the running task (the cargo of its task thread object), nil
// outside a mail task.
Value aufgabenSlot();
int QxEmailThreadUpdate();
// Starts the mail task of the monitor's slot nr (1..5) unless it has one:
// a task thread running QxEmailThreadStart(host, nr) with the slot as its
// cargo.  1 started, 0 not (no such slot, no task class, already served).
int QxEmailTaskStart(const std::string& host, int nr);
int brecheTaskAb(const Value& o);
int leseEmailsEin(const Value& o, bool uebergeben);
int QxEmailEinlesen(bool uebergeben, const std::string& inDir, bool gesperrt, const std::string& konto, int firma);
// The parameter text of the hand-over entry: 'IN', 'KONTO', n, upper case.
std::string uebergabeParameter(const std::string& inDir, const std::string& konto, int firma);

// File and text utilities.
bool QxOkFile(const std::string& file, int wartenHundertstel);
bool QxWatchSichCopy(const std::string& quelle, const std::string& ziel);
Value StringToArray(std::string_view text);
std::string INIWatchFind(const Value& ini, std::string_view section, std::string_view key, int* count = nullptr);

// Internet date texts.
std::string InetDateUmwandlung(std::string text, std::string_view art);
std::string GetTimeBias();
std::string GetTimeZone(const std::string& bias);
std::string INetDate(std::string_view datumZeit = {});
// The same, with the offset and daylight-saving state given (minutes east
// of UTC, daylight saving in force).
std::string GetTimeBias(int minuten);
std::string GetTimeZone(const std::string& bias, bool sommerzeit);

}  // namespace qx::monitor::email
