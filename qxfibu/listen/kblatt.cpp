// The account sheet's computation: ListeKBlatt_Ermitteln walks a company's
// period register over the run's range and has ListeKBlatt_PeriodenWerte
// write, per selected account and period, the opening-balance row, the
// posting rows (net, tax and EC-tax amounts with the contra account), the
// merged rows of variant 02 and the placeholder row of the month in which
// the balance starts anew.
#include "qxfibu/listen/kblatt.h"

#include <cmath>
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

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

bool beginntMit(const std::string& s, std::string_view t) { return s.compare(0, t.size(), t) == 0; }
std::string periodeText(const std::string& p) { return p.size() >= 6 ? p.substr(0, 4) + "/" + p.substr(4, 2) : p; }
// The row form of a period: MM/YY.
std::string zeilenPeriode(const std::string& p) { return p.size() >= 6 ? p.substr(4, 2) + "/" + p.substr(2, 2) : p; }
bool hatTextFeld(table::WorkArea& a, std::string_view name) { return satz::fieldType(a, name) == 'C'; }

// The closing of the computation's own tables however it ends.
struct Schliessen {
  ~Schliessen() {
    CLOSEPERIODE();
    for (const char* a : {"ZWIKTO", "ZWIINFO"}) closedbf(a);
  }
};

