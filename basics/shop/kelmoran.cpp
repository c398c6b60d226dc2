// The group source (see kelmoran.h).
#include "basics/shop/kelmoran.h"

#include <string>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "basics/shop/artikel.h"
#include "basics/shop/kern.h"
#include "basics/shop/posnr.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::shop {

namespace {

// A source field as text: numbers without decimals, texts without
// trailing blanks.
std::string sourceText(table::WorkArea& a, std::string_view field) {
  if (!hasField(a, field)) return {};
  const Value v = a.get(field);
  if (v.isNumber()) return std::to_string(v.asInt());
  return v.isText() ? textutil::rtrim(v.text()) : std::string();
}

// The group of the sub-group under the element: IAGR stands on it when
// found.  Keys are compared whole, so sub-group "1" is not "12".
bool findGroup(const std::string& ugr, const std::string& kenn) {
  table::WorkArea& iagr = area("IAGR");
  const int before = iagr.order();
  iagr.setOrder(4);
  const bool found = iagr.seek(Value(padTo(iagr, "KELMORAN", ugr) + kenn), false) && !iagr.eof() &&
                     trimmed(iagr, "KELMORAN") == ugr && trimmed(iagr, "IKAT_KENN") == kenn;
  iagr.setOrder(before);
  return found;
}

// The article inside the group: IART stands on it when found.
bool findArticleInGroup(const std::string& agr, const std::string& artnr) {
  table::WorkArea& iart = area("IART");
  const int before = iart.order();
  iart.setOrder(2);
  const bool found = iart.seek(Value(agr + artnr), false) && !iart.eof() && text(iart, "AGR") == agr &&
                     trimmed(iart, "ARTNR") == artnr;
  iart.setOrder(before);
  return found;
}

bool groupHasArticles(const std::string& agr) {
  table::WorkArea& iart = area("IART");
  const int before = iart.order();
  iart.setOrder(2);
  const bool found = iart.seek(Value(agr), false) && !iart.eof() && text(iart, "AGR") == agr;
  iart.setOrder(before);
  return found;
}

// AINFO on the sub-group's record ("U" + number in order 2), or at end of
// file when it has none.
table::WorkArea* subGroupInfo(const std::string& ugr) {
  table::WorkArea* ainfo = table::areaByAlias("AINFO");
  if (!ainfo) return nullptr;
  const int before = ainfo->order();
  ainfo->setOrder(2);
  ainfo->seek(Value("U" + ugr), false);
  ainfo->setOrder(before);
  return ainfo->eof() ? nullptr : ainfo;
}

void createGroup(table::WorkArea& kdef, const std::string& ugr, const std::string& kenn, const std::string& agr) {
  table::WorkArea& iagr = select("IAGR");
  satzadd();
  iagr.put("AGR", Value(agr));
  iagr.put("IKAT_KENN", Value(kenn));
  iagr.put("KELMORAN", Value(ugr));
  iagr.put("KELM_SNR", Value(static_cast<long long>(kdef.recno())));
  if (table::WorkArea* info = subGroupInfo(ugr)) {
    const std::string name = hasField(*info, "NAME") ? textutil::rtrim(text(*info, "NAME")) : std::string();
    iagr.put("ARTGRBEZ", Value(name.substr(0, std::min<std::size_t>(name.size(), 60))));
    iagr.put("ARTGRBEZ2", Value(name.size() > 60 ? name.substr(60) : std::string()));
    iagr.put("BILDNAME", Value(sourceText(*info, "BILDNR")));
    const std::string tz = sourceText(*info, "TZ_NR");
    iagr.put("ZEICHNAME", Value(tz.substr(0, std::min<std::size_t>(tz.size(), 12))));
    const auto kette = static_cast<std::int64_t>(number(*info, "SNRKATALOG"));
    if (kette > 0 && table::areaByAlias("DBTALLE")) iagr.put("ARTGRTEXT", Value(DBTRead(kette, "DBTALLE")));
  }
  iagr.runlock(iagr.recno());
}

}  // namespace

int is_kelmoran() {
  table::WorkArea& kdef = area("KDEF");
  table::WorkArea& art = area("ART");
  const std::string artnr = sourceText(kdef, "HL_NR");
  const std::string ugr = sourceText(kdef, "U_GR");
  const std::string kenn = textVariable("cIKatKenn");
  if (artnr.empty() || (!masterFoundIn(art, 1, artnr) && !masterFoundIn(art, 2, artnr))) {
    QxMsgBox(artnr + kKelmoranNichtGefunden);
    return 0;
  }
  // Two clerks switching articles of one sub-group under one element: the
  // counter record is held while the group is sought, made, filled and
  // perhaps removed, so neither makes a second group nor removes the
  // other's.
  if (!ensureCounterRecord()) return 0;
  table::WorkArea& sys = area("ISYS");
  if (sys.eof() || sys.recno() == 0) sys.goTop();
  RecordLock lock(sys);
  if (!lock.held()) return 0;
  // What another clerk wrote before the lock was had is read from here on:
  // the tables and their index pages (a refresh alone keeps the index
  // pages, and the group's seek would miss the other clerk's new group).
  area("IAGR").skip(0);
  area("IART").skip(0);
  if (!findGroup(ugr, kenn)) {
    const std::string agr = nextGroupNumber();
    if (agr.empty()) return 0;
    createGroup(kdef, ugr, kenn, agr);
  }
  const std::string agr = text(area("IAGR"), "AGR");
  table::WorkArea& iart = select("IART");
  if (!findArticleInGroup(agr, artnr)) {
    satzadd();
    iart.put("ARTNR", Value(artnr));
    iart.put("AGR", Value(agr));
    iart.put("ARTBEZ", art.get("SORTE").isText() ? art.get("SORTE") : Value(""));
    if (art.get("VK").isNumber()) iart.put("VK", art.get("VK"));
    // The unit goes where the article editor keeps it.
    if (hasField(art, "EH") && hasField(iart, "EH")) iart.put("EH", Value(text(art, "EH")));
    iart.put("IKAT_KENN", Value(kenn));
    iart.runlock(iart.recno());
  } else {
    deleteCurrent(iart);
  }
  if (!groupHasArticles(agr) && findGroup(ugr, kenn)) {
    table::WorkArea& iagr = select("IAGR");
    deleteCurrent(iagr);
  }
  return 0;
}

int is_VorhKelmoran() {
  table::WorkArea& kdef = area("KDEF");
  const std::string ugr = sourceText(kdef, "U_GR");
  if (!findGroup(ugr, textVariable("cIKatKenn"))) return 1;
  return findArticleInGroup(text(area("IAGR"), "AGR"), sourceText(kdef, "HL_NR")) ? 0 : 1;
}

}  // namespace qx::shop

namespace {

using qx::lang::Value;

QX_FUNCTION(is_kelmoran) { return Value(qx::shop::is_kelmoran()); }
QX_FUNCTION(is_VorhKelmoran) { return Value(qx::shop::is_VorhKelmoran()); }

}  // namespace
