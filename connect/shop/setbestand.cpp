// The stock of set articles: per product number of QXI_ZART (IZART, record
// order) one row in VORLAUF\QXI_LAGS.DBF (ZWIILAG), the available stock
// (BESTAND - ABMENGE) of its article, or the smaller one of the two
// articles of a set.  Three notations:
//
//   generic    "4711+4712", a quantity after "*" cut off; a leading "#"
//              seeks the article master's order 1, the others its
//              article order (QXI_SHOP.INI [PARAMETER] Artikel-Index).
//   Shopware   "4711_4712", "_ME_" and what follows cut off, a leading
//   (SW)       "." stands for "#".
//   Shopware   "_ME_" read as ".ME."; each part cut before ".ME.", then
//   (store)    before "$" or else ".XYZ.", a leading "." for "#"; with a
//              store named, the stock of LAGER (article number in the
//              width of ART's, then the store), 0 when it has none.
//
// An article number is found only as itself: "4711" does not stand for
// "47110" when the master has no 4711.  A product number whose article (or
// one of whose two articles) is not in the master gets no row; the first
// row of a product number wins.  Without ART (or LAGER for a store)
// nothing is written and the answer is 1 after a log line naming it.
// QXI_ZART is opened through the catalogue when it is not open yet, and
// closed again only then.
#include <algorithm>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "connect/shop/shop.h"
#include "connect/shop/shop_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"

namespace qx::connect::shop {

using namespace intern;

namespace {

enum class Art { Generisch, Sw, Shopware };

std::string vor(const std::string& s, std::string_view marke) {
  const std::size_t p = s.find(marke);
  return p == std::string::npos ? s : s.substr(0, p);
}

std::string punktAlsRaute(std::string s) {
  if (!s.empty() && s[0] == '.') s[0] = '#';
  return s;
}

std::string reduziere(Art art, const std::string& teil) {
  switch (art) {
    case Art::Generisch: return vor(teil, "*");
    case Art::Sw: return punktAlsRaute(vor(teil, "_ME_"));
    case Art::Shopware: {
      std::string s = vor(teil, ".ME.");
      s = s.find('$') != std::string::npos ? vor(s, "$") : vor(s, ".XYZ.");
      return punktAlsRaute(s);
    }
  }
  return teil;
}

struct Lauf {
  Art art;
  int order;
  std::string lager;
  table::WorkArea* artTab;

  // Finds the article in ART (order 1 for a leading "#"); its available
  // stock, from LAGER for a store (0 when the store has none of it).
  bool verfuegbar(const std::string& artnr, double& menge) {
    if (!findeGenau("ART", !artnr.empty() && artnr[0] == '#' ? 1 : order, artnr)) return false;
    menge = lagerMenge(*artTab, artnr, lager, true);
    return true;
  }
};

int setBestand(Art art, const std::string& lager) {
  const char* const wer = "Lagerbestand Set-Artikel vorbereiten";
  const Value idx = INIFindNum(INIRead("QXI_SHOP.INI"), Value("PARAMETER"), "Artikel-Index");
  const std::string datei = vorlaufVerz() + "QXI_LAGS.DBF";
  protokoll("Vorbereitung Lagerbest\x84nde gestartet");
  table::WorkArea* artTab = passTabelle("ART", wer);
  if (!artTab || (!lager.empty() && !passTabelle("LAGER", wer))) return 1;
  if (!zwischendatei(datei, "ZWIILAG",
                     {{"ARTNR", 'C', 100, 0}, {"BESTAND", 'N', 14, 4}, {"KENNUNG", 'C', 100, 0}, {"SHOPKENN", 'C', 100, 0}},
                     Value("SHOPKENN"))) {
    fehler("Vorlauf: Zwischendatei kann nicht erzeugt werden!");
    return 1;
  }
  table::WorkArea& lag = *table::areaByAlias("ZWIILAG");
  const bool offen = table::areaByAlias("IZART") != nullptr;
  if (!offen) opendbf("QXI_ZART", "IZART");
  table::WorkArea* z = passTabelle("IZART", wer);
  if (!z) {
    closedbf("ZWIILAG");
    return 1;
  }
  Lauf lauf{art, idx.isNumber() && idx.asInt() > 0 ? static_cast<int>(idx.asInt()) : 1, lager, artTab};
  fortschrittPhase(z->lastRec(), "Vorbereitung: Lagerbest\x84nde");
  const char* trenner = art == Art::Generisch ? "+" : "_";
  const int vorher = table::currentAreaNumber();
  table::selectArea(z->number());
  z->setOrder(0);
  for (z->goTop(); !z->eof(); table::selectArea(z->number()), z->skip(1)) {
    fortschrittWeiter();
    const std::string nummer = feld(*z, "ARTNR");
    if (textutil::trim(nummer).empty()) continue;
    std::string text = textutil::rtrim(nummer);
    if (art == Art::Shopware) text = textutil::replaceAll(text, "_ME_", ".ME.");
    double bestand = 0;
    const std::size_t p = text.find(trenner);
    if (p != std::string::npos) {
      double b1 = 0, b2 = 0;
      if (!lauf.verfuegbar(reduziere(art, text.substr(0, p)), b1) ||
          !lauf.verfuegbar(reduziere(art, text.substr(p + 1)), b2))
        continue;
      bestand = b1 < b2 ? b1 : b2;
    } else if (!lauf.verfuegbar(reduziere(art, text), bestand)) {
      continue;
    }
    if (findeGenau("ZWIILAG", 1, nummer)) continue;
    table::selectArea(lag.number());
    satzadd();
    lag.put("BESTAND", Value(bestand));
    for (const char* f : {"ARTNR", "KENNUNG", "SHOPKENN"}) lag.put(std::string_view(f), Value(nummer));
    lag.unlock();
  }
  if (!offen) closedbf("IZART");
  closedbf("ZWIILAG");
  table::selectArea(vorher);
  protokoll("Vorbereitung Lagerbest\x84nde beendet");
  return 0;
}

}  // namespace

int QxCo_VorlaufLagerbestandSetArtikelVorbereiten() { return setBestand(Art::Generisch, {}); }
int QxCo_VorlaufLagerbestandSetArtikelVorbereitenSW() { return setBestand(Art::Sw, {}); }
int QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten(const std::string& lager) {
  return setBestand(Art::Shopware, lager);
}

}  // namespace qx::connect::shop

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
namespace s = qx::connect::shop;
QX_FUNCTION(QxCo_VorlaufLagerbestandSetArtikelVorbereiten) {
  return Value(static_cast<long long>(s::QxCo_VorlaufLagerbestandSetArtikelVorbereiten()));
}
QX_FUNCTION(QxCo_VorlaufLagerbestandSetArtikelVorbereitenSW) {
  return Value(static_cast<long long>(s::QxCo_VorlaufLagerbestandSetArtikelVorbereitenSW()));
}
QX_FUNCTION(QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten) {
  return Value(static_cast<long long>(s::QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten(textOr(args[0]))));
}
}  // namespace
