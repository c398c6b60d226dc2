// The open-item step of a booking saved in the booking mask (QxBuchOp): a
// payment of a debtor or creditor either settles the open item the clerk
// named (payment, cash discount or write-off, exchange difference into its
// paid parts; the item archived once it is paid) or, with no item named,
// becomes a new open item of the partner account (an invoice item when it
// raises the partner's balance, else an unallocated payment item).  The
// journal line is written here in both cases.
//
// The posting primitives (buchAdd, BuchSkontoSplit, RGSamm_adressen) and
// the exchange booking KursBuch are called by name; a booking that needs
// one that is not registered is refused before anything is written
// ("Programmteil <name> nicht vorhanden").  Every refusal leaves
// nBetrag = 0, the only answer both callers look at.
//
// Order of a settlement: the item is locked and read again, then tested
// under its lock (it is still the item of the key, no payment run holds
// it), the period asked whether it takes the lines, and only then the
// booking, as one unit (a booking group): the discount lines, the
// exchange lines and the payment's journal line, with the item's paid
// parts, their change-journal line, the payment history and the archive
// move as the payment line's follow-ups.  A kill leaves all of it or none
// of it; the next opening of the period finishes a unit in flight.  The
// item stays locked until the unit is written.
//
// The paid parts are added as the reversal takes them off again: the home
// payment and discount by their absolute values, the foreign ones by the
// same rule and by the data (the item keeps a currency and the line is
// booked in it), the exchange difference into BIS_SONS whenever the
// exchange booking wrote its lines, whatever CP_FWR says.
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/archiv.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/erstellsperre.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/storno/storno.h"

namespace qx::fibu {

namespace {

using lang::Value;

// The form the clerk enters the payment terms of a new invoice item in.
constexpr const char* kZkodeMaske = "QxFib_RG_ZKode.MSK";

double betrag(double v) { return v < 0 ? -v : v; }

std::string opKey(std::string_view art, std::string_view nummer, std::string_view fart, std::string_view konto) {
  return pad(art, 1) + pad(nummer, 15) + pad(fart, 1) + pad(konto, 7);
}
std::string keyVon(table::WorkArea& a) {
  return opKey(feld(a, "ART"), feld(a, "NUMMER"), feld(a, "FART"), feld(a, "KONTONR"));
}
bool suchen(table::WorkArea& a, const std::string& key) {
  table::selectArea(a.number());
  if (a.order() != 1) a.setOrder(1);
  return a.seek(Value(key)) && !a.eof() && !a.deleted() && keyVon(a) == key;
}

// A stored message shown by its key; nBetrag := 0 tells the caller nothing
// was written.  1.
int abweisen(const char* maske) {
  if (lang::isFunction("QXMENU")) lang::callFunction("QXMENU", {Value(maske)});
  else QxError(maske);
  lang::setVariable("nBetrag", geldWert(0));
  return 1;
}
// A refusal whose reason went to the error log.  1.
int abweisenText(const std::string& grund) {
  QxError(grund);
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(grund)});
  lang::setVariable("nBetrag", geldWert(0));
  return 1;
}
// True when every named neighbour is registered; else the first missing
// one is named and the booking refused.
bool nachbarnDa(std::initializer_list<const char*> namen) {
  for (const char* n : namen)
    if (!lang::isFunction(n)) {
      abweisenText(std::string("Programmteil ") + n + " nicht vorhanden");
      return false;
    }
  return true;
}

// What the chart says of an account (order 1); da false when it is not there.
struct Konto {
  bool da = false;
  std::string art, steuerArt, suchkode, sammel, zkode;
};
Konto kontoLesen(const std::string& nr) {
  Konto k;
  if (leer(nr)) return k;
  satz::KeepArea keep;
  table::WorkArea& kto = satz::areaOf("KTO", "QXBUCHOP");
  const std::string key = pad(nr, 7);
  QXSEEK("KTO", 1, Value(key));
  if (kto.eof() || feld(kto, "KONTONR") != key) return k;
  k.da = true;
  k.art = feld(kto, "ART");
  k.steuerArt = textutil::trim(feld(kto, "STEUERART"));
  k.suchkode = feld(kto, "SUCHKODE");
  k.sammel = feld(kto, "SAMMEL");
  k.zkode = feld(kto, "ZKODE");
  return k;
}
bool person(const Konto& k) { return k.da && (k.art == "D" || k.art == "K"); }

