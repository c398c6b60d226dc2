// The VAT advance return's computation: ListeUVA_Ermitteln walks a
// company's period register over the run's range, ListeUVA_PeriodenWerte
// assigns every booking line of an account to the position of its tax key
// in ZWIWERTE, ListeUVA_EUDaten adds the self-assessed EU tax, and the
// position totals aUVA follow with the EU counter positions
// (ListeUVA_EURundung) and the moves the form's layout needs.
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/listen/firmenlauf.h"
#include "qxfibu/ust/uva.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// An empty t matches every s, so an empty cKTOArt lets the account loop in ListeUVA_Ermitteln run
// to the end of ZWIKTO.
bool beginntMit(const std::string& s, std::string_view t) { return s.compare(0, t.size(), t) == 0; }
// "202501" becomes "2025/01"; a text shorter than six characters is returned unchanged.
std::string periodeText(const std::string& p) { return p.size() >= 6 ? p.substr(0, 4) + "/" + p.substr(4, 2) : p; }
// A zero divisor yields 0, so a booking with tax but no net amount gets the rate 0 instead of
// infinity.
double teilen(double a, double b) { return b == 0 ? 0.0 : a / b; }
double r2(double v) { return std::round(v * 100) / 100; }

// Six characters with two decimals, the width of ST_PROZ: 19 gives " 19.00" and 0 gives "  0.00".
// The leading blanks matter because the text is part of the index key.
std::string str62(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%6.2f", v);
  return b;
}
// A position as STR(n, 2): a one-digit position gets a leading blank.
std::string str2(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%2.0f", v);
  return b;
}
// Anything that is not a number counts as 0, which the EU table loops then treat as a row naming
// no position or rate.
double num(const Value& v) { return v.isNumber() ? v.asDouble() : 0.0; }

// What the run learnt about the tax keys it met: input tax keys and keys
// whose tax is self-assessed through an EU account.
struct SchluesselArt {
  bool vorsteuer = false, selbst = false;
  std::set<std::string> positionen;
};
std::map<std::string, SchluesselArt>& schluessel() {
  static std::map<std::string, SchluesselArt> m;
  return m;
}
// Set when a company or a period cannot be read; it stays set until uvaFehlerNeu.
bool& periodeFehlt() {
  static bool f = false;
  return f;
}
// The same fault can turn up on many lines of an account, so a text already in the list is not
// added again. The order of first occurrence is kept.
void fehler(const std::string& t) {
  auto& f = uvaFehler();
  for (const auto& e : f)
    if (e == t) return;
  f.push_back(t);
}

// A tax key's record as the lines need it, read once per company (the
// code table does not change during the run).
struct SchluesselSatz {
  bool da = false, netto = false;
  double satz = 0;
  std::string konto, pos, stArt;
};
// Keyed by the tax key alone, not by company, so ListeUVA_Ermitteln must empty it before each
// company. Adding entries to a std::map leaves references handed out earlier valid; clearing it
// does not.
std::map<std::string, SchluesselSatz>& schluesselSaetze() {
  static std::map<std::string, SchluesselSatz> m;
  return m;
}
// Returns the cached record or reads it from the code table. A key that is blank or not found is
// cached too, with da false, so it is not sought again. Besides the record it notes the key's kind
// in schluessel(), which happens on the first read only.
const SchluesselSatz& schluesselSatz(table::WorkArea& info, const std::string& schl) {
  auto it = schluesselSaetze().find(schl);
  if (it != schluesselSaetze().end()) return it->second;
  SchluesselSatz k;
  info.setOrder(1);
  k.da = !trim(schl).empty() && info.seek(Value("ST" + schl), false);
  if (k.da) {
    k.satz = std::strtod(feld(info, "TEXT1").c_str(), nullptr);
    k.netto = feld(info, "TEXT3") == "N";
    k.konto = feld(info, "TEXT5").substr(0, 7);
    k.pos = feld(info, "TEXT6").substr(0, 2);
    k.stArt = feld(info, "KEY1").substr(0, 1);
    SchluesselArt& a = schluessel()[trim(schl)];
    // The rate must differ from 0 as well: a key with "V" in KEY2 and the rate 0.00 is not treated
    // as input tax, so uvaSummen may still recompute the tax on its position.
    a.vorsteuer = beginntMit(feld(info, "KEY2"), "V") && k.satz != 0;
    // A key without a rate of its own that names an account in TEXT7 is self-assessed.
    // uvaPositionen demands an EU row for each position of such a key that has a base.
    a.selbst = k.satz == 0 && !trim(feld(info, "TEXT7").substr(0, 7)).empty();
    if (!trim(k.pos).empty()) a.positionen.insert(trim(k.pos));
  }
  return schluesselSaetze().emplace(schl, k).first->second;
}

