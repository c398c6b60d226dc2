// The carried balances QXSALDO of a receiving period: the year-end
// carry-forward writes one automatic row ("A") per account of the closing
// period and one for the carry-forward account (code record "G0S"); the
// clerk adds, changes and deletes manual rows ("E") that override the
// automatic row of their account.  Order 1 is PERIODE + KONTONR + ART, so
// an account's "E" row follows its "A" row and the last row of an account
// is its effective one.
//
// Every row keeps E_SALDO = HABEN - SOLL (and the same in foreign
// currency); amounts are stored rounded to the cent and compared through
// chck.  The run holds the receiving period's QXSALDO exclusively.
#include <unordered_map>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

namespace {

struct Summen {
  double soll = 0, haben = 0, fwSoll = 0, fwHaben = 0;
  // A balance on the side its sign gives: a debit balance adds to the
  // credit sum of the counter-account, and the other way round.
  void add(double saldo, double fwSaldo) {
    if (chck(saldo) < 0) {
      haben += -saldo;
      fwHaben += -fwSaldo;
    } else {
      soll += saldo;
      fwSoll += fwSaldo;
    }
  }
};

// The fields of an automatic row, as (position, value) of the fields the
// table has.
std::vector<std::pair<int, Value>> zeileWerte(const table::WorkArea& s, const std::string& periode,
                                              const std::string& konto, double soll, double haben, double fwSoll,
                                              double fwHaben) {
  std::vector<std::pair<int, Value>> werte;
  auto textWert = [&](const char* name, const std::string& t) {
    if (const int pos = s.fieldPos(name)) werte.emplace_back(pos, Value(t));
  };
  auto geldWert = [&](const char* name, double v) {
    if (const int pos = s.fieldPos(name)) werte.emplace_back(pos, lang::numberValue(chck(v), 2));
  };
  textWert("PERIODE", periode);
  textWert("KONTONR", konto);
  textWert("ART", "A");
  geldWert("SOLL", soll);
  geldWert("HABEN", haben);
  geldWert("E_SALDO", chck(haben) - chck(soll));
  geldWert("FW_SOLL", fwSoll);
  geldWert("FW_HABEN", fwHaben);
  geldWert("FW_E_SALDO", chck(fwHaben) - chck(fwSoll));
  return werte;
}

// An automatic row written over the current record.
void zeileSetzen(table::WorkArea& s, const std::string& periode, const std::string& konto, double soll, double haben,
                 double fwSoll, double fwHaben) {
  for (const auto& [pos, v] : zeileWerte(s, periode, konto, soll, haben, fwSoll, fwHaben)) s.put(pos, v);
}

// The row of the key, or a new one appended.
void zeileFinden(table::WorkArea& s, const std::string& key) {
  table::selectArea(s.number());
  s.setOrder(1);
  if (!s.seek(Value(key)) || s.eof()) satzadd();
}

bool saldoAnlegen(const std::string& dir) {
  const TabellenDef* d = tabelle("QXSALDO");
  if (!d) return false;
  // (on the database server made there, with its orders)
  if (amServer()) return vorhanden(dir + d->datei) || periodenTabelle(dir, "QXSALDO", "SALDO", strukturArray(d->felder));
  return Qxfile(dir + d->datei) || fibu::tabelleAnlegen(*d, dir);
}

std::string kontoText(table::WorkArea& a) { return feld(a, "KONTONR"); }

// Opened under the alias?  (The opening answers an error text or nothing
// when it fails.)
bool offen(const std::string& ergebnis, const char* alias) {
  return !ergebnis.empty() && ergebnis.rfind("FEHLER", 0) != 0 && table::areaByAlias(alias) != nullptr;
}

}  // namespace

