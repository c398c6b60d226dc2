// The generic article-group pre-run: per group of IAGR (record order) the
// rows of its articles (variants, HARTNR the group's article number) and,
// when the group condition holds, the group's own row (HAUPTART "1"), each
// with the HTML description of the group, paths of the group's name (and
// the article's ARTBEZ5) on the category's paths, the group's picture, and
// a ZWIBLD row for a drawing beside a picture.  Then the stock is added to
// and the categories are cleaned up.
//
// A group is passed over when its number is empty, its first QXI_GRU
// record (order 4) is "KATDUMMY" or its category is not in the pass's
// QXI_KAT.  Its article number is the ARTNR of that first QXI_GRU record,
// "G" + its KENNUNG when it has none.  The private cDatensatzIARTVorhandenJN
// is "J" once a variant of the group was written, for the group condition
// (BEDINGUNG1, after the variants); BEDINGUNG2 selects the articles.
//
// Without VORLAUF\QXI_KAT.DBF no group has its category, so no row is
// written: the answer is then 1 after a log line naming the file.
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/html.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "connect/shop/shop.h"
#include "connect/shop/shop_intern.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::connect::shop {

using namespace intern;

namespace {

std::string html(const std::string& t) { return textutil::trim(TXT2HTML(t, true)); }

}  // namespace

bool intern::gruppeLesen(table::WorkArea& g, table::WorkArea& gru, table::WorkArea* kat, Gruppe& out) {
  out.agr = g.get(std::string_view("AGR"));
  if (!out.agr.isText() || textutil::trim(out.agr.text()).empty()) return false;
  const bool hatGru = QXSEEK("IGRU", 4, out.agr).text() != kEofMarker &&
                      textutil::rtrim(feld(gru, "AGR")) == textutil::rtrim(out.agr.text());
  if (hatGru && textutil::rtrim(feld(gru, "ARTNR")) == "KATDUMMY") return false;
  out.ikat = feld(g, "IKAT_KENN");
  if (!kat || !findeGenau("ZWIIKAT", 1, out.ikat)) return false;
  out.katKenn = feld(*kat, "SHOPKENN");
  out.artnr = hatGru ? feld(gru, "ARTNR") : "G" + feld(g, "KENNUNG");
  out.text = gruppenBeschreibung(g);
  out.bez = feld(g, "ARTGRBEZ");
  out.bild = textutil::rtrim(feld(g, "BILDNAME"));
  out.zeichnung = textutil::rtrim(feld(g, "ZEICHNAME"));
  if (out.bild.empty() && !out.zeichnung.empty()) std::swap(out.bild, out.zeichnung);
  return true;
}

std::string intern::gruppenBeschreibung(table::WorkArea& g) {
  std::string b = "<table><tr><td valign=\"top\">" + html(feld(g, "ARTGRBEZ"));
  for (const char* f : {"ARTGRBEZ2", "ARTGRBEZ3", "ARTGRBEZ4", "ARTGRBEZ5"})
    if (g.fieldPos(f) && !feldTrim(g, f).empty()) b += "<br>" + html(feld(g, f));
  std::string text = feldTrim(g, "ARTGRTEXT");
  if (!text.empty()) {
    const std::string titel = textutil::rtrim(feld(g, "ARTGRBEZ"));
    const std::size_t crlf = text.find("\r\n");
    if (!titel.empty() && text.compare(0, titel.size(), titel) == 0 && crlf != std::string::npos)
      text.erase(0, crlf + 2);
    b += "<br>" + html(text);
  }
  return b + "</td></tr></table>";
}

namespace {

void schreibe(table::WorkArea& a, const char* name, const std::string& wert) { a.put(std::string_view(name), Value(wert)); }

// The paths of a row on its category's (ZWIIKAT current).
void pfade(table::WorkArea& z, table::WorkArea& kat, const std::string& webtext) {
  const std::string de = QxCo_VorlaufSeoTextVorhanden(feldTrim(kat, "SEOTEXT") + "/" + webtext, "D");
  schreibe(z, "SEOTEXT", de);
  schreibe(z, "MD5TEXT", seoMd5(de));
  const std::string en = QxCo_VorlaufSeoTextVorhanden(feldTrim(kat, "SEOTEXE") + "/" + webtext, "E");
  schreibe(z, "SEOTEXE", en);
  schreibe(z, "MD5TEXE", seoMd5(en));
}

void bildZeile(table::WorkArea& bld, const std::string& shopKenn, const std::string& datei) {
  table::selectArea(bld.number());
  satzadd();
  schreibe(bld, "SHOPKENN", shopKenn);
  schreibe(bld, "KENNUNG", shopKenn);
  schreibe(bld, "DATEI", datei);
  bld.unlock();
}

}  // namespace

