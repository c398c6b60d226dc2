/*
 * Carries out one key number on the exchange log: FIL_FLISTE works with the line FILLOG stands on
 * and with a counterpart record in FILSYS. Keys that do not depend on the line's outcome come
 * first; the others need a line whose OK is filled. They work on the save folder named in the
 * line, whose set can be put back for fetching, have its journal appended to the pending journal,
 * or be deleted. The steps share the position of both tables and the selected area, and pass texts
 * and paths to the masks in private variables. The line's OK and EXP_IMP are rewritten only after
 * the file work succeeded, and later keys decide by them.
 */
#include "basics/filial/filliste.h"

#include <string>
#include <system_error>
#include <vector>

#include "basics/filial/filexport.h"
#include "basics/filial/filhilfe.h"
#include "basics/filial/filkenn.h"
#include "basics/filial/fillauf.h"
#include "basics/filial/filsukopie.h"
#include "basics/filial/filtransport.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::filial {

using textutil::trim;
using textutil::upperAscii;

namespace {

std::string menu(const std::string& mask) { return satz::valueText(lang::callFunction("QXMENU", {Value(mask)})); }

// Messages of the exchange go through its message function; an unattended
// run (parameter text with "/FIL" and without "/OFF") shows nothing.
void meldung(const std::string& mask) {
  if (lang::isFunction("FilQxMenu")) {
    lang::callFunction("FilQxMenu", {Value(mask)});
    return;
  }
  const std::string para = upperAscii(varText("cFilPara"));
  if (para.find("/FIL") != std::string::npos && para.find("/OFF") == std::string::npos) return;
  menu(mask);
}

std::string parameter(std::string_view key) {
  return satz::valueText(INIFind(filDaten(), Value("PARAMETER"), key));
}

// The save folder of the log line, completed.
std::string saveFolder(table::WorkArea& log) { return Fil_LW(feldText(log, "SAV_LWERK")); }

// Selects filsys and puts it on the counterpart of the log line, searched
// from the top; false (filsys at its end) when there is none.
bool counterpartOfLine(table::WorkArea& fs, table::WorkArea& log) {
  // Leaves FILSYS selected and on the record found. A caller that needs its old position must note
  // it beforehand; reaktivieren relies on the new one for the export it may start.
  const std::string code = trim(feldText(log, "GSTELLE"));
  table::selectArea(fs.number());
  for (fs.goTop(); !fs.eof(); fs.skip(1))
    if (trim(feldText(fs, "GSTELLE")) == code) return true;
  return false;
}

// Switches a J/N field of the counterpart when its record can be locked at
// once; the table's locks are released afterwards.
void umschalten(table::WorkArea& fs, std::string_view field) {
  table::selectArea(fs.number());
  // No record, no such field or a lock held elsewhere: the key then does nothing and gives no
  // message.
  if (fs.eof() || !fs.fieldPos(field) || !fs.rlock()) return;
  // Only N turns into J; J, a blank or anything else turns into N.
  fs.put(field, Value(trim(feldText(fs, field)) == "N" ? "J" : "N"));
  fs.unlock();
}

// Locks the current record of an area, waiting while another holds it.
bool lockHere(table::WorkArea& a) {
  // satzlock works on the selected area, so the selection has to come first.
  table::selectArea(a.number());
  return satzlock();
}

// Shows the journal saved with the line's set, sorted by file and number, and returns to the log.
void journalLines(table::WorkArea& log) {
  const std::string path = saveFolder(log) + "QXKENN.DBF";
  lang::setVariable("cDText", Value(path));
  if (!Qxfile(path)) {
    privat("cDatei", Value(path));
    meldung("DATEI NICHT DA");
    return;
  }
  table::WorkArea* z = openSetTable(path, "ZWIKENN", false);
  if (!z) return;
  table::selectArea(z->number());
  // STR pads the number to five places, so 9 sorts ahead of 10 within a file. The order file goes
  // to the cQXLW folder, not into the saved set.
  z->orderCreate(varText("cQXLW") + "zwikenn", "DATEI+STR(SNR,5)", {}, false);
  z->goTop();
  lang::callFunction("QXSUCHE", {Value("FIL LOG KENN")});
  closeAlias("ZWIKENN");
  table::selectArea(log.number());
}

void fehlerListe() {
  const std::string path = QxGetDir("QXFILERR.TXT");
  if (!Qxfile(path)) {
    privat("cDatei", Value(path));
    meldung("DATEI NICHT DA");
    return;
  }
  // The text has to lie in the variable cDText, because the viewer below is given that name and
  // not the text itself.
  lang::setVariable("cDText", Value(QxMemoRead(path)));
  lang::callFunction("qxdkey", {Value("D")});
  setVar("me_danz", Value(-1));
  setVar("nm_maxzz", Value(50));
  lang::callFunction("mvtextd", {Value("KUNDE"), Value("cDText"), Value("DMEMO"), Value("PL=no")});
  lang::callFunction("qxdkey", {Value("E")});
  if (Qxfile(path) && antwortet(menu("FIL LOESCHEN"), "J")) QxFErase(path);
}

// Makes the exchange folders and, once confirmed, replaces the pending journal by a new one that
// Fil_NEUDEF fills for the sections taking part in a restart.
void neustart(table::WorkArea& fs) {
  const std::string code = trim(feldText(fs, "GSTELLE")), hier = trim(feldText(fs, "HIER"));
  const std::string expLw = Fil_LW(feldText(fs, "EXP_LW")), impLw = Fil_LW(feldText(fs, "IMP_LW"));
  // The same six folders that QxfilLauf makes at the start of a run; a change to one list has to
  // go into the other.
  const std::vector<std::string> dirs = {Fil_LW(feldText(fs, "EXP_WRITE")) + code, expLw + code + ".SAV",
                                         Fil_LW(feldText(fs, "IMP_READ")) + hier, impLw + code + ".TMP",
                                         impLw + code + ".SAV", expLw + code + ".TMP"};
  // Only the last folder's outcome decides on the restart.
  bool last = false;
  for (const std::string& d : dirs) {
    std::error_code ec;
    last = os::makeDirectories(d, ec);
  }
  if (!last) return;
  const std::string cExpKenn = expLw + code + ".TMP\\QXKENN";
  privat("cExpKenn", Value(cExpKenn));
  if (!antwortet(menu("FIL NEUSTART"), "JA")) return;
  // Entries still waiting in the old journal are dropped here, which is why the question comes
  // first.
  QxFErase(cExpKenn + ".DBF");
  if (!pendingJournalMake(cExpKenn + ".DBF")) return;
  table::WorkArea* neu = openSetTable(cExpKenn + ".DBF", "NEUKENN", true);
  if (!neu) return;
  lang::PrivateScope scope;
  privat("cExpBereich", Value(""));
  for (const std::string& sec : sectionNames()) {
    // Fil_NEUDEF takes no argument: the section reaches it through this variable.
    lang::setVariable("cExpBereich", Value(sec));
    if (upperAscii(trim(satz::valueText(defWert(sec, "NEUSTART")))) != "JA") continue;
    // A section whose file filter is given and comes to a number above 0 is left out even with
    // NEUSTART set to JA.
    if (!trim(defRoh(sec, "EXP-DATEI-FILTER")).empty() && zahl(defWert(sec, "EXP-DATEI-FILTER")) > 0) continue;
    Fil_NEUDEF();
  }
  closeAlias("NEUKENN");
}

void parameterMaske(table::WorkArea& fs) {
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  if (sys) lockHere(*sys);
  lockHere(fs);
  lang::callFunction("QXEMASK", {Value("FIL PARAMETER"), Value("/Q=-6 /Q=-9 /Q=27")});
  // Read straight after the mask, before a later step can change the last key.
  const int key = static_cast<int>(varNumber("n_lkey"));
  if (sys) sys->unlock();
  table::selectArea(fs.number());
  if (!table::areaByAlias("KENN") && fs.fieldPos("FIL_NR") && !fs.eof()) fs.put("FIL_NR", Value(" "));
  // With the version QXFIBU the record stays locked when this function returns.
  if (upperAscii(trim(satz::valueText(INIFind(varValue("aINIFirma"), Value("PARAMETER"), "VERSION")))) != "QXFIBU")
    fs.unlock();
  if (key == -6) neustart(fs);
}

// Re-activation of an export's journal lines: appended to the pending
// journal of the counterpart, the line marked "W".  True when done.
bool reaktivieren(table::WorkArea& fs, table::WorkArea& log) {
  const std::string saved = saveFolder(log) + "QXKENN.DBF";
  // The search for the counterpart stands last because it moves FILSYS; a line without a saved
  // journal leaves the position as it was.
  if (log.eof() || !Qxfile(saved) || !counterpartOfLine(fs, log)) {
    meldung("FALSCHE");
    return false;
  }
  const std::string pending = pendingJournal(feldText(fs, "EXP_LW"), feldText(fs, "GSTELLE"));
  privat("cDatei", Value(pending));
  if (!pendingJournalMake(pending)) {
    meldung("FALSCHE");
    return false;
  }
  table::WorkArea* zwi = openSetTable(pending, "ZWI", true);
  if (!zwi) {
    meldung("FALSCHE");
    return false;
  }
  table::appendFrom(*zwi, saved, {}, table::Scope{});
  // Closed before the export below, which works on the same pending journal.
  closeAlias("ZWI");
  // Marked only after the entries were appended. A line marked W no longer passes the test for E
  // in FIL_FLISTE, so the same entries are not appended a second time.
  if (lockHere(log)) {
    log.put("EXP_IMP", Value("W"));
    log.unlock();
  }
  // The key REAKTIV-EXPORT serves twice: ADD in it leads here at all, and EXPORT in it also starts
  // the run at once, so "ADD,EXPORT" does both.
  if (upperAscii(parameter("REAKTIV-EXPORT")).find("EXPORT") != std::string::npos)
    QxfilLauf("/FILEXP/VERGL=NO");
  return true;
}

// Moves every file of a folder into another, the counts table last.
bool moveFiles(const std::string& from, const std::string& to) {
  bool ok = true;
  std::vector<std::string> names = QxADir(from + "*.*");
  for (int pass = 0; pass < 2; ++pass)
    for (const std::string& n : names) {
      // Pass 0 leaves out QXFILANZ.DBF and pass 1 leaves out everything else. The counts table
      // marks a set as present, so it must not show up before the files it belongs to.
      if ((upperAscii(n) == "QXFILANZ.DBF") != (pass == 1)) continue;
      // A file that cannot be moved makes the result false, but the remaining files are still
      // tried.
      if (QxfRename(from + n, to + n) != 0) ok = false;
    }
  return ok;
}

// Puts a saved set back where it is fetched: into a staging folder first,
// the target emptied and filled only once the whole set is there.  A target
// that still holds a set nobody fetched is left alone.
void zurueckstellen(table::WorkArea& fs, table::WorkArea& log) {
  table::selectArea(fs.number());
  // The search below moves FILSYS; this record is restored at the end, on success and on refusal
  // alike.
  const std::uint32_t nFilSysRec = fs.recno();
  privat("nFilSysRec", Value(static_cast<double>(nFilSysRec)));
  const std::string save = saveFolder(log);
  const bool found = counterpartOfLine(fs, log);
  // Refused for a line without a counterpart, for one marked "*", whose saved set was deleted, and
  // for a folder without the counts table.
  if (!found || trim(feldText(log, "OK")) == "*" || !Qxfile(save + "QXFILANZ.DBF")) {
    meldung("FALSCHE");
  } else {
    const bool export_ = trim(feldText(log, "EXP_IMP")) == "E";
    // An exported set goes back to where the counterpart fetches it, an imported one to where this
    // site fetches its own: for an export to B1 with EXP_WRITE \FIL\TRANS that is \FIL\TRANS\B1\.
    const std::string target = export_ ? Fil_LW(feldText(fs, "EXP_WRITE")) + trim(feldText(fs, "GSTELLE")) + "\\"
                                       : Fil_LW(feldText(fs, "IMP_READ")) + trim(feldText(fs, "HIER")) + "\\";
    const std::string staging = target.substr(0, target.size() - 1) + ".~NEU\\";
    bool ok = !Qxfile(target + "QXFILANZ.DBF");
    if (ok) {
      QxDirMake(staging);
      // A run broken off earlier may have left files here, and they would be moved along with the
      // set.
      FIL_DEL(staging, true);
      ok = FIL_DCOPY(save, staging, true) == 0;
      if (ok) {
        QxDirMake(target);
        FIL_DEL(target, true);
        ok = moveFiles(staging, target);
      }
      FIL_DEL(staging, true);
      std::error_code ec;
      os::removeDirectory(staging, ec);
    }
    if (ok) {
      // Entries already imported are taken out of the journal put back, so the next import meets
      // only the ones still open. If none remain, a message says so, but the set stays in place.
      if (table::WorkArea* k = openSetTable(target + "QXKENN.DBF", "ZWIKENN", true)) {
        if (k->fieldPos("IMPORTIERT")) {
          table::KeepArea keep;
          table::selectArea(k->number());
          for (k->goTop(); !k->eof(); k->skip(1))
            if (trim(feldText(*k, "IMPORTIERT")) == "J") k->deleteRecord();
          k->pack();
          if (k->lastRec() == 0)
            lang::callFunction("QxMsgBox", {Value("Keine Fehlerhaften Datens\x84tze vorhanden !")});
        }
        closeAlias("ZWIKENN");
      }
      table::selectArea(fs.number());
      meldung("FIL DATEN KOP");
    } else {
      meldung("FALSCHE");
    }
  }
  table::selectArea(fs.number());
  fs.goTo(nFilSysRec);
}

void sicherungLoeschen(table::WorkArea& log) {
  // Only a line with OK "J" and an answer date may lose its saved set; for others the key does
  // nothing.
  if (trim(feldText(log, "OK")) != "J" || trim(feldText(log, "ANTW_DATUM")).empty()) return;
  if (!antwortet(menu("LOESCHEN"), "J")) return;
  const std::string save = saveFolder(log);
  // If the files cannot be deleted the line keeps its J, so the key can be tried again.
  if (FIL_DEL(save, true) != 0) return;
  std::error_code ec;
  // The path is passed without its closing backslash. A folder that cannot be removed is passed
  // over, as its files are already gone.
  os::removeDirectory(save.substr(0, save.size() - 1), ec);
  if (lockHere(log)) {
    log.put("OK", Value("*"));
    log.unlock();
  }
}

}  // namespace

