// Payment terms (code-table kind "ZK"): discount percent and days and net
// days packed into TEXT2 (standard terms) or, for special terms (KEY2
// "Sonder"), the two rules in TEXT4 and TEXT5 with the net days in TEXT2
// 12-14; the SEPA debit kind, DATEV and outside codes in TEXT8.
//
// After a change the clerk may apply the terms again to the open items of
// the code (DefZkode of the booking, called by name).  Items with a dunning
// date are left alone as always; items in a payment run or with paid parts
// are skipped too, since new terms would contradict what was paid or is
// being paid; each item is tested under its lock, and the counts are shown.
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/stamm/definition/rahmen.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::definition {
namespace {

// The number texts of the variables; the message of the first too wide.
struct Gepackt {
  std::string text;
  std::string fehler;
};
Gepackt packen(std::initializer_list<std::tuple<const char*, int, int>> teile) {
  Gepackt g;
  for (const auto& [name, w, d] : teile) {
    const auto t = zahlText(varZahl(name), w, d);
    if (!t) {
      g.fehler = std::string("Der Wert ") + name + " passt nicht in sein Feld (" + std::to_string(w) + " Stellen).";
      return g;
    }
    g.text += *t;
  }
  return g;
}

void neuBerechnen(const std::string& code) {
  const ZahlkodeNeuberechnung n = zahlkodeNeuBerechnen(code);
  meldung(std::to_string(n.neu) + " offene Posten neu berechnet, " + std::to_string(n.imLauf) +
          " im Zahlungslauf und " + std::to_string(n.bezahlt) + " mit Zahlungen \x81" "bersprungen.");
}

int neuOderAendern(bool neu) {
  table::WorkArea& a = info("DEF_ZAHLKODE");
  if (neu) {
    satzadd();
    a.put("ART", Value("ZK"));
    a.unlock();
  } else if (a.eof()) {
    return 1;
  }
  table::selectArea(a.number());
  if (!satzlock()) return 1;
  const std::string altKey = feld(a, "KEY1");
  lang::PrivateScope scope;
  const std::string t8 = feld(a, "TEXT8");
  lang::declarePrivate("cArtBankEinz", Value(pad(teil(t8, 1, 1), 1)));
  lang::declarePrivate("cDatevKode", Value(pad(teil(t8, 2, 3), 3)));
  lang::declarePrivate("cQuarnKode", Value(pad(teil(t8, 5, 4), 4)));
  const bool sonder = feld(a, "KEY2").rfind("Sonder", 0) == 0;
  const std::string t2 = feld(a, "TEXT2");
  std::string fehler;
  if (sonder) {
    const std::string t4 = feld(a, "TEXT4"), t5 = feld(a, "TEXT5");
    lang::declarePrivate("cVon", Value(pad(teil(t4, 1, 2), 2)));
    lang::declarePrivate("cBis", Value(pad(teil(t4, 3, 2), 2)));
    lang::declarePrivate("cZt1", Value(pad(teil(t4, 5, 2), 2)));
    lang::declarePrivate("cMt1", Value(pad(teil(t4, 7, 1), 1)));
    lang::declarePrivate("cZt2", Value(pad(teil(t4, 8, 2), 2)));
    lang::declarePrivate("cMt2", Value(pad(teil(t4, 10, 1), 1)));
    lang::declarePrivate("nSk1", Value(zahl(teil(t5, 1, 5))));
    lang::declarePrivate("nSk2", Value(zahl(teil(t5, 6, 5))));
    lang::declarePrivate("nFrist", Value(zahl(teil(t2, 12, 3))));
    laufe("QXEMASK", {Value("FI DEF ZAHLK SO"), Value("/ESC=on")});
    table::selectArea(a.number());
    const Gepackt sk = packen({{"nSk1", 5, 2}, {"nSk2", 5, 2}});
    const Gepackt fr = packen({{"nFrist", 3, 0}});
    fehler = !sk.fehler.empty() ? sk.fehler : fr.fehler;
    if (fehler.empty()) {
      a.put("TEXT4", Value(pad(textVar("cVon"), 2) + pad(textVar("cBis"), 2) + pad(textVar("cZt1"), 2) + pad(textVar("cMt1"), 1) +
                           pad(textVar("cZt2"), 2) + pad(textVar("cMt2"), 1)));
      a.put("TEXT5", Value(sk.text));
      a.put("TEXT2", Value(pad(teil(t2, 1, 11), 11) + fr.text));
    }
  } else {
    lang::declarePrivate("nSkProz", Value(zahl(teil(t2, 1, 6))));
    lang::declarePrivate("nSkTage", Value(zahl(teil(t2, 8, 3))));
    lang::declarePrivate("nFrist", Value(zahl(teil(t2, 12, 3))));
    laufe("QXEMASK", {Value("FI DEF ZAHLK"), Value("/ESC=on")});
    table::selectArea(a.number());
    const Gepackt g = packen({{"nSkProz", 6, 2}, {"nSkTage", 4, 0}, {"nFrist", 4, 0}});
    fehler = g.fehler;
    if (fehler.empty()) a.put("TEXT2", Value(g.text));
  }
  a.put("TEXT8", Value(pad(textVar("cArtBankEinz"), 1) + pad(textVar("cDatevKode"), 3) + pad(textVar("cQuarnKode"), 4)));
  if (lang::variableExists("cBank_Einzug")) lang::setVariable("cBank_Einzug", Value(""));
  const std::string code = teil(feld(a, "KEY1"), 1, 3);
  std::string kodeFehler;
  if (textutil::trim(code).empty()) kodeFehler = kLeererKode;
  else if (andererSatz(a, "ZK" + pad(code, 3), a.recno())) kodeFehler = kDoppelt;
  if (!kodeFehler.empty()) {
    if (neu) delsatz();
    else a.put("KEY1", Value(altKey));
  }
  a.unlock();
  if (!fehler.empty()) meldung(fehler);
  if (!kodeFehler.empty()) {
    meldung(kodeFehler);
    return 1;
  }
  if (!neu && code != "M  " && frage("FI DEF ZAHLK AK") == "JA") neuBerechnen(pad(code, 3));
  table::selectArea(a.number());
  return 1;
}

}  // namespace

ZahlkodeNeuberechnung zahlkodeNeuBerechnen(const std::string& code) {
  ZahlkodeNeuberechnung n;
  if (!lang::isFunction("DefZkode")) return n;
  table::WorkArea& rech = satz::areaOf("RECH", "DEF_ZAHLKODE");
  table::KeepArea keep;
  table::selectArea(rech.number());
  const std::uint32_t letzter = rech.lastRec();
  for (std::uint32_t r = 1; r <= letzter; ++r) {
    rech.goTo(r);
    if (feld(rech, "ZKODE") != code || !textutil::trim(feld(rech, "MAHN_DAT")).empty()) continue;
    if (!satzlock()) continue;
    // Tested again under the lock: another clerk may have paid or dunned it.
    if (feld(rech, "ZKODE") != code || !textutil::trim(feld(rech, "MAHN_DAT")).empty()) {
      rech.unlock();
      continue;
    }
    if (fibu::zahl(rech, "BIS_SEPA") != 0) {
      ++n.imLauf;
    } else if (fibu::zahl(rech, "BIS_ZAHL") != 0 || fibu::zahl(rech, "BIS_SKONTO") != 0 || fibu::zahl(rech, "BIS_GUT") != 0 ||
               fibu::zahl(rech, "BIS_SONS") != 0) {
      ++n.bezahlt;
    } else {
      lang::callFunction("DefZkode", {});
      table::selectArea(rech.number());
      ++n.neu;
    }
    rech.unlock();
  }
  return n;
}

std::string DispZahlArt() {
  table::WorkArea& a = info("DISPZAHLART");
  const std::string t3 = teil(feld(a, "TEXT3"), 1, 1), t8 = teil(feld(a, "TEXT8"), 1, 1);
  if (teil(feld(a, "TEXT6"), 1, 1) == "J") return "Factoring";
  if (t3 == "J" && t8 == "1") return "Firmenlastschrift SEPA";
  if (t3 == "J" && t8 == "2") return "Basislastschrift SEPA";
  if (t3 == "J" && t8 == "3") return "COR1 Eillastschrift SEPA";
  return textutil::rtrim(feld(a, "KEY2"));
}

int Def_Zahlkode(int nKey) {
  table::WorkArea& a = info("DEF_ZAHLKODE");
  table::selectArea(a.number());
  switch (nKey) {
    case 28: return neuOderAendern(true);
    case -1: return neuOderAendern(false);
    case -4:
      if (!a.eof() && frage("LOESCHEN") == "JA" && satzlock()) {
        delsatz();
        a.unlock();
      }
      return 1;
    case -6:
      if (!a.eof() && satzlock()) {
        a.put("KEY2", Value(feld(a, "KEY2").rfind("Sonder", 0) == 0 ? "" : "Sonder"));
        a.unlock();
      }
      return 1;
    default: return 1;
  }
}

void QxDefinitionZahlungskode() {
  codeListe("QXDEFINITIONZAHLUNGSKODE", "ZK", "FI DEF ZAHLK");
}

}  // namespace qx::fibu::definition

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
namespace d = qx::fibu::definition;
}  // namespace

QX_FUNCTION(QxDefinitionZahlungskode) {
  d::QxDefinitionZahlungskode();
  return {};
}
QX_FUNCTION(DispZahlArt) { return Value(d::DispZahlArt()); }
QX_FUNCTION(Def_Zahlkode) { return Value(d::Def_Zahlkode(intOr(args[0], 0))); }
