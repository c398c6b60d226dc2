// The computation of a balance sheet or profit-and-loss statement: the
// period values of each account into ZWIWERTE (one record per account
// number, kind, statement mark and placement mark, summed over the
// companies of a consolidation), the special entries of the commercial or
// tax balance, the split of alternating accounts whose columns have
// opposite signs, the placement of every account on a position of the
// layout (credit balances of alternating accounts, debtors and creditors on
// the position's liabilities position), the sums of levels 1 to 9 and the
// balance-sheet result into ZWIBZPOS.  Accounts that cannot be placed
// become error records (ART "F", the code in B_G).
//
// The run settings are privates of the run: cB_G, cNr, cVPeriode/cBPeriode
// (column 1), cVJahr/cBJahr (column 2) as YYYYMM, cSaldo1/cSaldo2 and
// cKAuflist.  An account with a blank statement mark belongs to the balance
// sheet: its value record carries "B".
#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/bilanz/bilanz.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

std::string txt(table::WorkArea& a, int pos) {
  if (pos <= 0) return {};
  const Value v = a.get(pos);
  return v.isText() ? v.text() : std::string();
}
double num(table::WorkArea& a, int pos) {
  if (pos <= 0) return 0;
  const Value v = a.get(pos);
  return v.isNumber() ? v.asDouble() : 0.0;
}
std::string periodeText(const std::string& p) { return p.size() >= 6 ? p.substr(0, 4) + "/" + p.substr(4, 2) : p; }
// The statement mark an account counts under: blank is the balance sheet.
std::string bilanzArt(const std::string& bg) { return trim(bg).empty() ? std::string("B") : bg.substr(0, 1); }
bool istDK(const std::string& art) { return art == "D" || art == "K"; }
bool seekGefunden(table::WorkArea& a, const std::string& key) { return a.seek(Value(key), false) && a.found(); }

// The fields of ZWIWERTE.
struct WerteFelder {
  int konto, art, bg, zu, bez, pos, b1, b2;
  explicit WerteFelder(table::WorkArea& w)
      : konto(w.fieldPos("KONTONR")), art(w.fieldPos("ART")), bg(w.fieldPos("B_G")), zu(w.fieldPos("ZUORDNUNG")),
        bez(w.fieldPos("KONTOBEZ")), pos(w.fieldPos("POSITION")), b1(w.fieldPos("BETRAG_1")),
        b2(w.fieldPos("BETRAG_2")) {}
  bool ok() const { return konto && art && bg && zu && bez && pos && b1 && b2; }
  int betrag(int spalte) const { return spalte == 1 ? b1 : b2; }
};

// The value records so far, by KONTONR + ART + B_G + ZUORDNUNG (the order
// the run indexes ZWIWERTE on), so each totals record costs one lookup.
class WerteSaetze {
 public:
  WerteSaetze(table::WorkArea& w, const WerteFelder& f) : w_(w), f_(f) {
    for (std::uint32_t r = 1, n = w.lastRec(); r <= n; ++r) {
      w.goTo(r);
      if (txt(w, f.art) != "F") saetze_.emplace(schluessel(txt(w, f.konto), txt(w, f.art), txt(w, f.bg), txt(w, f.zu)), r);
    }
  }
  // Stands ZWIWERTE on the record of the account on which the chart kto
  // stands, appending it when it is new.
  void hin(table::WorkArea& kto, const std::string& konto) {
    const std::string art = pad(feld(kto, "ART"), 1), bg = bilanzArt(feld(kto, "B_G")),
                      zu = pad(feld(kto, "ZUORDNUNG"), 1);
    const std::string key = schluessel(konto, art, bg, zu);
    auto it = saetze_.find(key);
    if (it != saetze_.end()) {
      w_.goTo(it->second);
      return;
    }
    w_.append();
    w_.put(f_.konto, Value(konto));
    w_.put(f_.art, Value(art));
    w_.put(f_.bg, Value(bg));
    w_.put(f_.zu, Value(zu));
    w_.put(f_.bez, Value(pad(feld(kto, "KONTOBEZ"), 30)));
    w_.put(f_.b1, geldWert(0));
    w_.put(f_.b2, geldWert(0));
    saetze_.emplace(key, w_.recno());
  }
  void addiere(int spalte, double v) {
    const int p = f_.betrag(spalte);
    w_.put(p, geldWert(num(w_, p) + v));
  }

