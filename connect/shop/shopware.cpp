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
#include "basics/function/helpers/html.h"
#include "basics/function/ini/ini.h"
#include "connect/shop/shop.h"
#include "connect/shop/shop_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"

namespace qx::connect::shop {

using namespace intern;

namespace {

// Builds the shop's article rows from IART and hangs pictures and categories on them. The table
// maker must run first, since the article and assignment runs answer 1 when their areas are not
// open; the category run supplies QXI_KAT.DBF. The article run then calls the stock and the
// assignments itself. The functions pass data through work areas found by alias, and satzadd and
// SATZCOPY act on the selected area, so helpers select their table, write, unlock and select the
// caller's area again. The wrappers at the end make the functions callable by name from scripts.
void schreibe(table::WorkArea& a, const char* name, const std::string& wert) { a.put(std::string_view(name), Value(wert)); }

// Packs index keys into an array value; the position in the list becomes the order number, so the
// first key is order 1.
Value schluessel(std::initializer_list<const char*> k) {
  Value a = Value::newArray();
  for (const char* s : k) a.arr().items.push_back(Value(s));
  return a;
}

// Is an assignment row of this KENNUNG written already?  The rows of one
// article stand together in ZWIICRO's order on SHOPKENN.
bool zuordnungDa(table::WorkArea& cro, const std::string& shopKenn, const std::string& kennung) {
  // The caller may be looping over another table, so its area is remembered here and selected
  // again before returning.
  const int vorher = table::currentAreaNumber();
  table::selectArea(cro.number());
  // An empty shop key skips the search and counts as not written.
  const std::string k = textutil::rtrim(shopKenn);
  bool da = false;
  if (!k.empty()) {
    cro.setOrder(1);
    // Walks the run of equal shop keys from the first hit. Comparing the trimmed field ends the
    // loop when "ART1" is followed by "ART10". The new KENNUNG is cut to 40 characters, the width
    // of its field, because the stored one was cut the same way.
    for (cro.seek(Value(k), false); !cro.eof() && textutil::rtrim(feld(cro, "SHOPKENN")) == k && !da; cro.skip(1))
      da = textutil::rtrim(feld(cro, "KENNUNG")) == textutil::rtrim(kennung.substr(0, 40));
  }
  table::selectArea(vorher);
  return da;
}

// Appends one assignment unless the article already has a row with this KENNUNG, which makes
// repeated runs harmless to existing rows. ZWIICRO must be open. hauptKat is the article's own
// category and stays the same on each row up the tree.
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
  // Level and parent key together form a key of ZWIIKAT's order 1: EBENE "3" with OBER_KENN
  // "A00000002" gives "2A00000002".
  const std::string e = feldTrim(kat, "EBENE");
  // Anything but a single digit 1 to 9 counts as level 0, so the reference starts with "-1"
  // instead of a level digit.
  const int stufe = e.size() == 1 && e[0] >= '1' && e[0] <= '9' ? e[0] - '0' : 0;
  return std::to_string(stufe - 1) + feld(kat, "OBER_KENN");
}

}  // namespace

std::string intern::swBeschreibung(table::WorkArea& a, const std::string& vorsatz) {
  // Text is converted before it is joined, so an ampersand or angle bracket in an article name
  // cannot break the table around it.
  auto html = [](const std::string& t) { return textutil::trim(TXT2HTML(t, true)); };
  // The prefix picks the language: "E_" turns ARTBEZ into E_ARTBEZ.
  auto f = [&](const char* name) { return feld(a, (vorsatz + name).c_str()); };
  // The first name is written even when empty; the further names and the text add a line break
  // only when they hold something.
  std::string b = "<table><tr><td valign=\"top\"><b>Beschreibung:</td><td valign=\"top\">" + html(f("ARTBEZ"));
  for (const char* n : {"ARTBEZ2", "ARTBEZ3", "ARTBEZ4", "ARTBEZ5"})
    if (a.fieldPos(vorsatz + n) && !textutil::trim(f(n)).empty()) b += "<br>" + html(f(n));
  // A missing text field needs no test of its own, because feld gives "" for it.
  if (!textutil::trim(f("ARTTEXT")).empty()) b += "<br>" + html(f("ARTTEXT"));
  return b + "</td></tr></table>";
}

