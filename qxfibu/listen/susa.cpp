#include "qxfibu/listen/susa.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/server/hints.h"
#include "platform/server/unit.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;

using textutil::trim;
std::string text(table::WorkArea& a, int pos) {
  const Value v = a.get(pos);
  return v.isText() ? v.text() : std::string();
}
double zahl(table::WorkArea& a, int pos) {
  const Value v = a.get(pos);
  return v.isNumber() ? v.asDouble() : 0.0;
}
Value geld(double d) { return Value::number(lang::roundHalfAway(d, 2), 15, 2); }
std::string periodeText(const std::string& p) { return p.size() >= 6 ? p.substr(0, 4) + "/" + p.substr(4, 2) : p; }

// Opening balance, debits and credits.
struct Summe {
  double e = 0, s = 0, h = 0;
};

// The fields of ZWIWERTE.
struct Felder {
  int konto, art, bez, letz, e, s, h, saldo, je, js, jh, jsaldo, konso;
  explicit Felder(table::WorkArea& w)
      : konto(w.fieldPos("KONTONR")), art(w.fieldPos("ART")), bez(w.fieldPos("KONTOBEZ")),
        letz(w.fieldPos("LETZBUCH")), e(w.fieldPos("E_SALDO")), s(w.fieldPos("SOLL")), h(w.fieldPos("HABEN")),
        saldo(w.fieldPos("SALDO")), je(w.fieldPos("J_E_SALDO")), js(w.fieldPos("J_SOLL")), jh(w.fieldPos("J_HABEN")),
        jsaldo(w.fieldPos("J_SALDO")), konso(w.fieldPos("KONSO")) {}
  bool vollstaendig() const {
    return konto && art && bez && letz && e && s && h && saldo && je && js && jh && jsaldo && konso;
  }
};

// Adds amounts to a record's period or year columns.
void addiere(table::WorkArea& w, int fe, int fs, int fh, int fsaldo, double e, double s, double h) {
  const double ne = zahl(w, fe) + e, ns = zahl(w, fs) + s, nh = zahl(w, fh) + h;
  w.put(fe, geld(ne));
  w.put(fs, geld(ns));
  w.put(fh, geld(nh));
  w.put(fsaldo, geld(ne - ns + nh));
}

// Closes the work areas of the computation however it ends.
struct Schliessen {
  ~Schliessen() {
    for (const char* a : {"ZWISUM", "ZWIKTO", "ZWIINFO"}) closedbf(a);
    table::selectArea("ZWIWERTE");
  }
};

}  // namespace

