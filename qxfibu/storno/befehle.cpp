// The reversal form's commands on one booking and on the marked ones: the
// search by clerk and five criteria, the change of a booking's texts and
// cost assignment, the view of the archived SEPA order behind a SEPA
// payment, and the move of the marked bookings into another period.
//
// The move takes a booking out of its period as the reversal does (totals,
// cross-reference lines, ledger lines, payment history and the line itself,
// logged in QXSTORNO.TXT and the change journal) and posts it in the chosen
// period through the posting's own buchAdd, so both periods' totals follow
// their journals.  It moves only bookings the reversal removes without an
// open-item or cash-book step: a marked line of an open-item kind, a
// split payment or a cash-book booking refuses the whole move before
// anything is written, as does a line changed since it was marked or one
// the removal would refuse.
#include <cstdlib>
#include <string>
#include <vector>

#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/storno/formular_intern.h"
#include "qxfibu/storno/storno.h"

namespace qx::fibu::stornoform {

namespace {

using lang::Value;

table::WorkArea& buch() { return satz::areaOf("BUCH", "STOR_DEF"); }

std::string ohneRechts(const std::string& s) { return textutil::rtrim(s); }

// One criterion: active when its value is not blank; the mode lets the
// matching lines ("O", "U"), the others ("N") or all pass.
bool laesstDurch(const std::string& modus, bool aktiv, bool trifft) {
  if (!aktiv) return true;
  const std::string m = satz::upper(textutil::trim(modus));
  if (m == "O" || m == "U") return trifft;
  if (m == "N") return !trifft;
  return true;
}

bool beginntMit(const std::string& feldwert, const std::string& kriterium) {
  const std::string k = ohneRechts(kriterium);
  return feldwert.compare(0, k.size(), k) == 0 && feldwert.size() >= k.size();
}

bool treffer(table::WorkArea& b) {
  struct Text {
    const char *var, *modus, *feld;
  };
  for (const Text& t : {Text{"cSoll", "bSoll", "SOLL"}, Text{"cHaben", "bHaben", "HABEN"},
                        Text{"cBelNr", "bBelNr", "BEL_NR"}, Text{"cRechNr", "bRechNr", "RECH_NR"}}) {
    const std::string wert = textVar(t.var);
    if (!laesstDurch(textVar(t.modus), !leer(wert), beginntMit(feld(b, t.feld), wert))) return false;
  }
  const double sum = chck(varZahl("nSum"));
  return laesstDurch(textVar("bSum"), sum != 0, chck(zahl(b, "BETRAG")) == sum);
}

bool kstPflicht(const std::string& konto) {
  if (leer(konto)) return false;
  table::WorkArea& kto = satz::areaOf("KTO", "STOR_DEF");
  satz::KeepArea keep;
  const Value r = QXSEEK("KTO", 1, Value(pad(konto, 7)));
  if (r.isText() && r.text() == kEofMarker) return false;
  return feld(kto, "KONTONR") == pad(konto, 7) && feld(kto, "KST_JN") == "J";
}

std::string kontoArt(const std::string& konto) {
  table::WorkArea& kto = satz::areaOf("KTO", "STOR_DEF");
  satz::KeepArea keep;
  const Value r = QXSEEK("KTO", 1, Value(pad(konto, 7)));
  if (r.isText() && r.text() == kEofMarker) return {};
  return feld(kto, "KONTONR") == pad(konto, 7) ? feld(kto, "ART") : std::string();
}

void emaske(const std::string& name, const std::string& parameter = {}) {
  if (!lang::isFunction("QXEMASK")) {
    lang::setVariable("n_lkey", Value(27LL));
    return;
  }
  lang::callFunction("QXEMASK", {Value(name), Value(parameter)});
}

void meldungBox(const std::string& text) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
}

}  // namespace

int suchen() {
  table::WorkArea& b = buch();
  const int breite = satz::fieldLen(b, "SACHBE");
  if (leer(varText("cSach"))) lang::setVariable("cSach", Value(std::string(breite > 0 ? breite : 5, ' ')));
  // the mask runner tests a quit key with the blank after it
  emaske("FI STOR SUCHE", "/Q=27 /Q=-9 /Q=-8 ");
  const int taste = lkey();
  if (taste == 27) return 0;
  table::selectArea(b.number());
  if (taste == -8) {
    if (leer(varText("cSach"))) {
      // the first line of order 1 (QXSEEKB of the empty key would stand on
      // the last one)
      lang::setVariable("cSach", Value(""));
      b.setOrder(1);
      b.goTop();
    } else {
      QXSEEK("BUCH", 1, Value(varText("cSach")), Value(""), 1);
    }
  } else if (!b.eof()) {
    b.skip(1);
  }
  table::selectArea(b.number());
  for (; !b.eof(); b.skip(1))
    if (treffer(b)) return 10;
  frage("FALSCHE");
  return 0;
}

