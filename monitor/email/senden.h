// Sending one mail and the send run over an OUT folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx::monitor::email {

using lang::Value;

// The data of one mail as SMTPSend takes it.
struct SendDaten {
  Value empfaenger;         // text or list of texts
  Value cc;                 // text, list or nil
  std::string betreff, text, sender;
  Value bcc;                // text (";" separated), list or nil
  std::string htmlDir;      // folder of QXBODYTEXT.HTML, or empty
  std::string lesebest = "N";
  std::string senderName, passwort;
};

// 0 sent, 1 not sent, 2 the pass's recipient limit is reached.  The
// attachments (paths) lose the pictures the HTML body sends as related
// parts.
int SMTPSend(const Value& o, const SendDaten& d, Value& anhaenge);
// An address text of a request (code page 850: "a@b" or "Name <a@b>") as
// the mail carries it: UTF-8, its domain in the IDNA (ASCII) form; a local
// part beyond ASCII sets utf8Lokal.  False with the reason (the log's
// "Domain ung\x81ltig") when the domain has no IDNA form or a label of it is none a
// resolver takes: more than 63 octets, a hyphen at either end, empty, or
// an A-label that does not decode and encode back to itself.
bool versandAdresse(const std::string& text850, std::string& aus, bool& utf8Lokal, std::string& fehler);
std::string EncodeHeaderBase64(const std::string& text);
std::string getHtml(const std::string& text);

// The pause after each attachment and each mail, in hundredths of a second
// (250; a setting for tests and benchmarks).
int& versandPauseWert();
int versandPause();

// The request file format.
std::string QXMAIL_FCREATE(int& count, const std::string& dir, const std::string& stem, const std::string& fileName,
                           const std::string& data);
std::string ExtrEmailAdr(const std::string& text);
std::string EMailEmpfaengerAuslesen(const std::string& list);
// A received attachment's name as a safe upper-case file name (limit 0:
// none); the encoded words of a header text decoded.
std::string QxInet_OhneSonderZeichen(std::string_view text, int limit = 100);
std::string QxFromQp(std::string_view text);
// The cleaned file name of a header value's name= parameter; "" without one.
std::string QxInet_DateinamenErmitteln(std::string_view wert);
// The unfolded, decoded value of a header field (key in upper case, e.g.
// "TO: ", found at a line start) of a block of lines; "" when not found.
std::string QXSee_String(std::string_view block, std::string_view key, std::string_view key2 = {});

// Runs the run once with the account's credentials, or, for an account of
// the clerks' own mailboxes (tfPWKonto), once per clerk of the user table
// with his user and password in the member `daten` (aSMTPDaten, aPOP3Daten).
void jeZugang(const Value& o, const char* daten, const std::function<void()>& lauf);

// The fetch run.
int holeEmails(const Value& o, bool uebergeben);
int holeEmails_(const Value& o, bool uebergeben);

// The send run.
int sendeEmails(const Value& o, const std::string& maske, const std::string& filter, bool ende);
int sendeEmails_(const Value& o, const std::string& maske, const std::string& filter, bool ende);
// The files of the MSG folder of a base name (base.*), in listing order.
std::vector<std::string> versandlisteDateien(const std::string& msg, const std::string& base);
int SMTPSendAttachmentWrapper(const Value& o, const Value& request, const std::string& fileName);

// Sending on a check file: the source a file path or a list of lines, the
// recipients one address or a list; argumente the number of arguments given.
// The account's check folder (its MSG folder) and the names of check files
// in it: a bare file name, no path.
std::string checkVerzeichnis(const Value& o);
bool checkDateiZulaessig(const std::string& name);
int sendeEmailsIfFile(const Value& o, const Value& quelle, const Value& empfaenger, int argumente);

}  // namespace qx::monitor::email
