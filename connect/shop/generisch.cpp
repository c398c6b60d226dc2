// The generic shop pre-run: categories (with the clean-up of empty ones),
// articles and the stock of the prepared rows.
//
// Categories: the four levels of the catalogue become VORLAUF\QXI_KAT.DBF
// (ZWIIKAT), depth first, each row with its key across the levels (QXKENN,
// level + kennung), its parent's (QXOKENN), a German and an English web
// path with their digests and the shop keys "KAT"/"enKAT" + level +
// kennung.  A level-1 category whose definition condition is false is left
// out with its subtree; one of DISPLAY "E" is written without its
// sub-categories.  The level-1 call also makes the pass's article and
// picture tables (QXI_ART, QXI_BLD) and so starts the pass: when they
// cannot be made, the pass has no tables and the function answers 1.
//
// The clean-up blanks, from level 4 up, every category that no article row
// names and (levels 3 to 1) no row names as its parent, and packs the
// table; when the packed table cannot be opened again or still holds blank
// rows, that is logged and the answer is 1, as the compare would send the
// blank rows.
//
// Articles: one ZWIIART row per article of IART that the condition selects,
// its category's paths + "/" + its cleaned description, its picture (a
// drawing alone becomes the picture) and a ZWIBLD row for a drawing beside
// a picture, the long descriptions of QXDEFINITION.INI [ARTIKEL]
// BESCHREIBUNG-DE / -EN.  Without VORLAUF\QXI_KAT.DBF every row is written
// without category, and the answer is 1 after a log line naming the file.
//
// Stock: one QXI_LAG row per shop key of ZWIIART whose article number is
// in ART, the first writer of a key wins.  Without ART open nothing is
// written, the answer is 1 after a log line naming the alias.
#include <algorithm>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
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

const char* const kKeinZwischen = "Vorlauf: Zwischendatei kann nicht erzeugt werden!";

table::Structure katStruktur(bool shopware) {
  if (shopware)
    return {{"KENNUNG", 'C', 10, 0}, {"OBER_KENN", 'C', 10, 0}, {"BEZ", 'C', 30, 0},      {"POSNR", 'C', 5, 0},
            {"EBENE", 'C', 1, 0},    {"BILDNAME", 'C', 20, 0},  {"QXKENN", 'C', 11, 0},   {"QXOKENN", 'C', 11, 0},
            {"SEOTEXT", 'C', 254, 0}, {"MD5TEXT", 'C', 32, 0},  {"SHOPKENN", 'C', 20, 0}};
  return {{"KENNUNG", 'C', 10, 0},  {"OBER_KENN", 'C', 10, 0}, {"BEZ", 'C', 30, 0},      {"POSNR", 'C', 5, 0},
          {"EBENE", 'C', 1, 0},     {"BILDNAME", 'C', 20, 0},  {"QXKENN", 'C', 11, 0},   {"QXOKENN", 'C', 11, 0},
          {"SEOTEXT", 'C', 254, 0}, {"MD5TEXT", 'C', 32, 0},   {"SEOTEXE", 'C', 254, 0}, {"MD5TEXE", 'C', 32, 0},
          {"SHOPKENN", 'C', 20, 0}, {"SHOPKENG", 'C', 20, 0},  {"E_BEZ", 'C', 30, 0},    {"TOP_JN", 'C', 1, 0},
          {"PROMO_JN", 'C', 1, 0},  {"START_JN", 'C', 1, 0}};
}

void schreibe(table::WorkArea& a, const char* name, const std::string& wert) { a.put(std::string_view(name), Value(wert)); }

