/*
 * Looks the period up in INFO under "P0" plus YYYYMM, trying the clerk's setting first; the short
 * form is cut from the long one, so both rest on the same lookup.
 */
#include "qxfibu/buchen/arbeitsperiode.h"

#include <cstdint>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"

namespace qx::fibu {

std::string arbeitsPeriode() {
  using lang::Value;
  if (!table::areaByAlias("INFO")) opendbf("QXINFO", "INFO");
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return {};
  std::string sb;
  if (lang::isFunction("GetSBBuchInfo")) {
    const Value akt = INIFind(lang::callFunction("GetSBBuchInfo", {}), Value("BUCHEN"), "AKT-PERIODE");
    if (akt.isText()) sb = textutil::trim(akt.text());
  }
  table::KeepArea keep;
  const int alt = info->order();
  const std::uint32_t satz = info->recno();
  info->setOrder(1);
  std::string p;
  // Only a six-character setting is tried: "202403" seeks "P0202403" and gives "2024/03";
  // otherwise the register decides.
  if (sb.size() == 6 && info->seek(Value("P0" + sb), false) && info->found()) {
    p = sb.substr(0, 4) + "/" + sb.substr(4, 2);
  } else if (info->seek(Value("P0"), false, true)) {
    const Value k = info->get("KEY1");
    if (k.isText() && k.text().size() >= 6) p = k.text().substr(0, 4) + "/" + k.text().substr(4, 2);
  }
  // The work area is shared by alias, so other users find its order and record unchanged.
  info->setOrder(alt);
  info->goTo(satz);
  return p;
}

std::string arbeitsPeriodeKurz() {
  const std::string p = arbeitsPeriode();
  // Skips the slash at index 4: "2024/03" gives "202403"; an empty result passes through.
  return p.size() == 7 ? p.substr(0, 4) + p.substr(5, 2) : p;
}

}  // namespace qx::fibu