 private:
  static std::string schluessel(const std::string& k, const std::string& a, const std::string& b, const std::string& z) {
    return pad(k, 7) + pad(a, 1) + pad(b, 1) + pad(z, 1);
  }
  table::WorkArea& w_;
  const WerteFelder& f_;
  std::unordered_map<std::string, std::uint32_t> saetze_;
};

// Closes the work areas of one company's pass however it ends.
struct Schliessen {
  ~Schliessen() {
    for (const char* a : {"ZWISUM", "ZWIKTO", "ZWIINFO", "ZWISON"}) closedbf(a);
    table::selectArea("ZWIWERTE");
  }
};

// An error record of its own: only ART "F", the code in B_G, and what the
// caller adds.
void fehlerSatz(table::WorkArea& w, const WerteFelder& f, const std::string& code) {
  w.append();
  w.put(f.art, Value("F"));
  w.put(f.bg, Value(code));
  w.put(f.b1, geldWert(0));
  w.put(f.b2, geldWert(0));
}

// Books the special entries of kind art and year into column spalte: the
// amount debits SOLL and credits HABEN.  An entry naming an account the
// chart kto does not have books nothing and becomes an error record "6"
// with that account and the entry's amount in the column.
void sonBuchen(table::WorkArea& son, table::WorkArea& kto, const std::string& art, const std::string& jahr,
               int spalte) {
  table::WorkArea* w = table::areaByAlias("ZWIWERTE");
  if (!w) return;
  const WerteFelder f(*w);
  if (!f.ok()) return;
  WerteSaetze saetze(*w, f);
  QxProgressSet(son.lastRec(), "Handels-Steuerbilanz Werte ermitteln");
  const int sArt = son.fieldPos("ART"), sPer = son.fieldPos("PERIODE"), sText = son.fieldPos("BUCH_TEXT"),
            sBetrag = son.fieldPos("BETRAG"), sSoll = son.fieldPos("SOLL"), sHaben = son.fieldPos("HABEN");
  const int ktoOrder = kto.order();
  kto.setOrder(1);
  son.setOrder(1);
  const std::string key = pad(art, 1) + pad(jahr, 4);
  for (son.seek(Value(key), false); !son.eof() && txt(son, sArt) + txt(son, sPer) == key; son.skip(1)) {
    QxProgressLauf();
    const std::string soll = trim(txt(son, sSoll)), haben = trim(txt(son, sHaben));
    const double betrag = num(son, sBetrag);
    if ((soll.empty() && haben.empty()) || betrag == 0) continue;
    std::string fehlt;
    for (const std::string& k : {soll, haben})
      if (fehlt.empty() && !k.empty() && !seekGefunden(kto, pad(k, 7))) fehlt = k;
    if (!fehlt.empty()) {
      fehlerSatz(*w, f, "6");
      w->put(f.konto, Value(fehlt));
      w->put(f.bez, Value(pad(txt(son, sText), 30)));
      w->put(f.betrag(spalte), geldWert(betrag));
      continue;
    }
    if (!soll.empty() && seekGefunden(kto, pad(soll, 7))) {
      saetze.hin(kto, feld(kto, "KONTONR"));
      saetze.addiere(spalte, -betrag);
    }
    if (!haben.empty() && seekGefunden(kto, pad(haben, 7))) {
      saetze.hin(kto, feld(kto, "KONTONR"));
      saetze.addiere(spalte, betrag);
    }
  }
  w->commit();
  kto.setOrder(ktoOrder);
}

