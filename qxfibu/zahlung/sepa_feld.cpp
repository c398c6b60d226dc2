// The fields of the SEPA tables by their places (see sepa.h, Feld).
#include <string>

#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

Feld::Feld(table::WorkArea& a, const char* feldName) : name(feldName), pos(a.fieldPos(feldName)) {}

// A character or numeric field of a table file is read from the record's
// bytes as the engine's typed read gives it (the value the by-name reader
// would make, without making one); a field of another type and a server
// table's go through that reader.
std::string Feld::text(table::WorkArea& a) const {
  lang::FieldRead r;
  if (pos && a.readField(pos, r) && r.kind == lang::FieldRead::Kind::Txt) return std::string(r.p, r.n);
  return feldAn(a, pos);
}

void Feld::textNach(table::WorkArea& a, std::string& out) const {
  lang::FieldRead r;
  if (pos && a.readField(pos, r) && r.kind == lang::FieldRead::Kind::Txt) out.assign(r.p, r.n);
  else out = feldAn(a, pos);
}

double Feld::zahl(table::WorkArea& a) const {
  lang::FieldRead r;
  if (pos && a.readField(pos, r)) {
    if (r.kind == lang::FieldRead::Kind::Dbl) return r.d;
    if (r.kind == lang::FieldRead::Kind::Int) return static_cast<double>(r.i);
  }
  return zahlAn(a, pos);
}

void Feld::setzen(table::WorkArea& a, std::string_view s) const { textAn(a, pos, s); }

void Feld::geld(table::WorkArea& a, double v) const { geldAn(a, pos, name, v); }

void Feld::wert(table::WorkArea& a, const lang::Value& v) const {
  if (pos) a.put(pos, v);
  else a.put(name, v);
}

}  // namespace qx::fibu::sepa
