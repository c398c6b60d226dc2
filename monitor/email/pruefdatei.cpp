// Sending on a check file (mode IFFILE): the text of a file, when there is
// one, mailed to each recipient over a connection of its own; the file is
// removed once every recipient got it.  A file that is itself an [EMAIL]
// text may name the subject (BETREFF) and a check file (CHECK-DATEI) that
// receives the time of sending.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "monitor/email/email.h"
#include "monitor/email/senden.h"
#include "monitor/kern/monitor.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/vars.h"

namespace qx::monitor::email {

namespace {

void ersetzen(std::string& t, std::string_view von, std::string_view nach) {
  for (std::size_t p = t.find(von); p != std::string::npos; p = t.find(von, p + nach.size())) t.replace(p, von.size(), nach);
}

}  // namespace

std::string checkVerzeichnis(const Value& o) { return PruefBackSlash(text(o, "cEmailMsgDir")); }

bool checkDateiZulaessig(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

int sendeEmailsIfFile(const Value& o, const Value& quelle, const Value& empfaenger, int argumente) {
  const std::string prefix = "QxMo_IfFileEmailSend: " + text(o, "cKontoName") + " (" +
                             std::to_string(static_cast<long long>(zahl(o, "nThreadNr"))) + ") ";
  set(o, "cTextKonto", Value(prefix));
  std::string datei, t;
  if (quelle.isArray()) {
    for (const Value& z : quelle.arr().items) t += (z.isText() ? z.text() : std::string()) + "\r\n";
  } else {
    datei = quelle.isText() ? quelle.text() : std::string();
    t = datei.empty() ? std::string() : QxMemoRead(datei);
  }
  ersetzen(t, "<EMAIL>", "[EMAIL]");
  std::string ergebnis;
  if (argumente < 2 || t.empty()) {
    ergebnis = " nicht vorhanden";
  } else {
    std::vector<std::string> liste;
    if (empfaenger.isArray())
      for (const Value& e : empfaenger.arr().items) liste.push_back(e.isText() ? e.text() : std::string());
    else
      liste.push_back(empfaenger.isText() ? empfaenger.text() : std::string());
    const bool emailText = t.find("[EMAIL]") != std::string::npos;
    const Value ini = emailText ? INIRead(t) : Value();
    std::string betreff;
    if (emailText && lang::upperText(t).find("BETREFF") != std::string::npos) {
      const Value b = INIFind(ini, Value("EMAIL"), "BETREFF");
      betreff = b.isText() ? b.text() : std::string();
    } else {
      betreff = t;
      ersetzen(betreff, "\r\n", " ");
      betreff = betreff.substr(0, 70);
    }
    lang::PrivateScope scope;
    lang::declarePrivate("nAnzSend", Value(0));
    for (std::string& a : liste) {
      if (a.empty()) continue;
      SendDaten d;
      d.empfaenger = Value::array({Value(a)});
      d.cc = Value::newArray();
      d.betreff = betreff;
      d.text = t;
      d.sender = text(o, "cDefaultSender");
      Value att = Value::newArray();
      if (SMTPSend(o, d, att) == 0) a.clear();
    }
    bool alle = true;
    for (const std::string& a : liste) alle = alle && a.empty();
    if (alle) {
      if (!datei.empty()) QxFileDelete(datei);
      if (emailText && t.find("Check-Datei") != std::string::npos) {
        const Value c = INIFind(ini, Value("EMAIL"), "CHECK-DATEI");
        // A bare name is a file of the check folder, where the answer to
        // the check mail looks for it.
        if (c.isText() && !c.text().empty())
          QxStrfile(lang::dateToText(lang::today()) + " " + jetzt(),
                    checkDateiZulaessig(c.text()) ? checkVerzeichnis(o) + c.text() : c.text(), false);
      }
      ergebnis = " gesendet";
    } else {
      ergebnis = " konnte nicht gesendet werden !";
    }
  }
  Aufzeichnung(o, prefix + datei + ergebnis, 1);
  return 0;
}

}  // namespace qx::monitor::email