// A row is label, base position, rate, counter position.
bool istEuZeile(const Value& z) {
  return z.isArray() && z.arr().items.size() == 4;
}

}  // namespace

// The key under which ListeUVA_PeriodenWerte looks up its rows, so its order there must match. The
// position comes first so that ListeUVA_EUDaten can seek by position alone and walk all rows of
// it.
const char* const kUvaIndex = "uva_pos+kontonr+uva_spalte+st_art+st_schl+direkt+st_proz";

// Each entry is name, type, length, decimals. The lengths of the key fields are repeated as
// padding widths in ListeUVA_PeriodenWerte; changing one side alone makes its seeks miss.
Value uvaStruktur() {
  auto f = [](const char* n, const char* t, int l, int d) {
    return Value::array({Value(n), Value(t), Value(l), Value(d)});
  };
  return Value::array({f("KONTONR", "C", 7, 0), f("UVA_POS", "C", 2, 0), f("UVA_SPALTE", "C", 1, 0),
                       f("BETRAG", "N", 15, 2), f("ST_ART", "C", 1, 0), f("ST_PROZ", "C", 6, 0),
                       f("ST_SCHL", "C", 3, 0), f("DIREKT", "C", 1, 0), f("ST_BETRAG", "N", 12, 2),
                       f("PROZNEU", "N", 8, 2), f("KONTOBEZ", "C", 30, 0)});
}

std::vector<std::string>& uvaFehler() {
  static std::vector<std::string> f;
  return f;
}
// Must run before the first company of a new return, not between companies: it also drops what was
// learnt about the tax keys, and uvaPositionen needs that for all of them.
void uvaFehlerNeu() {
  uvaFehler().clear();
  schluessel().clear();
  periodeFehlt() = false;
}
bool uvaPeriodeFehlt() { return periodeFehlt(); }

