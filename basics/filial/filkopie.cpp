/*
 * Carries whole files, rather than table records, into an exchange set and out again, as described
 * by the section named in cExpBereich. The export copies each chosen file into cFilTMP under a
 * numbered name and appends a FILANZ row with the real name; the import walks those rows and
 * copies the files back under their names. The number in the file name is the record number of the
 * row, so the rows must keep their order between the two steps. A copy log, open as LOGDATEI,
 * holds the time stamp of each file, and in growth mode (ZUWACHS "JA") it decides what is sent.
 */
#include "basics/filial/filkopie.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "basics/filial/filexport.h"
#include "basics/filial/filfehler.h"
#include "basics/filial/filhilfe.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/filekinds.h"
#include "platform/table/workarea.h"

namespace qx::filial {

using textutil::rtrim;
using textutil::trim;

// True means the stamps differ. All but the hour must be equal, and the hour may differ by up to
// two: "2026121710:15:00" and "2026121712:15:00" count as the same, while 13:15:00 or 12:16:00
// counts as a change. Across midnight the date differs, which is a change as well.
bool fil_Zeitvergleich(std::string_view alt, std::string_view neu) {
  auto ohneStunde = [](std::string_view s) {
    std::string t(s);
    if (t.size() > 8) t.erase(8, std::min<std::size_t>(2, t.size() - 8));
    return t;
  };
  if (ohneStunde(alt) != ohneStunde(neu)) return true;
  auto stunde = [](std::string_view s) { return s.size() > 8 ? std::atoi(std::string(s.substr(8, 2)).c_str()) : 0; };
  return std::abs(stunde(alt) - stunde(neu)) > 2;
}

namespace {


// Date and time in one text. Eight blanks replace a missing date, so that the hour stays at
// position 8, where fil_Zeitvergleich looks for it.
std::string stamp(const std::string& file) {
  const std::int32_t d = Qxfiledate(file);
  return (d ? lang::dtos(d) : std::string(8, ' ')) + Qxfiletime(file);
}

// Opens (creating when missing) the copy log exclusively and indexes it on
// DATEINAME; the path as given.  new: created in this run.
table::WorkArea* openLog(const std::string& path, bool& created) {
  created = false;
  if (!Qxfile(path + ".DBF")) {
    table::createTable(path, {{"DATEINAME", 'C', 100, 0}, {"UHRZEIT", 'C', 16, 0}, {"ART", 'C', 2, 0}});
    created = true;
  }
  // Opening the log must not change the selected area of the caller. The index is built anew at
  // each opening.
  table::KeepArea keep;
  table::WorkArea* log = table::useArea(true, varText("cFilVia"), path, "LOGDATEI", false);
  if (!log) lang::raiseError(lang::kGenOpen, "Copy log cannot be opened", path);
  log->orderCreate(path, "DATEINAME", {}, false);
  return log;
}

std::string sectionText(const std::string& sec, std::string_view key) {
  return satz::valueText(defWert(sec, key));
}

// The privates both sides read from the section: cExpDatei, cZuwachs,
// cLogDatei.  DATEI.
std::string kopieSchluessel(const std::string& sec) {
  // There is no scope of its own here: the privates belong to the PrivateScope of the calling
  // function and end with it.
  const std::string datei = rtrim(sectionText(sec, "DATEI"));
  privat("cExpDatei", Value(datei));
  privat("cZuwachs", Value(satz::upper(trim(sectionText(sec, "ZUWACHS")))));
  privat("cLogDatei", Value(trim(sectionText(sec, "LOG-DATEI"))));
  return datei;
}

// A file name as received must stay inside the target folder.
bool safeName(const std::string& name) {
  // A name is refused for ".." at any place, so "liste..txt" fails too. An empty name would denote
  // the folder itself.
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("\\/:") != std::string::npos) return false;
  return name.find("..") == std::string::npos;
}

}  // namespace

