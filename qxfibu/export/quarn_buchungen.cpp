// The booking export of the Quarn transfer (QxQuarn_BuchungenErmitteln).
// For every registered period of the range it reads the journal once in
// record order, takes the debtor and creditor bookings entered since the
// period's transfer marks, turns each into one-sided intermediate records
// of ZWIBUCH (a head line with the booking's amount, a line per tax key,
// a line per journal line with its net amount), logs the journal lines in
// LOGBUCH and writes one export record per intermediate record in the
// order document number, line number.
//
// Marks (in aQuarnDBI [PARAMETER], written by the run):
//   DATZEITLETZT-BUCHUNGEN-YYYYMM         working date + time HHMMSS, taken
//                                         before the period's journal pass
//   DATZEITLETZT-BUCHUNGEN-YYYYMM-FILIAL  the latest branch entry stamp
// A main-site line (FIL_NR empty or "Z...") counts when its entry stamp
// EIN_DAT+EIN_UHR is not before the main mark, a branch line when it is
// after the branch mark; the mark is taken before the pass, so a line
// booked while the pass runs is sent by the next run.
//
// Work tables of the temp folder: LOGBUCH.DBF (made anew by every booking
// export, read by the protocol) and ZWIBUCH.DBF (per period: the journal's
// structure with SPLITNR widened to 10, so that any record number fits;
// index bel_nr+snr).
//
// A booking one of whose intermediate records would carry no account (a
// tax key without tax account, a journal line without the side it needs)
// is left out whole, with a " WARNUNG:" line in the transfer log, so no
// unbalanced booking reaches Quarn; a period whose tables do not open is
// named in the log the same way.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/export/quarn.h"

