// Foreign currencies (code-table kind "FW") and their dated exchange rates
// (QXKURS, alias KURS, order 1 FW_KODE + DESCEND(DATUM)).
//
// Every change and deletion of a rate is first written to the change log
// QXKURS.TXT in the company folder; when that line cannot be written the
// change is refused, so the log never misses one.  A rate row is complete
// with a date, a rate and a factor (the reciprocal): a new row that is not
// complete when its mask ends is removed again (with its log line); a
// changed row that the clerk emptied keeps its old values, and so does a
// row moved onto a day that already has a rate of the currency: one rate a
// day.  A rate of 0 is never divided by.
#include <cmath>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/stamm/definition/rahmen.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::definition {
namespace {

// A text variable (public or private) as text.
double nummer(table::WorkArea& a, const char* f) {
  Value v = a.get(f);
  return v.isNumber() ? v.asDouble() : 0;
}

table::WorkArea& kurs(std::string_view op) { return satz::areaOf("KURS", op); }

// The values of a row, to put back.
struct Zeile {
  std::string kode, datum, sachbe;
  double kurs = 0, faktor = 0;
};
Zeile lesen(table::WorkArea& a) {
  return {feld(a, "FW_KODE"), feld(a, "DATUM"), feld(a, "SACHBE"), nummer(a, "FW_KURS"), nummer(a, "FW_FAKTOR")};
}
void zurueck(table::WorkArea& a, const Zeile& z) {
  a.put("FW_KODE", Value(z.kode));
  a.put("DATUM", Value(z.datum));
  a.put("FW_KURS", Value(z.kurs));
  a.put("FW_FAKTOR", Value(z.faktor));
  a.put("SACHBE", Value(z.sachbe));
}

// One line of the change log before the row is changed or deleted; false
// (after a message) when it could not be written.
bool protokoll(table::WorkArea& a, const char* aktion) {
  const Value inhalt = lang::callFunction("SATZINHALT", {Value("KURS")});
  std::string nr = std::to_string(a.recno());
  if (nr.size() < 5) nr.insert(0, 5 - nr.size(), ' ');
  const std::string zeile = textVar("cp_datum") + " " + textVar("cp_sbnr") + aktion + nr +
                            (inhalt.isText() ? inhalt.text() : std::string()) + "\r\n";
  const std::string datei = textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "QXKURS.TXT";
  const Value ok = lang::callFunction("strfile", {Value(zeile), Value(datei), Value(true)});
  if (ok.isNumber() && ok.asInt() == 0) return true;  // strfile: 0 written completely
  meldung("Das \x8enderungsprotokoll QXKURS.TXT kann nicht geschrieben werden; der Kurs bleibt unver\x84ndert.");
  return false;
}

constexpr const char* kAendern = " \x8eNDERN ";
constexpr const char* kLoeschen = " L\x99SCH ";

bool vollstaendig(table::WorkArea& a) {
  return nummer(a, "FW_KURS") != 0 && nummer(a, "FW_FAKTOR") != 0 && !textutil::trim(feld(a, "DATUM")).empty();
}

// Another row of the code and date than the current one?
bool zweiterAmTag(table::WorkArea& a) {
  const std::string kode = feld(a, "FW_KODE"), datum = feld(a, "DATUM");
  const std::uint32_t selbst = a.recno();
  table::KeepArea keep;
  bool gefunden = false;
  const int ordnung = a.order();
  if (ordnung != 1) a.setOrder(1);
  if (a.seek(Value(kursSchluessel(kode, datum))))
    for (; !a.eof() && feld(a, "FW_KODE") == kode && feld(a, "DATUM") == datum; a.skip(1))
      if (a.recno() != selbst) gefunden = true;
  if (ordnung != 1) a.setOrder(ordnung);
  a.goTo(selbst);
  return gefunden;
}

constexpr const char* kUnvollstaendig = "Ein Kurs braucht Datum, Kurs und Faktor; der bisherige Kurs bleibt.";
constexpr const char* kSchonAmTag = "F\x81r diesen Tag gibt es schon einen Kurs der W\x84hrung.";

int neuOderAendern(bool neu) {
  table::WorkArea& a = kurs("DEF_KURS");
  Zeile alt;
  if (neu) {
    satzadd();
    a.put("DATUM", Value(lang::callFunction("datkurz", {Value(textVar("cp_datum"))})));
    a.put("FW_KODE", Value(textVar("cFw_Kode")));
    a.put("SACHBE", Value(textVar("cp_sbnr")));
  } else {
    if (a.eof()) return 7;
    if (!satzlock()) return 7;
    alt = lesen(a);
    if (!protokoll(a, kAendern)) {
      a.unlock();
      return 7;
    }
  }
  laufe("QXEMASK", {Value("FI DEF KURS"), Value("/ESC=on")});
  table::selectArea(a.number());
  const bool esc = lkey() == 27;
  if (nummer(a, "FW_KURS") == 0 && nummer(a, "FW_FAKTOR") != 0) a.put("FW_KURS", Value(1 / nummer(a, "FW_FAKTOR")));
  if (nummer(a, "FW_FAKTOR") == 0 && nummer(a, "FW_KURS") != 0) a.put("FW_FAKTOR", Value(1 / nummer(a, "FW_KURS")));
  std::string fehler;
  if (neu) {
    if (!esc && !vollstaendig(a)) fehler = kUnvollstaendig;
    else if (!esc && zweiterAmTag(a)) fehler = kSchonAmTag;
    if (esc || !fehler.empty()) {
      protokoll(a, kLoeschen);  // a row that never held a rate goes in any case
      delsatz();
    }
  } else if (esc) {
    zurueck(a, alt);
  } else if (!vollstaendig(a)) {
    fehler = kUnvollstaendig;
    zurueck(a, alt);
  } else if (zweiterAmTag(a)) {
    fehler = kSchonAmTag;
    zurueck(a, alt);
  }
  a.unlock();
  if (fehler == kUnvollstaendig && neu) fehler = "Ein Kurs braucht Datum, Kurs und Faktor; er wurde nicht gespeichert.";
  if (!fehler.empty()) meldung(fehler);
  return esc ? 0 : 7;
}

}  // namespace

