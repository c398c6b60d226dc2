// The attachments of stored mails back into files: E1_AnhangExport writes
// the attachment of the current record of an attachment table (raw or
// Base64 in FANHANG, maybe zipped, or a file of the big-file folder named
// in FBIG); Watch_AnhangExportAlle exports every attachment of a table, the
// parts of an HTML body into an HTML folder of their own, for the sender.
//
// Names come from a table written outside the system: only the base name
// of FNAME and FBIG is used, and a name that is absolute or holds ".." is
// refused.  An attachment whose file could not be written gives an empty
// result, and the export of all records then answers false.
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "monitor/email/anhang.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/zip/filezip.h"
#include "monitor/email/client/mime.h"
#include "monitor/kern/monitor.h"
#include "monitor/nachrichten/wait.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::monitor::email {

namespace {

using monitor::mitLaufwerk;

using textutil::rtrim;

std::string variableText(const char* name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

std::string mitBackslash(std::string p) {
  if (!p.empty() && p.back() != '\\') p += '\\';
  return p;
}

bool beginnt(const std::string& s, const char* p) { return lang::upperText(s).rfind(p, 0) == 0; }

// The base name of a name from outside; empty for an absolute name or one
// that holds "..".
std::string sichererName(const std::string& n) {
  if (n.empty() || n[0] == '\\' || n[0] == '/' || (n.size() >= 2 && n[1] == ':')) return {};
  std::string teil;
  for (std::size_t i = 0; i <= n.size(); ++i) {
    if (i == n.size() || n[i] == '\\' || n[i] == '/') {
      if (teil == "..") return {};
      teil.clear();
    } else {
      teil += n[i];
    }
  }
  const std::size_t bs = n.find_last_of("\\/");
  const std::string base = bs == std::string::npos ? n : n.substr(bs + 1);
  return base == "." ? std::string() : base;
}

std::string feldText(table::WorkArea& a, const char* name) {
  const int pos = a.fieldPos(name);
  if (pos <= 0) return {};
  const Value v = a.get(pos);
  return v.isText() ? v.text() : std::string();
}

bool istJ(table::WorkArea& a, const char* name) { return lang::upperText(rtrim(feldText(a, name))) == "J"; }

// Unpacks the archive into the folder and gives the file the name when the
// archive held one entry of another name.
bool auspacken(const std::string& zip, const std::string& dir, const std::string& name) {
  std::vector<std::string> namen;
  if (FileUnZip(zip, dir, namen) != "OK") return false;
  if (namen.size() == 1) {
    std::string eintrag = textutil::replaceAll(namen[0], "/", "\\");
    if (lang::upperText(eintrag) != lang::upperText(name)) {
      QxFErase(dir + name);
      QxfRename(dir + eintrag, dir + name);
    }
  }
  return true;
}

void logZeile(table::WorkArea& a) {
  const int pos = a.fieldPos("FLOG");
  if (pos <= 0) return;
  bool gesperrt = false;
  for (int versuch = 0; versuch < 5 && !gesperrt; ++versuch) {
    if (versuch > 0) lang::sleepHundredths(100);
    gesperrt = a.rlock(a.recno());
  }
  if (!gesperrt) return;
  const Value alt = a.get(pos);
  const std::string zeile = variableText("cp_datum") + " " + jetzt().substr(0, 5) + " " + variableText("cp_sbnr") +
                            " " + variableText("cp_sbname") + "\r\n";
  a.put(pos, Value((alt.isText() ? alt.text() : std::string()) + zeile));
  a.runlock(a.recno());
}

}  // namespace

std::string E1_AnhangExport(const std::string& cDirIn, bool lLog, const std::string& cAliasIn, const std::string& cName) {
  const std::string alias = cAliasIn.empty() ? "ATTACH" : cAliasIn;
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a || a->eof()) return {};
  std::string name = DOS2OEM(rtrim(cName.empty() ? feldText(*a, "FNAME") : cName));
  if (beginnt(name, "HTML-")) name = name.substr(5);
  if (beginnt(name, "ORI-")) name = name.substr(4);
  const std::string dir = mitBackslash(cDirIn);
  name = sichererName(name);
  if (name.empty()) return {};
  const std::string ziel = dir + name;
  const std::string big = rtrim(feldText(*a, "FBIG"));
  const bool zip = istJ(*a, "FZIP");
  // An archive of several files keeps their names: it counts as exported
  // when it was unpacked.
  bool entpackt = false;
  if (!big.empty()) {
    const std::string bigName = sichererName(big);
    if (bigName.empty()) return {};
    lang::PrivateScope scope;
    Value firma;
    lang::tryGetVariable("aINIFirma", firma);
    lang::declarePrivate("cToBigDir", Value(mitLaufwerk(INIFindBS(firma, Value("EMAIL"), "BIG-DIR"))));
    const std::string quelle = variableText("cToBigDir") + bigName;
    if (zip) {
      QxFErase(ziel);
      entpackt = auspacken(quelle, dir, name);
      if (!FileOhneGetdir(ziel)) {
        QxDirMake(dir);
        entpackt = auspacken(quelle, dir, name) || entpackt;
      }
    } else {
      QXFILECOPY(quelle, ziel);
      if (!FileOhneGetdir(ziel)) {
        QxDirMake(dir);
        QXFILECOPY(quelle, ziel);
      }
    }
  } else {
    std::string inhalt = feldText(*a, "FANHANG");
    if (istJ(*a, "FBASE64")) {
      inhalt = mime::fromBase64(inhalt);
      const int sizePos = a->fieldPos("FSIZE");
      const double size = sizePos > 0 && a->get(sizePos).isNumber() ? a->get(sizePos).asDouble() : 0;
      if (size > 0 && !zip) {
        if (static_cast<double>(inhalt.size()) > size) inhalt.resize(static_cast<std::size_t>(size));
      } else if (inhalt.size() >= 3 && inhalt.compare(inhalt.size() - 3, 3, "\xFF\x4E\xFF") == 0) {
        inhalt.resize(inhalt.size() - 3);
      }
    }
    if (zip) {
      const std::string temp = mitBackslash(variableText("cQXTemp")) + rtrim(variableText("cp_sbnr")) +
                               std::to_string(a->recno()) +
                               std::to_string(static_cast<long long>(lang::clock().secondsSinceMidnight() * 1000)) +
                               ".ZIP";
      QxStrfile(inhalt, temp, false);
      QxFErase(ziel);
      entpackt = auspacken(temp, dir, name);
      if (!FileOhneGetdir(ziel)) {
        QxDirMake(dir);
        entpackt = auspacken(temp, dir, name) || entpackt;
      }
      QxFErase(temp);
    } else {
      QxStrfile(inhalt, ziel, false);
      if (!FileOhneGetdir(ziel)) {
        QxDirMake(dir);
        QxStrfile(inhalt, ziel, false);
      }
    }
  }
  // A file that is not there was not exported: nobody may send it.
  if (!(zip ? entpackt : FileOhneGetdir(ziel))) return {};
  if (lLog) logZeile(*a);
  return ziel;
}