namespace qx::fibu::quarn {

using lang::Value;

namespace {

// The width of ZWIBUCH's booking number (a journal record number).
constexpr int kSplitNrBreite = 10;

// One journal record of a booking, as far as the export reads it.
struct Quelle {
  std::uint32_t satz = 0;
  std::string art, soll, haben, stSchl, belNr, splitNr, filNr, stempel, periode;
  double betrag = 0, stBetrag = 0;
};

enum class Form { Split, Beleg, Einzel };
enum class Zeilenart { Kopf, Steuer, Teil };

// One intermediate record: the journal record it copies and what it sets.
struct Zwischen {
  std::uint32_t quelle = 0;
  Zeilenart art = Zeilenart::Kopf;
  std::string snr, buchArt, stSchl, soll, haben, stSh;
  double betrag = 0, stBetrag = 0;
};

struct Steuer {
  std::string schl, art;
  double summe = 0;
};

double cent(double v) { return lang::Value(geldWert(v)).asDouble(); }

std::string ohneDoppelpunkt(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != ':') r += c;
  return r;
}

void phase(double max, const std::string& text) {
  if (auto f = progressOf(varWert("oProgress"))) f->wechsel(Value(max), Value(text), false, Value());
}
void schritt() {
  if (auto f = progressOf(varWert("oProgress"))) f->weiter(1);
}

// The journal's fields the export reads, by position (found once).
struct Positionen {
  int art, soll, haben, stSchl, belNr, splitNr, filNr, einDat, einUhr, periode, betrag, stBetrag;
  explicit Positionen(table::WorkArea& b)
      : art(b.fieldPos("ART")), soll(b.fieldPos("SOLL")), haben(b.fieldPos("HABEN")), stSchl(b.fieldPos("ST_SCHL")),
        belNr(b.fieldPos("BEL_NR")), splitNr(b.fieldPos("SPLITNR")), filNr(b.fieldPos("FIL_NR")),
        einDat(b.fieldPos("EIN_DAT")), einUhr(b.fieldPos("EIN_UHR")), periode(b.fieldPos("PERIODE")),
        betrag(b.fieldPos("BETRAG")), stBetrag(b.fieldPos("ST_BETRAG")) {}
};

Quelle lesen(table::WorkArea& buch, const Positionen& p) {
  Quelle q;
  q.satz = buch.recno();
  q.art = feldAn(buch, p.art);
  q.soll = feldAn(buch, p.soll);
  q.haben = feldAn(buch, p.haben);
  q.stSchl = feldAn(buch, p.stSchl);
  q.belNr = feldAn(buch, p.belNr);
  q.splitNr = feldAn(buch, p.splitNr);
  q.filNr = feldAn(buch, p.filNr);
  q.stempel = feldAn(buch, p.einDat) + feldAn(buch, p.einUhr);
  q.periode = feldAn(buch, p.periode);
  q.betrag = zahlAn(buch, p.betrag);
  q.stBetrag = zahlAn(buch, p.stBetrag);
  return q;
}

// The fields of a target the journal has too: {target position, journal
// position}, the copy by equal field name (as SATZCOPY) without looking
// the names up for every record.
std::vector<std::pair<int, int>> gleicheFelder(table::WorkArea& ziel, table::WorkArea& buch) {
  std::vector<std::pair<int, int>> r;
  for (int i = 1; i <= ziel.fieldCount(); ++i)
    if (const int q = buch.fieldPos(ziel.fieldName(i))) r.emplace_back(i, q);
  return r;
}

void kopieren(table::WorkArea& ziel, table::WorkArea& buch, const std::vector<std::pair<int, int>>& felder) {
  for (const auto& [z, q] : felder) ziel.put(z, buch.get(q));
}

// The export of one period's bookings.
class PeriodenExport {
 public:
  PeriodenExport(table::WorkArea& buch, table::WorkArea& zwi, table::WorkArea& log, std::string konten900)
      : buch_(buch), zwi_(zwi), log_(log), konten900_("," + std::move(konten900)), pos_(buch),
        zwiFelder_(gleicheFelder(zwi, buch)), logFelder_(gleicheFelder(log, buch)),
        zSnr_(zwi.fieldPos("SNR")), zSplitNr_(zwi.fieldPos("SPLITNR")), zBetrag_(zwi.fieldPos("BETRAG")),
        zStSchl_(zwi.fieldPos("ST_SCHL")), zStBetrag_(zwi.fieldPos("ST_BETRAG")), zArt_(zwi.fieldPos("ART")),
        zStSh_(zwi.fieldPos("ST_SH")), zSoll_(zwi.fieldPos("SOLL")), zHaben_(zwi.fieldPos("HABEN")),
        zKst_(zwi.fieldPos("KST")) {}

  // The journal pass: every booking taken goes into ZWIBUCH and LOGBUCH.
  // The new branch mark is the latest branch stamp taken (at least alt).
  std::string durchlauf(const std::string& hauptMarke, const std::string& filialMarke) {
    std::string neueFiliale = filialMarke;
    table::selectArea(buch_.number());
    buch_.goTop();
    std::optional<Quelle> naechste;
    auto weiter = [&] {
      table::selectArea(buch_.number());
      if (buch_.eof()) {
        naechste.reset();
        return;
      }
      naechste = lesen(buch_, pos_);
      buch_.skip(1);
      schritt();
    };
    weiter();
    while (naechste) {
      const Quelle q = *naechste;
      weiter();
      const bool debKred = !q.art.empty() && (q.art[0] == 'K' || q.art[0] == 'D');
      if (!debKred) continue;
      const bool haupt = leer(q.filNr) || q.filNr[0] == 'Z';
      if (haupt ? q.stempel < hauptMarke : q.stempel <= filialMarke) continue;
      if (!haupt && q.stempel > neueFiliale) neueFiliale = q.stempel;
      std::vector<Quelle> b{q};
      Form form = Form::Einzel;
      if (!leer(q.splitNr)) {
        form = Form::Split;
        while (naechste && naechste->splitNr == q.splitNr) b.push_back(*naechste), weiter();
      } else if (naechste && naechste->belNr == q.belNr) {
        form = Form::Beleg;
        while (naechste && naechste->belNr == q.belNr) b.push_back(*naechste), weiter();
      }
      buchung(b, form);
    }
    return neueFiliale;
  }

