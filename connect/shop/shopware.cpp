// The Shopware pre-run: its nine tables, its categories (German paths
// only, shop keys without the level, category pictures), their clean-up,
// the stock of articles and options, and the article-category
// assignments.
//
// Tables (made at level 1 of the categories, under their exact names):
// QXI_ART (ZWIIART: IART's fields and twelve more), QXI_OPT (ZWIIOPT:
// those and ARTKENN), QXI_OPT2, QXI_CRO, QXI_BLD (order on lower(datei)),
// QXI_KBZ, QXI_PBZ, QXI_HST (index file QXI_HST.NTX), QXI_HSZ.
//
// Assignments: per ZWIIART row with an article number, one QXI_CRO row per
// category from its own up to level 1 and a closing "HAUPT" row.  A row
// whose KENNUNG is already written is not written again, so a second pass
// over the rows (the article-group pre-run after the article pre-run)
// adds only the new rows' assignments.
#include <string>

#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/helpers/dateiart.h"
#include "connect/shop/shop.h"
#include "connect/shop/shop_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"

namespace qx::connect::shop {

using namespace intern;

namespace {

void schreibe(table::WorkArea& a, const char* name, const std::string& wert) { a.put(std::string_view(name), Value(wert)); }

Value schluessel(std::initializer_list<const char*> k) {
  Value a = Value::newArray();
  for (const char* s : k) a.arr().items.push_back(Value(s));
  return a;
}

// Is an assignment row of this KENNUNG written already?  The rows of one
// article stand together in ZWIICRO's order on SHOPKENN.
bool zuordnungDa(table::WorkArea& cro, const std::string& shopKenn, const std::string& kennung) {
  const int vorher = table::currentAreaNumber();
  table::selectArea(cro.number());
  const std::string k = textutil::rtrim(shopKenn);
  bool da = false;
  if (!k.empty()) {
    cro.setOrder(1);
    for (cro.seek(Value(k), false); !cro.eof() && textutil::rtrim(feld(cro, "SHOPKENN")) == k && !da; cro.skip(1))
      da = textutil::rtrim(feld(cro, "KENNUNG")) == textutil::rtrim(kennung.substr(0, 40));
  }
  table::selectArea(vorher);
  return da;
}

void zuordnung(const std::string& shopKenn, const std::string& katKenn, const std::string& hauptKat,
               const std::string& kennung) {
  table::WorkArea& cro = *table::areaByAlias("ZWIICRO");
  if (zuordnungDa(cro, shopKenn, kennung)) return;
  const int vorher = table::currentAreaNumber();
  table::selectArea(cro.number());
  satzadd();
  schreibe(cro, "SHOPKENN", shopKenn);
  schreibe(cro, "KATKENN", katKenn);
  schreibe(cro, "HAUPTKAT", hauptKat);
  schreibe(cro, "KENNUNG", kennung);
  cro.unlock();
  table::selectArea(vorher);
}

// The reference of the category above ZWIIKAT's current row.
std::string darueber(table::WorkArea& kat) {
  const std::string e = feldTrim(kat, "EBENE");
  const int stufe = e.size() == 1 && e[0] >= '1' && e[0] <= '9' ? e[0] - '0' : 0;
  return std::to_string(stufe - 1) + feld(kat, "OBER_KENN");
}

}  // namespace

int QxCo_VorlaufShopwareZwischendateienErzeugen() {
  table::WorkArea* iart = passTabelle("IART", "Shopware-Zwischendateien erzeugen");
  if (!iart) return 1;
  const std::string v = vorlaufVerz();
  table::Structure art = iart->structure();
  const table::Structure dazu = {{"HARTNR", 'C', 15, 0},   {"SEOTEXT", 'C', 254, 0}, {"MD5TEXT", 'C', 32, 0},
                                 {"ARTGRBEZ", 'C', 50, 0}, {"LANGTEXT", 'M', 10, 0}, {"ELANGTXT", 'M', 10, 0},
                                 {"HAUPTART", 'C', 1, 0},  {"LINKTYPE", 'C', 1, 0},  {"SPRACHE", 'C', 2, 0},
                                 {"SHOPKENN", 'C', 20, 0}, {"KATKENN", 'C', 20, 0},  {"MARKE", 'C', 15, 0}};
  for (const table::FieldDef& f : dazu)
    if (iart->fieldPos(f.name) == 0) art.push_back(f);
  table::Structure opt = art;
  opt.push_back({"ARTKENN", 'C', 20, 0});
  const table::Structure bild = {{"SHOPKENN", 'C', 20, 0}, {"KENNUNG", 'C', 20, 0}, {"DATEI", 'C', 100, 0}};
  struct Tabelle {
    const char* datei;
    const char* alias;
    table::Structure s;
    Value keys;
  };
  const Tabelle tabellen[] = {
      {"QXI_ART.DBF", "ZWIIART", art, schluessel({"IKAT_KENN", kSeoSchluessel})},
      {"QXI_OPT.DBF", "ZWIIOPT", opt, schluessel({"IKAT_KENN", kSeoSchluessel, "ARTNR"})},
      {"QXI_OPT2.DBF", "ZWIIOPT2", {{"SHOPKENN", 'C', 20, 0}, {"OPTKENN", 'C', 20, 0}, {"KENNUNG", 'C', 40, 0}},
       schluessel({"SHOPKENN"})},
      {"QXI_CRO.DBF", "ZWIICRO",
       {{"SHOPKENN", 'C', 20, 0}, {"KATKENN", 'C', 20, 0}, {"HAUPTKAT", 'C', 20, 0}, {"KENNUNG", 'C', 40, 0}},
       schluessel({"SHOPKENN"})},
      {"QXI_BLD.DBF", "ZWIBLD", bild, schluessel({"lower(datei)"})},
      {"QXI_KBZ.DBF", "ZWIKBZ", bild, Value("")},
      {"QXI_PBZ.DBF", "ZWIPBZ",
       {{"SHOPKENN", 'C', 20, 0}, {"KENNUNG", 'C', 20, 0}, {"DATEI", 'C', 100, 0}, {"HAUPT", 'C', 1, 0}}, Value("")},
      {"QXI_HST.DBF", "ZWIHST",
       {{"SHOPKENN", 'C', 20, 0}, {"KENNUNG", 'C', 20, 0}, {"NAME", 'C', 100, 0}, {"INTERNET", 'C', 100, 0}},
       Value("SHOPKENN")},
      {"QXI_HSZ.DBF", "ZWIHSZ", {{"SHOPKENN", 'C', 20, 0}, {"KENNUNG", 'C', 20, 0}, {"HSTKENN", 'C', 20, 0}},
       Value("")},
  };
  for (const Tabelle& t : tabellen)
    if (!zwischendatei(v + t.datei, t.alias, t.s, t.keys)) return 1;
  return 0;
}

int QxCo_VorlaufShopwareKategorienVorbereiten(int ebene, const std::string& elternAlias, const std::string& pfad) {
  return kategorienVorbereiten(true, ebene, elternAlias, pfad, {});
}

int QxCo_VorlaufShopwareKategorienBereinigen() { return kategorienBereinigen(true); }

int QxCo_VorlaufShopwareLagerbestandVorbereiten(bool neu, const std::string& lager) {
  return lagerbestand(true, neu, lager);
}

int QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten_WeitereEbenen(const std::string& ikatKenn) {
  if (!findeGenau("ZWIIKAT", 1, ikatKenn)) return 0;
  table::WorkArea& kat = *table::areaByAlias("ZWIIKAT");
  table::WorkArea& z = *table::areaByAlias("ZWIIART");
  const std::string artKenn = feld(z, "SHOPKENN"), katKenn = feld(kat, "SHOPKENN");
  zuordnung(artKenn, katKenn, feld(z, "KATKENN"), artKenn + katKenn);
  if (feldTrim(kat, "EBENE") == "1")
    zuordnung(artKenn, "", feld(z, "KATKENN"), artKenn + "HAUPT");
  else
    QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten_WeitereEbenen(darueber(kat));
  return 0;
}

int QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten() {
  const char* const wer = "Artikel-Kategorie-Zurodnungen vorbereiten";
  const std::string datei = vorlaufVerz() + "QXI_KAT.DBF";
  if (Qxfile(datei)) {
    closedbf("ZWIIKAT");
    if (!katOeffnen(true)) {
      fehler("Vorlauf: Artikel-Kategorie-Zurodnungen vorbereiten - Kategorien-Datei kann nicht ge\x94" "ffnet werden!");
      return 1;
    }
  }
  table::WorkArea* kat = passTabelle("ZWIIKAT", wer);
  table::WorkArea* z = passTabelle("ZWIIART", wer);
  if (!kat || !z || !passTabelle("ZWIICRO", wer)) return 1;
  fortschrittPhase(z->lastRec(), "Artikel-Kategorie-Zuordnungen erstellen");
  const int vorher = table::currentAreaNumber();
  table::selectArea(z->number());
  z->setOrder(0);
  for (z->goTop(); !z->eof(); table::selectArea(z->number()), z->skip(1)) {
    fortschrittWeiter();
    if (feldTrim(*z, "ARTNR").empty()) continue;
    if (!findeGenau("ZWIIKAT", 1, feld(*z, "IKAT_KENN"))) continue;
    const std::string artKenn = feld(*z, "SHOPKENN"), katKenn = feld(*kat, "SHOPKENN");
    zuordnung(artKenn, katKenn, katKenn, artKenn + katKenn);
    if (feldTrim(*kat, "EBENE") == "1")
      zuordnung(artKenn, "", feld(*z, "KATKENN"), artKenn + "HAUPT");
    else
      QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten_WeitereEbenen(darueber(*kat));
  }
  closedbf("ZWIIKAT");
  table::selectArea(vorher);
  return 0;
}

}  // namespace qx::connect::shop

