// The fields of the SEPA tables by their places (see sepa.h, Feld).
#include <string>

#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

Feld::Feld(table::WorkArea& a, const char* feldName) : name(feldName), pos(a.fieldPos(feldName)) {}

std::string Feld::text(table::WorkArea& a) const { return feldAn(a, pos); }

double Feld::zahl(table::WorkArea& a) const { return zahlAn(a, pos); }

void Feld::setzen(table::WorkArea& a, std::string_view s) const { textAn(a, pos, s); }

void Feld::geld(table::WorkArea& a, double v) const { geldAn(a, pos, name, v); }

void Feld::wert(table::WorkArea& a, const lang::Value& v) const {
  if (pos) a.put(pos, v);
  else a.put(name, v);
}

}  // namespace qx::fibu::sepa
