// The Shopware article-group pre-run: the groups walked as the generic
// pre-run walks them (same tests, article number, description, pictures),
// each accepted article a variant row in ZWIIOPT under its Shopware
// article number, each accepted group its main row in ZWIIART with the
// earliest upload date of its variants, its first variant in ZWIIOPT2, its
// manufacturer in ZWIHST/ZWIHSZ and its pictures in ZWIBLD/ZWIPBZ.  Then
// the stock is added to, the categories cleaned up and assigned, and the
// nine Shopware tables closed.
//
// Shopware article numbers: an article keeps its SW_ARTNR; a new one is
// its ARTNR, ".XYZ." and the count of its article number in the client's
// counter table DATEN\QXI_CNT.DBF (ICOUNT, 1000 for the first, four
// digits; raised and read under the row's lock, so two passes never hand
// out one number twice), or, without that table, the first two-digit
// count not yet in ZWIIOPT.  A count past 9999 (or 99), or a number wider
// than SW_ARTNR or ARTNR can hold, is refused with a log line: the article
// gets no row rather than a cut, shared number.  UPLOADDAT: "20180801" for
// an article that had a number and no date, the working date for a new
// number.
//
// The manufacturer of a group is the MARKE (and LIEF_INET) of the last
// variant written for it; a group without a written variant or with an
// empty brand gets none.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/shop/shop.h"
#include "connect/shop/shop_intern.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::connect::shop {

using namespace intern;

namespace {

void schreibe(table::WorkArea& a, const char* name, const std::string& wert) { a.put(std::string_view(name), Value(wert)); }

int breite(table::WorkArea& a, const char* feld) {
  const int p = a.fieldPos(feld);
  return p ? a.fields()[p - 1].len : 0;
}

std::string ziffern(long long n, int stellen) {
  std::string s = std::to_string(n);
  return s.size() < static_cast<std::size_t>(stellen) ? std::string(stellen - s.size(), '0') + s : s;
}

// Sets a field of IART's current record under its lock.
void iartSetzen(table::WorkArea& iart, const char* name, const std::string& wert) {
  const int vorher = table::currentAreaNumber();
  table::selectArea(iart.number());
  if (satzlock()) {
    schreibe(iart, name, wert);
    iart.unlock();
  }
  table::selectArea(vorher);
}

// A new Shopware number for the article IART stands on; "" (after a log
// line) when none can be given.
std::string neueNummer(table::WorkArea& iart, table::WorkArea& opt, bool zaehler) {
  const std::string artnr = feldTrim(iart, "ARTNR");
  std::string nummer;
  if (!zaehler) {
    for (int n = 1; n <= 99 && nummer.empty(); ++n) {
      const std::string k = artnr + ".XYZ." + ziffern(n, 2);
      if (!findeGenau("ZWIIOPT", 3, k)) nummer = k;
    }
    if (nummer.empty()) {
      fehler("Vorlauf: Artikelgruppen vorbereiten - keine Shopware-Artikelnummer mehr frei f\x81r " + artnr);
      return {};
    }
  } else {
    table::WorkArea& cnt = *table::areaByAlias("ICOUNT");
    const int vorher = table::currentAreaNumber();
    long long stand = 0;
    table::selectArea(cnt.number());
    if (!findeGenau("ICOUNT", 1, feld(iart, "ARTNR"))) {
      satzadd();
      schreibe(cnt, "ARTNR", feld(iart, "ARTNR"));
      cnt.put("ZAEHLER", Value(1000LL));
      stand = 1000;
      cnt.unlock();
    } else if (satzlock()) {
      const Value z = cnt.get(std::string_view("ZAEHLER"));
      stand = (z.isNumber() ? static_cast<long long>(z.asDouble()) : 0) + 1;
      if (stand <= 9999) cnt.put("ZAEHLER", Value(stand));
      cnt.unlock();
    }
    table::selectArea(vorher);
    if (stand < 1000 || stand > 9999) {
      fehler("Vorlauf: Artikelgruppen vorbereiten - Z\x84hler der Shopware-Artikelnummern von " + artnr +
             " ersch\x94pft (QXI_CNT.DBF)");
      return {};
    }
    nummer = artnr + ".XYZ." + ziffern(stand, 4);
  }
  const int platz = std::min(breite(iart, "SW_ARTNR"), breite(opt, "ARTNR"));
  if (static_cast<int>(nummer.size()) > platz) {
    fehler("Vorlauf: Artikelgruppen vorbereiten - Shopware-Artikelnummer " + nummer + " ist l\x84nger als " +
           std::to_string(platz) + " Zeichen");
    return {};
  }
  return nummer;
}

bool zaehlerOeffnen() {
  const std::string datei = mandantVerz() + "DATEN\\QXI_CNT.DBF";
  if (!Qxfile(datei))
    return zwischendatei(datei, "ICOUNT", {{"ARTNR", 'C', 15, 0}, {"ZAEHLER", 'N', 4, 0}}, Value("ARTNR"));
  return !usedbf(datei, "ICOUNT", Value::array({Value("ARTNR")}), "INDEX").empty() && table::areaByAlias("ICOUNT");
}

}  // namespace

