// The update program's part in this library: the installation check
// (QxUpdateCheck: not installed yet, predecessor installed, no company in
// use; its go-ahead is the marker UPD.OK in the program folder) and the
// table migration to the update's template tables (QxUpdateDBF).
//
// The migration rebuilds a table into its work file ("YY" + rest), records
// copied by field name with their values converted to the template's
// fields; then the table goes to its backup ("LL" + rest) and the work file
// takes its name, memo files alike, every rename checked and undone when a
// later one fails.  A backup from an earlier run is kept (the new one gets a
// dated name beside it), a table whose backup exists but which itself is
// missing is never created empty, and every failure and every value that
// could not be carried whole is written to QXUPDATE.LOG in the update folder.
#include <algorithm>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/indexrun/lauf_intern.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace indexlauf;

namespace {

// The message boxes of the update run (titled "QX5WIN-Update Programm";
// the headless box keeps the text only).
void box(const std::string& text) { QxMsgBox(text); }

std::string programmOrdner() {
  const std::string p = ProgramFile();
  const std::size_t bs = p.rfind('\\');
  return bs == std::string::npos ? std::string() : p.substr(0, bs + 1);
}

std::vector<std::string> ordner(const std::string& dir, std::string_view maske) {
  std::error_code ec;
  std::vector<std::string> out;
  for (const os::DirEntry& e : os::listDirectory(dir, maske, true, ec))
    if (e.isDirectory()) out.push_back(e.name);
  return out;
}

void endeSitzung() {
  if (auto a = xpAds()) a->destroy();
}

// The log of the update run in the update folder.
std::string gUpdateLog;
void logUpdate(const std::string& text) {
  if (gUpdateLog.empty()) return;
  QxStrfile(todayText() + " " + timeText() + " " + text + "\r\n", gUpdateLog, true);
}

std::string ohneDbf(const std::string& f) { return f.size() > 4 ? f.substr(0, f.size() - 4) : f; }

table::Structure strukturVon(const std::string& pfad) {
  table::Structure s;
  usedbf(pfad, "ZWI");
  if (table::WorkArea* a = table::areaByAlias("ZWI")) s = a->structure();
  indexlauf::schliesse("ZWI");
  return s;
}

}  // namespace

int QxUpdateCheck(std::string_view cParameter) {
  const std::string exe = programmOrdner();
  // A go-ahead of an earlier check must not stand for this one.
  QxFErase(exe + "UPD.OK");
  if (Qxfile(exe + "UPD.ERL")) {
    box("Das Update wurde bereits eingespielt.");
    return 0;
  }
  std::string ud = katalog::replaceAll(GetParameterWertVon(cParameter, "/UD="), "\\\\", "\\");
  const std::string uv = GetParameterWertVon(cParameter, "/UV=");
  if (!ud.empty()) {
    const std::string daten = katalog::up(QxGetDir({}, "DBF"));
    if (katalog::contains(daten, "DATEN")) {
      const std::string iniDir = QxGetDir({}, "INI");
      for (const std::string& ini : QxADir(iniDir + "QXFIRMA*.INI")) {
        const std::string up = katalog::up(ini);
        if (up == "QXFIRMA.INI") continue;
        const std::string firma = katalog::replaceAll(katalog::replaceAll(up, ".INI", ""), "QX", "");
        std::string r;
        bool netz = false;
        {
          katalog::OpenMode exklusiv(true);
          unterFalle([&] { r = opendbfFirma(firma, "QXSYSDAT", "SYSDAT"); });
          netz = table::netErr();
        }
        if (r.empty() || netz) {
          indexlauf::schliesse("SYSDAT");
          box("Das Programm (" + firma + ") ist noch in Benutzung !");
          return 0;
        }
        indexlauf::schliesse("SYSDAT");
      }
    } else {
      const std::string prog = publicText("cQXLaufwerk") + publicText("cQXExeVerzeichniss");
      for (const std::string& f : ordner(prog, "FIRMA*")) {
        const std::string sys = prog + f + "\\QXSYSDAT.DBF";
        if (Qxfile(sys, true) && !QxIfFileExclusive(sys)) {
          box("Das Programm (" + f + ") ist noch in Benutzung !");
          return 0;
        }
      }
    }
  }
  if (!uv.empty()) {
    const std::string vor = PruefBackSlash(publicText("cQXLaufwerk") + uv);
    if (Qxfile(vor + "UPD.VER") && !Qxfile(vor + "UPD.ERL")) {
      box("Version " + QxMemoRead(vor + "UPD.VER") + " mu\xDF vorher eingespielt werden !");
      return 0;
    }
    if (!Qxfile(vor + "UPD.VER")) {
      box("Es wurde nicht alle bisherigen Updates eingespielt!\r\nUpdate-Installation wird beendet!");
      return 0;
    }
  }
  strfile("ok", exe + "UPD.OK", true);
  endeSitzung();
  return 0;
}