namespace {
using qx::lang::Value;
using qx::lang::args::logicalOr;
using qx::lang::args::textOr;
namespace s = qx::connect::shop;
QX_FUNCTION(QxCo_VorlaufShopwareZwischendateienErzeugen) {
  return Value(static_cast<long long>(s::QxCo_VorlaufShopwareZwischendateienErzeugen()));
}
QX_FUNCTION(QxCo_VorlaufShopwareKategorienVorbereiten) {
  const int ebene = args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 1;
  return Value(static_cast<long long>(s::QxCo_VorlaufShopwareKategorienVorbereiten(ebene, textOr(args[1]), textOr(args[2]))));
}
QX_FUNCTION(QxCo_VorlaufShopwareKategorienBereinigen) {
  return Value(static_cast<long long>(s::QxCo_VorlaufShopwareKategorienBereinigen()));
}
// The sub-category test and the deletion are those of the generic clean-up.
QX_FUNCTION(QxCo_VorlaufShopwareKategorienBereinigenVorhanden) {
  return Value(static_cast<long long>(s::QxCo_VorlaufKategorienBereinigenVorhanden()));
}
QX_FUNCTION(QxCo_VorlaufShopwareKategorienBereinigenLoeschen) {
  return Value(static_cast<long long>(s::QxCo_VorlaufKategorienBereinigenLoeschen()));
}
QX_FUNCTION(QxCo_VorlaufShopwareLagerbestandVorbereiten) {
  return Value(static_cast<long long>(s::QxCo_VorlaufShopwareLagerbestandVorbereiten(logicalOr(args[0], true), textOr(args[1]))));
}
QX_FUNCTION(QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten) {
  return Value(static_cast<long long>(s::QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten()));
}
QX_FUNCTION(QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten_WeitereEbenen) {
  return Value(static_cast<long long>(s::QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten_WeitereEbenen(textOr(args[0]))));
}
// The category test of an article is the generic one.
QX_FUNCTION(QxCo_VorlaufShopwareArtikelKategorieVorhanden) {
  return Value(static_cast<long long>(s::QxCo_VorlaufArtikelKategorieVorhanden()));
}
}  // namespace
