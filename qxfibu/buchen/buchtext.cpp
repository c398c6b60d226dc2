// The booking form's callbacks of the tax key after input
// (Buch_NR_Steuer: the lookup on F7, an unknown key reported and
// accepted), the tax line (DispSteuer), the two booking texts (a stored
// text chosen on F7 or a short code expanded; Enter on the last text field
// saves the booking) and the booking-text list's buttons (EIN_BTEXT).
#include <algorithm>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"

namespace qx::fibu {

using namespace buchen;

namespace {

Value rufe(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}
void setLkey(int k) { lang::setVariable("n_lkey", Value(k)); }

// The stored texts of the booking-text record INFO stands on.
void texteUebernehmen() {
  table::WorkArea& info = satz::areaOf("INFO", "BUCH_NR_BTEXT");
  lang::setVariable("cBuchText", Value(pad(feld(info, "TEXT1"), 30)));
  if (OK_2BTEXT() == 0) lang::setVariable("c2BuchText", Value(pad(feld(info, "TEXT2"), 30)));
}

// The booking's save from a text field: the element to go to next.
Value speichern() { return Buch_PBSave(false); }

}  // namespace

int Buch_NR_Steuer() {
  if (lkey() == -6) {
    lang::callFunction("ST_GET", {Value("cSteuer"), Value(varText("cStArt"))});
    setLkey(0);
    rufe("Buch_EmaskReFresh");
    return 0;
  }
  const std::string st = varText("cSteuer");
  // the key of the code under the booking's tax kind (a code may be
  // defined once per kind)
  if (!leerWeiss(st) && !steuerSuchenFuer(st, varText("cStArt"))) {
    // refused: the message names the key, the field keeps the focus (a
    // voucher number typed ahead into it is never taken as a key)
    {
      lang::PrivateScope meldung;
      lang::declarePrivate("cFalscheSt", Value(st));  // the key the message names
      rufe("QXMENU", {Value("FI FALSCHE ST")});
    }
    rufe("Buch_EmaskReFresh");
    return 2;
  }
  rufe("Buch_EmaskReFresh");
  setLkey(0);
  return 0;
}

std::string DispSteuer() {
  // an unknown key carries no tax (the line never shows another key's rate)
  const std::string schl = varText("cSteuer");
  if (!leerWeiss(schl) && !steuerSuchenFuer(schl, varText("cStArt"))) {
    lang::setVariable("nStBetrag", geldWert(0));
    return std::string(50, ' ');
  }
  const double st = chck(ErmSteuer(schl, varZahl("nBetrag"), varText("cStArt")));
  lang::setVariable("nStBetrag", geldWert(st));
  if (st == 0) return std::string(50, ' ');
  table::WorkArea& info = satz::areaOf("INFO", "DISPSTEUER");
  // In the form's German number format, as the amounts beside it.
  std::string satz = textutil::rtrim(feld(info, "TEXT1"));
  std::replace(satz.begin(), satz.end(), '.', ',');
  return pad(feld(info, "TEXT2"), 13) + DZ(st, 10, 2) + " " + satz + " %";
}

int OK_2BTEXT() {
  table::WorkArea* buch = table::areaByAlias("BUCH");
  return buch && buch->fieldPos("BUCH_2TEXT") ? 0 : 2;
}

Value BUCH_NR_BTEXT() {
  const int k = lkey();
  bool gewaehlt = false;
  if (k == -6) {
    QXSEEK("INFO", 1, Value("TT"), Value(""));
    if (lang::isFunction("QXSUCHE")) lang::callFunction("QXSUCHE", {Value("FI BUCH TEXT"), Value("INFO")});
    else setLkey(27);
    if (lkey() != 27) {
      setLkey(0);
      texteUebernehmen();
      gewaehlt = true;
    }
  } else if (k == 13) {
    const std::string t = textutil::rtrim(varText("cBuchText"));
    if (!t.empty() && t.size() <= 10) {
      table::WorkArea& info = satz::areaOf("INFO", "BUCH_NR_BTEXT");
      const std::string key = "TT" + pad(t, static_cast<std::size_t>(satz::fieldLen(info, "KEY1")));
      QXSEEK("INFO", 1, Value(key), Value(""));
      if (!info.eof() && feld(info, "ART") + feld(info, "KEY1") == key) texteUebernehmen();
    }
  }
  rufe("Projekt_RefreshObjekt", {Value::array({Value("EMASK-BUCHTEXT2")})});
  Value ergebnis(0);
  if (k == 13 && !gewaehlt && OK_2BTEXT() != 0) ergebnis = speichern();
  setLkey(0);
  return ergebnis;
}

Value BUCH_NR_2BTEXT() {
  if (lkey() == 13) return speichern();
  setLkey(0);
  return Value(0);
}

// The booking-text list's buttons.  The mask "FI BUCH TEXT" edits the
// privates cBtKurz, cBtText1 and cBtText2; the record is appended or
// locked only to write them once the mask was left with a save, so no lock
// is held while the mask waits for the clerk (Esc on a new text leaves no
// record behind).
int EIN_BTEXT(const Value& taste) {
  table::WorkArea& info = satz::areaOf("INFO", "EIN_BTEXT");
  table::selectArea(info.number());
  const int k = taste.isNumber() ? static_cast<int>(taste.asInt()) : 0;
  if (k == -4) {
    if (info.eof() || !satzlock()) return 1;
    delsatz();
    info.unlock();
    return 1;
  }
  if (k != 28 && k != -1) return 0;
  if (k == -1 && info.eof()) return 6;
  const std::uint32_t satzNr = info.recno();
  const bool neu = k == 28;
  lang::PrivateScope scope;
  lang::declarePrivate("cBtKurz", Value(pad(neu ? std::string() : feld(info, "KEY1"), 10)));
  lang::declarePrivate("cBtText1", Value(pad(neu ? std::string() : feld(info, "TEXT1"), 30)));
  lang::declarePrivate("cBtText2", Value(pad(neu ? std::string() : feld(info, "TEXT2"), 30)));
  setLkey(0);
  rufe("QXEMASK", {Value("FI BUCH TEXT"), Value("/ESC=on")});
  table::selectArea(info.number());
  const bool esc = lkey() == 27 || !lang::isFunction("QXEMASK");
  setLkey(0);
  if (esc) {
    if (!neu) info.goTo(satzNr);
    return 6;
  }
  if (neu) {
    if (!satzadd()) return 6;
    text(info, "ART", "TT");
  } else {
    info.goTo(satzNr);
    if (!satzlock()) return 6;
  }
  text(info, "KEY1", varText("cBtKurz"));
  text(info, "TEXT1", varText("cBtText1"));
  text(info, "TEXT2", varText("cBtText2"));
  info.flush();
  info.unlock();
  return 6;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
}  // namespace

QX_FUNCTION(Buch_NR_Steuer) { return Value(qx::fibu::Buch_NR_Steuer()); }
QX_FUNCTION(DispSteuer) { return Value(qx::fibu::DispSteuer()); }
QX_FUNCTION(OK_2BTEXT) { return Value(qx::fibu::OK_2BTEXT()); }
QX_FUNCTION(BUCH_NR_BTEXT) { return qx::fibu::BUCH_NR_BTEXT(); }
QX_FUNCTION(BUCH_NR_2BTEXT) { return qx::fibu::BUCH_NR_2BTEXT(); }
QX_FUNCTION(EIN_BTEXT) { return Value(qx::fibu::EIN_BTEXT(args[0])); }
