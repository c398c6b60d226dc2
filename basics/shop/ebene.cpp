// Lists, kind guard and deletion of catalogue elements (see ebene.h).  The
// search list QXSUCHE belongs to the classic masks above this folder and is
// called by name.
#include "basics/shop/ebene.h"

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "basics/shop/kern.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::shop {

namespace {

// Seeks the padded key in the order; true when the area stands on a record
// whose field holds exactly the key.
bool seekExact(table::WorkArea& a, int order, std::string_view field, std::string_view key) {
  if (textutil::rtrim(key).empty()) return false;
  const std::string padded = padTo(a, field, key);
  a.setOrder(order);
  return a.seek(Value(padded), false) && !a.eof() && text(a, field) == padded;
}

// Deletes every record of the area whose field holds the key, seeking
// afresh after each deletion (a blanked record leaves the key range).  The
// index changes go in batches; before waiting for a record another clerk
// holds, the batch ends (that clerk may be waiting for the indexes).
void deleteAll(table::WorkArea& a, int order, std::string_view field, std::string_view key) {
  table::KeepArea keep;
  table::selectArea(a.number());
  table::IndexBatch batch(&a);
  while (seekExact(a, order, field, key)) {
    const std::uint32_t r = a.recno();
    batch.step();
    if (!a.rlock(r)) {
      batch.pause();
      if (!satzlock()) break;
    }
    delsatz();
    a.runlock(r);
  }
}

// The element of level n (its area standing on it) and everything below it.
void deleteElement(int n) {
  table::WorkArea& level = area("IKAT" + std::to_string(n));
  const std::string kennung = text(level, "KENNUNG");
  if (n < 4 && !textutil::rtrim(kennung).empty()) {
    table::WorkArea& child = area("IKAT" + std::to_string(n + 1));
    while (seekExact(child, 2, "OBER_KENN", kennung)) {
      const std::uint32_t r = child.recno();
      deleteElement(n + 1);
      child.goTo(r);
      if (text(child, "OBER_KENN") == padTo(child, "OBER_KENN", kennung)) break;
    }
  }
  table::selectArea(level.number());
  IS_DELART(level.alias());
  deleteCurrent(level);
}

}  // namespace

// ============================================================================
// lists of an element
// ============================================================================

int is_DefArt(std::string_view cArt, std::string_view cAlias) {
  if (cArt != "E" && cArt != "G") return 0;
  lang::PrivateScope scope;
  const std::string key = elementKey(area(cAlias));
  lang::declarePrivate("cIKatKenn", Value(key));
  lang::declarePrivate("cIKatAlias", Value(std::string(cAlias)));
  const bool articles = cArt == "E";
  table::WorkArea& t = select(articles ? "IART" : "IAGR");
  t.setOrder(articles ? 5 : 3);
  t.goTop();
  t.seek(Value(padTo(t, "IKAT_KENN", key)), false);
  lang::callFunction("QXSUCHE", {Value(articles ? "VELKA ART GET" : "VELKA AGR GET")});
  table::WorkArea& after = area(articles ? "IART" : "IAGR");
  {
    table::KeepArea keep;
    const int order = after.order();
    const std::uint32_t r = after.recno();
    const bool holds = seekExact(after, articles ? 4 : 3, "IKAT_KENN", key);
    after.setOrder(order);
    after.goTo(r);
    lang::setVariable("cRetWert", Value(holds ? "" : std::string(kEofMarker)));
  }
  if (!articles) lang::setVariable("cStufe", Value(" "));
  return 0;
}

// ============================================================================
// kind guard
// ============================================================================

int IS_CheckEbene(std::string_view cAlias, std::string_view cNextAlias) {
  table::KeepArea keep;
  table::WorkArea& level = area(cAlias);
  const std::string stored = text(level, "DISPLAY");
  if (textVariable("cGruppe") == stored) return 0;
  const std::string kind = textutil::rtrim(stored);
  bool holds = false;
  if (kind == "U") {
    if (table::WorkArea* next = table::areaByAlias(cNextAlias)) {
      const int order = next->order();
      const std::uint32_t r = next->recno();
      holds = seekExact(*next, 2, "OBER_KENN", text(level, "KENNUNG"));
      next->setOrder(order);
      if (!holds) next->goTo(r);
    }
  } else if (kind == "G") {
    holds = seekExact(area("IAGR"), 3, "IKAT_KENN", elementKey(level));
  } else if (kind == "E") {
    holds = seekExact(area("IART"), 4, "IKAT_KENN", elementKey(level));
  }
  if (!holds) return 0;
  QxMsgBox(kKindGuardMessage);
  return 2;
}

