// The posting of a returned direct debit (rop_verbuch): the debtor's bank
// has sent back a debit, so every invoice the clerk picked from the archive
// of settled items gets its payment (and discount) taken off again, a
// negative payment-history line, and moves back into the open items.  The
// booking line of the return is written once at the end.
//
// It runs while the archive and the open items have exchanged aliases:
// RECH is the archive QXALTR (SPLIT its split lines QXALTS), ALTR the open
// items QXRECH (ALTS QXSPLIT).  The posting primitives therefore work on
// the archived item, and delrech("DEL") moves it from the archive back into
// the open items.  The work area ZWI holds one line per picked item:
// SATZNR (record number of the archived item, 8 positions), KONTONR,
// ZAHLUNG and SKONTO (the returned payment and discount), FW_ZAHLUNG,
// FW_SKONTO and LFDNR (voucher of the history line).
//
// Several items form one split group: one documentation line "DH" per item
// without accounts ("R\x81" "ckZah KTO " + debtor) and the booking line with a
// blank kind.  A single item has no group; its booking line is kind "DH" and
// carries the item's number, and it is written before the item's history
// line so that the history line belongs to it (the reversal of the line
// takes exactly that history line back).
//
// All lines of the return, with each item's history line, changes and move,
// are booked as one group (BuchungsGruppe): a kill at any write leaves the
// whole return or none of it, and the next booking finishes a cut one.
//
// The neighbours are called by name; a missing one refuses the posting
// before anything is written ("Programmteil <name> nicht vorhanden").
#include <cstdlib>
#include <string>
#include <vector>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/zahlung.h"

