// The split booking: a booking whose debit or credit account is empty is
// distributed over several accounts in the form QxFib_Splitbuchmaske.MSK.
// QxBUCHSplitt collects the lines in a work table (ZWI, a private file in
// the temp folder), refuses to end until they add up to the booking amount
// or the clerk abandons the split, and then posts one journal line per
// split line under one split number; for a booking with an open item it
// adds the item's split lines per tax key and cost centre (QXSPLIT) and
// gives the item the key and tax of a single split line.  The booking save
// posts the counter line afterwards.  The entry line's actions are
// SplittSave, SplittSavePos, SplittAendern, SplittEmaskReset and SplitEin;
// the field callbacks of the entry line are in splittfelder.cpp.
//
// The split hides the booking mask's cStSH, cKST, cKST2 and cKTraeger for
// its run (buchAdd reads the split line's values) and gives the booking
// mask its foreign-currency mode CP_FWR back when it returns.
#include <chrono>
#include <string>
#include <thread>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/common/temp.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/common/waehrung.h"

namespace qx::fibu {

using namespace buchen;

namespace {

// Returns Nil when no function of that name is registered, so callers test the type of the answer
// before they use it.
Value rufe(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}
void privat(const char* name, Value v) { lang::declarePrivate(name, std::move(v)); }
void setze(const char* name, Value v) { lang::setVariable(name, std::move(v)); }
// A configured length of zero or less falls back to 8 characters here and to 10 for the cost unit
// below.
std::size_t kstLaenge() { return static_cast<std::size_t>(LaengeKST() > 0 ? LaengeKST() : 8); }
std::size_t ktrLaenge() { return static_cast<std::size_t>(LaengeKTraeger() > 0 ? LaengeKTraeger() : 10); }

// The six running sums, in the order of the work table's amount fields.
const char* const kSummen[] = {"nGesNetto", "nGesMwSt", "nGesBrutto", "nFwGesNetto", "nFwGesMwSt", "nFwGesBrutto"};
// Paired with kSummen by index: entry i is the work table field added into sum i. Both lists must
// keep the same order and length.
const char* const kBetraege[] = {"NETTO", "MWST", "BRUTTO", "FW_NETTO", "FW_MWST", "FW_BRUTTO"};

// Adds the current work record to the six sums with factor 1 and takes it out with -1. It reads
// the amounts from the record, so the -1 call must come before the record is overwritten or
// deleted. With nGesBrutto at 1000 and a line of 400, -1 leaves 600.
void summenAendern(table::WorkArea& zwi, double faktor) {
  for (int i = 0; i < 6; ++i) setze(kSummen[i], geldWert(chck(varZahl(kSummen[i]) + faktor * zahl(zwi, kBetraege[i]))));
}

void auffrischen(std::initializer_list<const char*> namen) {
  Value a = Value::newArray();
  for (const char* n : namen) a.arr().items.emplace_back(std::string(n));
  rufe("Projekt_RefreshObjekt", {a});
}

// The form's entry-mask controller, nil outside the form.
Value emask() {
  Value projekt;
  if (!lang::tryGetVariable("oProjekt", projekt) || !projekt.isObject() || !lang::isMemberVar(projekt, "oEmask"))
    return Value();
  const Value e = lang::objectGet(projekt, "oEmask");
  return e.isObject() ? e : Value();
}
// The expression is evaluated as text and reaches the object only through a variable name, hence
// the private oSpEmask, which lasts as long as the scope. Outside the form nothing happens.
void fokusKonto() {
  const Value e = emask();
  if (!e.isObject()) return;
  lang::PrivateScope scope;
  lang::declarePrivate("oSpEmask", e);
  lang::eval("oSpEmask:GoEdit('cEMKontoNr')");
}
// Only the first entry of aBrowser is loaded. The argument is pasted between quotes into the
// evaluated text, so it must be a plain word without a quote, such as HOME or REFRESH.
void browserLaden(const char* wie) {
  Value projekt;
  if (!lang::tryGetVariable("oProjekt", projekt) || !projekt.isObject() || !lang::isMemberVar(projekt, "aBrowser")) return;
  const Value b = lang::objectGet(projekt, "aBrowser");
  if (!b.isArray() || b.arr().items.empty() || !b.arr().items[0].isObject()) return;
  lang::PrivateScope scope;
  lang::declarePrivate("oSpBrowser", b.arr().items[0]);
  lang::eval(std::string("oSpBrowser:Datenladen('") + wie + "')");
}
// Only sets the flag Ende on the project object; the form has to look at it.
void formEnde() {
  Value projekt;
  if (lang::tryGetVariable("oProjekt", projekt) && projekt.isObject()) lang::objectSet(projekt, "Ende", Value(true));
}

// aAbSpeichern holds the on/off flag first and its display object second. QxBUCHSplitt starts the
// second as Nil, and until an object stands there only the flag changes.
void speicherAnzeige(bool an) {
  Value a;
  if (!lang::tryGetVariable("aAbSpeichern", a) || !a.isArray() || a.arr().items.size() < 2) return;
  a.arr().items[0] = Value(an);
  const Value e = a.arr().items[1];
  if (!e.isObject()) return;
  lang::PrivateScope scope;
  lang::declarePrivate("oSpAnzeige", e);
  lang::eval("oSpAnzeige:Refresh()");
}

// The work table's structure.
Value struktur() {
  auto f = [](const char* n, const char* t, int l, int d) {
    return Value::array({Value(std::string(n)), Value(std::string(t)), Value(l), Value(d)});
  };
  // The cost centre and cost unit columns follow the configured lengths; the other widths are
  // fixed.
  const int kst = static_cast<int>(kstLaenge()), ktr = static_cast<int>(ktrLaenge());
  return Value::array({f("KONTONR", "C", 7, 0), f("ST_SCHL", "C", 3, 0), f("NETTO", "N", 14, 2), f("MWST", "N", 14, 2),
                       f("BRUTTO", "N", 14, 2), f("FW_NETTO", "N", 14, 2), f("FW_MWST", "N", 14, 2),
                       f("FW_BRUTTO", "N", 14, 2), f("PROZENT", "N", 6, 2), f("KST", "C", kst, 0),
                       f("KST2", "C", kst, 0), f("KTRAEGER", "C", ktr, 0), f("TEXT", "C", 30, 0)});
}

// The list of open-item ledger accounts; made public from QXOPSACH.TXT once.
std::string opSach() {
  // The file is read only while cOPSach does not exist yet, so a later change to it is not noticed
  // as long as the variable lives.
  if (!lang::variableExists("cOPSach")) {
    const std::string datei = satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "QXOPSACH.TXT";
    const Value t = rufe("QxMemoRead", {Value(datei)});
    // An answer that is not text is kept as an empty list, which then matches no account and is
    // not read again.
    lang::declarePublic("cOPSach", Value(t.isText() ? t.text() : std::string()));
  }
  return varText("cOPSach");
}

// Adds a posted split line to the open item's split record of its key and cost centre.
void splitSatzAddieren(table::WorkArea& buch) {
  // BUCH must stand on the journal line just posted, because key and amount are read from it,
  // while the cost centre comes from cKST. SPLIT is selected for the record helpers, which take no
  // area argument, and BUCH is selected again at the end.
  table::WorkArea& split = satz::areaOf("SPLIT", "QXBUCHSPLITT");
  table::selectArea(split.number());
  const std::string art = varText("cRechArt"), fart = varText("cRechFArt"), nr = pad(varText("cRechNr"), 15);
  const std::string schl = feld(buch, "ST_SCHL"), kst = varText("cKST");
  double betrag = zahl(buch, "BETRAG");
  // Credit notes booked with a negative amount are summed with the sign turned: with nBetrag at
  // -500, a line of -200 adds 200.
  if (textutil::trim(fart) == "G" && chck(varZahl("nBetrag")) < 0) betrag = -betrag;
  // Fixed widths of 1, 1, 15 and 3 characters come before the cost centre, so the parts line up
  // with the fields compared below.
  const std::string key = pad(art, 1) + pad(fart, 1) + nr + pad(schl, 3) + kst;
  const Value r = QXSEEK("SPLIT", 1, Value(key));
  // The fields are compared again after the seek, so a record that merely lies near the key is not
  // taken for a match. The cost centre is compared trimmed, because variable and field may be
  // padded to different lengths.
  const bool da = !(r.isText() && r.text() == kEofMarker) && !split.eof() &&
                  feld(split, "ART") + feld(split, "FART") + feld(split, "NUMMER") + feld(split, "ST_SCHL") ==
                      pad(art, 1) + pad(fart, 1) + nr + pad(schl, 3) &&
                  textutil::trim(feld(split, "KST")) == textutil::trim(kst);
  std::string modus = "A";
  if (!da) {
    satzadd();
    split.put("ART", Value(art));
    split.put("FART", Value(fart));
    split.put("NUMMER", Value(nr));
    split.put("ST_SCHL", Value(schl));
    split.put("KST", Value(kst));
    modus = "N";
  } else {
    satzlockOderAbbruch();
  }
  // Serves both cases, since a new record starts at zero: two lines of 600 and 400 with the same
  // key and cost centre end as one record of 1000.
  split.put("BETRAG", geldWert(chck(zahl(split, "BETRAG") + betrag)));
  updFibu("QXSPLIT.DBF", modus,
          "Splitt " + feld(split, "ART") + " " + feld(split, "FART") + " " + feld(split, "NUMMER") + " " + feld(split, "ST_SCHL"));
  split.unlock();
  table::selectArea(buch.number());
}

// An item with exactly one split record takes its tax key and the lines' tax.
void einzigerSchluessel() {
  // Works on the stored split records, not on the work table. Two lines with one tax key but
  // different cost centres make two records, so the item is then left as it is.
  table::WorkArea& split = satz::areaOf("SPLIT", "QXBUCHSPLITT");
  const std::string key = pad(varText("cRechArt"), 1) + pad(varText("cRechFArt"), 1) + pad(varText("cRechNr"), 15);
  table::selectArea(split.number());
  const Value r = QXSEEK("SPLIT", 1, Value(key));
  if ((r.isText() && r.text() == kEofMarker) || split.eof() ||
      feld(split, "ART") + feld(split, "FART") + feld(split, "NUMMER") != key)
    return;
  const std::uint32_t erster = split.recno();
  const std::string schl = feld(split, "ST_SCHL");
  // One step on in index order is enough to see whether a second record carries the same 17
  // characters; afterwards the pointer goes back to the first.
  split.skip(1);
  const bool einer = split.eof() || feld(split, "ART") + feld(split, "FART") + feld(split, "NUMMER") != key;
  split.goTo(erster);
  if (!einer) return;
  // No seek is made here: the item changed is the one RECH currently stands on.
  table::WorkArea& rech = satz::areaOf("RECH", "QXBUCHSPLITT");
  if (rech.eof()) return;
  table::selectArea(rech.number());
  if (!satzlock()) return;
  double mwst = varZahl("nGesMwSt");
  // A positive item amount gets a positive tax: a tax sum of -95.80 on an item of 600.00 is stored
  // as 95.80.
  if (zahl(rech, "BETRAG") > 0 && mwst < 0) mwst = -mwst;
  rech.put("ST_SCHL", Value(schl));
  rech.put("ST_BETRAG", geldWert(chck(mwst)));
  updFibu("QXRECH.DBF", "A", "Rg./Gut " + feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " + feld(rech, "KONTONR"));
  rech.unlock();
}

// Overwrites one amount of the current item. Without an item number, an open RECH, a current
// record or the lock, nothing is written. The caller's work area is selected again on return.
void rechFeld(const char* name, double wert) {
  if (leerWeiss(varText("cRechNr"))) return;
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!rech || rech->eof()) return;
  table::KeepArea keep;
  table::selectArea(rech->number());
  if (!satzlock()) return;
  rech->put(name, geldWert(wert));
  rech->unlock();
}

}  // namespace

// Returns 1 on every path. The caller recognises an abandoned split by nBetrag being 0, and a
// foreign-currency split may return with nBetrag or nFBetrag changed to the sum of its lines.
int QxBUCHSplitt() {
  const Value fwrVorher = [] {
    Value v;
    return lang::tryGetVariable("CP_FWR", v) ? v : Value(1);
  }();
  lang::PrivateScope scope;
  // 1 the split's variables; the booking's cost centres kept for lines without
  privat("cSicKST", Value(varText("cKST")));
  privat("cSicKST2", Value(varText("cKST2")));
  privat("cSicKTraeger", Value(varText("cKTraeger")));
  for (const char* n : kSummen) privat(n, geldWert(0));
  // The side that is filled in is the counter account: with debit 1200 and an empty credit side it
  // is 1200.
  privat("cGKontonr", Value(leerWeiss(varText("cSoll")) ? varText("cHaben") : varText("cSoll")));
  privat("cStSH", Value(" "));
  // From here on the booking's own cost centres are hidden, so the cSic copies above must be taken
  // first.
  privat("cKST", Value(""));
  privat("cKST2", Value(""));
  privat("cKTraeger", Value(std::string(ktrLaenge(), ' ')));
  // Becomes the second character of the posted ART: U for an item of kind R, otherwise Y, also
  // when there is no item.
  privat("cSplitt", Value(textutil::trim(varText("cRechFArt")) == "R" ? "U" : "Y"));
  privat("cVKontoNr", Value(""));
  privat("cVBuchText", Value(std::string(30, ' ')));
  privat("cEMKontoNr", Value(""));
  privat("cEMKST", Value(std::string(15, ' ')));
  privat("cEMKST2", Value(std::string(15, ' ')));
  privat("cEMSt", Value(""));
  privat("nEMNetto", geldWert(0));
  privat("nEmBrutto", geldWert(0));
  privat("cSicKontoNr", Value(""));
  privat("cSicSt", Value(""));
  privat("aAbSpeichern", Value::array({Value(false), Value()}));
  privat("tfBerechnung", Value(true));
  // Reaches only the first line unless the clerk types a text, because SplittEmaskReset empties
  // the field after each saved line.
  setze("cBuchText", Value(pad("Splitbuchung", 30)));
  // Both a currency code and a foreign amount are needed for mode 2, in which SplittSave takes the
  // typed amounts as foreign currency; otherwise the mode is 0.
  const bool fremd = !leerWeiss(varText("cFKode")) && varZahl("nFBetrag") != 0;
  setze("CP_FWR", Value(fremd ? 2 : 0));
  // Restores the mode on every way out, including an exception. Errors are swallowed because a
  // destructor that throws during unwinding would end the program.
  struct Zurueck {
    Value fwr;
    ~Zurueck() {
      try {
        lang::setVariable("CP_FWR", fwr);
      } catch (...) {
      }
    }
  } zurueck{fwrVorher};

  // 2 the work table
  const std::string name = openTemp("QXZWISP", "ZWI", struktur());
  // Without a work table the split ends like an abandoned one.
  if (name.empty()) {
    setze("nBetrag", geldWert(0));
    return 1;
  }
  table::WorkArea& zwi = satz::areaOf("ZWI", "QXBUCHSPLITT");
  // Tolerates either table being closed already and leaves BUCH selected, if it is open.
  auto schliessen = [&] {
    if (table::areaByAlias("ZWI")) lang::callFunction("closedbf", {Value("ZWI")});
    if (table::WorkArea* b = table::areaByAlias("BUCH")) table::selectArea(b->number());
  };

  // 3 the form until the lines add up or the clerk abandons
  while (chck(varZahl("nBetrag")) != 0) {
    table::selectArea(zwi.number());
    zwi.goTop();
    forms::QXPROJEKT(Value("QxFib_Splitbuchmaske.MSK"));
    // The mode is read after the form has run, and the comparison uses the currency the amounts
    // were typed in. In mode 2 the converted local sums may be cents off; that is settled after
    // posting.
    const bool fw = varZahl("CP_FWR") == 2;
    const bool voll = fw ? chck(varZahl("nFBetrag")) == chck(varZahl("nFwGesBrutto"))
                         : chck(varZahl("nBetrag")) == chck(varZahl("nGesBrutto"));
    // Esc leads to the question even when the sums agree. Lines of 600 and 400 on a booking of
    // 1000 end the loop, while 999.99 does not.
    if (lkey() != 27 && voll) break;
    const Value antwort = rufe("QXMENU", {Value("FI SPLIT ABBRUCH")});
    // JA, or an answer that is not text, sets the amount to 0 and so ends the loop. With another
    // answer the form opens again on the lines collected so far.
    if (!antwort.isText() || textutil::trim(antwort.text()) == "JA") setze("nBetrag", geldWert(0));
  }

  // 4 abandoned: nothing posted
  setze("n_lkey", Value(0));
  if (chck(varZahl("nBetrag")) == 0) {
    schliessen();
    return 1;
  }

  // 5 the side suffix for open-item ledger accounts
  const std::string liste = opSach();
  // The list holds account numbers padded to seven characters and followed by a dash, so 1200 is
  // searched as "1200   -". The padding keeps a shorter number from matching the start of a longer
  // one. A hit on either side is enough.
  const bool sach = liste.find(pad(varText("cSoll"), 7).substr(0, 7) + "-") != std::string::npos ||
                    liste.find(pad(varText("cHaben"), 7).substr(0, 7) + "-") != std::string::npos;
  const std::string suffix = sach ? "-" : "";

  // 6 one journal line per split line
  table::WorkArea& buch = satz::areaOf("BUCH", "QXBUCHSPLITT");
  // Set once before the loop and not per line, because the lines must share one split number.
  setze("cSplitNr", Value("START"));
  const bool sollLeer = leerWeiss(varText("cSoll"));
  const std::string art = varText("cRechArt").substr(0, 1) + varText("cSplitt");
  const bool mitPosten = !leerWeiss(varText("cRechNr"));
  // Order 0 is record order, so lines are posted in the order of the work table.
  zwi.setOrder(0);
  for (zwi.goTop(); !zwi.eof(); zwi.skip(1)) {
    const std::string konto = feld(zwi, "KONTONR");
    if (leerWeiss(konto) || chck(zahl(zwi, "BRUTTO")) == 0) continue;
    const std::string kst = feld(zwi, "KST"), kst2 = feld(zwi, "KST2"), ktr = feld(zwi, "KTRAEGER");
    // These variables must be set before the posting: buchAdd takes the cost centres from them,
    // and splitSatzAddieren uses cKST in its key. A blank field falls back to the booking's own
    // value.
    setze("cKST", Value(leerWeiss(kst) ? varText("cSicKST") : kst));
    setze("cKST2", Value(leerWeiss(kst2) ? varText("cSicKST2") : kst2));
    setze("cKTraeger", Value(leerWeiss(ktr) ? varText("cSicKTraeger") : ktr));
    setze("cStSH", Value(sollLeer ? "S" : "H"));
    // The line's account fills the empty side and the booking's account stays on the other. With
    // debit 1200 and a line for 8400 of 600.00, the entry is 1200 to 8400.
    const bool ok = sollLeer
                        ? buchAdd(art, konto, varText("cHaben"), zahl(zwi, "BRUTTO"), feld(zwi, "ST_SCHL"), zahl(zwi, "MWST"),
                                  feld(zwi, "TEXT"), varText("cFKode"), zahl(zwi, "FW_BRUTTO"), "S" + suffix)
                        : buchAdd(art, varText("cSoll"), konto, zahl(zwi, "BRUTTO"), feld(zwi, "ST_SCHL"), zahl(zwi, "MWST"),
                                  feld(zwi, "TEXT"), varText("cFKode"), zahl(zwi, "FW_BRUTTO"), "H" + suffix);
    if (ok && mitPosten) splitSatzAddieren(buch);
    // The posting leaves another area selected, so the work table is selected again for the next
    // round.
    table::selectArea(zwi.number());
  }
  // 7 an item with a single split record takes its key and tax
  if (mitPosten) einzigerSchluessel();
  // 8
  schliessen();
  // 9 foreign-currency corrections
  const double fwr = varZahl("CP_FWR");
  // Lines typed in foreign currency are converted and rounded one by one. If a booking of 100.00
  // is split into three lines of 33.33, item and nBetrag become 99.99, so the counter line matches
  // the posted lines.
  if (fwr == 2 && chck(varZahl("nGesBrutto")) != chck(varZahl("nBetrag"))) {
    rechFeld("BETRAG", std::abs(chck(varZahl("nGesBrutto"))));
    setze("nBetrag", geldWert(chck(varZahl("nGesBrutto"))));
  } else if (fwr == 1 && varZahl("nFBetrag") != 0 && chck(varZahl("nFwGesBrutto")) != chck(varZahl("nFBetrag"))) {
    // The mirror case: the local amounts agree, and the foreign amount follows the sum of the
    // converted lines.
    rechFeld("FW_BETRAG", std::abs(varZahl("nFwGesBrutto")));
    setze("nFBetrag", geldWert(varZahl("nFwGesBrutto")));
  }
  table::selectArea(buch.number());
  return 1;
}

// ---- the entry line's actions ----------------------------------------------------------

int SplittEmaskReset() {
  // Clears the entry variables only; work table and sums stay untouched. The refresh comes before
  // the focus, so the cursor lands in a mask that is already empty.
  for (const char* n : {"cEMKontoNr", "cSicKontoNr", "cEMSt", "cSicSt", "cBuchText"}) setze(n, Value(""));
  setze("nEMNetto", geldWert(0));
  setze("nEmBrutto", geldWert(0));
  setze("cEMKST", Value(std::string(15, ' ')));
  setze("cEMKST2", Value(std::string(15, ' ')));
  setze("cKTraeger", Value(std::string(ktrLaenge(), ' ')));
  auffrischen({"EMASK-*"});
  fokusKonto();
  return 0;
}

int SplittSaveResetButton() {
  const double seit = varZahl("nSec");
  // nSec holds the start of the save in milliseconds. A save that took 5 ms waits 20 hundredths of
  // a second before the display goes off; a longer one, or nSec at 0, does not wait.
  if (seit > 0 && lang::clock().nowMs() - seit < 20) lang::sleepHundredths(20);
  speicherAnzeige(false);
  return 0;
}

// Appends a line when neu is true and overwrites the current ZWI record otherwise. Returns the
// number 0 when nothing was saved and a text after a successful save.
Value SplittSave(bool neu) {
  privat("nSec", Value(static_cast<double>(lang::clock().nowMs())));
  // Key -9 on a line without a gross amount means the clerk is done: the form is told to end and
  // no line is written.
  if (varZahl("nEmBrutto") == 0 && lkey() == -9) {
    setze("cEMKontoNr", Value(""));
    formEnde();
    return Value(0);
  }
  // One of the two amounts is enough, but the account is required; otherwise the cursor returns to
  // the account field.
  if ((varZahl("nEmBrutto") == 0 && varZahl("nEMNetto") == 0) || leerWeiss(varText("cEMKontoNr"))) {
    fokusKonto();
    return Value(0);
  }
  if (neu) speicherAnzeige(true);
  setze("n_lkey", Value(-9));
  const Value e = emask();
  if (e.isObject()) {
    lang::PrivateScope scope;
    lang::declarePrivate("oSpEmask", e);
    const Value ok = lang::eval("oSpEmask:Ende()");
    // Only an explicit false from the entry mask stops the save. The check comes before the work
    // table is touched, so a refusal leaves lines and sums unchanged.
    if (ok.isLogical() && !ok.logical()) {
      SplittSaveResetButton();
      return Value(0);
    }
  }
  table::WorkArea& zwi = satz::areaOf("ZWI", "SPLITTSAVE");
  table::selectArea(zwi.number());
  if (neu) {
    if (!satzadd()) {
      SplittSaveResetButton();
      return Value(0);
    }
  } else {
    if (zwi.eof()) {
      SplittSaveResetButton();
      return Value(0);
    }
    // The old amounts leave the sums before the record is overwritten, and the new ones are added
    // at the end. Changing a line from 400 to 350 takes a total of 1000 to 600 and then to 950.
    summenAendern(zwi, -1);
  }
  zwi.put("KONTONR", Value(varText("cEMKontoNr")));
  zwi.put("KST", Value(varText("cEMKST")));
  zwi.put("KST2", Value(varText("cEMKST2")));
  zwi.put("ST_SCHL", Value(varText("cEMSt")));
  zwi.put("TEXT", Value(varText("cBuchText")));
  zwi.put("KTRAEGER", Value(varText("cKTraeger")));
  const std::string fk = varText("cFKode"), dat = varText("cBelDat"), st = varText("cEMSt");
  // the key of the code under the tax kind of the line's account
  const std::string art = [&] {
    table::WorkArea* kto = table::areaByAlias("KTO");
    const std::string nr = pad(varText("cEMKontoNr"), 7);
    if (!kto || textutil::trim(nr).empty()) return std::string();
    satz::KeepArea keep;
    QXSEEK("KTO", 1, Value(nr));
    return !kto->eof() && feld(*kto, "KONTONR") == nr ? feld(*kto, "STEUERART").substr(0, 1) : std::string();
  }();
  const double netto = varZahl("nEMNetto"), brutto = varZahl("nEmBrutto");
  // The typed amounts are foreign currency here, and the local ones are converted from the stored,
  // already rounded fields.
  if (varZahl("CP_FWR") == 2) {
    zwi.put("FW_NETTO", geldWert(chck(netto)));
    zwi.put("FW_BRUTTO", geldWert(chck(brutto)));
    zwi.put("FW_MWST", geldWert(chck(ErmSteuer(st, brutto, art))));
    zwi.put("NETTO", geldWert(chck(FWR2Akt(zahl(zwi, "FW_NETTO"), fk, dat))));
    zwi.put("BRUTTO", geldWert(chck(FWR2Akt(zahl(zwi, "FW_BRUTTO"), fk, dat))));
    // The local tax is computed from the converted gross, not converted from the foreign tax, so
    // it fits the gross that is posted.
    zwi.put("MWST", geldWert(chck(ErmSteuer(st, zahl(zwi, "BRUTTO"), art))));
  } else {
    zwi.put("NETTO", geldWert(chck(netto)));
    zwi.put("BRUTTO", geldWert(chck(brutto)));
    // A gross of 600.00 at 19 % gives 95.80 tax, and 400.00 at 7 % gives 26.17.
    zwi.put("MWST", geldWert(chck(ErmSteuer(st, brutto, art))));
    // Without a currency code no conversion is attempted and the three foreign amounts are zero.
    const bool mitFw = !leerWeiss(fk);
    zwi.put("FW_NETTO", geldWert(mitFw ? chck(Akt2FWR(zahl(zwi, "NETTO"), fk, dat)) : 0));
    zwi.put("FW_BRUTTO", geldWert(mitFw ? chck(Akt2FWR(zahl(zwi, "BRUTTO"), fk, dat)) : 0));
    zwi.put("FW_MWST", geldWert(mitFw ? chck(ErmSteuer(st, zahl(zwi, "FW_BRUTTO"), art)) : 0));
  }
  zwi.unlock();
  summenAendern(zwi, 1);
  browserLaden(zwi.lastRec() == 1 ? "HOME" : "REFRESH");
  auffrischen({"INFO-*"});
  SplittEmaskReset();
  SplittSaveResetButton();
  return Value("cEMKontoNr");
}

// Acts only on action -4 and with a current line. That line leaves the table, and its account
// number goes back into the entry line; the amounts have to be entered again.
int SplitEin(int aktion) {
  if (aktion != -4) return 1;
  table::WorkArea& zwi = satz::areaOf("ZWI", "SPLITEIN");
  table::selectArea(zwi.number());
  if (zwi.eof()) return 1;
  setze("cVBuchText", Value(feld(zwi, "TEXT")));
  setze("cVKontoNr", Value(feld(zwi, "KONTONR")));
  setze("cEMKontoNr", Value(feld(zwi, "KONTONR")));
  // Must precede the deletion, since the amounts are read from the record.
  summenAendern(zwi, -1);
  zwi.deleteRecord();
  // Removes the record physically, so the numbers close up: after record 2 of 3 is deleted, the
  // former third is number 2. SplittSavePos relies on positions without gaps.
  zwi.pack();
  zwi.goTop();
  auffrischen({"EMASK-KTONR", "INFO-*"});
  browserLaden("HOME");
  return 1;
}

// Copies the current line into the entry fields without changing the table or the sums. The old
// line keeps counting until it is overwritten through SplittSavePos.
int SplittAendern() {
  table::WorkArea& zwi = satz::areaOf("ZWI", "SPLITTAENDERN");
  table::selectArea(zwi.number());
  if (zwi.eof()) return 0;
  setze("cEMKontoNr", Value(feld(zwi, "KONTONR")));
  setze("cSicKontoNr", Value(feld(zwi, "KONTONR")));
  setze("cEMKST", Value(feld(zwi, "KST")));
  setze("cEMKST2", Value(feld(zwi, "KST2")));
  setze("cEMSt", Value(feld(zwi, "ST_SCHL")));
  setze("cSicSt", Value(feld(zwi, "ST_SCHL")));
  setze("cBuchText", Value(feld(zwi, "TEXT")));
  setze("cKTraeger", Value(feld(zwi, "KTRAEGER")));
  // The amounts are shown in the currency in which SplittSave will read them back.
  const bool fw = varZahl("CP_FWR") == 2;
  setze("nEMNetto", geldWert(zahl(zwi, fw ? "FW_NETTO" : "NETTO")));
  setze("nEmBrutto", geldWert(zahl(zwi, fw ? "FW_BRUTTO" : "BRUTTO")));
  auffrischen({"EMASK-*"});
  fokusKonto();
  return 0;
}

Value SplittSavePos() {
  table::WorkArea& zwi = satz::areaOf("ZWI", "SPLITTSAVEPOS");
  // Proposes the current record, or 1 when there is none.
  double pos = zwi.eof() ? 1 : zwi.recno();
  for (;;) {
    const Value r = rufe("QxEingabe", {Value(pos), Value("Position"), Value(4), Value(0), Value(30),
                                       Value("An Position speichern")});
    if (lkey() == 27) return Value(0);
    pos = r.isNumber() ? r.asDouble() : 0;
    // A non-numeric answer has become 0 and fails here. With an empty table no position passes,
    // and only Esc leaves the loop.
    if (pos >= 1 && pos <= zwi.lastRec()) break;
    // The byte 0x81 is the letter ü in the DOS code page.
    rufe("QxMsgBox", {Value("Ung\x81ltige Position!")});
  }
  table::selectArea(zwi.number());
  zwi.goTo(static_cast<std::uint32_t>(pos));
  // A key other than -9 keeps SplittSave from taking an empty entry line as the wish to end the
  // form.
  setze("n_lkey", Value(-10));
  return SplittSave(false);
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
}  // namespace

QX_FUNCTION(QxBUCHSplitt) { return Value(qx::fibu::QxBUCHSplitt()); }
// A missing or non-logical argument means a new line.
QX_FUNCTION(SplittSave) { return qx::fibu::SplittSave(args[0].isLogical() ? args[0].logical() : true); }
QX_FUNCTION(SplittSaveResetButton) { return Value(qx::fibu::SplittSaveResetButton()); }
QX_FUNCTION(SplittEmaskReset) { return Value(qx::fibu::SplittEmaskReset()); }
QX_FUNCTION(SplittAendern) { return Value(qx::fibu::SplittAendern()); }
QX_FUNCTION(SplittSavePos) { return qx::fibu::SplittSavePos(); }
QX_FUNCTION(SplitEin) { return Value(qx::fibu::SplitEin(qx::lang::args::intOr(args[0]))); }
