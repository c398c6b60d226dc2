#include "basics/function/helpers/sonderordner.h"

#include <cstdlib>
#include <map>
#include <string_view>

#include "platform/lang/classes.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/registry.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx {

using lang::Value;

namespace {

// The members in their order of declaration and the identifier each passes.
struct Ordner {
  const char* member;
  int id;
};
constexpr Ordner kOrdner[] = {
    {"Desktop", 0},
    {"Programs", 2},
    {"Personal", 5},
    {"Favorites", 6},
    {"Startup", 7},
    {"Recent", 8},
    {"SendTo", 9},
    {"StartMenu", 11},
    {"MyDocumentsDesktop", 12},
    {"MyMusic", 13},
    {"MyVideo", 14},
    {"DesktopDir", 16},
    {"Nethood", 19},
    {"Fonts", 20},
    {"Templates", 21},
    {"CommonStartMenu", 22},
    {"CommonPrograms", 23},
    {"CommonStartup", 24},
    {"CommonDesktop", 25},
    {"Appdata", 26},
    {"Printhood", 27},
    {"LocalAppData", 28},
    {"Altstartup", 29},
    {"CommonAltStartup", 30},
    {"CommonFavorites", 31},
    {"InternetCache", 32},
    {"Cookies", 33},
    {"History", 34},
    {"CommonAppdata", 35},
    {"Windows", 36},
    {"System", 37},
    {"ProgramFiles", 38},
    {"MyPictures", 39},
    {"Profile", 40},
    {"CommonProgramFiles", 43},
    {"CommonTemplates", 45},
    {"CommonDocuments", 46},
    {"CommonAdminTools", 47},
    {"AdminTools", 48},
    {"CommonMusic", 53},
    {"CommonPictures", 54},
    {"CommonVideo", 55},
    {"Resources", 56},
    {"ResourcesLocalized", 57},
    {"CommonOemLinks", 58},
    {"CdBurnArea", 59},
};

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string home() { return env("HOME"); }

std::string configHome() {
  const std::string c = env("XDG_CONFIG_HOME");
  return !c.empty() && c[0] == '/' ? c : home() + "/.config";
}

std::string dataHome() {
  const std::string d = env("XDG_DATA_HOME");
  return !d.empty() && d[0] == '/' ? d : home() + "/.local/share";
}

std::string cacheHome() {
  const std::string d = env("XDG_CACHE_HOME");
  return !d.empty() && d[0] == '/' ? d : home() + "/.cache";
}

// The user's folder of the named kind ("DESKTOP", "DOCUMENTS", ...) from
// user-dirs.dirs, else the usual default below the home folder.
std::string userDir(const std::string& kind, const char* fallback) {
  const std::string key = "XDG_" + kind + "_DIR";
  const os::MappedPath file = os::toWindowsPath(configHome() + "/user-dirs.dirs");
  if (file) {
    std::error_code ec;
    os::File f = os::File::open(file.path, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
    const std::int64_t size = f.isOpen() ? f.size() : -1;
    if (size > 0 && size < (1 << 20)) {
      std::string text(static_cast<std::size_t>(size), '\0');
      text.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, f.readAt(text.data(), text.size(), 0))));
      std::size_t pos = 0;
      while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos || line[b] == '#') continue;
        line = line.substr(b);
        if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
        std::string value = line.substr(key.size() + 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0) value = home() + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
      }
    }
  }
  return home() + "/" + fallback;
}

// The Linux folder that stands for an identifier; "" when none does.
std::string nativeFolder(int id) {
  if (home().empty()) return {};
  switch (id) {
    case 0:
    case 16: return userDir("DESKTOP", "Desktop");
    case 5:
    case 12: return userDir("DOCUMENTS", "Documents");
    case 13: return userDir("MUSIC", "Music");
    case 14: return userDir("VIDEOS", "Videos");
    case 39: return userDir("PICTURES", "Pictures");
    case 21: return userDir("TEMPLATES", "Templates");
    case 7: return configHome() + "/autostart";
    case 20: return dataHome() + "/fonts";
    case 26: return configHome();
    case 28: return dataHome();
    case 32: return cacheHome();
    case 40: return home();
    default: return {};
  }
}

}  // namespace

std::optional<std::string> QxWindowsOrdnerGet(int folderId, bool create) {
  const std::string native = nativeFolder(folderId);
  if (native.empty()) return std::nullopt;
  const os::MappedPath windows = os::toWindowsPath(native);
  if (!windows) return std::nullopt;
  if (os::isDirectory(windows.path)) return windows.path;
  if (!create) return std::nullopt;
  std::error_code ec;
  if (!os::makeDirectories(windows.path, ec) || !os::isDirectory(windows.path)) return std::nullopt;
  return windows.path;
}

namespace {

Value query(const Value& id, const Value& create) {
  const int folder = id.isNumber() ? static_cast<int>(id.asInt()) : 0;
  const bool make = create.isLogical() ? create.logical() : true;
  const auto path = QxWindowsOrdnerGet(folder, make);
  return path ? Value(*path) : Value();
}

struct QxWindowsOrdnerObjekt : lang::Object {};

// The folders are asked through the class object (QxWindowsOrdner():Personal()
// and QxWindowsOrdner():_Get_(5, .F.)) and through an instance, whose members
// also read without parentheses (QxWindowsOrdner():new():Personal).
void declareClass() {
  lang::ClassBuilder<QxWindowsOrdnerObjekt> b("QxWindowsOrdner");
  b.classMethod("_Get_", [](lang::Args& a) { return query(a[0], a[1]); });
  b.method("_Get_", [](QxWindowsOrdnerObjekt&, lang::Args& a) { return query(a[0], a[1]); });
  b.method("init", [](QxWindowsOrdnerObjekt&, lang::Args&) { return Value(); });
  for (const Ordner& o : kOrdner) {
    const int id = o.id;
    b.classMethod(o.member, [id](lang::Args& a) { return query(Value(id), a[0]); });
    b.property(o.member, [id](QxWindowsOrdnerObjekt&) { return query(Value(id), Value(true)); });
    b.method(o.member, [id](QxWindowsOrdnerObjekt&, lang::Args& a) { return query(Value(id), a[0]); });
  }
  b.build();
}
// (built when first asked for)
const bool registered = (lang::deferClasses({"QxWindowsOrdner"}, &declareClass), true);

}  // namespace

}  // namespace qx
