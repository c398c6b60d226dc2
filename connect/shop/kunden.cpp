// The customer pre-run: every customer of KUNDE that the definition's
// condition selects into VORLAUF\QXI_KU.DBF (ZWIIKU, KUNDE's layout),
// apostrophes and double quotes taken out of FIRMA, NAME1 and NAME2, and
// the country code LKZ turned into the shop's: empty, "D" and "DE" give
// "DE", the others the translation of QXLKZ.DBI [LKZ] TABELLE (a list of
// {code, shop code, ...}) or the code itself.  Without KUNDE open nothing
// is written and the answer is 1 after a log line naming the alias.
#include <string>

#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "connect/shop/shop.h"
#include "connect/shop/shop_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::connect::shop {

using namespace intern;

Value GetLkzWert(const Value& tabelle, const std::string& lkz, int spalte) {
  const std::string gesucht = textutil::upperAscii(textutil::rtrim(lkz));
  if (tabelle.isArray())
    for (const Value& zeile : tabelle.arr().items) {
      if (!zeile.isArray() || zeile.arr().items.empty() || !zeile.arr().items[0].isText()) continue;
      if (textutil::upperAscii(textutil::rtrim(zeile.arr().items[0].text())) != gesucht) continue;
      const auto& e = zeile.arr().items;
      return spalte >= 1 && static_cast<std::size_t>(spalte) <= e.size() ? e[static_cast<std::size_t>(spalte - 1)]
                                                                           : Value("");
    }
  return spalte == 1 || spalte == 2 ? Value(lkz) : Value("");
}

int QxCo_VorlaufKundenVorbereiten() {
  Bedingung bedingung(definitionFeld("BEDINGUNG1"));
  const std::string datei = vorlaufVerz() + "QXI_KU.DBF";
  table::WorkArea* kunde = passTabelle("KUNDE", "Kunden vorbereiten");
  if (!kunde) return 1;
  Value pub;
  auto publicText = [&](const char* n) {
    return lang::tryGetVariable(n, pub) && pub.isText() ? pub.text() : std::string();
  };
  const Value laender =
      INIFind(INIRead(publicText("cQXLaufwerk") + publicText("cQXVerzeichniss") + "QXLKZ.DBI"), Value("LKZ"), "TABELLE");
  if (!zwischendatei(datei, "ZWIIKU", kunde->structure(), Value(""))) {
    fehler("Vorlauf: Kunden vorbereiten - Vorlauf-Datei kann nicht erzeugt werden!");
    return 1;
  }
  table::WorkArea& z = *table::areaByAlias("ZWIIKU");
  protokoll("Vorbereitung Kunden gestartet");
  fortschrittPhase(kunde->lastRec(), "Vorbereitung: Kunden");
  std::string fehlerText;
  const int vorher = table::currentAreaNumber();
  table::selectArea(kunde->number());
  kunde->setOrder(0);
  for (kunde->goTop(); !kunde->eof(); table::selectArea(kunde->number()), kunde->skip(1)) {
    fortschrittWeiter();
    const bool ja = bedingung.erfuellt();
    if (bedingung.fehler()) {
      fehlerText = "Vorlauf: Kunden vorbereiten - Bedingung kann nicht ausgewertet werden: " + bedingung.text();
      break;
    }
    if (!ja) continue;
    const std::string lkz = feld(*kunde, "LKZ");
    std::string code;
    if (textutil::trim(lkz).empty() || std::string("D  ,DE ,").find(lkz) != std::string::npos) {
      code = "DE";
    } else {
      const Value w = GetLkzWert(laender, textutil::trim(lkz), 2);
      code = w.isText() ? w.text() : textutil::trim(lkz);
    }
    table::selectArea(z.number());
    satzadd();
    SATZCOPY("KUNDE");
    for (const char* f : {"FIRMA", "NAME1", "NAME2"})
      if (z.fieldPos(f))
        z.put(std::string_view(f), Value(textutil::replaceAll(textutil::replaceAll(feld(z, f), "'", ""), "\"", "")));
    if (z.fieldPos("LKZ")) z.put("LKZ", Value(code));
    z.unlock();
  }
  closedbf("ZWIIKU");
  table::selectArea(vorher);
  if (!fehlerText.empty()) {
    fehler(fehlerText);
    return 1;
  }
  protokoll("Vorbereitung Kunden beendet");
  return 0;
}

}  // namespace qx::connect::shop

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
namespace s = qx::connect::shop;
QX_FUNCTION(QxCo_VorlaufKundenVorbereiten) { return Value(static_cast<long long>(s::QxCo_VorlaufKundenVorbereiten())); }
QX_FUNCTION(GetLkzWert) {
  return s::GetLkzWert(args[0], textOr(args[1]), args[2].isNumber() ? static_cast<int>(args[2].asInt()) : 0);
}
}  // namespace
