/*
 * Reads and writes the dunning level by looking at the type of the value in the field, so number
 * and text fields are served alike.
 */
#include "qxfibu/common/mahnstufe.h"

#include <cctype>

namespace qx::fibu {

int mahnStufe(table::WorkArea& a, std::string_view feld) {
  const int pos = a.fieldPos(feld);
  if (pos <= 0) return 0;
  const lang::Value v = a.get(pos);
  if (v.isNumber()) return static_cast<int>(v.asInt());
  if (!v.isText()) return 0;
  // The first digit counts: " 3" gives 3.
  for (char c : v.text())
    if (std::isdigit(static_cast<unsigned char>(c))) return c - '0';
  return 0;
}

void mahnStufeSetzen(table::WorkArea& a, int stufe, std::string_view feld) {
  const int pos = a.fieldPos(feld);
  if (pos <= 0) return;
  // Clamping to 0 to 9 keeps the level to one digit, which mahnStufeText relies on: 12 is stored
  // as 9.
  if (stufe < 0) stufe = 0;
  if (stufe > 9) stufe = 9;
  const lang::Value alt = a.get(pos);
  if (alt.isNumber()) a.put(pos, lang::Value(stufe));
  else a.put(pos, lang::Value(mahnStufeText(stufe).empty() ? std::string(" ") : mahnStufeText(stufe)));
}

std::string mahnStufeText(int stufe) { return stufe <= 0 ? std::string() : std::string(1, char('0' + stufe)); }

}  // namespace qx::fibu