 private:
  bool in900(const std::string& konto) const {
    const std::string k = textutil::rtrim(konto);
    return !k.empty() && konten900_.find("," + k + ",") != std::string::npos;
  }

  std::string steuerKonto(const std::string& schl) {
    const std::string t = textVon(QXSEEK("INFO", 1, Value("ST" + pad(schl, 15)), Value("INFO->TEXT5")));
    return textutil::trim(t.substr(0, std::min<std::size_t>(7, t.size())));
  }

  // The mark, the side indicator and the one account of an intermediate
  // record.
  void seiten(Zwischen& z, Form form, bool plus, bool minus) {
    const double betrag = z.art == Zeilenart::Steuer ? z.stBetrag : z.betrag;
    char mark = 0;
    if (form != Form::Einzel && betrag < 0 && plus && minus) mark = '+';
    else if (in900(z.soll) || in900(z.haben)) mark = betrag < 0 ? '+' : '-';
    else if (form != Form::Einzel && z.art != Zeilenart::Kopf && betrag < 0) mark = 'G';
    if (mark) {
      if (z.buchArt.size() < 2) z.buchArt.resize(2, ' ');
      z.buchArt[1] = mark;
    }
    z.stSh = QxQuarn_SollHaben(z.buchArt, z.snr);
    if (z.art != Zeilenart::Steuer && z.betrag < 0) std::swap(z.soll, z.haben);
    if (z.art == Zeilenart::Steuer) {
      const std::string konto = steuerKonto(z.stSchl);
      z.soll = z.stSh == "H" ? "" : konto;
      z.haben = z.stSh == "H" ? konto : "";
    } else if (z.stSh == "H") {
      z.soll.clear();
    } else {
      z.haben.clear();
    }
  }

  Zwischen zeile(const Quelle& q, Zeilenart art) {
    Zwischen z;
    z.quelle = q.satz;
    z.art = art;
    z.buchArt = q.art;
    z.stSchl = q.stSchl;
    z.soll = q.soll;
    z.haben = q.haben;
    z.betrag = q.betrag;
    z.stBetrag = q.stBetrag;
    return z;
  }

  // The intermediate records of a booking of journal records b (the last
  // one b.back()), in the order they are written.
  std::vector<Zwischen> zeilen(const std::vector<Quelle>& b, Form form) {
    bool plus = false, minus = false;
    std::vector<Steuer> steuern;
    double summe = 0;
    for (const Quelle& q : b) {
      plus = plus || q.betrag > 0;
      minus = minus || q.betrag < 0;
      summe = cent(summe + q.betrag);
      auto s = std::find_if(steuern.begin(), steuern.end(), [&](const Steuer& t) { return t.schl == q.stSchl; });
      if (s == steuern.end()) steuern.push_back({q.stSchl, q.art, cent(q.stBetrag)});
      else s->summe = cent(s->summe + q.stBetrag);
    }
    std::vector<Zwischen> z;
    auto kopf = [&](const Quelle& q, double betrag) {
      Zwischen k = zeile(q, Zeilenart::Kopf);
      k.betrag = betrag;
      k.stSchl.clear();
      k.stBetrag = 0;
      z.push_back(k);
    };
    auto steuerZeilen = [&](const Quelle& q) {
      for (const Steuer& s : steuern) {
        if (s.summe == 0) continue;
        Zwischen t = zeile(q, Zeilenart::Steuer);
        t.betrag = 0;
        t.stSchl = s.schl;
        t.stBetrag = s.summe;
        t.buchArt = s.art;
        z.push_back(t);
      }
    };
    auto teil = [&](const Quelle& q) {
      Zwischen t = zeile(q, Zeilenart::Teil);
      t.betrag = cent(q.betrag - q.stBetrag);
      t.stBetrag = 0;
      z.push_back(t);
    };
    if (form == Form::Split) {
      kopf(b.back(), b.back().betrag);
      steuerZeilen(b.back());
      for (std::size_t i = 0; i + 1 < b.size(); ++i) teil(b[i]);
    } else if (form == Form::Beleg) {
      auto vorzeichen = [](double v) { return (v > 0) - (v < 0); };
      const Quelle* k = &b.back();
      for (const Quelle& q : b)
        if (vorzeichen(q.betrag) == vorzeichen(summe)) {
          k = &q;
          break;
        }
      kopf(*k, summe);
      steuerZeilen(*k);
      for (const Quelle& q : b) teil(q);
    } else {
      const Quelle& q = b.front();
      kopf(q, q.betrag);
      if (q.stBetrag != 0) {
        Zwischen t = zeile(q, Zeilenart::Steuer);
        t.betrag = 0;
        z.push_back(t);
      }
      teil(q);
    }
    for (std::size_t i = 0; i < z.size(); ++i) {
      z[i].snr = std::to_string(i + 1);
      seiten(z[i], form, plus, minus);
    }
    return z;
  }