// Adds the lines of one account in one period to ZWIWERTE. The account is ZWIKTO's current record
// and the period comes from cPeriode. Returns 1 if a work area is missing or the account has no
// line in the period, otherwise 0.
int ListeUVA_PeriodenWerte() {
  table::WorkArea* ktoP = table::areaByAlias("ZWIKTO");
  table::WorkArea* infoP = table::areaByAlias("ZWIINFO");
  table::WorkArea* xP = table::areaByAlias("KTO_X");
  table::WorkArea* buchP = table::areaByAlias("BUCH");
  table::WorkArea* wP = table::areaByAlias("ZWIWERTE");
  if (!ktoP || !infoP || !xP || !buchP || !wP) return 1;
  table::WorkArea &kto = *ktoP, &info = *infoP, &x = *xP, &buch = *buchP, &w = *wP;
  const std::string periode = textVar("cPeriode");
  const std::string konto = pad(feld(kto, "KONTONR"), 7);
  // Anything but "N" asks for recomputed tax. uvaPositionen reads the same setting the same way,
  // and both must agree because it decides how rows are split here and whether their tax is
  // recomputed there.
  const bool neu = textVar("cSteuerNeu") != "N";
  x.setOrder(1);
  if (!x.seek(Value(periode + konto), false)) return 1;
  // Field positions looked up once, the journal's count read once (a shared
  // table reads it fresh on every call), and the ZWIWERTE rows of this
  // account summed in memory and written once at the end.
  const int xPer = x.fieldPos("PERIODE"), xKto = x.fieldPos("KONTONR"), xStJn = x.fieldPos("ST_JN"),
            xSatz = x.fieldPos("SATZNR"), xSh = x.fieldPos("S_H");
  const int bStSh = buch.fieldPos("ST_SH"), bSoll = buch.fieldPos("SOLL"), bHaben = buch.fieldPos("HABEN"),
            bBetrag = buch.fieldPos("BETRAG"), bSt = buch.fieldPos("ST_BETRAG"), bSchl = buch.fieldPos("ST_SCHL"),
            bBel = buch.fieldPos("BEL_NR");
  auto tx = [](table::WorkArea& a, int pos) {
    if (!pos) return std::string();
    const Value v = a.get(pos);
    return v.isText() ? v.text() : std::string();
  };
  auto nz = [](table::WorkArea& a, int pos) {
    if (!pos) return 0.0;
    const Value v = a.get(pos);
    return v.isNumber() ? v.asDouble() : 0.0;
  };
  // The running totals of one ZWIWERTE row and its record number. prozGesetzt keeps a rate stored
  // by an earlier period from being overwritten with 0 when this period sets none.
  struct Zeile {
    std::uint32_t satz = 0;
    double betrag = 0, steuer = 0, prozNeu = 0;
    bool prozGesetzt = false;
  };
  std::map<std::string, Zeile> zeilen;
  const double buchAnzahl = static_cast<double>(buch.lastRec());
  for (; !x.eof() && tx(x, xPer) == periode && pad(tx(x, xKto), 7) == konto; x.skip(1)) {
    const std::string stJn = tx(x, xStJn);
    if (stJn == "J" || stJn == "I") continue;
    const double satznr = nz(x, xSatz);
    // The number is checked as a double before the cast, so a zero, negative or too large SATZNR
    // is passed over instead of addressing a wrong journal record.
    if (satznr < 1 || satznr > buchAnzahl) continue;
    buch.goTo(static_cast<std::uint32_t>(satznr));
    if (buch.eof()) continue;
    const std::string stSH = tx(buch, bStSh), sh = tx(x, xSh);
    // Only the line on the tax side's account counts. A sale from 1200 to 8400 with tax side H is
    // counted for 8400 and skipped for 1200, otherwise the two would cancel out.
    if (stSH == "H" && pad(tx(buch, bHaben), 7) != konto) continue;
    if (stSH == "S" && pad(tx(buch, bSoll), 7) != konto) continue;
    double nBetrag = nz(buch, bBetrag), nSt = nz(buch, bSt);
    std::string cStProz = "  0.00";
    // On the tax side the booked amount contains the tax, so it is taken out to leave the base:
    // 1469.13 less 234.57 gives 1234.56.
    if (stSH == sh) nBetrag -= nSt;
    std::string cDirekt = "N";
    const std::string schl = tx(buch, bSchl);
    const SchluesselSatz& k = schluesselSatz(info, schl);
    // A booking with a tax key but no tax side counts both of its lines,
    // which cancel out in the key's position: the return is not filed.
    if (k.da && trim(stSH).empty())
      fehler("Buchung " + trim(tx(buch, bBel)) + " (Periode " + periodeText(periode) + ", Steuerschluessel " +
             trim(schl) + ") hat keine Steuerseite");
    const bool da = k.da;
    double satz = k.satz;
    bool nettoSchluessel = k.netto;
    std::string cUVAPos, cStArt;
    if (da) {
      if (nSt != 0 && !nettoSchluessel) {
        // Tests whether the amount still contains its tax: 1469.13 at 19 % holds 234.57, which
        // matches the booked tax. A net amount of 1234.56 would give about 197.12, fails the test
        // and is handled by the next branch.
        const double gerechnet = std::fabs(chck(nBetrag - teilen(nBetrag, satz + 100) * 100));
        if (std::fabs(gerechnet - std::fabs(nSt)) < 0.1) {
          cStProz = str62(satz);
        } else {
          // The rate follows from tax and net amount: 234.57 on 1234.56 is about 19.00. Up to 0.03
          // points of deviation count as cent rounding and show the key's rate; beyond that the
          // row shows the rate actually booked.
          const double e = std::fabs(teilen(nSt, nBetrag * 0.01));
          cStProz = std::fabs(r2(satz) - r2(e)) <= 0.03 + 1e-9 ? str62(satz) : str62(e);
        }
      } else if (nSt == 0 && k.konto == konto) {
        cStProz = "100.00";
        nSt = nBetrag;
        nBetrag = 0;
        cDirekt = "J";
      }
      cUVAPos = k.pos;
      cStArt = k.stArt;
    } else if (!trim(schl).empty()) {
      // A key the code table does not know: the line has no position, and
      // the return must not be filed until the key is defined.
      fehler("Steuerschluessel " + trim(schl) + " unbekannt (Konto " + trim(konto) + ", Periode " +
             periodeText(periode) + ")");
    }
    cUVAPos = pad(cUVAPos, 2);
    cStArt = pad(cStArt, 1);
    // Same order and widths as kUvaIndex. Key E0 with position 89 on account 3400 gives "893400
    // BEE0 N". With recomputation the rate is left off, so lines of differing booked rates share a
    // row; otherwise each rate has its own.
    std::string key = cUVAPos + konto + "B" + cStArt + pad(schl, 3) + cDirekt;
    if (!neu) key += cStProz;
    auto it = zeilen.find(key);
    if (it == zeilen.end()) {
      Zeile z;
      table::selectArea(w.number());
      // The row may exist from an earlier period. Its amounts are then read as the starting
      // totals, which is why the writing at the end can replace the fields instead of adding to
      // them.
      if (!w.seek(Value(key), false)) {
        w.append();
        text(w, "KONTONR", konto);
        text(w, "UVA_POS", cUVAPos);
        text(w, "UVA_SPALTE", "B");
        text(w, "ST_ART", cStArt);
        text(w, "ST_PROZ", cStProz);
        text(w, "ST_SCHL", schl);
        text(w, "KONTOBEZ", feld(kto, "KONTOBEZ"));
        text(w, "DIREKT", cDirekt);
        w.unlock();
      }
      z.satz = w.recno();
      z.betrag = zahl(w, "BETRAG");
      z.steuer = zahl(w, "ST_BETRAG");
      it = zeilen.emplace(key, z).first;
    }
    Zeile& z = it->second;
    // Credits add and debits subtract, so revenue becomes positive and expenses with input tax
    // negative: the rent on 4200 ends as -1234.56 and -234.57.
    if (sh == "S") {
      z.betrag = chck(z.betrag - nBetrag);
      z.steuer = chck(z.steuer - nSt);
    } else {
      z.betrag = chck(z.betrag + nBetrag);
      z.steuer = chck(z.steuer + nSt);
    }
    // PROZNEU is the rate uvaSummen multiplies the base with. Keys marked net and direct tax rows
    // without a base get none here.
    if (neu && da && !nettoSchluessel && z.betrag != 0 && satz != 0) {
      z.prozNeu = satz;
      z.prozGesetzt = true;
    }
  }
  if (!zeilen.empty()) {
    table::selectArea(w.number());
    for (const auto& [key, z] : zeilen) {
      w.goTo(z.satz);
      geld(w, "BETRAG", z.betrag);
      geld(w, "ST_BETRAG", z.steuer);
      if (z.prozGesetzt) geld(w, "PROZNEU", z.prozNeu);
      w.unlock();
    }
  }
  return 0;
}