namespace qx::fibu {

namespace {

using lang::Value;

Value rufe(const char* n, std::initializer_list<Value> a) { return lang::callFunction(n, a); }

void melden(const std::string& maske) {
  if (lang::isFunction("QXMENU")) rufe("QXMENU", {Value(maske)});
}

// The currency of the item the posting stands on, as the primitives take it.
std::string postenWaehrung() {
  const Value v = rufe("FwRechKode", {});
  return v.isText() ? v.text() : std::string();
}

double teil(double gesamt, double anteil, double von) { return von == 0 ? 0 : chck(gesamt * anteil / von); }

}  // namespace

bool rop_verbuch() {
  for (const char* n : {"buchAdd", "BuchSplit", "bzahlAdd", "updFibu", "delrech", "FwRechKode"})
    if (!lang::isFunction(n)) {
      if (lang::isFunction("QxMsgBox")) rufe("QxMsgBox", {Value(std::string("Programmteil ") + n + " nicht vorhanden")});
      return false;
    }
  table::WorkArea& zwi = satz::areaOf("ZWI", "ROP_VERBUCH");
  table::WorkArea& rech = satz::areaOf("RECH", "ROP_VERBUCH");
  table::WorkArea& split = satz::areaOf("SPLIT", "ROP_VERBUCH");
  table::WorkArea& altr = satz::areaOf("ALTR", "ROP_VERBUCH");
  table::WorkArea& alts = satz::areaOf("ALTS", "ROP_VERBUCH");
  table::WorkArea& buch = satz::areaOf("BUCH", "ROP_VERBUCH");
  const std::string konto = textutil::rtrim(varText("cKontoNr"));
  const std::string rechArt = "D";
  lang::setVariable("cRechArt", Value(rechArt));

  // the picked lines, in the work table's record order
  std::vector<std::uint32_t> zeilen;
  for (zwi.goTo(1); !zwi.eof(); zwi.skip(1)) {
    if (zwi.deleted()) continue;
    if (chck(zahl(zwi, "ZAHLUNG")) != 0 && std::atof(feld(zwi, "SATZNR").c_str()) > 0) zeilen.push_back(zwi.recno());
  }
  const std::size_t n = zeilen.size();
  lang::setVariable("cSplitNr", Value(n > 1 ? std::string("START") : std::string()));

  // the booking line of the return: debit cSoll, credit cHaben
  auto buchungszeile = [&](const std::string& art) {
    table::selectArea(buch.number());
    rufe("buchAdd", {Value(art), varWert("cSoll"), varWert("cHaben"), varWert("nBetrag"), varWert("cSteuer"),
                     varWert("nStBetrag"), varWert("cBuchText"), varWert("cFKode"), varWert("nFBetrag")});
  };

  // the return's lines, the items' history lines, changes and moves are
  // written as one unit at the end: a kill leaves all of them or none
  BuchungsGruppe gruppe;
  std::string letzteNummer;
  for (std::uint32_t zr : zeilen) {
    zwi.goTo(zr);
    const auto satznr = static_cast<std::uint32_t>(std::atof(feld(zwi, "SATZNR").c_str()));
    table::selectArea(rech.number());
    rech.goTo(satznr);
    if (rech.eof() || rech.deleted()) continue;
    // the foreign shares of what goes back
    double zahlung = zahl(zwi, "ZAHLUNG"), skonto = zahl(zwi, "SKONTO");
    double fwZahlung = chck(zahlung) == chck(zahl(rech, "BIS_ZAHL"))
                           ? zahl(rech, "FW_BIS_ZAH")
                           : teil(zahl(rech, "FW_BIS_ZAH"), zahlung, zahl(rech, "BIS_ZAHL"));
    double fwSkonto = zahl(zwi, "FW_SKONTO");
    if (chck(skonto) == chck(zahl(rech, "BIS_SKONTO"))) fwSkonto = zahl(rech, "FW_BIS_SKO");
    else if (skonto > 0) fwSkonto = teil(zahl(rech, "FW_BIS_SKO"), skonto, zahl(rech, "BIS_SKONTO"));
    table::selectArea(zwi.number());
    if (satzlock()) {
      geld(zwi, "FW_ZAHLUNG", fwZahlung);
      geld(zwi, "FW_SKONTO", fwSkonto);
      zwi.unlock();
    }
    const std::string nummer = feld(rech, "NUMMER");
    letzteNummer = nummer;
    lang::setVariable("cRechNr", Value(nummer));
    lang::setVariable("cRechFart", Value(std::string("R")));
    lang::setVariable("cRechFArt", Value(std::string("R")));
    // the returned discount, debit and credit exchanged against a discount
    if (chck(skonto) != 0) {
      table::selectArea(rech.number());
      satz::KeepArea keep;
      if (!rufe("BuchSplit", {geldWert(skonto), geldWert(fwSkonto), Value(std::string()), Value(rechArt + "T"),
                              Value("Skonto"), Value(std::string()), Value(true)})
               .isTrue()) {
        melden("FI FALSCHE SKO");
        skonto = 0;
        fwSkonto = 0;
        table::selectArea(zwi.number());
        if (satzlock()) {
          geld(zwi, "SKONTO", 0);
          geld(zwi, "FW_SKONTO", 0);
          zwi.unlock();
        }
      }
    }
    lang::setVariable("cKST", Value(std::string()));
    // the item's returned parts, its negative history line and its move
    // back into the open items go with the return's booking line
    // (absicht.h): locked from here until the group is written
    rech.goTo(satznr);
    table::selectArea(rech.number());
    satzlockOderAbbruch();
    table::selectArea(zwi.number());
    const std::string lfdnr = feld(zwi, "LFDNR");
    table::selectArea(rech.number());
    BuchungsFolgen folgen;
    folgen.historie(-zahlung, -skonto, 0, 0, lfdnr);
    folgen.aendern(rech,
                   {{"BIS_SKONTO", geldWert(zahl(rech, "BIS_SKONTO") - skonto)},
                    {"BIS_ZAHL", geldWert(zahl(rech, "BIS_ZAHL") - zahlung)},
                    {"FW_BIS_SKO", geldWert(zahl(rech, "FW_BIS_SKO") - fwSkonto)},
                    {"FW_BIS_ZAH", geldWert(zahl(rech, "FW_BIS_ZAH") - fwZahlung)}},
                   "QXRECH.DBF", "A", "Rg. R\x81" "ck " + feld(rech, "FART") + " " + nummer + " KTO " + feld(rech, "KONTONR"));
    // the item open again (delrech "DEL" with the exchanged aliases), marked
    // as returned, and listed for the returned-debit run
    folgen.verschieben(rech, split, altr, alts, true, {{"ROP", Value(std::string("J"))}});
    if (varText("cp_para").find("ROP=on") != std::string::npos)
      if (table::WorkArea* rop = table::areaByAlias("ROP"))
        folgen.anhaengen(*rop, {{"ART", Value(feld(rech, "ART"))},
                                {"FART", Value(feld(rech, "FART"))},
                                {"NUMMER", Value(feld(rech, "NUMMER"))},
                                {"KONTONR", Value(feld(rech, "KONTONR"))}});
    const BuchungsFolgen ersatz = folgen;
    folgenGeben(std::move(folgen));
    if (n > 1) {
      table::selectArea(buch.number());
      rufe("buchAdd", {Value(rechArt + "H"), Value(std::string()), Value(std::string()), geldWert(zahlung),
                       Value(std::string()), Value(0), Value("R\x81" "ckZah KTO " + konto), Value(postenWaehrung()),
                       geldWert(fwZahlung)});
    } else {
      // the single return's booking line, so that its history line refers to it
      buchungszeile(rechArt + "H");
    }
    // a refused line: the item's parts go back all the same, as a unit of their own
    if (folgenZurueck()) folgenSchreiben(ersatz, buch.eof() ? 0 : buch.recno());
  }
  if (n > 1) {
    lang::setVariable("cRechNr", Value(std::string()));
    buchungszeile("  ");
  }
  const bool geschrieben = gruppe.schreiben();
  table::selectArea(rech.number());
  rech.unlock();
  lang::setVariable("cSplitNr", Value(std::string()));
  lang::setVariable("n_lkey", Value(0));
  table::selectArea(buch.number());
  return n > 0 && geschrieben;
}

}  // namespace qx::fibu

QX_FUNCTION(rop_verbuch) { return qx::lang::Value(qx::fibu::rop_verbuch()); }
