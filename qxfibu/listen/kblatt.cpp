// The account sheet's computation: ListeKBlatt_Ermitteln walks a company's
// period register over the run's range and has ListeKBlatt_PeriodenWerte
// write, per selected account and period, the opening-balance row, the
// posting rows (net, tax and EC-tax amounts with the contra account), the
// merged rows of variant 02 and the placeholder row of the month in which
// the balance starts anew.
#include "qxfibu/listen/kblatt.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/listen/firmenlauf.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

bool beginntMit(const std::string& s, std::string_view t) { return s.compare(0, t.size(), t) == 0; }
std::string periodeText(const std::string& p) { return p.size() >= 6 ? p.substr(0, 4) + "/" + p.substr(4, 2) : p; }
// The row form of a period: MM/YY.
std::string zeilenPeriode(const std::string& p) { return p.size() >= 6 ? p.substr(4, 2) + "/" + p.substr(2, 2) : p; }
bool hatTextFeld(table::WorkArea& a, std::string_view name) { return satz::fieldType(a, name) == 'C'; }

std::string saldoNeu(table::WorkArea& kto, const std::string& periode) {
  std::string s;
  if (beginntMit(feld(kto, "SVORTRAG"), "J")) {
    s = "XX";
  } else {
    table::WorkArea* sys = table::areaByAlias("SYSDAT");
    const long long m = sys ? ganzzahl(*sys, "SVOR_LETZT", 0) : 0;
    s = (m >= 0 && m < 10 ? "0" : "") + std::to_string(m);
  }
  if (periode.size() >= 6 && periode.substr(4, 2) == "13") {
    Value dbi;
    lang::tryGetVariable("aSysDatDBI", dbi);
    const Value v = INIFind(dbi, Value("VERW"), "13MONATSALDO");
    if (v.isText() && beginntMit(v.text(), "J")) s = "13";
  }
  return s;
}

// Registers the account of ZWIKTO in neukto unless it is there.
void kontoMerken(table::WorkArea& kto, const std::string& periode) {
  table::WorkArea* neu = table::areaByAlias("NEUKTO");
  if (!neu) return;
  const std::string konto = pad(feld(kto, "KONTONR"), 7);
  if (neu->seek(Value(konto), false)) return;
  neu->append();
  text(*neu, "KONTONR", konto);
  text(*neu, "KONTOBEZ", feld(kto, "KONTOBEZ"));
  text(*neu, "SALDONEU", saldoNeu(kto, periode));
  text(*neu, "FW_KODE", feld(kto, "FW_KODE"));
  neu->unlock();
}

// Marks the account of neukto as converted at the run's rate.
void umgerechnetMerken(const std::string& konto) {
  table::WorkArea* neu = table::areaByAlias("NEUKTO");
  if (!neu || !neu->seek(Value(pad(konto, 7)), false)) return;
  if (feld(*neu, "UMGERECHN") != "J") text(*neu, "UMGERECHN", "J");
}

void setzeSaldo(table::WorkArea& w, double b) {
  geld(w, "SOLL", b < 0 ? -b : 0.0);
  geld(w, "HABEN", b < 0 ? 0.0 : b);
}

// A field of an area by its position, looked up once: read and written as
// feld, zahl, text and geld do by name.
struct Feld {
  const char* name;
  int pos = 0, len = 0;
  Feld(table::WorkArea& a, const char* n) : name(n), pos(a.fieldPos(n)) {
    if (pos) len = a.fields()[static_cast<std::size_t>(pos - 1)].len;
  }
  // (straight from the record's bytes where the engine reads them so)
  std::string text(table::WorkArea& a) const {
    if (!pos) return {};
    lang::FieldRead r;
    if (a.readField(pos, r)) return r.kind == lang::FieldRead::Kind::Txt ? std::string(r.p, r.n) : std::string();
    const Value v = a.get(pos);
    return v.isText() ? v.text() : std::string();
  }
  double zahl(table::WorkArea& a) const {
    if (!pos) return 0;
    lang::FieldRead r;
    if (a.readField(pos, r)) return table::numberOf(r);
    const Value v = a.get(pos);
    return v.isNumber() ? v.asDouble() : 0.0;
  }
  void schreib(table::WorkArea& a, std::string_view s) const {
    if (len <= 0) return;
    a.put(pos, Value(std::string(s.substr(0, static_cast<std::size_t>(len)))));
  }
  // A missing field is the runtime error, as geld by name.
  void geld(table::WorkArea& a, double v) const {
    if (pos)
      a.put(pos, geldWert(v));
    else
      fibu::geld(a, name, v);
  }
};

}  // namespace

