// The intermediate tables of a pre-run pass: made empty under their exact
// names in VORLAUF\ and open under fixed aliases until the pass ends.
//
// The table maker of the base library falls back to a numbered name
// (QXI_ART_1.DBF ...) when the old file is still held; the compare run
// reads the table by its definition's name, so such a table would leave
// the old rows to be sent.  Here only the exact name counts.
//
// The path fields are 254 characters wide, an index key at most 250: the
// path orders index the paths' first 250 characters (kSeoSchluessel).
//
// ZWIIART takes the shop article table's fields and then the fourteen of
// the pre-run; a field the article table already has under one of those
// names is kept once, as the article table has it.
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/tempdbf.h"
#include "connect/connect.h"
#include "connect/shop/shop.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::connect::shop {

namespace {

Value strukturWert(const table::Structure& s) {
  Value a = Value::newArray();
  for (const table::FieldDef& f : s)
    a.arr().items.push_back(Value::array({Value(f.name), Value(std::string(1, f.type)),
                                          Value(static_cast<long long>(f.len)), Value(static_cast<long long>(f.dec))}));
  return a;
}

std::string ohneDbf(const std::string& datei) {
  const std::string u = textutil::upperAscii(datei);
  return u.size() > 4 && u.compare(u.size() - 4, 4, ".DBF") == 0 ? datei.substr(0, datei.size() - 4) : datei;
}

// The files a table of this stem has: the table, its memo and its indexes.
void entferne(const std::string& stamm, const Value& indexKeys) {
  QxFileDelete(stamm + ".DBF");
  QxFileDelete(stamm + ".DBT");
  if (indexKeys.isText() && !indexKeys.text().empty()) QxFileDelete(stamm + ".NTX");
  if (indexKeys.isArray())
    for (std::size_t i = 1; i <= indexKeys.arr().items.size(); ++i) QxFileDelete(stamm + std::to_string(i) + ".NTX");
}

std::string vorlaufVerz() {
  Value v;
  return lang::tryGetVariable("cPfadVorlaufDateien", v) && v.isText() ? v.text() : std::string();
}

}  // namespace

bool zwischendatei(const std::string& datei, const std::string& alias, const table::Structure& s,
                   const Value& indexKeys) {
  QxFileDelete(datei);
  std::string name = datei;
  if (CreateDBFTemp(name, alias, strukturWert(s), indexKeys) != 0) return false;
  if (textutil::upperAscii(name) == textutil::upperAscii(datei)) return true;
  closedbf(alias);
  entferne(ohneDbf(name), indexKeys);
  return false;
}

int QxCo_LaufVorlaufZwischendateienErzeugen() {
  table::WorkArea* iart = table::areaByAlias("IART");
  if (!iart) {
    QxCo_LogEintrag("QXCO_FEHLER", "Vorlauf: Artikel-Tabelle IART ist nicht ge\x94" "ffnet!");
    return 1;
  }
  const std::string verz = vorlaufVerz();
  table::Structure s = iart->structure();
  const table::Structure dazu = {{"HARTNR", 'C', 15, 0},   {"SEOTEXT", 'C', 254, 0}, {"MD5TEXT", 'C', 32, 0},
                                 {"SEOTEXE", 'C', 254, 0}, {"MD5TEXE", 'C', 32, 0},  {"ARTGRBEZ", 'C', 50, 0},
                                 {"LANGTEXT", 'M', 10, 0}, {"HAUPTART", 'C', 1, 0},  {"LINKTYPE", 'C', 1, 0},
                                 {"SPRACHE", 'C', 2, 0},   {"SHOPKENN", 'C', 20, 0}, {"SHOPKENG", 'C', 20, 0},
                                 {"KATKENN", 'C', 20, 0},  {"LANGTENG", 'M', 10, 0}};
  for (const table::FieldDef& f : dazu)
    if (iart->fieldPos(f.name) == 0) s.push_back(f);
  if (!zwischendatei(verz + "QXI_ART.DBF", "ZWIIART", s,
                     Value::array({Value("IKAT_KENN"), Value(kSeoSchluessel), Value(kSeoSchluesselE)})))
    return 1;
  if (!zwischendatei(verz + "QXI_BLD.DBF", "ZWIBLD",
                     {{"SHOPKENN", 'C', 20, 0}, {"KENNUNG", 'C', 20, 0}, {"DATEI", 'C', 100, 0}}, Value("")))
    return 1;
  return 0;
}

}  // namespace qx::connect::shop

namespace {
using qx::lang::Value;
QX_FUNCTION(QxCo_LaufVorlaufZwischendateienErzeugen) {
  return Value(static_cast<long long>(qx::connect::shop::QxCo_LaufVorlaufZwischendateienErzeugen()));
}
}  // namespace
