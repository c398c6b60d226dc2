// The depreciation schedule of an asset in one valuation (afa_werte) and
// the month rule of the first and last year (afa_defmonat).
//
// A schedule is one year record per fiscal year of the useful life and,
// last, the total record (POS "XX", JAHR "GESAMT").  Its writers work
// under the asset's record lock, so two clerks never rebuild one asset at
// once, and in an order that a killed run cannot hide: the total record
// goes first when a schedule is deleted and comes last when one is
// written, so a schedule without its total record is one left half done,
// and the change detectors report its asset as changed.
//
// Every change of a year table is one unit (JahresEinheit, afaeinheit.h):
// the table's file lock held throughout and the unit file beside the table
// naming the change in flight, so that the orders a killed unit may have
// left behind its records are built again before the next change, and the
// schedule it rebuilt counts as one without its total record.  A rebuild
// ("LOESCH_JJ NEU") writes the new years into the old years' records (in
// their order; the rest blanked, more taken as new) and the total into the
// old total record, last; a schedule that comes out as it was changes no
// key.
#include <cstdio>
#include <string>
#include <vector>

#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/server/hints.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/afaeinheit.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/anlagen/anlagen_intern.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::anlagen {

using lang::Value;

double afa_defmonat(std::string_view datum, std::string_view abgang) {
  const std::string art = pad(textVar("cBerArt"), 1);
  const char k = art[0];
  double n = afaLetzterMonat() - ziffern(datum, 4, 2) + 1;
  if (n <= 0) n += 12;
  const int tag = ziffern(datum, 6, 2);
  if (abgang.substr(0, 1) != "J") {
    if ((k == '1' && n > 6) || k == '4' || k == '5' || k == '6') return 12;
    if (k == '1') return 6;
    if (k == '3') return n;
    if (k == '2') return tag > 15 ? n - 0.5 : n;
    return 0;
  }
  n = 12 - n;
  if ((k == '1' && n >= 6) || k == '4' || k == '6') return 12;
  if (k == '1') return 6;
  if (k == '3') return n + 1;
  if (k == '2' || k == '5') return tag <= 15 ? n + 0.5 : n + 1;
  return 0;
}

AfaTyp afaTyp(std::string_view code) {
  AfaTyp t;
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return t;
  const std::uint32_t rec = info->recno();
  const int ord = info->order();
  info->setOrder(1);
  if (info->seek(Value(std::string("AF") + std::string(code))) && !info->eof()) {
    t.gefunden = true;
    t.methode = pad(feld(*info, "KEY2"), 1);
    t.rundung = feld(*info, "TEXT");
    t.berArt = pad(feld(*info, "TEXT4"), 1);
    try {
      t.restwert = std::stod(textutil::trim(feld(*info, "TEXT5")));
    } catch (...) {
      t.restwert = 0;
    }
  }
  info->setOrder(ord);
  info->goTo(rec);
  return t;
}

namespace {

// One schedule's run: the asset's values of the valuation and its year table.
class Plan {
 public:
  Plan(table::WorkArea& afa, table::WorkArea& jj, bool steuer)
      : afa_(afa), jj_(jj), snr_(feld(afa, "SNR")), kosten_(zahl(afa, "BETRAG")),
        typCode_(feld(afa, steuer ? "AFA_2ART" : "AFA_ART")), jahre_(static_cast<int>(zahl(afa, steuer ? "AFA_2JAHRE" : "AFA_JAHRE"))),
        proz_(zahl(afa, steuer ? "AFA_2PROZ" : "AFA_PROZ")) {}