// Sends the files of DIR-QUELLE that match WELCHE: in growth mode the new and changed ones,
// otherwise all of them. The result is 0 even when LOG-DATEI is missing and only an error line is
// written.
int FIL_EXPCOPY() {
  lang::PrivateScope scope;
  const std::string sec = varText("cExpBereich");
  const std::string datei = kopieSchluessel(sec);
  privat("cBestimmte", Value(trim(sectionText(sec, "WELCHE"))));
  privat("cVonCopy", Value(PruefBackSlash(trim(sectionText(sec, "DIR-QUELLE")))));
  privat("cVDatei", Value(""));
  privat("cNDatei", Value(""));
  const std::string zuwachs = varText("cZuwachs");
  const bool growth = zuwachs == "JA";
  const std::string von = varText("cVonCopy");
  const std::vector<std::string> names = QxADir(von + varText("cBestimmte"));
  Value tab = Value::newArray();
  for (const auto& n : names) tab.arr().items.push_back(Value(n));
  privat("aTabDat", tab);
  const std::string logName = varText("cLogDatei");
  if (logName.empty()) {
    FIL_FEHLER("Datei " + datei + " LOG-DATEI nicht definiert");
    return 0;
  }
  const std::string logPath = QxGetDir(logName, "DBF");
  bool created = false;
  table::WorkArea* log = openLog(logPath, created);
  FIL_ProgressSet(log->lastRec(), "EXPORT: " + sec + " Kopiere");
  defWert(sec, "EXP-DATEI-VORHER");
  table::WorkArea& anz = satz::areaOf("FILANZ", "FIL_EXPCOPY");
  table::WorkArea& fillog = satz::areaOf("FILLOG", "FIL_EXPCOPY");
  const std::string tmp = varText("cFilTMP");
  for (const std::string& name : names) {
    FIL_ProgressLauf();
    // A table's work in progress (its intent or slot file, a pack's side
    // file ...) describes the tables here at this moment: never sent.
    if (table::isWorkInProgress(name)) continue;
    const std::string src = von + name;
    lang::setVariable("cVDatei", Value(src));
    const std::string st = stamp(src);
    bool inLog = QXSEEK("LOGDATEI", 1, Value(name)).text() != kEofMarker;
    // A new file gets its log entry first, with a blank time. The blank differs from any real
    // stamp, so the file is sent below.
    if (growth && !inLog) {
      table::KeepArea keep;
      table::selectArea(log->number());
      satzadd();
      log->put("DATEINAME", Value(name));
      log->unlock();
      inLog = true;
    }
    const std::string alt = inLog ? feldText(*log, "UHRZEIT") : std::string();
    const bool ok = inLog && rtrim(feldText(*log, "ART")) == "OK";
    // In growth mode a file is left out only when its stamp is unchanged and its entry is not
    // marked "OK".
    if (!(fil_Zeitvergleich(alt, st) || !growth || ok)) continue;
    if (growth) {
      table::KeepArea keep;
      table::selectArea(log->number());
      if (satzlock()) {
        log->put("UHRZEIT", Value(st));
        log->unlock();
      }
    }
    // When the log was created in this run and there are more than 100 files, none is sent: 100
    // files go, 101 do not. In growth mode their stamps are already logged, so later runs send
    // only what changes.
    if (created && names.size() > 100) continue;
    // The number is that of the row appended below: with four rows in FILANZ the file becomes
    // XX000005.
    const std::string dst = tmp + "XX" + satz::zeroPadded(anz.lastRec() + 1, 6);
    lang::setVariable("cNDatei", Value(dst));
    QXFILECOPY(src, dst);
    // Tested before the append, so that no row exists without its file.
    if (!Qxfile(dst)) continue;
    anz.append();
    anz.put("DATEI", Value(datei));
    anz.put("DATEINAME", Value(name));
    anz.unlock();
    {
      table::KeepArea keep;
      table::selectArea(fillog.number());
      if (satzlock()) {
        fillog.put("ANZ_DATEI", Value(zahl(fillog.get("ANZ_DATEI")) + 1));
        fillog.put("ANZ_DSATZ", Value(zahl(fillog.get("ANZ_DSATZ")) + 1));
        fillog.unlock();
      }
    }
    // The sources are only collected in aDatLoesch; nothing is deleted here.
    if (zuwachs == "LOESCHEN") {
      Value l = varValue("aDatLoesch");
      if (l.isArray()) l.arr().items.push_back(Value(src));
    }
  }
  closedbf("LOGDATEI");
  // The path is noted after the log has been closed.
  if (growth) {
    Value z = varValue("aZuwachs");
    if (z.isArray()) z.arr().items.push_back(Value(logPath));
  }
  return 0;
}