// The period takes `zeilen` more lines: not locked by its mark, and the
// posting's own test (variables, register, clerk lock, room).
bool periodeOffen(unsigned zeilen) {
  if (varText("cSperre").rfind("J", 0) == 0) {
    abweisen("FI PER GESPERRT");
    return false;
  }
  if (!lang::callFunction("buchAddMoeglich", {Value(static_cast<long long>(zeilen))}).isTrue()) {
    lang::setVariable("nBetrag", geldWert(0));
    return false;
  }
  return true;
}

bool buchen(const std::string& art) {
  const Value r = lang::callFunction(
      "buchAdd", {Value(art), Value(varText("cSoll")), Value(varText("cHaben")), geldWert(varZahl("nBetrag")),
                  Value(varText("cSteuer")), geldWert(varZahl("nStBetrag")),
                  Value(varText("cBuchText") + varText("c2BuchText")), Value(varText("cFKode")),
                  geldWert(varZahl("nFBetrag"))});
  return r.isTrue();
}

// The number of split lines of the item RECH stands on (at least 1): the
// lines a discount or exchange booking over its tax keys may write.
unsigned splitZeilen(table::WorkArea& rech) {
  table::WorkArea* split = table::areaByAlias("SPLIT");
  if (!split) return 1;
  satz::KeepArea keep;
  const std::string key = feld(rech, "ART") + feld(rech, "FART") + feld(rech, "NUMMER");
  table::selectArea(split->number());
  const int vorher = split->order();
  if (vorher != 1) split->setOrder(1);
  unsigned n = 0;
  if (split->seek(Value(key)))
    for (; !split->eof() && feld(*split, "ART") + feld(*split, "FART") + feld(*split, "NUMMER") == key; split->skip(1))
      ++n;
  if (vorher != 1) split->setOrder(vorher);
  return n > 0 ? n : 1;
}

// ---- a new open item --------------------------------------------------------------

