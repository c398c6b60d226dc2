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
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The fields the text is read from, their places kept per open table (the
// file writer asks for the text of every position of an order): a table
// opened anew (another work area) has them looked up again.
struct Felder {
  std::uint64_t pos = 0, split = 0, sz = 0;
  Feld posnr;
  Feld sNummer, sPosnr, sSonsznr, sFart, sBelnr, sFremdnr, sSkonto, sBetrag;
  Feld zNummer, zSonsznr, zVzweck[4];
};

Felder& felder(table::WorkArea& pos, table::WorkArea& split, table::WorkArea* sz) {
  thread_local Felder f;
  if (f.pos != pos.token()) {
    f.posnr = Feld(pos, "POSNR");
    f.pos = pos.token();
  }
  if (f.split != split.token()) {
    f.sNummer = Feld(split, "NUMMER");
    f.sPosnr = Feld(split, "POSNR");
    f.sSonsznr = Feld(split, "SONSZNR");
    f.sFart = Feld(split, "FART");
    f.sBelnr = Feld(split, "BEL_NR");
    f.sFremdnr = Feld(split, "FREMDNR");
    f.sSkonto = Feld(split, "SKONTO");
    f.sBetrag = Feld(split, "BETRAG");
    f.split = split.token();
  }
  if (sz && f.sz != sz->token()) {
    f.zNummer = Feld(*sz, "NUMMER");
    f.zSonsznr = Feld(*sz, "SONSZNR");
    static const char* const kVzweck[4] = {"VZWECK1", "VZWECK2", "VZWECK3", "VZWECK4"};
    for (int i = 0; i < 4; ++i) f.zVzweck[i] = Feld(*sz, kVzweck[i]);
    f.sz = sz->token();
  }
  return f;
}

// The four purpose lines of an other payment as one text.
std::string zweckText(const std::string (&v)[4], const std::string& trenn) {
  return v[0] + trenn + v[1] + trenn + v[2] + trenn + v[3];
}

}  // namespace

std::string verwendungszweck(int modus) {
  std::string trenn = modus == 1 ? "\r\n" : modus == 2 ? " " : "\r";
  table::WorkArea* pos = table::areaByAlias("SEPAPOS");
  table::WorkArea* split = table::areaByAlias("SEPASPLIT");
  const std::string kopf = "RGNR/SKONTO/ZAHLBETRAG";
  if (!pos || !split) return kopf;
  const bool sonstige = textVar("cBuchArt") == "SZ";
  table::WorkArea* sz = sonstige ? table::areaByAlias("SEPASONSZ") : nullptr;
  const Felder& f = felder(*pos, *split, sz);
  const std::string nr = pad(textVar("cAuftragsnummer"), kNummerBreite);
  const std::string posnr = f.posnr.text(*pos);
  table::selectArea(split->number());
  split->setOrder(1);
  split->seek(Value(nr + posnr));
  if (sonstige) {
    if (modus == 2) trenn.clear();
    std::string v[4];
    if (sz && !split->eof() && f.sNummer.text(*split) == nr && f.sPosnr.text(*split) == posnr) {
      const std::string sznr = f.sSonsznr.text(*split);
      const Value g = QXSEEK("SEPASONSZ", 1, Value(nr + sznr));
      if (!(g.isText() && g.text() == kEofMarker) && f.zNummer.text(*sz) == nr && f.zSonsznr.text(*sz) == sznr)
        for (int i = 0; i < 4; ++i) v[i] = f.zVzweck[i].text(*sz);
    }
    table::selectArea(split->number());
    return zweckText(v, trenn);
  }
  std::string detail = kopf, kompakt, nummern;
  int zeilen = 0;
  for (; !split->eof() && f.sNummer.text(*split) == nr && f.sPosnr.text(*split) == posnr; split->skip(1)) {
    const double s = f.sFart.text(*split) == "R" ? 1.0 : -1.0;
    const std::string d = fremdNr(f.sBelnr.text(*split), f.sFremdnr.text(*split));
    detail += trenn + textutil::trim(d) + "/" + betragText(f.sSkonto.zahl(*split) * s) + "/" +
              betragText(f.sBetrag.zahl(*split) * s);
    kompakt += textutil::rtrim(d) + "/" + betragText(f.sBetrag.zahl(*split) * s) + " ";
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

namespace qx::fibu::sepa {

// The walks find what the seeks of verwendungszweck find: index 1 of the
// item lines is NUMMER+POSNR and that of the other payments NUMMER+SONSZNR,
// so a seek's record is the first of the walk with its fields (the same
// deleted records passed over), and the walk's field comparisons are the
// seek's checks.
namespace {
using Paare = std::vector<std::pair<std::string, std::string>>;
}  // namespace

bool sonstigeZwecke(Zwecke& texte) {
  texte.clear();
  const lang::FunctionEntry* e = lang::findFunction("QxSepa_VZweckErmitteln");
  if (!e || e->fn != &qx_fn_QxSepa_VZweckErmitteln || textVar("cBuchArt") != "SZ") return false;
  table::WorkArea* pos = table::areaByAlias("SEPAPOS");
  table::WorkArea* split = table::areaByAlias("SEPASPLIT");
  if (!pos || !split) return false;
  table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
  const Felder& f = felder(*pos, *split, sz);
  const std::string nr = pad(textVar("cAuftragsnummer"), kNummerBreite);
  // both tables are left on their records and in their orders (a table
  // error on the way is the run's, as it would be the call's)
  const Stelle stelleSplit(split), stelleSz(sz);
  // the first line of each position: its other payment's number
  Paare nummern;
  split->setOrder(1);
  split->seek(Value(nr));
  for (; !split->eof() && f.sNummer.text(*split) == nr; split->skip(1))
    nummern.emplace_back(f.sPosnr.text(*split), f.sSonsznr.text(*split));
  stelleSplit.zurueck();
  if (!sz) return true;  // no other payment is read: every text is empty
  // the first other payment of each number, its purpose lines (as many
  // payments as lines, as a rule: their room made at once)
  Paare zwecke;
  zwecke.reserve(nummern.size());
  sz->setOrder(1);
  sz->seek(Value(nr));
  std::string v[4];  // (their room reused from one payment to the next)
  for (; !sz->eof() && f.zNummer.text(*sz) == nr; sz->skip(1)) {
    for (int i = 0; i < 4; ++i) f.zVzweck[i].textNach(*sz, v[i]);
    zwecke.emplace_back(f.zSonsznr.text(*sz), zweckText(v, std::string()));
  }
  stelleSz.zurueck();
  ersteJeSchluessel(nummern);
  ersteJeSchluessel(zwecke);
  texte.reserve(nummern.size());
  for (auto& [posnr, sznr] : nummern)
    if (const std::string* t = suche(zwecke, sznr)) texte.emplace_back(std::move(posnr), *t);
  return true;  // nummern was sorted by position number: so is texte
}

const std::string* zweckVon(const Zwecke& texte, std::string_view posnr) { return suche(texte, posnr); }

}  // namespace qx::fibu::sepa
