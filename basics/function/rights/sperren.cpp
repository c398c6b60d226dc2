// The rights lookup, classic and company (see sperren.h).
#include "basics/function/rights/sperren.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/gelesene_variable.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/ini/ini_text.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/rechte_datei.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/rechte_services.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"

namespace qx {

namespace rights {

namespace {

std::string lockKindOf(const Value& entry) {
  if (!entry.isArray() || entry.arr().items.size() < 2) return " ";
  const Value& k = entry.arr().items[1];
  if (k.isText()) return k.text().empty() ? std::string(" ") : k.text();
  if (k.isNumber()) return lang::numberToTrimmedText(k);
  return " ";
}

bool isEmptyKind(const std::string& k) { return k.find_first_not_of(' ') == std::string::npos; }

// ---- the per-thread index of a rights table ------------------------------

struct Line {
  std::size_t pos = 0;
  std::string raw;
  bool parsed = false;
  Value list;
};

struct SectionIndex {
  const lang::Array* array = nullptr;
  std::size_t position = 0;
  std::size_t lines = 0;
  std::unordered_map<std::string, Line> keys;
};

struct TableIndex {
  Value table;  // keeps the indexed array alive, so its address is not reused
  std::size_t sections = 0;
  std::unordered_map<std::string, SectionIndex> bySection;
};

// Everything a thread keeps between questions, in one place so that a
// question reaches its thread's state once.
struct CatalogueAnswer {
  const lang::Array* array = nullptr;
  std::size_t size = 0;
  Value keep;
  bool inUse = false;
};

// ---- variables read at every question ------------------------------------
// Each is read through the place it was found the last time
// (gelesene_variable.h), so a question searches no table of names.

struct ThreadState {
  TableIndex index;
  CatalogueAnswer catalogue;
  GeleseneVariable group, table, clerk, lastClerk, catalogueVar;
  std::string section, key;  // scratch texts of a question
};
[[gnu::tls_model("initial-exec")]] constinit thread_local ThreadState* tStatePtr = nullptr;

ThreadState& makeState() {
  static thread_local ThreadState t;
  tStatePtr = &t;
  return t;
}
inline ThreadState& state() { return tStatePtr ? *tStatePtr : makeState(); }

bool readGroup(Value& out) { return leseVariable("CP_SBGruppe", out, state().group); }
bool readTable(Value& out) { return leseVariable("CP_TAB_SPERREN", out, state().table); }
bool readClerk(Value& out) { return leseVariable("cp_sbnr", out, state().clerk); }
bool readLastClerk(Value& out) { return leseVariable("CP_SBZuletz", out, state().lastClerk); }
bool readCatalogue(Value& out) { return leseVariable("aINIQxDateien", out, state().catalogueVar); }

void indexSection(SectionIndex& si, const lang::Array& sec, std::size_t position) {
  si.array = &sec;
  si.position = position;
  si.lines = sec.items.size();
  si.keys.clear();
  for (std::size_t i = 1; i < sec.items.size(); ++i) {
    if (!sec.items[i].isText()) continue;
    const std::string& l = sec.items[i].text();
    std::size_t eq = l.find('=');
    if (eq == std::string::npos) continue;
    std::string key = ini::upper(ini::trim(std::string_view(l).substr(0, eq)));
    si.keys.try_emplace(std::move(key), Line{i, l, false, {}});
  }
}

void indexTable(const Value& table) {
  state().index.table = table;
  state().index.sections = table.arr().items.size();
  state().index.bySection.clear();
  const auto& secs = table.arr().items;
  for (std::size_t i = 0; i < secs.size(); ++i) {
    const std::string* name = ini::sectionName(secs[i]);
    if (!name) continue;
    std::string key = ini::sectionKey(*name);
    if (state().index.bySection.count(key)) continue;  // the first of equal names
    indexSection(state().index.bySection[key], secs[i].arr(), i);
  }
}

// The section's index, checked against the table.
SectionIndex* sectionFor(const Value& table, const std::string& upperSection) {
  const lang::Array& a = table.arr();
  if (!state().index.table.isArray() || &state().index.table.arr() != &a || state().index.sections != a.items.size()) indexTable(table);
  auto it = state().index.bySection.find(upperSection);
  if (it == state().index.bySection.end()) return nullptr;
  SectionIndex& si = it->second;
  const Value& now = a.items[si.position];
  if (!now.isArray() || &now.arr() != si.array || si.lines != si.array->items.size()) {
    // A replaced section may carry another name now: index everything again.
    indexTable(table);
    it = state().index.bySection.find(upperSection);
    return it == state().index.bySection.end() ? nullptr : &it->second;
  }
  return &si;
}

// The literal of a line; re-read when the line's text changed in place.
const Value& listOf(SectionIndex& si, Line& line) {
  const Value& now = si.array->items[line.pos];
  if (!now.isText() || now.text() != line.raw) {
    indexSection(si, *si.array, si.position);
    line.parsed = false;
    static thread_local Value none;
    none = Value();
    return none;
  }
  if (!line.parsed) {
    std::optional<Value> v = parseRightsLiteral(INIWertRechts(line.raw));
    line.list = v ? *v : Value();
    line.parsed = true;
  }
  return line.list;
}


// ---- damaged rights files ---------------------------------------------------

// The tables read from rights files that could not be read whole, with the
// file's path.  Held weakly: a table nobody uses any more leaves the list.
struct DamagedTables {
  std::mutex mutex;
  std::vector<std::pair<std::weak_ptr<lang::Array>, std::string>> tables;
  std::set<std::string> told;  // files the clerk has been told about
  std::atomic<bool> any{false};
};

DamagedTables& damaged() {
  static DamagedTables d;
  return d;
}

// Tells the clerk once per file and instance, and logs every load.
void reportDamaged(const std::string& path) {
  const std::string text = "Rechtedatei " + QxGetDir(path) +
                           " ist besch\x84" "digt oder nicht lesbar: bis zur Reparatur ist alles gesperrt.";
  try {
    strfile(FehlerEintrag(text) + "\r\n", "QXERROR.LOG", true);
  } catch (...) {
    // The log is a help; the locks hold without it.
  }
  bool first = false;
  {
    // Told by the file itself, whatever drive letter names it.
    const os::MappedPath real = os::toNativePath(QxGetDir(path));
    std::lock_guard lock(damaged().mutex);
    first = damaged().told.insert(real ? real.path : QxGetDir(path)).second;
  }
  // The message box belongs to the dialogs above this folder: by name.
  if (first && lang::isFunction("QxMsgBox"))
    lang::callFunction("QxMsgBox", {Value(text), Value("ok"), Value(4), Value(6), Value(10)});
}

// The answer for a clerk without rights: everything locked, as a lock list
// {{"**","1"}} gives it (Esc and F10 stay free, so a mask can be left).
std::string lockedForAll(std::string_view item) {
  static const Value all = Value::array({Value::array({Value("**"), Value("1")})});
  return decide(all, item);
}

// Is the clerk's group one that is never locked, or the question incomplete?
bool neverLocked(const std::string& group, int argCount) { return argCount < 5 || group == "A"; }

// A blank group has no rights (a clerk whose group was never set); a group
// that is no text at all is as good as none declared: nobody logged in.
bool withoutRights(const Value& group) {
  return group.isText() && group.text().find_first_not_of(' ') == std::string::npos;
}

std::string groupText(const Value& g) { return g.isText() ? g.text() : std::string(); }

}  // namespace

void markDamaged(const Value& table, const std::string& path) {
  if (!table.isArray()) return;
  {
    std::lock_guard lock(damaged().mutex);
    auto& list = damaged().tables;
    std::erase_if(list, [](const auto& e) { return e.first.expired(); });
    list.emplace_back(table.arrayRef(), path);
    damaged().any = true;
  }
  reportDamaged(path);
}

std::optional<std::string> damagedFileOf(const Value& table) {
  if (!damaged().any.load(std::memory_order_relaxed) || !table.isArray()) return std::nullopt;
  std::lock_guard lock(damaged().mutex);
  for (const auto& [weak, path] : damaged().tables)
    if (auto a = weak.lock(); a.get() == &table.arr()) return path;
  return std::nullopt;
}

Value readRightsTable(std::string_view path) {
  RightsFileRead r = readRightsFileChecked(path);
  if (r.damaged) markDamaged(r.table, std::string(path));
  return r.table;
}

Value lockList(const Value& table, std::string_view kind, std::string_view subKind, std::string_view key) {
  if (!table.isArray()) return {};
  std::string& section = state().section;
  section.assign("MASKE-");
  for (char c : kind) section += ini::up(c);
  section += '-';
  for (char c : subKind) section += ini::up(c);
  SectionIndex* si = sectionFor(table, section);
  if (!si) return {};
  std::string& upperKey = state().key;
  upperKey.clear();
  for (char c : key) upperKey += ini::up(c);
  auto it = si->keys.find(upperKey);
  if (it == si->keys.end()) return {};
  Value v = listOf(*si, it->second);
  if (v.isNil() && !it->second.parsed) {
    // The line changed in place: the section was indexed again.
    auto again = si->keys.find(upperKey);
    if (again != si->keys.end()) return listOf(*si, again->second);
  }
  return v;
}

bool companyTablesInUse() {
  Value cat;
  if (!readCatalogue(cat) || !cat.isArray()) return false;
  if (state().catalogue.array == &cat.arr() && state().catalogue.size == cat.arr().items.size()) return state().catalogue.inUse;
  Value alias = INIFind(cat, Value("QXSP_P"), "ALIAS");
  state().catalogue = {&cat.arr(), cat.arr().items.size(), cat, alias.isText() && !trimmed(alias.text()).empty()};
  return state().catalogue.inUse;
}

std::string normalisedItem(std::string_view kind, const std::string& item) {
  if (kind == "M") return item;
  std::string w = rtrimmed(item);
  if (w.find('(') != std::string::npos) w = lang::upperText(w);
  return w;
}

std::string decide(const Value& list, std::string_view item) {
  if (!list.isArray()) return " ";
  std::size_t p = 0, q = 0;
  const auto& entries = list.arr().items;
  for (std::size_t i = 0; i < entries.size() && (p == 0 || q == 0); ++i) {
    const Value& e = entries[i];
    if (!e.isArray() || e.arr().items.empty() || !e.arr().items[0].isText()) continue;
    const std::string& first = e.arr().items[0].text();
    if (p == 0 && first == item) p = i + 1;
    if (q == 0 && first == "**") q = i + 1;
  }
  if (q > 0) {
    if (p > 1 && !isEmptyKind(lockKindOf(entries[p - 1]))) return " ";
    double asNumber = lang::valueOfText(item).asDouble();
    if (asNumber == 27 || asNumber == -9) return " ";
    return lockKindOf(entries[q - 1]);
  }
  return p == 0 ? std::string(" ") : lockKindOf(entries[p - 1]);
}

// ---- what the loaded table was read from ----------------------------------

namespace {

// The rights files a company table is looked for in, in the order
// Sperr_GetTab takes them: the clerk's, the group's, the classic file.
std::vector<std::string> companyRightsPaths(std::string_view clerk) {
  const std::string dir = PruefBackSlash(Sperr_GetDir());
  std::string company = "_" + publicText("cQXFirma");
  Value firma = publicValue("aINIFirma");
  if (firma.isArray()) {
    Value shared = INIFind(firma, Value("PARAMETER"), "FIRMA-QXUSER.SRR");
    if (shared.isText() && !trimmed(shared.text()).empty()) company = "_" + trimmed(shared.text());
  }
  if (company == "_") company = "_FIRMA1";
  return {dir + "QXSPERREN" + company + "_USER_" + trimmed(clerk) + ".SRR",
          dir + "QXSPERREN" + company + "_GRUPPE_" + trimmed(publicText("CP_SBGruppe")) + ".SRR", dir + "QXUSER.SRR"};
}

// The classic files the clerk's table may come from: the clerk's own (with
// individual rights) and the common one.
std::vector<std::string> classicRightsPaths() {
  const std::string common = Passw_GetDateiName(publicText("cp_sbnr"), false);
  std::vector<std::string> paths{common};
  if (individualRights()) {
    std::string dir = rightsDirectory();
    paths.push_back((dir.empty() ? dir : PruefBackSlash(dir)) + "QXUSER.SRR");
  }
  return paths;
}

// What the rights files are now, without reading them: each file's version
// and, while the INI table (where rights texts may be kept under the files'
// names) is open, its and its memo table's change marks.  nullopt when that
// cannot prove the files unchanged: a version too young to be trusted, a
// write under way, a table without a mark (a server's).
// A file's version into a stamp; false when it is too young to be trusted.
bool addVersion(std::string& stamp, const os::FileVersion& v) {
  if (!v.settled) return false;
  for (std::int64_t n : {static_cast<std::int64_t>(v.device), static_cast<std::int64_t>(v.inode), v.size, v.writeNs,
                         v.changeNs})
    stamp += std::to_string(n) + ',';
  return true;
}

std::optional<std::string> rightsStamp(bool company) {
  std::string stamp(company ? "F" : "K");
  for (const std::string& p : company ? companyRightsPaths(publicText("cp_sbnr")) : classicRightsPaths()) {
    const std::optional<os::FileVersion> v = os::fileVersion(QxGetDir(p));
    stamp += '|';
    if (!v) continue;  // missing
    if (!addVersion(stamp, *v)) return std::nullopt;
  }
  for (const char* alias : {"INI", "DBTINI"}) {
    table::WorkArea* a = table::areaByAlias(alias);
    stamp += '|';
    if (!a) continue;
    if (a->server() || !a->table().hasMark()) return std::nullopt;
    const std::uint64_t mark = a->table().markNow();
    if (mark == table::Table::kMarkBusy) return std::nullopt;
    stamp += std::to_string(mark);
    // and the file's version: a program that does not move the mark (an
    // older release, another dBase program) changes a record in place
    // without a sign in it
    const std::optional<os::FileVersion> v = os::fileVersion(a->table().path());
    stamp += ',';
    if (!v || !addVersion(stamp, *v)) return std::nullopt;
  }
  return stamp;
}

// The table the lookup read last and what its files were just before.
struct LoadedTable {
  std::mutex mutex;
  std::weak_ptr<lang::Array> table;
  std::optional<std::string> stamp;
  bool company = false;
};

LoadedTable& loaded() {
  static LoadedTable l;
  return l;
}

void remember(const Value& table, std::optional<std::string> stamp, bool company) {
  if (!table.isArray()) return;
  std::lock_guard lock(loaded().mutex);
  loaded().table = table.arrayRef();
  loaded().stamp = std::move(stamp);
  loaded().company = company;
}

}  // namespace

// Loads the classic rights table when it is missing or empty, and again when
// another clerk logged in meanwhile.
Value loadClassicTable() {
  Value table, clerkValue;
  bool present = readTable(table);
  readClerk(clerkValue);
  const std::string clerk = clerkValue.isText() ? clerkValue.text() : std::string();
  // A damaged file's table stays loaded even when nothing could be read
  // from it: it is not read (and logged) again at every question.
  if (present && table.isArray() && (!table.arr().items.empty() || damagedFileOf(table))) {
    Value last;
    if (readLastClerk(last) && last.isText() && last.text() == clerk) return table;
    setPublic("CP_SBZuletz", Value(clerk));
    std::optional<std::string> stamp = rightsStamp(false);
    table = readRightsTable(Passw_GetDateiName());
    remember(table, std::move(stamp), false);
    setPublic("CP_TAB_SPERREN", table);
    return table;
  }
  setPublic("CP_SBZuletz", Value(clerk));
  const std::string path = Passw_GetDateiName();
  RightsFileLock lock(path);
  std::optional<std::string> stamp = rightsStamp(false);
  RightsFileRead read = readRightsFileChecked(path);
  table = read.table;
  if (read.damaged) {
    // Kept as it is (no duplicate check rewrites it): it may be repaired
    // from its copies.
    markDamaged(table, path);
    remember(table, std::move(stamp), false);
    setPublic("CP_TAB_SPERREN", table);
    return table;
  }
  if (table.arr().items.empty() && createDefaultRightsFile(path)) table = readRightsFile(path);
  Value check = rightsValue(table, "SACHBEARBEITER", "CHECK");
  if (!table.arr().items.empty() && !(check.isText() && check.text() == "J")) {
    // The first section of each trimmed name stays; the file is rewritten.
    Value clean = Value::newArray();
    std::vector<std::string> seen;
    for (const Value& s : table.arr().items) {
      const std::string* n = ini::sectionName(s);
      if (!n) continue;
      std::string t = trimmed(*n);
      if (t.empty() || std::find(seen.begin(), seen.end(), ini::upper(t)) != seen.end()) continue;
      seen.push_back(ini::upper(t));
      clean.arr().items.push_back(s);
    }
    INISet(clean, Value("SACHBEARBEITER"), "CHECK", Value("J"));
    INIWriteDBF(clean, path);
    table = clean;
    stamp = std::nullopt;  // its own write: read again at the next guard
  }
  remember(table, std::move(stamp), false);
  setPublic("CP_TAB_SPERREN", table);
  return table;
}

}  // namespace rights

using rights::trimmed;

std::string Passw_Sperre(std::string_view kind, std::string_view subKind, std::string_view thing, const Value&,
                         const Value& item, int argCount, bool useCompanyTables) {
  Value group;
  if (!item.isText() || !rights::readGroup(group)) return " ";
  if (useCompanyTables && rights::companyTablesInUse()) return Sperr_Read(kind, subKind, thing, item, argCount);
  std::string wanted = rights::normalisedItem(kind, item.text());
  Value table = rights::loadClassicTable();
  const std::string g = rights::groupText(group);
  if (rights::neverLocked(g, argCount)) return " ";
  if (rights::withoutRights(group) || rights::damagedFileOf(table)) return rights::lockedForAll(wanted);
  if (!table.isArray() || table.arr().items.size() < 2) return " ";
  return rights::decide(rights::lockList(table, kind, subKind, rights::rtrimmed(thing) + " " + g), wanted);
}

void Passw_RechteJetzt() {
  Value table;
  // An empty table is read at the next question anyway, unless it is a
  // damaged file's, which stays until its file changes (is repaired).
  if (!rights::readTable(table) || !table.isArray() || (table.arr().items.empty() && !rights::damagedFileOf(table)))
    return;
  bool company = false;
  std::optional<std::string> then;
  {
    std::lock_guard lock(rights::loaded().mutex);
    if (rights::loaded().table.lock().get() != &table.arr()) return;
    company = rights::loaded().company;
    then = rights::loaded().stamp;
  }
  const std::optional<std::string> now = rights::rightsStamp(company);
  if (now && then && *now == *then) return;
  // Emptied, the table is read again by the next question, as at the login.
  setPublic("CP_TAB_SPERREN", Value::newArray());
}

std::string Passw_SperreJetzt(std::string_view kind, std::string_view subKind, std::string_view thing,
                              const Value& page, const Value& item, int argCount, bool useCompanyTables) {
  Passw_RechteJetzt();
  return Passw_Sperre(kind, subKind, thing, page, item, argCount, useCompanyTables);
}

std::string Sperr_GetDir() { return publicText("cQXLaufwerk") + publicText("cQXVerzeichniss"); }

Value Sperr_GetTab(std::string_view clerk) {
  if (trimmed(clerk).empty()) return Value::newArray();
  const std::vector<std::string> paths = rights::companyRightsPaths(clerk);
  std::optional<std::string> stamp = rights::rightsStamp(true);
  // A damaged file ends the search: the next one may allow what it locks.
  Value t;
  for (const std::string& p : paths) {
    t = rights::readRightsTable(p);
    if (t.arr().items.size() >= 2 || rights::damagedFileOf(t)) break;
  }
  // Only the clerk's own table tells what the guards compare with later.
  if (trimmed(clerk) == trimmed(publicText("cp_sbnr"))) rights::remember(t, std::move(stamp), true);
  return t;
}

std::string Sperr_Read(std::string_view kind, std::string_view subKind, std::string_view thing, const Value& item,
                       int argCount) {
  Value group;
  if (!item.isText() || !rights::readGroup(group)) return " ";
  std::string wanted = rights::normalisedItem(kind, item.text());
  Value table;
  if (!rights::readTable(table) || !table.isArray() || (table.arr().items.empty() && !rights::damagedFileOf(table))) {
    std::optional<std::string> stamp = rights::rightsStamp(true);
    table = Sperr_GetTab(publicText("cp_sbnr"));
    if (table.arr().items.empty() && !rights::damagedFileOf(table))
      table = rights::readRightsText(
          "[SACHBEARBEITER]\r\nGruppen= {{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"},{\"B\",\"Besucher\"},"
          "{\"V\",\"Vertreter\"}}\r\n");
    rights::remember(table, std::move(stamp), true);
    setPublic("CP_TAB_SPERREN", table);
  }
  const std::string g = rights::groupText(group);
  if (rights::neverLocked(g, argCount)) return " ";
  if (rights::withoutRights(group) || rights::damagedFileOf(table)) return rights::lockedForAll(wanted);
  if (!table.isArray() || table.arr().items.size() < 2) return " ";
  return rights::decide(rights::lockList(table, kind, subKind, rights::rtrimmed(thing)), wanted);
}

bool Passw_UserSperren(std::string_view kind, std::string_view subKind, std::string_view thing) {
  Value table;
  if (!lang::tryGetVariable("CP_TAB_SPERREN", table) || !table.isArray() || table.arr().items.empty())
    Passw_Sperre(kind, subKind, thing, Value(), Value(" "), 5);
  table = publicValue("CP_TAB_SPERREN");
  Value group;
  if (!lang::tryGetVariable("CP_SBGruppe", group)) return false;
  const std::string g = rights::groupText(group);
  if (g == "A") return false;
  if (rights::withoutRights(group) || rights::damagedFileOf(table)) return true;
  if (!table.isArray() || table.arr().items.size() < 2 || !publicValue("aINIQxDateien").isArray()) return false;
  std::string key = rights::rtrimmed(trimmed(thing));
  if (!rights::companyTablesInUse()) key += " " + g;
  Value list = rights::lockList(table, kind, subKind, key);
  return list.isArray() && !list.arr().items.empty();
}

Value Passw_PruefSonderSperre(std::string_view kind, std::string_view subKind, std::string_view thing) {
  Value v = rights::rightsValue(publicValue("CP_TAB_SPERREN"), "MASKE-" + std::string(kind) + "-" + std::string(subKind),
                                trimmed(thing) + " [S1] " + publicText("CP_SBGruppe"));
  return v.isNil() ? Value("") : v;
}

namespace rights {
namespace {

// The value of a condition that names a field of the thing's work area.
std::optional<Value> conditionValue(std::string_view thing, std::string condition) {
  condition = ini::upper(trimmed(condition));
  std::string alias = ini::upper(trimmed(thing));
  if (std::size_t arrow = condition.find("->"); arrow != std::string::npos) {
    if (trimmed(condition.substr(0, arrow)) != alias) return std::nullopt;
    condition = trimmed(condition.substr(arrow + 2));
  }
  if (condition.empty()) return std::nullopt;
  for (char c : condition)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return std::nullopt;
  table::WorkArea* area = table::areaByAlias(alias);
  if (!area) return std::nullopt;
  int pos = area->fieldPos(condition);
  if (pos == 0) return std::nullopt;
  return area->get(pos);
}

}  // namespace
}  // namespace rights

int Passw_NrSonderSperre(std::string_view kind, std::string_view subKind, std::string_view thing) {
  Value table = publicValue("CP_TAB_SPERREN");
  std::string section = "MASKE-" + std::string(kind) + "-" + std::string(subKind);
  std::string name = trimmed(thing), group = publicText("CP_SBGruppe");
  Value cond = rights::rightsValue(table, section, name + " [S] " + group);
  if (!cond.isArray() || cond.arr().items.empty() || !cond.arr().items[0].isText()) return 0;
  std::optional<Value> now = rights::conditionValue(thing, cond.arr().items[0].text());
  for (int n = 1;; ++n) {
    Value variant = rights::rightsValue(table, section, name + " [S" + std::to_string(n) + "] " + group);
    if (!variant.isArray()) return 0;
    if (!now || variant.arr().items.empty() || !variant.arr().items[0].isArray()) continue;
    const auto& first = variant.arr().items[0].arr().items;
    if (first.size() >= 3 && lang::valueEquals(*now, first[2])) return n;
  }
}

}  // namespace qx

QX_FUNCTION(Passw_UserSperren) {
  using qx::lang::args::textOr;
  return qx::lang::Value(qx::Passw_UserSperren(textOr(args[0]), textOr(args[1]), textOr(args[2])));
}
QX_FUNCTION(Passw_PruefSonderSperre) {
  using qx::lang::args::textOr;
  return qx::Passw_PruefSonderSperre(textOr(args[0]), textOr(args[1]), textOr(args[2]));
}
QX_FUNCTION(Passw_NrSonderSperre) {
  using qx::lang::args::textOr;
  return qx::lang::Value(qx::Passw_NrSonderSperre(textOr(args[0]), textOr(args[1]), textOr(args[2])));
}
QX_FUNCTION(Sperr_GetDir) { return qx::lang::Value(qx::Sperr_GetDir()); }
QX_FUNCTION(Sperr_GetTab) {
  using qx::lang::args::textOr;
  return qx::Sperr_GetTab(textOr(args[0]));
}
QX_FUNCTION(Sperr_Read) {
  using qx::lang::args::textOr;
  return qx::lang::Value(
      qx::Sperr_Read(textOr(args[0]), textOr(args[1]), textOr(args[2]), args[4], static_cast<int>(args.size())));
}