// Runs every account of the chosen kind through ListeUVA_PeriodenWerte for each period of the
// range, adding to the ZWIWERTE the caller has opened. The result is 0 in every case; failures
// show in uvaPeriodeFehlt and uvaFehler.
int ListeUVA_Ermitteln(const std::string& cFirmaName, const std::string& cDirFirma) {
  const std::string dir = firmenOrdner(cDirFirma);
  if (!table::areaByAlias("ZWIWERTE")) return 0;
  FirmaSchliessen schliessen;
  // Another company's code table may define the same key differently.
  schluesselSaetze().clear();
  const std::string name = trim(cFirmaName).empty() ? dir : trim(cFirmaName);
  if (!firmaOeffnen(dir)) {
    periodeFehlt() = true;
    fehler("Firma " + name + ": Kontenplan oder Codetabelle nicht lesbar");
    return 0;
  }
  table::WorkArea& kto = *table::areaByAlias("ZWIKTO");
  table::WorkArea& info = *table::areaByAlias("ZWIINFO");
  info.setOrder(1);
  const std::string vP = textVar("cVPeriode"), bP = textVar("cBPeriode"), art = textVar("cKTOArt");

  // ListeUVA_PeriodenWerte takes the period from the variable cPeriode, so it is declared private
  // for the duration of the run.
  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));

  periodenDurchlaufen(
      info, vP, bP,
      [&](const std::string& periode) {
        kto.setOrder(2);
        kto.seek(Value(art), true);
        while (!kto.eof() && beginntMit(feld(kto, "ART"), art)) {
          // The record is noted and restored around the call, so the walk over the accounts does
          // not depend on where ZWIKTO stands afterwards.
          const std::uint32_t satz = kto.recno();
          table::WorkArea* x = table::areaByAlias("KTO_X");
          QxProgressSet(x ? x->lastRec() : 0, trim(cFirmaName) + " Periode " + periode.substr(0, 4) + "/" +
                                                   periode.substr(4, 2) + " Konto " + feld(kto, "KONTONR") +
                                                   " wird bearbeitet. ");
          ListeUVA_PeriodenWerte();
          kto.goTo(satz);
          kto.skip(1);
        }
      },
      [&](const std::string& periode) {
        // A return without one of its periods is wrong: the run stops.
        periodeFehlt() = true;
        fehler("Periode " + periodeText(periode) + " (" + name + ") nicht lesbar");
      });
  table::selectArea("ZWIWERTE");
  return 0;
}

