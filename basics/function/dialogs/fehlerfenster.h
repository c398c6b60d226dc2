// The error window: a severe error shown with a countdown, then written to
// a numbered error report (and, when the company names an error-report
// file, a mail request beside it for the mail gateway).
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

struct ErrorWindowArgs {
  std::string text = "Kein Text";
  std::string title = "QX-Fehlermeldung";
  lang::Value background = lang::Value(4), foreground = lang::Value(6);  // mask colour numbers
  double maxSeconds = 600;
};

// Shows the window in the calling thread until "ok", a close or the time
// runs out (measured on the monotonic clock), then writes the report.
// Returns the report's path (Windows form; "" when none could be written).
std::string QxMsgBoxError(const ErrorWindowArgs& a);

// The report text as QxMsgBoxError writes it (the stack from `stackLevel`
// outwards).
std::string errorReportText(const std::string& message, int stackLevel);

// The report file for base + number + extension: the first of 001..500
// that is missing (created here exclusively, so two writers never share
// one) or last written before yesterday; 500 when all are in use.  "" when
// none could be created.
std::string claimReportFile(const std::string& base, const std::string& extension);

// The installation's addresses of error reports: the maker's support
// mailbox receives them; a clerk without a mail address of their own sends
// from the maker's information mailbox.
inline constexpr const char* kErrorReportRecipient = "support@qx-software.example";
inline constexpr const char* kErrorReportSender = "info@qx-software.example";

// The subject of an error report's mail: the company's ERRORSYS-BETREFF,
// else "QXERROR " and its VERSION (only "QXERROR " without a company INI),
// then the clerk's number and name in the Windows code page.
std::string errorMailSubject();

// Writes the mail request beside a report (its name with every ".TXT" made
// ".INI"): the clerk's address as sender when it holds "@", else the
// installation's; returns the request's path, "" when it could not be
// written.
std::string writeErrorMailRequest(const std::string& reportPath);

// The mail request of a report: an INI text of one section [EMAIL] with
// Sender, Empfaenger and Betreff as text literals; header values lose CR
// and LF.
std::string mailRequestText(const std::string& sender, const std::string& recipient, const std::string& subject);

}  // namespace qx
