/*
 * Carries whole sets of files between a counterpart's set folder (.TMP), its dated save folders
 * (.SAV) and the folders or channels used for the exchange. EXP_TRANS saves the set, delivers it
 * by mail, socket or plain copy, empties the set folder and then marks the log record. IMP_TRANS
 * fetches a set, enters it in the log and saves it, and for the folder transport keeps a marker
 * file from which a later run can take up a cut-off import. Both need FILSYS on the counterpart's
 * record, and EXP_TRANS also needs FILLOG on the record of the current export. Folder copies put
 * QXFILANZ.DBF last, because the other steps take that file as the sign that a set is there.
 */
#include "basics/filial/filtransport.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "basics/filial/filemail.h"
#include "basics/filial/filexport.h"
#include "basics/filial/filfehler.h"
#include "basics/filial/filhilfe.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"

namespace qx::filial {

using textutil::rtrim;
using textutil::trim;

namespace {

// Compared without regard to case, since a folder listing may return the name in either.
bool isCounts(const std::string& name) { return textutil::upperAscii(name) == "QXFILANZ.DBF"; }

// One file under a temporary name, renamed when complete.
bool copyWhole(const std::string& src, const std::string& dir, const std::string& name) {
  // The temporary file lies in the target folder, so finishing it is a plain rename. A partial
  // file keeps its "~", and copyFolder passes over such names.
  const std::string tmp = dir + "~" + name;
  QxFErase(tmp);
  if (!QXFILECOPY(src, tmp)) {
    QxFErase(tmp);
    return false;
  }
  // The old file is given up only once the new one is complete beside it. If it cannot be removed,
  // the copy counts as failed.
  if (Qxfile(dir + name) && QxFErase(dir + name) != 0) return false;
  return QxfRename(tmp, dir + name) == 0;
}

std::vector<std::string> listing(const std::string& dir) {
  // Has no scope of its own: aTabDat belongs to the caller's PrivateScope and goes away with it.
  lang::declarePrivate("aTabDat", Value::newArray());
  std::vector<std::string> names = QxADir(dir + "*.*");
  Value a = Value::newArray();
  for (const auto& n : names) a.arr().items.push_back(Value(n));
  lang::setVariable("aTabDat", a);
  return names;
}

// kind: 0 plain, 1 with the import's progress and error lines.
int copyFolder(std::string_view fromV, std::string_view toV, bool quiet, bool import) {
  lang::PrivateScope scope;
  const std::string from(fromV), to(toV);
  const std::vector<std::string> names = listing(from);
  // An empty source folder gives 1 before anything is copied, for both kinds.
  if (names.empty()) return 1;
  lang::declarePrivate("cVDatei", Value(""));
  lang::declarePrivate("cNDatei", Value(""));
  int result = 0;
  auto one = [&](const std::string& name, bool counts) {
    const std::string src = from + name, dst = to + name;
    lang::setVariable("cVDatei", Value(src));
    lang::setVariable("cNDatei", Value(dst));
    if (import) FIL_ProgressSet(1, "IMPORT-KOPIE: " + src);
    const bool ok = copyWhole(src, to, name);
    if (!ok) {
      result = 1;
      // The import kind reports every failed file. The plain kind stays silent when asked to be
      // quiet and about the count file, but its result still becomes 1.
      if (import || (!quiet && !counts)) FIL_FEHLER("Fehler beim kopieren " + src + " auf " + dst);
    }
    if (import) FIL_ProgressLauf();
  };
  for (const std::string& n : names)
    if (!isCounts(n) && n.rfind("~", 0) != 0) one(n, false);
  // Copied last and by its fixed name, listed or not. IMP_TRANS and the queue look for this file,
  // so it must not show up in the target before the rest of the set.
  one("QXFILANZ.DBF", true);
  return import ? 0 : result;
}


// Applies a change to one record under its lock. The area is selected first because satzlock works
// on the selected one. A missing record or a refused lock leaves the record unchanged without a
// message, and the area stays on rec afterwards.
template <class F>
void locked(table::WorkArea& a, std::uint32_t rec, F change) {
  table::KeepArea keep;
  table::selectArea(a.number());
  a.goTo(rec);
  if (a.eof() || !satzlock()) return;
  change(a);
  a.unlock();
}

// Returns the text untrimmed. Switches are trimmed by the callers, while EXP-RUECKANTWORT is
// written out exactly as it stands.
std::string parameterText(std::string_view key) {
  return satz::valueText(INIFind(filDaten(), Value("PARAMETER"), key));
}

// "a:\X\" gives "A:" and is found, "C:\X\" is not. The length test is needed because an empty or
// one-letter text could also be found in the list.
bool diskette(const std::string& dir) {
  const std::string d = textutil::upperAscii(dir.substr(0, 2));
  return d.size() == 2 && std::string("A:,B:").find(d) != std::string::npos;
}

}  // namespace

// Both folders are joined directly to the file names, so they must end in a backslash.
int FIL_DCOPY(std::string_view from, std::string_view to, bool quiet) { return copyFolder(from, to, quiet, false); }
int FIL_IMP_DCOPY(std::string_view from, std::string_view to) { return copyFolder(from, to, false, true); }
// Accepts every name; LWERK_PRUEF asks it before it misses a file.
bool FIL_OKFILE(std::string_view) { return true; }

// Finds the first folder name that does not yet hold the given file: dir itself, then dir.001 up
// to dir.999. If dir and dir.001 both hold it, dir.002 is created and returned. The result has no
// closing backslash, so callers add one. A folder that exists without the file is used again.
std::string LWERK_CREATE(std::string_view dirV, std::string_view file) {
  const std::string dir(dirV);
  for (int n = 0; n <= 999; ++n) {
    std::string name = dir;
    if (n > 0) name += "." + satz::zeroPadded(static_cast<std::uint64_t>(n), 3);
    if (!Qxfile(name + "\\" + std::string(file))) {
      QxDirMake(name + "\\");
      return name;
    }
  }
  return dir + ".999";
}

// Gives 0 when every file of the first folder also exists in the second, and 1 when one is missing
// or the first is empty. Only names are compared. The first folder needs its closing backslash,
// the second must come without one.
int LWERK_PRUEF(std::string_view first, std::string_view second) {
  const std::vector<std::string> names = QxADir(std::string(first) + "*.*");
  if (names.empty()) return 1;
  for (const std::string& n : names)
    if (FIL_OKFILE(n) && !Qxfile(std::string(second) + "\\" + n)) return 1;
  return 0;
}

std::string importMarker(const std::string& setFolder) { return setFolder + "QXFILIMP.LFD"; }

// Written beside the marker and then put in its place, so a cut during writing does not leave a
// half-written marker under the final name. A failure is reported but does not stop the import.
void importMarkerWrite(const std::string& setFolder, const std::string& text) {
  std::error_code ec;
  const std::string neu = os::writeBeside(importMarker(setFolder), text, ec);
  if (neu.empty() || !os::replaceFile(neu, importMarker(setFolder), ec))
    FIL_FEHLER("Markierung " + importMarker(setFolder) + " nicht geschrieben");
}

// Returns 0 when delivered, 1 when the save copy failed, 2 when the delivery failed and 3 when the
// set folder could not be emptied. The log record gets its OK only after all three steps.
int EXP_TRANS() {
  lang::PrivateScope scope;
  table::WorkArea& fs = satz::areaOf("FILSYS", "EXP_TRANS");
  table::WorkArea& log = satz::areaOf("FILLOG", "EXP_TRANS");
  table::selectArea(fs.number());
  const std::string code = trim(feldText(fs, "GSTELLE"));
  const std::string lw = Fil_LW(feldText(fs, "EXP_LW"));
  const std::string tmp = lw + code + ".TMP\\";
  // A second export on the same day gets a folder with a number suffix instead of writing over the
  // first one's save.
  const std::string sav = LWERK_CREATE(lw + code + ".SAV\\" + datkurz(varText("cp_datum")), "QXFILANZ.DBF");
  const std::string expWrite = Fil_LW(feldText(fs, "EXP_WRITE")) + code + "\\";
  std::string sock = trim(parameterText("EXP-SOCKET-COPY-LW"));
  privat("cFilTMP", Value(tmp));
  privat("cFilSAV", Value(sav));
  privat("cExpWrite", Value(expWrite));
  privat("cExpWriteSocket", Value(sock));
  // Remembered because the search for open answers below moves the log.
  const std::uint32_t logRec = log.recno();
  // Leaves the log record number, right-aligned to 10 characters, in the set folder, which ties
  // the undelivered set to its record.
  auto leftover = [&]() {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%10u", logRec);
    strfile(buf, tmp + "QXERRFILLOG.LFD", false);
  };
  // The save comes before the delivery: if it fails, nothing has been sent.
  if (FIL_DCOPY(tmp, sav + "\\") != 0) {
    leftover();
    FIL_FEHLER("Kopieren  von " + tmp + " nach " + sav);
    return 1;
  }
  const bool disk = diskette(expWrite);
  // The disk has to be in the drive before the folder is made on it.
  if (disk) QxMsgBox("DISKETTE EINLEGEN");
  QxDirMake(expWrite);
  // The socket folder, when set, serves the mail and socket ways; the plain copy goes to expWrite
  // regardless.
  const std::string target = sock.empty() ? expWrite : sock;
  // Mail comes before socket, and socket before the plain copy. This switch must be a list whose
  // first entry is exactly "J", whereas EXP-SOCKET-COPY also accepts blanks around it and a small
  // letter.
  Value email = INIFind(filDaten(), Value("PARAMETER"), "EMAIL-EXPORT");
  if (email.isArray() && !email.arr().items.empty() && email.arr().items[0].isText() &&
      email.arr().items[0].text() == "J") {
    if (FIL_EXP_EMAIL(tmp, target, email) > 0) {
      FIL_FEHLER("Per Email nicht m\x94glich " + tmp);
      setVar("cLetzteFehlerMeldung", Value(""));
      return 2;
    }
  } else if (textutil::upperAscii(trim(parameterText("EXP-SOCKET-COPY"))) == "J") {
    Value cmds = INIFind(filDaten(), Value("PARAMETER"), "EXP-SOCKET-BEFEHLE");
    // The socket transport stands on this file and is reached by name.
    if (zahl(lang::callFunction("FIL_EXP_SOCKET", {Value(tmp), Value(target), cmds})) > 0) {
      leftover();
      FIL_FEHLER("Socket-Kopieren  von " + tmp + " nach Socket " +
                 INIFindOhne(filDaten(), Value("PARAMETER"), "EXP-SOCKET-BEFEHLE"));
      setVar("cLetzteFehlerMeldung", Value(""));
      return 2;
    }
  } else if (FIL_DCOPY(tmp, expWrite) != 0) {
    leftover();
    FIL_FEHLER("Kopieren  von " + tmp + " nach " + expWrite);
    return 2;
  }
  // The set folder may be partly emptied by now, so it is refilled from what lies in expWrite. The
  // log record stays without OK.
  if (FIL_DEL(tmp) != 0) {
    FIL_DCOPY(expWrite, tmp);
    leftover();
    FIL_FEHLER("L\x94schen " + tmp);
    return 3;
  }
  if (disk) QxMsgBox("DISKETTE ERSTELLT");
  locked(log, logRec, [&](table::WorkArea& l) {
    l.put("OK", Value("J"));
    l.put("SAV_LWERK", Value(sav));
  });
  const std::uint32_t last = log.lastRec();
  const std::string me = rtrim(feldText(fs, "GSTELLE"));
  // Looks at the last 51 records at most: with 200 in the log 150 to 200, with 30 all of them.
  for (std::uint32_t r = last > 50 ? last - 50 : 1; r <= last; ++r) {
    log.goTo(r);
    if (log.eof()) break;
    if (rtrim(feldText(log, "EXP_IMP")) != "I" || rtrim(feldText(log, "GSTELLE")) != me) continue;
    // Only imports of this counterpart that have an answer number and no answer date yet are
    // completed with today's date and the clerk.
    if (feldZahl(log, "ANTW_LOGNR") <= 0 || !satz::blankText(feldText(log, "ANTW_DATUM"))) continue;
    locked(log, r, [&](table::WorkArea& l) {
      l.put("ANTW_DATUM", Value(datkurz(varText("cp_datum"))));
      l.put("ANTW_SB", Value(varText("cp_sbnr")));
    });
  }
  // Both the loop and locked move the log; the caller gets it back on the export's record.
  log.goTo(logRec);
  const std::string extra = trim(parameterText("EXP-COPY-DATEI"));
  if (!extra.empty()) {
    // The part after the last backslash: "C:\X\INFO.TXT" gives "INFO.TXT", and a name without a
    // backslash is used whole. The outcome of this copy does not change the result.
    const std::string name = extra.substr(extra.rfind('\\') == std::string::npos ? 0 : extra.rfind('\\') + 1);
    QXFILECOPY(extra, expWrite + name);
    FIL_ProgressLauf();
  }
  const std::string antwort = parameterText("EXP-RUECKANTWORT");
  // The name is the one IMP_TRANS looks for in its set folder.
  if (!trim(antwort).empty()) strfile(antwort, expWrite + "XXRANTW.INI", false);
  return 0;
}

namespace {

// The newest import log record of the counterpart among the last 51, 0 when none.
std::uint32_t lastImport(table::WorkArea& log, const std::string& code) {
  // With 200 records it goes from 200 down to 150. The test r >= 1 ends the unsigned count before
  // it could wrap, and an empty log gives 0 at once. On a hit the log stays on the record found.
  const std::uint32_t last = log.lastRec();
  for (std::uint32_t r = last; r >= 1 && r + 51 > last; --r) {
    log.goTo(r);
    if (rtrim(feldText(log, "EXP_IMP")) == "I" && rtrim(feldText(log, "GSTELLE")) == code) return r;
  }
  return 0;
}

// The sender check and the completeness of a set folder's tables; 1 refused.
int checkSet(const std::string& dir, const std::string& code, bool socket) {
  table::KeepArea keep;
  // Opened under its own alias; close must run on every exit after this point, while KeepArea
  // restores the caller's area.
  table::WorkArea* anz = table::useArea(true, varText("cFilVia"), dir + "QXFILANZ", "ZWICHKANZ", true, true);
  if (!anz) return 1;
  anz->goTo(1);
  const std::string sender = rtrim(feldText(*anz, "GSTELLE"));
  auto close = [] {
    table::selectArea("ZWICHKANZ");
    table::closeArea();
  };
  // LAPTOP0 is accepted as sender for every counterpart; otherwise the set must carry the code of
  // the current one.
  if (sender != "LAPTOP0" && sender != code) {
    const std::string text = "Gegenstelle " + sender + " stimmt nicht \x81" "berein";
    FIL_FEHLER(text);
    if (socket) setVar("cLetzteFehlerMeldung", Value(text));
    close();
    return 1;
  }
  if (!socket) {
    // The record number names the data file: record 7 stands for XX007.DBF. Rows that name no .DBF
    // or have a count of 0 need no file. A socket set is checked for its sender alone.
    for (std::uint32_t r = 1; r <= anz->lastRec(); ++r) {
      anz->goTo(r);
      if (feldText(*anz, "DATEI").find(".DBF") == std::string::npos || feldZahl(*anz, "ANZ_DSATZ") <= 0) continue;
      if (!Qxfile(dir + "XX" + satz::zeroPadded(r, 3) + ".DBF")) {
        FIL_FEHLER("Daten sind nicht komplett");
        close();
        return 1;
      }
    }
  }
  close();
  return 0;
}

}  // namespace

namespace {

// The bytes of a file ("" when it is missing).
std::string dateiInhalt(const std::string& path) {
  const os::MappedPath p = os::toNativePath(path);
  if (!p) return {};
  // Binary, so that the comparison in IMP_TRANS sees the exact bytes.
  std::ifstream in(p.path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first queued set (folders 001 to 020 of the read folder) moved up into
// the read folder.
void naechsterAusWarteschlange(const std::string& impRead, const std::string& tmp) {
  for (int n = 1; n <= 20; ++n) {
    const std::string q = impRead + satz::zeroPadded(static_cast<std::uint64_t>(n), 3) + "\\";
    // A folder without the count file holds no finished set and is passed over.
    if (!Qxfile(q + "QXFILANZ.DBF")) continue;
    if (FIL_IMP_DCOPY(q, impRead) > 0) {
      FIL_FEHLER("Kopiervorgang von " + impRead + satz::zeroPadded(static_cast<std::uint64_t>(n), 3) + " nach " + tmp);
      continue;
    }
    // One set moves up per call; the others keep their numbers and their turn.
    FIL_DEL(q);
    break;
  }
}

}  // namespace

// Returns 1 when there is nothing to fetch or a step failed. On 0 the set lies in the set folder
// and FILLOG stands on its import record, whether the set was fetched now or taken up again.
int IMP_TRANS() {
  lang::PrivateScope scope;
  const bool socket = textutil::upperAscii(trim(parameterText("IMP-SOCKET-COPY"))) == "J";
  table::WorkArea& fs = satz::areaOf("FILSYS", "IMP_TRANS");
  table::WorkArea& log = satz::areaOf("FILLOG", "IMP_TRANS");
  table::selectArea(fs.number());
  const std::string code = rtrim(feldText(fs, "GSTELLE"));
  const std::string lw = Fil_LW(feldText(fs, "IMP_LW"));
  const std::string tmp = lw + trim(code) + ".TMP\\";
  // An import that was cut off: its set is applied again before anything
  // new is fetched (the entries it applied carry the import mark); its save
  // copy is made when the cut came before it.  A fetch that was cut off
  // (its set not yet whole in the set folder) is done again on its own log
  // record: the set still waits in the read folder, which is emptied only
  // once the copy is whole.
  // The marker holds the log record, or "0 " and the log's last record
  // while that record is being added.
  std::uint32_t wiederholt = 0;
  if (Qxfile(importMarker(tmp))) {
    const std::string marke = QxMemoRead(importMarker(tmp));
    auto rec = static_cast<std::uint32_t>(zahl(Value(marke)));
    const std::uint32_t newest = lastImport(log, code);
    // With the marker "0 41", a newest import record 42 shows that the record was still added
    // before the cut, so 42 is taken. If the newest is 41 or lower, none was added and a new one
    // is made below.
    if (rec == 0 && marke.size() > 2 && newest > static_cast<std::uint32_t>(zahl(Value(marke.substr(2)))))
      rec = newest;
    // A marker that does not name the counterpart's newest import is out of date and is ignored.
    if (rec > 0 && rec == newest) {
      log.goTo(rec);
      // A filled OK means that import is finished; only a blank one is taken up again.
      if (satz::blankText(feldText(log, "OK"))) {
        if (Qxfile(tmp + "QXFILANZ.DBF") && Qxfile(tmp + "QXKENN.DBF")) {
          // A cut right after the copy leaves the set in the read folder
          // too (a sender never writes over a set nobody fetched): it goes
          // now, and the next queued set takes its place.
          const std::string impRead = Fil_LW(feldText(fs, "IMP_READ")) + rtrim(feldText(fs, "HIER")) + "\\";
          // Equal count files mean the read folder still holds the very set that is being
          // repeated. A different set there is left for a later run.
          if (!socket && dateiInhalt(impRead + "QXFILANZ.DBF") == dateiInhalt(tmp + "QXFILANZ.DBF")) {
            FIL_DEL(impRead);
            naechsterAusWarteschlange(impRead, tmp);
          }
          const std::string savLw = Fil_LW(feldText(log, "SAV_LWERK"));
          if (!trim(feldText(log, "SAV_LWERK")).empty() && !Qxfile(savLw + "QXFILANZ.DBF")) {
            FIL_DCOPY(tmp, savLw);
            // The folder copy took the marker along, and a save must not look like an open import.
            QxFErase(importMarker(savLw));
          }
          return 0;
        }
        // The set is not complete in the set folder, so it is fetched again, but on the same log
        // record.
        wiederholt = rec;
      }
    }
  }
  const std::string sav = LWERK_CREATE(lw + trim(code) + ".SAV\\" + datkurz(varText("cp_datum")), "QXFILANZ.DBF");
  const std::string impRead = Fil_LW(feldText(fs, "IMP_READ")) + rtrim(feldText(fs, "HIER")) + "\\";
  privat("cFilTMP", Value(tmp));
  privat("cFilSAV", Value(sav));
  privat("cImpRead", Value(impRead));
  privat("nRet", Value(0));
  privat("aRAntW", Value());
  QxDirMake(tmp);
  if (socket) {
    // Old files would otherwise mix with those the socket import puts into the same folder.
    FIL_DEL(tmp);
    Value cmds = INIFind(filDaten(), Value("PARAMETER"), "IMP-SOCKET-BEFEHLE");
    const double ret = zahl(lang::callFunction("FIL_IMP_SOCKET", {Value(impRead), Value(tmp), cmds}));
    lang::setVariable("nRet", Value(ret));
    // 2 means that no data was waiting: just a message, no error line. Other values than 0 are
    // errors.
    if (ret == 2) {
      setVar("cLetzteFehlerMeldung", Value(impRead + " : keine Import-Daten vorhanden."));
      return 1;
    }
    if (ret != 0) {
      FIL_FEHLER("Socket-Kopieren  von " + impRead + " nach " + tmp);
      setVar("cLetzteFehlerMeldung", Value(""));
      return 1;
    }
  } else if (!Qxfile(impRead + "QXFILANZ.DBF")) {
    // Decided before the log is touched, so a run with nothing to fetch leaves no log record.
    setVar("cLetzteFehlerMeldung", Value("Keine Import-Daten vorhanden !"));
    return 1;
  }
  // Has to come before the set folder is emptied below, which would delete the file. The name
  // under WAIT / EXP-DATEI says where the answer is written.
  if (Qxfile(tmp + "XXRANTW.INI")) {
    Value antw = INIRead(tmp + "XXRANTW.INI");
    lang::setVariable("aRAntW", antw);
    if (antw.isArray() && !antw.arr().items.empty()) {
      const std::string ziel = trim(satz::valueText(INIFind(antw, Value("WAIT"), "EXP-DATEI")));
      if (!ziel.empty()) INIWrite(antw, ziel);
    }
  }
  if (!socket) {
    // Emptying comes first, as it would take the marker with it. With 41 records in the log the
    // marker reads "0 41", the form evaluated at the start of the next run.
    FIL_DEL(tmp);
    importMarkerWrite(tmp, "0 " + std::to_string(log.lastRec()));
  }
  {
    table::KeepArea keep;
    table::selectArea(log.number());
    if (wiederholt > 0) {
      // A repeated fetch fills its old record again; if that is locked elsewhere the run ends with
      // 1.
      log.goTo(wiederholt);
      if (!satzlock()) return 1;
    } else {
      satzadd();
    }
    log.put("EXP_IMP", Value("I"));
    log.put("GSTELLE", fs.get("GSTELLE"));
    log.put("SACHBE", Value(varText("cp_sbnr")));
    log.put("SB_NAME", Value(varText("cp_sbname")));
    log.put("DATUM", Value(datkurz(varText("cp_datum"))));
    log.put("UHR", Value(satz::timeNow()));
    // On a repeated fetch this replaces the earlier save folder with the one chosen now. OK is
    // left alone, so the record still counts as unfinished.
    log.put("SAV_LWERK", Value(sav));
    log.unlock();
  }
  if (!socket) {
    // From here the log record names the set folder's import: a cut from
    // now on is taken up again by the next run (see above).
    importMarkerWrite(tmp, std::to_string(log.recno()));
    // Checked while the set is still in the read folder: a refused set stays there, and the marker
    // makes the next run use the same log record instead of adding another.
    if (checkSet(impRead, code, false) != 0) return 1;
    if (FIL_IMP_DCOPY(impRead, tmp) > 0) {
      FIL_FEHLER("Kopiervorgang von " + impRead + " nach " + tmp);
      return 1;
    }
    FIL_DEL(impRead);
  } else {
    if (zahl(lang::callFunction("FIL_IMP_SOCKET_DELFILE", {Value(tmp), Value(impRead)})) > 0) {
      const std::string text = "Socket-Befehl L\x94schen Server-Datein von " + impRead + " fehlgeschlagen";
      FIL_FEHLER(text);
      setVar("cLetzteFehlerMeldung", Value(text));
      return 1;
    }
    if (checkSet(tmp, code, true) != 0) return 1;
    setVar("cLetzteFehlerMeldung", Value("Daten wurden erfolgreich Importiert !"));
  }
  // The read folder is free now, so the next waiting set moves up and is found by the following
  // run.
  naechsterAusWarteschlange(impRead, tmp);
  // the save keeps the set, not the marker of its import
  const int kopie = FIL_DCOPY(tmp, sav + "\\");
  QxFErase(importMarker(sav + "\\"));
  // The result is that of the save copy, so 1 can also mean that the set was fetched but not fully
  // saved.
  return kopie;
}

}  // namespace qx::filial

using qx::lang::args::textOr;

QX_FUNCTION(FIL_DCOPY) {
  // The mere presence of a third argument makes the copy quiet, whatever its value.
  return qx::lang::Value(qx::filial::FIL_DCOPY(textOr(args[0]), textOr(args[1]), args.size() > 2));
}
QX_FUNCTION(FIL_IMP_DCOPY) { return qx::lang::Value(qx::filial::FIL_IMP_DCOPY(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(FIL_OKFILE) { return qx::lang::Value(qx::filial::FIL_OKFILE(textOr(args[0]))); }
QX_FUNCTION(LWERK_CREATE) { return qx::lang::Value(qx::filial::LWERK_CREATE(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(LWERK_PRUEF) { return qx::lang::Value(qx::filial::LWERK_PRUEF(textOr(args[0]), textOr(args[1]))); }
// Takes no arguments: the counterpart and the log record come from the positions of FILSYS and
// FILLOG.
QX_FUNCTION(EXP_TRANS) { return qx::lang::Value(qx::filial::EXP_TRANS()); }
QX_FUNCTION(IMP_TRANS) { return qx::lang::Value(qx::filial::IMP_TRANS()); }