bool intern::swBild(const std::string& eigner, const std::string& name, const char* nummer, const std::string& quelle,
                    const std::string& ziel) {
  // No picture is not an error: nothing is written and the answer is true.
  if (name.empty()) return true;
  // Tested before anything is written, so a refused name leaves neither a row nor a file.
  if (!bildnameErlaubt(name)) {
    fehler("Vorlauf: Bildname mit Ordnerangabe abgelehnt: " + name + " (" + textutil::rtrim(eigner) + ")");
    return false;
  }
  // ZWIBLD's order is on lower(datei), so the name is lowered before seeking and storing: "A.JPG"
  // and "a.jpg" share one row. The loop changes A to Z and leaves other characters as they are.
  std::string klein = name;
  for (char& c : klein)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  table::WorkArea& bld = *table::areaByAlias("ZWIBLD");
  table::WorkArea& pbz = *table::areaByAlias("ZWIPBZ");
  const int vorher = table::currentAreaNumber();
  // The owner carries its kennung in full field width, so the number stands after the padding, and
  // the 20-character key fields cut off what exceeds them.
  const std::string kenn = eigner + nummer;
  // Afterwards ZWIBLD stands on the picture's row, either the one found or the one just appended;
  // the SATZCOPY below depends on that.
  if (!findeGenau("ZWIBLD", 1, klein)) {
    table::selectArea(bld.number());
    satzadd();
    schreibe(bld, "SHOPKENN", kenn);
    schreibe(bld, "KENNUNG", kenn);
    schreibe(bld, "DATEI", klein);
    bld.unlock();
  }
  // Done even when the picture row existed already. Folder and name are simply joined, so both
  // folders must end with a backslash.
  if (!quelle.empty()) QXFILECOPY(quelle + klein, ziel + klein);
  table::selectArea(pbz.number());
  satzadd();
  // Brings over DATEI, but also the keys of the picture's first owner. They are overwritten next:
  // when a second article uses a.jpg, its row must carry its own key.
  SATZCOPY("ZWIBLD");
  schreibe(pbz, "SHOPKENN", kenn);
  schreibe(pbz, "KENNUNG", kenn);
  schreibe(pbz, "HAUPT", nummer);
  pbz.unlock();
  table::selectArea(vorher);
  return true;
}

