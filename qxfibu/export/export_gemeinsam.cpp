// The exports' shared run pieces (export_gemeinsam.h).
#include "platform/os/path.h"
#include "qxfibu/export/export_gemeinsam.h"

#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/excel.h"
#include "platform/lang/textutil.h"
#include "platform/os/fileops.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"

namespace qx::fibu::exporte {

using lang::Value;

std::string periode(const std::string& eingabe) { return periodeAusEingabe(eingabe); }

std::string periodenFehler(const std::string& von, const std::string& bis) {
  // Von is tested before bis, so when both are invalid the message names von.
  for (const std::string* v : {&von, &bis})
    if (periode(*v).empty()) return "Periode " + textutil::trim(*v) + " ist ung\x81ltig (JJJJ/MM) !";
  // Comparing as text is enough because both are six-digit YYYYMM by now: "202313" sorts before
  // "202401". An equal pair passes as a run of one period.
  if (periode(bis) < periode(von)) return "Die Periode bis liegt vor der Periode von !";
  return "";
}

std::string ohne(std::string s, const std::string& teil) {
  // Each search starts again at the front, so a match that only forms by an erasure goes too:
  // "aabb" without "ab" ends as "". An empty teil would be found forever, hence the test before
  // the search.
  for (std::size_t p; !teil.empty() && (p = s.find(teil)) != std::string::npos;) s.erase(p, teil.size());
  return s;
}

std::string firmenOrdner(const std::string& verzeich) {
  std::string dir = os::systemPathText(verzeich);
  // A colon in second place marks a drive and two leading backslashes a UNC path; anything else,
  // such as "FIRMA2", gets cQXLaufwerk put in front.
  if (dir.empty()) dir = firmaVerzeichnis();
  else if (!(dir.size() > 1 && dir[1] == ':') && dir.rfind("\\\\", 0) != 0) dir = textVar("cQXLaufwerk") + dir;
  return PruefBackSlash(dir);
}

bool ersetzen(const std::string& neu, const std::string& datei) {
  // No new file counts as success with nothing to move, so true does not prove that datei exists.
  if (!Qxfile(neu)) return true;
  std::error_code ec;
  return os::replaceFile(neu, datei, ec);
}

int anTabelle(const std::string& datei) {
  if (!Qxfile(datei)) {
    QxMsgBox("Datei: " + os::shownPath(datei) + " nicht vorhanden !");
    return 1;
  }
  const Value ini = varWert("aExcINI");
  const std::string script = textVon(INIFind(ini, Value("EXCEL"), "SCRIPT-DATEI"));
  lang::declarePrivate("cScriptDat", Value(script));
  lang::declarePrivate("nOp", Value(0LL));
  lang::declarePrivate("nBetrag", Value(0LL));
  lang::declarePrivate("NewLine", Value("\r\n"));
  // The folder must be there before the first write below; a script name without a backslash has
  // none to make.
  if (const std::size_t bs = script.rfind('\\'); bs != std::string::npos) QxDirMake(script.substr(0, bs + 1));
  QxStrfile("USE " + datei + "\r\n", script, false);
  QxStrfile(OEM2DOS(textVon(INIFind(ini, Value("EXCEL"), "PKOPF"))), script, true);
  // The script is already written at this point, and the result is 0 with or without the bridge
  // program.
  if (!Qxfile(excelBrueckePfad())) {
    QxMsgBox(dateiErstellt(datei));
    return 0;
  }
  excelBruecke(script, true, [](const std::string& m) { QxMsgBox(m); });
  return 0;
}

void dateiAuswahl(const std::vector<std::string>& dateien, const std::string& posDatei, const std::string& liste) {
  table::createTable(posDatei, {{"DATEI", 'C', 80, 0}}, "DBFNTX");
  table::WorkArea* z = table::useArea(true, "DBFNTX", posDatei, "ZWIPOS", false);
  for (const std::string& d : dateien) {
    z->append();
    z->put("DATEI", Value(d));
  }
  z->unlock();
  z->goTop();
  // The list gets only the alias, so ZWIPOS has to stay open until the call returns.
  lang::callFunction("QXSUCHE", {Value(liste), Value("ZWIPOS")});
  closedbf("ZWIPOS");
}

// Exceptions end here, since one leaving a destructor would terminate the program.
Aufraeumen::~Aufraeumen() {
  try {
    if (fortschritt) QxProgressENDE();
    ifclosedbfAll(tabellen);
    closedbf("EXCEL");
  } catch (...) {
  }
}

void jedeFirma(const std::function<void(long long nr, const std::string& name, const std::string& verzeich)>& schritt) {
  const Value wahl = varWert("aKonsoldiert");
  // An empty selection counts as no consolidation and takes the single call at the end.
  if (wahl.isArray() && !wahl.arr().items.empty()) {
    for (const Value& nr : wahl.arr().items) {
      QXGOTO("FIRMA", nr.isNumber() ? nr.asInt() : 0);
      table::WorkArea* f = table::areaByAlias("FIRMA");
      // A number without a record is passed over silently, without a call of the step.
      if (!f || f->eof()) continue;
      schritt(static_cast<long long>(f->recno()), textutil::trim(feld(*f, "NAME")), textutil::trim(feld(*f, "VERZEICH")));
    }
    return;
  }
  table::WorkArea* s = table::areaByAlias("SYSDAT");
  // The step runs even without SYSDAT, then with an empty name; firmenOrdner turns the empty
  // folder into the session's own.
  schritt(0, s ? feld(*s, "FIRMA_NAME") : std::string(), "");
}

}  // namespace qx::fibu::exporte