// Multiplies base and tax of every row on an EU base position by faktor and, where no tax was
// booked, adds the tax with its counter entry. With -1 an acquisition booked as -1000.00 at 19 %
// becomes 1000.00 and 190.00 on 89, and 61 receives -1000.00 and -190.00. Running it twice would
// turn the signs back.
void ListeUVA_EUDaten(const Value& tabelle, double faktor) {
  table::WorkArea* wP = table::areaByAlias("ZWIWERTE");
  if (!wP || !tabelle.isArray()) return;
  table::WorkArea& w = *wP;
  std::set<std::string> gesehen;
  for (const Value& z : tabelle.arr().items) {
    if (!istEuZeile(z)) continue;
    const auto& e = z.arr().items;
    const double basis = num(e[1]), satz = num(e[2]), gegen = num(e[3]);
    // Checked before the position is remembered, so an incomplete row does not keep a later
    // complete row for the same position from being used.
    if (gegen == 0 || satz == 0) continue;
    const std::string pos = str2(basis), gegenPos = str2(gegen);
    // A second row on the same base position would turn its sign back.
    if (!gesehen.insert(pos).second) continue;
    const std::string label = e[0].isText() ? e[0].text() : std::string();
    if (!w.seek(Value(pos), false)) continue;
    while (!w.eof() && feld(w, "UVA_POS") == pos) {
      // The seek for the counter position moves the record pointer away, so the walk returns to
      // this record before it skips on.
      const std::uint32_t satzNr = w.recno();
      const double betrag = chck(zahl(w, "BETRAG") * faktor);
      geld(w, "BETRAG", betrag);
      geld(w, "ST_BETRAG", chck(zahl(w, "ST_BETRAG") * faktor));
      // A row that already carries tax is only multiplied by faktor; computing the tax again would
      // replace the booked one.
      if (zahl(w, "ST_BETRAG") == 0) {
        const double eu = chck(betrag * 0.01 * satz);
        geld(w, "ST_BETRAG", eu);
        text(w, "ST_PROZ", str62(satz));
        geld(w, "PROZNEU", satz);
        w.unlock();
        // An existing row on the counter position is reused, so several base rows add up there. A
        // new row gets no tax key, which makes uvaSummen keep its amounts as they stand.
        if (!w.seek(Value(gegenPos), false)) {
          w.append();
          text(w, "UVA_POS", gegenPos);
          text(w, "KONTOBEZ", "EU " + label);
          text(w, "ST_PROZ", str62(satz));
          geld(w, "PROZNEU", satz);
          text(w, "DIREKT", "N");
        }
        geld(w, "BETRAG", chck(zahl(w, "BETRAG") - betrag));
        geld(w, "ST_BETRAG", chck(zahl(w, "ST_BETRAG") - eu));
      }
      w.unlock();
      w.goTo(satzNr);
      w.skip(1);
    }
  }
}

