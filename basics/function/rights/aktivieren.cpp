// Activation of the company rights (see aktivieren.h).
#include "basics/function/rights/aktivieren.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/sperren.h"
#include "basics/function/rights/rechte_literal.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace rights {

namespace {

// A missing column and a value that is not text both read as "". The callers therefore treat a
// missing lock column like a blank one, which means no lock.
std::string field(table::WorkArea& a, std::string_view name) {
  if (a.fieldPos(name) == 0) return {};
  Value v = a.get(name);
  return v.isText() ? v.text() : std::string();
}

// Message boxes and message masks belong to the dialogs above this folder.
void message(const std::string& text) { lang::callFunction("QxMsgBox", {Value(text)}); }

table::WorkArea* area(std::string_view alias) { return table::areaByAlias(alias); }

// art and fart keep their blanks, because they go as they are into the section name and the lookup
// key; only name is trimmed.
struct Mask {
  std::string art, fart, name;
};

// The masks in the order of the second index of SPKOPF (art, sub-kind,
// name when the index is missing), blank rows left out.
std::vector<Mask> masks(table::WorkArea& k) {
  std::vector<Mask> out;
  int before = k.order();
  bool indexed = k.orderCount() >= 2;
  if (indexed) k.setOrder(2);
  for (k.goTop(); !k.eof(); k.skip(1)) {
    Mask m{field(k, "art"), field(k, "fart"), trimmed(field(k, "name"))};
    if (!m.name.empty()) out.push_back(std::move(m));
  }
  if (indexed) k.setOrder(before);
  if (!indexed)
    std::stable_sort(out.begin(), out.end(), [](const Mask& a, const Mask& b) {
      return std::tie(a.art, a.fart, a.name) < std::tie(b.art, b.fart, b.name);
    });
  return out;
}

using Entries = std::vector<std::pair<std::string, std::string>>;  // command, level

// Both the rows of SPPOS and the lookup build their key here, so the two sides must go on sharing
// it. Padding of company, keys and name does not matter, but art and fart must agree exactly.
// Company " 1", group M and mask FI BUCH give "1|G|M|S|FI BUCH|M".
std::string posKey(std::string_view firma, std::string_view key1, std::string_view key2, std::string_view art,
                   std::string_view name, std::string_view fart) {
  return trimmed(firma) + "|" + trimmed(key1) + "|" + trimmed(key2) + "|" + std::string(art) + "|" + trimmed(name) +
         "|" + std::string(fart);
}

// Every locked command row of SPPOS by company, group or user and mask, the
// commands in order.
std::map<std::string, Entries> lockedRows(table::WorkArea& p) {
  // One pass over SPPOS fills the map, so that the loops over companies, users and masks need a
  // lookup instead of another pass.
  std::map<std::string, Entries> rows;
  for (p.goTop(); !p.eof(); p.skip(1)) {
    std::string level = lockLevel(field(p, "gesperrt"), field(p, "nursicht"), field(p, "unsicht"));
    if (level.empty()) continue;
    rows[posKey(field(p, "firma"), field(p, "key1"), field(p, "key2"), field(p, "art"), field(p, "name"),
                field(p, "fart"))]
        .emplace_back(trimmed(field(p, "befehl")), level);
  }
  // Pairs compare by command first, then by level.
  for (auto& [k, e] : rows) std::stable_sort(e.begin(), e.end());
  return rows;
}

// Each file needs its own array, because mask sections are appended to it later. The group list is
// set first and so stays the first section.
Value newRights(const Value& groups) {
  Value ini = Value::newArray();
  INISet(ini, Value("SACHBEARBEITER"), "GRUPPEN", groups);
  return ini;
}

// Deleting and writing both take the name from here, so a file is found again under the name it
// was written. Company " 1" and group "M " give QXSPERREN_FIRMA1_GRUPPE_M.SRR.
std::string fileName(const std::string& dir, const std::string& firma, bool group, const std::string& code) {
  return dir + "QXSPERREN_FIRMA" + trimmed(firma) + (group ? "_GRUPPE_" : "_USER_") + trimmed(code) + ".SRR";
}

// The companies' keys, in the company table's current order; those whose
// number does not fit are left out (Sperr_Firma has said so).
std::vector<std::string> companies(table::WorkArea& f) {
  std::vector<std::string> out;
  table::selectArea(f.number());
  for (f.goTop(); !f.eof(); f.skip(1)) {
    // Sperr_Firma takes no argument but reads the current record of FIRMA; moving this cursor is
    // what chooses the company.
    std::string c = Sperr_Firma();
    if (!c.empty()) out.push_back(c);
  }
  return out;
}

// Blanks the current row of the selected area under its lock.
void blankRow(table::WorkArea& a) {
  // satzlock and delsatz name no area and work on the selected one, so the selection has to come
  // first. A row that cannot be locked stays unchanged.
  table::selectArea(a.number());
  if (satzlock()) {
    delsatz();
    a.unlock();
  }
}

}  // namespace

// The first J in the order of the parameters decides: a row with J in both nursicht and unsicht is
// level 2.
std::string lockLevel(std::string_view gesperrt, std::string_view nursicht, std::string_view unsicht) {
  if (trimmed(gesperrt) == "J") return "1";
  if (trimmed(nursicht) == "J") return "2";
  if (trimmed(unsicht) == "J") return "3";
  return {};
}

std::string lockEntry(std::string_view command, std::string_view level) {
  const char q = command.find('"') == std::string_view::npos ? '"' : '\'';
  std::string e = "{";
  e += q;
  e += command;
  e += q;
  e += ',';
  e += q;
  e += level;
  e += q;
  e += '}';
  return e;
}

}  // namespace rights