double kblattEuSteuer(double betrag, double satzProzent) {
  // Cents times hundredths of a percent, rounded on whole numbers.
  const long long cent = std::llround(betrag * 100);
  const long long satz = std::llround(satzProzent * 100);
  const long long p = cent * satz;
  const long long q = (std::llabs(p) + 5000) / 10000;
  return static_cast<double>(p < 0 ? -q : q) / 100.0;
}

double KBlattWaehrung::betrag(const std::string& kontoFw, double heim, double fw, bool* umgerechnet) const {
  if (!fremd) return heim;
  if (waehrungsKode(kontoFw) == kode) return fw;
  if (umgerechnet) *umgerechnet = true;
  return kurs == 0 ? 0.0 : chck(heim * einheit / kurs);
}

KBlattWaehrung kblattWaehrung() {
  KBlattWaehrung w;
  const std::string code = textVar("cFwKode");
  w.kode = waehrungsKode(code);
  w.fremd = istFremd(code);
  w.kurs = varZahl("nFwKurs");
  w.einheit = varZahl("nFwEinheit");
  if (w.einheit == 0) w.einheit = 1;
  return w;
}

namespace {
bool ohneSucheSchalter = false;
}

void setKBlattOhneSuche(bool ohne) { ohneSucheSchalter = ohne; }
bool kblattOhneSuche() {
  static const bool umgebung = [] {
    const char* e = std::getenv("QX_KBLATT_OHNE_SUCHE");
    return e && *e && *e != '0';
  }();
  return ohneSucheSchalter || umgebung;
}

KBlattSuche& kblattSuche() {
  static thread_local KBlattSuche s;
  return s;
}

void KBlattSuche::starten(const std::string& datei, bool verdichtetLauf) {
  beenden();
  aktiv = true;
  verdichtet = verdichtetLauf;
  indexDatei = datei;
}

void KBlattSuche::indexBauen() {
  if (!aktiv) return;
  const std::string datei = indexDatei;
  beenden();
  if (table::WorkArea* w = table::areaByAlias("ZWIWERTE")) w->orderCreate(datei, "kontonr+datum+periode", {}, false);
}

KBlattProtokoll& kblattProtokoll() {
  static thread_local KBlattProtokoll p;
  return p;
}

std::string KBlattProtokoll::meldung() const {
  std::string t;
  auto liste = [](const std::vector<std::string>& v) {
    std::string r;
    for (std::size_t i = 0; i < v.size(); ++i) r += (i ? ", " : "") + v[i];
    return r;
  };
  if (!firmen.empty()) t += "Firma nicht lesbar: " + liste(firmen) + ". ";
  if (!perioden.empty()) t += "Nicht lesbare Perioden uebergangen: " + liste(perioden) + ". ";
  if (zeilen)
    t += std::to_string(zeilen) + " Buchungszeile(n) ohne gueltigen Journalsatz uebergangen (" + liste(zeilenOrte) +
         "). ";
  return trim(t);
}