  // All year records and the total record, the total first.  With
  // `jahre` the year records are not blanked but handed over for the new
  // schedule (in their order; "FI SONDER DEL" shown for each as for a
  // deletion), and the total record's number goes to `gesamtSatz`.
  void loeschen(bool meldenBeiSonder, std::vector<std::uint32_t>* jahre = nullptr, std::uint32_t* gesamtSatz = nullptr) {
    table::selectArea(jj_.number());
    if (leer(snr_)) return;
    jj_.setOrder(1);
    // (a pass that read the table's schedules ahead knows the asset's)
    Bestand* bestand = jahre && gesamtSatz ? Bestand::von(jj_) : nullptr;
    if (const std::vector<Bestand::Satz>* bekannt = bestand ? bestand->plan(snr_) : nullptr) {
      std::vector<std::uint32_t> weitereGesamt;
      for (const Bestand::Satz& s : *bekannt)
        if (s.gesa && !*gesamtSatz) *gesamtSatz = s.nr;
      for (const Bestand::Satz& s : *bekannt)
        if (s.nr != *gesamtSatz) (s.gesamt ? weitereGesamt : *jahre).push_back(s.nr);
      weitereLoeschen(weitereGesamt, *jahre, meldenBeiSonder);
      return;
    }
    if (jj_.seek(Value(snr_ + "GESA")) && !jj_.eof()) {
      if (jahre && gesamtSatz)
        *gesamtSatz = jj_.recno();  // (the unit names the rebuild in flight: the total stays until it is written)
      else
        loeschSatz();
    }
    if (jahre) {
      std::vector<std::uint32_t> weitereGesamt;
      jj_.seek(Value(snr_));
      for (; eigenes(); jj_.skip(1))
        if (jj_.recno() != (gesamtSatz ? *gesamtSatz : 0)) (istGesamt() ? weitereGesamt : *jahre).push_back(jj_.recno());
      weitereLoeschen(weitereGesamt, *jahre, meldenBeiSonder);
      return;
    }
    while (jj_.seek(Value(snr_)) && !jj_.eof() && feld(jj_, "SNR") == snr_) {
      sonderMelden(meldenBeiSonder);
      loeschSatz();
    }
  }

  // REQUIRES: `jahre`, `gesamtSatz` as loeschen(..., jahre, gesamtSatz)
  // left them (empty and 0 without a deletion before).
  void neu(const std::vector<std::uint32_t>& jahre = {}, std::uint32_t gesamtSatz = 0) {
    table::selectArea(jj_.number());
    const AfaTyp typ = afaTyp(typCode_);
    varSetzen("cBerArt", Value(typ.berArt));
    const std::string zugang = feld(afa_, "ZUGANG");
    const char linear = typ.methode[0];
    double basis = kosten_, rund = 0;
    int von = ziffern(zugang, 0, 4), bis = von + jahre_ - 1;
    const double berMonat = afa_defmonat(zugang, "");
    if (!typ.rundung.empty() && typ.rundung[0] == 'J') {
      const std::string t = strZahl(kosten_, 12, 2);
      rund = std::stod("0." + t.substr(10, 2));
      basis = std::stod(t.substr(0, 9));
    }
    if (afaLetzterMonat() - ziffern(zugang, 4, 2) < 0) ++von, ++bis;
    const char k = typ.berArt[0];
    if (k == '5' || (berMonat < 12 && (k == '1' || k == '2' || k == '3'))) ++bis;
    // the years worked out first, the last one ended at the residual value
    std::vector<Jahr> plan;
    double gesBetrag = 0, gesProz = 0;
    for (int jahr = von; jahr <= bis; ++jahr) {
      double monat = 12;
      if (jahr == von && k == '5')
        monat = 0;
      else if ((jahr == von || jahr == bis) && berMonat < 12)
        monat = jahr == bis ? 12 - berMonat : berMonat;
      double betrag = chck(basis * 0.01 * proz_), p = proz_;
      if (monat < 12) {
        betrag = chck(betrag / 12 * monat);
        p = chck(p / 12 * monat);
      }
      if (rund > 0 && jahr == von) {
        betrag = chck(betrag + rund);
        rund = 0;
      }
      const double bw = chck(kosten_ - gesBetrag - betrag);
      plan.push_back({jahr, monat, p, betrag, bw, buchProz(bw)});
      if (linear == 'D') basis = chck(basis - betrag);
      gesBetrag = chck(gesBetrag + betrag);
      gesProz = chck(gesProz + p);
    }
    if (!plan.empty() && gesProz > 99 && gesProz < 101) {
      Jahr& j = plan.back();
      const double alt = j.proz;
      j.betrag = chck(j.betrag + (kosten_ - gesBetrag) - typ.restwert);
      j.buchWert = typ.restwert;
      j.buchProz = 0;
      j.proz = chcklen(100 - (gesProz - alt), 6, 2);
      gesProz = 100;
      gesBetrag = chck(kosten_ - typ.restwert);
    }
    // then written: into the old years' records, the rest of those
    // blanked, the total record last
    const std::size_t n = std::max(plan.size(), jahre.size());
    for (std::size_t i = 0; i < n; ++i) {
      if (i >= plan.size()) {
        jj_.goTo(jahre[i]);
        loeschSatz();
        continue;
      }
      if (i < jahre.size()) {
        jj_.goTo(jahre[i]);
        sperren();
        leeren(kJahrFelder);
      } else {
        afaSatzNeu(jj_);
      }
      const Jahr& j = plan[i];
      neuText("SNR", snr_);
      neuText("POS", strZahl(static_cast<double>(i + 1), 2, 0));
      neuText("JAHR", satz::zeroPadded(static_cast<std::uint64_t>(j.jahr), 4));
      if (zahl(jj_, "AFA_MONAT") != j.monat) jj_.put("AFA_MONAT", Value(j.monat));
      neuGeld("PROZ", j.proz);
      neuGeld("BETRAG", j.betrag);
      neuGeld("BUCH_WERT", j.buchWert);
      neuText("LINEAR", std::string(1, linear));
      neuGeld("BUCH_PROZ", j.buchProz);
      freigeben();
    }
    if (gesamtSatz) {
      jj_.goTo(gesamtSatz);
      sperren();
      leeren(kGesamtFelder);
    } else {
      afaSatzNeu(jj_);
    }
    neuText("SNR", snr_);
    neuText("POS", "XX");
    neuText("JAHR", "GESAMT");
    gesamt(gesBetrag, gesProz, typ.restwert);
  }

