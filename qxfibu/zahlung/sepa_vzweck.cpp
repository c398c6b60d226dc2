// The remittance text of a position: what the payment or debit settles.
// Up to two item lines it is the detailed form under the header
// "RGNR/SKONTO/ZAHLBETRAG" (number/discount/amount of each line); from three
// lines on the compact form "number/amount " of each line, or the numbers
// alone when that passes 140 characters, cut into four segments of 35.
// Other payments ("SZ") carry their four purpose lines.  Separator mode 0
// is CR, 1 CR LF, 2 one blank (and no separator between segments).
//
// Amounts are written whole (decimal comma, thousands points), however
// large: the narrow widths the text was first built with cut the leading
// digits of large amounts, so 12.345,00 read 2.345,00.
#include <string>

#include "basics/function/helpers/zahltext.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

using lang::Value;

namespace {

std::string betragText(double v) { return textutil::trim(DZM(v, 24, 2)); }

std::string fremdNr(const std::string& bel, const std::string& fremd) {
  if (lang::isFunction("QxSepa_FremdNr")) {
    const Value r = lang::callFunction("QxSepa_FremdNr", {Value(bel), Value(fremd)});
    if (r.isText()) return r.text();
  }
  return bel;
}

}  // namespace

std::string verwendungszweck(int modus) {
  std::string trenn = modus == 1 ? "\r\n" : modus == 2 ? " " : "\r";
  table::WorkArea* pos = table::areaByAlias("SEPAPOS");
  table::WorkArea* split = table::areaByAlias("SEPASPLIT");
  const std::string kopf = "RGNR/SKONTO/ZAHLBETRAG";
  if (!pos || !split) return kopf;
  const std::string nr = pad(textVar("cAuftragsnummer"), kNummerBreite);
  const std::string posnr = feld(*pos, "POSNR");
  table::selectArea(split->number());
  split->setOrder(1);
  split->seek(Value(nr + posnr));
  if (textVar("cBuchArt") == "SZ") {
    if (modus == 2) trenn.clear();
    std::string v[4];
    table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
    if (sz && !split->eof() && feld(*split, "NUMMER") == nr && feld(*split, "POSNR") == posnr) {
      const std::string sznr = feld(*split, "SONSZNR");
      const Value g = QXSEEK("SEPASONSZ", 1, Value(nr + sznr));
      if (!(g.isText() && g.text() == kEofMarker) && feld(*sz, "NUMMER") == nr && feld(*sz, "SONSZNR") == sznr)
        for (int i = 0; i < 4; ++i) v[i] = feld(*sz, "VZWECK" + std::to_string(i + 1));
    }
    table::selectArea(split->number());
    return v[0] + trenn + v[1] + trenn + v[2] + trenn + v[3];
  }
  std::string detail = kopf, kompakt, nummern;
  int zeilen = 0;
  for (; !split->eof() && feld(*split, "NUMMER") == nr && feld(*split, "POSNR") == posnr; split->skip(1)) {
    const double s = feld(*split, "FART") == "R" ? 1.0 : -1.0;
    const std::string d = fremdNr(feld(*split, "BEL_NR"), feld(*split, "FREMDNR"));
    detail += trenn + textutil::trim(d) + "/" + betragText(zahl(*split, "SKONTO") * s) + "/" +
              betragText(zahl(*split, "BETRAG") * s);
    kompakt += textutil::rtrim(d) + "/" + betragText(zahl(*split, "BETRAG") * s) + " ";
    nummern += textutil::rtrim(d) + " ";
    ++zeilen;
  }
  if (zeilen <= 2) return detail;
  if (modus == 2) trenn.clear();
  std::string basis = kompakt.size() > 140 ? nummern : kompakt;
  if (!basis.empty()) basis.pop_back();
  const std::string x = basis + std::string(35, ' ');
  auto seg = [&](std::size_t i) { return i < x.size() ? x.substr(i, 35) : std::string(); };
  return seg(0) + trenn + seg(35) + trenn + seg(70) + trenn + seg(105);
}

}  // namespace qx::fibu::sepa

QX_FUNCTION(QxSepa_VZweckErmitteln) {
  return qx::lang::Value(qx::fibu::sepa::verwendungszweck(qx::lang::args::intOr(args[0])));
}