std::string klein(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// What one category pre-run call carries down its levels.
struct KatLauf {
  bool shopware;
  Bedingung bedingung;
  std::string quelle, ziel;  // the picture folders of the Shopware variant
};

// The Shopware variant's picture of the category row just written: one
// ZWIBLD row per picture file, the file copied from QUELLE to ZIEL, and a
// ZWIKBZ row with the picture row's keys.  A name with a folder part is
// refused with a log line: it would become a copy path outside the folders.
void kategorieBild(KatLauf& lauf, table::WorkArea& kat, const std::string& bildname) {
  if (bildname.empty()) return;
  if (!bildnameErlaubt(bildname)) {
    fehler("Vorlauf: Kategorien vorbereiten - Bildname mit Ordnerangabe abgelehnt: " + bildname + " (Kategorie " +
           textutil::rtrim(feld(kat, "KENNUNG")) + ")");
    return;
  }
  const std::string name = klein(bildname);
  table::WorkArea* bld = table::areaByAlias("ZWIBLD");
  table::WorkArea* kbz = table::areaByAlias("ZWIKBZ");
  if (!bld || !kbz) return;
  if (!findeGenau("ZWIBLD", 1, name)) {
    const std::string kenn = feld(kat, "SHOPKENN") + "1";
    table::selectArea(bld->number());
    satzadd();
    schreibe(*bld, "SHOPKENN", kenn);
    schreibe(*bld, "KENNUNG", kenn);
    schreibe(*bld, "DATEI", name);
    bld->unlock();
  }
  if (!lauf.quelle.empty()) QXFILECOPY(lauf.quelle + name, lauf.ziel + name);
  table::selectArea(kbz->number());
  satzadd();
  SATZCOPY("ZWIBLD");
  kbz->unlock();
}

// One level of the category pre-run; false when the condition failed.
bool kategorienEbene(KatLauf& lauf, int ebene, table::WorkArea* eltern, const std::string& de, const std::string& en) {
  table::WorkArea* t = table::areaByAlias("IKAT" + std::to_string(ebene));
  if (!t) return true;
  table::WorkArea& kat = *table::areaByAlias("ZWIIKAT");
  const bool englisch = !lauf.shopware && t->fieldPos("E_BEZ") != 0;
  const std::string elternKenn = eltern ? feld(*eltern, "KENNUNG") : std::string();
  table::selectArea(t->number());
  if (ebene == 1) {
    t->setOrder(1);
    t->goTop();
  } else {
    t->setOrder(2);
    t->seek(Value(elternKenn));
  }
  while (!t->eof()) {
    if (ebene == 1) {
      fortschrittWeiter();
      table::selectArea(t->number());
      const bool ja = lauf.bedingung.erfuellt();
      if (lauf.bedingung.fehler()) return false;
      if (!ja) {
        table::selectArea(t->number());
        t->skip(1);
        continue;
      }
    } else if (feld(*t, "OBER_KENN") != elternKenn) {
      break;
    }
    const std::string segment = de + "/" + QxCo_VorlaufSeoTextSonderzeichen(feld(*t, "BEZ"));
    const std::string pfad =
        lauf.shopware ? QxCo_VorlaufShopwareSeoTextVorhanden(segment) : QxCo_VorlaufSeoTextVorhanden(segment, "D");
    std::string pfadE;
    if (englisch) {
      const std::string name = feldTrim(*t, "E_BEZ").empty() ? feld(*t, "BEZ") : feld(*t, "E_BEZ");
      pfadE = QxCo_VorlaufSeoTextVorhanden(en + "/" + QxCo_VorlaufSeoTextSonderzeichen(name), "E");
    }
    table::selectArea(kat.number());
    satzadd();
    SATZCOPY(t->alias());
    const std::string stufe = feld(kat, "EBENE"), kenn = feld(kat, "KENNUNG");
    schreibe(kat, "QXKENN", stufe + kenn);
    if (ebene > 1) schreibe(kat, "QXOKENN", std::to_string(ebene - 1) + feld(kat, "OBER_KENN"));
    schreibe(kat, "SEOTEXT", pfad);
    schreibe(kat, "MD5TEXT", seoMd5(pfad));
    if (lauf.shopware) {
      schreibe(kat, "SHOPKENN", "KAT" + kenn);
    } else {
      schreibe(kat, "SEOTEXE", pfadE);
      schreibe(kat, "MD5TEXE", seoMd5(pfadE));
      schreibe(kat, "SHOPKENN", "KAT" + stufe + kenn);
      schreibe(kat, "SHOPKENG", "enKAT" + stufe + kenn);
    }
    kat.unlock();
    if (lauf.shopware) kategorieBild(lauf, kat, textutil::rtrim(feld(*t, "BILDNAME")));
    table::selectArea(t->number());
    if (ebene < 4 && feld(*t, "DISPLAY") != "E" && !kategorienEbene(lauf, ebene + 1, t, pfad, pfadE)) return false;
    table::selectArea(t->number());
    t->skip(1);
  }
  return true;
}

}  // namespace