void VerwPer_SVORTRAG() {
  table::WorkArea& info = satz::areaOf("INFO", "VERWPER_SVORTRAG");
  satz::areaOf("KTO", "VERWPER_SVORTRAG");  // (the chart must be open)
  const std::string periode = textVar("cPeriode"), nach = textVar("cNachPeriode");
  const std::string dirOri = textVar("cDirOriPeriode"), dirNach = textVar("cDirNachPeriode");
  std::string svorKto;
  {
    const std::uint32_t vorher = info.eof() ? 0 : info.recno();
    const int ordnung = info.order();
    info.setOrder(1);
    if (info.seek(Value("G0S")) && !info.eof() && feld(info, "ART") == "G0" && feld(info, "KEY1").rfind("S", 0) == 0)
      svorKto = feld(info, "KEY2").substr(0, 7);
    info.setOrder(ordnung);
    info.goTo(vorher);
  }
  svorKto.resize(7, ' ');
  if (textutil::trim(svorKto).empty()) {
    VerwPer_Fehler(" Saldovortragskonto fehlt");
    return;
  }
  {
    lang::PrivateScope scope;
    lang::declarePrivate("cDirPeriode", Value(dirOri));
    if (table::areaByAlias("KTOSUM")) closedbf("KTOSUM");
    if (!offen(opendbf("QXKTOSUM", "KTOSUM", "", false), "KTOSUM")) {
      VerwPer_Fehler(dirOri + "QXKTOSUM.DBF ist fehlerhaft");
      return;
    }
  }
  table::WorkArea& ktosum = satz::areaOf("KTOSUM", "VERWPER_SVORTRAG");
  if (table::areaByAlias("SALDO")) closedbf("SALDO");
  if (!saldoAnlegen(dirNach) || !offen(opendbfOhneIndex("QXSALDO", std::string_view("SALDO"), "", false), "SALDO")) {
    VerwPer_Fehler(dirNach + "QXSALDO.DBF ist fehlerhaft");
    return;
  }
  {  // the receiving period's automatic rows go as a whole
    table::WorkArea& s = satz::areaOf("SALDO", "VERWPER_SVORTRAG");
    for (s.goTop(); !s.eof(); s.skip(1))
      if (feld(s, "ART") == "A" && feld(s, "PERIODE") == nach) s.deleteRecord();
    s.pack();
    closedbf("SALDO");
  }
  if (lang::isFunction("QxIndex")) lang::callFunction("QxIndex", {Value("QXSALDO"), Value(false)});
  if (!offen(opendbf("QXSALDO", "SALDO", "", false, "", false), "SALDO")) {
    VerwPer_Fehler(dirNach + "QXSALDO.DBF ist fehlerhaft");
    return;
  }
  table::WorkArea& s = satz::areaOf("SALDO", "VERWPER_SVORTRAG");

  // One automatic row an account of the closing period's totals, in their
  // order (an account met twice keeps its first row with the last values),
  // worked out first and then appended with their values: the chart is
  // read once (Kontenplan), and no row is sought between the appends, so
  // on the database server they go in blocks, not a seek and an append
  // each.
  struct Zeile {
    std::string konto;
    double soll = 0, haben = 0, fwSoll = 0, fwHaben = 0;
  };
  std::vector<Zeile> zeilen;
  std::unordered_map<std::string, std::size_t> zeileVon;
  Summen vor;
  Kontenplan kontenplan("VERWPER_SVORTRAG");
  ktosum.setOrder(1);
  ktosum.seek(Value(periode));
  for (; !ktosum.eof() && feld(ktosum, "PERIODE") == periode; ktosum.skip(1)) {
    const std::string konto = kontoText(ktosum);
    if (textutil::trim(konto).empty() || konto == svorKto) continue;
    const double saldo = chck(zahl(ktosum, "E_SALDO") - zahl(ktosum, "SOLL") + zahl(ktosum, "HABEN"));
    const double fwSaldo = chck(zahl(ktosum, "FW_E_SALDO") - zahl(ktosum, "FW_SOLL") + zahl(ktosum, "FW_HABEN"));
    const Kontenplan::Konto& k = kontenplan.konto(konto);
    const bool nicht = k.da && k.svortrag == "N";
    const auto [it, neu] = zeileVon.try_emplace(konto, zeilen.size());
    if (neu) zeilen.push_back({konto});
    Zeile& z = zeilen[it->second];
    z = {konto};
    if (!nicht && saldo < 0) {
      z.soll = -saldo;
      z.fwSoll = -fwSaldo;
    } else if (!nicht) {
      z.haben = saldo;
      z.fwHaben = fwSaldo;
    }
    if (!nicht) vor.add(saldo, fwSaldo);
  }
  table::selectArea(s.number());
  for (const Zeile& z : zeilen) satzaddMit(zeileWerte(s, nach, z.konto, z.soll, z.haben, z.fwSoll, z.fwHaben));
  satzaddMit(zeileWerte(s, nach, svorKto, vor.soll, vor.haben, vor.fwSoll, vor.fwHaben));

  // the effective rows: the last row of each account
  Summen eff;
  s.setOrder(1);
  s.seek(Value(nach));
  std::string konto;
  double saldo = 0, fwSaldo = 0;
  bool offen = false;
  for (; !s.eof() && feld(s, "PERIODE") == nach; s.skip(1)) {
    const std::string k = kontoText(s);
    if (textutil::trim(k).empty() || k == svorKto) continue;
    if (offen && k != konto) eff.add(saldo, fwSaldo);
    konto = k;
    saldo = zahl(s, "E_SALDO");
    fwSaldo = zahl(s, "FW_E_SALDO");
    offen = true;
  }
  if (offen) eff.add(saldo, fwSaldo);
  if (chck(eff.haben - vor.haben) != 0 || chck(eff.soll - vor.soll) != 0) {
    table::selectArea(s.number());
    if (s.seek(Value(nach + svorKto + "E")) && !s.eof() && feld(s, "ART") == "E") delsatz();
    zeileFinden(s, nach + svorKto + "A");
    zeileSetzen(s, nach, svorKto, eff.soll, eff.haben, eff.fwSoll, eff.fwHaben);
    s.unlock();
  }
  s.commit();
  closedbf("SALDO");
  lang::setVariable("cAbschluss", Value("<J>"));
}

