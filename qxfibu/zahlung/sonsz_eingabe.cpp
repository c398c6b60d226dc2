// Entry of one other payment of an SZ order: new (QxSepa_SonsZNeu, also as
// an advance payment whose recipient follows the account), change of the
// payment of the current item line (QxSepa_SonsZAendern), the check when
// the clerk confirms (QxSepa_SonsZNeu_Pruef) and the save of payment,
// recipient and item line (QxSepa_SonsZNeu_Eintrag).  The same form and
// check serve the proposals (tfVorschlag), whose save is their own.
//
// Also the field routines of the entry forms: account, tax key, recipient
// search code (register on F7, creditor accounts on F8, Enter takes a known
// code), invoice number (open items on F7), cost centre (F7) and the
// account of an advance payment.
//
// A new payment is numbered within its order (highest number + 1); an order
// that holds number 9999 takes no more.  A change whose payment is no longer
// there is refused, so nothing is written from a stray record.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basics/function/records/satz.h"
#include "basics/masken/suchliste/qxsuche.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/sonsz.h"

namespace qx::fibu::sepa {

using lang::Value;

// ---- shared with the old payments and the proposals ----------------------------

std::string naechsteSonsZNr() {
  table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
  if (!sz) return {};
  const std::string nummer = pad(textVar("cAuftragsnummer"), kNummerBreite);
  int hoechste = 0;
  {
    satz::KeepArea keep;
    // the record before the first key after "<order>9999": the order's
    // highest number, or a record of another order when it has none
    QXSEEKB("SEPASONSZ", 1, nummer + "9999");
    if (!sz->eof() && feld(*sz, "NUMMER") == nummer)
      hoechste = std::atoi(textutil::trim(feld(*sz, "SONSZNR")).c_str());
  }
  if (hoechste >= kMaxSonsZNr) return {};
  char b[8];
  std::snprintf(b, sizeof b, "%04d", hoechste < 0 ? 1 : hoechste + 1);
  return b;
}

std::string gegenKonto() {
  table::WorkArea* kopf = table::areaByAlias("SEPAKOPF");
  if (!kopf || kopf->eof()) return {};
  const std::string uml = feld(*kopf, "UMLKONTO");
  return leer(uml) ? feld(*kopf, "KONTONR") : uml;
}

std::string inhaberOderName(std::string_view inhaber, std::string_view name1, std::string_view name2) {
  if (!leer(inhaber)) return std::string(inhaber);
  return textutil::rtrim(name1) + " " + textutil::rtrim(name2);
}

bool zeileZurZahlung(table::WorkArea& sz) {
  table::WorkArea* split = table::areaByAlias("SEPASPLIT");
  if (!split) return false;
  satz::KeepArea keep;
  table::selectArea(split->number());
  if (!satzadd()) return false;
  text(*split, "NUMMER", feld(sz, "NUMMER"));
  text(*split, "KONTONR", feld(sz, "SOLL"));
  geld(*split, "BETRAG", zahl(sz, "BETRAG"));
  text(*split, "SONSZNR", feld(sz, "SONSZNR"));
  text(*split, "FART", feld(sz, "FART"));
  split->unlock();
  return true;
}

std::string uhrzeit() { return satz::timeNow(); }

ZeileBleibt::ZeileBleibt() {
  if (table::WorkArea* s = table::areaByAlias("SEPASPLIT")) recno_ = s->eof() ? 0 : s->recno();
}
ZeileBleibt::~ZeileBleibt() {
  browserBefehl("RESET");
  if (table::WorkArea* s = table::areaByAlias("SEPASPLIT"); s && recno_ > 0) s->goTo(recno_);
}

void browserBefehl(const char* befehl, const Value& arg, const Value& arg2, std::size_t nr) {
  Value p;
  if (!lang::tryGetVariable("oProjekt", p) || !p.isObject() || !lang::isMemberVar(p, "aBrowser")) return;
  Value b = lang::objectGet(p, "aBrowser");
  if (!b.isArray() || b.arr().items.size() < nr || !b.arr().items[nr - 1].isObject()) return;
  Value c(befehl), a = arg, a2 = arg2;
  Value* slots[3] = {&c, &a, &a2};
  lang::Args args(slots, arg.isNil() ? 1 : arg2.isNil() ? 2 : 3);
  lang::objectCall(b.arr().items[nr - 1], "DatenLaden", args);
}

namespace {

Value falsch(const std::string& text) {
  return Value::array({Value("*FALSCHE EINGABE*  " + text), Value("4"), Value("6")});
}

bool erstellt() { return varWahr("tfErstellt"); }

void setze(const char* name, const std::string& wert) { lang::setVariable(name, Value(wert)); }

std::string trimmed(const char* name) { return textutil::trim(textVar(name)); }

// Runs a lookup form; true when the clerk took a row (its Enter command
// sets lSonsZGewaehlt), false when it was left with Esc.  A form run keeps
// its last key to itself, so the choice is noted in a variable of its own.
bool gewaehlt(const char* maske) {
  lang::declarePrivate("lSonsZGewaehlt", Value(false));
  formular(maske);
  return varWahr("lSonsZGewaehlt");
}

// The account of cEMFibuKonto in KTO (KTO left on it); false when it is not
// in the chart.
bool kontoAuf(const std::string& konto) {
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto || leer(konto)) return false;
  const std::string k = pad(textutil::trim(konto), 7);
  const Value r = QXSEEK("KTO", 1, Value(k));
  return !(r.isText() && r.text() == kEofMarker) && !kto->eof() && feld(*kto, "KONTONR") == k;
}

std::string kontoFeld(const char* name) {
  table::WorkArea* kto = table::areaByAlias("KTO");
  return kto && !kto->eof() ? feld(*kto, name) : std::string();
}

// The tax kind the tax key of the record found for "ST" + key carries
// (blank when there is no such record).
std::string steuerArtDesSchluessels(const std::string& schl) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return {};
  const int len = satz::fieldLen(*info, "KEY1");
  const std::string k = "ST" + pad(textutil::trim(schl), static_cast<std::size_t>(len > 0 ? len : 15));
  const Value r = QXSEEK("INFO", 1, Value(k), Value(""), 1);
  if ((r.isText() && r.text() == kEofMarker) || info->eof() || feld(*info, "ART") + feld(*info, "KEY1") != k)
    return {};
  return textutil::trim(feld(*info, "KEY2"));
}