  // Recalculation of the years marked by hand (amount or percentage 0, a
  // switch of the method from this year on).
  void aendern() {
    table::selectArea(jj_.number());
    const AfaTyp typ = afaTyp(typCode_);
    varSetzen("cBerArt", Value(typ.berArt));
    std::string linear;
    double gesBetrag = 0, gesProz = 0;
    std::uint32_t vorher = 0;
    jj_.setOrder(1);
    jj_.seek(Value(snr_));
    if (typ.berArt == "5" && eigenes()) jj_.skip(1);
    for (; eigenes() && !istGesamt(); jj_.skip(1)) {
      const std::string l = pad(feld(jj_, "LINEAR"), 1);
      if (l == "X") linear = "L";
      if (l == "Y") linear = "D";
      double betrag = zahl(jj_, "BETRAG"), p = zahl(jj_, "PROZ");
      const double basis = linear == "D" || (linear.empty() && l == "D") ? kosten_ - gesBetrag - betrag : kosten_;
      sperren();
      if (!linear.empty() || p == 0 || betrag == 0) {
        if (!linear.empty()) text(jj_, "LINEAR", linear);
        if (p == 0) p = kosten_ == 0 ? 0 : chcklen(betrag / (kosten_ * 0.01), 6, 2);
        if (betrag == 0 || !linear.empty()) betrag = chck(basis * 0.01 * p);
        const double monat = zahl(jj_, "AFA_MONAT");
        if (monat > 0 && monat < 12 && betrag > 0) {
          betrag = chck(betrag / 12 * monat);
          p = chck(p / 12 * monat);
        }
        geld(jj_, "PROZ", p);
        geld(jj_, "BETRAG", betrag);
      }
      const double bw = chck(kosten_ - gesBetrag - betrag);
      geld(jj_, "BUCH_WERT", bw);
      geld(jj_, "BUCH_PROZ", buchProz(bw));
      freigeben();
      vorher = jj_.recno();
      gesBetrag = chck(gesBetrag + betrag);
      gesProz = chck(gesProz + p);
    }
    if (!eigenes() || !istGesamt()) return;
    const std::uint32_t gesamtRec = jj_.recno();
    if (vorher) schlussjahr(vorher, gesBetrag, gesProz, typ.restwert);
    jj_.goTo(gesamtRec);
    sperren();
    gesamt(gesBetrag, gesProz, typ.restwert);
  }