// The months 01 to 12 of a range that the company's register did not give.
std::vector<std::string> fehlendePerioden(const std::string& von, const std::string& bis,
                                          const std::set<std::string>& gelesen) {
  std::vector<std::string> r;
  if (von.size() < 6 || bis.size() < 6) return r;
  int j = std::atoi(von.substr(0, 4).c_str()), m = std::atoi(von.substr(4, 2).c_str());
  for (int n = 0; n < 400; ++n) {
    char p[16];
    std::snprintf(p, sizeof p, "%04d%02d", j, m);
    if (std::string(p) > bis) break;
    if (m <= 12 && !gelesen.count(p)) r.push_back(p);
    if (++m > 13) m = 1, ++j;
  }
  return r;
}

std::string bereichText(const std::vector<std::string>& p) {
  std::string t;
  for (std::size_t i = 0; i < p.size(); ++i) t += (i ? ", " : "") + periodeText(p[i]);
  return t;
}

// Marks a column as having received a period (private cBZSpalten of the run).
void spalteGelesen(char spalte) {
  Value v;
  if (!lang::tryGetVariable("cBZSpalten", v) || !v.isText()) return;
  if (v.text().find(spalte) == std::string::npos) lang::setVariable("cBZSpalten", Value(v.text() + spalte));
}

std::string artFeld(const std::string& ausdruck) {
  const std::size_t p = ausdruck.rfind("->");
  return trim(p == std::string::npos ? ausdruck : ausdruck.substr(p + 2));
}

}  // namespace

void bilanzNotiz(const std::string& text) {
  Value a;
  if (lang::tryGetVariable("aBZNichtGelesen", a) && a.isArray()) {
    a.arr().items.push_back(Value(text));
    return;
  }
  QxMsgBox(text);
}

