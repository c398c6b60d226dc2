// A record as one delimited line (for logs and single-record exports).
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::fibu {

// Each field, in field order, after the separator: numbers as their text
// in the field's width and decimals without leading blanks, everything else
// trimmed; a separator inside a value becomes the second separator.
std::string SATZINHALT(std::string_view alias, std::string_view trenn, std::string_view trenn2) {
  table::WorkArea& a = satz::areaOf(alias, "SATZINHALT");
  std::string zeile;
  for (int i = 1; i <= a.fieldCount(); ++i) {
    const lang::Value v = a.get(i);
    std::string t = v.isNumber() ? textutil::trim(lang::numberToText(v)) : textutil::trim(satz::valueText(v));
    if (!trenn.empty())
      for (std::size_t p = 0; (p = t.find(trenn, p)) != std::string::npos; p += trenn2.size())
        t.replace(p, trenn.size(), trenn2);
    zeile += std::string(trenn) + t;
  }
  return zeile;
}

}  // namespace qx::fibu

QX_FUNCTION(SATZINHALT) {
  using qx::lang::args::textOr;
  const std::string t = args[1].isText() ? args[1].text() : ";";
  const std::string t2 = args[2].isText() ? args[2].text() : ",";
  return qx::lang::Value(qx::fibu::SATZINHALT(textOr(args[0]), t, t2));
}