// Element n - 1 holds base and tax of position n. Groups with a position outside 1 to 100, or one
// that is no number, are left out.
std::vector<std::pair<double, double>> uvaSummen(const std::vector<UvaGruppe>& gruppen, bool steuerNeu, bool uvaA) {
  std::vector<std::pair<double, double>> a(100, {0.0, 0.0});
  // Output tax recomputed per position and rate from the summed base.
  std::map<std::pair<int, double>, double> neu;
  for (const UvaGruppe& g : gruppen) {
    const int n = std::atoi(g.pos.c_str());
    if (n <= 0 || n > 100) continue;
    // Such groups lose their booked tax here and get it back from the summed base below. Input
    // tax, rows without a key and groups without a base keep the booked amounts to the cent.
    if (!trim(g.schl).empty() && g.betrag != 0 && steuerNeu && !g.vorsteuer) {
      neu[{n, g.prozNeu}] += g.betrag;
      continue;
    }
    a[n - 1].first += g.betrag;
    a[n - 1].second += g.steuer;
  }
  for (const auto& [k, basis] : neu) {
    // The cut to whole euros comes after summing: 100.60 and 50.60 at 19 % give 151, not 150, and
    // a tax of 28.69. Rounding to cents first keeps a sum stored just below 151.00 from being cut
    // to 150. With UVA=A neither base nor tax is rounded.
    const double b = uvaA ? basis : std::trunc(r2(basis));
    a[k.first - 1].first += b;
    a[k.first - 1].second += uvaA ? b * 0.01 * k.second : r2(b * 0.01 * k.second);
  }
  return a;
}

// Derives the tax of the counter positions from the finished totals, after uvaSummen has cut and
// recomputed them; bases are not touched. Without fehlerListe a position named twice is skipped
// silently.
void uvaEuRundung(std::vector<std::pair<double, double>>& a, const Value& tabelle, double faktor,
                  std::vector<std::string>* fehlerListe) {
  if (!tabelle.isArray()) return;
  bool erste = true;
  std::set<int> gesehen;
  for (const Value& z : tabelle.arr().items) {
    if (!z.isArray() || z.arr().items.size() < 4) continue;
    const auto& e = z.arr().items;
    const int b = static_cast<int>(num(e[1])), c = static_cast<int>(num(e[3]));
    if (b <= 0 || c <= 0 || b > 100 || c > 100) continue;
    if (!gesehen.insert(b).second) {
      if (fehlerListe) fehlerListe->push_back("EU-Tabelle nennt Position " + std::to_string(b) + " doppelt");
      continue;
    }
    // Drops the tax summed from the rows, since it would otherwise count twice. The clearing
    // happens once per call so that further rows add up: 190 on 89 and 7 on 93 give -197 on 61
    // with the factor -1.
    if (erste) a[c - 1].second = 0;
    erste = false;
    a[c - 1].second += a[b - 1].second * faktor;
  }
}