// The log and the counterpart table have to be open. Unknown keys return 0 and change nothing.
int FIL_FLISTE(int nKey) {
  lang::PrivateScope scope;
  privat("cDText", Value(""));
  table::WorkArea& log = satz::areaOf("FILLOG", "FIL_FLISTE");
  table::WorkArea& fs = satz::areaOf("FILSYS", "FIL_FLISTE");
  switch (nKey) {
    case 28:
      journalLines(log);
      return 0;
    case -1:
      fehlerListe();
      return 0;
    case -2:
      parameterMaske(fs);
      return 0;
    case -3:
      table::selectArea(fs.number());
      // The lock moves along with the record: the old one is released before the step, and the
      // next record, or the first after the last, is locked. If that lock fails the result is 0
      // instead of 3.
      fs.unlock();
      fs.skip(1);
      if (fs.eof()) fs.goTop();
      if (!satzlock()) return 0;
      return 3;
    case 4:
      umschalten(fs, "AKTIV");
      return 0;
    case -5:
      umschalten(fs, "ABEXPNEUJN");
      return 1;
    default:
      break;
  }
  // A line without an entry in OK has no outcome yet, so its set may not be put back or deleted.
  if (trim(feldText(log, "OK")).empty()) {
    meldung("FALSCHE");
    return 0;
  }
  switch (nKey) {
    case -6: {
      // Tested in this order so that the question appears only for an export line when
      // REAKTIV-EXPORT contains ADD.
      if (trim(feldText(log, "EXP_IMP")) == "E" &&
          upperAscii(parameter("REAKTIV-EXPORT")).find("ADD") != std::string::npos &&
          antwortet(menu("EINGABE RICHTIG"), "J"))
        return reaktivieren(fs, log) ? 1 : 0;
      if (antwortet(menu("EINGABE RICHTIG"), "J")) zurueckstellen(fs, log);
      return 0;
    }
    case -4:
      sicherungLoeschen(log);
      return 0;
    case 1:
      table::selectArea(fs.number());
      fs.goTop();
      lang::callFunction("QXSUCHE", {Value("FIL ALLE"), Value("FILSYS")});
      return 3;
    default:
      return 0;
  }
}

}  // namespace qx::filial

// A missing key number counts as 0, which none of the cases handles.
QX_FUNCTION(FIL_FLISTE) { return qx::lang::Value(qx::filial::FIL_FLISTE(qx::lang::args::intOr(args[0], 0))); }
