// One-time addresses of the open items of collective accounts and the view
// of one open item.
//
// A collective account (QXKTO SAMMEL = "J") carries many occasional partners;
// each of its open items points through SAMMKENN at its own address with
// bank details in QXSAMM (alias SAMM).  QxSammel says whether the company
// uses collective accounts at all.  RGSamm_adressen asks for the address
// of an item in the classic mask "FI SAMM ADR" (its search-code field runs
// RGSamm_Suchk) and returns the identifier the caller stores; a stored
// address is changed only by RGSamm_Aendern (mask "FI SAMM ADR 2", called
// from the address list).  RGSICHT shows one open item and runs the choice
// that follows it: the one-time address, the outside voucher number (mask
// "FI RG FREMDB") or the payment terms (form QxFib_RG_ZKond.MSK).
//
// Locks: a SAMM record is locked only while it is written; the open item
// only while its new identifier or outside number is written, never while
// a mask waits for the clerk.  A new search code is looked for once more
// under the table's creation lock before it is written, so two clerks
// typing the same new code make one address.
#include <cstdio>
#include <memory>
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "basics/masken/classic/emaske.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/updfibu.h"

namespace qx::fibu {

using namespace buchen;

namespace sammel {

// The address fields and the private variables the masks edit them in.
struct Adressfeld {
  const char* feld;
  const char* variable;
};
constexpr Adressfeld kFelder[] = {
    {"SUCHKODE", "cSuchkode"}, {"NAME1", "cName1"},         {"NAME2", "cName2"},       {"STRASSE", "cStrasse"},
    {"PLZORT", "cPlzort"},     {"BLZ", "cBlz"},             {"BANKKONTO", "cBankkonto"}, {"BANKNAME", "cBankname"},
    {"IBAN", "cIban"},         {"BIC", "cBic"},             {"LAND_KBEZ", "cLand_KBez"}, {"LAND_ISO", "cLand_ISO"},
};

void setLkey(int k) { lang::setVariable("n_lkey", Value(k)); }

table::WorkArea& samm(const char* wer) { return satz::areaOf("SAMM", wer); }

std::size_t breite(table::WorkArea& a, const char* f) {
  const int n = satz::fieldLen(a, f);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// The privates of an address edit, declared in the caller's scope.
void deklarieren() {
  for (const Adressfeld& f : kFelder) lang::declarePrivate(f.variable, Value(""));
  lang::declarePrivate("cSammKenn", Value(""));
  lang::declarePrivate("tfSammEingabe", Value(false));
}

// The address fields into the privates: from the record SAMM stands on,
// blank (at the width of each field) when it stands at its end.
void laden(table::WorkArea& s, bool ausSatz) {
  for (const Adressfeld& f : kFelder)
    if (f.variable != std::string_view("cSuchkode"))
      lang::setVariable(f.variable, Value(pad(ausSatz && !s.eof() ? feld(s, f.feld) : std::string(), breite(s, f.feld))));
  lang::setVariable("cSammKenn", Value(pad(ausSatz && !s.eof() ? feld(s, "KENNUNG") : std::string(), breite(s, "KENNUNG"))));
}

void ladenMitCode(table::WorkArea& s) {
  lang::setVariable("cSuchkode", Value(pad(s.eof() ? std::string() : feld(s, "SUCHKODE"), breite(s, "SUCHKODE"))));
  laden(s, true);
}

// The required fields: search code, name, bank code, account and bank name.
bool vollstaendig() {
  for (const char* v : {"cSuchkode", "cName1", "cBankkonto", "cBankname", "cBlz"})
    if (leerWeiss(varText(v))) return false;
  return true;
}

// An IBAN given with the address must be one.
bool ibanGueltig() {
  const std::string iban = textutil::trim(varText("cIban"));
  return iban.empty() || !lang::isFunction("IsValidIBAN") || lang::callFunction("IsValidIBAN", {Value(iban)}).isTrue();
}

void falsch() {
  if (lang::isFunction("QXMENU")) lang::callFunction("QXMENU", {Value("FALSCHE")});
}

// A classic mask with Esc allowed.
void emaske(const char* name) {
  classic::QXEMASK(name, "/ESC=on");
}

// Is SAMM (order 2) on the record of exactly this search code?
bool codeSuchen(table::WorkArea& s, const std::string& code) {
  if (s.order() != 2) s.setOrder(2);
  const std::string key = pad(code, breite(s, "SUCHKODE"));
  return s.seek(Value(key)) && !s.eof() && feld(s, "SUCHKODE") == key;
}

// Is SAMM (order 1) on the record of exactly this identifier?
bool kennungSuchen(table::WorkArea& s, const std::string& kenn) {
  if (s.order() != 1) s.setOrder(1);
  const std::string key = pad(textutil::trim(kenn), breite(s, "KENNUNG"));
  return !leerWeiss(kenn) && s.seek(Value(key)) && !s.eof() && feld(s, "KENNUNG") == key;
}

std::string heute() { return datkurz(satz::publicText("cp_datum")); }

// The record number with six digits, then the seconds and the minutes of now.
std::string neueKennung(std::uint32_t satzNr) {
  const std::string zeit = satz::timeNow();  // HH:MM:SS
  char nr[16];
  std::snprintf(nr, sizeof nr, "%06u", satzNr % 1000000u);
  return std::string(nr) + (zeit.size() >= 8 ? zeit.substr(6, 2) + zeit.substr(3, 2) : std::string("0000"));
}

// Is there a stored address of the privates' search code?  Looked for
// once more under the table's creation lock, with file and indexes read
// afresh; the lock is held by `sperre` until the new record is written.
bool codeDa(table::WorkArea& s, const std::string& code, std::unique_ptr<ErstellSperre>& sperre) {
  if (codeSuchen(s, code)) return true;
  sperre = std::make_unique<ErstellSperre>(s);
  s.refresh();
  for (int o = 1; o <= 2; ++o)
    if (table::NtxIndex* i = s.index(o)) i->refresh();
  return codeSuchen(s, code);
}

// Writes the address of the privates as a new record (the reserved blank
// record while it is still blank) or uses the stored record of the same
// code, noting its last use; the record's identifier.
std::string speichern(table::WorkArea& s, std::uint32_t reserviert) {
  std::unique_ptr<ErstellSperre> sperre;
  if (codeDa(s, varText("cSuchkode"), sperre)) {
    if (satzlock()) {
      text(s, "ZULETZT", heute());
      s.flush();
      s.unlock();
    }
    return feld(s, "KENNUNG");
  }
  bool frei = false;
  if (reserviert != 0 && reserviert <= s.lastRec()) {
    s.goTo(reserviert);
    frei = leerWeiss(feld(s, "SUCHKODE")) && leerWeiss(feld(s, "KENNUNG")) && satzlock();
  }
  if (!frei) satzadd();
  for (const Adressfeld& f : kFelder) text(s, f.feld, varText(f.variable));
  text(s, "ZUGANG", heute());
  text(s, "ZULETZT", heute());
  if (leerWeiss(feld(s, "KENNUNG"))) text(s, "KENNUNG", neueKennung(s.recno()));
  s.flush();
  s.unlock();
  return feld(s, "KENNUNG");
}

}  // namespace sammel

using namespace sammel;

bool QxSammel() {
  if (satz::publicText("cp_para").find("SAMMELKONTO=on") != std::string::npos) return true;
  return Qxfile(satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "QXSAMMEL.OK");
}

Value RGSamm_adressen(const Value& cKenn) {
  const Value kenn = cKenn.isText() ? cKenn : Value("");
  const int vorher = table::currentAreaNumber();
  table::WorkArea& s = samm("RGSAMM_ADRESSEN");
  table::selectArea(s.number());
  lang::PrivateScope scope;
  deklarieren();
  std::uint32_t reserviert = 0;
  if (!kennungSuchen(s, kenn.text())) {
    // a blank record reserved for a new address; left blank (deleted) when none is entered
    satzadd();
    s.unlock();
    reserviert = s.recno();
  }
  ladenMitCode(s);
  lang::setVariable("tfSammEingabe", Value(leerWeiss(feld(s, "SUCHKODE"))));
  Value ergebnis = kenn;
  for (;;) {
    emaske("FI SAMM ADR");
    table::selectArea(s.number());
    if (lkey() == 27) break;
    if (!vollstaendig()) {
      if (leerWeiss(varText("cSuchkode"))) {
        ergebnis = Value("");
        break;
      }
      falsch();
      continue;
    }
    if (!ibanGueltig()) {
      falsch();
      continue;
    }
    ergebnis = Value(speichern(s, reserviert));
    break;
  }
  setLkey(0);
  table::selectArea(vorher);
  return ergebnis;
}

int RGSamm_Suchk() {
  const int taste = lkey();
  table::WorkArea& s = samm("RGSAMM_SUCHK");
  table::selectArea(s.number());
  std::string code = varText("cSuchkode");
  if (taste == -6) {
    if (s.order() != 2) s.setOrder(2);
    const std::string teil = textutil::trim(code);
    if (!teil.empty()) s.seek(Value(teil), true);
    if (s.eof() || teil.empty() || s.lastRec() < 100) {
      // the first address: the blank (deleted) records sort before every code
      s.goTop();
      while (!s.eof() && leerWeiss(feld(s, "SUCHKODE"))) s.skip(1);
    }
    if (lang::isFunction("QXSUCHE")) lang::callFunction("QXSUCHE", {Value("FI SAMM ADR"), Value("SAMM")});
    else setLkey(27);
    table::selectArea(s.number());
    if (lkey() != 27 && !s.eof()) {
      code = feld(s, "SUCHKODE");
      lang::setVariable("cSuchkode", Value(code));
    }
  }
  if (leerWeiss(code)) return taste == -6 ? 2 : 9;
  const bool gefunden = codeSuchen(s, code);
  lang::setVariable("tfSammEingabe", Value(!gefunden));
  laden(s, gefunden);
  return 3;
}

int RGSamm_Aendern() {
  table::WorkArea& s = samm("RGSAMM_AENDERN");
  table::selectArea(s.number());
  if (s.eof() || leerWeiss(feld(s, "SUCHKODE"))) {
    falsch();
    return 0;
  }
  const std::uint32_t satzNr = s.recno();
  lang::PrivateScope scope;
  deklarieren();
  ladenMitCode(s);
  lang::setVariable("tfSammEingabe", Value(true));
  emaske("FI SAMM ADR 2");
  table::selectArea(s.number());
  const bool esc = lkey() == 27;
  setLkey(0);
  if (esc || !vollstaendig() || !ibanGueltig()) {
    s.goTo(satzNr);
    falsch();
    return 0;
  }
  // the search code stays unique among the addresses
  const std::string code = varText("cSuchkode");
  if (codeSuchen(s, code) && s.recno() != satzNr) {
    s.goTo(satzNr);
    falsch();
    return 0;
  }
  s.goTo(satzNr);
  if (!satzlock()) return 0;
  for (const Adressfeld& f : kFelder) text(s, f.feld, varText(f.variable));
  s.flush();
  s.unlock();
  return 0;
}

void RGSICHT(int nModus) {
  const bool aendern = nModus == 0;
  table::WorkArea& kto = satz::areaOf("KTO", "RGSICHT");
  table::WorkArea& rech = satz::areaOf("RECH", "RGSICHT");
  const std::uint32_t ktoSatz = kto.recno();
  const int ktoOrdnung = kto.order();
  lang::PrivateScope scope;
  lang::declarePrivate("cWahl", Value(""));
  lang::declarePrivate("nRGSichtModus", Value(nModus));
  const std::uint32_t rg = rech.recno();
  const bool daPosten = !rech.eof();
  if (kto.order() != 1) kto.setOrder(1);
  const bool sammelKonto = daPosten && kto.seek(Value(pad(feld(rech, "KONTONR"), 7))) && !kto.eof() &&
                           feld(kto, "KONTONR") == pad(feld(rech, "KONTONR"), 7) && feld(kto, "SAMMEL") == "J";
  if (sammelKonto) {
    table::WorkArea& s = samm("RGSICHT");
    kennungSuchen(s, feld(rech, "SAMMKENN"));
    Value wahl = lang::isFunction("QXMENU") ? lang::callFunction("QXMENU", {Value("FI RG SAMM")}) : Value("X");
    lang::setVariable("cWahl", wahl.isText() ? Value(textutil::trim(wahl.text())) : Value("X"));
  } else if (Qxfile("QxFib_RG_Sicht.MSK")) {
    forms::QXPROJEKT(Value("QxFib_RG_Sicht.MSK"));
  } else {
    QxError("Datei QxFib_RG_Sicht.MSK nicht vorhanden !");
    lang::setVariable("cWahl", Value("X"));
  }
  const std::string wahl = textutil::trim(varText("cWahl"));
  if (daPosten && (wahl == "S" || wahl == "F" || wahl.empty())) {
    const int vorher = table::currentAreaNumber();
    table::selectArea(rech.number());
    rech.goTo(rg);
    // the item is written under its lock only for the moment of the write
    auto schreiben = [&](const char* name, const Value& wert) {
      rech.goTo(rg);
      if (!satzlock()) return;
      rech.put(name, wert);
      updFibu("QXRECH.DBF", "A", "Rg./Gut " + feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " + feld(rech, "KONTONR"));
      rech.flush();
      rech.unlock();
    };
    if (wahl == "S") {
      if (aendern) {
        const Value neu = RGSamm_adressen(rech.get("SAMMKENN"));
        if (!(neu.isText() && pad(neu.text(), breite(rech, "SAMMKENN")) == feld(rech, "SAMMKENN")))
          schreiben("SAMMKENN", Value(pad(neu.isText() ? neu.text() : std::string(), breite(rech, "SAMMKENN"))));
      }
    } else if (wahl.empty()) {
      const char* form = "QxFib_RG_ZKond.MSK";
      forms::QXPROJEKT(Value(form));  // a missing mask it reports itself
    } else {
      lang::declarePrivate("cFremdNr", Value(feld(rech, "FREMDNR")));
      emaske("FI RG FREMDB");
      if (aendern && lkey() != 27) schreiben("FREMDNR", Value(varText("cFremdNr")));
    }
    rech.goTo(rg);
    table::selectArea(vorher);
  }
  if (kto.order() != ktoOrdnung) kto.setOrder(ktoOrdnung);
  kto.goTo(ktoSatz);
  setLkey(0);
}

// A field of the item the view stands on, for the bindings ("Fct=") of the
// view's payment-terms form: stored (under the item's lock for the write,
// as RgZkFeld does) only in the view's change mode; in view mode the
// value the clerk typed is dropped.
Value RgSichtFeld(std::string_view name) {
  if (varZahl("nRGSichtModus") == 0) return RgZkFeld(name);
  table::WorkArea& r = satz::areaOf("RECH", "RGSICHTFELD");
  return r.fieldPos(name) && !r.eof() ? r.get(name) : Value();
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
}  // namespace

QX_FUNCTION(QxSammel) { return Value(qx::fibu::QxSammel()); }
QX_FUNCTION(RGSamm_adressen) { return qx::fibu::RGSamm_adressen(args[0]); }
QX_FUNCTION(RGSamm_Suchk) { return Value(qx::fibu::RGSamm_Suchk()); }
QX_FUNCTION(RGSamm_Aendern) { return Value(qx::fibu::RGSamm_Aendern()); }
QX_FUNCTION(RGSICHT) {
  qx::fibu::RGSICHT(args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 0);
  return Value();
}
QX_FUNCTION(RgSichtFeld) { return qx::fibu::RgSichtFeld(qx::lang::args::textOr(args[0])); }