// Does the tax key fit the account's tax kind?  An empty key always does.
bool steuerPasst(const std::string& schl) {
  if (leer(schl)) return true;
  return steuerArtDesSchluessels(schl) == textutil::trim(kontoFeld("STEUERART"));
}

// With an account whose tax kind is neither output nor input tax the key is
// emptied; with one that has a kind, an empty key takes the account's.
void steuerVorgabe() {
  const std::string art = kontoFeld("STEUERART");
  if (art != "M" && art != "V")
    setze("cEMSteuer", "");
  else if (leer(textVar("cEMSteuer")))
    setze("cEMSteuer", textutil::trim(kontoFeld("STEUER")));
}

void empfaengerAuffrischen() {
  auffrischen("EINGABE-EMPF-*");
  auffrischen("EINGABE-EMPFKONTO-*");
}

// The recipient of the register record EMPF stands on into the entry.
void empfaengerAusRegister(table::WorkArea& empf) {
  setze("cEMEmpfSuchkode", textutil::trim(feld(empf, "SUCHKODE")));
  setze("cEMEmpfName1", textutil::trim(feld(empf, "NAME1")));
  setze("cEMEmpfName2", textutil::trim(feld(empf, "NAME2")));
  setze("cEMEmpfStrasse", textutil::trim(feld(empf, "STRASSE")));
  setze("cEMEmpfPLZOrt", textutil::trim(feld(empf, "PLZORT")));
  setze("cEMEmpfIBAN", textutil::trim(feld(empf, "IBAN")));
  setze("cEMEmpfBIC", textutil::trim(feld(empf, "BIC")));
  setze("cEMEmpfInhaber", textutil::trim(feld(empf, "INHABER")));
  if (leer(textVar("cEMFibuKonto"))) setze("cEMFibuKonto", textutil::trim(feld(empf, "SOLL")));
}