bool Watch_AnhangExportAlle(const std::string& cTable, const std::string& cDirIn, Value& aFiles, std::string& cFiles,
                            std::string& cHtmlDir, const std::string& cTempIn) {
  std::string cTemp = cTempIn;
  if (cTemp.empty()) cTemp = monitor::monitorTemp();
  aFiles = Value::newArray();
  cFiles.clear();
  table::KeepArea keep;
  try {
    usedbf(cTable, "ATTACH");
  } catch (const std::exception&) {
  }
  table::WorkArea* a = table::areaByAlias("ATTACH");
  if (!a) return false;
  lang::PrivateScope scope;
  lang::declarePrivate("cp_sbnr", Value("##"));
  lang::declarePrivate("cQXTemp", Value(cTemp));
  const std::string dir = mitBackslash(cDirIn);
  bool htmlGesucht = false, alleGeschrieben = true;
  auto aufnehmen = [&](const std::string& datei) {
    aFiles.arr().items.push_back(Value(datei));
    cFiles += "," + datei;
  };
  for (a->goTop(); !a->eof(); a->skip(1)) {
    const std::string fname = rtrim(feldText(*a, "FNAME"));
    const std::string up = lang::upperText(fname);
    if (fname.empty() || beginnt(fname, "HTML-ORI-") || up == "HTML-HEADER-INFO.TXT" || up == "QXEMAILINFO.INI") continue;
    std::string ergebnis;
    if (beginnt(fname, "HTML-")) {
      if (!htmlGesucht) {
        htmlGesucht = true;
        cHtmlDir = dir + "HTML";
        for (int n = 1; n <= 99 && QxDirDelete(cHtmlDir, "*.*") > 0; ++n) cHtmlDir = dir + "HTML" + std::to_string(n);
      }
      ergebnis = E1_AnhangExport(cHtmlDir, false, "ATTACH", "");
      if (!ergebnis.empty() && up != "HTML-QXBODYTEXT.HTML") aufnehmen(ergebnis);
    } else {
      ergebnis = E1_AnhangExport(dir, false, "ATTACH", "");
      if (!ergebnis.empty()) aufnehmen(ergebnis);
    }
    if (ergebnis.empty()) alleGeschrieben = false;
  }
  closedbf("ATTACH");
  if (!cFiles.empty()) cFiles.erase(0, 1);
  return alleGeschrieben;
}

}  // namespace qx::monitor::email

using qx::lang::args::logicalOr;
using qx::lang::args::textOr;

QX_FUNCTION(E1_AnhangExport) {
  return qx::Value(qx::monitor::email::E1_AnhangExport(textOr(args[0]), logicalOr(args[1], true), textOr(args[2]),
                                                       textOr(args[3])));
}

QX_FUNCTION(Watch_AnhangExportAlle) {
  qx::Value files;
  std::string liste;
  std::string html = textOr(args[5]);
  const bool ok = qx::monitor::email::Watch_AnhangExportAlle(textOr(args[0]), textOr(args[1]), files, liste, html,
                                                             textOr(args[6]));
  args.ref(3) = files;
  args.ref(4) = qx::Value(liste);
  args.ref(5) = qx::Value(html);
  return qx::Value(ok);
}