Value QxUpdateDBF(std::string_view cParameter) {
  if (cParameter.empty()) return Value("");
  const std::string drive = publicText("cQXLaufwerk");
  std::string ud = GetParameterWertVon(cParameter, "/UD=");
  if (!ud.empty()) ud = PruefBackSlash(katalog::replaceAll(drive + ud, "\\\\", "\\"));
  std::string prefix = GetParameterWertVon(cParameter, "/UW=");
  if (prefix.empty()) prefix = "NN";
  std::string uv = GetParameterWertVon(cParameter, "/UV=");
  if (!uv.empty()) {
    if (uv.find(':') == std::string::npos) uv = drive + uv;
    uv = PruefBackSlash(uv);
    if (!QxIsDir(uv)) {
      box("Verzeichnis existiert nicht!\r\n\r\nBitte VYKOTRA kontaktieren.");
      return Value(0);
    }
  }
  const int altVon = std::atoi(GetParameterWertVon(cParameter, "/ALTVON=").c_str());
  const std::vector<std::string> vorlagen = QxADir(ud + prefix + "*.DBF");
  if (vorlagen.empty()) return Value(0);
  gUpdateLog = ud + "QXUPDATE.LOG";
  AmEnde logZu([] { gUpdateLog.clear(); });

  const std::string daten = QxGetDir({}, "DBF");
  opendbf("QXSYSDAT", {}, {}, false);
  Value lauf = QxProgressMini(static_cast<double>(vorlagen.size()), "Datenbanken werden aktualisiert");
  auto laufFenster = progressOf(lauf);
  AmEnde ende([&] {
    laufFenster->ende();
    indexlauf::schliesse("SYSDAT");
    endeSitzung();
  });

  for (const std::string& t : vorlagen) {
    laufFenster->weiter();
    const std::string rest = t.size() > 2 ? t.substr(2) : std::string();
    const std::string tabelle = "QX" + rest;
    const std::string entry = katalog::up(ohneDbf(tabelle));
    auto bringe = [&](const std::string& dir) {
      const std::string pfad = dir + tabelle;
      const std::string backup = dir + "LL" + rest;
      if (Qxfile(pfad, true)) {
        std::string b = backup;
        // A backup of an earlier run stays: this run's goes beside it.
        if (Qxfile(b)) b = dir + backupName(rest);
        QxUpdateDBF_PruefeStruktur(pfad, ud + t, b, dir + "YY" + rest);
        return;
      }
      if (Qxfile(backup)) {
        logUpdate("FEHLER: " + pfad + " fehlt, die Sicherung " + backup +
                  " ist vorhanden; die Tabelle wird nicht neu angelegt");
        return;
      }
      const bool ok = unterFalle([&] {
        const table::Structure s = strukturVon(ud + t);
        if (!CreateDbf(pfad, table::structureToArray(s), Value("DBFNTX"))) lang::raiseError(lang::kGenWrite, "create", "UPDATE");
      });
      if (!ok) logUpdate("FEHLER: " + pfad + " konnte nicht angelegt werden");
    };
    const bool archiv =
        katalog::contains(katalog::up(INIFindOhne(katalog::katalogIni(), Value(entry), "DIR")), "CP_ALTJJ");
    if (uv.empty() && archiv) {
      std::vector<std::string> alt = ordner(daten, "ALT*");
      if (alt.empty()) continue;
      for (std::string& a : alt) a = katalog::up(a);
      std::sort(alt.rbegin(), alt.rend());
      for (const std::string& a : alt) {
        const int jahr = std::atoi(a.substr(3, 4).c_str());
        if (altVon != 0 && jahr < altVon) continue;
        bringe(daten + a + "\\");
      }
      bringe(daten);
    } else if (uv.empty()) {
      const bool sys = katalog::up(tabelle) == "QXSYSDAT.DBF";
      if (sys) indexlauf::schliesse("SYSDAT");
      bringe(daten);
      if (sys) opendbf("QXSYSDAT", {}, {}, false);
    } else {
      bringe(uv);
    }
  }
  ende.sofort();
  if (Qxfile(ud + "QXUPDATE.LOG"))
    box("Fehler beim Update der Datenstrukturen. Protokoll in QXUPDATE.LOG!\r\nBitte VYKOTRA kontaktieren.");
  return Value(0);
}