// The recipient from the account KTO stands on: its search code, the name
// and address when it has one, the bank details when it has them.
void empfaengerAusKonto() {
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto || kto->eof()) return;
  const std::string konto = feld(*kto, "KONTONR");
  setze("cEMEmpfSuchkode", textutil::trim(feld(*kto, "SUCHKODE")));
  if (table::WorkArea* adr = table::areaByAlias("ADR")) {
    const Value r = QXSEEK("ADR", 1, Value(konto));
    if (!(r.isText() && r.text() == kEofMarker) && !adr->eof() && feld(*adr, "KONTONR") == konto) {
      setze("cEMEmpfName1", textutil::trim(feld(*adr, "NAME1")));
      setze("cEMEmpfName2", textutil::trim(feld(*adr, "NAME2")));
      setze("cEMEmpfStrasse", textutil::trim(feld(*adr, "STR")));
      setze("cEMEmpfPLZOrt", textutil::rtrim(feld(*adr, "PLZ")) + " " + textutil::trim(feld(*adr, "ORT")));
    }
  }
  if (table::WorkArea* bank = table::areaByAlias("BANK")) {
    const Value r = QXSEEK("BANK", 1, Value(konto));
    if (!(r.isText() && r.text() == kEofMarker) && !bank->eof() && feld(*bank, "KONTONR") == konto) {
      setze("cEMEmpfIBAN", textutil::trim(feld(*bank, "IBAN")));
      setze("cEMEmpfBIC", textutil::trim(feld(*bank, "BIC")));
      setze("cEMEmpfInhaber", textutil::trim(feld(*bank, "INHABER")));
    }
  }
  if (leer(textVar("cEMFibuKonto"))) setze("cEMFibuKonto", textutil::trim(konto));
}

// Is there an open item of the account under the number (kind of item by
// the account's kind)?
bool offenerPosten(const std::string& art, const std::string& konto, const std::string& fart,
                   const std::string& nr) {
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!rech) return false;
  const std::string k = art + pad(textutil::trim(konto), 7) + fart + pad(textutil::trim(nr), 15);
  const Value r = QXSEEK("RECH", 2, Value(k), Value(""), 2);
  return !(r.isText() && r.text() == kEofMarker) && !rech->eof() &&
         feld(*rech, "ART") + feld(*rech, "KONTONR") + feld(*rech, "FART") + feld(*rech, "NUMMER") == k;
}

}  // namespace

void eingabeVariablen(bool neu) {
  for (const char* n : {"cEMFibuKonto", "cEMSteuer", "cEMEmpfSuchkode", "cEMEmpfName1", "cEMEmpfName2",
                        "cEMEmpfStrasse", "cEMEmpfPLZOrt", "cEMEmpfBIC", "cEMEmpfIBAN", "cEMEmpfInhaber", "cEMRechNr",
                        "cEMBelNr", "cEMKST", "cEMVZweck1", "cEMVZweck2", "cEMVZweck3", "cEMVZweck4"})
    lang::declarePrivate(n, Value(std::string()));
  lang::declarePrivate("nEMBetrag", Value(0.0));
  lang::declarePrivate("cEMLohn", Value(std::string(" ")));
  lang::declarePrivate("tfNeu", Value(neu));
  lang::declarePrivate("tfVorschlag", Value(false));
}

bool zahlungDerZeile() {
  table::WorkArea* split = table::areaByAlias("SEPASPLIT");
  table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
  if (!split || !sz || split->eof()) return false;
  const std::string nummer = feld(*split, "NUMMER"), nr = feld(*split, "SONSZNR");
  if (leer(nr)) return false;
  QXSEEK("SEPASONSZ", 1, Value(nummer + nr));
  return !sz->eof() && feld(*sz, "NUMMER") == nummer && feld(*sz, "SONSZNR") == nr;
}

void eingabeAusSatz(table::WorkArea& a) {
  setze("cEMFibuKonto", textutil::trim(feld(a, "SOLL")));
  lang::setVariable("nEMBetrag", Value(zahl(a, "BETRAG")));
  const std::pair<const char*, const char*> felder[] = {
      {"cEMSteuer", "ST_SCHL"},  {"cEMEmpfSuchkode", "SUCHKODE"}, {"cEMEmpfName1", "NAME1"},
      {"cEMEmpfName2", "NAME2"}, {"cEMEmpfStrasse", "STRASSE"},   {"cEMEmpfPLZOrt", "PLZORT"},
      {"cEMEmpfBIC", "BIC"},     {"cEMEmpfIBAN", "IBAN"},         {"cEMEmpfInhaber", "INHABER"},
      {"cEMRechNr", "RECH_NR"},  {"cEMBelNr", "BEL_NR"},          {"cEMKST", "KST"},
      {"cEMVZweck1", "VZWECK1"}, {"cEMVZweck2", "VZWECK2"},       {"cEMVZweck3", "VZWECK3"},
      {"cEMVZweck4", "VZWECK4"}};
  for (const auto& [v, f] : felder) setze(v, textutil::trim(feld(a, f)));
  const std::string lohn = feld(a, "LOHN");
  setze("cEMLohn", lohn.empty() ? std::string(" ") : lohn);
}

