// Exchange sets by mail.  The sending side writes TRANSFER.INI into the set
// folder (where the receiver unpacks it, which program it starts with which
// switches, and the reply text file), packs the folder into TRANSFER.ZIP in
// the clerk's temp folder and calls the host program's mail hand-over
// Tele_Eintrag by name; a drive folder in element 7 of the mail switch gets
// a copy of the archive.  The receiving side, after the import, queues a
// reply request for the monitor's mail sender.  The sender's address comes
// from outside (the incoming mail), so it is checked and written as a value
// literal: the request's values are evaluated when the monitor reads them.
#include "basics/filial/filemail.h"

#include <cctype>
#include <cmath>

#include "basics/filial/filexport.h"
#include "basics/filial/filfehler.h"
#include "basics/filial/filhilfe.h"
#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/function/socket/transfer.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/os/path.h"

namespace qx::filial {

using textutil::trim;

namespace {

std::string element(const Value& a, std::size_t i) {
  return a.isArray() && i < a.arr().items.size() ? satz::valueText(a.arr().items[i]) : std::string();
}

std::string parameter(std::string_view key) {
  return satz::valueText(INIFind(filDaten(), Value("PARAMETER"), key));
}

std::string eigeneNummer() {
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  return sys ? feldText(*sys, "FIL_NR") : std::string();
}

std::string ersetzen(std::string s, std::string_view von, std::string_view nach) {
  for (std::size_t p = 0; (p = s.find(von, p)) != std::string::npos; p += nach.size()) s.replace(p, von.size(), nach);
  return s;
}

}  // namespace

bool mailAdresseOk(std::string_view a) {
  const std::size_t at = a.find('@');
  if (at == 0 || at == std::string_view::npos || a.find('@', at + 1) != std::string_view::npos) return false;
  const std::string_view domain = a.substr(at + 1);
  if (domain.empty() || domain.find('.') == std::string_view::npos || domain.front() == '.' || domain.back() == '.')
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(a[i]);
    const bool erlaubt = std::isalnum(c) || c == '.' || c == '-' || c == '_' || (i < at && (c == '+' || c == '%'));
    if (i != at && !erlaubt) return false;
  }
  return true;
}

int FIL_EXP_EMAIL(std::string_view folder, std::string_view target, const Value& schalter) {
  const std::string ablage = element(schalter, 6);
  const bool laufwerk = ablage.size() > 1 && ablage[1] == ':';
  const std::string dir(folder);
  if (QxADir(dir + "*.*").empty()) return 1;
  const std::string archiv = varText("cQXTemp") + "TRANSFER.ZIP";
  QxFErase(archiv);
  const std::string nr = eigeneNummer();
  Value ini = Value::array({});
  ini = INISet(ini, Value("TRANSFER"), "VERZEICHNIS", Value(std::string(target)));
  ini = INISet(ini, Value("TRANSFER"), "RUN-EXE", Value(parameter("SERVER-ANWENDUNG")));
  ini = INISet(ini, Value("TRANSFER"), "RUN-PARA",
               Value("/EMAIL/D=" + parameter("SERVER-LAUFWERK") + "/F=" + varText("cQXFirma") +
                     "/P=001/S=S/2 /FILIMP/NR=" + nr));
  ini = INISet(ini, Value("TRANSFER"), "EMAIL-ANTWORT-DATEI", Value(parameter("EMAIL-ANTWORT-DATEI")));
  INIWrite(ini, dir + "TRANSFER.INI");
  socket::QxZipFile(dir + "*.*", archiv);
  const std::string betreff = "TRANSFER LAPTOP" + nr;
  lang::callFunction("Tele_Eintrag", {Value(element(schalter, 1)), Value(element(schalter, 2)),
                                         Value(element(schalter, 3)), Value::integer(28), Value(element(schalter, 4)),
                                         Value(betreff), Value(betreff), Value(archiv), Value(element(schalter, 5)),
                                         Value(), Value(), Value::integer(laufwerk ? -9 : -8)});
  if (laufwerk) {
    QXFILECOPY(archiv, PruefBackSlash(ablage) + "TRANSFER.ZIP");
    QxMsgBox("Transfer-Datei TRANSFER.ZIP ins Verzeichnis " + os::shownPath(ablage) + " kopiert");
  }
  return 0;
}

bool IMP_EMAIL_ANTWORT(std::string_view folder) {
  const Value mail = INIRead("QXEMAIL.INI");
  const std::string send = PruefBackSlash(satz::valueText(INIFind(mail, Value("PARAMETER"), "SEND-VERZEICHNIS")));
  const std::string msg = PruefBackSlash(satz::valueText(INIFind(mail, Value("PARAMETER"), "MSG-VERZEICHNIS")));
  const std::string dir(folder);
  const Value transfer = INIRead(dir + "TRANSFER.INI");
  std::string text = QxReadFile(satz::valueText(INIFind(transfer, Value("TRANSFER"), "EMAIL-ANTWORT-DATEI")));
  text = ersetzen(DOS2OEM(ersetzen(text, "'", "~")), "//", "<\\>");
  std::string an = QxReadFile(dir + "TRANSFER.EMAIL");
  while (!an.empty() && std::isspace(static_cast<unsigned char>(an.back()))) an.pop_back();
  an = trim(an);
  std::string uhr = lang::timeOfDayText(std::floor(lang::clock().secondsSinceMidnight()));
  uhr = ersetzen(uhr, ":", "");
  const std::string name = "ELAPTOP" + eigeneNummer() + "_" + varText("cQXFirma") + "_" + uhr;
  if (an.empty()) return false;
  if (!mailAdresseOk(an)) {
    FIL_FEHLER("Antwortadresse " + Variable2Text(Value(an)) + " nicht zul\x84ssig");
    return false;
  }
  const std::string anfrage = send + name + ".INI";
  QxStrfile("[EMAIL]\r\n", anfrage, false);
  QxStrfile("Empfaenger     = {" + Variable2Text(Value(an)) + "}\r\n", anfrage, true);
  QxStrfile("CC             = {}\r\n", anfrage, true);
  QxStrfile("Betreff        = \"EMAIL-Transfer\"\r\n", anfrage, true);
  QxStrfile(text, msg + name + ".TXT", false);
  return true;
}

}  // namespace qx::filial

using qx::lang::args::textOr;

QX_FUNCTION(FIL_EXP_EMAIL) {
  return qx::lang::Value::integer(qx::filial::FIL_EXP_EMAIL(textOr(args[0]), textOr(args[1]), args[2]));
}
QX_FUNCTION(IMP_EMAIL_ANTWORT) { return qx::lang::Value(qx::filial::IMP_EMAIL_ANTWORT(textOr(args[0]))); }
