// The common frame of the code-table dialogs: see rahmen.h.
#include "qxfibu/stamm/definition/rahmen.h"

#include <cstdlib>

#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::definition {


// Supplies the steps that the code dialogs share: text and number helpers, entry and deletion of a
// code under its record lock, and a print range walked record by record. The record functions
// satzadd, satzlock and delsatz take no area, so the table must be the selected one when they run.
// Masks, lists and questions are called by name and report back through the last key or a returned
// text.
std::string teil(std::string_view s, std::size_t von, std::size_t n) {
  if (von == 0 || von > s.size()) return {};
  return std::string(s.substr(von - 1, n));
}


// STR fills the width with asterisks when the number does not fit: 12345 in width 4 gives "****"
// and so nothing, while 1 gives "   1". The length check keeps a packed field from shifting the
// ones behind it.
std::optional<std::string> zahlText(double n, int width, int dec) {
  const Value v = lang::callFunction("STR", {Value(n), Value(width), Value(dec)});
  if (!v.isText() || v.text().find('*') != std::string::npos || static_cast<int>(v.text().size()) != width)
    return std::nullopt;
  return v.text();
}

double zahl(std::string_view s) {
  const Value v = lang::callFunction("VAL", {Value(std::string(s))});
  return v.isNumber() ? v.asDouble() : 0;
}

table::WorkArea& info(std::string_view operation) { return satz::areaOf("INFO", operation); }


// Declared public when missing, so the key outlives this call and the caller can read it.
void setLkey(int n) {
  if (lang::variableExists("n_lkey")) lang::setVariable("n_lkey", Value(n));
  else lang::declarePublic("n_lkey", Value(n));
}

Value laufe(const char* name, std::initializer_list<Value> args) { return lang::callFunction(name, args); }

void codeListe(std::string_view operation, const char* art, const char* liste) {
  table::selectArea(info(operation).number());
  QXSEEK("INFO", 1, Value(art), Value(""), 1);
  laufe("QXSUCHE", {Value(liste), Value("INFO")});
}

// An answer that is not text becomes empty, so a caller that compares with "JA" takes it as a no.
std::string frage(const char* maske) {
  const Value a = lang::callFunction("QXMENU", {Value(maske)});
  return a.isText() ? textutil::trim(a.text()) : std::string();
}

void meldung(const std::string& text) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
}

std::string bild(table::WorkArea& a) {
  std::string s;
  for (int i = 1; i <= a.fieldCount(); ++i) {
    const Value v = a.get(i);
    s += v.isText() ? v.text() : v.isNumber() ? std::to_string(v.asDouble()) : std::string(v.isTrue() ? "T" : "F");
    // The separator keeps field limits visible: "ab" and "c" must not give the same text as "a"
    // and "bc".
    s += '\x1f';
  }
  return s;
}

bool andererSatz(table::WorkArea& a, const std::string& schluessel, std::uint32_t selbst) {
  table::KeepArea keep;
  // 0 stands for the end of the table, so that goTo below can restore that state as well.
  const std::uint32_t vorher = a.eof() ? 0 : a.recno();
  const int ordnung = a.order();
  if (ordnung != 1) a.setOrder(1);
  bool gefunden = false;
  if (a.seek(Value(schluessel)) && !a.eof()) {
    // Order 1 keeps equal beginnings together, so the first key that differs ends the search. The
    // comparison is by prefix: "KO50" without its padding would also match "KO500".
    for (; !a.eof(); a.skip(1)) {
      const std::string k = feld(a, "ART") + feld(a, "KEY1") + feld(a, "KEY2");
      if (k.compare(0, schluessel.size(), schluessel) != 0) break;
      if (a.recno() != selbst) {
        gefunden = true;
        break;
      }
    }
  }
  if (ordnung != 1) a.setOrder(ordnung);
  a.goTo(vorher);
  return gefunden;
}