std::string Sperr_Firma() {
  table::WorkArea* f = rights::area("FIRMA");
  if (!f || f->eof()) return {};
  std::uint32_t n = f->recno();
  if (n > 99) {
    rights::message("Firma Nr. " + std::to_string(n) + " passt nicht in die Firmennummer (2 Stellen).");
    return {};
  }
  std::string t = std::to_string(n);
  // Record 7 gives " 7" and 42 gives "42". The subtraction is unsigned, so the check for more than
  // 99 must stay ahead of it: three digits would wrap it to a huge count.
  return std::string(2 - t.size(), ' ') + t;
}

Value Sperr_Aktivieren(std::string_view action) {
  using namespace rights;
  const bool changesOnly = action == "ExportAenderungen";
  if (!changesOnly) {
    Value answer = lang::callFunction("QXMENU", {Value("EINGABE RICHTIG")});
    // Only a text J goes on; any other answer returns before a table is touched.
    if (!answer.isText() || trimmed(answer.text()) != "J") return Value(0);
  }
  table::WorkArea *k = area("SPKOPF"), *p = area("SPPOS"), *g = area("SPGR"), *f = area("FIRMA");
  if (!k || !p || !g || !f) return {};
  const std::string dir = PruefBackSlash(Sperr_GetDir());
  const std::vector<std::string> firms = companies(*f);

  // Group list and deleted groups and users, in record order.
  std::vector<Value> groupPairs{Value::array({Value("A"), Value("Administrator")})};
  // A is taken from the start, so a row of SPGR with that code adds no second pair. For other
  // codes that occur twice the first row's name counts.
  std::vector<std::string> seen{"A"};
  int gOrder = g->order();
  // Record order, because the loop blanks rows while it walks: under an index on the blanked
  // fields a row would change its place and the skip would go on from there.
  g->setOrder(0);
  for (g->goTop(); !g->eof(); g->skip(1)) {
    std::string key1 = trimmed(field(*g, "key1")), key2 = trimmed(field(*g, "key2"));
    if (key1 == "G" && std::find(seen.begin(), seen.end(), key2) == seen.end()) {
      seen.push_back(key2);
      groupPairs.push_back(Value::array({Value(key2), Value(trimmed(field(*g, "name")))}));
    } else if (key1 == "1" || key1 == "2") {
      // key1 is 1 for a deleted group and 2 for a deleted user. The files go before the row is
      // blanked, since the row holds the code that names them.
      for (const std::string& c : firms) INIDelDBF(Value(), fileName(dir, c, key1 == "1", key2));
      blankRow(*g);
    }
  }
  const Value groups = Value::array(groupPairs);
  if (g->orderCount() >= 1) g->setOrder(1);

  const std::vector<Mask> all = masks(*k);
  const std::map<std::string, Entries> locked = lockedRows(*p);
  for (const std::string& c : firms) {
    // The administrators' file holds the group list and no mask section. It is written under both
    // actions, whatever the change marks say.
    INIWriteDBF(newRights(groups), fileName(dir, c, true, "A"));
    for (g->goTop(); !g->eof(); g->skip(1)) {
      std::string key1 = trimmed(field(*g, "key1")), key2 = field(*g, "key2");
      // Rows blanked above drop out here, as they have neither a name nor a kind.
      if (trimmed(field(*g, "name")).empty() || (key1 != "G" && key1 != "U")) continue;
      if (changesOnly && trimmed(field(*g, "geaendert")) != "J") continue;
      Value ini = newRights(groups);
      Value* section = nullptr;
      std::string kind;
      for (const Mask& m : all) {
        // The masks come sorted by kind, so each kind opens one section, even when none of its
        // masks is locked. The push may move the items in memory, so the pointer is taken anew
        // after it; until the next kind only the section's own list grows.
        if (!section || m.art + m.fart != kind) {
          kind = m.art + m.fart;
          ini.arr().items.push_back(Value::array({Value("MASKE-" + m.art + "-" + m.fart)}));
          section = &ini.arr().items.back();
        }
        auto it = locked.find(posKey(c, key1, key2, m.art, m.name, m.fart));
        if (it == locked.end()) continue;
        // With ALT at level 1 and NEU at level 3 the line becomes FI
        // BUCH={{"ALT","1"},{"NEU","3"}}.
        std::string line = m.name + "={";
        for (std::size_t i = 0; i < it->second.size(); ++i)
          line += (i ? "," : "") + lockEntry(it->second[i].first, it->second[i].second);
        section->arr().items.push_back(Value(line + "}"));
      }
      INIWriteDBF(ini, fileName(dir, c, key1 == "G", key2));
    }
  }

  // Change marks are cleared under both actions.
  for (g->goTop(); !g->eof(); g->skip(1))
    if (trimmed(field(*g, "geaendert")) == "J") {
      table::selectArea(g->number());
      // The marks are cleared after the files are written. Where the lock is not obtained the mark
      // stays, and the next "ExportAenderungen" writes that file again.
      if (satzlock()) {
        g->put("geaendert", Value(" "));
        g->commit();
        g->unlock();
      }
    }
  // Puts back the order found on entry; the record position is not restored, and SPGR stands at
  // its end.
  g->setOrder(gOrder);
  return {};
}

}  // namespace qx

QX_FUNCTION(Sperr_Firma) { return qx::lang::Value(qx::Sperr_Firma()); }
QX_FUNCTION(Sperr_Aktivieren) { return qx::Sperr_Aktivieren(qx::lang::args::textOr(args[0])); }