int ListeKBlatt_PeriodenWerte() {
  table::WorkArea* ktoP = table::areaByAlias("ZWIKTO");
  table::WorkArea* werteP = table::areaByAlias("ZWIWERTE");
  table::WorkArea* ktoxP = table::areaByAlias("KTO_X");
  table::WorkArea* buchP = table::areaByAlias("BUCH");
  if (!ktoP || !werteP || !ktoxP || !buchP) return 1;
  table::WorkArea& kto = *ktoP;
  table::WorkArea& werte = *werteP;
  table::WorkArea& ktox = *ktoxP;
  table::WorkArea& buch = *buchP;

  const std::string periode = textVar("cPeriode");
  const std::string zp = zeilenPeriode(periode);
  const std::string konto = pad(feld(kto, "KONTONR"), 7);
  const std::string kontoFw = feld(kto, "FW_KODE");
  const KBlattWaehrung fw = kblattWaehrung();
  bool umgerechnet = false;
  const bool verdichtet = textVar("cKBlattNr") == "02";
  KBlattSuche& suche = kblattSuche();
  if (suche.aktiv && suche.verdichtet != verdichtet) suche.indexBauen();
  const Feld wKonto(werte, "KONTONR"), wPeriode(werte, "PERIODE"), wDatum(werte, "DATUM");
  // Finds the first row of the key (the opening row by its prefix "konto.").
  auto finde = [&](const std::string& key, bool eroeffnung) {
    if (!suche.aktiv) return werte.seek(Value(key), false);
    std::uint32_t satz = 0;
    if (eroeffnung) {
      auto it = suche.eroeffnung.lower_bound(key);
      if (it != suche.eroeffnung.end() && beginntMit(it->first, key)) satz = it->second;
    } else {
      auto it = suche.voll.find(key);
      if (it != suche.voll.end()) satz = it->second;
    }
    if (!satz) return false;
    werte.goTo(satz);
    return true;
  };
  // Registers the row just appended under its key.
  auto gemerkt = [&] {
    if (!suche.aktiv) return;
    std::string key = wKonto.text(werte) + wDatum.text(werte) + wPeriode.text(werte);
    if (!wDatum.text(werte).empty() && wDatum.text(werte)[0] == '.') suche.eroeffnung.emplace(key, werte.recno());
    if (suche.verdichtet) suche.voll.emplace(std::move(key), werte.recno());
  };

  // The opening balance in the first period this company computes (the
  // from-period, or the next registered one when the register lacks it).
  std::string ebPeriode = textVar("cVPeriode");
  if (lang::variableExists("cKBlattEBPeriode")) ebPeriode = textVar("cKBlattEBPeriode");
  if (periode == ebPeriode) {
    double b = 0;
    if (table::WorkArea* sum = table::areaByAlias("KTOSUM")) {
      if (sum->order() != 1) sum->setOrder(1);
      if (sum->seek(Value(periode + konto), false))
        b = fw.betrag(kontoFw, zahl(*sum, "E_SALDO"), zahl(*sum, "FW_E_SALDO"), &umgerechnet);
    }
    if (finde(konto + ".", true)) {
      // An earlier company of the run wrote it: the balances add up.
      b = chck(b + zahl(werte, "HABEN") - zahl(werte, "SOLL"));
      setzeSaldo(werte, b);
    } else {
      werte.append();
      text(werte, "KONTONR", konto);
      text(werte, "PERIODE", zp);
      text(werte, "BELEGNR", "EB");
      text(werte, "DATUM", ".");
      text(werte, "EIN_DAT", ".");
      setzeSaldo(werte, b);
      gemerkt();
    }
    werte.unlock();
  }

  if (ktox.order() != 1) ktox.setOrder(1);
  const std::string schluessel = periode + konto;
  if (!ktox.seek(Value(schluessel), false)) {
    table::WorkArea* sys = table::areaByAlias("SYSDAT");
    const long long svor = sys ? ganzzahl(*sys, "SVOR_LETZT", -1) : -1;
    const long long monat = periode.size() >= 6 ? std::atoll(periode.substr(4, 2).c_str()) : -2;
    bool platz = !beginntMit(feld(kto, "SVORTRAG"), "J") && monat == svor;
    if (periode.size() >= 6 && periode.substr(4, 2) == "13") {
      Value dbi;
      lang::tryGetVariable("aSysDatDBI", dbi);
      const Value v = INIFind(dbi, Value("VERW"), "13MONATSALDO");
      platz = platz || (v.isText() && beginntMit(v.text(), "J"));
    }
    if (platz) {
      werte.append();
      text(werte, "KONTONR", konto);
      text(werte, "PERIODE", zp);
      gemerkt();
      werte.unlock();
    }
    if (umgerechnet) umgerechnetMerken(konto);
    return 1;
  }

  const bool ustid = varWahr("tfUStID") && hatTextFeld(buch, "USTID");
  const bool mitEu = satz::fieldType(ktox, "EUBETRAG") == 'N';
  const bool fwSteuerFeld = satz::fieldType(buch, "FW_ST_BETR") == 'N';
  const bool mitKst2 = hatTextFeld(buch, "KST2"), mitKtraeger = hatTextFeld(buch, "KTRAEGER");
  const double euSatz = zahl(kto, "EU_STSATZ");
  // The fields' positions, looked up once for all the account's lines.
  const Feld xPeriode(ktox, "PERIODE"), xKonto(ktox, "KONTONR"), xSatz(ktox, "SATZNR"), xSh(ktox, "S_H"),
      xStJn(ktox, "ST_JN"), xEu(ktox, "EUBETRAG");
  const Feld bSoll(buch, "SOLL"), bHaben(buch, "HABEN"), bPeriode(buch, "PERIODE"), bBetrag(buch, "BETRAG"),
      bFwBetrag(buch, "FW_BETRAG"), bStBetrag(buch, "ST_BETRAG"), bFwSt(buch, "FW_ST_BETR"), bStSh(buch, "ST_SH"),
      bBelDat(buch, "BEL_DAT"), bBelNr(buch, "BEL_NR"), bText(buch, "BUCH_TEXT"), b2Text(buch, "BUCH_2TEXT"),
      bKst(buch, "KST"), bKst2(buch, "KST2"), bKtraeger(buch, "KTRAEGER"), bStSchl(buch, "ST_SCHL"),
      bJournal(buch, "JOURNAL"), bRechNr(buch, "RECH_NR"), bEinDat(buch, "EIN_DAT"), bSplit(buch, "SPLITNR"),
      bEinUhr(buch, "EIN_UHR"), bArt(buch, "ART"), bBuchArt(buch, "BUCH_ART"), bUstid(buch, "USTID");
  const Feld wBelegNr(werte, "BELEGNR"), wSoll(werte, "SOLL"), wHaben(werte, "HABEN"), wText(werte, "BUCH_TEXT"), w2Text(werte, "BUCH_2TEXT"),
      wGkonto(werte, "GKONTO"), wKst(werte, "KST"), wKst2(werte, "KST2"), wKtraeger(werte, "KTRAEGER"),
      wStSchl(werte, "ST_SCHL"), wStBetrag(werte, "ST_BETRAG"), wJournal(werte, "JOURNAL"), wRechNr(werte, "RECH_NR"),
      wEinDat(werte, "EIN_DAT"), wSplit(werte, "SPLITNR"), wBuchSnr(werte, "BUCHSNR"), wEinUhr(werte, "EIN_UHR"),
      wArt(werte, "ART"), wBuchArt(werte, "BUCH_ART"), wUstid(werte, "USTID");
  const std::int64_t buchSaetze = static_cast<std::int64_t>(buch.lastRec());
  long long fehlerhaft = 0;
  for (; !ktox.eof() && xPeriode.text(ktox) + xKonto.text(ktox) == schluessel; ktox.skip(1)) {
    const long long nr = static_cast<long long>(xSatz.zahl(ktox));
    const std::string sh = xSh.text(ktox), stjn = xStJn.text(ktox);
    // As QXGOTO: a number outside the table goes to the end.
    const bool drin = nr > 0 && nr <= buchSaetze;
    buch.goTo(drin ? static_cast<std::uint32_t>(nr) : 0);
    // A line whose journal record is missing, blanked (a logical delete)
    // or another period's or another account's lists nothing and is told.
    if (!drin || buch.eof()) {
      ++fehlerhaft;
      continue;
    }
    const std::string soll = bSoll.text(buch), haben = bHaben.text(buch);
    const bool steuerZeile = beginntMit(stjn, "J") || beginntMit(stjn, "I");
    const bool fremd = (leer(soll) && leer(haben)) || bPeriode.text(buch) != periode ||
                       (!steuerZeile && pad(sh == "S" ? soll : haben, 7) != konto);
    if (fremd) {
      ++fehlerhaft;
      continue;
    }
    const std::string g = sh == "S" ? haben : soll;
    const double betrag = bBetrag.zahl(buch), fwBetrag = bFwBetrag.zahl(buch);
    const double stBetrag = bStBetrag.zahl(buch);
    // The stored foreign tax, or the tax's share of the foreign amount.
    const double fwSteuer = fwSteuerFeld ? bFwSt.zahl(buch)
                            : betrag != 0 ? chck(stBetrag * fwBetrag / betrag)
                                          : 0.0;
    double a = fw.betrag(kontoFw, betrag, fwBetrag, &umgerechnet);
    const double t = fw.betrag(kontoFw, stBetrag, fwSteuer, &umgerechnet);
    if (bStSh.text(buch) == sh && !sh.empty()) a = chck(a - t);
    if (beginntMit(stjn, "J")) {
      a = t;
    } else if (beginntMit(stjn, "I")) {
      const double eu = mitEu ? xEu.zahl(ktox) : 0.0;
      a = eu != 0 ? fw.betrag(kontoFw, eu, eu, &umgerechnet) : kblattEuSteuer(a, euSatz);
    }
    const std::string belDat = bBelDat.text(buch);
    if (verdichtet && finde(konto + pad(belDat, 8) + zp, false)) {
      wSoll.geld(werte, wSoll.zahl(werte) + (sh == "S" ? a : 0.0));
      wHaben.geld(werte, wHaben.zahl(werte) + (sh == "H" ? a : 0.0));
      wStBetrag.geld(werte, wStBetrag.zahl(werte) + t);
      for (const Feld* f : {&wBelegNr, &w2Text, &wGkonto, &wKst, &wKst2, &wKtraeger, &wStSchl, &wJournal, &wUstid})
        f->schreib(werte, "");
      const std::string bt = wText.text(werte);
      if (beginntMit(bt, "Verdichtet ")) {
        const long long n = std::atoll(trim(bt.substr(11)).c_str()) + 1;
        wText.schreib(werte, "Verdichtet " + std::to_string(n));
      } else {
        wText.schreib(werte, "Verdichtet 2");
      }
      werte.unlock();
      continue;
    }
    werte.append();
    wKonto.schreib(werte, konto);
    wPeriode.schreib(werte, zp);
    wBelegNr.schreib(werte, bBelNr.text(buch));
    wDatum.schreib(werte, belDat);
    wSoll.geld(werte, sh == "S" ? a : 0.0);
    wHaben.geld(werte, sh == "H" ? a : 0.0);
    wText.schreib(werte, bText.text(buch));
    w2Text.schreib(werte, b2Text.text(buch));
    wGkonto.schreib(werte, g);
    wKst.schreib(werte, bKst.text(buch));
    wKst2.schreib(werte, mitKst2 ? bKst2.text(buch) : "");
    wKtraeger.schreib(werte, mitKtraeger ? bKtraeger.text(buch) : "");
    wStSchl.schreib(werte, bStSchl.text(buch));
    wStBetrag.geld(werte, t);
    wJournal.schreib(werte, bJournal.text(buch));
    wRechNr.schreib(werte, bRechNr.text(buch));
    wEinDat.schreib(werte, bEinDat.text(buch));
    wSplit.schreib(werte, bSplit.text(buch));
    std::string snr = std::to_string(buch.recno());
    wBuchSnr.schreib(werte, std::string(snr.size() < 8 ? 8 - snr.size() : 0, ' ') + snr);
    wEinUhr.schreib(werte, bEinUhr.text(buch));
    wArt.schreib(werte, bArt.text(buch));
    wBuchArt.schreib(werte, bBuchArt.text(buch));
    wUstid.schreib(werte, ustid ? bUstid.text(buch) : "");
    gemerkt();
    werte.unlock();
  }
  if (fehlerhaft) {
    KBlattProtokoll& p = kblattProtokoll();
    p.zeilen += fehlerhaft;
    const std::string ort = trim(textVar("cKBlattFirma")) + " " + periodeText(periode) + " " + trim(konto);
    p.zeilenOrte.push_back(trim(ort));
  }
  if (umgerechnet) umgerechnetMerken(konto);
  return 0;
}