  void logSatz(const Quelle& q) {
    buch_.goTo(q.satz);
    table::selectArea(log_.number());
    satzadd();
    kopieren(log_, buch_, logFelder_);
    const std::string p = q.periode.size() >= 6 ? q.periode.substr(4, 2) + "/" + q.periode.substr(2, 2) : q.periode;
    text(log_, "PERIODE", p);
    log_.unlock();
  }

  void zwiSatz(const Zwischen& z, const std::string& splitNr) {
    buch_.goTo(z.quelle);
    table::selectArea(zwi_.number());
    satzadd();
    kopieren(zwi_, buch_, zwiFelder_);
    zwi_.put(zSnr_, Value(z.snr));
    zwi_.put(zSplitNr_, Value(splitNr));
    zwi_.put(zBetrag_, geldWert(z.betrag));
    zwi_.put(zStSchl_, Value(z.stSchl));
    zwi_.put(zStBetrag_, geldWert(z.stBetrag));
    zwi_.put(zArt_, Value(z.buchArt));
    zwi_.put(zStSh_, Value(z.stSh));
    zwi_.put(zSoll_, Value(z.soll));
    zwi_.put(zHaben_, Value(z.haben));
    if (z.art == Zeilenart::Steuer) zwi_.put(zKst_, Value(""));
    zwi_.unlock();
  }

  void buchung(const std::vector<Quelle>& b, Form form) {
    const std::uint32_t zurueck = buch_.eof() ? 0 : buch_.recno();
    const std::vector<Zwischen> z = zeilen(b, form);
    const bool ohneKonto = std::any_of(z.begin(), z.end(), [](const Zwischen& w) { return leer(w.soll) && leer(w.haben); });
    if (ohneKonto) {
      const std::string& p = b.back().periode;
      quarnLog(" WARNUNG: Buchung " + textutil::trim(b.back().belNr) + " (Periode " +
               (p.size() >= 6 ? p.substr(4, 2) + "/" + p.substr(2, 2) : p) +
               ") ohne Konto nicht \x81" "bertragen");
    } else {
      // The order of the log: a split booking's collective line first.
      if (form == Form::Split) {
        logSatz(b.back());
        for (std::size_t i = 0; i + 1 < b.size(); ++i) logSatz(b[i]);
      } else {
        for (const Quelle& q : b) logSatz(q);
      }
      const std::string splitNr = std::to_string(b.back().satz);
      for (const Zwischen& w : z) zwiSatz(w, splitNr);
    }
    // Back to where the journal pass reads next.
    table::selectArea(buch_.number());
    if (zurueck) buch_.goTo(zurueck);
    else buch_.goBottom(), buch_.skip(1);
  }