  void sonderLoeschen() {
    table::selectArea(jj_.number());
    if (leer(snr_)) return;
    jj_.setOrder(1);
    jj_.seek(Value(snr_));
    for (; eigenes(); jj_.skip(1)) {
      sperren();
      for (const char* f : {"SON_PROZ", "SON_BETRAG", "SON_BWERT", "SON_BWPROZ"}) geld(jj_, f, 0);
      freigeben();
    }
  }

  // The special depreciation entered in the years (a positive SON_PROZ
  // with its SON_BETRAG) spread over the months of the later years as
  // negative shares, so that the depreciation over the life stays the
  // same; SON_BWERT accumulates it.  1 when refused: more than 100 % or
  // the cost entered, none entered, or a year's total going below 0 (the
  // years written before that stay).
  int sonder() {
    table::selectArea(jj_.number());
    jj_.setOrder(1);
    jj_.seek(Value(snr_));
    double monate = 0, gesProz = 0, gesBetrag = 0, n1Proz = 0, n1Betrag = 0, bwert = 0;
    std::uint32_t merk = 0;
    for (; eigenes() && !istGesamt(); jj_.skip(1)) {
      if (zahl(jj_, "SON_PROZ") > 0) {
        gesProz = chck(gesProz + zahl(jj_, "SON_PROZ"));
        gesBetrag = chck(gesBetrag + zahl(jj_, "SON_BETRAG"));
        if (!merk) merk = jj_.recno();
      } else if (merk) {
        monate += zahl(jj_, "AFA_MONAT");
      }
    }
    if (gesProz > 100 || gesBetrag > kosten_ || !merk) return 1;
    jj_.goTo(merk);
    for (; eigenes() && !istGesamt(); jj_.skip(1)) {
      sperren();
      const double sp = zahl(jj_, "SON_PROZ"), p = zahl(jj_, "PROZ");
      if (gesProz == 0) {
        geld(jj_, "SON_PROZ", 0);
        geld(jj_, "SON_BETRAG", 0);
      } else if (sp > 0 && p > 0) {
        geld(jj_, "SON_BWERT", zahl(jj_, "SON_BETRAG") + bwert);
        bwert = chck(bwert + zahl(jj_, "SON_BETRAG"));
      } else if (sp <= 0 && p > 0) {
        const double anteil = -chcklen((monate == 0 ? 0 : gesProz / monate) * zahl(jj_, "AFA_MONAT"), 6, 2);
        const double betrag = chcklen(kosten_ * 0.01 * anteil, 12, 2);
        geld(jj_, "SON_PROZ", anteil);
        geld(jj_, "SON_BETRAG", betrag);
        geld(jj_, "SON_BWERT", betrag + bwert);
        sonderBwProz();
        n1Proz = chck(n1Proz + anteil);
        n1Betrag = chck(n1Betrag + betrag);
        bwert = chck(bwert + betrag);
        merk = jj_.recno();
      }
      freigeben();
      if (chck(zahl(jj_, "SON_PROZ") + zahl(jj_, "PROZ")) < 0) return 1;
    }
    if (gesProz > 0 && (!gleich(-n1Proz, gesProz) || !gleich(-n1Betrag, gesBetrag))) {
      jj_.goTo(merk);
      sperren();
      geld(jj_, "SON_PROZ", zahl(jj_, "SON_PROZ") - (gesProz + n1Proz));
      const double d = gesBetrag + n1Betrag;
      geld(jj_, "SON_BETRAG", zahl(jj_, "SON_BETRAG") - d);
      geld(jj_, "SON_BWERT", zahl(jj_, "SON_BWERT") - d);
      sonderBwProz();
      freigeben();
    }
    if (!jj_.eof() && zahl(jj_, "BUCH_WERT") <= 1) {
      sperren();
      geld(jj_, "SON_BWERT", 0);
      geld(jj_, "SON_BWPROZ", 0);
      freigeben();
    }
    return 0;
  }

