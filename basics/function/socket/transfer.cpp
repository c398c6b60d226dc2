/*
 * Sends and receives one file as a strict exchange of frames, with an archive variant that unpacks
 * what arrived. The sender announces a size taken once at the start, waits for the receiver's
 * offset, streams blocks from there and succeeds only if the size reported back matches. The
 * receiver collects the blocks beside the target, swaps the file in when it is complete, and only
 * then answers. The archive variant hooks its unpacking in between the swap and the answer. Time
 * comparisons and the wrappers for calls by name stand at the end.
 */
#include "basics/function/socket/transfer.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/param.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/zugriff.h"
#include "basics/function/zip/filezip.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"

namespace qx::socket {

using lang::Value;

namespace {

std::string rightAligned10(long long n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10lld", n);
  return buf;
}

std::string dateText(std::int32_t julian) { return lang::callFunction("DTOC", {Value::date(julian)}).text(); }

double now() { return lang::clock().secondsSinceMidnight(); }

// Gives an empty Value both for an unknown name and for a public that holds no object, so callers
// need only one isObject() test.
Value publicObject(const char* name) {
  Value v;
  return lang::tryGetPublic(name, v) && v.isObject() ? v : Value();
}

// The branch exchange's progress object, when it runs.
Value activeProgress() {
  const Value p = publicObject("XP_Progress");
  return p.isObject() && p.object()->var("oThread").isObject() ? p : Value();
}

// The outside watch object, when it watches.
void watchAlive() {
  // The stamp is renewed once the receiver is ready and again after each SATZCOPY block, so a long
  // transfer keeps showing signs of life.
  const Value w = publicObject("oWatch");
  if (w.isObject() && lang::args::logicalOr(w.object()->var("okPruef"), false))
    w.object()->setVar("okPruefSeconds", Value(now()));
}

// The separator itself is dropped: "K:\QX5\FIRMA1\KUNDE.DBF" gives "K:\QX5\FIRMA1". A name without
// a backslash gives an empty folder.
std::string upToLastBackslash(const std::string& path) {
  const std::size_t cut = path.rfind('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

bool beginsWith(std::string_view status, std::string_view word) {
  return status.size() >= word.size() && status.compare(0, word.size(), word) == 0;
}

}  // namespace

std::string fileIdentifier(std::string_view fullPath, long long size, std::string_view time, std::string_view date) {
  // For "K:\QX5\FIRMA1\KUNDE.DBF" the tail is "\KUNDE.DBF", which ends up as "KUNDEDBF". Removing
  // separators matters because QxSocket_CopyGetZip uses the identifier as a file name.
  std::string tail(fullPath.size() > 10 ? fullPath.substr(fullPath.size() - 10) : fullPath);
  std::string id;
  for (char c : tail)
    if (c != '\\') id += c;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%010lld", size);
  id += digits;
  id += time;
  id += date;
  std::string out;
  for (char c : id)
    if (c != ':' && c != '.') out += c;
  return out;
}

bool QxSocket_Copy(std::string_view source, std::string_view targetName, int socket, std::string& errorText,
                   const Value& thread, std::string_view extraSwitches, std::string* outcome) {
  std::string dummy;
  std::string& result = outcome ? *outcome : dummy;
  const std::string path = QxGetDir(source);
  // The failure text is set before anything can go wrong and is not cleared on success, so it says
  // nothing unless the return value or the outcome is looked at too.
  errorText = "Datei " + path + " konnte nicht kopiert werden";
  if (!Qxfile(path)) {
    errorText = "Datei " + path + " existiert nicht";
    const bool sent = QxSocket_Send("COPY", Value("/ERROR=1/NOFILE=" + path), socket, {}, nullptr, thread);
    // A missing source counts as settled once the notice has gone out: the call returns true with
    // "ok" although no file travelled, and only errorText tells the two cases apart.
    result = sent ? "ok" : "noFile";
    return sent;
  }
  // This one reading of the size governs the announcement, the loop and the final check. Bytes
  // appended later are not sent, and a file that shrinks meanwhile ends in a short read.
  const long long size = QxfileSize(path);
  const std::string date = dateText(Qxfiledate(path));
  const std::string time = Qxfiletime(path);
  std::error_code ec;
  os::File file = os::File::open(path, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (!file.isOpen()) {
    errorText = "Datei " + path + " konnte nicht ge\x94" "ffnet werden";
    result = "error";
    return false;
  }
  const std::string announcement = "/FSIZE=" + rightAligned10(size) + "/FNAME=" + std::string(targetName) +
                                   "/FID=" + fileIdentifier(path, size, time, date) + "/FDATE=" + date +
                                   "/FTIME=" + time + std::string(extraSwitches);
  Value reply;
  result = "error";
  if (!QxSocket_Send("COPY", Value(announcement), socket, "READYCOPY", &reply, thread)) return false;

  const Value progress = activeProgress();
  // The receiver tells how many bytes it holds already: only the rest travels.
  long long sent = std::clamp<long long>(std::atoll(reply.isText() ? reply.text().c_str() : "0"), 0, size);
  long long counter = 0;
  std::string block;
  for (;;) {
    // With 3001 bytes the first pass takes 3000 and sends SATZCOPY, the second takes 1 and sends
    // ENDCOPY. With exactly 3000 the first pass is already the last, and with 0 an empty ENDCOPY
    // still goes out, so the receiver sees an end in each case.
    const long long len = std::min<long long>(kBlockSize, size - sent);
    block.resize(static_cast<std::size_t>(len));
    const std::int64_t got = file.readAt(block.data(), block.size(), sent);
    if (got != len) {
      CRTBOX(Value("Lesefehler " + path));
      result = "Lesefehler";
      // The receiver is told, so it ends the file (keeping its old target)
      // and both sides stay in step: it answers with its CHECKCOPY.
      QxSocket_Send("FEHLER", Value("Lesefehler " + path), socket, "CHECKCOPY", &reply, thread);
      return false;
    }
    sent += len;
    counter += len;
    // Blocks of 3000 bytes pass this mark at the 34th: 33 of them make 99000, 34 make 102000.
    if (counter > 100000) {
      counter = 0;
      QxSocket_Meldung(Value(std::to_string(sent) + " kopiert !"), 0);
    }
    if (progress.isObject()) {
      progress.object()->setVar("nMax", Value(size));
      progress.object()->setVar("nAnz2", Value(sent));
    }
    if (sent < size) {
      if (!QxSocket_Send("SATZCOPY", Value(block), socket, {}, nullptr, thread)) {
        result = "error Send";
        return false;
      }
      continue;
    }
    // Set before the send, so that a failed ENDCOPY and a wrong size in the answer both leave this
    // outcome.
    result = "error File";
    if (!QxSocket_Send("ENDCOPY", Value(block), socket, "CHECKCOPY", &reply, thread)) return false;
    const std::string written = reply.isText() ? reply.text() : std::string();
    // atoll turns text without digits into 0, which would pass for a match with an empty file; the
    // digit test rules that out. A receiver's -1 never equals a size.
    const bool ok = std::atoll(written.c_str()) == size && written.find_first_of("0123456789") != std::string::npos;
    if (ok) result = "ok";
    return ok;
  }
}

// Without beforeCheck the result only says that the CHECKCOPY answer went out, even if that answer
// was -1 and the old target stayed. With beforeCheck it also requires that the file was placed and
// the callback agreed.
bool QxSocket_CopyGet(std::string_view name, double announcedSize, std::string_view /*id*/, int socket,
                      std::string& errorText, const Value& thread, const std::function<bool()>& beforeCheck) {
  const Value progress = activeProgress();
  errorText = "Datei " + std::string(name) + " konnte nicht kopiert werden";
  const std::string path = QxGetDir(name);
  const std::string beside = path + std::string(kReceiveSuffix);
  std::error_code ec;
  // CreateAlways empties a leftover from an earlier transfer, and the exclusive share keeps others
  // off the file while it is incomplete.
  os::File file = os::File::open(beside, os::Access::ReadWrite, os::Share::Exclusive,
                                 os::Disposition::CreateAlways, ec);
  if (!file.isOpen()) {
    errorText = "Fehler beim Erzeugen der Datei:" + path;
    QxSocket_Send("FEHLER", Value("Datei konnte nicht angelegt werden"), socket, {}, nullptr, thread);
    return false;
  }
  // The file is closed first because Windows does not delete a file that is held open without
  // delete sharing.
  auto discard = [&] {
    file.close();
    std::error_code del;
    os::deleteFile(beside, del);
  };
  // This receiver reports 0 bytes held, so the sender starts at the beginning, which fits the
  // freshly emptied file.
  if (!QxSocket_Send("READYCOPY", Value("0"), socket, {}, nullptr, thread)) {
    discard();
    return false;
  }
  if (progress.isObject()) {
    progress.object()->setVar("nMax", Value(announcedSize));
    progress.object()->setVar("nAnz2", Value(0));
    progress.object()->setVar("nProgrammSeconds", Value(now()));
  }
  watchAlive();

  long long written = 0, counter = 0;
  bool writeFailed = false;
  for (;;) {
    Value content;
    std::string header;
    if (!QxSocket_Get(content, socket, &header, thread)) {
      discard();
      return false;
    }
    const std::string status = GetParameterWertVon(header, "/ST=");
    const bool satz = beginsWith(status, "SATZCOPY");
    if (!satz && !beginsWith(status, "ENDCOPY")) break;  // any other frame ends the transfer
    const std::string bytes = content.isText() ? content.text() : std::string();
    // A failed write only raises the flag. Reading goes on up to the last frame, because the
    // sender streams blocks without waiting and expects its answer after ENDCOPY.
    if (!bytes.empty() && file.writeAt(bytes.data(), bytes.size(), written) != static_cast<std::int64_t>(bytes.size()))
      writeFailed = true;
    // This is also the offset of the next write, so it moves on by the bytes received even after a
    // write has failed.
    written += static_cast<long long>(bytes.size());
    // The last block is written above before the loop ends here, and it is not counted for the
    // progress display.
    if (!satz) break;
    counter += static_cast<long long>(bytes.size());
    if (progress.isObject()) {
      progress.object()->setVar("nAnz2", Value(lang::args::numberOr(progress.object()->var("nAnz2")) +
                                               static_cast<double>(bytes.size())));
      progress.object()->setVar("nProgrammSeconds", Value(now()));
    }
    watchAlive();
    if (counter > 100000) {
      counter = 0;
      QxSocket_Meldung(Value(std::to_string(file.size()) + " kopiert !"), 0);
    }
  }
  const long long onDisk = file.size();
  // The new file takes the target's place only when it is whole.
  bool placed = false;
  // The size is taken while the file is still open. Flushing comes before closing, and closing
  // before the replacement, so that a flush that fails still leaves the old target in place.
  if (!writeFailed && onDisk == static_cast<long long>(announcedSize) && file.flush()) {
    file.close();
    placed = os::replaceFile(beside, path, ec);
  }
  if (!placed) discard();
  // What the received file is for (unpacking an archive) is done before the
  // sender hears the size: once it has, its side counts the file as there.
  const bool done = placed && (!beforeCheck || beforeCheck());
  // A file that was not placed, or that the callback turned down, is reported as -1, and the
  // sender's comparison then fails.
  const bool sent = QxSocket_Send("CHECKCOPY", Value(rightAligned10(done ? onDisk : -1)), socket, {}, nullptr, thread);
  return beforeCheck ? sent && done : sent;
}

bool QxSocket_CopyGetZip(std::string_view announcement, int socket, std::string& errorText, const Value& thread) {
  const std::string fname = GetParameterWertVon(announcement, "/FNAME=");
  const double fsize = std::atof(GetParameterWertVon(announcement, "/FSIZE=").c_str());
  const std::string fid = GetParameterWertVon(announcement, "/FID=");
  Value temp;
  lang::tryGetVariable("cQXTemp", temp);
  // The name in the announcement is the final target, not the archive. The archive itself goes to
  // the temp folder under the transfer's identifier.
  const std::string archive = lang::args::textOr(temp) + fid + ".ZIP";
  QxFErase(archive);
  // If the old archive is still there after the erase, the transfer is refused before READYCOPY,
  // so the sender does not start streaming.
  if (Qxfile(archive)) {
    errorText = "Fehler beim Erzeugen der Datei:" + archive;
    QxSocket_Send("FEHLER", Value("Datei " + archive + " konnte nicht angelegt werden"), socket, {}, nullptr, thread);
    return false;
  }
  const std::string target = QxGetDir(fname);
  const std::string folder = upToLastBackslash(target);
  bool ok = true;
  // Runs as beforeCheck, with the archive complete and the sender still waiting. The previous
  // target is moved aside first, for example to KUNDE.DBFSIC, so that it can be brought back if
  // the archive yields nothing.
  auto unpack = [&] {
    const std::string backup = target + "SIC";
    std::error_code ec;
    if (Qxfile(target)) {
      QxFErase(backup);
      os::renameFile(target, backup, ec);
    }
    QxUnzipFile(archive, folder);
    // An unpacked target of 0 bytes counts as a failure too. The restore depends on the backup, so
    // it happens only where a previous version existed.
    if (QxfileSize(target) <= 0 && Qxfile(backup)) {
      // The archive gave no usable target: the previous version stays.
      QxFErase(target);
      os::renameFile(backup, target, ec);
      errorText = "Datei " + target + " konnte nicht entpackt werden";
      ok = false;
    }
    QxFErase(backup);
    return ok;
  };
  const bool got = QxSocket_CopyGet(archive, fsize, fid, socket, errorText, thread, unpack);
  // The archive is removed after success and failure alike; only the unpacked target remains.
  QxFErase(archive);
  return got && ok;
}

bool QxZipFile(std::string_view source, std::string_view archive) {
  QxSocket_Meldung(Value("ZipFile " + std::string(source)), 1);
  return FileZip(source, archive) == "OK";
}

std::vector<std::string> QxUnzipFile(std::string_view archive, std::string_view folder, std::string_view mask) {
  std::vector<std::string> names;
  QxSocket_Meldung(Value("UnZipFile " + std::string(archive)), 1);
  // An empty mask stands for every file in the archive.
  FileUnZip(archive, folder, names, mask.empty() ? std::string_view("*.*") : mask);
  return names;
}

namespace {
// Hours and minutes are read at fixed offsets and the seconds from the last two characters:
// "12:00:09" gives 43209. A field that starts beyond the end counts as 0, which also keeps substr
// from throwing.
long long secondsOf(std::string_view t) {
  auto part = [&](std::size_t from, std::size_t len) {
    if (from >= t.size()) return 0LL;
    return std::atoll(std::string(t.substr(from, len)).c_str());
  };
  return part(0, 2) * 3600 + part(3, 2) * 60 + (t.size() >= 2 ? part(t.size() - 2, 2) : part(0, 2));
}
}  // namespace

bool PruefTime(std::string_view t1, std::string_view t2) {
  // The non-exact comparison lets an empty t2 match any t1, so a missing time passes.
  if (lang::compareTextsNonExact(t1, t2) == 0) return true;
  const long long d = std::llabs(secondsOf(t1) - secondsOf(t2));
  // Differences of 1 to 9 seconds pass and 10 fails. The clock does not wrap: 23:59:58 and
  // 00:00:01 lie 86397 seconds apart here.
  return d > 0 && d < 10;
}

// True when t1 is the same or later within one day. No date is considered, so 23:59:58 ranks after
// 00:00:01.
bool PruefTime2(std::string_view t1, std::string_view t2) {
  return lang::compareTextsNonExact(t1, t2) == 0 || secondsOf(t1) > secondsOf(t2);
}

}  // namespace qx::socket

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxSocket_Copy) {
  std::string error = textOr(args[3]);
  const bool r = qx::socket::QxSocket_Copy(textOr(args[0]), textOr(args[1]), intOr(args[2]), error, args[4],
                                           textOr(args[5]));
  // The text is handed back only when the caller passed the argument by reference; otherwise the
  // return value is all the caller gets.
  if (args.isByRef(3)) args.ref(3) = Value(error);
  return Value(r);
}
QX_FUNCTION(QxSocket_CopyGet) {
  std::string error = textOr(args[4]);
  // No beforeCheck can be given by name, so true here means that the size answer was sent.
  const bool r = qx::socket::QxSocket_CopyGet(textOr(args[0]), numberOr(args[1]), textOr(args[2]), intOr(args[3]),
                                              error, args[5]);
  if (args.isByRef(4)) args.ref(4) = Value(error);
  return Value(r);
}
QX_FUNCTION(QxSocket_CopyGetZip) {
  std::string error = textOr(args[2]);
  const bool r = qx::socket::QxSocket_CopyGetZip(textOr(args[0]), intOr(args[1]), error, args[3]);
  if (args.isByRef(2)) args.ref(2) = Value(error);
  return Value(r);
}
QX_FUNCTION(QxZipFile) { return Value(qx::socket::QxZipFile(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxUnzipFile) {
  qx::lang::Values items;
  for (const std::string& n : qx::socket::QxUnzipFile(textOr(args[0]), textOr(args[1]), textOr(args[2])))
    items.emplace_back(n);
  return Value::array(std::move(items));
}
QX_FUNCTION(PruefTime) { return Value(qx::socket::PruefTime(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(PruefTime2) { return Value(qx::socket::PruefTime2(textOr(args[0]), textOr(args[1]))); }
