// Counting and re-sorting the position numbers of the shop catalogue (see
// posnr.h).
#include "basics/shop/posnr.h"

#include <functional>
#include <optional>
#include <vector>

#include "basics/shop/kern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::shop {

namespace {

// One group: its table, the field(s) that make its key, the key as sought
// (padded to the key fields' widths), the orders of the count and re-sort.
struct Gruppe {
  table::WorkArea* a = nullptr;
  std::string key;                                       // padded
  std::function<std::string(table::WorkArea&)> keyOf;   // the record's key, padded
  int countOrder = 0, sortOrder = 0;
  table::WorkArea* holder = nullptr;  // the record that stands for the group
};

// Positions the area on the first record of the group in the order; false
// when the group has no record.
bool seekFirst(table::WorkArea& a, int order, const std::string& key) {
  a.setOrder(order);
  a.goTop();
  return a.seek(Value(key), false) && !a.eof();
}

long long countGroup(Gruppe& g) {
  long long n = 1;
  if (textutil::rtrim(g.key).empty()) return n;
  for (bool ok = seekFirst(*g.a, g.countOrder, g.key); ok && !g.a->eof(); g.a->skip(1)) {
    if (g.keyOf(*g.a) != g.key) break;
    ++n;
  }
  return n;
}

int resortGroup(Gruppe& g, std::string_view cPosNr) {
  table::WorkArea& a = *g.a;
  const std::uint32_t entry = a.recno();
  std::optional<RecordLock> groupLock;
  if (g.holder) groupLock.emplace(*g.holder);
  // Numbers another clerk wrote before the lock was had are read from here
  // on: the table and its index pages.
  a.skip(0);
  table::selectArea(a.number());
  if (!textutil::rtrim(g.key).empty()) {
    // The former holder of the number moves behind the saved entry.
    if (seekFirst(a, g.sortOrder, g.key + std::string(cPosNr)) && g.keyOf(a) == g.key) {
      if (lockCurrent(a)) {
        std::string p = textutil::rtrim(text(a, "POSNR")) + "Z";
        a.put("POSNR", Value(padTo(a, "POSNR", p)));
        a.runlock(a.recno());
      }
    }
    // Writing posnr moves a record in the order walked: collect first.
    std::vector<std::uint32_t> members;
    for (bool ok = seekFirst(a, g.sortOrder, g.key); ok && !a.eof(); a.skip(1)) {
      if (g.keyOf(a) != g.key) break;
      members.push_back(a.recno());
    }
    long long counter = 1;
    for (std::uint32_t r : members) {
      a.goTo(r);
      const std::string want = pos4(counter++) + " ";
      if (text(a, "POSNR") == padTo(a, "POSNR", want)) continue;
      if (!lockCurrent(a)) continue;
      a.put("POSNR", Value(want));
      a.runlock(r);
    }
  }
  table::selectArea(a.number());
  a.setOrder(g.sortOrder);
  a.goTo(entry);
  return 0;
}

// The element whose contents are edited: cIKatAlias on its current record.
table::WorkArea* elementHolder() {
  std::string alias = textVariable("cIKatAlias");
  return alias.empty() ? nullptr : table::areaByAlias(alias);
}

Gruppe elementGroup(std::string_view alias, int countOrder, int sortOrder) {
  Gruppe g;
  g.a = &select(alias);
  g.key = padTo(*g.a, "IKAT_KENN", textVariable("cIKatKenn"));
  g.keyOf = [](table::WorkArea& a) { return text(a, "IKAT_KENN"); };
  g.countOrder = countOrder;
  g.sortOrder = sortOrder;
  g.holder = elementHolder();
  return g;
}

Gruppe articleGroupGroup(int countOrder) {
  Gruppe g;
  table::WorkArea& agr = area("IAGR");
  g.a = &select("IART");
  g.key = padTo(*g.a, "AGR", text(agr, "AGR"));
  g.keyOf = [](table::WorkArea& a) { return text(a, "AGR"); };
  g.countOrder = countOrder;
  g.sortOrder = 6;
  g.holder = &agr;
  return g;
}

// The record that stands for the elements under a parent: the parent on
// the level above when its area stands on it, the counter record for
// level 1.
table::WorkArea* levelHolder(std::string_view cAlias, std::string_view cEbene, std::string_view cOberKenn) {
  if (textutil::rtrim(cOberKenn).empty()) return table::areaByAlias("ISYS");
  if (cEbene.size() != 1 || cEbene[0] < '2' || cEbene[0] > '4') return nullptr;
  std::string upper = textutil::upperAscii(cAlias);
  if (upper.rfind("IKAT", 0) != 0) return nullptr;
  std::string parentAlias = "IKAT" + std::string(1, static_cast<char>(cEbene[0] - 1)) + upper.substr(5);
  table::WorkArea* p = table::areaByAlias(parentAlias);
  if (!p || p->eof() || textutil::rtrim(text(*p, "KENNUNG")) != textutil::rtrim(cOberKenn)) return nullptr;
  return p;
}

}  // namespace