int ListeBZ_Ermitteln(long long nFirma, const std::string& cFirmaName, const std::string& cVerzeich) {
  const std::string vP = textVar("cVPeriode"), bP = textVar("cBPeriode");
  const std::string vJ = textVar("cVJahr"), bJ = textVar("cBJahr");
  const std::string s1 = trim(textVar("cSaldo1")), s2 = trim(textVar("cSaldo2"));
  const std::string lw = textVar("cQXLaufwerk");
  const std::string firma = trim(cFirmaName);
  std::string dir = cVerzeich;
  if (dir.empty()) dir = lw + textVar("cQXVerzeichniss");
  else if (!(dir.size() > 1 && dir[1] == ':') && dir.rfind("\\\\", 0) != 0) dir = lw + dir;

  table::WorkArea* werte = table::areaByAlias("ZWIWERTE");
  if (!werte) return 0;
  const WerteFelder f(*werte);
  if (!f.ok()) return 0;
  Schliessen schliessen;
  WerteSaetze saetze(*werte, f);

  if (opendbf("QXKTO", "ZWIKTO", {}, true, dir).empty() || !table::areaByAlias("ZWIKTO") ||
      opendbf("QXINFO", "ZWIINFO", {}, true, dir).empty() || !table::areaByAlias("ZWIINFO")) {
    bilanzNotiz("Firma " + firma + ": Kontenplan oder Periodenregister in " + dir +
                " nicht lesbar - nicht ber\x81" "cksichtigt.");
    return 0;
  }
  table::WorkArea& kto = *table::areaByAlias("ZWIKTO");
  table::WorkArea& info = *table::areaByAlias("ZWIINFO");
  kto.setOrder(1);
  info.setOrder(1);
  const int iArt = info.fieldPos("ART"), iKey1 = info.fieldPos("KEY1"), iText1 = info.fieldPos("TEXT1");

  std::set<std::string> gelesen;
  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  // A soft seek: a register that lacks the earlier start begins with the
  // next period it has.
  info.seek(Value("P0" + std::min(vP, vJ)), true);
  while (!info.eof() && txt(info, iArt) == "P0") {
    const std::string periode = txt(info, iKey1).substr(0, 6);
    if (periode > bP && periode > bJ) break;
    const bool in1 = vP <= periode && periode <= bP, in2 = vJ <= periode && periode <= bJ;
    const std::uint32_t registerSatz = info.recno();
    if (in1 || in2) {
      lang::setVariable("cPeriode", Value(periode));
      lang::setVariable("cDirPeriode", Value(lw + trim(txt(info, iText1))));
      closedbf("ZWISUM");
      if (opendbf("QXKTOSUM", "ZWISUM").empty() || !table::areaByAlias("ZWISUM")) {
        bilanzNotiz("Firma " + firma + ": Periode " + periodeText(periode) + " nicht lesbar - nicht ber\x81" "cksichtigt.");
      } else {
        gelesen.insert(periode);
        if (in1) spalteGelesen('1');
        if (in2) spalteGelesen('2');
        table::WorkArea& sum = *table::areaByAlias("ZWISUM");
        QxProgressSet(sum.lastRec(), firma + " Periode " + periode.substr(0, 4) + "/" + periode.substr(4, 2) +
                                         " wird bearbeitet. ");
        sum.setOrder(0);
        const int sKonto = sum.fieldPos("KONTONR"), sE = sum.fieldPos("E_SALDO"), sS = sum.fieldPos("SOLL"),
                  sH = sum.fieldPos("HABEN");
        for (sum.goTop(); !sum.eof(); sum.skip(1)) {
          QxProgressLauf();
          const double e = num(sum, sE), s = num(sum, sS), h = num(sum, sH);
          if (e == 0 && s == 0 && h == 0) continue;
          const std::string konto = txt(sum, sKonto);
          if (!seekGefunden(kto, pad(konto, 7))) continue;
          saetze.hin(kto, konto);
          if (in1) saetze.addiere(1, s1 == "M" ? h - s : e + h - s);
          if (in2) saetze.addiere(2, s2 == "M" ? h - s : e + h - s);
        }
        werte->commit();
      }
      closedbf("ZWISUM");
    }
    info.goTo(registerSatz);
    info.skip(1);
  }

  // Periods of the columns the register did not give: an empty column is
  // told, never a silent zero.
  const std::pair<std::string, std::string> spalten[] = {{vP, bP}, {vJ, bJ}};
  for (int i = 0; i < 2; ++i) {
    const auto fehlt = fehlendePerioden(spalten[i].first, spalten[i].second, gelesen);
    if (fehlt.empty()) continue;
    bilanzNotiz("Firma " + firma + ", Spalte " + std::to_string(i + 1) + ": Perioden " + bereichText(fehlt) +
                " nicht im Periodenregister - nicht ber\x81" "cksichtigt.");
  }

  // The company's own special entries, on its own chart, once per company.
  const bool son1 = s1.size() == 1 && std::string("SH").find(s1) != std::string::npos;
  const bool son2 = s2.size() == 1 && std::string("SH").find(s2) != std::string::npos;
  if (son1 || son2) {
    table::WorkArea* son = nFirma == 0 && cVerzeich.empty() ? table::areaByAlias("BZ_SON") : nullptr;
    if (!son && !opendbf("QXBZSON", "ZWISON", {}, true, dir).empty()) son = table::areaByAlias("ZWISON");
    if (!son) {
      bilanzNotiz("Firma " + firma + ": Sonderbuchungen nicht lesbar - nicht ber\x81" "cksichtigt.");
    } else {
      if (son1) sonBuchen(*son, kto, s1, bP.substr(0, 4), 1);
      if (son2) sonBuchen(*son, kto, s2, bJ.substr(0, 4), 2);
    }
  }
  (void)nFirma;
  return 0;
}

int ListeBZ_SonErmitteln(const std::string& art, const std::string& jahr, int spalte) {
  table::WorkArea* son = table::areaByAlias("BZ_SON");
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!son || !kto) {
    QxMsgBox(std::string(!son ? "QXBZSON" : "QXKTO") + " konnte nicht ge\x94" "ffnet werden !");
    return 0;
  }
  table::KeepArea keep;
  const int alt = son->order();
  sonBuchen(*son, *kto, art, jahr, spalte);
  son->setOrder(alt);
  return 0;
}