int ListeSuSa_Ermitteln(long long, const std::string& cFirmaName, const std::string& cVerzeich) {
  const std::string vP = textVar("cVPeriode"), bP = textVar("cBPeriode");
  const std::string vJ = textVar("cVJahr"), bJ = textVar("cBJahr");
  const std::string lw = textVar("cQXLaufwerk");
  std::string dir = cVerzeich;
  if (dir.empty()) dir = lw + textVar("cQXVerzeichniss");
  else if (!(dir.size() > 1 && dir[1] == ':') && dir.rfind("\\\\", 0) != 0) dir = lw + dir;

  table::WorkArea* werte = table::areaByAlias("ZWIWERTE");
  if (!werte) return 0;
  const Felder f(*werte);
  if (!f.vollstaendig()) return 0;
  Schliessen schliessen;

  // The records so far (earlier companies), by account number and kind.
  std::unordered_map<std::string, std::uint32_t> saetze;
  auto schluessel = [](const std::string& konto, const std::string& art) { return trim(konto) + "|" + art; };
  for (std::uint32_t r = 1, n = werte->lastRec(); r <= n; ++r) {
    werte->goTo(r);
    saetze.emplace(schluessel(text(*werte, f.konto), text(*werte, f.art)), r);
  }

  if (opendbf("QXKTO", "ZWIKTO", {}, true, dir).empty() || !table::areaByAlias("ZWIKTO")) return 0;
  if (opendbf("QXINFO", "ZWIINFO", {}, true, dir).empty() || !table::areaByAlias("ZWIINFO")) return 0;
  table::WorkArea& kto = *table::areaByAlias("ZWIKTO");
  table::WorkArea& info = *table::areaByAlias("ZWIINFO");
  kto.setOrder(1);
  info.setOrder(1);
  const int kArt = kto.fieldPos("ART"), kBez = kto.fieldPos("KONTOBEZ"), kKonsoNr = kto.fieldPos("KONSONR"),
            kKonsoBer = kto.fieldPos("KONSOBER");
  const int iArt = info.fieldPos("ART"), iKey1 = info.fieldPos("KEY1"), iKey2 = info.fieldPos("KEY2"),
            iText1 = info.fieldPos("TEXT1");

  // What the chart says of an account, read once for all periods (the
  // same accounts have totals rows in each).
  struct Konto {
    bool da = false;
    std::string art;
    Value bez, konso;
  };
  std::unordered_map<std::string, Konto> konten;
  auto kontoLesen = [&](const std::string& konto) -> const Konto& {
    auto [it, neu] = konten.try_emplace(konto);
    if (!neu) return it->second;
    Konto& k = it->second;
    k.da = kto.seek(Value(konto), false);
    if (k.da) {
      k.art = text(kto, kArt);
      k.bez = kto.get(kBez);
      k.konso = kto.get(k.art == "S" ? kKonsoNr : kKonsoBer);
    }
    return k;
  };
  // On the server the run reads in one read snapshot: each period's totals
  // and the chart as they stood at its start, the accounts a period names
  // first sought together.
  server::SeekHints* ktoHinweise = server::seekHints(kto.server());
  std::optional<server::Snapshot> schnappschuss;
  if (ktoHinweise && !server::Unit::active()) schnappschuss.emplace();
  // On the server the chart is read once, its records named ahead by
  // number (a read of a few thousand rows a statement), instead of a seek
  // for each account the totals name: the year's totals name most of the
  // chart.  Of the records of a number the first in record order is the
  // one a seek in the account order finds.
  const bool ohneGeloeschte = lang::threadSettings().deleted;
  if (ktoHinweise) {
    const int kNr = kto.fieldPos("KONTONR");
    const std::uint32_t anzahl = kto.lastRec();
    std::vector<std::uint32_t> alle(anzahl);
    for (std::uint32_t n = 1; n <= anzahl; ++n) alle[n - 1] = n;
    ktoHinweise->willRead(alle);
    for (std::uint32_t n = 1; n <= anzahl; ++n) {
      kto.goTo(n);
      if (kto.eof() || (ohneGeloeschte && kto.deleted())) continue;
      auto [it, neu] = konten.try_emplace(text(kto, kNr));
      if (!neu) continue;
      Konto& k = it->second;
      k.da = true;
      k.art = text(kto, kArt);
      k.bez = kto.get(kBez);
      k.konso = kto.get(k.art == "S" ? kKonsoNr : kKonsoBer);
    }
  }

  Summe debP, kreP, debJ, kreJ;
  const std::string start = std::min(vP, vJ), ende = std::max(bP, bJ);
  // The walk starts at the earlier start, or at the next registered period
  // when the register lacks it.
  info.seek(Value("P0" + start), true);
  if (!info.eof() && text(info, iArt) == "P0" && text(info, iKey1).substr(0, 6) != start &&
      text(info, iKey1).substr(0, 6) <= ende)
    QxMsgBox("Periode " + periodeText(start) + " ist nicht angelegt: " + trim(cFirmaName) + " beginnt mit " +
             periodeText(text(info, iKey1).substr(0, 6)) + ".");
  // The register's periods of the ranges and their folders, read in one
  // walk before any period's totals are opened.
  std::vector<std::pair<std::string, std::string>> perioden;
  for (; !info.eof() && text(info, iArt) == "P0"; info.skip(1)) {
    const std::string periode = text(info, iKey1).substr(0, 6);
    if (periode > bP && periode > bJ) break;
    perioden.emplace_back(periode, lw + trim(text(info, iText1)));
  }

  // The accounts whose opening balance a range has taken already.
  std::set<std::string> eroeffnetP, eroeffnetJ;
  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  for (const auto& [periode, verzeichnis] : perioden) {
    lang::setVariable("cPeriode", Value(periode));
    lang::setVariable("cDirPeriode", Value(verzeichnis));
    closedbf("ZWISUM");
    if (!opendbf("QXKTOSUM", "ZWISUM").empty() && table::areaByAlias("ZWISUM")) {
      table::WorkArea& sum = *table::areaByAlias("ZWISUM");
      const std::uint32_t anzahl = sum.lastRec();
      QxProgressSet(anzahl, trim(cFirmaName) + " Periode " + periodeText(periode) + " wird bearbeitet. ");
      sum.setOrder(0);
      // The totals rows in record order.  On the server they are named
      // ahead, so that the period's rows come in one read of a few
      // thousand rows instead of a walk's ever larger windows.
      if (server::SeekHints* h = server::seekHints(sum.server())) {
        std::vector<std::uint32_t> alle(anzahl);
        for (std::uint32_t n = 1; n <= anzahl; ++n) alle[n - 1] = n;
        h->willRead(alle);
      }
      auto zeile = [&](std::uint32_t n) {
        sum.goTo(n);
        return !sum.eof() && !(ohneGeloeschte && sum.deleted());
      };
      const int sKonto = sum.fieldPos("KONTONR"), sE = sum.fieldPos("E_SALDO"), sS = sum.fieldPos("SOLL"),
                sH = sum.fieldPos("HABEN"), sAnz = sum.fieldPos("BEW_ANZ");
      const bool imP = vP <= periode && periode <= bP, imJ = vJ <= periode && periode <= bJ;
      if (ktoHinweise) {
        std::vector<Value> neue;
        std::set<std::string> genannt;
        for (std::uint32_t n = 1; n <= anzahl; ++n) {
          if (!zeile(n)) continue;
          if (zahl(sum, sE) == 0 && zahl(sum, sS) == 0 && zahl(sum, sH) == 0 && zahl(sum, sAnz) == 0) continue;
          const std::string konto = text(sum, sKonto);
          if (!konten.count(konto) && genannt.insert(konto).second) neue.emplace_back(konto);
        }
        if (!neue.empty()) ktoHinweise->willSeek(kto.orderName(1), neue);
      }
      for (std::uint32_t n = 1; n <= anzahl; ++n) {
        QxProgressLauf();
        if (!zeile(n)) continue;
        const double e = zahl(sum, sE), s = zahl(sum, sS), h = zahl(sum, sH), anz = zahl(sum, sAnz);
        if (e == 0 && s == 0 && h == 0 && anz == 0) continue;
        const std::string konto = text(sum, sKonto);
        const Konto& k = kontoLesen(konto);
        if (!k.da) continue;
        const std::string& art = k.art;
        const std::string key = schluessel(konto, art);
        auto it = saetze.find(key);
        if (it == saetze.end()) {
          werte->append();
          werte->put(f.konto, Value(konto));
          werte->put(f.bez, k.bez);
          werte->put(f.art, Value(art));
          werte->put(f.konso, k.konso);
          for (int p : {f.e, f.s, f.h, f.saldo, f.je, f.js, f.jh, f.jsaldo}) werte->put(p, geld(0));
          it = saetze.emplace(key, werte->recno()).first;
        } else {
          werte->goTo(it->second);
        }
        // The latest period with movement over all companies.
        if ((s != 0 || h != 0 || anz != 0) && periodeText(periode) > trim(text(*werte, f.letz)))
          werte->put(f.letz, Value(periodeText(periode)));
        Summe* seite = art == "D" ? &debP : art == "K" ? &kreP : nullptr;
        if (imP) {
          const double eroeffnung = eroeffnetP.insert(key).second ? e : 0;
          addiere(*werte, f.e, f.s, f.h, f.saldo, eroeffnung, s, h);
          if (seite) *seite = {seite->e + eroeffnung, seite->s + s, seite->h + h};
        }
        seite = art == "D" ? &debJ : art == "K" ? &kreJ : nullptr;
        if (imJ) {
          const double eroeffnung = eroeffnetJ.insert(key).second ? e : 0;
          addiere(*werte, f.je, f.js, f.jh, f.jsaldo, eroeffnung, s, h);
          if (seite) *seite = {seite->e + eroeffnung, seite->s + s, seite->h + h};
        }
      }
      werte->commit();
    }
    closedbf("ZWISUM");
  }

  // The collective accounts of debtors and creditors: one record per
  // number, summed over the companies.
  const std::pair<const char*, std::pair<Summe*, Summe*>> sammel[] = {{"G0D", {&debP, &debJ}}, {"G0K", {&kreP, &kreJ}}};
  for (const auto& [schl, summen] : sammel) {
    if (!info.seek(Value(schl), false)) continue;
    const std::string konto = text(info, iKey2);
    const std::string key = schluessel(konto, "S");
    auto it = saetze.find(key);
    if (it == saetze.end()) {
      werte->append();
      werte->put(f.konto, Value(trim(konto)));
      werte->put(f.art, Value("S"));
      werte->put(f.bez, info.get(iText1));
      for (int p : {f.e, f.s, f.h, f.saldo, f.je, f.js, f.jh, f.jsaldo}) werte->put(p, geld(0));
      saetze.emplace(key, werte->recno());
    } else {
      werte->goTo(it->second);
    }
    addiere(*werte, f.e, f.s, f.h, f.saldo, summen.first->e, summen.first->s, summen.first->h);
    addiere(*werte, f.je, f.js, f.jh, f.jsaldo, summen.second->e, summen.second->s, summen.second->h);
    werte->commit();
  }
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

QX_FUNCTION(ListeSuSa_Ermitteln) {
  using qx::lang::args::textOr;
  return qx::lang::Value(qx::fibu::listen::ListeSuSa_Ermitteln(qx::lang::args::intOr(args[0]), textOr(args[1]),
                                                                textOr(args[2])));
}

}  // namespace