std::string saldoNeu(table::WorkArea& kto, const std::string& periode) {
  std::string s;
  if (beginntMit(feld(kto, "SVORTRAG"), "J")) {
    s = "XX";
  } else {
    table::WorkArea* sys = table::areaByAlias("SYSDAT");
    const long long m = sys ? std::atoll(trim(feld(*sys, "SVOR_LETZT")).c_str()) : 0;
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
    if (werte.seek(Value(konto + "."), false)) {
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
    }
    werte.unlock();
  }

  if (ktox.order() != 1) ktox.setOrder(1);
  const std::string schluessel = periode + konto;
  if (!ktox.seek(Value(schluessel), false)) {
    table::WorkArea* sys = table::areaByAlias("SYSDAT");
    const long long svor = sys ? std::atoll(trim(feld(*sys, "SVOR_LETZT")).c_str()) : -1;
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
      werte.unlock();
    }
    if (umgerechnet) umgerechnetMerken(konto);
    return 1;
  }

  const bool verdichtet = textVar("cKBlattNr") == "02";
  const bool ustid = varWahr("tfUStID") && hatTextFeld(buch, "USTID");
  const bool mitEu = satz::fieldType(ktox, "EUBETRAG") == 'N';
  const bool fwSteuerFeld = satz::fieldType(buch, "FW_ST_BETR") == 'N';
  const double euSatz = zahl(kto, "EU_STSATZ");
  long long fehlerhaft = 0;
  for (; !ktox.eof() && feld(ktox, "PERIODE") + feld(ktox, "KONTONR") == schluessel; ktox.skip(1)) {
    const long long nr = static_cast<long long>(zahl(ktox, "SATZNR"));
    const std::string sh = feld(ktox, "S_H"), stjn = feld(ktox, "ST_JN");
    const Value weg = QXGOTO("BUCH", nr);
    // A line whose journal record is missing, blanked (a logical delete)
    // or another period's or another account's lists nothing and is told.
    if ((weg.isText() && weg.text() == "EOF()") || buch.eof()) {
      ++fehlerhaft;
      continue;
    }
    const std::string soll = feld(buch, "SOLL"), haben = feld(buch, "HABEN");
    const bool steuerZeile = beginntMit(stjn, "J") || beginntMit(stjn, "I");
    const bool fremd = (leer(soll) && leer(haben)) || feld(buch, "PERIODE") != periode ||
                       (!steuerZeile && pad(sh == "S" ? soll : haben, 7) != konto);
    if (fremd) {
      ++fehlerhaft;
      continue;
    }
    const std::string g = sh == "S" ? haben : soll;
    const double betrag = zahl(buch, "BETRAG"), fwBetrag = zahl(buch, "FW_BETRAG");
    const double stBetrag = zahl(buch, "ST_BETRAG");
    // The stored foreign tax, or the tax's share of the foreign amount.
    const double fwSteuer = fwSteuerFeld ? zahl(buch, "FW_ST_BETR")
                            : betrag != 0 ? chck(stBetrag * fwBetrag / betrag)
                                          : 0.0;
    double a = fw.betrag(kontoFw, betrag, fwBetrag, &umgerechnet);
    const double t = fw.betrag(kontoFw, stBetrag, fwSteuer, &umgerechnet);
    if (feld(buch, "ST_SH") == sh && !sh.empty()) a = chck(a - t);
    if (beginntMit(stjn, "J")) {
      a = t;
    } else if (beginntMit(stjn, "I")) {
      const double eu = mitEu ? zahl(ktox, "EUBETRAG") : 0.0;
      a = eu != 0 ? fw.betrag(kontoFw, eu, eu, &umgerechnet) : kblattEuSteuer(a, euSatz);
    }
    const std::string belDat = feld(buch, "BEL_DAT");
    if (verdichtet && werte.seek(Value(konto + pad(belDat, 8) + zp), false)) {
      geld(werte, "SOLL", zahl(werte, "SOLL") + (sh == "S" ? a : 0.0));
      geld(werte, "HABEN", zahl(werte, "HABEN") + (sh == "H" ? a : 0.0));
      geld(werte, "ST_BETRAG", zahl(werte, "ST_BETRAG") + t);
      for (const char* f : {"BELEGNR", "BUCH_2TEXT", "GKONTO", "KST", "KST2", "KTRAEGER", "ST_SCHL", "JOURNAL", "USTID"})
        text(werte, f, "");
      const std::string bt = feld(werte, "BUCH_TEXT");
      if (beginntMit(bt, "Verdichtet ")) {
        const long long n = std::atoll(trim(bt.substr(11)).c_str()) + 1;
        text(werte, "BUCH_TEXT", "Verdichtet " + std::to_string(n));
      } else {
        text(werte, "BUCH_TEXT", "Verdichtet 2");
      }
      werte.unlock();
      continue;
    }
    werte.append();
    text(werte, "KONTONR", konto);
    text(werte, "PERIODE", zp);
    text(werte, "BELEGNR", feld(buch, "BEL_NR"));
    text(werte, "DATUM", belDat);
    geld(werte, "SOLL", sh == "S" ? a : 0.0);
    geld(werte, "HABEN", sh == "H" ? a : 0.0);
    text(werte, "BUCH_TEXT", feld(buch, "BUCH_TEXT"));
    text(werte, "BUCH_2TEXT", feld(buch, "BUCH_2TEXT"));
    text(werte, "GKONTO", g);
    text(werte, "KST", feld(buch, "KST"));
    text(werte, "KST2", hatTextFeld(buch, "KST2") ? feld(buch, "KST2") : "");
    text(werte, "KTRAEGER", hatTextFeld(buch, "KTRAEGER") ? feld(buch, "KTRAEGER") : "");
    text(werte, "ST_SCHL", feld(buch, "ST_SCHL"));
    geld(werte, "ST_BETRAG", t);
    text(werte, "JOURNAL", feld(buch, "JOURNAL"));
    text(werte, "RECH_NR", feld(buch, "RECH_NR"));
    text(werte, "EIN_DAT", feld(buch, "EIN_DAT"));
    text(werte, "SPLITNR", feld(buch, "SPLITNR"));
    std::string snr = std::to_string(buch.recno());
    text(werte, "BUCHSNR", std::string(snr.size() < 8 ? 8 - snr.size() : 0, ' ') + snr);
    text(werte, "EIN_UHR", feld(buch, "EIN_UHR"));
    text(werte, "ART", feld(buch, "ART"));
    text(werte, "BUCH_ART", feld(buch, "BUCH_ART"));
    text(werte, "USTID", ustid ? feld(buch, "USTID") : "");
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
  const std::string lw = textVar("cQXLaufwerk");
  std::string dir = cDir;
  if (dir.empty()) dir = lw + textVar("cQXVerzeichniss");
  if (!(dir.size() > 1 && dir[1] == ':') && dir.rfind("\\\\", 0) != 0) dir = lw + dir;
  if (!table::areaByAlias("ZWIWERTE") || !table::areaByAlias("NEUKTO")) return 0;
  Schliessen schliessen;

  // A company whose chart or register does not open is left out and named.
  if (opendbf("QXKTO", "ZWIKTO", {}, true, dir).empty() || !table::areaByAlias("ZWIKTO") ||
      opendbf("QXINFO", "ZWIINFO", {}, true, dir).empty() || !table::areaByAlias("ZWIINFO")) {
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

  info.seek(Value("P0" + vP), true);
  while (!info.eof() && beginntMit(feld(info, "ART"), "P0")) {
    const std::string periode = feld(info, "KEY1").substr(0, 6);
    if (periode > bP) break;
    const std::uint32_t registerSatz = info.recno();
    lang::setVariable("cPeriode", Value(periode));
    lang::setVariable("cDirPeriode", Value(lw + trim(feld(info, "TEXT1"))));
    if (OPEN3PERIODE() != 0) {
      kblattProtokoll().perioden.push_back((trim(cName).empty() ? "" : trim(cName) + " ") + periodeText(periode));
      CLOSEPERIODE();
      info.goTo(registerSatz);
      info.skip(1);
      continue;
    }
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
      while (!kto.eof() && beginntMit(feld(kto, "ART"), art) && (von.empty() || pad(feld(kto, "KONTONR"), 7) <= bis)) {
        const std::uint32_t satz = kto.recno();
        rechneKonto(periode);
        kto.goTo(satz);
        kto.skip(1);
      }
    }
    CLOSEPERIODE();
    info.goTo(registerSatz);
    info.skip(1);
  }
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