void eingabeInSatz(table::WorkArea& a) {
  text(a, "DATUM", arbeitsDatum());
  text(a, "ZEIT", uhrzeit());
  text(a, "SOLL", trimmed("cEMFibuKonto"));
  text(a, "FART", textVar("cRechFArt"));
  geld(a, "BETRAG", varZahl("nEMBetrag"));
  const std::pair<const char*, const char*> felder[] = {
      {"SUCHKODE", "cEMEmpfSuchkode"}, {"NAME1", "cEMEmpfName1"}, {"NAME2", "cEMEmpfName2"},
      {"STRASSE", "cEMEmpfStrasse"},   {"PLZORT", "cEMEmpfPLZOrt"}, {"RECH_NR", "cEMRechNr"},
      {"BEL_NR", "cEMBelNr"},          {"KST", "cEMKST"},           {"LOHN", "cEMLohn"},
      {"VZWECK1", "cEMVZweck1"},       {"VZWECK2", "cEMVZweck2"},   {"VZWECK3", "cEMVZweck3"},
      {"VZWECK4", "cEMVZweck4"},       {"ST_SCHL", "cEMSteuer"}};
  for (const auto& [f, v] : felder) text(a, f, textVar(v));
  // the bank account as the file takes it: upper case, without blanks
  text(a, "IBAN", ibanNormal(textVar("cEMEmpfIBAN")));
  text(a, "BIC", ibanNormal(textVar("cEMEmpfBIC")));
  text(a, "INHABER", inhaberOderName(textVar("cEMEmpfInhaber"), textVar("cEMEmpfName1"), textVar("cEMEmpfName2")));
  steuerBetrag(a);
}

void steuerBetrag(table::WorkArea& a) {
  if (!lang::isFunction("ErmSteuer")) return;
  geld(a, "ST_BETRAG",
       lang::callFunction("ErmSteuer", {Value(feld(a, "ST_SCHL")), Value(zahl(a, "BETRAG"))}).asDouble());
}

// ---- opening -------------------------------------------------------------------------

int QxSepa_SonsZNeu(int nArt) {
  if (erstellt()) {
    meldung("SEPA-Datei bereits erstellt!");
    return 0;
  }
  ZeileBleibt zeile;
  lang::PrivateScope scope;
  eingabeVariablen(true);
  formular(nArt == 1 ? "QxFib_SEPA_SonsZVorausZ.MSK" : "QxFib_SEPA_SonsZNeu.MSK");
  return 0;
}

int QxSepa_SonsZAendern() {
  if (erstellt()) {
    meldung("SEPA-Datei bereits erstellt!");
    return 0;
  }
  table::WorkArea* split = table::areaByAlias("SEPASPLIT");
  if (!split || split->eof()) return 0;
  if (!zahlungDerZeile()) {
    meldung("Die Zahlung " + textutil::trim(feld(*split, "SONSZNR")) + " ist nicht mehr vorhanden!");
    return 0;
  }
  table::WorkArea& sz = *table::areaByAlias("SEPASONSZ");
  ZeileBleibt zeile;
  lang::PrivateScope scope;
  eingabeVariablen(false);
  eingabeAusSatz(sz);
  // account and amount as the item line holds them
  setze("cEMFibuKonto", textutil::trim(feld(*split, "KONTONR")));
  lang::setVariable("nEMBetrag", Value(zahl(*split, "BETRAG")));
  formular("QxFib_SEPA_SonsZNeu.MSK");
  return 0;
}

// ---- check and save ---------------------------------------------------------------------

