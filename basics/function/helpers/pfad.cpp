// Path helpers (see pfad.h).
#include "basics/function/helpers/pfad.h"

#include <system_error>

#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/os/codepage.h"
#include "platform/os/dir.h"
#include "platform/os/path.h"

namespace qx {

std::string upperPath(std::string_view path) { return os::toUpper(os::CodePage::Cp1252, path); }

std::string PruefBackSlash(std::string_view path) { return os::folderText(path); }

std::string dateiNichtAngelegt(std::string_view pfad) { return "Datei " + os::shownPath(pfad) + " kann nicht angelegt werden !"; }

std::string dateiErstellt(std::string_view pfad) { return "Datei " + os::shownPath(pfad) + " erstellt !"; }

std::string dateiInBenutzung(std::string_view pfad) { return "Datei " + os::shownPath(pfad) + " ist in Benutzung !"; }

std::string dateiNichtVorhanden(std::string_view pfad) { return "Datei " + os::shownPath(pfad) + " nicht vorhanden !"; }

std::string verzeichnisNichtBenutzbar(std::string_view pfad) {
  return "Verzeichnis " + os::shownPath(pfad) + " nicht benutzbar !";
}

std::string ordnerImFeld(std::string_view path) {
  const std::size_t end = path.find_last_not_of(' ');
  if (end != std::string_view::npos && path[0] == '/' && (path.size() < 2 || path[1] != '/')) return std::string(path.substr(0, end + 1));
  return PruefBackSlash(path);
}

std::string QxDirMake(std::string_view path) {
  const std::string result(path);
  std::string p = os::systemPathText(path);
  const bool network = p.compare(0, 2, "\\\\") == 0;
  if (!network) {
    if (p.size() < 3 || p[1] != ':' || p[2] != '\\') return result;
    p.erase(p.find_last_not_of(' ') + 1);
    for (std::size_t i; (i = p.find("\\\\")) != std::string::npos;) p.erase(i, 1);
  }
  if (p.empty() || p.back() != '\\') p += '\\';
  // Each level in turn; a level that exists or cannot be made is passed over.
  for (std::size_t i = 0; (i = p.find('\\', i)) != std::string::npos; ++i) {
    std::string prefix = p.substr(0, i);
    if (prefix.size() >= 4 && upperPath(prefix.substr(prefix.size() - 4)) == ".DBF") continue;
    if (prefix.empty() || prefix == "\\" || (prefix.size() == 2 && prefix[1] == ':')) continue;
    if (network && prefix.find('\\', 2) == std::string::npos) continue;  // the server alone
    std::error_code ec;
    os::makeDirectories(prefix, ec);
  }
  return result;
}

bool ifExtension(std::string_view name, std::string_view list, std::string& extension, std::string& baseName) {
  auto trim = [](std::string_view s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return std::string();
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
  };
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    extension.clear();
    baseName = trim(name);
    return false;
  }
  baseName = trim(name.substr(0, dot));
  std::string_view ext = name.substr(dot);
  extension = std::string(ext.substr(0, ext.find_last_not_of(' ') + 1));
  const std::string hay = std::string(1, ',').append(list) + ",";
  return hay.find(std::string(1, ',').append(upperPath(extension)) + ",") != std::string::npos;
}

}  // namespace qx

namespace {
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(PruefBackSlash) { return qx::lang::Value(qx::PruefBackSlash(textOr(args[0]))); }
QX_FUNCTION(QxDirMake) { return qx::lang::Value(qx::QxDirMake(textOr(args[0]))); }
QX_FUNCTION(ifExtension) {
  std::string ext, base;
  bool r = qx::ifExtension(textOr(args[0]), textOr(args[1]), ext, base);
  args.ref(2) = qx::lang::Value(ext);
  args.ref(3) = qx::lang::Value(base);
  return qx::lang::Value(r);
}