  table::WorkArea& buch_;
  table::WorkArea& zwi_;
  table::WorkArea& log_;
  std::string konten900_;
  Positionen pos_;
  std::vector<std::pair<int, int>> zwiFelder_, logFelder_;
  int zSnr_, zSplitNr_, zBetrag_, zStSchl_, zStBetrag_, zArt_, zStSh_, zSoll_, zHaben_, zKst_;
};

Value logStruktur() {
  Value s = Value::newArray();
  auto f = [&](const char* name, const char* typ, long long len, long long dec) {
    Value e = Value::newArray();
    e.arr().items = {Value(name), Value(typ), Value(len), Value(dec)};
    s.arr().items.push_back(e);
  };
  f("PERIODE", "C", 5, 0);
  f("BEL_NR", "C", 15, 0);
  f("BEL_DAT", "C", 10, 0);
  f("SOLL", "C", 7, 0);
  f("HABEN", "C", 7, 0);
  f("BETRAG", "N", 15, 2);
  f("ST_SCHL", "C", 3, 0);
  f("ST_BETRAG", "N", 12, 2);
  f("BUCH_TEXT", "C", 30, 0);
  f("BUCH_2TEXT", "C", 30, 0);
  return s;
}

// The journal's structure with the booking number wide enough for any
// record number.
Value zwiStruktur(table::WorkArea& buch) {
  Value s = table::structureToArray(buch.structure());
  for (Value& f : s.arr().items)
    if (f.isArray() && textVon(f.arr().items[0]) == "SPLITNR") f.arr().items[2] = Value(static_cast<long long>(kSplitNrBreite));
  return s;
}

struct Schliessen {
  bool periode = false;
  ~Schliessen() {
    try {
      for (const char* a : {"ZWIBUCH", "LOGBUCH", "ZWIINFO"})
        if (table::areaByAlias(a)) closedbf(a);
      if (periode) CLOSEPERIODE();
      exportSchliessen();
    } catch (...) {
    }
  }
};

}  // namespace