int intern::kategorienVorbereiten(bool shopware, int ebene, const std::string& elternAlias, const std::string& de,
                                  const std::string& en) {
  if (ebene < 1 || ebene > 4) return 0;
  table::WorkArea* t = table::areaByAlias("IKAT" + std::to_string(ebene));
  if (!t) return 0;
  KatLauf lauf{shopware, Bedingung(definitionFeld("BEDINGUNG1")), {}, {}};
  if (shopware) {
    const Value ini = INIRead(datenVerz() + "QXDEFINITION.INI");
    lauf.quelle = INIFindBS(ini, Value("KATEGORIEN"), "QUELLE");
    lauf.ziel = INIFindBS(ini, Value("KATEGORIEN"), "ZIEL");
  }
  if (ebene > 1) {
    table::WorkArea* eltern = table::areaByAlias(elternAlias);
    if (!eltern || !table::areaByAlias("ZWIIKAT")) return 0;
    return kategorienEbene(lauf, ebene, eltern, de, en) ? 0 : 1;
  }
  if ((shopware ? QxCo_VorlaufShopwareZwischendateienErzeugen() : QxCo_LaufVorlaufZwischendateienErzeugen()) != 0) {
    fehler(kKeinZwischen);
    return 1;
  }
  protokoll("Vorbereitung Kategorien gestartet");
  const std::string datei = vorlaufVerz() + definitionFeld("DATEINAME");
  if (!zwischendatei(datei, "ZWIIKAT", katStruktur(shopware), katSchluessel(shopware))) {
    fehler(kKeinZwischen);
    return 1;
  }
  fortschrittPhase(t->lastRec(), "Vorbereitung: Kategorien");
  const int vorher = table::currentAreaNumber();
  const bool ok = kategorienEbene(lauf, 1, nullptr, "de", "en");
  table::selectArea(vorher);
  if (!ok) {
    fehler("Vorlauf: Kategorien vorbereiten - Bedingung kann nicht ausgewertet werden: " + lauf.bedingung.text());
    closedbf("ZWIIKAT");
    return 1;
  }
  protokoll("Vorbereitung Kategorien beendet");
  closedbf("ZWIIKAT");
  return 0;
}

int QxCo_VorlaufKategorienVorbereiten(int ebene, const std::string& elternAlias, const std::string& de,
                                      const std::string& en) {
  return kategorienVorbereiten(false, ebene, elternAlias, de, en);
}

int QxCo_VorlaufKategorienBereinigenVorhanden() {
  table::WorkArea& kat = satz::areaOf("ZWIIKAT", "QXSEEK");
  const int vorher = table::currentAreaNumber();
  const int order = kat.order();
  const std::uint32_t recno = kat.recno();
  const bool eof = kat.eof();
  const bool hatKinder = findeGenau("ZWIIKAT", 3, feld(kat, "KENNUNG"));
  table::selectArea(kat.number());
  kat.setOrder(order);
  kat.goTo(eof ? kat.lastRec() + 1 : recno);
  table::selectArea(vorher);
  return hatKinder ? 0 : 1;
}

int QxCo_VorlaufKategorienBereinigenLoeschen() {
  Value liste;
  if (!lang::tryGetVariable("aLoeschen", liste) || !liste.isArray()) return 0;
  table::WorkArea& kat = satz::areaOf("ZWIIKAT", "DBGOTO");
  const int vorher = table::currentAreaNumber();
  table::selectArea(kat.number());
  for (const Value& r : liste.arr().items) {
    if (!r.isNumber()) continue;
    kat.goTo(static_cast<std::uint32_t>(r.asInt()));
    if (kat.eof() || !satzlock()) continue;
    delsatz();
    kat.unlock();
  }
  table::selectArea(vorher);
  return 0;
}

