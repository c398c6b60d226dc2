// The depreciation of one asset's fiscal year spread over its twelve
// months (afa_Zeit), for the asset lists' range of months: the asset's own
// amount, its movements' values and special depreciation, and the
// depreciation of the year of disposal.
//
// In the year of disposal the year record already holds the depreciation
// up to the disposal (the cut year); when the list hands that year's
// depreciation over to be spread at the disposal, the year record's own
// amount is not spread as well, so the year counts once.
#include <array>
#include <string>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/anlagen/anlagen_intern.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::anlagen {

using lang::Value;

namespace {

// The fiscal month (1 = the month after the fiscal year's last) of a
// calendar month.
int fiskalMonat(int c, int letzter) {
  if (letzter == 0 || letzter == 12) return c;
  return c <= letzter ? 12 - letzter + c : c - letzter;
}

// An amount spread evenly over the months von..bis (1-based, those above
// 12 left out); the rest of rounding goes to the month `rest`.
void verteilen(std::array<double, 13>& m, double betrag, int n, int von, int rest, double vorzeichen = 1) {
  const double anteil = n == 0 ? 0 : chck(betrag / n);
  double summe = 0;
  for (int i = von; i < von + n; ++i) {
    if (i < 1 || i > 12) continue;
    m[static_cast<std::size_t>(i)] += vorzeichen * anteil;
    summe += anteil;
  }
  if (rest >= 1 && rest <= 12) m[static_cast<std::size_t>(rest)] += vorzeichen * chck(betrag - summe);
}

bool imBereich(const std::string& d) {
  return textVar("cVDatum") <= d && d <= textVar("cBDatum");
}

}  // namespace

std::array<double, 3> afa_Zeit(int vMonat, int bMonat, const std::string& jahr, double abschr1) {
  std::array<double, 3> erg{0, 0, 0};
  std::array<double, 13> m{};
  const int letzter = afaLetzterMonat();
  if (vMonat < 1 || vMonat > 12 || bMonat < 1 || bMonat > 12) return erg;
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_ZEIT");
  table::WorkArea& jj = satz::areaOf("AFAJJ", "AFA_ZEIT");
  table::WorkArea& tz = satz::areaOf("TZUGANG", "AFA_ZEIT");
  const std::string snr = feld(afa, "SNR");
  {
    satz::KeepArea keep;
    jj.setOrder(1);
    if (leer(snr) || !jj.seek(Value(snr + pad(jahr, 4))) || jj.eof() || feld(jj, "SNR") != snr ||
        feld(jj, "JAHR").substr(0, 4) != pad(jahr, 4))
      return erg;
  }
  const std::uint32_t jahrSatz = jj.recno();
  lang::PrivateScope scope;
  lang::declarePrivate("nTZuAfa", Value(0LL));
  lang::declarePrivate("nTAbAfa", Value(0LL));
  table::selectArea(jj.number());
  tzu_erm();
  double zuAfa = varZahl("nTZuAfa"), abAfa = varZahl("nTAbAfa");
  table::selectArea(tz.number());
  tz.setOrder(1);
  std::vector<std::uint32_t> bewegungen;
  if (tz.seek(Value(snr + "A")))
    for (; !tz.eof() && feld(tz, "SNR") == snr && feld(tz, "ART") == "A"; tz.skip(1)) bewegungen.push_back(tz.recno());
  for (std::uint32_t r : bewegungen) {
    tz.goTo(r);
    const std::string pos = feld(tz, "POS"), zuAb = feld(tz, "ZU_AB"), datum = feld(tz, "DATUM");
    const std::string key = snr + "B" + pos + pad(jahr, 4);
    if (!tz.seek(Value(key)) || tz.eof() || (feld(tz, "SNR") + feld(tz, "ART") + feld(tz, "POS") + feld(tz, "DATUM")).compare(0, key.size(), key) != 0)
      continue;
    const double betrag = zahl(tz, "BETRAG");
    const int n = static_cast<int>(zahl(tz, "AFA_MONAT"));
    if (n < 1 || n > 12 || betrag == 0) continue;
    if (zuAb == "A") {
      verteilen(m, betrag, n, 13 - n, 12, -1);
      abAfa -= betrag;
    } else {
      const int monat = ziffern(datum, 4, 2);
      if (imBereich(datum) && monat >= 1 && monat <= 12) {
        const int s = fiskalMonat(monat, letzter);
        verteilen(m, betrag, n, s, std::min(s + n - 1, 12));
      } else {
        verteilen(m, betrag, n, 1, n);
      }
      zuAfa -= betrag;
    }
  }
  if (!bewegungen.empty()) tz.goTo(bewegungen.back()), tz.skip(1);
  jj.goTo(jahrSatz);
  const std::string abgang = feld(afa, "ABGANG");
  const int d = ziffern(abgang, 4, 2);
  const bool abgangVerteilen = abschr1 != 0 && !leer(abgang) && d >= 1 && d <= 12 && imBereich(abgang);
  const int n = static_cast<int>(zahl(jj, "AFA_MONAT"));
  if (n >= 1 && n <= 12 && !abgangVerteilen) {
    const double betrag = zahl(jj, "BETRAG") + zuAfa - abAfa + zahl(jj, "SON_BETRAG");
    if (imBereich(feld(afa, "ZUGANG"))) verteilen(m, betrag, n, 13 - n, 12);
    else verteilen(m, betrag, n, 1, n);
  }
  if (abgangVerteilen) {
    const int k = fiskalMonat(d, letzter);
    verteilen(m, abschr1, k, 1, k);
  }
  const int v = fiskalMonat(vMonat, letzter), b = fiskalMonat(bMonat, letzter);
  for (int i = 1; i <= 12; ++i) {
    const double w = m[static_cast<std::size_t>(i)];
    if (i <= b) {
      erg[1] += w;
      if (i >= v) erg[0] += w;
    } else {
      erg[2] += w;
    }
  }
  for (double& e : erg) e = chck(e);
  table::selectArea(afa.number());
  return erg;
}

}  // namespace qx::fibu::anlagen

namespace an = qx::fibu::anlagen;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;

QX_FUNCTION(afa_Zeit) {
  const auto e = an::afa_Zeit(static_cast<int>(intOr(args[0])), static_cast<int>(intOr(args[1])), textOr(args[2]),
                              numberOr(args[4]));
  return Value::array({Value(e[0]), Value(e[1]), Value(e[2])});
}