int QxSepa_SonsZNeu_Pruef() {
  const std::string konto = trimmed("cEMFibuKonto");
  auto nein = [](const std::string& m) {
    meldung(m);
    return 0;
  };
  if (!kontoAuf(konto)) return nein("Ung\x81ltige Kontonummer!");
  const std::string kontoArt = kontoFeld("ART");
  if (!steuerPasst(textVar("cEMSteuer"))) return nein("Ung\x81ltiger Steuerschl\x81ssel!");
  if (leer(textVar("cEMEmpfSuchkode"))) return nein("Suchkode nicht angegeben!");
  if (leer(textVar("cEMEmpfName1"))) return nein("Name nicht angegeben!");
  // the IBAN as it will be stored: typed with blanks or in lower case
  const std::string iban = ibanNormal(textVar("cEMEmpfIBAN"));
  const std::string fehlt = fehlendesProgramm({"okIbanNr", "ErmSteuer"});
  if (!fehlt.empty()) return nein(fehlt);
  if (iban.empty() || !lang::callFunction("okIbanNr", {Value(iban)}).isTrue()) return nein("Ung\x81ltige IBAN!");
  if (leer(textVar("cEMEmpfBIC"))) return nein("Ung\x81ltige BIC!");
  if (leer(textVar("cEMBelNr"))) return nein("Belegnummer nicht angegeben!");
  const std::string lohn = textVar("cEMLohn");
  if (lohn.size() != 1 || std::string(" LV").find(lohn) == std::string::npos) return nein("Sonstiges ung\x81ltig!");
  lang::declarePrivate("cRechFArt", Value(std::string(kontoArt == "K" ? "R" : "G")));
  const std::string rechNr = textVar("cEMRechNr");
  if (!leer(rechNr) && !offenerPosten(kontoArt, konto, textVar("cRechFArt"), rechNr))
    return nein("Ung\x81ltige Rechnungsnummer!");
  if (varWahr("tfVorschlag")) {
    const std::string f = fehlendesProgramm({"QxSepa_SonsZVorschEintrag"});
    if (!f.empty()) return nein(f);
    lang::callFunction("QxSepa_SonsZVorschEintrag");
  } else if (QxSepa_SonsZNeu_Eintrag() != 0) {
    return 0;  // nothing written, the form stays open
  }
  formEnde();
  return 0;
}

// 0 when written; -1 (with its message) when the order takes no further
// number or the payment to change is gone.
int QxSepa_SonsZNeu_Eintrag() {
  table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
  table::WorkArea* split = table::areaByAlias("SEPASPLIT");
  table::WorkArea* empf = table::areaByAlias("EMPF");
  if (!sz || !split || !empf) {
    meldung("Die Tabellen der sonstigen Zahlungen sind nicht ge\x94""ffnet!");
    return -1;
  }
  const bool neu = varWahr("tfNeu");
  std::string nr;
  satz::KeepArea keep;
  if (neu) {
    nr = naechsteSonsZNr();
    if (nr.empty()) {
      meldung(kSonsZVoll);
      return -1;
    }
    table::selectArea(sz->number());
    if (!satzadd()) return -1;
  } else {
    nr = feld(*split, "SONSZNR");
    if (split->eof() || !zahlungDerZeile()) {
      meldung("Die Zahlung " + textutil::trim(nr) + " ist nicht mehr vorhanden!");
      return -1;
    }
    table::selectArea(sz->number());
    if (!satzlock()) return -1;
  }
  const double betrag = varZahl("nEMBetrag");
  text(*sz, "NUMMER", textVar("cAuftragsnummer"));
  text(*sz, "SONSZNR", nr);
  text(*sz, "HABEN", gegenKonto());
  eingabeInSatz(*sz);
  sz->unlock();

  // the recipient register holds the latest data of the search code
  table::selectArea(empf->number());
  const std::string such = feld(*sz, "SUCHKODE");
  QXSEEK("EMPF", 1, Value(such));
  const bool da = !empf->eof() && feld(*empf, "SUCHKODE") == pad(such, feld(*empf, "SUCHKODE").size());
  if (da ? satzlock() : satzadd()) {
    for (const char* f : {"SUCHKODE", "SOLL", "NAME1", "NAME2", "STRASSE", "PLZORT", "BIC", "IBAN", "INHABER"})
      text(*empf, f, feld(*sz, f));
    empf->unlock();
  }

  if (neu) {
    zeileZurZahlung(*sz);
  } else {
    table::selectArea(split->number());
    if (satzlock()) {
      text(*split, "NUMMER", textVar("cAuftragsnummer"));
      text(*split, "KONTONR", trimmed("cEMFibuKonto"));
      geld(*split, "BETRAG", betrag);
      text(*split, "SONSZNR", nr);
      text(*split, "FART", textVar("cRechFArt"));
      split->unlock();
    }
  }
  return 0;
}