int intern::kategorienBereinigen(bool shopware) {
  table::WorkArea* kat = passTabelle("ZWIIKAT", "Kategorien bereinigen");
  if (!kat || !passTabelle("ZWIIART", "Kategorien bereinigen")) return 1;
  lang::PrivateScope scope;
  lang::declarePrivate("aLoeschen", Value::newArray());
  const int vorher = table::currentAreaNumber();
  for (const char* stufe : {"4", "3", "2", "1"}) {
    Value liste = Value::newArray();
    table::selectArea(kat->number());
    kat->setOrder(1);
    kat->seek(Value(stufe));
    while (!kat->eof() && feld(*kat, "EBENE") == stufe) {
      const std::uint32_t r = kat->recno();
      bool weg = !findeGenau("ZWIIART", 1, feld(*kat, "EBENE") + feld(*kat, "KENNUNG"));
      if (weg && std::string(stufe) != "4") weg = QxCo_VorlaufKategorienBereinigenVorhanden() == 1;
      if (weg) liste.arr().items.push_back(Value(static_cast<long long>(r)));
      table::selectArea(kat->number());
      kat->skip(1);
    }
    lang::setVariable("aLoeschen", liste);
    QxCo_VorlaufKategorienBereinigenLoeschen();
  }
  closedbf("ZWIIKAT");
  // The blanked rows go with the pack of the reopening.
  const std::string datei = vorlaufVerz() + "QXI_KAT.DBF";
  bool sauber = !usedbf(datei, "ZWIIKAT", katSchluessel(shopware), "INDEX", false, "empty(kennung)").empty();
  if (table::WorkArea* neu = sauber ? table::areaByAlias("ZWIIKAT") : nullptr) {
    table::selectArea(neu->number());
    neu->setOrder(0);
    for (neu->goTop(); !neu->eof() && sauber; neu->skip(1)) sauber = !feldTrim(*neu, "KENNUNG").empty();
  } else {
    sauber = false;
  }
  closedbf("ZWIIKAT");
  table::selectArea(vorher);
  if (!sauber) {
    fehler("Vorlauf: Kategorien bereinigen - Kategorien-Datei " + datei + " kann nicht gepackt werden!");
    return 1;
  }
  return 0;
}

int QxCo_VorlaufKategorienBereinigen() { return kategorienBereinigen(false); }

double intern::lagerMenge(table::WorkArea& art, const std::string& artnr, const std::string& lager, bool abzueglich) {
  table::WorkArea* quelle = &art;
  if (!lager.empty()) {
    const int breite = art.fields()[art.fieldPos("ARTNR") - 1].len;
    std::string key = artnr.substr(0, std::min<std::size_t>(artnr.size(), static_cast<std::size_t>(breite)));
    key.resize(static_cast<std::size_t>(breite), ' ');
    if (QXSEEK("LAGER", 1, Value(key + lager)).text() == kEofMarker) return 0;
    quelle = table::areaByAlias("LAGER");
  }
  const Value b = quelle->get(std::string_view("BESTAND"));
  const Value a = abzueglich ? quelle->get(std::string_view("ABMENGE")) : Value(0);
  return (b.isNumber() ? b.asDouble() : 0) - (a.isNumber() ? a.asDouble() : 0);
}

