// The table catalogue: entries by name or alias, the directory of an entry,
// the FOXNTX engine, and the helpers the table-access functions share.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <unordered_map>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_text.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/os/clock.h"
#include "platform/table/engine.h"

namespace qx {

namespace katalog {

std::string up(std::string_view s) { return upperPath(s); }
bool beginsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

std::string twoDigits(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// Callers go straight to arr().items, so a catalogue that is not loaded, or is no array, becomes a
// new empty array here: look-ups then find nothing instead of failing.
Value katalogIni() {
  Value v = publicValue("aINIQxDateien");
  return v.isArray() ? v : Value::newArray();
}

Value firmaIni() {
  Value v = publicValue("aINIFirma");
  return v.isArray() ? v : Value::newArray();
}

Value wert(std::string_view entry, std::string_view key) { return INIFind(katalogIni(), Value(entry), key); }

std::string text(std::string_view entry, std::string_view key) {
  Value v = wert(entry, key);
  return v.isText() ? v.text() : std::string();
}

// Positions count from 1, as the "i + 1" shows, and the first matching section wins. A name
// without a section comes back unchanged, so passing the result to wertAn gives what a look-up by
// that name gives. A position is good only as long as the catalogue keeps its order, since wertAn
// reads the public again on each call.
Value stelle(std::string_view entry) {
  const Value kat = katalogIni();
  const std::string wanted = ini::sectionKey(entry);
  const auto& items = kat.arr().items;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (ini::sectionIs(items[i], wanted)) return Value(static_cast<long long>(i + 1));
  return Value(entry);
}

Value wertAn(const Value& stelle, std::string_view key) { return INIFind(katalogIni(), stelle, key); }

std::string textAn(const Value& stelle, std::string_view key) {
  Value v = wertAn(stelle, key);
  return v.isText() ? v.text() : std::string();
}

std::string upperText(std::string_view entry, std::string_view key) { return up(text(entry, key)); }

std::string firmaDir(std::string_view entry) {
  Value v = INIFind(firmaIni(), Value(entry), "DIR");
  return v.isText() ? v.text() : std::string();
}

// Starts at the second item: the first section of an INI holds its parameters and is not an entry.
// Items without a text as their first element are left out.
std::vector<std::string> sektionen(const Value& ini) {
  std::vector<std::string> out;
  if (!ini.isArray()) return out;
  const auto& items = ini.arr().items;
  for (std::size_t i = 1; i < items.size(); ++i) {
    const Value& s = items[i];
    if (s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText()) out.push_back(s.arr().items[0].text());
  }
  return out;
}

std::vector<Sektion> sektionenMitPosition(const Value& ini) {
  std::vector<Sektion> out;
  if (!ini.isArray()) return out;
  const auto& items = ini.arr().items;
  // Stored names compare upper-cased (ini::sectionIs), wanted ones also
  // right-trimmed (ini::sectionKey): a stored name with trailing blanks is
  // found as the section of the name without them, or not at all (0).
  // The names as they compare; most are stored upper-cased and trimmed
  // already (as INIRead makes them) and are compared in place (a name with
  // a lower-case or non-ASCII letter is upper-cased as ini::upper does).
  std::deque<std::string> made;
  // The views returned point either into the INI's own strings or into made. made is a deque
  // because adding to its end leaves the strings already in it where they are; in a vector, growth
  // would move short strings and break the earlier views.
  auto asKey = [&](const std::string& n, bool trimmed) -> std::string_view {
    const std::string_view v = trimmed ? ini::rtrim(n) : std::string_view(n);
    for (const char c : v)
      if ((c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80) return made.emplace_back(ini::upper(v));
    return v;
  };
  // Every name with its position, sorted by name and then position: the
  // first of a name is where a look-up by that name lands.
  std::vector<std::pair<std::string_view, long long>> erste;
  erste.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i)
    if (const std::string* n = ini::sectionName(items[i])) erste.emplace_back(asKey(*n, false), static_cast<long long>(i + 1));
  // Pairs sort by name, then by position. For the sections PARAMETER, KUNDE, kunde this gives
  // (KUNDE, 2), (KUNDE, 3), (PARAMETER, 1), so the lower_bound below lands on position 2 for both
  // KUNDE and kunde.
  std::sort(erste.begin(), erste.end());
  out.reserve(items.size());
  // The list leaves out the first section, but erste holds it too: an entry that bears the first
  // section's name gets position 1, just as a look-up by name would.
  for (std::size_t i = 1; i < items.size(); ++i) {
    const std::string* n = ini::sectionName(items[i]);
    if (!n) continue;
    const std::string_view key = asKey(*n, true);
    auto it = std::lower_bound(erste.begin(), erste.end(), key,
                               [](const std::pair<std::string_view, long long>& e, std::string_view k) { return e.first < k; });
    out.push_back({*n, it != erste.end() && it->first == key ? it->second : 0});
  }
  return out;
}

// Arrays are rebuilt at every depth, so changing an element of the copy or of the source does not
// show in the other. FirmaTausch relies on this to keep the instance's settings apart from those
// loaded for the other company.
Value tiefeKopie(const Value& v) {
  if (!v.isArray()) return v;
  Value out = Value::newArray();
  for (const Value& e : v.arr().items) out.arr().items.push_back(tiefeKopie(e));
  return out;
}

void fehlerFenster(std::string_view text) {
  // By name: the error window comes with the standard dialogs; absent until then.
  if (lang::isFunction("QxMsgBoxError")) {
    lang::callFunction("QxMsgBoxError", {Value(text)});
    return;
  }
  QxMsgBox(text);
}

void meldung(std::string_view text) { QxMsgBox(text); }

// An empty or unknown alias is no error. Without closedbf the area is closed here, and the area
// that was current is selected again unless it is the one just closed.
void schliesse(std::string_view alias) {
  if (alias.empty() || !table::areaByAlias(alias)) return;
  // By name: closedbf is the record folder's, above the catalogue.
  if (lang::isFunction("closedbf")) {
    lang::callFunction("closedbf", {Value(alias)});
    return;
  }
  const int current = table::currentAreaNumber();
  table::WorkArea* a = table::areaByAlias(alias);
  const int n = a->number();
  table::selectArea(n);
  table::closeArea();
  if (current != n) table::selectArea(current);
}

// May be called several times before restore: the first call notes the default engine and both
// table types, later ones only switch again. Noting them twice would store the FoxPro values as
// the ones to put back.
void EngineSettings::foxProOnServer() {
  if (!noted_) {
    table::dbeLoad("ADSDBE");
    default_ = table::dbeSetDefault();
    table::dbeSetDefault("ADSDBE");
    dataType_ = table::dbeInfo(table::kComponentData, table::kDbeTableType);
    orderType_ = table::dbeInfo(table::kComponentOrder, table::kDbeTableType);
    noted_ = true;
  } else {
    table::dbeSetDefault("ADSDBE");
  }
  table::dbeInfo(table::kComponentData, table::kDbeTableType, Value(2));
  table::dbeInfo(table::kComponentOrder, table::kDbeTableType, Value(2));
}

// Does nothing unless foxProOnServer ran since the last restore, so calling it twice is harmless.
// The next foxProOnServer then notes the settings afresh.
void EngineSettings::restore() {
  if (!noted_) return;
  noted_ = false;
  // The table types belong to the server engine: set them back while it is
  // the default, then the default engine itself.
  table::dbeSetDefault("ADSDBE");
  table::dbeInfo(table::kComponentData, table::kDbeTableType, dataType_);
  table::dbeInfo(table::kComponentOrder, table::kDbeTableType, orderType_);
  table::dbeSetDefault(default_);
}

// Holds the thread's exclusive setting for the lifetime of the object. The destructor puts the old
// value back also when an open raises an error, and nested objects unwind in reverse order.
OpenMode::OpenMode(bool exclusive) : old_(lang::threadSettings().exclusive) {
  lang::threadSettings().exclusive = exclusive;
}
OpenMode::~OpenMode() { lang::threadSettings().exclusive = old_; }

std::string engineOfAlias(std::string_view alias) {
  table::WorkArea* a = table::areaByAlias(alias);
  return a ? ads::areaEngine(*a) : std::string();
}

std::string datumZeit() { return publicText("cp_datum") + " " + timeText(); }

double sekundenSeitMitternacht() {
  os::LocalDateTime t = os::localNow();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second;
}

std::string sekundenText(double s) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", s);
  return b;
}

}  // namespace katalog

using namespace katalog;

// A static inside the function exists from the first call on, whatever the order in which files
// are initialised. It is recursive because opendbfFirma holds it during its whole open, and
// catalogueOrder may lock it again on the same thread.
std::recursive_mutex& KatalogMutex() {
  static std::recursive_mutex m;
  return m;
}

// An entry's own name goes first and needs a non-empty DATEI; only then is the name tried as an
// alias.
std::string KatalogEintrag(std::string_view name, bool byAlias) {
  if (!text(name, "DATEI").empty()) return up(name);
  if (!byAlias) return {};
  const std::string wanted = up(trim(name));
  if (beginsWith(wanted, "QX")) return {};
  const Value kat = katalogIni();
  for (const Sektion& s : sektionenMitPosition(kat)) {
    // Asking by position saves a search by name for each value of each section.
    const Value pos(s.pos);
    const Value alias = INIFind(kat, pos, "ALIAS");
    if (up(rtrim(alias.isText() ? alias.text() : std::string())) != wanted) continue;
    const Value datei = INIFind(kat, pos, "DATEI");
    // The first section with the alias decides: if it has no DATEI the answer is empty, and later
    // sections with the same alias are not tried.
    return datei.isText() && !datei.text().empty() ? s.name : std::string();
  }
  return {};
}

std::string KatalogVerzeichnis(std::string_view entry, std::string_view callerDir, std::string* fileName) {
  return katalog::verzeichnisAn(entry, stelle(entry), callerDir, fileName);
}

// The order of precedence is a path inside DATEI, then the caller's directory, then DIR of the
// catalogue, then DIR of the company INI. "at" serves the catalogue look-ups, while the company
// INI is asked by the entry's name, as positions differ between the two INIs.
std::string katalog::verzeichnisAn(std::string_view entry, const Value& at, std::string_view callerDir,
                                   std::string* fileName) {
  const std::string datei = up(textAn(at, "DATEI"));
  const std::size_t bs = datei.rfind('\\');
  // Set before the first return, so the caller gets the file name on every path.
  if (fileName) *fileName = bs == std::string::npos ? datei : datei.substr(bs + 1);
  if (bs != std::string::npos) return datei.substr(0, bs + 1);
  if (!callerDir.empty()) return std::string(callerDir);
  const std::string v = textAn(at, "DIR");
  if (beginsWith(v, "FIRMA") && v.size() <= 7) {
    const std::string eigen = firmaDir(entry);
    const std::string firma = publicText("cQXFirma");
    // With the data directory K:\QX5\FIRMA1\, the company FIRMA1 and DIR="FIRMA2" the result is
    // K:\QX5\FIRMA2\. An empty company name leaves nothing to replace, so the empty DIR is
    // returned instead.
    if (eigen.empty() && !firma.empty()) return replaceAll(up(XpAdsDatenDir()), up(firma), v);
    return eigen;
  }
  if (v.empty()) return firmaDir(entry);
  return v;
}

std::string DirDbf(std::string_view cOpenDatei) { return QxGetDir(KatalogVerzeichnis(up(cOpenDatei), {}), "DBF"); }

std::string QxOpenPruefDir(std::string_view cDir) {
  std::string d = PruefBackSlash(cDir);
  if (d.empty()) return publicText("cQXLaufwerk") + publicText("cQXVerzeichniss");
  if (!(d.size() > 1 && d[1] == ':') && contains(d, "\\")) return publicText("cQXLaufwerk") + d;
  return d;
}

// The flag in the session object keeps a later call from building the engine again; without a
// session nothing remembers it and each call loads and builds.
bool QxFOXNTX() {
  auto a = xpAds();
  if (a && a->lFOXNTX.isTrue()) return true;
  // FOXNTX takes its data part from FOXDBE, so the build is tried only when that engine has
  // loaded.
  const bool ok = table::dbeLoad("FOXDBE", true) && table::dbeBuild("FOXNTX", "FOXDBE", "NTXDBE");
  if (!ok) {
    QxMsgBox("DBE: FOXNTX konnte nicht geladen werden !");
    return false;
  }
  if (a) a->lFOXNTX = true;
  return true;
}

}  // namespace qx

namespace {
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(DirDbf) { return qx::Value(qx::DirDbf(textOr(args[0]))); }
QX_FUNCTION(QxOpenPruefDir) { return qx::Value(qx::QxOpenPruefDir(textOr(args[0]))); }
QX_FUNCTION(QxFOXNTX) { return qx::Value(qx::QxFOXNTX()); }