int QxQuarn_BuchungenErmitteln(const std::string& cDatei, const std::string& cVon, const std::string& cBis) {
  const Value ini = varWert("aExcINI");
  const std::string konten900 = textVon(INIFind(ini, Value("PARAMETER"), "KONTEN-900")) + ",";
  lang::PrivateScope scope;
  lang::declarePrivate("cDirPeriode", Value(""));
  lang::declarePrivate("nLfdNr", Value(0LL));
  varSetzen("aFelder", feldAbschnitt("BUCHUNGEN-FELDER"));

  table::KeepArea keep;
  Schliessen ende;
  LookupMemo memo;
  opendbf("QXINFO", "ZWIINFO", "ZWIINFO", true, firmaVerzeichnis());
  exportOeffnen(cDatei);
  std::string logName = textVar("cQXTemp") + "LOGBUCH.DBF";
  if (CreateDBFTemp(logName, std::string("LOGBUCH"), logStruktur()) != 0 || !table::areaByAlias("LOGBUCH")) {
    QxMsgBox("Logdatei konnte nicht erstellt werden!");
    return 1;
  }
  table::WorkArea* info = table::areaByAlias("ZWIINFO");
  if (!info) return 0;
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  const std::string firmaName = sys ? textutil::rtrim(feld(*sys, "FIRMA_NAME")) : std::string();

  info->setOrder(1);
  info->seek(Value("P0" + cVon), true);
  while (!info->eof() && feld(*info, "ART") == "P0") {
    const std::string periode = feld(*info, "KEY1").substr(0, 6);
    const std::string jahrMonat = periode.substr(0, 4) + "/" + periode.substr(4, 2);
    lang::setVariable("cDirPeriode", Value(textVar("cQXLaufwerk") + textutil::rtrim(feld(*info, "TEXT1"))));
    const std::uint32_t satz = info->recno();
    if (periode > cBis) break;
    auto naechste = [&] {
      table::WorkArea* i = table::areaByAlias("ZWIINFO");
      i->goTo(satz);
      i->skip(1);
      return i;
    };
    ende.periode = true;
    if (OPEN3PERIODE() != 0 || !table::areaByAlias("BUCH")) {
      CLOSEPERIODE();
      ende.periode = false;
      quarnLog(" WARNUNG: Periode " + jahrMonat + " konnte nicht ge\x94" "ffnet werden");
      info = naechste();
      continue;
    }
    table::WorkArea& buch = *table::areaByAlias("BUCH");
    table::selectArea(buch.number());
    buch.setOrder(0);
    buch.goTop();
    // ZWIBUCH gets its order once it is filled: one build of the index
    // instead of an insert per intermediate record.
    std::string zwiName = textVar("cQXTemp") + "ZWIBUCH.DBF";
    if (CreateDBFTemp(zwiName, std::string("ZWIBUCH"), zwiStruktur(buch)) != 0 ||
        !table::areaByAlias("ZWIBUCH")) {
      QxMsgBox("ZWIBUCH konnte nicht erstellt werden!");
      return 1;
    }
    phase(static_cast<double>(buch.lastRec()), firmaName + " Zwischendatei erstellen " + jahrMonat);
    const std::string schluessel = "DATZEITLETZT-BUCHUNGEN-" + periode;
    const std::string hauptMarke = textVon(INIFind(varWert("aQuarnDBI"), Value("PARAMETER"), schluessel));
    const std::string filialMarke = textVon(INIFind(varWert("aQuarnDBI"), Value("PARAMETER"), schluessel + "-FILIAL"));
    // The new main mark is the moment before the pass: a line booked while
    // the pass runs is not before it and goes with the next run.
    const std::string neueMarke = datkurz(textVar("cp_datum")) + ohneDoppelpunkt(satz::timeNow());

    table::WorkArea& zwi = *table::areaByAlias("ZWIBUCH");
    table::WorkArea& log = *table::areaByAlias("LOGBUCH");
    const std::string neueFiliale = PeriodenExport(buch, zwi, log, konten900).durchlauf(hauptMarke, filialMarke);
    varSetzen("aQuarnDBI", INISet(varWert("aQuarnDBI"), Value("PARAMETER"), schluessel, Value(neueMarke)));

    table::selectArea(zwi.number());
    zwi.commit();
    zwi.orderCreate(zwiName.substr(0, zwiName.size() - 4), "bel_nr+snr", Value(), false);
    zwi.goTop();
    phase(static_cast<double>(zwi.lastRec()), firmaName + "Ermittlung Periode " + jahrMonat);
    for (; !zwi.eof(); table::selectArea(zwi.number()), zwi.skip(1)) {
      schritt();
      if ((!leer(feld(zwi, "SOLL")) || !leer(feld(zwi, "HABEN"))) && feld(zwi, "PERIODE") == periode)
        QxQUARN_SchreibeDatenSatz();
    }
    closedbf("ZWIBUCH");
    varSetzen("aQuarnDBI",
              INISet(varWert("aQuarnDBI"), Value("PARAMETER"), schluessel + "-FILIAL", Value(neueFiliale)));
    CLOSEPERIODE();
    ende.periode = false;
    info = naechste();
  }
  return 0;
}

Value QxQuarn_GetLfdNr(bool lHoch) {
  if (lHoch) varSetzen("nLfdNr", Value(static_cast<long long>(varZahl("nLfdNr")) + 1));
  table::WorkArea* zwi = table::areaByAlias("ZWIBUCH");
  if (!zwi) return Value("");
  const std::string p = feld(*zwi, "PERIODE");
  return Value((p.size() >= 6 ? p.substr(2, 4) : std::string()) + feld(*zwi, "SPLITNR"));
}

}  // namespace qx::fibu::quarn

namespace {
namespace qn = qx::fibu::quarn;
using qx::lang::Value;
using qx::lang::args::textOr;
QX_FUNCTION(QxQuarn_BuchungenErmitteln) {
  return Value(static_cast<long long>(qn::QxQuarn_BuchungenErmitteln(textOr(args[0]), textOr(args[1]), textOr(args[2]))));
}
QX_FUNCTION(QxQuarn_GetLfdNr) { return qn::QxQuarn_GetLfdNr(args[0].isTrue()); }
}  // namespace