int VerwPer_Saldo() {
  table::WorkArea& info = satz::areaOf("INFO", "VERWPER_SALDO");
  lang::PrivateScope scope;
  const std::string periode = textutil::trim(feld(info, "KEY1"));
  const std::string dir = periodenVerzeichnis(feld(info, "TEXT1"));
  lang::declarePrivate("cPeriode", Value(periode));
  lang::declarePrivate("cDirPeriode", Value(dir));
  if (dir.empty() || !saldoAnlegen(dir)) return 6;
  if (!offen(opendbf("QXKTOSUM", "KTOSUM", "", false), "KTOSUM")) return 6;
  if (!offen(opendbf("QXSALDO", "SALDO", "", false), "SALDO")) {
    closedbf("KTOSUM");
    return 6;
  }
  table::WorkArea& s = satz::areaOf("SALDO", "VERWPER_SALDO");
  s.setOrder(1);
  s.seek(Value(periode));
  if (lang::isFunction("QXSUCHE")) lang::callFunction("QXSUCHE", {Value("FI VERW PER SAL"), Value("SALDO")});
  closedbf("SALDO");
  closedbf("KTOSUM");
  return 6;
}

namespace {

// The opening balance of the account's totals row of the period from the
// values, under the row's lock; a missing row is appended when `anlegen`.
void eroeffnung(const std::string& periode, const std::string& konto, double saldo, double fwSaldo, bool anlegen) {
  table::WorkArea& k = satz::areaOf("KTOSUM", "VERWPER_SALDOEIN");
  table::KeepArea keep;
  table::selectArea(k.number());
  k.setOrder(1);
  if (!k.seek(Value(periode + konto)) || k.eof()) {
    if (!anlegen) return;
    satzadd();
    text(k, "PERIODE", periode);
    text(k, "KONTONR", konto);
    for (const char* f : {"SOLL", "HABEN", "BEW_ANZ", "FW_SOLL", "FW_HABEN"}) geld(k, f, 0);
  } else if (textutil::trim(feld(k, "KONTONR")).empty() || !satzlock()) {
    return;
  }
  geld(k, "E_SALDO", saldo);
  geld(k, "FW_E_SALDO", fwSaldo);
  k.commit();
  k.runlock(k.recno());
}

}  // namespace