int QxCo_VorlaufArtikelgruppenVorbereiten() {
  const char* const wer = "Artikelgruppen vorbereiten";
  Bedingung gruppenBedingung(definitionFeld("BEDINGUNG1"));
  Bedingung artikelBedingung(definitionFeld("BEDINGUNG2"));
  const bool eigeneBilder =
      INIFindUpper(INIRead("QXCONNECT_EINSTELLUNG.INI"), Value("ARTIKELGRUPPEN"), "EIGENE-BILDER") == "ON";
  table::WorkArea* g = passTabelle("IAGR", wer);
  table::WorkArea* gru = passTabelle("IGRU", wer);
  table::WorkArea* iart = passTabelle("IART", wer);
  table::WorkArea* z = passTabelle("ZWIIART", wer);
  table::WorkArea* bld = passTabelle("ZWIBLD", wer);
  if (!g || !gru || !iart || !z || !bld) return 1;
  lang::PrivateScope scope;
  lang::declarePrivate("cDatensatzIARTVorhandenJN", Value("N"));
  const int kategorien = katFuerLauf(false, "Artikelgruppen vorbereiten", "keine Artikelgruppen!");
  if (kategorien < 0) return 1;
  int ergebnis = kategorien;
  table::WorkArea* kat = table::areaByAlias("ZWIIKAT");
  protokoll("Vorbereitung Artikel-Gruppen gestartet");
  fortschrittPhase(g->lastRec(), "Vorbereitung: Artikelgruppen");
  std::string fehlerText;
  const int vorher = table::currentAreaNumber();
  table::selectArea(g->number());
  g->setOrder(0);
  for (g->goTop(); !g->eof(); table::selectArea(g->number()), g->skip(1)) {
    fortschrittWeiter();
    lang::setVariable("cDatensatzIARTVorhandenJN", Value("N"));
    Gruppe gr;
    if (!gruppeLesen(*g, *gru, kat, gr)) continue;
    const Value& agr = gr.agr;
    const std::string &ikat = gr.ikat, &katKenn = gr.katKenn, &gruppenArtnr = gr.artnr, &text = gr.text,
                      &gruppenBez = gr.bez, &bild = gr.bild, &zeichnung = gr.zeichnung;
    // The group's articles in order 6 (AGR first).
    table::selectArea(iart->number());
    const int iartOrder = iart->order();
    iart->setOrder(6);
    iart->seek(agr, false);
    while (!iart->eof() && feld(*iart, "AGR") == agr.text()) {
      table::selectArea(iart->number());
      const bool ja = artikelBedingung.erfuellt();
      if (artikelBedingung.fehler()) break;
      if (!ja) {
        iart->skip(1);
        continue;
      }
      table::selectArea(z->number());
      satzadd();
      SATZCOPY("IART");
      schreibe(*z, "HARTNR", gruppenArtnr);
      schreibe(*z, "ARTGRBEZ", gruppenBez);
      findeGenau("ZWIIKAT", 1, ikat);
      pfade(*z, *kat,
            QxCo_VorlaufSeoTextSonderzeichen(feldTrim(*z, "ARTGRBEZ") + " " + feldTrim(*z, "ARTBEZ5")));
      z->put("LANGTEXT", Value(text));
      schreibe(*z, "LINKTYPE", "1");
      schreibe(*z, "SPRACHE", "de");
      const std::string kenn = feld(*z, "KENNUNG");
      schreibe(*z, "SHOPKENN", "ART" + kenn);
      schreibe(*z, "SHOPKENG", "enART" + kenn);
      schreibe(*z, "KATKENN", katKenn);
      schreibe(*z, "IKAT_KENN", ikat);
      if (!eigeneBilder) schreibe(*z, "BILDNAME", bild);
      z->unlock();
      if (!zeichnung.empty()) bildZeile(*bld, "ART" + kenn, zeichnung);
      lang::setVariable("cDatensatzIARTVorhandenJN", Value("J"));
      table::selectArea(iart->number());
      iart->skip(1);
    }
    table::selectArea(iart->number());
    iart->setOrder(iartOrder);
    bool ja = false;
    fehlerText = gruppeNachArtikeln(artikelBedingung, gruppenBedingung, ja);
    if (!fehlerText.empty()) break;
    if (!ja) continue;
    table::selectArea(z->number());
    satzadd();
    SATZCOPY("IAGR");
    schreibe(*z, "ARTNR", gruppenArtnr);
    schreibe(*z, "HAUPTART", "1");
    z->put("LANGTEXT", Value(text));
    schreibe(*z, "LINKTYPE", "1");
    schreibe(*z, "SPRACHE", "de");
    findeGenau("ZWIIKAT", 1, ikat);
    pfade(*z, *kat, QxCo_VorlaufSeoTextSonderzeichen(feldTrim(*z, "ARTGRBEZ")));
    const std::string kenn = feld(*z, "KENNUNG");
    schreibe(*z, "SHOPKENN", "AGR" + kenn);
    schreibe(*z, "SHOPKENG", "enAGR" + kenn);
    schreibe(*z, "KATKENN", katKenn);
    schreibe(*z, "BILDNAME", bild);
    z->unlock();
    if (!zeichnung.empty()) bildZeile(*bld, "AGR" + kenn, zeichnung);
  }
  table::selectArea(vorher);
  if (!fehlerText.empty()) {
    fehler(fehlerText);
    closedbf("ZWIIKAT");
    return 1;
  }
  protokoll("Vorbereitung Artikel-Gruppen beendet");
  QxCo_VorlaufLagerbestandVorbereiten(false);
  if (kat) QxCo_VorlaufKategorienBereinigen();
  return ergebnis;
}

}  // namespace qx::connect::shop

namespace {
using qx::lang::Value;
QX_FUNCTION(QxCo_VorlaufArtikelgruppenVorbereiten) {
  return Value(static_cast<long long>(qx::connect::shop::QxCo_VorlaufArtikelgruppenVorbereiten()));
}
}  // namespace