int QxUpdateDBF_PruefeStruktur(std::string_view cDateiIn, std::string_view cVorlageIn, std::string_view cBackupIn,
                               std::string_view cArbeitIn) {
  const std::string datei(cDateiIn), vorlage(cVorlageIn), backup(cBackupIn), arbeit(cArbeitIn);
  AmEnde zu([] { indexlauf::schliesse("ZWI"); });
  table::Structure alt, neu;
  std::uint32_t anzahl = 0;
  const bool gelesen = unterFalle([&] {
    usedbf(datei, "ZWI");
    table::WorkArea* a = table::areaByAlias("ZWI");
    if (!a) lang::raiseError(lang::kGenOpen, "open", "UPDATE");
    alt = a->structure();
    anzahl = a->lastRec();
    indexlauf::schliesse("ZWI");
    neu = strukturVon(vorlage);
  });
  if (!gelesen || neu.empty()) {
    logUpdate("FEHLER: " + datei + " oder " + vorlage + " nicht zu \xF6" "ffnen");
    return 0;
  }
  bool gleich = alt.size() == neu.size();
  for (const table::FieldDef& f : alt) {
    if (!gleich) break;
    gleich = std::any_of(neu.begin(), neu.end(), [&](const table::FieldDef& g) {
      return g.name == f.name && g.type == f.type && g.len == f.len && g.dec == f.dec;
    });
  }
  if (gleich) return 0;

  QxFErase(arbeit);
  for (const std::string& m : memoDateien(arbeit)) QxFErase(m);
  lang::PrivateScope scope;
  lang::declarePrivate("XP_UpdateProgress", QxProgressMini(anzahl, "Datei " + datei));
  auto fenster = progressOf(lang::getVariable("XP_UpdateProgress"));
  std::uint64_t kopiert = 0;
  const bool ok = unterFalle([&] {
    CreateDbf(arbeit, table::structureToArray(neu), Value("DBFNTX"));
    table::WorkArea* ziel = table::useArea(true, "DBFNTX", arbeit, "ZWI", false);
    table::WorkArea* quelle = table::useArea(true, "", datei, "ZWIALT", false, true);
    if (!ziel || !quelle) lang::raiseError(lang::kGenOpen, "open", "UPDATE");
    AmEnde q([] { indexlauf::schliesse("ZWIALT"); });
    kopiert = kopiereSaetze(
        *quelle, *ziel,
        [&](const std::string& feld, std::uint32_t satz, const std::string& wert) {
          logUpdate(datei + ": Feld " + feld + " Satz " + std::to_string(satz) +
                    " nicht vollst\xE4ndig \xFC" "bernommen: " + wert);
        },
        [] { UpdateProgressLauf(); });
  });
  fenster->ende();
  indexlauf::schliesse("ZWI");
  if (!ok || kopiert != anzahl) {
    logUpdate("FEHLER: " + datei + " konnte nicht in " + arbeit + " \xFC" "bertragen werden");
    QxFErase(arbeit);
    for (const std::string& m : memoDateien(arbeit)) QxFErase(m);
    return 0;
  }
  std::vector<Tausch> schritte{{datei, backup, arbeit, "FEHLER: " + datei + " nicht umbenannt",
                                "FEHLER: " + arbeit + " nicht umbenannt"}};
  for (const char* ext : {".DBT", ".FPT"})
    schritte.push_back({ohneDbf(datei) + ext, ohneDbf(backup) + ext, ohneDbf(arbeit) + ext,
                        "FEHLER: " + ohneDbf(datei) + ext + " nicht umbenannt",
                        "FEHLER: " + ohneDbf(arbeit) + ext + " nicht umbenannt"});
  const std::string f = tausche(schritte);
  if (!f.empty()) logUpdate(f + "; die Tabelle bleibt unver\xE4ndert");
  return 0;
}

bool UpdateProgressLauf() { return weiterIn("XP_UpdateProgress"); }

}  // namespace qx

using qx::lang::args::textOr;

QX_FUNCTION(QxUpdateCheck) { return qx::Value(qx::QxUpdateCheck(textOr(args[0]))); }
QX_FUNCTION(QxUpdateDBF) { return qx::QxUpdateDBF(textOr(args[0])); }
QX_FUNCTION(QxUpdateDBF_PruefeStruktur) {
  return qx::Value(
      qx::QxUpdateDBF_PruefeStruktur(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3])));
}
QX_FUNCTION(UpdateProgressLauf) { return qx::Value(qx::UpdateProgressLauf()); }