// ---- field routines -----------------------------------------------------------------------

Value QxSepa_SonsZNeu_NRFiBuKonto() {
  const std::string konto = textVar("cEMFibuKonto");
  if (!leer(konto)) {
    if (!kontoAuf(konto)) return falsch("Ung\x81ltige Kontonummer");
    steuerVorgabe();
  }
  for (const char* r : {"EINGABE-FIBUKONTOCAPTION", "EINGABE-STEUER", "EINGABE-KST", "EINGABE-RECHNR"})
    auffrischen(r);
  return Value(0);
}

Value QxSepa_SonsZNeu_NRSteuer() {
  kontoAuf(textVar("cEMFibuKonto"));
  const std::string art = kontoFeld("STEUERART");
  if (lkey() == -6 && table::areaByAlias("INFO")) {
    {
      satz::KeepArea keep;
      QXSEEK("INFO", 1, Value("ST" + art), Value(""), 1);
      table::selectArea(table::areaByAlias("INFO")->number());
      suchliste::QXSUCHE("FI VERW SACH ST", Value("INFO"));
    }
    if (lkey() != 27) setze("cEMSteuer", textutil::trim(feld(*table::areaByAlias("INFO"), "KEY1")));
    kontoAuf(textVar("cEMFibuKonto"));
  }
  auffrischen("EINGABE-STEUERCAPTION");
  if (!steuerPasst(textVar("cEMSteuer"))) return falsch("Ung\x81ltiger Steuerschl\x81ssel");
  return Value(0);
}

Value QxSepa_SonsZNeu_NRSuchkode() {
  const int taste = lkey();
  if (taste == -6) {
    table::WorkArea* empf = table::areaByAlias("EMPF");
    if (!empf) return Value(0);
    const bool knopf = varZahl("ms_button") == 3;
    bool genommen = false;
    lang::declarePrivate("cFreitextsuche", Value(std::string()));
    lang::declarePrivate("cKTOArt", Value(std::string("V")));
    {
      satz::KeepArea keep;
      table::selectArea(empf->number());
      empf->goTop();
      genommen = gewaehlt("QxFib_BuchS_Empf.MSK");
    }
    if ((genommen || knopf) && !empf->eof() && !leer(feld(*empf, "SUCHKODE"))) empfaengerAusRegister(*empf);
    empfaengerAuffrischen();
    return Value(3);
  }
  if (taste == -7) {
    table::WorkArea* kto = table::areaByAlias("KTO");
    if (!kto) return Value(0);
    lang::declarePrivate("cFreitextsuche", Value(std::string()));
    lang::declarePrivate("cKTOArt", Value(std::string("K")));
    bool genommen = false;
    {
      satz::KeepArea keep;
      table::selectArea(kto->number());
      const int alt = kto->order();
      kto->setOrder(2);
      kto->seek(Value("K"), true);
      lang::threadSettings().softSeek = false;
      genommen = gewaehlt("QXFib_BuchS_EmpfKto.MSK");
      kto->setOrder(alt);
    }
    if (genommen) empfaengerAusKonto();
    empfaengerAuffrischen();
    return Value(3);
  }
  const std::string such = textutil::trim(textVar("cEMEmpfSuchkode"));
  if (taste == 13 && !such.empty()) {
    table::WorkArea* empf = table::areaByAlias("EMPF");
    if (!empf) return Value(0);
    const Value r = QXSEEK("EMPF", 1, Value(such), Value(""), 1);
    if (!(r.isText() && r.text() == kEofMarker) && !empf->eof() && textutil::trim(feld(*empf, "SUCHKODE")) == such) {
      empfaengerAusRegister(*empf);
      empfaengerAuffrischen();
      return Value(3);
    }
  }
  return Value(0);
}

