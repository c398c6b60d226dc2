// The clerk's booking memory: QXSB_<company>_<clerk>.INFO in the company
// folder (QXSB_<clerk>.INFO there while the company's is missing or empty),
// an INI text of the booking functions' last values.  The file lies on the
// share the clerks write, so it is read as the rights files are: no
// directive is followed, and an entry whose value is not a plain literal
// (text, number, logical, array of those) is left out, so that a later
// INIFind of it evaluates nothing but a literal.
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/rechte_literal.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::fibu {
namespace {

using lang::Value;

std::string ordner() { return satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss"); }
// The clerk's number and the company without the blanks that pad them in
// the session (the program keeps the clerk number padded to its field).
std::string name(const char* var) { return textutil::trim(satz::publicText(var)); }
std::string firmenDatei() { return ordner() + "QXSB_" + name("cQXFirma") + "_" + name("cp_sbnr") + ".INFO"; }
std::string gemeinsameDatei() { return ordner() + "QXSB_" + name("cp_sbnr") + ".INFO"; }

// The INI array of the text with only literal values.
Value lesen(const std::string& pfad) {
  Value ini = rights::readRightsText(QxMemoReadDBF(pfad));
  if (!ini.isArray()) return Value::newArray();
  for (Value& sektion : ini.arr().items) {
    if (!sektion.isArray()) continue;
    auto& zeilen = sektion.arr().items;
    std::vector<Value> rein;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
      if (i == 0 || !zeilen[i].isText()) {
        rein.push_back(zeilen[i]);
        continue;
      }
      const std::string& z = zeilen[i].text();
      const auto gleich = z.find('=');
      if (gleich != std::string::npos && rights::parseRightsLiteral(z.substr(gleich + 1))) rein.push_back(zeilen[i]);
    }
    zeilen = std::move(rein);
  }
  return ini;
}

bool leer(const Value& ini) { return !ini.isArray() || ini.arr().items.empty(); }

}  // namespace

Value GetSBBuchInfo() {
  Value ini = lesen(firmenDatei());
  if (leer(ini)) ini = lesen(gemeinsameDatei());
  return ini;
}

bool SetSBBuchInfo(const Value& aSbDaten) { return INIWriteDBF(aSbDaten, firmenDatei()); }

}  // namespace qx::fibu

QX_FUNCTION(GetSBBuchInfo) { return qx::fibu::GetSBBuchInfo(); }
QX_FUNCTION(SetSBBuchInfo) {
  return qx::lang::Value(qx::fibu::SetSBBuchInfo(args[0].isArray() ? args[0] : qx::lang::Value::newArray()));
}