void uvaUmbuchen(std::vector<std::pair<double, double>>& a, const std::string& vPeriode) {
  auto p = [&](int n) -> std::pair<double, double>& { return a[n - 1]; };
  // Periods are year and month in six digits, so comparing the texts compares the dates.
  if (vPeriode >= "200501" && p(54).first + p(55).first + p(57).first != 0) {
    // Must precede the moves below, because the tax collected on 52 is then copied to 53.
    for (int n : {54, 55, 57}) {
      p(52).first += p(n).first;
      p(52).second += p(n).second;
      p(n) = {0, 0};
    }
  }
  // Pairs of source and target; only tax moves, and it is added to the target. No target is also a
  // source, so the order of the pairs does not matter. 52, 78 and 46 are not cleared afterwards
  // and keep their tax beside the copy.
  const int wege[][2] = {{35, 36}, {76, 80}, {95, 98}, {94, 96}, {52, 53}, {73, 74}, {84, 85}, {78, 79}, {46, 47}};
  for (const auto& w : wege) p(w[1]).second += p(w[0]).second;
  for (int n : {35, 76, 95, 94, 73, 84}) p(n).second = 0;
}

// The codes are filled in even for a range that cannot be filed, so callers must check zulaessig:
// 202502 to 202506 gives the code 42 but is refused.
UvaKodes uvaPeriodenKodes(const std::string& v, const std::string& b) {
  UvaKodes k;
  k.jahr = v.substr(0, 4);
  const std::string vm = v.size() >= 6 ? v.substr(4, 2) : "", bm = b.size() >= 6 ? b.substr(4, 2) : "";
  const bool gleich = v == b;
  k.monat = gleich ? vm : "";
  int q = 0;
  if (!gleich) {
    if (bm == "03") q = 1;
    else if (bm == "06") q = 2;
    else if (bm == "09") q = 3;
    else if (bm == "12") q = 4;
  }
  // A single month leaves q at 0 and gives 40 beside its month; 202504 to 202506 gives 42.
  k.quartal = "4" + std::to_string(q);
  // Replaces the code 44 that the end month 12 has just produced.
  if (vm == "01" && bm == "12") {
    k.monat = "";
    k.quartal = "19";
  }
  // Only a month, a calendar quarter or a calendar year can be filed.
  const bool einJahr = b.substr(0, 4) == k.jahr;
  const int von = std::atoi(vm.c_str()), bis = std::atoi(bm.c_str());
  if (gleich) k.zulaessig = von >= 1 && von <= 12;
  else if (einJahr && vm == "01" && bm == "12") k.zulaessig = true;
  else k.zulaessig = einJahr && q > 0 && von == bis - 2;
  return k;
}