// Answers 1 when a table is missing, the category table cannot be opened or the condition fails.
// Without a category table the rows are still prepared, and the answer is 1 as well.
int QxCo_VorlaufShopwareArtikelVorbereiten() {
  const char* const wer = "Artikel vorbereiten";
  // Built once before the loop and evaluated per record.
  Bedingung bedingung(definitionFeld("BEDINGUNG1"));
  const Value ini = INIRead(datenVerz() + "QXDEFINITION.INI");
  const std::string quelle = INIFindBS(ini, Value("ARTIKEL"), "QUELLE"), ziel = INIFindBS(ini, Value("ARTIKEL"), "ZIEL");
  table::WorkArea* iart = passTabelle("IART", wer);
  table::WorkArea* z = passTabelle("ZWIIART", wer);
  if (!iart || !z || !passTabelle("ZWIBLD", wer) || !passTabelle("ZWIPBZ", wer)) return 1;
  // The presence of E_ARTBEZ decides for all records whether English descriptions are made.
  const bool englisch = iart->fieldPos("E_ARTBEZ") != 0;
  // Negative means the category table exists but does not open, which ends the run. 1 means it is
  // missing: kat is then null, the articles go on without a category, and the 1 becomes the
  // result.
  const int kategorien = katFuerLauf(true, "Artikel vorbereiten", "Artikel ohne Kategorie!");
  if (kategorien < 0) return 1;
  int ergebnis = kategorien;
  table::WorkArea* kat = table::areaByAlias("ZWIIKAT");
  protokoll("Vorbereitung Artikel gestartet");
  fortschrittPhase(iart->lastRec(), "Vorbereitung: Artikel");
  std::string fehlerText;
  const int vorher = table::currentAreaNumber();
  table::selectArea(iart->number());
  // Order 0 is record order, so the rows are made in the order of IART's records.
  iart->setOrder(0);
  // IART is selected again before each skip, also after a continue, because the body leaves
  // ZWIIART selected and the condition is evaluated against the current area.
  for (iart->goTop(); !iart->eof(); table::selectArea(iart->number()), iart->skip(1)) {
    fortschrittWeiter();
    const bool ja = bedingung.erfuellt();
    if (bedingung.fehler()) {
      // The text is kept and logged after the loop, once the caller's area is selected again.
      fehlerText = "Vorlauf: Artikel vorbereiten - Bedingung kann nicht ausgewertet werden: " + bedingung.text();
      break;
    }
    if (!ja) continue;
    std::string bild = textutil::rtrim(feld(*iart, "BILDNAME")), zeichnung = textutil::rtrim(feld(*iart, "ZEICHNAME"));
    // A drawing without a picture takes the picture's place, so it is filed under number "1" and
    // no second row arises.
    if (bild.empty() && !zeichnung.empty()) std::swap(bild, zeichnung);
    const std::string langDe = swBeschreibung(*iart, ""), langEn = englisch ? swBeschreibung(*iart, "E_") : "";
    table::selectArea(z->number());
    satzadd();
    SATZCOPY("IART");
    std::string katKenn;
    // IKAT_KENN holds level and kennung, such as "1H00000001", the form of order 1. On a hit
    // ZWIIKAT stands on the category, whose path and shop key are read next.
    if (kat && findeGenau("ZWIIKAT", 1, feld(*z, "IKAT_KENN"))) {
      katKenn = feld(*kat, "SHOPKENN");
      // The path is the category's path, a slash and the cleaned article name. Two articles of the
      // same name in one category would collide, so the second one gets a number: "jacke-&-hose"
      // becomes "jacke-&-hose1".
      const std::string de = QxCo_VorlaufShopwareSeoTextVorhanden(
          feldTrim(*kat, "SEOTEXT") + "/" + QxCo_VorlaufSeoTextSonderzeichen(feld(*iart, "ARTBEZ")));
      schreibe(*z, "SEOTEXT", de);
      // Hashed after the number is added, so the hash belongs to the path that is stored.
      schreibe(*z, "MD5TEXT", seoMd5(de));
    }
    const std::string eigner = "ART" + feld(*z, "KENNUNG");
    schreibe(*z, "SHOPKENN", eigner);
    schreibe(*z, "KATKENN", katKenn);
    // Replaces the names SATZCOPY brought from IART, which do not know of the exchange above.
    schreibe(*z, "BILDNAME", bild);
    schreibe(*z, "ZEICHNAME", zeichnung);
    z->put("LANGTEXT", Value(langDe));
    if (englisch) z->put("ELANGTXT", Value(langEn));
    z->unlock();
    // A refused picture is logged by swBild; the article row stays and the drawing is still tried.
    swBild(eigner, bild, "1", quelle, ziel);
    swBild(eigner, zeichnung, "2", quelle, ziel);
  }
  table::selectArea(vorher);
  // Rows prepared before the failure stay in ZWIIART, but stock and assignments are not made.
  if (!fehlerText.empty()) {
    fehler(fehlerText);
    closedbf("ZWIIKAT");
    return 1;
  }
  protokoll("Vorbereitung Artikel beendet");
  // An empty store name takes the stock from the article master.
  QxCo_VorlaufShopwareLagerbestandVorbereiten(true, {});
  QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten();
  // The assignments close ZWIIKAT when they finish; this also covers their early returns.
  closedbf("ZWIIKAT");
  return ergebnis;
}

