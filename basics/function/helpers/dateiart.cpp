// File-kind resolution and file functions (see dateiart.h).
#include "basics/function/helpers/dateiart.h"

#include <ctime>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/ini_hooks.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/qxopen_services.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx {

namespace {

bool isFile(const std::string& path) { return os::isFile(path); }

// Appenders of several threads and program instances each add whole texts:
// the end of the file is taken and written under a short lock of this byte.
constexpr std::int64_t kAppendLockOffset = os::kShareLockOffset - 1;

// A short write counts as a failure, not only an error. An empty text needs no write and succeeds.
bool writeAll(os::File& f, std::string_view text, std::int64_t offset) {
  if (text.empty()) return true;
  return f.writeAt(text.data(), text.size(), offset) == static_cast<std::int64_t>(text.size());
}

// The SET-DIR list in force: the server session's, else the company INI's.
Value setDirList() {
  // Once XP_ADS is an object its answer is final: the INI list is not consulted even when aSetDir
  // cannot be read. Each failure gives an empty Value, which QxGetDir's isArray test takes as no
  // list.
  Value ads = publicValue("XP_ADS");
  if (ads.isObject()) {
    try {
      return lang::objectGet(ads, "aSetDir");
    } catch (const std::exception&) {
      return Value();
    }
  }
  Value ini = publicValue("aINIFirma");
  if (ini.isArray()) {
    try {
      return iniHooks().find(ini, Value("PARAMETER"), "SET-DIR");
    } catch (const std::exception&) {
      return Value();
    }
  }
  return Value();
}

// BRIEF.TXT gives TXT; a name without a dot, or with the dot as its last character, gives an empty
// kind. The case is kept, so the caller has to convert it.
std::string kindFromName(std::string_view file) {
  std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == file.size()) return {};
  return std::string(file.substr(dot + 1));
}

bool endsWithMsk(std::string_view file) {
  return file.size() >= 4 && upperPath(file.substr(file.size() - 4)) == ".MSK";
}

// localtime_r fills a tm of its own, so threads do not overwrite each other's result as they could
// with the shared buffer of localtime.
std::tm localOf(const os::FileTime& t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return tm;
}

}  // namespace

std::string QxGetDir(std::string_view name, std::string_view kind) {
  std::string dir, file;
  std::size_t bs = name.rfind('\\');
  // An empty name or one ending in a backslash has no file part, so the result is just a folder;
  // an empty name leads to the default folder.
  if (name.empty() || name.back() == '\\') {
    dir = upperPath(name);
  } else if (bs != std::string_view::npos) {
    dir = upperPath(name.substr(0, bs + 1));
    file = std::string(name.substr(bs + 1));
  } else {
    file = std::string(name);
  }

  const std::string drive = publicText("cQXLaufwerk");
  const std::string dataDir = publicText("cQXVerzeichniss");
  const std::string dataPath = upperPath(drive + dataDir);
  std::string mskKind(kind);  // as passed, unless the SET-DIR step ran
  // The list applies to bare names and to folders that begin with the data path, subfolders
  // included. Any other folder the caller names is kept. The comparison needs both sides in upper
  // case, and an empty data folder switches the step off, since an empty prefix could match too
  // much.
  if ((dir.empty() || dir.compare(0, dataPath.size(), dataPath) == 0) && !dataDir.empty()) {
    Value list = setDirList();
    if (list.isArray()) {
      std::string k = upperPath(kind.empty() ? kindFromName(file) : std::string(kind));
      mskKind = k;
      // The commas on both sides make the kind match as a whole: ",DB," is not found in
      // ",DBF,TXT,". The list's own text is not converted, so its kinds must be in upper case.
      const std::string needle = "," + k + ",";
      for (const Value& pair : list.arr().items) {
        // A usable entry is a pair of texts, the folder first and its kinds second; others are
        // skipped. The first match wins, so the order of the list matters.
        if (!pair.isArray() || pair.arr().items.size() < 2) continue;
        const Value& d = pair.arr().items[0];
        const Value& kinds = pair.arr().items[1];
        if (!kinds.isText() || !d.isText()) continue;
        if (("," + kinds.text() + ",").find(needle) != std::string::npos) {
          dir = d.text();
          break;
        }
      }
    }
  }
  if (dir.empty()) {
    // Mask files default to the program's drive and folder, everything else to the data folder.
    if (mskKind == "MSK" || endsWithMsk(file)) {
      dir = publicText("cQXExeLaufwerk") + publicText("cQXExeVerzeichniss");
    } else {
      dir = drive + dataDir;
    }
  }
  // A folder with neither a drive nor a leading double backslash gets the data drive. One that
  // names its drive is joined to the file as it stands, so a list entry of that form has to end in
  // a backslash.
  if (!(dir.size() > 1 && dir[1] == ':') && dir.compare(0, 2, "\\\\") != 0) dir = drive + PruefBackSlash(dir);
  return dir + file;
}