  // Renumbering and totals after a year was added or changed by hand.
  void manuell() {
    table::selectArea(jj_.number());
    const AfaTyp typ = afaTyp(typCode_);
    double gesBetrag = 0, gesProz = 0;
    int pos = 0;
    jj_.setOrder(1);
    jj_.seek(Value(snr_));
    std::vector<std::uint32_t> jahre;
    for (; eigenes() && !istGesamt(); jj_.skip(1)) jahre.push_back(jj_.recno());
    const bool mitGesamt = eigenes() && istGesamt();
    const std::uint32_t gesamtRec = mitGesamt ? jj_.recno() : 0;
    // POS is part of the key: the years are gone through by record number
    // taken before, as renumbering moves them within the order.
    for (std::uint32_t r : jahre) {
      jj_.goTo(r);
      ++pos;
      sperren();
      const double betrag = zahl(jj_, "BETRAG");
      double p = zahl(jj_, "PROZ");
      if (p == 0) {
        p = kosten_ == 0 ? 0 : chcklen(betrag / (kosten_ * 0.01), 6, 2);
        geld(jj_, "PROZ", p);
      }
      text(jj_, "POS", strZahl(pos, 2, 0));
      const double bw = chck(kosten_ - gesBetrag - betrag);
      geld(jj_, "BUCH_WERT", bw);
      geld(jj_, "BUCH_PROZ", buchProz(bw));
      freigeben();
      gesBetrag = chck(gesBetrag + betrag);
      gesProz = chck(gesProz + p);
    }
    if (mitGesamt) {
      jj_.goTo(gesamtRec);
      sperren();
    } else {
      afaSatzNeu(jj_);
      text(jj_, "SNR", snr_);
      text(jj_, "POS", "XX");
      text(jj_, "JAHR", "GESA");
    }
    gesamt(gesBetrag, gesProz, typ.restwert);
  }

 private:
  bool eigenes() { return !jj_.eof() && !leer(snr_) && feld(jj_, "SNR") == snr_; }

  // A rebuild's old records: total records beyond the first blanked, the
  // years handed over ("FI SONDER DEL" shown for each as for a deletion).
  void weitereLoeschen(const std::vector<std::uint32_t>& weitereGesamt, const std::vector<std::uint32_t>& jahre,
                       bool meldenBeiSonder) {
    for (std::uint32_t r : weitereGesamt) {
      jj_.goTo(r);
      loeschSatz();
    }
    for (std::uint32_t r : jahre) {
      jj_.goTo(r);
      sonderMelden(meldenBeiSonder);
    }
  }
  bool istGesamt() { return pad(feld(jj_, "POS"), 1) == "X"; }

  // The fields a year record is written with; the others are blanked when
  // an old record takes a new year.
  static constexpr const char* kJahrFelder[] = {"SNR",    "POS",       "JAHR",   "AFA_MONAT", "PROZ",
                                                "BETRAG", "BUCH_WERT", "LINEAR", "BUCH_PROZ"};
  static constexpr const char* kGesamtFelder[] = {"SNR", "POS", "JAHR", "BETRAG", "PROZ", "BUCH_WERT"};

  // A field written only when it does not hold the value already, so that
  // a year that comes out as it was writes nothing.
  void neuText(const char* f, const std::string& t) {
    std::string alt = feld(jj_, f), neu = t;
    while (!alt.empty() && alt.back() == ' ') alt.pop_back();
    while (!neu.empty() && neu.back() == ' ') neu.pop_back();
    if (alt == neu) return;
    text(jj_, f, t);
    // (SNR, JAHR and POS make the key)
    if (Bestand* b = Bestand::von(jj_); b && (std::string_view(f) == "SNR" || std::string_view(f) == "JAHR" ||
                                             std::string_view(f) == "POS"))
      b->verschoben();
  }
  void neuGeld(const char* f, double v) {
    if (zahl(jj_, f) != chck(v)) geld(jj_, f, v);
  }

  struct Jahr {
    int jahr;
    double monat, proz, betrag, buchWert, buchProz;
  };

  void sonderMelden(bool melden) {
    if (!melden || zahl(jj_, "SON_PROZ") <= 0 || !lang::isFunction("QXMENU")) return;
    const std::uint32_t r = jj_.recno();
    lang::callFunction("QXMENU", {Value("FI SONDER DEL")});
    table::selectArea(jj_.number());
    jj_.goTo(r);
  }

  // The current record's lock and its release are the unit's: the table's
  // file lock holds every record (and satzlock would read the table's
  // header again for each one); a change is written at once.
  void sperren() {}
  void freigeben() { jj_.flush(); }

  void loeschSatz() {
    sperren();
    delsatz();
    freigeben();
    if (Bestand* b = Bestand::von(jj_)) b->geleert(jj_.recno());
  }

