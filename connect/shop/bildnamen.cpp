// The picture-name runs: the picture name of a row (DATEI of the table open
// as IART) set to the file's name as its source folder spells it, the JPG
// or GIF folder of QXI_FIL.INI ([VELKA_JPG] / [VELKA_GIF] DIR-QUELLE).  The
// folder is listed without regard to letter case, as the Windows listing
// did; wildcards in the name take effect, and only a single match is
// taken.  A name with a folder part or ".." is refused with a log line: it
// would list outside the source folder.
//
// The developer run corrects the article-group rows (SHOPKENN "AGR...") of
// a pre-run picture table: QXI_FIL.INI [VELKA_BLD] DATEI names it, else the
// chosen connect client's VORLAUF\QXI_BLD.DBF.  It opens the table as IART
// and puts back afterwards the table the pass keeps under that alias (file,
// orders, record).
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/shop/shop.h"
#include "connect/shop/shop_intern.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/os/dir.h"
#include "platform/table/workarea.h"

namespace qx::connect::shop {

using namespace intern;

int IS_UpdArtBildnamen() {
  table::WorkArea* iart = table::areaByAlias("IART");
  if (!iart || iart->eof()) return 0;
  const Value ini = INIRead("QXI_FIL.INI");
  const std::string name = textutil::rtrim(feld(*iart, "DATEI"));
  if (textutil::trim(name).empty()) return 0;
  const std::string gross = textutil::upperAscii(name);
  std::string ordner;
  if (gross.find(".JPG") != std::string::npos)
    ordner = INIFindBS(ini, Value("VELKA_JPG"), "DIR-QUELLE");
  else if (gross.find(".GIF") != std::string::npos)
    ordner = INIFindBS(ini, Value("VELKA_GIF"), "DIR-QUELLE");
  else
    return 0;
  if (!bildnameErlaubt(name)) {
    fehler("Vorlauf: Bildnamen - Bildname mit Ordnerangabe abgelehnt: " + name + " (" +
           textutil::rtrim(feld(*iart, "SHOPKENN")) + ")");
    return 0;
  }
  std::error_code ec;
  const std::vector<os::DirEntry> treffer = os::listDirectory(ordner, name, false, ec);
  if (ec || treffer.size() != 1) return 0;
  table::selectArea(iart->number());
  if (satzlock()) {
    iart->put("DATEI", Value(treffer[0].name));
    iart->unlock();
  }
  return 0;
}

int VelkaBilderNamen() {
  std::string datei = INIFindBS(INIRead("QXI_FIL.INI"), Value("VELKA_BLD"), "DATEI");
  if (!datei.empty() && datei.back() == '\\') datei.pop_back();
  if (datei.empty() && !mandantVerz().empty()) datei = mandantVerz() + "VORLAUF\\QXI_BLD.DBF";
  if (datei.empty()) return 0;
  // The table the pass keeps as IART, to be put back.
  struct Vorher {
    std::string pfad;
    std::vector<std::string> orders;
    int order = 0;
    std::uint32_t recno = 0;
  };
  std::optional<Vorher> vorher;
  if (table::WorkArea* a = table::areaByAlias("IART")) {
    Vorher v{a->path(), {}, a->order(), a->recno()};
    for (int n = 1; n <= a->orderCount(); ++n) v.orders.push_back(a->orderBag(n));
    vorher = v;
  }
  const int bereich = table::currentAreaNumber();
  if (!usedbf(datei, "IART").empty()) {
    table::WorkArea& t = *table::areaByAlias("IART");
    const Value p = QxProgressMini(static_cast<long long>(t.lastRec()), "Bilder verarbeiten");
    auto fortschritt = progressOf(p);
    table::selectArea(t.number());
    for (t.goTop(); !t.eof(); table::selectArea(t.number()), t.skip(1)) {
      if (fortschritt) fortschritt->weiter(1);
      if (textutil::upperAscii(feld(t, "SHOPKENN")).rfind("AGR", 0) != 0) continue;
      IS_UpdArtBildnamen();
    }
    if (fortschritt) fortschritt->ende();
  }
  closedbf("IART");
  if (vorher) {
    table::WorkArea* a = table::useArea(true, "", vorher->pfad, "IART", true);
    if (a) {
      for (const std::string& o : vorher->orders) a->orderListAdd(o);
      a->setOrder(vorher->order);
      a->goTo(vorher->recno);
    }
  }
  table::selectArea(bereich);
  return 0;
}

}  // namespace qx::connect::shop

namespace {
using qx::lang::Value;
QX_FUNCTION(IS_UpdArtBildnamen) { return Value(static_cast<long long>(qx::connect::shop::IS_UpdArtBildnamen())); }
QX_FUNCTION(VelkaBilderNamen) { return Value(static_cast<long long>(qx::connect::shop::VelkaBilderNamen())); }
}  // namespace
