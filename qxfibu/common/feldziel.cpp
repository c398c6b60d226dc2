/*
 * Resolves a text once into a work area's field or a variable name; reading and writing then
 * branch on whether area is set. The target keeps a bare pointer, so it is usable only while that
 * area stays open.
 */
#include "qxfibu/common/feldziel.h"

#include "basics/function/records/satz.h"
#include "platform/lang/error.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::fibu {

using lang::Value;

FeldZiel feldZiel(std::string_view name) {
  FeldZiel z;
  const std::string n = textutil::trim(name);
  // The first "->" splits: "KUNDE -> name" gives alias "KUNDE" and field "NAME".
  const auto p = n.find("->");
  if (p == std::string::npos) {
    z.variable = n;
    return z;
  }
  z.area = &satz::areaOf(textutil::trim(n.substr(0, p)), "FELD");
  z.feld = satz::upper(textutil::trim(n.substr(p + 2)));
  return z;
}

Value lesen(const FeldZiel& z) {
  Value v;
  if (z.area) return z.area->get(z.feld);
  lang::tryGetVariable(z.variable, v);
  return v;
}

std::string lesenText(const FeldZiel& z) {
  Value v = lesen(z);
  return v.isText() ? v.text() : std::string();
}

void schreiben(const FeldZiel& z, const Value& v) {
  if (!z.area) {
    lang::setVariable(z.variable, v);
    return;
  }
  // Unlike text(), which cuts, six characters for a five-wide field raise the error here, before
  // put.
  if (v.isText() && static_cast<int>(v.text().size()) > satz::fieldLen(*z.area, z.feld))
    lang::raiseError(lang::kGenDataWidth, "Data width error", z.feld, {v});
  z.area->put(z.feld, v);
}

}  // namespace qx::fibu