// Takes the rows of this DATEI from FILANZ and restores their files. A refused name gets an error
// line and the loop goes on with the next row.
int FIL_IMPCOPY() {
  lang::PrivateScope scope;
  const std::string sec = varText("cExpBereich");
  const std::string datei = kopieSchluessel(sec);
  std::string nach = trim(sectionText(sec, "IMP-DIR-QUELLE"));
  // IMP-DIR-QUELLE lets the receiving side use another folder; without it the export folder
  // applies.
  if (nach.empty()) nach = trim(sectionText(sec, "DIR-QUELLE"));
  privat("cNachCopy", Value(PruefBackSlash(nach)));
  privat("cAktZeit", Value(""));
  nach = varText("cNachCopy");
  const bool growth = varText("cZuwachs") == "JA";
  const std::string logName = varText("cLogDatei");
  if (logName.empty()) {
    FIL_FEHLER("Datei " + datei + " LOG-DATEI nicht definiert");
    return 0;
  }
  // A name without folder lies in the folder of the tables, where its
  // existence is tested too.
  const std::string logPath = logName.find('\\') == std::string::npos ? QxGetDir(logName, "DBF") : logName;
  bool created = false;
  table::WorkArea* log = openLog(logPath, created);
  table::WorkArea& anz = satz::areaOf("FILANZ", "FIL_IMPCOPY");
  const std::string tmp = varText("cFilTMP");
  QxDirMake(nach);
  bool any = false;
  // Relies on index 1 bringing the rows of one DATEI together: the seek finds the first, and the
  // loop ends at the first other name.
  if (QXSEEK("FILANZ", 1, Value(datei)).text() != kEofMarker) {
    any = true;
    while (!anz.eof() && rtrim(feldText(anz, "DATEI")) == datei) {
      const std::string name = trim(feldText(anz, "DATEINAME"));
      if (!safeName(name)) {
        // A name with a folder, a drive or ".." would place the file
        // outside the target folder.
        FIL_FEHLER("Datei " + datei + " Dateiname " + name + " nicht zul\x84ssig");
      } else if (table::isWorkInProgress(name)) {
        // The next open of a table there would apply it to files it was
        // not made for.
        FIL_FEHLER("Datei " + datei + " Dateiname " + name + " nicht \x81" "bernommen (Arbeitsdatei einer Tabelle)");
      } else {
        QXFILECOPY(tmp + "XX" + satz::zeroPadded(anz.recno(), 6), nach + name);
        // The stamp is taken from the copy just written, since a later export from this folder
        // compares that file with the log. A received file is thus not taken for a changed one.
        lang::setVariable("cAktZeit", Value(stamp(nach + name)));
        if (growth) {
          table::KeepArea keep;
          if (QXSEEK("LOGDATEI", 1, Value(name)).text() == kEofMarker) {
            table::selectArea(log->number());
            satzadd();
            log->put("DATEINAME", Value(name));
          } else {
            table::selectArea(log->number());
            if (!satzlock()) {
              // The continue bypasses the skip at the end of the loop; without this one the same
              // row would come up forever.
              anz.skip(1);
              continue;
            }
          }
          log->put("UHRZEIT", Value(varText("cAktZeit")));
          log->unlock();
        }
      }
      anz.skip(1);
    }
  }
  // Evaluated once after all copies, and only when the set had rows for this DATEI.
  if (any) defWert(sec, "IMP-DATEI-NACHHER");
  // The next section opens its own log under the same alias.
  closedbf("LOGDATEI");
  return 0;
}

}  // namespace qx::filial

QX_FUNCTION(FIL_EXPCOPY) { return qx::lang::Value(qx::filial::FIL_EXPCOPY()); }
QX_FUNCTION(FIL_IMPCOPY) { return qx::lang::Value(qx::filial::FIL_IMPCOPY()); }
QX_FUNCTION(fil_Zeitvergleich) {
  using qx::lang::args::textOr;
  return qx::lang::Value(qx::filial::fil_Zeitvergleich(textOr(args[0]), textOr(args[1])));
}