  // REQUIRES: the record current and locked.  Blanks (as delsatz does)
  // every field not named in `bleiben` that is not blank.
  template <std::size_t N>
  void leeren(const char* const (&bleiben)[N]) {
    for (int i = 1; i <= jj_.fieldCount(); ++i) {
      const std::string name = jj_.fieldName(i);
      bool bleibt = false;
      for (const char* b : bleiben) bleibt = bleibt || name == b;
      if (bleibt) continue;
      const Value v = jj_.get(i);
      if (v.isNumber() && v.asDouble() != 0)
        jj_.put(i, Value(0));
      else if (v.isText() && !textutil::trim(v.text()).empty())
        jj_.put(i, Value(" "));
    }
  }

  // REQUIRES: the year record current and locked.
  void sonderBwProz() {
    const double v = kosten_ == 0 ? 0 : (zahl(jj_, "BUCH_WERT") - zahl(jj_, "SON_BWERT")) / (kosten_ * 0.01);
    geld(jj_, "SON_BWPROZ", chcklen(zahl(jj_, "BUCH_PROZ") - v, 6, 2));
  }

  double buchProz(double bw) const { return kosten_ == 0 ? 0 : chcklen(bw / (kosten_ * 0.01), 6, 2); }

  // The last year ends the schedule at the residual value when the
  // percentages add up to about 100.
  void schlussjahr(std::uint32_t rec, double& gesBetrag, double& gesProz, double restwert) {
    if (!(gesProz > 99 && gesProz < 101)) return;
    jj_.goTo(rec);
    sperren();
    const double alt = zahl(jj_, "PROZ");
    geld(jj_, "BETRAG", chck(zahl(jj_, "BETRAG") + (kosten_ - gesBetrag) - restwert));
    geld(jj_, "BUCH_WERT", restwert);
    geld(jj_, "BUCH_PROZ", 0);
    geld(jj_, "PROZ", chcklen(100 - (gesProz - alt), 6, 2));
    freigeben();
    gesProz = 100;
    gesBetrag = chck(kosten_ - restwert);
  }

  // REQUIRES: the total record current and locked.
  void gesamt(double gesBetrag, double gesProz, double restwert) {
    neuGeld("BETRAG", gesBetrag);
    neuGeld("PROZ", chcklen(gesProz, 6, 2));
    neuGeld("BUCH_WERT", gleich(gesBetrag + restwert, kosten_) ? restwert : chck(kosten_ - gesBetrag));
    freigeben();
  }

  table::WorkArea& afa_;
  table::WorkArea& jj_;
  std::string snr_;
  double kosten_;
  std::string typCode_;
  int jahre_;
  double proz_;
};

bool modusAn(std::string_view modus, std::string_view wort) { return modus.find(wort) != std::string_view::npos; }

}  // namespace