int QxCo_VorlaufShopwareArtikelgruppenVorbereiten() {
  const char* const wer = "Artikelgruppen vorbereiten";
  Bedingung gruppenBedingung(definitionFeld("BEDINGUNG1"));
  Bedingung artikelBedingung(definitionFeld("BEDINGUNG2"));
  const Value ini = INIRead(datenVerz() + "QXDEFINITION.INI");
  const std::string quelle = INIFindBS(ini, Value("ARTIKELGRUPPE"), "QUELLE"),
                    ziel = INIFindBS(ini, Value("ARTIKELGRUPPE"), "ZIEL");
  table::WorkArea* g = passTabelle("IAGR", wer);
  table::WorkArea* gru = passTabelle("IGRU", wer);
  table::WorkArea* iart = passTabelle("IART", wer);
  for (const char* a : {"ZWIIART", "ZWIIOPT", "ZWIIOPT2", "ZWIICRO", "ZWIBLD", "ZWIKBZ", "ZWIPBZ", "ZWIHST", "ZWIHSZ"})
    if (!passTabelle(a, wer)) return 1;
  if (!g || !gru || !iart) return 1;
  table::WorkArea& z = *table::areaByAlias("ZWIIART");
  table::WorkArea& opt = *table::areaByAlias("ZWIIOPT");
  table::WorkArea& opt2 = *table::areaByAlias("ZWIIOPT2");
  table::WorkArea& hst = *table::areaByAlias("ZWIHST");
  table::WorkArea& hsz = *table::areaByAlias("ZWIHSZ");
  lang::PrivateScope scope;
  lang::declarePrivate("cDatensatzIARTVorhandenJN", Value("N"));
  const bool zaehler = zaehlerOeffnen();
  lang::declarePrivate("tfZaehlerdateiOffen", Value(zaehler));
  const int kategorien = katFuerLauf(true, "Artikelgruppen vorbereiten", "keine Artikelgruppen!");
  if (kategorien < 0) return 1;
  int ergebnis = kategorien;
  table::WorkArea* kat = table::areaByAlias("ZWIIKAT");
  const std::string heute = datkurz(satz::publicText("cp_datum"));
  protokoll("Vorbereitung Artikel-Gruppen gestartet");
  fortschrittPhase(g->lastRec(), "Vorbereitung: Artikelgruppen");
  std::string fehlerText;
  const int vorher = table::currentAreaNumber();
  table::selectArea(g->number());
  g->setOrder(0);
  for (g->goTop(); !g->eof(); table::selectArea(g->number()), g->skip(1)) {
    fortschrittWeiter();
    lang::setVariable("cDatensatzIARTVorhandenJN", Value("N"));
    std::string upload(8, ' ');
    Gruppe gr;
    if (!gruppeLesen(*g, *gru, kat, gr)) continue;
    const Value& agr = gr.agr;
    const std::string &ikat = gr.ikat, &katKenn = gr.katKenn, &gruppenArtnr = gr.artnr, &text = gr.text,
                      &gruppenBez = gr.bez, &bild = gr.bild, &zeichnung = gr.zeichnung;
    const std::string agrKenn = "AGR" + feld(*g, "KENNUNG");
    bool erster = true;
    std::string marke, internet;
    table::selectArea(iart->number());
    const int iartOrder = iart->order();
    iart->setOrder(6);
    for (iart->seek(agr, false); !iart->eof() && feld(*iart, "AGR") == agr.text();
         table::selectArea(iart->number()), iart->skip(1)) {
      table::selectArea(iart->number());
      const bool ja = artikelBedingung.erfuellt();
      if (artikelBedingung.fehler()) break;
      if (!ja) continue;
      std::string nummer = feld(*iart, "SW_ARTNR");
      if (!textutil::trim(nummer).empty()) {
        if (feldTrim(*iart, "UPLOADDAT").empty()) iartSetzen(*iart, "UPLOADDAT", "20180801");
      } else {
        nummer = neueNummer(*iart, opt, zaehler);
        if (nummer.empty()) continue;
        iartSetzen(*iart, "SW_ARTNR", nummer);
      }
      if (feldTrim(*iart, "UPLOADDAT").empty()) iartSetzen(*iart, "UPLOADDAT", heute);
      const std::string datum = feld(*iart, "UPLOADDAT");
      if (textutil::trim(upload).empty() || datum < upload) upload = datum;
      table::selectArea(opt.number());
      satzadd();
      SATZCOPY("IART");
      schreibe(opt, "ARTNR", nummer);
      schreibe(opt, "HARTNR", gruppenArtnr);
      schreibe(opt, "ARTGRBEZ", gruppenBez);
      findeGenau("ZWIIKAT", 1, ikat);
      const std::string pfad = QxCo_VorlaufShopwareSeoTextVorhanden(
          feldTrim(*kat, "SEOTEXT") + "/" +
          QxCo_VorlaufSeoTextSonderzeichen(feldTrim(opt, "ARTGRBEZ") + " " + feldTrim(opt, "ARTBEZ5")));
      schreibe(opt, "SEOTEXT", pfad);
      schreibe(opt, "MD5TEXT", seoMd5(pfad));
      opt.put("LANGTEXT", Value(text));
      schreibe(opt, "LINKTYPE", "1");
      schreibe(opt, "SPRACHE", "de");
      const std::string kenn = "ART" + feld(opt, "KENNUNG");
      schreibe(opt, "SHOPKENN", kenn);
      schreibe(opt, "KATKENN", katKenn);
      schreibe(opt, "IKAT_KENN", ikat);
      schreibe(opt, "BILDNAME", bild);
      schreibe(opt, "ARTKENN", agrKenn);
      schreibe(opt, "HAUPTART", erster ? "1" : "2");
      erster = false;
      marke = feld(opt, "MARKE");
      internet = feld(opt, "LIEF_INET");
      const std::string optKenn = feld(opt, "SHOPKENN"), artKenn = feld(opt, "ARTKENN");
      opt.unlock();
      if (!findeGenau("ZWIIOPT2", 1, agrKenn)) {
        table::selectArea(opt2.number());
        satzadd();
        schreibe(opt2, "SHOPKENN", artKenn);
        schreibe(opt2, "OPTKENN", optKenn);
        schreibe(opt2, "KENNUNG", artKenn + optKenn);
        opt2.unlock();
      }
      lang::setVariable("cDatensatzIARTVorhandenJN", Value("J"));
    }
    table::selectArea(iart->number());
    iart->setOrder(iartOrder);
    bool ja = false;
    fehlerText = gruppeNachArtikeln(artikelBedingung, gruppenBedingung, ja);
    if (!fehlerText.empty()) break;
    if (!ja) continue;
    const bool hersteller = !textutil::trim(marke).empty();
    if (hersteller && !findeGenau("ZWIHST", 1, marke)) {
      table::selectArea(hst.number());
      satzadd();
      for (const char* f : {"KENNUNG", "SHOPKENN", "NAME"}) schreibe(hst, f, marke);
      schreibe(hst, "INTERNET", internet);
      hst.unlock();
    }
    table::selectArea(z.number());
    satzadd();
    SATZCOPY("IAGR");
    schreibe(z, "ARTNR", gruppenArtnr);
    schreibe(z, "HAUPTART", "1");
    z.put("LANGTEXT", Value(text));
    schreibe(z, "LINKTYPE", "1");
    schreibe(z, "SPRACHE", "de");
    findeGenau("ZWIIKAT", 1, ikat);
    const std::string pfad = QxCo_VorlaufShopwareSeoTextVorhanden(feldTrim(*kat, "SEOTEXT") + "/" +
                                                                  QxCo_VorlaufSeoTextSonderzeichen(feldTrim(z, "ARTGRBEZ")));
    schreibe(z, "SEOTEXT", pfad);
    schreibe(z, "MD5TEXT", seoMd5(pfad));
    const std::string eigner = "AGR" + feld(z, "KENNUNG");
    schreibe(z, "SHOPKENN", eigner);
    schreibe(z, "KATKENN", katKenn);
    schreibe(z, "BILDNAME", bild);
    schreibe(z, "UPLOADDAT", upload);
    z.unlock();
    swBild(eigner, bild, "1", quelle, ziel);
    swBild(eigner, zeichnung, "2", quelle, ziel);
    if (hersteller) {
      table::selectArea(hsz.number());
      satzadd();
      schreibe(hsz, "SHOPKENN", eigner);
      schreibe(hsz, "KENNUNG", eigner);
      schreibe(hsz, "HSTKENN", feld(hst, "SHOPKENN"));
      hsz.unlock();
    }
  }
  table::selectArea(vorher);
  if (!fehlerText.empty()) {
    fehler(fehlerText);
    closedbf("ZWIIKAT");
    return 1;
  }
  protokoll("Vorbereitung Artikel-Gruppen beendet");
  QxCo_VorlaufShopwareLagerbestandVorbereiten(false, {});
  if (kat) QxCo_VorlaufShopwareKategorienBereinigen();
  QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten();
  for (const char* a : {"ZWIIART", "ZWIIOPT", "ZWIIOPT2", "ZWIICRO", "ZWIBLD", "ZWIKBZ", "ZWIPBZ", "ZWIHST", "ZWIHSZ"})
    closedbf(a);
  return ergebnis;
}

}  // namespace qx::connect::shop

namespace {
using qx::lang::Value;
QX_FUNCTION(QxCo_VorlaufShopwareArtikelgruppenVorbereiten) {
  return Value(static_cast<long long>(qx::connect::shop::QxCo_VorlaufShopwareArtikelgruppenVorbereiten()));
}
}  // namespace