int ListeKBlatt_Ermitteln(const std::string& cName, const std::string& cDir) {
  const std::string dir = firmenOrdner(cDir);
  if (!table::areaByAlias("ZWIWERTE") || !table::areaByAlias("NEUKTO")) return 0;
  FirmaSchliessen schliessen;

  // A company whose chart or register does not open is left out and named.
  if (!firmaOeffnen(dir)) {
    kblattProtokoll().firmen.push_back(trim(cName).empty() ? dir : trim(cName));
    return 0;
  }
  table::WorkArea& kto = *table::areaByAlias("ZWIKTO");
  table::WorkArea& info = *table::areaByAlias("ZWIINFO");
  info.setOrder(1);

  const std::string vP = textVar("cVPeriode"), bP = textVar("cBPeriode");
  const std::string art = textVar("cKTOArt");
  const std::string von = trim(textVar("cKTOVon")), bis = pad(textVar("cKTOBis"), 7);
  table::WorkArea* ewahl = table::areaByAlias("EWAHL");
  const bool einzeln = ewahl && ewahl->lastRec() > 0;

  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  lang::declarePrivate("cKBlattEBPeriode", Value(""));
  lang::declarePrivate("cKBlattFirma", Value(trim(cName)));

  auto rechneKonto = [&](const std::string& periode) {
    table::WorkArea* x = table::areaByAlias("KTO_X");
    QxProgressSet(x ? x->lastRec() : 0, trim(cName) + " Periode " + periode.substr(0, 4) + "/" +
                                             periode.substr(periode.size() - 2) + " Konto " + feld(kto, "KONTONR") +
                                             " wird bearbeitet. ");
    kontoMerken(kto, periode);
    ListeKBlatt_PeriodenWerte();
  };

  periodenDurchlaufen(
      info, vP, bP,
      [&](const std::string& periode) {
        if (textVar("cKBlattEBPeriode").empty()) lang::setVariable("cKBlattEBPeriode", Value(periode));
        if (einzeln) {
          kto.setOrder(2);
          for (ewahl->goTop(); !ewahl->eof(); ewahl->skip(1)) {
            if (!kto.seek(Value(art + pad(feld(*ewahl, "KONTONR"), 7)), false)) continue;
            rechneKonto(periode);
          }
        } else {
          kto.setOrder(2);
          kto.seek(Value(art + von), true);
          while (!kto.eof() && beginntMit(feld(kto, "ART"), art) &&
                 (von.empty() || pad(feld(kto, "KONTONR"), 7) <= bis)) {
            const std::uint32_t satz = kto.recno();
            rechneKonto(periode);
            kto.goTo(satz);
            kto.skip(1);
          }
        }
      },
      [&](const std::string& periode) {
        kblattProtokoll().perioden.push_back((trim(cName).empty() ? "" : trim(cName) + " ") + periodeText(periode));
      });
  table::selectArea("ZWIWERTE");
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

using qx::lang::Value;
namespace listen = qx::fibu::listen;

QX_FUNCTION(ListeKBlatt_Ermitteln) {
  using qx::lang::args::textOr;
  return Value(listen::ListeKBlatt_Ermitteln(textOr(args[0]), textOr(args[1])));
}
QX_FUNCTION(ListeKBlatt_PeriodenWerte) { return Value(listen::ListeKBlatt_PeriodenWerte()); }
QX_FUNCTION(ListeKblatt_FwrBetrag) {
  using qx::lang::args::numberOr;
  return qx::fibu::geldWert(
      listen::kblattWaehrung().betrag(qx::lang::args::textOr(args[0]), numberOr(args[1]), numberOr(args[2])));
}

}  // namespace