int ListeBZ_Wechselkonto() {
  table::WorkArea* w = table::areaByAlias("ZWIWERTE");
  table::WorkArea* bzKto = table::areaByAlias("BZ_KTO");
  table::WorkArea* bzPos = table::areaByAlias("BZ_POS");
  if (!w || !bzKto || !bzPos) return 0;
  const WerteFelder f(*w);
  if (!f.ok()) return 0;
  const std::string bg = textVar("cB_G"), nr = textVar("cNr");
  table::selectArea(w->number());
  QxProgressSet(w->lastRec(), "Wechselkonten ermitteln");
  w->orderListClear();
  bzKto->setOrder(1);
  bzPos->setOrder(1);
  for (std::uint32_t r = 1; r <= w->lastRec(); ++r) {
    w->goTo(r);
    QxProgressLauf();
    const std::string art = txt(*w, f.art);
    if (art == "F" || istDK(art) || txt(*w, f.zu) != "W" || bilanzArt(txt(*w, f.bg)) != bg) continue;
    const double v1 = num(*w, f.b1), v2 = num(*w, f.b2);
    if (!((v1 > 0 && v2 < 0) || (v1 < 0 && v2 > 0))) continue;
    if (!seekGefunden(*bzKto, pad(txt(*w, f.konto), 7) + bg + nr)) continue;
    if (!seekGefunden(*bzPos, bg + nr + pad(feld(*bzKto, "POSITION"), 10)) || leer(feld(*bzPos, "PASSIVPOS")))
      continue;
    // The record keeps column 1, a copy takes column 2.
    std::vector<Value> satz;
    for (int i = 1; i <= w->fieldCount(); ++i) satz.push_back(w->get(i));
    w->put(f.b2, geldWert(0));
    w->append();
    for (int i = 1; i <= w->fieldCount(); ++i) w->put(i, satz[i - 1]);
    w->put(f.b1, geldWert(0));
    w->put(f.b2, geldWert(v2));
  }
  w->commit();
  return 0;
}