int intern::lagerbestand(bool shopware, bool neu, const std::string& lager) {
  const char* const wer = "Lagerbestand vorbereiten";
  const Value ini = INIRead("QXI_SHOP.INI");
  const Value idx = INIFindNum(ini, Value("PARAMETER"), "Artikel-Index");
  int order = idx.isNumber() ? static_cast<int>(idx.asInt()) : 0;
  const std::string datei = vorlaufVerz() + "QXI_LAG.DBF";
  protokoll("Vorbereitung Lagerbestand gestartet");
  std::vector<table::WorkArea*> quellen = {passTabelle("ZWIIART", wer)};
  if (shopware) quellen.push_back(passTabelle("ZWIIOPT", wer));
  table::WorkArea* art = passTabelle("ART", wer);
  for (table::WorkArea* q : quellen)
    if (!q) return 1;
  if (!art || (!lager.empty() && !passTabelle("LAGER", wer))) return 1;
  if (neu || !Qxfile(datei)) {
    if (!zwischendatei(datei, "ZWIILAG",
                       {{"ARTNR", 'C', 15, 0}, {"BESTAND", 'N', 14, 4}, {"KENNUNG", 'C', 20, 0}, {"SHOPKENN", 'C', 20, 0}},
                       Value("SHOPKENN"))) {
      fehler(kKeinZwischen);
      return 1;
    }
  } else if (usedbf(datei, "ZWIILAG", Value::array({Value("shopkenn")}), "INDEX").empty() ||
             !table::areaByAlias("ZWIILAG")) {
    fehler("Vorlauf: Lager-Datei kann nicht ge\x94" "ffnet werden!");
    return 1;
  }
  if (order == 0) order = 1;
  table::WorkArea& lag = *table::areaByAlias("ZWIILAG");
  const int vorher = table::currentAreaNumber();
  int durchgang = 0;
  for (table::WorkArea* z : quellen) {
    ++durchgang;
    fortschrittPhase(z->lastRec(), shopware ? "Vorbereitung: Lagerbest\x84nde (" + std::to_string(durchgang) + ")"
                                            : std::string("Vorbereitung: Lagerbest\x84nde"));
    table::selectArea(z->number());
    z->setOrder(0);
    for (z->goTop(); !z->eof(); z->skip(1)) {
      fortschrittWeiter();
      const std::string artnr = feld(*z, "ARTNR"), kenn = feld(*z, "SHOPKENN");
      if (!findeGenau("ART", order, artnr)) continue;
      if (findeGenau("ZWIILAG", 1, kenn)) continue;
      const double menge = lagerMenge(*art, artnr, lager, false);
      table::selectArea(lag.number());
      satzadd();
      lag.put("BESTAND", Value(menge));
      schreibe(lag, "ARTNR", artnr);
      schreibe(lag, "KENNUNG", kenn);
      schreibe(lag, "SHOPKENN", kenn);
      lag.unlock();
      table::selectArea(z->number());
    }
  }
  closedbf("ZWIILAG");
  table::selectArea(vorher);
  protokoll("Vorbereitung Lagerbest\x84nde beendet");
  return 0;
}

int QxCo_VorlaufLagerbestandVorbereiten(bool neu) { return lagerbestand(false, neu, {}); }

