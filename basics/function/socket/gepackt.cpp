#include "basics/function/socket/gepackt.h"

#include <cstdio>
#include <cstdlib>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/filetime.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/rar.h"
#include "basics/function/socket/texte.h"
#include "basics/function/socket/transfer.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"

namespace qx::socket {

using lang::Value;

namespace {

std::string tempDir() {
  Value v;
  return lang::tryGetVariable("cQXTemp", v) && v.isText() ? v.text() : std::string();
}

std::string fileNameOf(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string folderOf(std::string_view path) {
  const std::size_t cut = path.rfind('\\');
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
  for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
  return s;
}

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

void moveAside(const std::string& target, const std::string& backup) {
  if (!Qxfile(target)) return;
  QxFErase(backup);
  std::error_code ec;
  os::renameFile(target, backup, ec);
}

void putBack(const std::string& target, const std::string& backup) {
  if (!Qxfile(backup)) return;
  QxFErase(target);
  std::error_code ec;
  os::renameFile(backup, target, ec);
}

}  // namespace

std::string sendeArchiv(std::string_view source) {
  return tempDir() + replaceAll(fileNameOf(source), ".", "_") + std::to_string(lang::clock().nowMs());
}

std::string holeArchiv(std::string_view target, bool rar) {
  std::string name;
  for (char c : target)
    if (c != '\\' && c != ':' && c != '.' && c != '/' && c != ' ') name += c;
  return tempDir() + name + (rar ? ".RAR" : ".ZIP");
}

std::string QxSocket_CopyZip(std::string_view request, int socket, std::string& errorText, const Value& thread) {
  const std::string source = QxGetDir(GetParameterWertVon(request, "/FVON="));
  const std::string target = GetParameterWertVon(request, "/FNACH=");
  errorText = "Datei " + source + " konnte nicht kopiert werden";
  if (!Qxfile(source)) {
    errorText = "Datei " + source + " existiert nicht";
    return "ok nicht";
  }
  char size[16];
  std::snprintf(size, sizeof size, "%10lld", static_cast<long long>(QxfileSize(source)));
  const std::string info = "/FNAME=" + target + "/FDATE=" + datumText(Qxfiledate(source)) + "/FSIZE=" + size +
                           "/FTIME=" + Qxfiletime(source);
  Value reply;
  if (!QxSocket_Send("FILECHECK", Value(info), socket, "READYCHECK", &reply, thread)) return "error filecheck";
  if (textOf(reply) == "VORHANDEN") return "ok vorh";
  if (textOf(reply) != "NICHTVORH") return "error fehler";
  const std::string upper = textutil::upperAscii(source);
  if (upper.ends_with(".ZIP") || upper.ends_with(".RAR"))
    return QxSocket_Copy(source, target, socket, errorText, thread) ? "ok" : "error transfer";
  const std::string archive = sendeArchiv(source) + ".ZIP";
  QxFErase(archive);
  if (!QxZipFile(source, archive)) {
    QxFErase(archive);
    return "error Lesefehler";
  }
  const bool sent =
      QxSocket_Copy(archive, target, socket, errorText, thread, "/FZIP=ON" + replaceAll(info, "/F", "/F_ORI_"));
  QxFErase(archive);
  return sent ? "ok kopiert" : "error";
}

std::string QxSocket_CopyZipFromServerFile(std::string_view request, int socket) {
  const std::string fzip = GetParameterWertVon(request, "/FZIP=");
  const bool rar = fzip == "RAR";
  const bool packed = rar || fzip == "ON";
  const std::string target = QxGetDir(GetParameterWertVon(request, "/FNACH="));

  Value reply;
  if (!QxSocket_Send("FILEINFO", Value(std::string(request)), socket, "READINFO", &reply)) return "error fileinfo";
  const std::string info = textOf(reply);
  if (GetParameterWertVon(info, "/F=") == "NO") return "ok nicht";
  const std::string sDate = GetParameterWertVon(info, "/FDATE=");
  const std::string sTime = GetParameterWertVon(info, "/FTIME=");
  const double sSize = std::atof(GetParameterWertVon(info, "/FSIZE=").c_str());
  if (Qxfile(target) && tagAusDatum(sDate) != 0 && Qxfiledate(target) == tagAusDatum(sDate) &&
      static_cast<double>(QxfileSize(target)) == sSize && PruefTime(sTime, Qxfiletime(target)))
    return "ok vor";

  const std::string archive = packed ? holeArchiv(target, rar) : std::string();
  if (packed) {
    QxFErase(archive);
    if (Qxfile(archive)) return "error Datei " + archive + " nicht zu l\x94schen";
  }
  Value progress;
  if (lang::tryGetVariable("XP_Progress", progress) && progress.isObject() &&
      progress.object()->var("oThread").isObject()) {
    progress.object()->setVar("cTextZeile", Value(target.size() > 15 ? target.substr(target.size() - 15) : target));
    const std::string klein = textOf(progress.object()->var("cTextKlein"));
    progress.object()->setVar("cTextKlein", Value(klein.substr(0, std::min<std::size_t>(35, klein.size()))));
  }
  const std::string folder = folderOf(target);
  const std::string backup = target + "SIC";
  bool filled = false;
  for (int attempt = 1; attempt <= 5 && !filled; ++attempt) {
    if (!QxSocket_Send("COPYFROM", Value(std::string(request)), socket, "COPY", &reply)) return "error transfer2";
    const std::string a = textOf(reply);
    // A server that has nothing to send says so at once: no blocks follow.
    if (GetParameterWertVon(a, "/ERROR=").starts_with("1")) return "error transfer";
    const double size = std::atof(GetParameterWertVon(a, "/FSIZE=").c_str());
    const std::string id = GetParameterWertVon(a, "/FID=");
    std::string err;
    if (packed) {
      if (!QxSocket_CopyGet(archive, size, id, socket, err)) {
        QxFErase(archive);
        return "error transfer";
      }
      moveAside(target, backup);
      // What a failed packer left is no copy: the old file comes back.
      if (rar && QxRARExtract(archive, folder) != "OK") QxFErase(target);
      else if (!rar) QxUnzipFile(archive, folder, fileNameOf(target));
    } else {
      moveAside(target, backup);
      if (!QxSocket_CopyGet(target, size, id, socket, err)) {
        putBack(target, backup);
        return "error transfer";
      }
      QxFileTimeStamp(target, GetParameterWertVon(a, "/FDATE="), GetParameterWertVon(a, "/FTIME="));
    }
    filled = Qxfile(target) && QxfileSize(target) > 0;
    if (!filled) putBack(target, backup);
  }
  QxFErase(backup);
  if (packed) QxFErase(archive);
  return filled ? "ok kopiert" : "error leer";
}

Value SOCKETDIRECTORY(std::string_view mask, std::string_view options) {
  const Value listing = lang::callFunction("DIRECTORY", {Value(std::string(mask))});
  const bool talvore = options.find("TALVORE") != std::string_view::npos;
  const std::int32_t today = lang::clock().todayJulian();
  lang::Values rows;
  if (listing.isArray()) {
    for (const Value& row : listing.arr().items) {
      if (!row.isArray() || row.arr().items.size() < 5) continue;
      const std::string attr = textOf(row.arr().items[4]);
      if (attr.find_first_of("DHS") != std::string::npos) continue;
      if (talvore) {
        const Value& d = row.arr().items[2];
        if (!d.isDate() || today - d.julian() > 7) continue;
      }
      rows.push_back(row);
    }
  }
  return Value::array(std::move(rows));
}

namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string megabytes(double bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", bytes / 1000000.0);
  return buf;
}

}  // namespace

Value QxSocket_CopyZipFromServerDir(const Value& folders, std::string_view serverBase, std::string_view localBase,
                                    int socket, std::string_view optionsIn) {
  std::string status = "ok";
  std::string lastCount, log;
  long long fetched = 0;
  double bytes = 0;
  // Blanks around the options (the command word leaves some) are no part of
  // a switch value.
  std::string options = textutil::rtrim(textutil::ltrim(optionsIn));
  if (options.find("/FZIP=") == std::string::npos) options += "/FZIP=ON";
  const bool talvore = options.find("TALVORE") != std::string::npos;
  std::vector<std::string> list;
  if (folders.isText()) list.push_back(folders.text());
  else if (folders.isArray())
    for (const Value& f : folders.arr().items) list.push_back(textOf(f));
  const std::int32_t today = lang::clock().todayJulian();

  for (const std::string& folderMask : list) {
    QxDirMake(std::string(localBase) + folderOf(folderMask));
    Value listing;
    const std::string call = "SOCKETDIRECTORY(" + quoted(std::string(serverBase) + folderMask) + "," +
                             quoted(options) + ")";
    if (!QxSocket_Send("FUNCT", Value(call), socket, "Ret", &listing)) {
      status = "error";
      break;
    }
    if (!listing.isArray()) {
      status = "error Returnwert ist nicht Array";
      break;
    }
    lastCount = std::to_string(listing.arr().items.size());
    const std::size_t cut = folderMask.rfind('\\');
    const std::string folder = cut == std::string::npos ? std::string() : folderMask.substr(0, cut + 1);
    for (const Value& entry : listing.arr().items) {
      if (!entry.isArray() || entry.arr().items.size() < 4) continue;
      const auto& e = entry.arr().items;
      const std::string name = textOf(e[0]);
      const double size = e[1].isNumber() ? e[1].asDouble() : 0;
      const std::int32_t date = e[2].isDate() ? e[2].julian() : 0;
      const std::string time = textOf(e[3]);
      const std::string local = textutil::upperAscii(
          textutil::rtrim(textutil::ltrim(std::string(localBase) + folder + name)));
      if (local.find(' ') != std::string::npos) continue;
      const bool exists = Qxfile(local);
      const double lSize = exists ? static_cast<double>(QxfileSize(local)) : -1;
      const std::int32_t lDate = exists ? Qxfiledate(local) : 0;
      const std::string lTime = exists ? Qxfiletime(local) : std::string();
      std::string request = "/FVON=" + std::string(serverBase) + folder + name + "/FNACH=" + local;
      if (talvore) {
        const bool upToDate = exists && lSize >= size && lDate >= date && PruefTime2(lTime, time);
        if (upToDate || today - date > 7) continue;
        request += "/TALVORE=ON " + options;
      } else {
        const bool upToDate = exists && lSize == size && lDate == date && PruefTime(lTime, time);
        if (upToDate) continue;
        // Very large files go to the RAR packer, from here on.
        if (size > 50000000) {
          const std::size_t p = options.find("FZIP=ON");
          if (p != std::string::npos) options.replace(p, 7, "FZIP=RAR");
        }
        request += options;
      }
      const std::string result = QxSocket_CopyZipFromServerFile(request, socket);
      if (!result.starts_with("ok ")) {
        status = "error Verbindungsfehler";
        break;
      }
      log += local + " " + result + "\r\n";
      ++fetched;
      if (Qxfile(local)) bytes += static_cast<double>(QxfileSize(local));
    }
  }
  return Value::array({Value(status), Value(lastCount.empty() ? std::string("0") : lastCount),
                       Value(std::to_string(fetched)), Value(log), Value(megabytes(bytes))});
}

bool QxSocket_CopyZipServer(std::string_view request, int socket, std::string& errorText, const Value& thread) {
  const std::string source = QxGetDir(GetParameterWertVon(request, "/FVON="));
  const std::string target = GetParameterWertVon(request, "/FNACH=");
  const bool zip = GetParameterWertVon(request, "/FZIP=") == "ON";
  const std::string archive = sendeArchiv(source) + (zip ? ".ZIP" : ".RAR");
  QxFErase(archive);
  if (zip) QxZipFile(source, archive);
  else if (QxRARPack(source, archive) != "OK") QxFErase(archive);  // what a failed packer left
  // A pack that failed leaves no archive: the plain transfer announces a
  // missing file.
  const bool sent = QxSocket_Copy(archive, target, socket, errorText, thread, zip ? "/FZIP=ON" : "/FZIP=RAR");
  if (sent) QxFErase(archive);
  return sent;
}

}  // namespace qx::socket

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxSocket_CopyZip) {
  std::string error = textOr(args[2]);
  const std::string r = qx::socket::QxSocket_CopyZip(textOr(args[0]), intOr(args[1]), error, args[3]);
  if (args.isByRef(2)) args.ref(2) = Value(error);
  return Value(r);
}
QX_FUNCTION(QxSocket_CopyZipFromServerFile) {
  return Value(qx::socket::QxSocket_CopyZipFromServerFile(textOr(args[0]), intOr(args[1])));
}
QX_FUNCTION(QxSocket_CopyZipServer) {
  std::string error = textOr(args[2]);
  const bool r = qx::socket::QxSocket_CopyZipServer(textOr(args[0]), intOr(args[1]), error, args[3]);
  if (args.isByRef(2)) args.ref(2) = Value(error);
  return Value(r);
}
QX_FUNCTION(QxSocket_CopyZipFromServerDir) {
  return qx::socket::QxSocket_CopyZipFromServerDir(args[0], textOr(args[1]), textOr(args[2]), intOr(args[3]),
                                                   textOr(args[4]));
}
QX_FUNCTION(SOCKETDIRECTORY) { return qx::socket::SOCKETDIRECTORY(textOr(args[0]), textOr(args[1])); }