// ============================================================================
// deletion
// ============================================================================

int IS_DELART(std::string_view cAlias) {
  table::WorkArea& level = area(cAlias);
  const std::string key = elementKey(level);
  if (!textutil::rtrim(text(level, "KENNUNG")).empty()) {
    table::WorkArea& art = area("IART");
    deleteAll(art, 4, "IKAT_KENN", key);
    table::WorkArea& agr = select("IAGR");
    while (seekExact(agr, 3, "IKAT_KENN", key)) {
      const std::uint32_t r = agr.recno();
      // A group without number holds no article: its blank agr would match
      // every article held directly by an element.
      const std::string nummer = text(agr, "AGR");
      if (!textutil::rtrim(nummer).empty()) deleteAll(art, 6, "AGR", nummer);
      table::selectArea(agr.number());
      agr.goTo(r);
      deleteCurrent(agr);
      agr.goTo(r);
      if (text(agr, "IKAT_KENN") == padTo(agr, "IKAT_KENN", key)) break;
    }
  }
  select(cAlias);
  return 0;
}

int IS_LoeschGruppe(int nEbene) {
  if (nEbene < 1 || nEbene > 4) return 0;
  deleteElement(nEbene);
  select("IKAT" + std::to_string(nEbene));
  return 0;
}

// ============================================================================
// lists over an outside level table, closing a gap
// ============================================================================

std::string IS_Say(int nKey) {
  table::WorkArea* menu = table::areaByAlias("MENU");
  const std::uint32_t menuRec = menu ? menu->recno() : 0;
  if (nKey == 1) {
    table::WorkArea& ikat = area("IKAT");
    const std::string next = text(ikat, "NEXTLEVEL");
    const char second = next.size() > 1 ? next[1] : ' ';
    if (second == ' ' || second == '1') {
      const bool articles = second == '1';
      const std::string key = lang::formatNumber(number(ikat, "GR_NR"), 5, 0);
      QXSEEK(articles ? "IART" : "IAGR", 1, Value(key), Value(""), 1);
      select(articles ? "IART" : "IAGR");
      lang::callFunction("QXSUCHE", {Value(articles ? "VELKA ART SAY" : "VELKA AGR SAY")});
    }
  }
  if (menu) QXGOTO("MENU", menuRec);
  return {};
}

int IS_Loesch(std::string_view cAlias) {
  table::WorkArea& a = select(cAlias);
  const std::uint32_t r = a.recno(), n = a.lastRec();
  a.setOrder(1);
  for (std::uint32_t i = r + 1; i <= n; ++i) {
    const std::string digits = pos4(i);
    a.goTop();
    if (!a.seek(Value(digits), false) || a.eof() || text(a, "POSNR").rfind(digits, 0) != 0) continue;
    if (!lockCurrent(a)) continue;
    a.put("POSNR", Value(pos4(i - 1)));
    a.runlock(a.recno());
  }
  select(cAlias).setOrder(1);
  return 0;
}

}  // namespace qx::shop

namespace {

using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(is_DefArt) { return Value(qx::shop::is_DefArt(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(IS_CheckEbene) { return Value(qx::shop::IS_CheckEbene(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(IS_LoeschGruppe) { return Value(qx::shop::IS_LoeschGruppe(intOr(args[0]))); }
QX_FUNCTION(IS_DELART) { return Value(qx::shop::IS_DELART(textOr(args[0]))); }
QX_FUNCTION(IS_Say) { return Value(qx::shop::IS_Say(intOr(args[0]))); }
QX_FUNCTION(IS_Loesch) { return Value(qx::shop::IS_Loesch(textOr(args[0]))); }

}  // namespace