int QxCo_VorlaufArtikelVorbereiten() {
  const char* const wer = "Artikel vorbereiten";
  Bedingung bedingung(definitionFeld("BEDINGUNG1"));
  const Value ini = INIRead(datenVerz() + "QXDEFINITION.INI");
  table::WorkArea* iart = passTabelle("IART", wer);
  table::WorkArea* z = passTabelle("ZWIIART", wer);
  table::WorkArea* bld = passTabelle("ZWIBLD", wer);
  if (!iart || !z || !bld) return 1;
  const bool englisch = iart->fieldPos("E_ARTBEZ") != 0;
  const int kategorien = katFuerLauf(false, "Artikel vorbereiten", "Artikel ohne Kategorie!");
  if (kategorien < 0) return 1;
  int ergebnis = kategorien;
  table::WorkArea* kat = table::areaByAlias("ZWIIKAT");
  auto ausdruck = [&](const char* key) {
    const Value v = INIFind(ini, Value("ARTIKEL"), key);
    return v.isText() ? v.text() : std::string();
  };
  const std::string beschrDe = ausdruck("BESCHREIBUNG-DE"), beschrEn = englisch ? ausdruck("BESCHREIBUNG-EN") : "";
  std::string fehlerText;
  // A description expression: its text, or "" for an empty or missing one;
  // false when it broke off.
  auto beschreibung = [&](const std::string& a, std::string& out) {
    out.clear();
    if (textutil::trim(a).empty()) return true;
    Value r;
    if (!QxBefehlok(a, &r)) return false;
    if (r.isText()) out = r.text();
    return true;
  };
  protokoll("Vorbereitung Artikel gestartet");
  fortschrittPhase(iart->lastRec(), "Vorbereitung: Artikel");
  const int vorher = table::currentAreaNumber();
  table::selectArea(iart->number());
  iart->setOrder(0);
  for (iart->goTop(); !iart->eof();) {
    fortschrittWeiter();
    table::selectArea(iart->number());
    const bool ja = bedingung.erfuellt();
    if (bedingung.fehler()) {
      fehlerText = "Vorlauf: Artikel vorbereiten - Bedingung kann nicht ausgewertet werden: " + bedingung.text();
      break;
    }
    if (!ja) {
      table::selectArea(iart->number());
      iart->skip(1);
      continue;
    }
    std::string bild = textutil::rtrim(feld(*iart, "BILDNAME")), zeichnung = textutil::rtrim(feld(*iart, "ZEICHNAME"));
    if (bild.empty() && !zeichnung.empty()) std::swap(bild, zeichnung);
    std::string langDe, langEn;
    table::selectArea(iart->number());
    if (!beschreibung(beschrDe, langDe) || (englisch && !beschreibung(beschrEn, langEn))) {
      fehlerText = "Vorlauf: Artikel vorbereiten - Beschreibung kann nicht ausgewertet werden (Artikel " +
                   textutil::rtrim(feld(*iart, "ARTNR")) + ")";
      break;
    }
    table::selectArea(z->number());
    satzadd();
    SATZCOPY("IART");
    std::string katKenn;
    if (kat && findeGenau("ZWIIKAT", 1, feld(*z, "IKAT_KENN"))) {
      katKenn = feld(*kat, "SHOPKENN");
      const std::string name = QxCo_VorlaufSeoTextSonderzeichen(feld(*iart, "ARTBEZ"));
      const std::string de = QxCo_VorlaufSeoTextVorhanden(feldTrim(*kat, "SEOTEXT") + "/" + name, "D");
      schreibe(*z, "SEOTEXT", de);
      schreibe(*z, "MD5TEXT", seoMd5(de));
      const std::string en = QxCo_VorlaufSeoTextVorhanden(feldTrim(*kat, "SEOTEXE") + "/" + name, "E");
      schreibe(*z, "SEOTEXE", en);
      schreibe(*z, "MD5TEXE", seoMd5(en));
    }
    const std::string kenn = feld(*z, "KENNUNG");
    schreibe(*z, "SHOPKENN", "ART" + kenn);
    schreibe(*z, "SHOPKENG", "enART" + kenn);
    schreibe(*z, "KATKENN", katKenn);
    schreibe(*z, "BILDNAME", bild);
    schreibe(*z, "ZEICHNAME", zeichnung);
    z->put("LANGTEXT", Value(langDe));
    z->put("LANGTENG", Value(langEn));
    const std::string shopKenn = feld(*z, "SHOPKENN");
    z->unlock();
    if (!zeichnung.empty()) {
      table::selectArea(bld->number());
      satzadd();
      schreibe(*bld, "SHOPKENN", shopKenn);
      schreibe(*bld, "KENNUNG", shopKenn);
      schreibe(*bld, "DATEI", zeichnung);
      bld->unlock();
    }
    table::selectArea(iart->number());
    iart->skip(1);
  }
  table::selectArea(vorher);
  if (!fehlerText.empty()) {
    fehler(fehlerText);
    closedbf("ZWIIKAT");
    return 1;
  }
  protokoll("Vorbereitung Artikel beendet");
  QxCo_VorlaufLagerbestandVorbereiten(true);
  closedbf("ZWIIKAT");
  return ergebnis;
}

}  // namespace qx::connect::shop

namespace {
using qx::lang::Value;
using qx::lang::args::logicalOr;
using qx::lang::args::textOr;
namespace s = qx::connect::shop;
QX_FUNCTION(QxCo_VorlaufKategorienVorbereiten) {
  const int ebene = args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 1;
  return Value(static_cast<long long>(
      s::QxCo_VorlaufKategorienVorbereiten(ebene, textOr(args[1]), textOr(args[2]), textOr(args[3]))));
}
QX_FUNCTION(QxCo_VorlaufKategorienBereinigen) {
  return Value(static_cast<long long>(s::QxCo_VorlaufKategorienBereinigen()));
}
QX_FUNCTION(QxCo_VorlaufKategorienBereinigenVorhanden) {
  return Value(static_cast<long long>(s::QxCo_VorlaufKategorienBereinigenVorhanden()));
}
QX_FUNCTION(QxCo_VorlaufKategorienBereinigenLoeschen) {
  return Value(static_cast<long long>(s::QxCo_VorlaufKategorienBereinigenLoeschen()));
}
QX_FUNCTION(QxCo_VorlaufLagerbestandVorbereiten) {
  return Value(static_cast<long long>(s::QxCo_VorlaufLagerbestandVorbereiten(logicalOr(args[0], true))));
}
QX_FUNCTION(QxCo_VorlaufArtikelVorbereiten) {
  return Value(static_cast<long long>(s::QxCo_VorlaufArtikelVorbereiten()));
}
}  // namespace