// ============================================================================
// counts
// ============================================================================

long long IS_GetPosNr(std::string_view cAlias, std::string_view cOberKenn) {
  table::WorkArea& a = select(cAlias);
  const std::uint32_t entry = a.recno();
  const int order = a.order();
  long long n = 1;
  if (textutil::rtrim(cOberKenn).empty()) {
    for (a.goTop(); !a.eof(); a.skip(1))
      if (!trimmed(a, "KENNUNG").empty()) ++n;
  } else {
    const std::string key = padTo(a, "OBER_KENN", cOberKenn);
    for (bool ok = seekFirst(a, 2, key); ok && !a.eof(); a.skip(1)) {
      if (text(a, "OBER_KENN") != key) break;
      if (!trimmed(a, "KENNUNG").empty()) ++n;
    }
    a.setOrder(order);
  }
  a.goTo(entry);
  return n;
}

long long IS_AgrPosNr() {
  Gruppe g = elementGroup("IAGR", 3, 3);
  return countGroup(g);
}

long long IS_ArtPosNr() {
  Gruppe g = elementGroup("IART", 5, 5);
  return countGroup(g);
}

long long IS_AgrArtPosNr() {
  Gruppe g = articleGroupGroup(2);
  return countGroup(g);
}

// ============================================================================
// re-sorts
// ============================================================================

int IS_NeuSort(std::string_view cAlias, std::string_view cEbene, std::string_view cOberKenn, std::string_view cPosNr) {
  Gruppe g;
  g.a = &select(cAlias);
  g.key = padTo(*g.a, "EBENE", cEbene) + padTo(*g.a, "OBER_KENN", cOberKenn);
  g.keyOf = [](table::WorkArea& a) {
    // A blank record (kennung empty) belongs to no group.
    return trimmed(a, "KENNUNG").empty() ? std::string() : text(a, "EBENE") + text(a, "OBER_KENN");
  };
  g.countOrder = g.sortOrder = 3;
  g.holder = levelHolder(cAlias, cEbene, cOberKenn);
  return resortGroup(g, cPosNr);
}

int IS_AgrSort(std::string_view cPosNr) {
  Gruppe g = elementGroup("IAGR", 3, 3);
  return resortGroup(g, cPosNr);
}

int IS_ArtSort(std::string_view cPosNr) {
  Gruppe g = elementGroup("IART", 5, 5);
  return resortGroup(g, cPosNr);
}

int IS_AgrArtSort(std::string_view cPosNr) {
  Gruppe g = articleGroupGroup(2);
  return resortGroup(g, cPosNr);
}

}  // namespace qx::shop

namespace {

using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(IS_GetPosNr) { return Value(qx::shop::IS_GetPosNr(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(IS_AgrPosNr) { return Value(qx::shop::IS_AgrPosNr()); }
QX_FUNCTION(IS_ArtPosNr) { return Value(qx::shop::IS_ArtPosNr()); }
QX_FUNCTION(IS_AgrArtPosNr) { return Value(qx::shop::IS_AgrArtPosNr()); }
QX_FUNCTION(IS_NeuSort) {
  return Value(qx::shop::IS_NeuSort(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3])));
}
QX_FUNCTION(IS_AgrSort) { return Value(qx::shop::IS_AgrSort(textOr(args[0]))); }
QX_FUNCTION(IS_ArtSort) { return Value(qx::shop::IS_ArtSort(textOr(args[0]))); }
QX_FUNCTION(IS_AgrArtSort) { return Value(qx::shop::IS_AgrArtSort(textOr(args[0]))); }

}  // namespace
