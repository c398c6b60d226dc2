// QxWatchSichCopy, QxSubDir and QxRunBatch of the watch library.
//
// QxSubDir(cFolder) appends the folder and its subfolders to the caller's
// private aAlleDir, counts the subfolders in nAnzSub and descends at most
// nMaxEbene levels (0: all levels), as the folder runs of the monitor
// commands expect.
#include "basics/function/watch/sichcopy.h"

#include "basics/function/helpers/pfad.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/os/process.h"

namespace qx {

bool QxWatchSichCopy(std::string_view source, std::string_view target) {
  std::error_code ec;
  if (!os::exists(source) || os::isDirectory(source)) return false;
  const std::string beside = std::string(target) + ".QXSICH";
  if (!os::copyFile(source, beside, true, ec)) {
    os::deleteFile(beside, ec);
    return false;
  }
  const bool ok = os::exists(target) ? os::replaceFile(beside, target, ec) : os::renameFile(beside, target, ec);
  if (!ok) os::deleteFile(beside, ec);
  return ok;
}

namespace {
void walk(const std::string& folder, int ebene, int maxEbene, std::vector<std::string>& out) {
  out.push_back(folder);
  if (maxEbene > 0 && ebene >= maxEbene) return;
  std::error_code ec;
  for (const os::DirEntry& e : os::listDirectory(folder, "*.*", true, ec))
    if (e.isDirectory()) walk(folder + e.name + "\\", ebene + 1, maxEbene, out);
}
}  // namespace

std::vector<std::string> QxSubDirListe(std::string_view folder, int maxEbene) {
  std::vector<std::string> out;
  walk(PruefBackSlash(folder), 0, maxEbene, out);
  return out;
}

bool QxRunBatchDatei(std::string_view datei, const std::vector<std::string>& argumente, bool warten) {
  const os::MappedPath m = os::toNativePath(datei);
  if (!m || !os::exists(datei)) return false;
  // The file goes to the shell as its script argument: its name is never
  // part of a command text.
  std::vector<std::string> a{m.path};
  a.insert(a.end(), argumente.begin(), argumente.end());
  return os::startProgram("sh", a, warten).started;
}

}  // namespace qx

namespace {
using qx::lang::Value;
}  // namespace

// QxWatchSichCopy(cQuelle, cZiel): .T. when copied.
QX_FUNCTION(QxWatchSichCopy) {
  return Value(qx::QxWatchSichCopy(qx::lang::args::textOr(args[0]), qx::lang::args::textOr(args[1])));
}

// QxRunBatch(cDatei): runs the batch file and waits for its end; .T. when it started.
QX_FUNCTION(QxRunBatch) { return Value(qx::QxRunBatchDatei(qx::lang::args::textOr(args[0]), {}, true)); }

// QxSubDir(cOrdner): fills the private aAlleDir (and nAnzSub) of the caller.
QX_FUNCTION(QxSubDir) {
  Value max;
  const int maxEbene =
      qx::lang::tryGetVariable("nMaxEbene", max) && max.isNumber() ? static_cast<int>(max.asInt()) : 0;
  Value alle;
  if (!qx::lang::tryGetVariable("aAlleDir", alle) || !alle.isArray()) {
    alle = Value::newArray();
    qx::lang::setVariable("aAlleDir", alle);
  }
  const auto liste = qx::QxSubDirListe(qx::lang::args::textOr(args[0]), maxEbene);
  for (const std::string& f : liste) alle.arr().items.push_back(Value(f));
  Value anz;
  const double vorher = qx::lang::tryGetVariable("nAnzSub", anz) && anz.isNumber() ? anz.asDouble() : 0;
  qx::lang::setVariable("nAnzSub", Value(vorher + static_cast<double>(liste.size() - 1)));
  return Value(static_cast<double>(liste.size()));
}