// IART must be open, because its structure is the base of the article and option tables.
int QxCo_VorlaufShopwareZwischendateienErzeugen() {
  table::WorkArea* iart = passTabelle("IART", "Shopware-Zwischendateien erzeugen");
  if (!iart) return 1;
  const std::string v = vorlaufVerz();
  table::Structure art = iart->structure();
  const table::Structure dazu = {{"HARTNR", 'C', 15, 0},   {"SEOTEXT", 'C', 254, 0}, {"MD5TEXT", 'C', 32, 0},
                                 {"ARTGRBEZ", 'C', 50, 0}, {"LANGTEXT", 'M', 10, 0}, {"ELANGTXT", 'M', 10, 0},
                                 {"HAUPTART", 'C', 1, 0},  {"LINKTYPE", 'C', 1, 0},  {"SPRACHE", 'C', 2, 0},
                                 {"SHOPKENN", 'C', 20, 0}, {"KATKENN", 'C', 20, 0},  {"MARKE", 'C', 15, 0}};
  // A field IART already has is not added twice: a MARKE there keeps its place and its definition.
  for (const table::FieldDef& f : dazu)
    if (iart->fieldPos(f.name) == 0) art.push_back(f);
  // Copied after the additions, so both tables agree field by field and ARTKENN comes last.
  table::Structure opt = art;
  opt.push_back({"ARTKENN", 'C', 20, 0});
  const table::Structure bild = {{"SHOPKENN", 'C', 20, 0}, {"KENNUNG", 'C', 20, 0}, {"DATEI", 'C', 100, 0}};
  struct Tabelle {
    const char* datei;
    const char* alias;
    table::Structure s;
    // An array gives one numbered index file per key (QXI_ART1, QXI_ART2), a plain text one file
    // with the table's name (QXI_HST), an empty text none.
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
  // Stops at the first table that cannot be made: those before it stay open, those after it are
  // not touched.
  for (const Tabelle& t : tabellen)
    if (!zwischendatei(v + t.datei, t.alias, t.s, t.keys)) return 1;
  return 0;
}

// The English path is left empty, since the Shopware variant has German paths only.
int QxCo_VorlaufShopwareKategorienVorbereiten(int ebene, const std::string& elternAlias, const std::string& pfad) {
  return kategorienVorbereiten(true, ebene, elternAlias, pfad, {});
}

int QxCo_VorlaufShopwareKategorienBereinigen() { return kategorienBereinigen(true); }

int QxCo_VorlaufShopwareLagerbestandVorbereiten(bool neu, const std::string& lager) {
  return lagerbestand(true, neu, lager);
}

// Writes the row for one category and calls itself for the one above until level 1 adds the
// closing row: "4A00000004" leads to levels 3, 2 and 1. ZWIIART must stand on the article. A
// missing parent ends the walk without a "HAUPT" row.
int QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten_WeitereEbenen(const std::string& ikatKenn) {
  if (!findeGenau("ZWIIKAT", 1, ikatKenn)) return 0;
  table::WorkArea& kat = *table::areaByAlias("ZWIIKAT");
  table::WorkArea& z = *table::areaByAlias("ZWIIART");
  // The article key is taken untrimmed, so in KENNUNG the category key starts after 20 characters.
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
  // An open ZWIIKAT is closed and opened again with rebuilt orders, so records added since are
  // found. Without the file an area already open is used, or the check below answers 1.
  if (Qxfile(datei)) {
    closedbf("ZWIIKAT");
    if (!katOeffnen(true)) {
      // The byte is the o umlaut of the DOS code page. The literal is split because the f after it
      // would be read as a further hex digit.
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
  // The helpers move the selection, so ZWIIART is selected again before each skip.
  for (z->goTop(); !z->eof(); table::selectArea(z->number()), z->skip(1)) {
    fortschrittWeiter();
    if (feldTrim(*z, "ARTNR").empty()) continue;
    // An article whose category is not in the table gets no assignment, not even a "HAUPT" row.
    if (!findeGenau("ZWIIKAT", 1, feld(*z, "IKAT_KENN"))) continue;
    const std::string artKenn = feld(*z, "SHOPKENN"), katKenn = feld(*kat, "SHOPKENN");
    zuordnung(artKenn, katKenn, katKenn, artKenn + katKenn);
    // On level 1 the closing row follows at once, giving two rows; an article on level 4 gets
    // five.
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
QX_FUNCTION(QxCo_VorlaufShopwareArtikelVorbereiten) {
  return Value(static_cast<long long>(s::QxCo_VorlaufShopwareArtikelVorbereiten()));
}
QX_FUNCTION(QxCo_VorlaufShopwareZwischendateienErzeugen) {
  return Value(static_cast<long long>(s::QxCo_VorlaufShopwareZwischendateienErzeugen()));
}
QX_FUNCTION(QxCo_VorlaufShopwareKategorienVorbereiten) {
  // Without a number the run starts at level 1, the level at which the tables are made.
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
  // Called without arguments, it makes the stock table anew from the article master.
  return Value(static_cast<long long>(s::QxCo_VorlaufShopwareLagerbestandVorbereiten(logicalOr(args[0], true), textOr(args[1]))));
}
QX_FUNCTION(QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten) {
  return Value(static_cast<long long>(s::QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten()));
}
QX_FUNCTION(QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten_WeitereEbenen) {
  // Without a text the key is empty, nothing is found and the answer is 0.
  return Value(static_cast<long long>(s::QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten_WeitereEbenen(textOr(args[0]))));
}
// The category test of an article is the generic one.
QX_FUNCTION(QxCo_VorlaufShopwareArtikelKategorieVorhanden) {
  return Value(static_cast<long long>(s::QxCo_VorlaufArtikelKategorieVorhanden()));
}
}  // namespace