int Def_Kurs(int nKey) {
  table::WorkArea& a = kurs("DEF_KURS");
  table::selectArea(a.number());
  int r = 7;
  if (nKey == 28 || nKey == -1) {
    r = neuOderAendern(nKey == 28);
  } else if (nKey == -4 && !a.eof()) {
    if (frage("LOESCHEN") == "JA" && satzlock()) {
      if (protokoll(a, kLoeschen)) delsatz();
      a.unlock();
    }
  }
  QXSEEK("KURS", 1, Value(textVar("cFw_Kode")));
  return r;
}

int NR_Z1KURS() {
  table::WorkArea& a = kurs("NR_Z1KURS");
  const double k = nummer(a, "FW_KURS");
  if (k != 0) a.put("FW_FAKTOR", Value(1 / k));
  return 3;
}

int Def_FW(int nKey) {
  table::WorkArea& a = info("DEF_FW");
  table::selectArea(a.number());
  if (nKey == 28 || nKey == -1) {
    const bool neu = nKey == 28;
    if (!neu && a.eof()) return 1;
    if (neu) satzadd();
    else if (!satzlock()) return 1;
    const std::string altKey = feld(a, "KEY1"), altEinheit = feld(a, "TEXT2");
    a.put("ART", Value("FW"));
    lang::PrivateScope scope;
    lang::declarePrivate("cFwGew", Value(pad(teil(feld(a, "TEXT3"), 1, 7), 7)));
    lang::declarePrivate("cFwVerl", Value(pad(teil(feld(a, "TEXT4"), 1, 7), 7)));
    lang::declarePrivate("nFwEinheit", Value(zahl(feld(a, "TEXT2"))));
    laufe("QXEMASK", {Value("FI DEF FW"), Value("/ESC=on")});
    table::selectArea(a.number());
    if (lkey() != 27) {
      const std::string kode = teil(feld(a, "KEY1"), 1, 3);
      double einheit = varZahl("nFwEinheit");
      if (einheit == 0) einheit = 1;
      const auto einheitText = einheit > 0 && einheit == std::floor(einheit) ? zahlText(einheit, 4, 0) : std::nullopt;
      std::string fehler;
      if (textutil::trim(kode).empty()) fehler = kLeererKode;
      else if (andererSatz(a, "FW" + kode, a.recno())) fehler = kDoppelt;
      else if (!einheitText) fehler = "Die Einheit ist eine ganze Zahl von 1 bis 9999.";
      if (fehler.empty()) {
        a.put("TEXT3", Value(pad(textutil::trim(textVar("cFwGew")), 7)));
        a.put("TEXT4", Value(pad(textutil::trim(textVar("cFwVerl")), 7)));
        a.put("TEXT2", Value(*einheitText));
      } else if (neu) {
        delsatz();
      } else {
        a.put("KEY1", Value(altKey));
        a.put("TEXT2", Value(altEinheit));
      }
      if (!fehler.empty()) {
        a.unlock();
        meldung(fehler);
        table::selectArea(a.number());
        return 1;
      }
    }
    a.unlock();
  } else if (nKey == -4 && !a.eof()) {
    if (frage("LOESCHEN") == "JA" && satzlock()) {
      delsatz();
      a.unlock();
    }
  } else if (nKey == -6 && !a.eof() && feld(a, "ART") == "FW") {
    lang::PrivateScope scope;
    const std::string kode = pad(teil(feld(a, "KEY1"), 1, 3), 3);
    double einheit = zahl(feld(a, "TEXT2"));
    lang::declarePrivate("cFw_Kode", Value(kode));
    lang::declarePrivate("nFwEinheit", Value(einheit == 0 ? 1.0 : einheit));
    table::selectArea(kurs("DEF_FW").number());
    QXSEEK("KURS", 1, Value(kode));
    laufe("QXSUCHE", {Value("Z1 FW KURSE"), Value("KURS")});
  } else if (nKey == -8) {
    table::WorkArea& s = satz::areaOf("SYSDAT", "DEF_FW");
    table::selectArea(s.number());
    if (satzlock()) {
      laufe("QXEMASK", {Value("FI DEF HAUSW"), Value("/ESC=on")});
      s.unlock();
    }
  }
  table::selectArea(a.number());
  return 1;
}

void QxDefinitionFremdWaehrung() {
  codeListe("QXDEFINITIONFREMDWAEHRUNG", "FW", "FI DEF FW");
}

}  // namespace qx::fibu::definition

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
namespace d = qx::fibu::definition;
}  // namespace

QX_FUNCTION(QxDefinitionFremdWaehrung) {
  d::QxDefinitionFremdWaehrung();
  return {};
}
QX_FUNCTION(Def_FW) { return Value(d::Def_FW(intOr(args[0], 0))); }
QX_FUNCTION(Def_Kurs) { return Value(d::Def_Kurs(intOr(args[0], 0))); }
QX_FUNCTION(NR_Z1KURS) { return Value(d::NR_Z1KURS()); }