int VerwPer_SaldoEin(int nTaste) {
  table::WorkArea& s = satz::areaOf("SALDO", "VERWPER_SALDOEIN");
  table::selectArea(s.number());
  const std::string periode = textVar("cPeriode");
  if ((nTaste == -1 || nTaste == -4) && (s.eof() || textutil::trim(kontoText(s)).empty())) return 0;
  if ((nTaste == -1 || nTaste == -4) && feld(s, "ART") == "A") {
    frage("FI VERW PER SAL");
    return 0;
  }
  if (nTaste == 28 || nTaste == -1) {
    if (nTaste == 28) satzadd();
    else if (!satzlock()) return 0;
    const std::uint32_t nr = s.recno();
    text(s, "ART", "E");
    text(s, "PERIODE", periode);
    if (zahl(s, "SOLL") == 0 && zahl(s, "HABEN") == 0) {
      const double e = zahl(s, "E_SALDO"), fe = zahl(s, "FW_E_SALDO");
      if (e > 0) {
        geld(s, "HABEN", e);
        geld(s, "FW_HABEN", fe);
      } else if (e < 0) {
        geld(s, "SOLL", -e);
        geld(s, "FW_SOLL", -fe);
      }
    }
    if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI VERW PER SAL"), Value("/ESC=on")});
    table::selectArea(s.number());
    s.goTo(nr);
    geld(s, "E_SALDO", chck(zahl(s, "HABEN")) - chck(zahl(s, "SOLL")));
    geld(s, "FW_E_SALDO", chck(zahl(s, "FW_HABEN")) - chck(zahl(s, "FW_SOLL")));
    const std::string konto = kontoText(s);
    // a new row left without an account is no row
    if (nTaste == 28 && textutil::trim(konto).empty()) {
      delsatz();
      s.commit();
      s.runlock(nr);
      return 0;
    }
    const double e = zahl(s, "E_SALDO"), fe = zahl(s, "FW_E_SALDO");
    s.commit();
    s.runlock(nr);
    if (!textutil::trim(konto).empty()) eroeffnung(periode, konto, e, fe, true);
    return 1;
  }
  if (nTaste == -4) {
    if (frage("LOESCHEN").rfind("J", 0) != 0) return 1;
    const std::string konto = kontoText(s);
    if (!satzlock()) return 0;
    const std::uint32_t nr = s.recno();
    delsatz();
    s.commit();
    s.runlock(nr);
    double e = 0, fe = 0;
    s.setOrder(1);
    if (s.seek(Value(periode + konto)) && !s.eof() && kontoText(s) == konto && feld(s, "PERIODE") == periode) {
      e = zahl(s, "E_SALDO");
      fe = zahl(s, "FW_E_SALDO");
    }
    eroeffnung(periode, konto, e, fe, false);
    return 1;
  }
  return 1;
}

}  // namespace qx::fibu::perioden

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
namespace p = qx::fibu::perioden;
}  // namespace

QX_FUNCTION(VerwPer_SVORTRAG) {
  p::VerwPer_SVORTRAG();
  return Value();
}
QX_FUNCTION(VerwPer_Saldo) { return Value(p::VerwPer_Saldo()); }
QX_FUNCTION(VerwPer_SaldoEin) { return Value(p::VerwPer_SaldoEin(intOr(args[0]))); }
