#include "basics/function/socket/rar.h"

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/versionen.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/os/process.h"

namespace qx::socket {

namespace {

std::string native(const std::string& windowsPath) {
  os::MappedPath m = os::toNativePath(windowsPath);
  return m ? m.path : windowsPath;
}

std::string folderOf(const std::string& path) {
  const std::size_t cut = path.rfind('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Runs the packer to its end; true when it started and ended with exit code
// 0 (the packer's codes above 0 are warnings and failures: a damaged or
// incomplete archive, a file it could not write).
bool runPacker(const std::vector<std::string>& args) {
  const os::ProcessResult r = os::startProgram(rarProgram(), args, true);
  return r.started && r.exitCode == 0;
}

}  // namespace

std::string rarProgram() { return folderOf(ProgramFile()) + "rar"; }

std::string QxRARPack(std::string_view file, std::string_view archive) {
  std::string name(archive);
  if (!textutil::upperAscii(name).ends_with(".RAR")) name += ".RAR";
  const std::string full = QxGetDir(name);
  const std::string folder = folderOf(full);
  if (folder.empty() || !os::isDirectory(folder)) return "Fehler: ung\x81ltige Verzeichnisangabe f\x81r RAR-Datei";
  if (Qxfile(full)) return "Fehler: RAR-Datei bereits vorhanden";
  if (!Qxfile(file)) return "Fehler: Zu zippende Datei nicht vorhanden";
  const bool ok = runPacker({"a", native(full), native(std::string(file))});
  if (!ok || !Qxfile(full) || QxfileSize(full) <= 0) return "Fehler: Erstellen fehlgeschlagen!";
  return "OK";
}

std::string QxRARExtract(std::string_view archive, std::string_view folder) {
  const std::string full = QxGetDir(archive);
  if (!Qxfile(full)) return "Fehler: Zu entpackende Datei nicht vorhanden";
  if (folder.empty() || !os::isDirectory(folder)) return "Fehler: Entpack-Verzeichnis ung\x81ltig";
  std::string target = native(std::string(folder));
  if (!target.empty() && target.back() != '/') target += '/';
  if (!runPacker({"e", "-o+", native(full), target})) return "Fehler: Entpacken fehlgeschlagen!";
  return "OK";
}

}  // namespace qx::socket

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxRARPack) { return Value(qx::socket::QxRARPack(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QxRARExtract) { return Value(qx::socket::QxRARExtract(textOr(args[0]), textOr(args[1]))); }