// Sums ZWIWERTE over all accounts by position, key and direct mark, and leaves the totals in aUVA.
// It relies on the key kinds gathered by ListeUVA_Ermitteln in the same run.
void uvaPositionen() {
  std::vector<UvaGruppe> gruppen;
  table::WorkArea* wP = table::areaByAlias("ZWIWERTE");
  if (wP) {
    table::WorkArea& w = *wP;
    // Holds places in gruppen rather than pointers, because push_back may move the groups.
    std::map<std::string, std::size_t> index;
    for (w.goTop(); !w.eof(); w.skip(1)) {
      const std::string pos = feld(w, "UVA_POS");
      // Rows without a position, such as those of an unknown key, do not enter the totals.
      if (trim(pos).empty()) continue;
      const std::string k = pos + feld(w, "ST_SCHL") + feld(w, "DIREKT");
      auto it = index.find(k);
      if (it == index.end()) {
        it = index.emplace(k, gruppen.size()).first;
        UvaGruppe g;
        g.pos = pos;
        g.schl = feld(w, "ST_SCHL");
        g.direkt = feld(w, "DIREKT");
        auto s = schluessel().find(trim(g.schl));
        g.vorsteuer = s != schluessel().end() && s->second.vorsteuer;
        gruppen.push_back(g);
      }
      UvaGruppe& g = gruppen[it->second];
      g.betrag += zahl(w, "BETRAG");
      g.steuer += zahl(w, "ST_BETRAG");
      g.prozNeu = zahl(w, "PROZNEU");
    }
  }
  const std::string para = textVar("cp_para");
  const bool uvaA = para.find("UVA=A") != std::string::npos;
  auto a = uvaSummen(gruppen, textVar("cSteuerNeu") != "N", uvaA);
  Value eu, kredi;
  lang::tryGetVariable("aEUDaten", eu);
  lang::tryGetVariable("aEUKrediDaten", kredi);
  std::vector<std::string> f;
  // Needs the totals before uvaUmbuchen: the tax on 54 has to reach its counter position 67 before
  // 54 is emptied into 52.
  uvaEuRundung(a, eu, -1, &f);
  uvaEuRundung(a, kredi, -1, &f);
  for (const auto& t : f) fehler(t);
  // A self-assessed position (EU acquisition, reverse charge) that no EU
  // row turns would be filed with a negative base.
  std::set<int> euBasis;
  for (const Value* t : {&eu, &kredi})
    if (t->isArray())
      for (const Value& z : t->arr().items)
        if (istEuZeile(z) && num(z.arr().items[3]) != 0 && num(z.arr().items[2]) != 0)
          euBasis.insert(static_cast<int>(num(z.arr().items[1])));
  for (const auto& [s, art] : schluessel())
    if (art.selbst)
      for (const auto& p : art.positionen)
        if (!euBasis.count(std::atoi(p.c_str())) && a[std::atoi(p.c_str()) - 1].first != 0)
          fehler("Position " + p + " (Steuerschluessel " + s + ") hat keine EU-Zeile in den Einstellungen");
  // Runs after the check above, since it clears the bases of 54, 55 and 57 and a missing EU row
  // for them would go unnoticed.
  if (!uvaA) uvaUmbuchen(a, textVar("cVPeriode"));
  Value aUVA = Value::newArray();
  for (const auto& [b, t] : a) aUVA.arr().items.push_back(Value::array({geldWert(b), Value(t)}));
  lang::setVariable("aUVA", aUVA);
}

}  // namespace qx::fibu::listen

namespace {

using qx::lang::Value;
namespace listen = qx::fibu::listen;

QX_FUNCTION(ListeUVA_Ermitteln) {
  using qx::lang::args::textOr;
  // Name and folder are the second and third argument; the first is not read here.
  return Value(listen::ListeUVA_Ermitteln(textOr(args[1]), textOr(args[2])));
}
QX_FUNCTION(ListeUVA_PeriodenWerte) { return Value(listen::ListeUVA_PeriodenWerte()); }
QX_FUNCTION(ListeUVA_EUDaten) {
  listen::ListeUVA_EUDaten(args[0], qx::lang::args::numberOr(args[1]));
  return Value();
}
QX_FUNCTION(ListeUVA_EURundung) {
  Value a;
  qx::lang::tryGetVariable("aUVA", a);
  // uvaEuRundung addresses positions up to 100, so a shorter aUVA is left as it is.
  if (!a.isArray() || a.arr().items.size() < 100) return Value();
  std::vector<std::pair<double, double>> v;
  for (const Value& e : a.arr().items) {
    const bool ok = e.isArray() && e.arr().items.size() >= 2;
    v.push_back({ok && e.arr().items[0].isNumber() ? e.arr().items[0].asDouble() : 0.0,
                 ok && e.arr().items[1].isNumber() ? e.arr().items[1].asDouble() : 0.0});
  }
  // Only taxes change in this call, so the bases need not be written back.
  listen::uvaEuRundung(v, args[0], qx::lang::args::numberOr(args[1]));
  for (std::size_t i = 0; i < v.size(); ++i) a.arr().items[i].arr().items[1] = Value(v[i].second);
  return Value();
}

}  // namespace