int aendern(std::uint32_t nRec) {
  table::WorkArea& b = buch();
  if (b.eof()) return startZeile(nRec);
  lang::PrivateScope scope;
  const bool mit2Text = b.fieldPos("BUCH_2TEXT") != 0;
  const bool okKtraeger = varWahr("tfKtraeger") && b.fieldPos("KTRAEGER") != 0;
  const bool mitKst2 = varText("cp_para").find("KST2=on") != std::string::npos && b.fieldPos("KST2") != 0;
  const std::string soll = feld(b, "SOLL"), haben = feld(b, "HABEN");
  lang::declarePrivate("cBuchText", Value(feld(b, "BUCH_TEXT")));
  lang::declarePrivate("cBuch2Text", Value(mit2Text ? feld(b, "BUCH_2TEXT") : std::string(30, ' ')));
  lang::declarePrivate("cSoll", Value(soll));
  lang::declarePrivate("cHaben", Value(haben));
  lang::declarePrivate("nBetrag", geldWert(zahl(b, "BETRAG")));
  lang::declarePrivate("cKST", Value(feld(b, "KST")));
  lang::declarePrivate("cKtraeger",
                       Value(okKtraeger ? feld(b, "KTRAEGER") : std::string(static_cast<std::size_t>(LaengeKTraeger()), ' ')));
  if (mitKst2) lang::declarePrivate("cKST2", Value(feld(b, "KST2")));
  lang::declarePrivate("OkSoll", Value(false));
  lang::declarePrivate("OkHaben", Value(false));
  lang::declarePrivate("OkBetrag", Value(false));
  lang::declarePrivate("okKtraeger", Value(okKtraeger));
  const bool pflicht = kstPflicht(soll) || kstPflicht(haben);
  lang::declarePrivate("OkKst", Value(pflicht));
  for (;;) {
    emaske("FI STOR AENDERN");
    if (lkey() == 27) return 0;
    const std::string kst = textVar("cKST");
    bool falsch = false;
    if (leer(kst) && pflicht) falsch = true;
    else if (!leer(kst) && !pflicht) falsch = true;
    else if (varWahr("OkSoll") && kontoArt(textVar("cSoll")) != "S") falsch = true;
    else if (varWahr("OkHaben") && kontoArt(textVar("cHaben")) != "S") falsch = true;
    else if (varWahr("OkBetrag") && varZahl("nBetrag") == 0 && zahl(b, "BETRAG") != 0) falsch = true;
    if (!falsch) break;
    frage("FALSCHE");
  }
  table::selectArea(b.number());
  QXGOTO("BUCH", nRec);
  if (!satzlock()) return startZeile(nRec);
  text(b, "BUCH_TEXT", textVar("cBuchText"));
  text(b, "KST", textVar("cKST"));
  if (mit2Text) text(b, "BUCH_2TEXT", textVar("cBuch2Text"));
  if (okKtraeger) text(b, "KTRAEGER", textVar("cKtraeger"));
  if (mitKst2) text(b, "KST2", textVar("cKST2"));
  updFibu(textutil::trim(feld(b, "PERIODE")) + ".PER", "A",
          "Buchung S " + pad(feld(b, "SOLL"), 7) + " H " + pad(feld(b, "HABEN"), 7) +
              lang::formatNumber(zahl(b, "BETRAG"), 12, 2));
  table::selectArea(b.number());
  b.unlock();
  b.commit();
  return startZeile(nRec);
}

int sepaSicht() {
  table::WorkArea& b = buch();
  if (b.eof() || feld(b, "BUCH_TEXT").rfind("SEPA", 0) != 0) {
    meldungBox("Nur f\x81r SEPA-Zahlungen m\x94glich!");
    return 0;
  }
  if (!lang::isFunction("Qxsepa_Archiv_Sicht")) {
    storno::ablehnen("Programmteil Qxsepa_Archiv_Sicht nicht vorhanden");
    meldungBox("Programmteil Qxsepa_Archiv_Sicht nicht vorhanden");
    return 0;
  }
  lang::callFunction("Qxsepa_Archiv_Sicht", {Value(feld(b, "BUCH_2TEXT").substr(0, 8))});
  return 0;
}

