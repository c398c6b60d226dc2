// Copy of the articles and groups of a catalogue element (see kopie.h).
#include "basics/shop/kopie.h"

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "basics/shop/kern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::shop {

namespace {

std::string htmlOf(table::WorkArea& a) {
  const long long link = static_cast<long long>(number(a, "SNRHTML"));
  if (link < 1 || !table::areaByAlias("IDBT")) return {};
  return DBTRead(link, "IDBT");
}

// Appends a copy of the current record of `source` to `target` and leaves
// it current and locked; the caller sets the new keys, then finish().
void appendCopy(table::WorkArea& target, table::WorkArea& source) {
  table::selectArea(target.number());
  satzadd();
  SATZCOPY(source.alias());
}

// The new identifier, the memo chain of the HTML text, the release.
void finish(table::WorkArea& target, std::string_view memoWord, const std::string& html) {
  writeRecordKennung(target);
  long long link = 0;
  if (table::areaByAlias("IDBT") && !html.empty())
    link = dbtwrite(0, "IDBT", std::string(memoWord) + " " + trimmed(target, "KENNUNG"), html);
  if (hasField(target, "SNRHTML")) target.put("SNRHTML", Value(link));
  target.runlock(target.recno());
}

void copyFile(const std::string& from, const std::string& to) {
  if (!from.empty() && !to.empty()) QXFILECOPY(from, to);
}

// Walks the records of `a` whose field holds exactly the key (sought padded,
// so a key never takes the records of a longer key that begins with it).
template <class F>
void forEachExact(table::WorkArea& a, int order, std::string_view field, const std::string& key, F each) {
  if (textutil::rtrim(key).empty()) return;
  const std::string padded = padTo(a, field, key);
  a.setOrder(order);
  a.goTop();
  if (!a.seek(Value(padded), false)) return;
  while (!a.eof() && text(a, field) == padded) {
    each();
    table::selectArea(a.number());
    a.skip(1);
  }
}

void copyArticles(const std::string& srcKey, const std::string& newKey) {
  table::WorkArea& art = area("IART");
  table::WorkArea& copy = area("IARTCOPY");
  forEachExact(art, 5, "IKAT_KENN", srcKey, [&] {
    lang::setVariable("cRtfTextAlt", Value(companyIniText(art, "VELKA-ART-RTF-TEXT")));
    const std::string html = htmlOf(art);
    appendCopy(copy, art);
    copy.put("IKAT_KENN", Value(newKey));
    finish(copy, "IART", html);
    lang::setVariable("cRtfTextNeu", Value(companyIniText(copy, "VELKA-ART-RTF-COPYTEXT")));
    copyFile(textVariable("cRtfTextAlt"), textVariable("cRtfTextNeu"));
  });
}

void copyGroups(const std::string& srcKey, const std::string& newKey) {
  table::WorkArea& agr = area("IAGR");
  table::WorkArea& agrCopy = area("IAGRCOPY");
  table::WorkArea& art = area("IART");
  table::WorkArea& artCopy = area("IARTCOPY");
  forEachExact(agr, 3, "IKAT_KENN", srcKey, [&] {
    lang::setVariable("cRtfTextAlt", Value(companyIniText(agr, "VELKA-AGR-RTF-TEXT")));
    const std::string nummer = nextGroupNumber();
    if (nummer.empty()) return;
    const std::string html = htmlOf(agr);
    const std::string srcAgr = text(agr, "AGR");
    appendCopy(agrCopy, agr);
    agrCopy.put("IKAT_KENN", Value(newKey));
    agrCopy.put("AGR", Value(nummer));
    finish(agrCopy, "IAGR", html);
    lang::setVariable("cRtfTextNeu", Value(companyIniText(agrCopy, "VELKA-AGR-RTF-COPYTEXT")));
    // A group without number holds no article (its blank number would
    // take every article held directly by an element).
    forEachExact(art, 6, "AGR", srcAgr, [&] {
      const std::string artHtml = htmlOf(art);
      appendCopy(artCopy, art);
      artCopy.put("AGR", Value(nummer));
      finish(artCopy, "IART", artHtml);
    });
    copyFile(textVariable("cRtfTextAlt"), textVariable("cRtfTextNeu"));
    table::selectArea(agr.number());
  });
}

}  // namespace

int ArtikelAgrCopy(std::string_view cAliasAlt, std::string_view cAliasNeu, std::string_view cDisplay) {
  const char kind = cDisplay.empty() ? ' ' : cDisplay[0];
  if (kind != 'E' && kind != 'G') return 0;
  table::KeepArea keep;
  const std::string srcKey = elementKey(area(cAliasAlt));
  const std::string newKey = elementKey(area(cAliasNeu));
  if (!recordKennung(area(kind == 'E' ? "IARTCOPY" : "IAGRCOPY")) || !recordKennung(area("IARTCOPY"))) {
    QxMsgBox(kKennungZuKurz);
    return 0;
  }
  lang::PrivateScope scope;
  lang::declarePrivate("cRtfTextAlt", Value(""));
  lang::declarePrivate("cRtfTextNeu", Value(""));
  if (kind == 'E')
    copyArticles(srcKey, newKey);
  else
    copyGroups(srcKey, newKey);
  return 0;
}

}  // namespace qx::shop

namespace {

using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(ArtikelAgrCopy) {
  return Value(qx::shop::ArtikelAgrCopy(textOr(args[0]), textOr(args[1]), textOr(args[2])));
}

}  // namespace