Value QxSepa_SonsZ_NRRechNr() {
  kontoAuf(textVar("cEMFibuKonto"));
  const std::string art = leer(textVar("cEMFibuKonto")) ? std::string() : kontoFeld("ART");
  lang::declarePrivate("cRechArt", Value(art));
  lang::declarePrivate("cRechFArt", Value(std::string(art == "K" ? "R" : "G")));
  if (lkey() == -6 || varZahl("ms_button") == 3) {
    if ((art == "D" || art == "K") && table::areaByAlias("RECH")) {
      bool genommen = false;
      {
        satz::KeepArea keep;
        genommen = gewaehlt("QxFib_SEPA_SonsZOP.MSK");
      }
      table::WorkArea* rech = table::areaByAlias("RECH");
      if (genommen && !rech->eof()) setze("cEMRechNr", textutil::trim(feld(*rech, "NUMMER")));
    }
    lang::setVariable("n_lkey", Value(0));
  }
  const std::string nr = textVar("cEMRechNr");
  if (!leer(nr) && !offenerPosten(art, textVar("cEMFibuKonto"), textVar("cRechFArt"), nr))
    return falsch("Ung\x81ltige Rechnungsnummer");
  return Value(0);
}

Value QxSepa_SonsZ_F7KST() {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return Value(0);
  {
    satz::KeepArea keep;
    QXSEEK("INFO", 1, Value("KO"), Value(""), 1);
    table::selectArea(info->number());
    suchliste::QXSUCHE("FI BUCH KST", Value("INFO"));
  }
  if (lkey() != 27 && !info->eof() && feld(*info, "ART") == "KO") {
    int len = 0;
    if (lang::isFunction("LaengeKST")) len = static_cast<int>(lang::callFunction("LaengeKST").asDouble());
    const std::string k = feld(*info, "KEY1");
    setze("cEMKST", textutil::trim(len > 0 ? k.substr(0, std::min<std::size_t>(k.size(), static_cast<std::size_t>(len))) : k));
    auffrischen("EINGABE-KST");
  }
  return Value(0);
}

Value QxSepa_SonsZVorausZ_NrFiBuKonto() {
  browserBefehl("RESET");
  const std::string konto = textVar("cEMFibuKonto");
  if (!leer(konto)) {
    if (!kontoAuf(konto)) return falsch("Ung\x81ltige Kontonummer");
    steuerVorgabe();
    empfaengerAusKonto();
  }
  empfaengerAuffrischen();
  for (const char* r : {"EINGABE-FIBUKONTOCAPTION", "EINGABE-STEUER", "EINGABE-KST", "EINGABE-RECHNR"})
    auffrischen(r);
  Value p;
  if (lang::tryGetVariable("oProjekt", p) && p.isObject())
    lang::eval("IF(oProjekt:oEmask == NIL, nil, oProjekt:oEmask:GoEdit(NIL, 0, 'nEMBetrag'))");
  return Value(0);
}

}  // namespace qx::fibu::sepa

namespace {

using qx::lang::Value;
namespace s = qx::fibu::sepa;

QX_FUNCTION(QxSepa_SonsZNeu) {
  return Value(s::QxSepa_SonsZNeu(args.size() > 0 && args[0].isNumber() ? static_cast<int>(args[0].asDouble()) : 0));
}
QX_FUNCTION(QxSepa_SonsZAendern) { return Value(s::QxSepa_SonsZAendern()); }
QX_FUNCTION(QxSepa_SonsZNeu_Pruef) { return Value(s::QxSepa_SonsZNeu_Pruef()); }
QX_FUNCTION(QxSepa_SonsZNeu_Eintrag) { return Value(s::QxSepa_SonsZNeu_Eintrag()); }
QX_FUNCTION(QxSepa_SonsZNeu_NRFiBuKonto) { return s::QxSepa_SonsZNeu_NRFiBuKonto(); }
QX_FUNCTION(QxSepa_SonsZNeu_NRSteuer) { return s::QxSepa_SonsZNeu_NRSteuer(); }
QX_FUNCTION(QxSepa_SonsZNeu_NRSuchkode) { return s::QxSepa_SonsZNeu_NRSuchkode(); }
QX_FUNCTION(QxSepa_SonsZ_NRRechNr) { return s::QxSepa_SonsZ_NRRechNr(); }
QX_FUNCTION(QxSepa_SonsZ_F7KST) { return s::QxSepa_SonsZ_F7KST(); }
QX_FUNCTION(QxSepa_SonsZVorausZ_NrFiBuKonto) { return s::QxSepa_SonsZVorausZ_NrFiBuKonto(); }

}  // namespace