// Asks only the list of the server session; unlike QxGetDir it does not turn to the company INI.
bool QxIfGetDir(std::string_view kind) {
  Value ads = publicValue("XP_ADS");
  if (!ads.isObject()) return false;
  Value list;
  try {
    list = lang::objectGet(ads, "aSetDir");
  } catch (const std::exception&) {
    return false;
  }
  if (!list.isArray()) return false;
  const std::string needle = upperPath(kind);
  for (const Value& pair : list.arr().items) {
    if (!pair.isArray() || pair.arr().items.size() < 2 || !pair.arr().items[1].isText()) continue;
    if (pair.arr().items[1].text().find(needle) != std::string::npos) return true;
  }
  return false;
}

// Gives the local time as HH:MM:SS, or an empty text when the file has no readable time.
std::string Qxfiletime(std::string_view name) {
  auto t = os::lastWriteTime(QxGetDir(name));
  if (!t) return {};
  std::tm tm = localOf(*t);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::int64_t QxfileSize(std::string_view name) { return os::fileSize(QxGetDir(name)); }

std::int32_t Qxfiledate(std::string_view name) {
  auto t = os::lastWriteTime(QxGetDir(name));
  if (!t) return 0;
  std::tm tm = localOf(*t);
  // tm counts years from 1900 and months from 0: 5 March 2024 is held as 124, 2, 5 and passed on
  // as 2024, 3, 5.
  return lang::julianFromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// After the first try the delete is repeated up to nine times, 0.1 seconds apart, while the file
// is still seen. The result is that of the last try: 0 for success, -1 for failure.
int QxFErase(std::string_view name) {
  const std::string path = QxGetDir(name);
  std::error_code ec;
  bool ok = os::deleteFile(path, ec);
  for (int i = 0; i < 9 && isFile(path); ++i) {
    dialogs::Pause(0.1);
    ok = os::deleteFile(path, ec);
  }
  return ok ? 0 : -1;
}

bool FileOhneGetdir(std::string_view name) { return isFile(std::string(name)); }

bool Qxfile(std::string_view name, bool askServer) {
  // When the server is asked, its answer is final and neither local place is searched.
  if (askServer && QxADSAktiv()) return QxADSFileFrage(QxGetDir(name));
  if (isFile(QxGetDir(name))) return true;
  // Shared mask files lie in a folder beside the current one.
  return isFile("..\\PUBLIC_MSK\\" + std::string(name));
}

// An unreadable file and an empty one both give an empty text.
std::string QxMemoRead2(std::string_view name) {
  std::string out;
  if (!ReadWholeFile(QxGetDir(name), out)) return {};
  return out;
}

// Makes a usable file name: outer blanks go, inner ones become underscores, and the wildcards *
// and ? are replaced by other characters. " MEIN TEXT " becomes MEIN_TEXT. A folder in the name is
// changed the same way, and a name of blanks only gives an empty text.
std::string MemoDateiName(std::string_view name) {
  std::size_t b = name.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  std::size_t e = name.find_last_not_of(' ');
  std::string s(name.substr(b, e - b + 1));
  for (char& c : s) {
    if (c == ' ') c = '_';
    else if (c == '*') c = static_cast<char>(209);
    else if (c == '?') c = static_cast<char>(244);
  }
  return s;
}

std::string QxMemoRead(std::string_view name) { return QxMemoRead2(MemoDateiName(name)); }

bool QxMemoWrite(std::string_view text, std::string_view name) {
  const std::string clean = MemoDateiName(name);
  // An empty text removes the file instead of writing an empty one, and the result is false
  // although nothing went wrong.
  if (text.empty()) {
    if (isFile(QxGetDir(clean))) QxFErase(clean);
    return false;
  }
  // Only a file that holds the whole text counts as written.
  return strfile(text, clean, false) == 0;
}

namespace {

// The record name: the file name without any path in front of it.
std::string recordNameOf(std::string_view name, std::string_view recordName) {
  // A record name given by the caller wins over the file name; K:\QX5\A.TXT becomes A.TXT.
  std::string r(recordName.empty() ? name : recordName);
  std::size_t bs = r.rfind('\\');
  return bs == std::string::npos ? r : r.substr(bs + 1);
}

// Is a work area open under the alias, and are the record and memo helpers
// there to keep texts in it?
bool tableReady(const std::string& alias) {
  if (alias.empty() || lang::typeOf(alias + "->(RECNO())") != "N") return false;
  // These are called by name at run time, so their presence is tested first; if one is missing,
  // the callers use plain files.
  for (const char* fn : {"QXSEEK", "satzadd", "satzlock", "dbtwrite", "DBTRead"})
    if (!lang::isFunction(fn)) return false;
  return true;
}

// Seeks the record of the name in the alias's first order; true when found.
// By name, as the memo chains below: the record folder sits above the helpers.
bool seekRecord(const std::string& alias, const std::string& record) {
  // The key is put in upper case just as QxMemoWriteDBF stores NAME, so brief.txt finds the record
  // BRIEF.TXT.
  Value r = lang::callFunction("QXSEEK", {Value(alias), Value(1), Value(upperPath(record) + " ")});
  return !(r.isText() && r.text() == "EOF()");
}

}  // namespace

// Keeps the text in the memo table and links it from the record. True means the text went to the
// table; when the table is not ready it goes to a file and the result is still false, so false
// alone does not mean the text was lost.
bool QxMemoWriteDBF(std::string_view text, std::string_view name, std::string_view recordName,
                    std::string_view alias, std::string_view memoAlias) {
  const std::string rec = recordNameOf(name, recordName);
  const std::string a(alias.empty() ? "INI" : alias);
  const std::string m(memoAlias.empty() ? "DBTINI" : memoAlias);
  if (!tableReady(a)) {
    QxMemoWrite(text, QxGetDir(name));
    return false;
  }
  // Decides whether satzadd runs ahead of satzlock in the expression below: a new name needs its
  // record appended before it can be locked.
  const bool found = seekRecord(a, rec);
  // a record another clerk holds (the wait ended with Esc): nothing written
  if (!lang::eval(a + "->(" + (found ? std::string() : std::string("satzadd(), ")) + "satzlock(''))").isTrue())
    return false;
  // The expression is evaluated from source text, so the value has to be put into it as a literal
  // by Variable2Text.
  lang::eval(a + "->NAME := " + Variable2Text(Value(upperPath(rec))));
  Value link = lang::eval(a + "->SNRTEXT");
  // dbtwrite gets the old link and returns the one to keep, which must be stored back in SNRTEXT
  // while the record is still locked; the unlock therefore comes last.
  Value newLink = lang::callFunction("dbtwrite", {link, Value(m), Value(a + " " + rec), Value(std::string(text))});
  lang::eval(a + "->SNRTEXT := " + Variable2Text(newLink));
  lang::eval(a + "->(DBRUNLOCK())");
  return true;
}

std::string QxMemoReadDBF(std::string_view name, std::string_view recordName, std::string_view alias,
                          std::string_view memoAlias) {
  const std::string rec = recordNameOf(name, recordName);
  const std::string a(alias.empty() ? "INI" : alias);
  const std::string m(memoAlias.empty() ? "DBTINI" : memoAlias);
  // Only a table that is not ready or a missing record leads to the file. A found record without a
  // text gives an empty text and the file is not tried.
  if (tableReady(a) && seekRecord(a, rec)) {
    Value v = lang::callFunction("DBTRead", {lang::eval(a + "->SNRTEXT"), Value(m)});
    return v.isText() ? v.text() : std::string();
  }
  return QxMemoRead(QxGetDir(name));
}

// Success needs both a true result and a clear error code; an exception counts as a failed copy.
bool QxFileCopyOk(std::string_view source, std::string_view target) {
  std::error_code ec;
  try {
    return os::copyFile(source, target, true, ec) && !ec;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// Used to compare a copy with its source: equal means same date, same time to the second and same
// size. The initial values remain where a file has no readable time.
struct Stamp {
  std::int32_t date = 0;
  std::string time;
  std::int64_t size = -1;
  bool operator==(const Stamp&) const = default;
};

// Takes the path as it is and reads the time once, so date and time belong to the same moment;
// Qxfiledate and Qxfiletime would each resolve the name and read it anew.
Stamp stampOf(const std::string& path) {
  Stamp s;
  auto t = os::lastWriteTime(path);
  if (t) {
    std::tm tm = localOf(*t);
    s.date = lang::julianFromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    s.time = buf;
  }
  s.size = os::fileSize(path);
  return s;
}

std::string sizeText(std::int64_t n) { return lang::formatInteger(n, 10); }

}  // namespace

// A copy counts only when source and target then have equal stamps. After a second try 0.2 seconds
// later, the content is read and written by hand. That last way writes a log line whether it
// succeeds or not.
bool QXFILECOPY(std::string_view source, std::string_view target) {
  auto place = [](std::string_view n) {
    // Only bare names go through QxGetDir; a name with a folder is used as given.
    return n.find('\\') == std::string_view::npos ? QxGetDir(n) : std::string(n);
  };
  const std::string src = place(source);
  const std::string dst = place(target);
  if (!isFile(src)) return false;
  if (QxFileCopyOk(src, dst) && stampOf(src) == stampOf(dst)) return true;
  dialogs::Pause(0.2);
  if (QxFileCopyOk(src, dst) && stampOf(src) == stampOf(dst)) return true;

  std::string content;
  ReadWholeFile(src, content);
  strfile(content, dst, false);
  bool ok = false;
  // A file written by strfile carries the current time, so the source's time is set on it, but
  // only once the sizes agree. If the time cannot be set, the copy is reported as failed.
  if (isFile(src) && isFile(dst) && os::fileSize(src) == os::fileSize(dst)) {
    auto t = os::lastWriteTime(src);
    std::error_code ec;
    ok = t && os::setLastWriteTime(dst, *t, ec);
  }
  Stamp a = stampOf(src), b = stampOf(dst);
  std::string line = todayText() + " " + timeText() + (ok ? " ok StrFile " : " Fehler ") + src + " " +
                     lang::dateToText(a.date) + " " + a.time + " " + sizeText(a.size) + " copy to " + dst + " " +
                     lang::dateToText(b.date) + " " + b.time + " " + sizeText(b.size) + "\r\n";
  QxStrfile(line, "QXCOPY_ERROR.LOG");
  return ok;
}

// Judged by whether the name is gone, not by the delete call, so a file that was never there
// counts as deleted.
bool QxFileDelete(std::string_view fullName) {
  std::error_code ec;
  os::deleteFile(fullName, ec);
  return !os::exists(fullName);
}

// Returns how many matching files are left after the deletes; 0 means the folder holds none of
// them any more.
int QxDirDelete(std::string_view directory, std::string_view mask) {
  const std::string dir = PruefBackSlash(directory);
  std::error_code ec;
  for (const auto& e : os::listDirectory(dir, mask, false, ec)) QxFileDelete(dir + e.name);
  ec.clear();
  return static_cast<int>(os::listDirectory(dir, mask, false, ec).size());
}

int QxfRename(std::string_view oldName, std::string_view newName) {
  std::error_code ec;
  return os::renameFile(QxGetDir(oldName), QxGetDir(newName), ec) ? 0 : -1;
}

namespace {
// With K: as data drive, \TEXTE becomes K:\TEXTE, while C:\TEXTE stays. SET-DIR plays no part
// here.
std::string onDataDrive(std::string_view directory) {
  if (directory.size() > 1 && directory[1] == ':') return std::string(directory);
  return publicText("cQXLaufwerk") + std::string(directory);
}
}  // namespace

bool QxIsDir(std::string_view directory) { return os::isDirectory(onDataDrive(directory)); }

bool QxIsDirCreate(std::string_view directory) {
  const std::string dir = onDataDrive(directory);
  if (!os::isDirectory(dir)) QxDirMake(dir);
  // Tested again after the create, so the result also holds if someone else made the folder
  // meanwhile.
  return os::isDirectory(dir);
}

// False means the open, the size or the read failed, and out is then empty. A short read is still
// true, with out cut to the bytes that came.
bool ReadWholeFile(std::string_view path, std::string& out) {
  out.clear();
  std::error_code ec;
  os::File f = os::File::open(path, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (ec || !f.isOpen()) return false;
  std::int64_t size = f.size();
  if (size < 0) return false;
  out.resize(static_cast<std::size_t>(size));
  std::int64_t got = size ? f.readAt(out.data(), out.size(), 0) : 0;
  if (got < 0) {
    out.clear();
    return false;
  }
  out.resize(static_cast<std::size_t>(got));
  return true;
}

int strfile(std::string_view text, std::string_view name, bool append) {
  const std::string path = QxGetDir(name);
  std::error_code ec;
  if (append) {
    // The resolved file itself is appended to, created when missing (never
    // emptied: another appender may just have created it).
    os::File f = os::File::open(path, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
    if (ec || !f.isOpen()) return 1;
    if (!f.lock(kAppendLockOffset, 1, os::LockKind::Write, true)) return 1;
    // The end is taken only under the lock. Two appenders that both saw 100 bytes would both write
    // at 100 and one text would be lost. The unlock follows a failed write too.
    std::int64_t end = f.size();
    bool ok = end >= 0 && writeAll(f, text, end);
    f.unlock(kAppendLockOffset, 1);
    return ok ? 0 : 1;
  }
  os::File f = os::File::open(path, os::Access::ReadWrite, os::Share::Shared, os::Disposition::CreateAlways, ec);
  if (ec || !f.isOpen()) return 1;
  return writeAll(f, text, 0) ? 0 : 1;
}

// Returns 0 or 1 as strfile does. Mode 0 or less is plain strfile; the other modes also create the
// missing folder and try once more, and mode 1 alone shows a message on failure.
int QxStrfile(std::string_view text, std::string_view name, bool append, int reportMode) {
  const std::string path = QxGetDir(name);
  if (reportMode <= 0) return strfile(text, name, append);
  int r = strfile(text, name, append);
  // The second try is made only when no file exists, so a text already appended is not written
  // twice.
  if (!isFile(path)) {
    // The folder named in front of the file (nothing for a bare name).
    std::size_t bs = name.rfind('\\');
    if (bs != std::string_view::npos) QxDirMake(name.substr(0, bs));
    r = strfile(text, name, append);
  }
  if (r != 0 || !isFile(path)) {
    if (reportMode == 1) QxMsgBox("Zugriffrechte fehlen oder Fehler beim Schreiben der Datei " + os::shownPath(path));
    return 1;
  }
  return 0;
}

}  // namespace qx

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::Value;
using qx::lang::args::intOr;
using qx::lang::args::logicalOr;
using qx::lang::args::textOr;
}  // namespace

// Without a third argument strfile replaces the file, whereas QxStrfile below appends.
QX_FUNCTION(strfile) { return Value(qx::strfile(textOr(args[0]), textOr(args[1]), logicalOr(args[2], false))); }
QX_FUNCTION(QxStrfile) {
  int mode = intOr(args[3], 0);
  return Value(qx::QxStrfile(textOr(args[0]), textOr(args[1]), logicalOr(args[2], true), mode));
}

QX_FUNCTION(QxGetDir) { return Value(qx::QxGetDir(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxIfGetDir) { return Value(qx::QxIfGetDir(textOr(args[0]))); }
QX_FUNCTION(Qxfiletime) { return Value(qx::Qxfiletime(textOr(args[0]))); }
QX_FUNCTION(QxfileSize) { return Value::integer(qx::QxfileSize(textOr(args[0]))); }
QX_FUNCTION(Qxfiledate) { return Value::date(qx::Qxfiledate(textOr(args[0]))); }
QX_FUNCTION(QxFErase) { return Value(qx::QxFErase(textOr(args[0]))); }
QX_FUNCTION(FileOhneGetdir) { return Value(qx::FileOhneGetdir(textOr(args[0]))); }
// Only a real logical true asks the server; a number or text in its place counts as false.
QX_FUNCTION(Qxfile) { return Value(qx::Qxfile(textOr(args[0]), args[1].isLogical() && args[1].logical())); }
QX_FUNCTION(QxMemoRead2) { return Value(qx::QxMemoRead2(textOr(args[0]))); }
QX_FUNCTION(QxMemoRead) { return Value(qx::QxMemoRead(textOr(args[0]))); }
QX_FUNCTION(QxMemoWrite) { return Value(qx::QxMemoWrite(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxMemoWriteDBF) {
  return Value(qx::QxMemoWriteDBF(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3]), textOr(args[4])));
}
QX_FUNCTION(QxMemoReadDBF) {
  return Value(qx::QxMemoReadDBF(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3])));
}
QX_FUNCTION(QXFILECOPY) { return Value(qx::QXFILECOPY(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxFileCopyOk) { return Value(qx::QxFileCopyOk(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxFileDelete) { return Value(qx::QxFileDelete(textOr(args[0]))); }
QX_FUNCTION(QxDirDelete) { return Value(qx::QxDirDelete(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxfRename) { return Value(qx::QxfRename(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxIsDir) { return Value(qx::QxIsDir(textOr(args[0]))); }
QX_FUNCTION(QxIsDirCreate) { return Value(qx::QxIsDirCreate(textOr(args[0]))); }