namespace {

// May the marked line be moved?  Only what the reversal removes with the
// line alone: both accounts, no open-item kind, no split payment, no
// cash-book booking.
bool verschiebbar(table::WorkArea& zwi, std::string& grund) {
  const std::string art = feld(zwi, "ART"), buchArt = feld(zwi, "BUCH_ART");
  static const std::string kOpArten =
      "KC,KB,DC,DB,DA,KA,DZ,KZ,DS,KS,DW,KW,DQ,KQ,DJ,LD,DH,DT,KR,KG,DR,DG,DO,KO,DU,DY,KU,KY,";
  if (leer(feld(zwi, "SOLL")) || leer(feld(zwi, "HABEN"))) grund = "ohne Soll- oder Habenkonto";
  else if (buchArt == "KAS") grund = "eine Kassenbuchung";
  else if (buchArt == "DS " || buchArt == "KS " || buchArt == "DSG") grund = "eine Split-Zahlung";
  else if (kOpArten.find(art + ",") != std::string::npos) grund = "eine Buchung offener Posten (" + art + ")";
  return grund.empty();
}

std::vector<std::uint32_t> zeilen(table::WorkArea& zwi) {
  std::vector<std::uint32_t> r;
  satz::KeepArea keep;
  table::selectArea(zwi.number());
  zwi.setOrder(0);
  for (zwi.goTop(); !zwi.eof(); zwi.skip(1))
    if (!zwi.deleted() && !leer(feld(zwi, "PERIODE"))) r.push_back(zwi.recno());
  return r;
}

// The journal line holds what its marker row holds (all fields but PERIODE).
bool wieMarkiert(table::WorkArea& b, table::WorkArea& zwi) {
  const std::uint64_t nr = storno::satzNummer(feld(zwi, "PERIODE"));
  if (nr == 0 || nr > b.lastRec()) return false;
  satz::KeepArea keep;
  const std::uint32_t vorher = b.recno();
  b.refresh();
  b.goTo(static_cast<std::uint32_t>(nr));
  bool gleich = true;
  for (int i = 1; i <= zwi.fieldCount() && gleich; ++i) {
    const std::string name = zwi.fieldName(i);
    if (name != "PERIODE" && b.fieldPos(name)) gleich = lang::valueExactEquals(zwi.get(i), b.get(name));
  }
  b.goTo(vorher);
  return gleich;
}

bool periodeOeffnen(const std::string& periode) {
  CLOSEPERIODE();
  return OPENPERIODE(std::atoi(periode.substr(0, 4).c_str()), std::atoi(periode.substr(4, 2).c_str()), periode) == 0;
}

}  // namespace