int ListeBZ_Position(const std::string& feldName, const std::string& wert, const std::string& ueberschrift) {
  table::WorkArea* w = table::areaByAlias("ZWIWERTE");
  table::WorkArea* z = table::areaByAlias("ZWIBZPOS");
  table::WorkArea* bzKto = table::areaByAlias("BZ_KTO");
  table::WorkArea* bzPos = table::areaByAlias("BZ_POS");
  if (!w || !z || !bzKto || !bzPos) return 0;
  const WerteFelder f(*w);
  const int wFeld = w->fieldPos(artFeld(wert)), zFeld = z->fieldPos(feldName);
  if (!f.ok() || !wFeld || !zFeld) return 0;
  const int spalte = wFeld == f.b1 ? 1 : 2;
  const std::string bg = textVar("cB_G"), nr = textVar("cNr"), auflist = textVar("cKAuflist");
  const int zArt = z->fieldPos("ART"), zNr = z->fieldPos("NR"), zPos = z->fieldPos("POSITION"),
            zText = z->fieldPos("TEXT"), zSum = z->fieldPos("SUMSTELLE"), zDruck = z->fieldPos("DRUCKART");
  table::selectArea(w->number());
  QxProgressSet(w->lastRec(), "Bilanz/G+V -Positionen " + trim(ueberschrift) + " ermitteln");
  w->orderListClear();
  bzKto->setOrder(1);
  bzPos->setOrder(1);
  z->setOrder(1);

  // An error found in one column only is a record of its own with that
  // column's value, so the other column still places the account.
  auto spaltenFehler = [&](const std::string& code, const std::string& position, double v) {
    if (v == 0) return;
    std::vector<Value> satz;
    for (int i = 1; i <= w->fieldCount(); ++i) satz.push_back(w->get(i));
    w->append();
    for (int i = 1; i <= w->fieldCount(); ++i) w->put(i, satz[i - 1]);
    w->put(f.art, Value("F"));
    w->put(f.bg, Value(code));
    w->put(f.pos, Value(position));
    w->put(spalte == 1 ? f.b2 : f.b1, geldWert(0));
  };
  auto fehlerHier = [&](const std::string& code, const std::string& position) {
    w->put(f.art, Value("F"));
    w->put(f.bg, Value(code));
    if (!position.empty()) w->put(f.pos, Value(position));
  };

  const std::uint32_t n = w->lastRec();
  for (std::uint32_t r = 1; r <= n; ++r) {
    w->goTo(r);
    QxProgressLauf();
    const std::string art = txt(*w, f.art);
    if (art == "F" || bilanzArt(txt(*w, f.bg)) != bg) continue;
    const std::string konto = txt(*w, f.konto);
    const double v = num(*w, wFeld);
    if (!seekGefunden(*bzKto, pad(konto, 7) + bg + nr) &&
        !(istDK(art) && seekGefunden(*bzKto, art + std::string(6, ' ') + bg + nr))) {
      fehlerHier("1", "");
      continue;
    }
    const std::string zugeordnet = pad(feld(*bzKto, "POSITION"), 10);
    if (!seekGefunden(*bzPos, bg + nr + zugeordnet)) {
      fehlerHier("2", zugeordnet);
      continue;
    }
    std::string ziel = zugeordnet;
    // A credit balance is a liability: an alternating, debtor or creditor
    // account's goes to the position's liabilities position (an error without
    // one), and so does any other account's credit in an asset position that
    // names one (transit and clearing accounts), so that assets and
    // liabilities are never netted.
    const std::string passivPos = pad(feld(*bzPos, "PASSIVPOS"), 10);
    const bool wechsel = txt(*w, f.zu) == "W" || istDK(art);
    const bool passiv = v > 0 && (wechsel || (bg == "B" && !leer(passivPos)));
    if (passiv) {
      if (leer(passivPos) || !seekGefunden(*bzPos, bg + nr + passivPos)) {
        spaltenFehler("3", zugeordnet, v);
        continue;
      }
      ziel = passivPos;
    }
    const std::string druckart = feld(*bzPos, "DRUCKART");
    if (!seekGefunden(*z, bg + nr + ziel)) {
      z->append();
      for (int i = 1; i <= bzPos->fieldCount(); ++i)
        if (const int p = z->fieldPos(bzPos->fieldName(i))) z->put(p, bzPos->get(i));
    }
    if (std::atoi(txt(*z, zSum).c_str()) > 0) {
      spaltenFehler("4", ziel, v);
      continue;
    }
    z->put(zFeld, geldWert(num(*z, zFeld) + v));
    if (!auflist.empty() && v != 0 && auflist.find(pad(art, 1)) != std::string::npos) {
      const std::string kontoPad = pad(konto, 7);
      if (!seekGefunden(*z, bg + nr + ziel + "X" + kontoPad)) {
        z->append();
        z->put(zArt, Value(bg));
        z->put(zNr, Value(nr));
        z->put(zPos, Value(ziel));
        z->put(zSum, Value("X"));
        z->put(zText, Value(kontoPad + " " + txt(*w, f.bez)));
        z->put(zDruck, Value(druckart));
        for (const char* feldN : {"WERT1", "WERT2"})
          if (const int p = z->fieldPos(feldN)) z->put(p, geldWert(0));
      }
      z->put(zFeld, geldWert(num(*z, zFeld) + v));
    }
  }
  // The per-column error records appended above stand after n: they are
  // error records already.
  w->commit();
  z->commit();
  table::selectArea(w->number());
  return 0;
}