int afa_werte(std::string_view modus, std::string_view bilanz, std::string_view rueck) {
  const std::string b = bilanz.empty() ? "H" : std::string(bilanz);
  const std::string r = rueck.empty() ? "H" : std::string(rueck);
  lang::PrivateScope scope;
  lang::declarePrivate("cBerArt", Value(""));
  AFA_SetBilanzArt(b);
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_WERTE");
  table::WorkArea& jj = satz::areaOf("AFAJJ", "AFA_WERTE");
  // The asset stays locked while its schedule changes; a lock the caller
  // already holds is left to the caller.
  const std::uint32_t anlage = afa.recno();
  const bool selbst = !afa.eof() && !afa.isLocked(anlage);
  if (selbst) {
    table::selectArea(afa.number());
    if (!satzlock()) {
      AFA_SetBilanzArt(r);
      return 1;
    }
  }
  // (the unit ends before the valuation is switched back, which may close
  // its table)
  enum { Fertig, Gesperrt, SonderAbgelehnt } ende = Fertig;
  {
    JahresEinheit einheit(jj, std::string(modus) + ";" + b + ";" + feld(afa, "SNR"));
    if (!einheit.offen()) {
      ende = Gesperrt;
    } else {
      Plan plan(afa, jj, b == "S");
      // a rebuild hands the old years to the new schedule
      const bool neuAufbau = modusAn(modus, "LOESCH_JJ") && modusAn(modus, "NEU");
      std::vector<std::uint32_t> alteJahre;
      std::uint32_t alterGesamt = 0;
      if (modusAn(modus, "LOESCH_JJ")) plan.loeschen(true, neuAufbau ? &alteJahre : nullptr, &alterGesamt);
      if (modusAn(modus, "LOESCH_TEILZU")) loeschTeilzugaenge(feld(afa, "SNR"));
      if (modusAn(modus, "NEU")) plan.neu(alteJahre, neuAufbau ? alterGesamt : 0);
      if (modusAn(modus, "AEN")) plan.aendern();
      if (modusAn(modus, "LOESCH_SON")) plan.sonderLoeschen();
      if (modusAn(modus, "MAN")) plan.manuell();
      if (modusAn(modus, "SONDER") && plan.sonder() != 0) ende = SonderAbgelehnt;
    }
  }
  if (ende == SonderAbgelehnt) {
    // the refusal leaves the year table selected where it stopped
    if (selbst) afa.runlock(anlage);
    const int jjSel = jj.number();
    AFA_SetBilanzArt(r);
    if (table::areaByAlias("AFAJJ") && table::areaByAlias("AFAJJ")->number() == jjSel) table::selectArea(jjSel);
    return 1;
  }
  if (selbst) afa.runlock(anlage);
  AFA_SetBilanzArt(r);
  table::selectArea(afa.number());
  afa.goTo(anlage);
  return ende == Gesperrt ? 1 : 0;
}

namespace {

// Is every field of the current record empty (texts blank, numbers 0, dates
// empty, logicals false), as delsatz leaves it?
bool leererSatz(table::WorkArea& a) {
  for (int i = 1; i <= a.fieldCount(); ++i) {
    const Value v = a.get(i);
    if ((v.isText() && !textutil::trim(v.text()).empty()) || (v.isNumber() && v.asDouble() != 0) ||
        (v.isDate() && v.julian() != 0) || v.isTrue())
      return false;
  }
  return true;
}

}  // namespace

void afaSatzNeu(table::WorkArea& a) {
  table::selectArea(a.number());
  // (a table the caller holds by its file lock keeps it)
  if (JahresEinheit::gesperrt(a))
    a.flush();
  else
    a.unlock();
  const int ord = a.order();
  a.setOrder(1);
  std::uint32_t frei = 0;
  // a record whose lock is granted is taken when the lock's read finds it
  // still blank
  auto versuchen = [&a, &frei](std::uint32_t r) {
    if (!leererSatz(a) || !a.rlock(r)) return;
    if (leererSatz(a)) frei = r;
    else a.runlock(r);
  };
  Bestand* bestand = Bestand::von(a);
  if (bestand) {
    for (std::uint32_t r; !frei && (r = bestand->naechsterFreier()) != 0;) {
      a.goTo(r);
      versuchen(r);
    }
  } else if (a.seek(Value(std::string(5, ' ')))) {
    for (; !a.eof() && leer(feld(a, "SNR")); a.skip(1)) {
      versuchen(a.recno());
      if (frei) break;
    }
  }
  a.setOrder(ord);
  if (frei) {
    a.goTo(frei);
    return;
  }
  satzadd();
  if (bestand) bestand->verschoben();
}

// ---- a pass's schedules known ahead ----------------------------------------

namespace {
thread_local Bestand* tBestand = nullptr;
}

Bestand::Bestand(table::WorkArea& jj) : jj_(jj), vorher_(tBestand) {
  satz::KeepArea keep;
  table::selectArea(jj.number());
  const std::uint32_t rec = jj.recno();
  const int ord = jj.order();
  jj.setOrder(1);
  // (on the server the walk's rows are kept for the rebuilds' goTo and
  // vorlesen: each record read once)
  if (server::SeekHints* h = server::seekHints(jj.server())) h->keepWalk();
  for (jj.goTop(); !jj.eof(); jj.skip(1)) {
    const std::string snr = feld(jj, "SNR");
    if (leer(snr)) {
      if (leererSatz(jj)) frei_.insert(jj.recno());
      continue;
    }
    plaene_[snr].push_back({jj.recno(), pad(feld(jj, "POS"), 1) == "X", pad(feld(jj, "JAHR"), 4) == "GESA"});
  }
  jj.setOrder(ord);
  jj.goTo(rec);
  tBestand = this;
}