int verschieben() {
  table::WorkArea& zwi = *table::areaByAlias("ZWIBUCH");
  const std::string start = varText("cPeriodeStart");
  const std::vector<std::uint32_t> reihe = zeilen(zwi);

  // 0. everything the move needs, before anything is written
  for (const char* f : {"buchAdd", "QXSUCHE"})
    if (!lang::isFunction(f)) {
      storno::ablehnen(std::string("Programmteil ") + f + " nicht vorhanden");
      meldungBox(std::string("Programmteil ") + f + " nicht vorhanden");
      return 0;
    }
  for (std::uint32_t r : reihe) {
    table::selectArea(zwi.number());
    zwi.goTo(r);
    const std::uint64_t nr = storno::satzNummer(feld(zwi, "PERIODE"));
    std::string grund;
    if (!verschiebbar(zwi, grund)) {
    } else if (!wieMarkiert(buch(), zwi)) {
      grund = "seit der Markierung ge\x84ndert oder neu belegt";
    } else if (storno::entfernbar(nr) != 0) {
      grund = "nicht entfernbar";
    }
    if (!grund.empty()) {
      const std::string t = "Die Buchungszeile " + std::to_string(nr) + " ist " + grund + " und kann nicht verschoben werden.";
      storno::ablehnen(t);
      meldungBox(t);
      return 0;
    }
  }

  // 1.-3. the chosen period, not locked
  table::WorkArea& info = satz::areaOf("INFO", "STOR_DEF");
  QXSEEK("INFO", 1, Value("P0"), Value(""), 1);
  table::selectArea(info.number());
  lang::callFunction("QXSUCHE", {Value("FI BUCH PER"), Value("INFO")});
  if (lkey() == 27) return 0;
  if (info.eof() || feld(info, "ART") != "P0") return 0;
  if (!leer(feld(info, "TEXT"))) {
    frage("FI PER GESPERRT");
    return 0;
  }
  const std::string ziel = feld(info, "KEY1").substr(0, 6);
  const std::uint32_t zielSatz = info.recno();
  if (ziel == pad(start, 6)) {
    frage("FALSCHE");
    return 0;
  }

  // 4.-5. the chosen period's tables
  journalOrdnungAus();
  lang::setVariable("cPeriode", Value(ziel));
  if (!periodeOeffnen(ziel)) {
    frage("FALSCHE");
    lang::setVariable("cPeriode", Value(start));
    periodeOeffnen(start);
    journalOrdnungAn(varText("cZwiDatei"));
    return 0;
  }
  // 6. the register record takes the date of the move
  {
    satz::KeepArea keep;
    table::selectArea(info.number());
    info.goTo(zielSatz);
    if (satzlock()) {
      text(info, "TEXT5", datkurz(satz::publicText("cp_datum")));
      info.unlock();
      info.commit();
    }
  }

  // 7.-8. the lines posted in the chosen period, in the order of marking
  std::vector<std::uint32_t> kopiert;
  {
    lang::PrivateScope scope;
    std::string splitAlt;
    for (std::uint32_t r : reihe) {
      table::selectArea(zwi.number());
      zwi.goTo(r);
      const std::string split = feld(zwi, "SPLITNR");
      std::string splitNeu;
      if (!leer(split)) splitNeu = split == splitAlt ? varText("cSplitNr") : "START";
      splitAlt = split;
      lang::declarePrivate("cBuchArt", Value(feld(zwi, "BUCH_ART")));
      lang::declarePrivate("cBelNr", Value(feld(zwi, "BEL_NR")));
      lang::declarePrivate("cBelDat", Value(feld(zwi, "BEL_DAT")));
      lang::declarePrivate("cStSH", Value(feld(zwi, "ST_SH")));
      lang::declarePrivate("cRechNr", Value(feld(zwi, "RECH_NR")));
      lang::declarePrivate("cKST", Value(feld(zwi, "KST")));
      lang::declarePrivate("cSplitNr", Value(splitNeu));
      if (zwi.fieldPos("KST2")) lang::declarePrivate("cKST2", Value(feld(zwi, "KST2")));
      if (zwi.fieldPos("KTRAEGER")) lang::declarePrivate("cKTraeger", Value(feld(zwi, "KTRAEGER")));
      if (zwi.fieldPos("USTID")) lang::declarePrivate("cUStID", Value(feld(zwi, "USTID")));
      if (!lang::variableExists("cKTO_disp")) lang::declarePrivate("cKTO_disp", Value(std::string(7, ' ')));
      if (!lang::variableExists("nKTO_Summe")) lang::declarePrivate("nKTO_Summe", Value(0LL));
      const std::string buchText = pad(feld(zwi, "BUCH_TEXT"), 30) + textutil::rtrim(feld(zwi, "BUCH_2TEXT"));
      const Value ok = lang::callFunction(
          "buchAdd", {Value(feld(zwi, "ART")), Value(feld(zwi, "SOLL")), Value(feld(zwi, "HABEN")),
                      geldWert(zahl(zwi, "BETRAG")), Value(feld(zwi, "ST_SCHL")), geldWert(zahl(zwi, "ST_BETRAG")),
                      Value(textutil::rtrim(buchText)), Value(feld(zwi, "FW_KODE")), geldWert(zahl(zwi, "FW_BETRAG"))});
      if (!ok.isTrue()) {
        storno::ablehnen("Die Buchungszeile " + textutil::trim(feld(zwi, "PERIODE")) + " wurde nicht in die Periode " +
                         ziel + " gebucht; der Rest bleibt markiert.");
        break;
      }
      // the clerk and the entry time stay those of the booking
      table::WorkArea& b = buch();
      table::selectArea(b.number());
      if (satzlock()) {
        for (const char* f : {"SACHBE", "EIN_DAT", "EIN_UHR", "FIB_DAT", "BUCH_2TEXT"})
          if (b.fieldPos(f) && zwi.fieldPos(f)) b.put(f, zwi.get(f));
        b.unlock();
        b.commit();
      }
      kopiert.push_back(r);
    }
  }

  // 9.-10. back in the start period, the copied lines come out
  lang::setVariable("cPeriode", Value(start));
  periodeOeffnen(start);
  journalOrdnungAn(varText("cZwiDatei"));
  for (std::uint32_t r : kopiert) {
    table::selectArea(zwi.number());
    zwi.goTo(r);
    STOR_BUCH();
  }
  // 11.-13.
  frage("FI STOR HINWEIS");
  table::selectArea(zwi.number());
  if (kopiert.size() == reihe.size()) {
    zwi.orderListClear();
    zwi.zap();
  } else {
    zwi.orderListClear();
    zwi.pack();
  }
  zwiIndex(zwi);
  table::selectArea(buch().number());
  lang::setVariable("nVonMarker", Value(kopiert.size() == reihe.size() ? 0LL : 1LL));
  journalAnfang();
  return 10;
}

}  // namespace qx::fibu::stornoform
