// The catalogue vouches for the index expressions it asks for: an index file
// whose header holds a key expression that is not plain (platform/table/
// indexkey.h) is accepted when an INDEX-nn entry of the catalogue names that
// file (by its file name, "*" standing for the table's file name) with
// exactly that key; the catalogue's orders have no FOR condition.
#include <string>
#include <string_view>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/ini/ini.h"
#include "platform/table/indexkey.h"

namespace qx {

namespace {

using namespace katalog;

// The file name of a path, upper-cased, with ".NTX" when it has no extension.
std::string indexFileName(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  std::string name = up(cut == std::string_view::npos ? path : path.substr(cut + 1));
  if (name.find('.') == std::string::npos) name += ".NTX";
  return name;
}

std::string elementText(const Value& a, std::size_t i) {
  if (!a.isArray() || a.arr().items.size() <= i || !a.arr().items[i].isText()) return {};
  return a.arr().items[i].text();
}

bool catalogueOrder(std::string_view indexPath, std::string_view keyExpr, std::string_view forExpr) {
  if (!trim(forExpr).empty()) return false;
  const std::string file = indexFileName(indexPath);
  const std::string key = trim(keyExpr);
  std::lock_guard lk(KatalogMutex());
  const Value kat = katalogIni();
  const std::size_t count = kat.arr().items.size();
  for (std::size_t s = 2; s <= count; ++s) {
    const Value section(static_cast<long long>(s));
    std::string datei;
    for (int n = 1; n <= 99; ++n) {
      const Value v = INIFind(kat, section, "INDEX-" + twoDigits(n));
      if (!v.isArray()) break;
      std::string name = elementText(v, 0);
      if (name.find('*') != std::string::npos) {
        if (datei.empty()) {
          const Value d = INIFind(kat, section, "DATEI");
          datei = replaceAll(up(d.isText() ? d.text() : std::string()), ".DBF", "");
        }
        name = replaceAll(name, "*", datei);
      }
      if (indexFileName(name) == file && trim(elementText(v, 1)) == key) return true;
    }
  }
  return false;
}

const bool kInstalled = [] {
  table::setIndexExpressionCheck(&catalogueOrder);
  return true;
}();

}  // namespace

}  // namespace qx