int kodeNeuOderAendern(table::WorkArea& a, const char* art, const char* maske, bool neu) {
  if (neu) {
    satzadd();
    a.put("ART", Value(art));
    // Released here because new and existing records both take their lock below.
    a.unlock();
  } else if (a.eof() || feld(a, "ART") != art) {
    return 1;
  }
  table::selectArea(a.number());
  if (!satzlock()) return 1;
  // The mask writes straight into the record, so the old code must be read before it opens.
  const std::string alt = feld(a, "KEY1");
  laufe("QXEMASK", {Value(maske), Value("/ESC=on")});
  // The mask may leave another area selected, and delsatz works without being told which.
  table::selectArea(a.number());
  std::string fehler;
  if (lkey() != 27) {
    const std::string kode = feld(a, "KEY1");
    if (textutil::trim(kode).empty()) fehler = kLeererKode;
    else if (andererSatz(a, art + kode, a.recno())) fehler = kDoppelt;
    if (!fehler.empty()) {
      if (neu) delsatz();
      else a.put("KEY1", Value(alt));
    }
  }
  // Unlocked before the message, so other clerks do not wait while the box stands open.
  a.unlock();
  if (!fehler.empty()) meldung(fehler);
  return 1;
}

bool kodeLoeschen(table::WorkArea& a, const char* art) {
  // The order matters: the question comes only for a record of the kind, and the lock only after
  // "JA", so none is held while the clerk decides.
  if (a.eof() || feld(a, "ART") != art || frage("LOESCHEN") != "JA" || !satzlock()) return false;
  delsatz();
  a.unlock();
  return true;
}

void KodeBereich::setzen(int n, const std::string& vonText, const std::string& bisText) {
  aktiv = true;
  laenge = n;
  // An empty `von` switches the range off in passt, even when `bis` was typed.
  von = textutil::trim(vonText).empty() ? std::string() : pad(vonText, static_cast<std::size_t>(n));
  bis = textutil::trim(bisText).empty() ? von : pad(bisText, static_cast<std::size_t>(n));
}

bool KodeBereich::passt(table::WorkArea& a) const {
  if (feld(a, "ART") != art) return false;
  if (!von.empty()) {
    // Codes compare as padded text, not as numbers: from "100 " to "200 " the code "1500" is
    // inside and "99" is outside.
    const std::string k = pad(teil(feld(a, "KEY1"), 1, static_cast<std::size_t>(laenge)), static_cast<std::size_t>(laenge));
    if (k < von || k > bis) return false;
  }
  const bool inaktiv = feld(a, "TEXT") == "N";
  if (aktivitaet == "A" && inaktiv) return false;
  if (aktivitaet == "I" && !inaktiv) return false;
  return true;
}

bool KodeBereich::weiter(table::WorkArea& a, bool vonOben) const {
  if (vonOben) a.goTop();
  else if (!a.eof()) a.skip(1);
  // Records outside the range are skipped rather than ending the walk, so it does not depend on
  // the table's order.
  for (; !a.eof(); a.skip(1))
    if (passt(a)) return true;
  return false;
}

void kodeListeDrucken(table::WorkArea& a, KodeBereich& bereich, const std::string& kurz, int laenge,
                      bool mitAktivitaet) {
  lang::PrivateScope scope;
  const std::string von = "c" + kurz + "Von", bis = "c" + kurz + "Bis";
  const std::string liste = "QXLISTEDEFINITION" + kurz + ".INI";
  lang::declarePrivate(von, Value(std::string(static_cast<std::size_t>(laenge), ' ')));
  lang::declarePrivate(bis, Value(std::string(static_cast<std::size_t>(laenge), ' ')));
  if (mitAktivitaet) {
    lang::declarePrivate("okAktiv", Value(" "));
    lang::declarePrivate("nLenKst", Value(laenge));
  }
  laufe("QXEMASK", {Value("FI DEF " + kurz + " DRU"), Value("/Q=27 /Q=-9 /Q=-3 /Q=-2 /Q=-5")});
  // Kept at once, since later calls can change the last key. Any key not handled below prints
  // nothing.
  const int k = lkey();
  if (k == -2) {
    laufe("LiLaDruck", {Value(liste), Value("/DESIGNER")});
  } else if (k == -3 || k == -5) {
    table::selectArea(a.number());
    bereich.setzen(laenge, textVar(von), textVar(bis));
    if (mitAktivitaet)
      bereich.aktivitaet = textutil::trim(lang::callFunction("UPPER", {Value(textVar("okAktiv"))}).text());
    // Puts INFO on the first matching record before the print starts; `bereich` belongs to the
    // caller and must live on for the following steps.
    bereich.weiter(a, true);
    laufe("LiLaDruck", {Value(liste), Value(k == -3 ? "/START /EXCEL" : "")});
    a.clearFilter();
  }
}

}  // namespace qx::fibu::definition