Bestand::~Bestand() { tBestand = vorher_; }

Bestand* Bestand::von(const table::WorkArea& a) {
  for (Bestand* b = tBestand; b; b = b->vorher_)
    if (&b->jj_ == &a) return b;
  return nullptr;
}

const std::vector<Bestand::Satz>* Bestand::plan(const std::string& snr) {
  // (a second asset of the number finds what the first one's rebuild left)
  if (!genommen_.insert(snr).second) return nullptr;
  static const std::vector<Satz> keiner;
  auto it = plaene_.find(snr);
  return it == plaene_.end() ? &keiner : &it->second;
}

void Bestand::vorlesen(const std::vector<std::string>& snrs) {
  server::SeekHints* h = server::seekHints(jj_.server());
  if (!h) return;
  std::vector<std::uint32_t> saetze;
  for (const std::string& snr : snrs)
    if (auto it = plaene_.find(snr); it != plaene_.end() && !genommen_.count(snr))
      for (const Satz& s : it->second) saetze.push_back(s.nr);
  std::size_t n = 0;
  for (auto it = frei_.begin(); it != frei_.end() && n < snrs.size() * 2; ++it, ++n) saetze.push_back(*it);
  h->willRead(saetze);
}

std::uint32_t Bestand::naechsterFreier() {
  if (frei_.empty()) return 0;
  const std::uint32_t r = *frei_.begin();
  frei_.erase(frei_.begin());
  return r;
}

bool Bestand::bewegt() {
  const bool b = bewegt_;
  bewegt_ = false;
  return b;
}

void loeschTeilzugaenge(const std::string& snr) {
  table::WorkArea* tz = table::areaByAlias("TZUGANG");
  if (!tz || leer(snr)) return;
  table::selectArea(tz->number());
  tz->setOrder(1);
  while (tz->seek(Value(snr)) && !tz->eof() && feld(*tz, "SNR") == snr) {
    if (!satzlock()) break;
    delsatz();
    tz->unlock();
  }
}

namespace {
// The record the seek reaches is tested too: an index entry a killed
// writer left behind may still lead to a blanked record.  (A total record
// of a rebuild a killed unit names is not the schedule's: JahresEinheit.)
bool gesamtGefunden(table::WorkArea& jj, const std::string& snr) {
  return jj.seek(Value(snr + "GESA")) && !jj.eof() && feld(jj, "SNR") == snr && pad(feld(jj, "JAHR"), 4) == "GESA";
}
}  // namespace

bool hatGesamt(std::string_view bewertung, const std::string& snr) {
  if (leer(snr)) return false;
  const bool steuer = bewertung == "S";
  const std::string offen = textVar("cLastBilanzArt").empty() ? "H" : textVar("cLastBilanzArt");
  table::WorkArea* jj = table::areaByAlias("AFAJJ");
  satz::KeepArea keep;
  if (jj && (offen == "S") == steuer) {
    const std::uint32_t rec = jj->recno();
    const int ord = jj->order();
    jj->setOrder(1);
    const bool da = gesamtGefunden(*jj, snr) && !JahresEinheit::unterbrochen(*jj, snr);
    jj->setOrder(ord);
    jj->goTo(rec);
    return da;
  }
  Value liste = Value::newArray();
  ifopendbf(liste, steuer ? "QXAFA2JAHR" : "QXAFAJAHR", "AFAJJPRUEF");
  table::WorkArea* p = table::areaByAlias("AFAJJPRUEF");
  bool da = false;
  if (p) {
    p->setOrder(1);
    da = gesamtGefunden(*p, snr) && !JahresEinheit::unterbrochen(*p, snr);
  }
  ifclosedbfAll(liste);
  return da;
}

}  // namespace qx::fibu::anlagen

namespace an = qx::fibu::anlagen;
using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(afa_werte) { return Value(static_cast<long long>(an::afa_werte(textOr(args[0]), textOr(args[1]), textOr(args[2])))); }
QX_FUNCTION(afa_defmonat) { return Value(an::afa_defmonat(textOr(args[0]), textOr(args[1]))); }