int ListeBZ_SUMME(const std::string& ergebnis) {
  table::WorkArea* z = table::areaByAlias("ZWIBZPOS");
  if (!z) return 0;
  const std::string bg = textVar("cB_G"), nr = textVar("cNr");
  const int zArt = z->fieldPos("ART"), zSum = z->fieldPos("SUMSTELLE"), w1 = z->fieldPos("WERT1"),
            w2 = z->fieldPos("WERT2");
  if (!zArt || !zSum || !w1 || !w2) return 0;
  std::array<double, 10> sum1{}, sum2{};
  double gesamt1 = 0, gesamt2 = 0;
  table::selectArea(z->number());
  z->setOrder(1);
  for (z->goTop(); !z->eof(); z->skip(1)) {
    const std::string s = txt(*z, zSum);
    if (txt(*z, zArt) != bg || s == "X") continue;
    const int n = std::clamp(std::atoi(s.c_str()), 0, 9);
    if (n == 0) {
      const double a = num(*z, w1), b = num(*z, w2);
      for (int i = 1; i <= 9; ++i) sum1[i] += a, sum2[i] += b;
      gesamt1 += a;
      gesamt2 += b;
    } else {
      z->put(w1, geldWert(sum1[n]));
      z->put(w2, geldWert(sum2[n]));
      for (int i = 1; i <= n; ++i) sum1[i] = sum2[i] = 0;
    }
  }
  if (bg == "B" && ergebnis == "J") {
    std::string text4;
    if (table::WorkArea* info = table::areaByAlias("INFO")) {
      table::KeepArea keep;
      const int alt = info->order();
      const std::uint32_t satz = info->recno();
      info->setOrder(1);
      if (seekGefunden(*info, "BZB" + nr)) text4 = pad(feld(*info, "TEXT4"), 10);
      info->setOrder(alt);
      info->goTo(satz);
    }
    // The result is the negated total of all posting positions: a profit
    // comes out as a credit, whatever sum positions the layout has.
    if (!leer(text4) && seekGefunden(*z, "B" + nr + text4) && txt(*z, zSum) != "X" &&
        std::atoi(txt(*z, zSum).c_str()) == 0 && num(*z, w1) == 0 && num(*z, w2) == 0) {
      z->put(w1, geldWert(-gesamt1));
      z->put(w2, geldWert(-gesamt2));
      z->put(zSum, Value("0"));
      for (z->goTop(); !z->eof(); z->skip(1))
        if (txt(*z, zArt) == "B" && std::atoi(txt(*z, zSum).c_str()) > 0) {
          z->put(w1, geldWert(0));
          z->put(w2, geldWert(0));
        }
    } else if (table::WorkArea* w = table::areaByAlias("ZWIWERTE")) {
      const WerteFelder f(*w);
      if (f.ok()) fehlerSatz(*w, f, "5");
      w->commit();
    }
  }
  z->commit();
  return 0;
}

std::string ListeBZ_Fehler(const std::string& code) {
  if (code == "1" || code == "2") return "Position fehlt";
  if (code == "3") return "Passiv-Position fehlt";
  if (code == "4") return "Summenstelle definiert";
  if (code == "5") return "Bilanzergebnis fehlt";
  if (code == "6") return "Sonderbuchung: Konto fehlt im Kontenplan";
  return "";
}

}  // namespace qx::fibu::listen

namespace {

namespace listen = qx::fibu::listen;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(ListeBZ_Ermitteln) {
  return Value(listen::ListeBZ_Ermitteln(intOr(args[0]), textOr(args[1]), textOr(args[2])));
}
QX_FUNCTION(ListeBZ_SonErmitteln) {
  return Value(listen::ListeBZ_SonErmitteln(textOr(args[0]), textOr(args[1]), static_cast<int>(intOr(args[2]))));
}
QX_FUNCTION(ListeBZ_Wechselkonto) { return Value(listen::ListeBZ_Wechselkonto()); }
QX_FUNCTION(ListeBZ_Position) {
  return Value(listen::ListeBZ_Position(textOr(args[0]), textOr(args[1]), textOr(args[2])));
}
QX_FUNCTION(ListeBZ_SUMME) { return Value(listen::ListeBZ_SUMME(textOr(args[0]))); }
QX_FUNCTION(ListeBZ_Fehler) { return Value(listen::ListeBZ_Fehler(textOr(args[0]))); }

}  // namespace