int neuerPosten(const std::string& konto) {
  const std::string soll = varText("cSoll"), haben = varText("cHaben");
  const Konto s = kontoLesen(soll), h = kontoLesen(haben), p = kontoLesen(konto);
  if (!person(p)) return abweisen("FALSCHE");
  std::string art = pad(varText("cRechArt"), 1);
  if (art != "D" && art != "K") art = p.art;
  const double nBetrag = varZahl("nBetrag");

  // an invoice item when the booking raises the partner's balance
  std::string fart = "Z";
  if (!leer(soll) && !leer(haben)) {
    const bool hOhne = h.steuerArt.empty(), sOhne = s.steuerArt.empty();
    if ((s.art == "D" && hOhne && nBetrag > 0) || (h.art == "D" && sOhne && nBetrag < 0) ||
        (s.art == "K" && hOhne && nBetrag < 0) || (h.art == "K" && sOhne && nBetrag > 0))
      fart = "R";
  }
  const bool sammel = p.sammel == "J";
  if (!nachbarnDa({"buchAdd", "buchAddMoeglich"})) return 1;
  if (sammel && !nachbarnDa({"RGSamm_adressen"})) return 1;
  if (fart == "R" && !nachbarnDa({"QXPROJEKT"})) return 1;
  if (fart == "R" && !Qxfile(kZkodeMaske)) return abweisenText(std::string("Die Maske ") + kZkodeMaske + " fehlt.");
  if (!periodeOffen(1)) return 1;

  const std::string belNr = varText("cBelNr");
  const std::string key = opKey(art, belNr, fart, konto);
  table::WorkArea& rech = satz::areaOf("RECH", "QXBUCHOP");
  table::WorkArea& buch = satz::areaOf("BUCH", "QXBUCHOP");
  // the new key is tested under the table's creation lock and its fields
  // written before the lock is released: two clerks saving the same number
  // at once get one item and one refusal
  bool doppelt = false, ohneNotiz = false;
  {
    table::selectArea(rech.number());
    ErstellSperre sperre(rech);
    rech.refresh();
    if (table::NtxIndex* i = rech.index(1)) i->refresh();
    doppelt = suchen(rech, key);
    // the item is noted before it is appended (see NeuerPosten)
    if (!doppelt) ohneNotiz = !NeuerPosten::notieren(rech, rech.lastRec() + 1, art, belNr, fart, konto);
    if (!doppelt && !ohneNotiz) {
      table::selectArea(rech.number());
      satzadd();
      text(rech, "ART", art);
      text(rech, "FART", fart);
      text(rech, "KONTONR", konto);
      text(rech, "NUMMER", belNr);
      rech.flush();
    }
  }
  // the message is shown with the creation lock released
  if (doppelt) return abweisen("FI FALSCHE RGNR");
  if (ohneNotiz)
    return abweisenText("Der Posten " + textutil::trim(belNr) + " kann nicht angelegt werden: QXRECH.NEU ist nicht beschreibbar.");
  const std::uint32_t nr = rech.recno();
  text(rech, "DATUM", varText("cBelDat"));
  text(rech, "SACHBE", satz::publicText("cp_sbnr"));
  geldFallsDa(rech, "BETRAG", betrag(nBetrag));
  text(rech, "SUCHKODE", p.suchkode);
  text(rech, "GKONTONR", person(s) ? haben : soll);
  text(rech, "FREMDNR", varText("cFremdBelNr"));
  text(rech, "PERIODE", varText("cPeriode"));
  for (const char* f : {"BIS_ZAHL", "BIS_SKONTO", "BIS_GUT", "BIS_SONS", "BIS_SEPA", "FW_BIS_ZAH", "FW_BIS_SKO",
                        "FW_BIS_SON"})
    geldFallsDa(rech, f, 0);
  if (varZahl("CP_FWR") > 0) {
    const std::string kode = varText("cFKode");
    const double fb = varZahl("nFBetrag");
    text(rech, "FW_KODE", kode);
    geldFallsDa(rech, "FW_BETRAG", betrag(fb != 0 ? fb : Akt2FWR(nBetrag, kode, varText("cBelDat"))));
  }

  auto entfernen = [&](const char* grund) {
    table::selectArea(rech.number());
    rech.goTo(nr);
    if (!rech.isLocked(nr) && !satzlock()) return;
    updFibu("QXRECH.DBF", "L", std::string(grund) + " Rg./Gut " + fart + " " + textutil::trim(belNr) + " KTO " + konto);
    delsatz();
    rech.unlock();
  };
  if (fart == "R") {
    // the payment terms: the account's code proposed; no lock is held while
    // the form waits (its callbacks lock the item for each change)
    text(rech, "ZKODE", p.zkode);
    if (lang::isFunction("DefZkode")) lang::callFunction("DefZkode", {});
    rech.unlock();
    // the form leaves its last key in the public n_lkey: one the program
    // has not made yet would be the form's own and gone when it returns,
    // and an Esc would go unseen
    if (!lang::variableExists("n_lkey")) lang::declarePublic("n_lkey", Value(0));
    lang::callFunction("QXPROJEKT", {Value(kZkodeMaske)});
    table::selectArea(rech.number());
    rech.goTo(nr);
    if (lkey() == 27) {
      lang::setVariable("nBetrag", geldWert(0));
      lang::setVariable("nFBetrag", geldWert(0));
      entfernen("Abbruch");
      return 1;
    }
    if (!satzlock()) {
      lang::setVariable("n_lkey", Value(27));
      return 1;
    }
    rech.goTo(nr);
  }
  if (sammel) {
    rech.put("SAMMKENN", lang::callFunction("RGSamm_adressen", {rech.get("SAMMKENN")}));
    table::selectArea(rech.number());
    rech.goTo(nr);
  }
  if (fart == "R") lang::setVariable("cRechNr", Value(feld(rech, "NUMMER")));
  updFibu("QXRECH.DBF", "N", "Rg./Gut " + feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " + feld(rech, "KONTONR"));
  rech.unlock();

  if (!buchen(art + "O")) {
    // the posting refused after all: no item without its journal line
    entfernen("Abbruch");
    lang::setVariable("nBetrag", geldWert(0));
    table::selectArea(buch.number());
    return 1;
  }
  table::selectArea(buch.number());
  return 0;
}

// ---- the settlement of a named item ---------------------------------------------

int ausgleich(const std::string& konto) {
  const std::string art = pad(varText("cRechArt"), 1), fartVar = pad(varText("cRechFArt"), 1);
  const std::string nummer = varText("cOPBelNr");
  const double nBetrag = varZahl("nBetrag"), nFBetrag = varZahl("nFBetrag");
  const double ausb = varZahl("nOPAusb"), fwAusb = varZahl("nFwOpAusb"), diff = varZahl("nOPDiff");
  if (!nachbarnDa({"buchAdd", "buchAddMoeglich"})) return 1;
  if (chck(ausb) != 0 && !nachbarnDa({"BuchSkontoSplit"})) return 1;
  if (chck(diff) != 0 && !nachbarnDa({"KursBuch"})) return 1;

  // the period's mark first: its message is not shown while the item is locked
  if (varText("cSperre").rfind("J", 0) == 0) return abweisen("FI PER GESPERRT");

  table::WorkArea& rech = satz::areaOf("RECH", "QXBUCHOP");
  table::WorkArea& buch = satz::areaOf("BUCH", "QXBUCHOP");
  const std::string key = opKey(art, nummer, fartVar, konto);
  if (!suchen(rech, key)) {
    table::selectArea(buch.number());
    return abweisen("FALSCHE");
  }
  // lock first, then test what is stored under the lock
  const std::uint32_t nr = rech.recno();
  table::selectArea(rech.number());
  if (!satzlock()) {
    table::selectArea(buch.number());
    return 1;
  }
  rech.goTo(nr);
  auto frei = [&] {
    table::selectArea(rech.number());
    rech.goTo(nr);
    rech.unlock();
    table::selectArea(buch.number());
  };
  if (rech.deleted() || keyVon(rech) != key) {
    frei();
    return abweisen("FALSCHE");
  }
  if (!leer(feld(rech, "RSACHBE"))) {
    frei();
    return abweisen("FI RG IN ZAHLUNG");
  }
  const unsigned teile = splitZeilen(rech);
  const unsigned zeilen = 1 + (chck(ausb) != 0 ? teile : 0) + (chck(diff) != 0 ? teile : 0);
  if (!periodeOffen(zeilen)) {
    frei();
    return 1;
  }
  lang::setVariable("cRechNr", Value(nummer));

  // the settlement is one booking unit: its lines are held in a group and
  // written with the item's change, the payment history and the archive
  // move as the payment line's follow-ups, so that a kill leaves all of it
  // or none (the next opening of the period finishes a unit in flight)
  BuchungsGruppe gruppe;
  // 1. the discount or write-off over the item's tax keys; one that gave
  // no line stops the booking while nothing is written
  if (chck(ausb) != 0) {
    const double s = feld(rech, "FART") == "G" ? -1.0 : 1.0;
    const std::uint32_t vorher = gruppe.zeilen();
    lang::callFunction("BuchSkontoSplit", {geldWert(s * ausb), geldWert(s * fwAusb), Value(varText("cOPAusb")),
                                           Value(art + "S"), Value("Skonto/Ausbuchung")});
    if (gruppe.zeilen() == vorher) {
      frei();
      // the posting's own reason, when it refused a line (an account the
      // chart lacks, a locked period)
      const std::string grund = buchAddFehler();
      return abweisenText("Die Ausbuchung von " + nummer + " konnte nicht gebucht werden" +
                          (grund.empty() ? std::string() : " (" + grund + ")") + "; die Zahlung ist nicht gebucht.");
    }
    table::selectArea(rech.number());
    rech.goTo(nr);
  }
  // 2. the exchange difference; it goes into BIS_SONS when it was booked
  bool kursGebucht = false;
  if (lang::isFunction("KursBuch")) {
    const std::uint32_t vorher = gruppe.zeilen();
    lang::callFunction("KursBuch", {geldWert(diff)});
    kursGebucht = chck(diff) != 0 && gruppe.zeilen() > vorher;
    if (chck(diff) != 0 && !kursGebucht)
      QxError("Die Kursdifferenz von " + textutil::trim(nummer) + " wurde nicht gebucht; sie bleibt offen.");
    table::selectArea(rech.number());
    rech.goTo(nr);
  }
  // 3. what goes with the payment line: the paid parts with their
  // change-journal line, the payment history, and once paid (an
  // over-payment too) the move into the archive with its split lines
  const std::string postenKode = textutil::trim(feld(rech, "FW_KODE"));
  const bool zahlungFremd = !postenKode.empty() && postenKode == textutil::trim(varText("cFKode"));
  std::vector<std::pair<std::string, Value>> teileNeu;
  auto teil = [&](const char* f, double dazu) {
    if (rech.fieldPos(f)) teileNeu.emplace_back(f, geldWert(zahl(rech, f) + dazu));
  };
  teil("BIS_ZAHL", betrag(nBetrag));
  if (chck(ausb) != 0) teil("BIS_SKONTO", betrag(ausb));
  if (kursGebucht) teil("BIS_SONS", diff);
  if (zahlungFremd) teil("FW_BIS_ZAH", betrag(nFBetrag));
  if (!postenKode.empty() && chck(ausb) != 0) teil("FW_BIS_SKO", betrag(fwAusb));
  const double bezahlt = SumRBuch("RECH") + betrag(nBetrag) + (chck(ausb) != 0 ? betrag(ausb) : 0.0) +
                         (kursGebucht ? diff : 0.0);
  table::selectArea(rech.number());
  rech.goTo(nr);
  BuchungsFolgen folgen;
  folgen.aendern(rech, teileNeu, "QXRECH.DBF", "A",
                 "Zahl/Skon Rg./Gut " + feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " + feld(rech, "KONTONR"));
  const double d = leer(varText("cOPAusb")) ? 0.0 : ausb;
  folgen.historie(nBetrag, d, 0, kursGebucht ? diff : 0.0, varText("cBelNr"));
  if (chck(zahl(rech, "BETRAG")) <= chck(bezahlt))
    folgen.verschieben(rech, satz::areaOf("SPLIT", "QXBUCHOP"), satz::areaOf("ALTR", "QXBUCHOP"),
                       satz::areaOf("ALTS", "QXBUCHOP"), true);

  // 4. the payment's journal line, with them; then the unit is written
  folgenGeben(std::move(folgen));
  if (!buchen(art + "Z")) {
    folgenZurueck();
    frei();
    return abweisenText("Die Zahlung auf " + textutil::trim(nummer) + " konnte nicht gebucht werden.");
  }
  const bool geschrieben = gruppe.schreiben();
  frei();
  if (!geschrieben) {
    lang::setVariable("nBetrag", geldWert(0));
    return abweisenText("Die Zahlung auf " + textutil::trim(nummer) + ": " + buchAddFehler());
  }
  table::selectArea(buch.number());
  return 0;
}

}  // namespace

int QxBuchOp(const std::string* kontoNr) {
  lang::PrivateScope scope;
  std::string konto;
  if (kontoNr) {
    konto = *kontoNr;
  } else {
    table::WorkArea* s = table::areaByAlias("S_KTO");
    const std::string soll = varText("cSoll");
    const bool sollPerson = s && !leer(soll) && !s->eof() && feld(*s, "KONTONR") == pad(soll, 7) &&
                            (feld(*s, "ART") == "D" || feld(*s, "ART") == "K");
    konto = sollPerson ? soll : varText("cHaben");
  }
  konto = pad(konto, 7);
  lang::declarePrivate("cKontoNr", Value(konto));
  if (chck(varZahl("nBetrag")) == 0) return 1;
  if (!leer(varText("cOPBelNr"))) return ausgleich(konto);
  // the new item and its journal line are one unit
  NeuerPosten einheit;
  return neuerPosten(konto);
}

}  // namespace qx::fibu

QX_FUNCTION(QxBuchOp) {
  if (args.size() == 0 || args[0].isNil()) return qx::lang::Value(qx::fibu::QxBuchOp(nullptr));
  const std::string k = qx::lang::args::textOr(args[0]);
  return qx::lang::Value(qx::fibu::QxBuchOp(&k));
}
