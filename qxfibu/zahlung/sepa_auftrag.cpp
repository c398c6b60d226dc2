// New and changed orders, the positions window of an order and the bank
// data of the order's own bank (or the association's).
//
// A new order draws its number only when the dialog is confirmed and every
// account passed its check; the head is appended locked and handed to the
// positions window, which keeps it locked while it is open (a second clerk
// reads "Auftrag befindet sich in Bearbeitung!").  The change dialog
// proposes the order's stored date; the date of a new direct debit comes
// from the deadline rule of its debit kind.
#include <algorithm>
#include <string>
#include <vector>

#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/function/catalogue/qxopen.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

using lang::Value;

namespace {

// Section of the settings that remembers the last entries. With nVerband set it is EINGABEN-VB
// whatever cBuchArt says, otherwise for example EINGABEN-KZ. auftragNeu reads its proposals from
// this section and writes them back there, so both sides have to use the same name.
std::string eingabenSektion() {
  return "EINGABEN-" + (varZahl("nVerband") != 0 ? std::string("VB") : textVar("cBuchArt"));
}

// A missing entry and one that is not text both count as empty, so the dialog field starts blank.
std::string iniText(const Value& ini, const std::string& sek, const char* key) {
  const Value v = INIFind(ini, Value(sek), key);
  return v.isText() ? v.text() : std::string();
}

// The refusing answer of the field checks below: an array with the text, where an accepted entry
// gives Value(0).
Value falsch(const std::string& text) {
  return Value::array({Value("*FALSCHE EINGABE*  " + text), Value("4"), Value("6")});
}

// The association account belongs to the association.
bool verbandsKonto(const std::string& konto, const std::string& verband) {
  // Nothing here seeks in KTO: VERBAND is read from the record the area stands on after
  // kontoGueltig, so that check has to come before the comparison.
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto || !kontoGueltig("K", konto)) return false;
  return feld(*kto, "VERBAND") == pad(verband, 7);
}

// Seeks with the account trimmed and padded to 7 characters ("1200" becomes "1200" and three
// blanks). The result is dropped, so a caller that needs the record must check for itself that one
// was found. An alias that is not open is passed over.
void bankAuf(const char* alias, const std::string& konto) {
  if (table::areaByAlias(alias)) QXSEEK(alias, 1, Value(pad(textutil::trim(konto), 7)));
}

// Transit account stored with a bank account, empty if there is no such record. KONTONR is
// compared again after the seek, so a neighbouring record never lends its transit account. The
// call moves the record pointer of BANK.
std::string umlDerBank(const std::string& konto) {
  table::WorkArea* bank = table::areaByAlias("BANK");
  if (!bank) return {};
  const Value r = QXSEEK("BANK", 1, Value(pad(textutil::trim(konto), 7)));
  if ((r.isText() && r.text() == kEofMarker) || feld(*bank, "KONTONR") != pad(textutil::trim(konto), 7)) return {};
  return feld(*bank, "UMLKONTO");
}

// Runs the order dialog of the window's variant; VBANK is open while it runs.
void dialog() {
  if (varZahl("nVerband") == 0) {
    formular("QxFib_SEPA_AuftragNeu.MSK");
    return;
  }
  {
    // The inner block ends the life of keep before the seek and the form run.
    satz::KeepArea keep;
    opendbf("QXBANK", "VBANK");
  }
  bankAuf("VBANK", textVar("cEMVBankKontoNr"));
  formular("QxFib_SEPA_AuftragNeuVB.MSK");
  // VBANK is looked up anew after the form instead of using a pointer from before it. closeArea
  // takes no argument, so the area must be selected first or another table would be closed.
  if (table::WorkArea* v = table::areaByAlias("VBANK")) {
    satz::KeepArea keep;
    table::selectArea(v->number());
    table::closeArea();
  }
}

// Writes the fields that new and changed orders share. ART, NUMMER and ZART are not among them;
// auftragNeu sets them itself. The caller has to hold the lock on the head and to commit. Without
// nVerband the association account is blanked.
void kopfSchreiben(table::WorkArea& k) {
  text(k, "ABDATUM", textVar("cEMABDatum"));
  text(k, "KONTONR", textVar("cEMBankKontoNr"));
  text(k, "UMLKONTO", textVar("cEMUmlKonto"));
  text(k, "VERBAND", textVar("cEMVerband"));
  text(k, "VERBANDKTO", varZahl("nVerband") != 0 ? textVar("cEMVBankKontoNr") : std::string());
  text(k, "DATUM", arbeitsDatum());
  text(k, "UHRZEIT", satz::timeNow());
  text(k, "SB_NR", textVar("cp_sbnr"));
  text(k, "SB_NAME", textVar("cp_sbname"));
}

// Goes on from the saved head to the next window, called by its script name. The true tells it
// that the head is already locked; auftragPos would otherwise try to take the lock itself.
void weiter() {
  if (textVar("cBuchArt") == "SZ") {
    const std::string fehlt = fehlendesProgramm({"QxSepa_ZahlungDefSonsZ"});
    if (!fehlt.empty()) {
      meldung(fehlt);
      return;
    }
    lang::callFunction("QxSepa_ZahlungDefSonsZ", {Value(true)});
    return;
  }
  lang::callFunction("QxSepa_AuftragPos", {Value(true)});
}

}  // namespace

// The values of the dialog live in private variables, which the check functions of this file read
// and set by name. They have to be declared before dialog() runs and end with scope.
int auftragNeu() {
  if (!tabellenOeffnen()) return 0;
  lang::PrivateScope scope;
  const Value ini = einstellungenLesen();
  if (lang::variableExists("aSepaDBI")) lang::setVariable("aSepaDBI", ini);
  const std::string sek = eingabenSektion();
  const double vorsch = INIFindNum(ini, Value("PARAMETER-" + textVar("cBuchArt")), "VORSCHUML").asDouble();
  lang::declarePrivate("nVorschUML", Value(vorsch));
  lang::declarePrivate("nEMZArt", Value(1));
  lang::declarePrivate("nEMSicZArt", Value(1));
  lang::declarePrivate("tfPOS", Value(false));
  lang::declarePrivate("cEMABDatum", Value(heutePlus(0)));
  const std::string bank = iniText(ini, sek, "BANKKONTO");
  lang::declarePrivate("cEMBankKontoNr", Value(bank));
  // Copy of the last account checked. nrBankKontoNr compares with it to tell a changed account
  // from a field merely left again; nEMSicZArt does the same for the debit kind.
  lang::declarePrivate("cSicBankKontoNr", Value(bank));
  lang::declarePrivate("cEMVBankKontoNr", Value(iniText(ini, sek, "VBANKKONTO")));
  std::string uml;
  // VORSCHUML chooses the proposal: 0 takes the transit account used last, 1 the one stored with
  // the bank account, and with other values the field starts empty.
  if (vorsch == 0) uml = iniText(ini, sek, "UMLKONTO");
  else if (vorsch == 1) uml = umlDerBank(bank);
  lang::declarePrivate("cEMUmlKonto", Value(uml));
  lang::declarePrivate("cEMVerband", Value(std::string()));
  lang::declarePrivate("tfNeu", Value(true));
  if (textVar("cBuchArt") == "LD") {
    // The deadlines have to be filled in before fristDatum is asked. Kind 1 matches the nEMZArt
    // set above, so nrZArt can later recognise this date as a proposal and replace it.
    const Value z = INIFind(ini, Value("FRISTEN"), "FLZEIT");
    if (!z.isText() || leer(z.text())) lang::callFunction("QxSepa_FristenVorbelegen", {});
    lang::setVariable("cEMABDatum", Value(fristDatum(1)));
  }
  bankAuf("BANK", bank);
  dialog();
  // tfPOS turns true only in auftragNeuPruef after its last check; leaving the dialog by another
  // way draws no number and appends nothing.
  if (!varWahr("tfPOS")) return 0;
  const std::string nr = naechsteNummer();
  if (nr.empty()) {
    meldung("Alle Auftragsnummern des Jahres sind vergeben; es wurde kein Auftrag angelegt.");
    return 0;
  }
  // The change is made on the settings handed to the lambda, not on ini, which was read before the
  // dialog. The running number drawn just now is kept in the same settings, and writing the old
  // copy back could undo it.
  einstellungenAendern([&](Value a) {
    a = INISet(a, Value(sek), "BANKKONTO", Value(textVar("cEMBankKontoNr")));
    a = INISet(a, Value(sek), "VBANKKONTO", Value(textVar("cEMVBankKontoNr")));
    return INISet(a, Value(sek), "UMLKONTO", Value(textVar("cEMUmlKonto")));
  });
  table::WorkArea* k = table::areaByAlias("SEPAKOPF");
  // satzadd works on the selected area, and the dialog may have left another one selected.
  table::selectArea(k->number());
  if (!satzadd()) return 0;
  text(*k, "ART", textVar("cBuchArt"));
  text(*k, "NUMMER", nr);
  k->put("ZART", Value(varZahl("nEMZArt")));
  kopfSchreiben(*k);
  if (varZahl("nURV") != 0) text(*k, "URV", "J");
  // Commit without unlock: weiter passes the head on as held, and auftragPos releases it when its
  // window closes.
  k->commit();
  weiter();
  return 0;
}

// Works on the record SEPAKOPF stands on. The dialog is the one for new orders, with tfNeu false
// and the fields filled from the head instead of the settings.
int auftragAendern() {
  table::WorkArea* k = table::areaByAlias("SEPAKOPF");
  if (!k || k->eof()) return 0;
  lang::PrivateScope scope;
  const Value ini = einstellungenLesen();
  if (lang::variableExists("aSepaDBI")) lang::setVariable("aSepaDBI", ini);
  const int zart = static_cast<int>(zahl(*k, "ZART"));
  lang::declarePrivate("nVorschUML", INIFindNum(ini, Value("PARAMETER-" + textVar("cBuchArt")), "VORSCHUML"));
  lang::declarePrivate("nEMZArt", Value(zart));
  lang::declarePrivate("nEMSicZArt", Value(zart));
  lang::declarePrivate("tfPOS", Value(false));
  // the order's own date stands; only an order without one gets a proposal
  std::string datum = feld(*k, "ABDATUM");
  // Days added to today by debit kind: kind 3 gets 6, kind 2 gets 3, the others 2.
  if (leer(datum)) datum = heutePlus(zart == 3 ? 6 : zart == 2 ? 3 : 2);
  lang::declarePrivate("cEMABDatum", Value(datum));
  lang::declarePrivate("cEMBankKontoNr", Value(feld(*k, "KONTONR")));
  lang::declarePrivate("cSicBankKontoNr", Value(feld(*k, "KONTONR")));
  lang::declarePrivate("cEMVBankKontoNr", Value(feld(*k, "VERBANDKTO")));
  lang::declarePrivate("cEMUmlKonto", Value(feld(*k, "UMLKONTO")));
  lang::declarePrivate("cEMVerband", Value(feld(*k, "VERBAND")));
  lang::declarePrivate("tfNeu", Value(false));
  bankAuf("BANK", feld(*k, "KONTONR"));
  dialog();
  table::selectArea(k->number());
  // Cancelled: nothing is written, and a lock on the head is given up.
  if (!varWahr("tfPOS")) {
    k->unlock();
    return 0;
  }
  // The lock is taken only if it is not held yet, and before the first field is written. If
  // another clerk has the head, the entries of the dialog are dropped.
  if (!k->isLocked(k->recno()) && !k->rlock(k->recno())) {
    meldung("Auftrag befindet sich in Bearbeitung!");
    return 0;
  }
  kopfSchreiben(*k);
  // Without nVerband kopfSchreiben has just blanked this field; the value loaded from the order
  // goes back in here.
  text(*k, "VERBANDKTO", textVar("cEMVBankKontoNr"));
  k->commit();
  weiter();
  return 0;
}

// Confirms the order dialog. The first failed check reports and returns with the form still open,
// so the clerk can correct the entry; the comma expression drops the result of meldung and returns
// 0. The association checks apply only with nVerband set.
int auftragNeuPruef() {
  const bool vb = varZahl("nVerband") != 0;
  const std::string verband = textVar("cEMVerband"), vkto = textVar("cEMVBankKontoNr");
  if (vb && leer(verband)) return meldung("Verband nicht definiert!"), 0;
  if (vb && !kontoGueltig("K", vkto)) return meldung("Ung\x81ltiges Verbandskonto"), 0;
  if (vb && !verbandsKonto(vkto, verband)) return meldung("Verbandskonto nicht f\x81r Verbandskennzeichen definiert"), 0;
  if (!kontoGueltig("S", textVar("cEMBankKontoNr"))) return meldung("Ung\x81ltige Kontonummer"), 0;
  if (!kontoGueltig("S", textVar("cEMUmlKonto"))) return meldung("Ung\x81ltiges UmlaufKonto"), 0;
  if (lang::stod(textVar("cEMABDatum")) == 0) return meldung("Ung\x81ltiges Ausf\x81hrungsdatum"), 0;
  formEnde();
  lang::setVariable("tfPOS", Value(true));
  return 0;
}

Value nrZArt() {
  const int z = static_cast<int>(varZahl("nEMZArt"));
  // Leaving the field with the same kind changes nothing, so the date stays as it is.
  if (z == static_cast<int>(varZahl("nEMSicZArt"))) return Value(0);
  if (z < 1 || z > 4) return falsch("Lastschriftart 1 bis 4");
  // the kind's date proposal replaces the last proposal, never a date the
  // clerk typed
  const std::string datum = textVar("cEMABDatum");
  if (leer(datum) || datum == fristDatum(static_cast<int>(varZahl("nEMSicZArt"))))
    lang::setVariable("cEMABDatum", Value(fristDatum(z)));
  // Has to follow the date comparison, which needs the previous kind. A refused kind returns
  // earlier and leaves the last valid one here.
  lang::setVariable("nEMSicZArt", Value(z));
  auffrischen("EINGABE-ABDATUM");
  return Value(0);
}

Value nrBankKontoNr() {
  const std::string konto = textVar("cEMBankKontoNr");
  const std::string uml = umlDerBank(konto);
  if (!kontoGueltig("S", konto)) return falsch("Ung\x81ltige Kontonummer");
  bankAuf("BANK", konto);
  for (const char* r : {"EINGABE-BANK-NAME", "EINGABE-BANK-IBAN", "EINGABE-BANK-BIC"}) auffrischen(r);
  // Only a changed account brings its own transit account along. Passing through the field again
  // therefore keeps a transit account the clerk has typed over the proposal.
  if (konto != textVar("cSicBankKontoNr") && !leer(uml) && varZahl("nVorschUML") == 1) {
    lang::setVariable("cEMUmlKonto", Value(uml));
    auffrischen("EINGABE-UMLKONTO");
    auffrischen("EINGABE-UMLKONTOINFO");
  }
  // Remembered even if the missing bank data are refused below, so the next pass with the same
  // account does not propose the transit account again.
  lang::setVariable("cSicBankKontoNr", Value(konto));
  table::WorkArea* bank = table::areaByAlias("BANK");
  if (!bank || bank->eof() || (leer(feld(*bank, "IBAN")) && leer(feld(*bank, "BIC")) && leer(feld(*bank, "BANKNAME"))))
    return falsch("Bankdaten nicht definiert");
  return Value(0);
}

Value nrVBankKontoNr() {
  const std::string konto = textVar("cEMVBankKontoNr"), verband = textVar("cEMVerband");
  if (!kontoGueltig("K", konto)) return falsch("Ung\x81ltige Kontonummer");
  // An association still empty is let through here, since the fields may be filled in either
  // order; auftragNeuPruef insists on it when the dialog is confirmed.
  if (!leer(verband) && !verbandsKonto(konto, verband)) return falsch("Konto ist nicht Verbandskennzeichen zugeordnet");
  bankAuf("VBANK", konto);
  for (const char* r : {"EINGABE-VBANK-NAME", "EINGABE-VBANK-IBAN", "EINGABE-VBANK-BIC"}) auffrischen(r);
  return Value(0);
}

Value nrUmlKonto() {
  // Refreshed before the check, so the info line matches the entry even when it is refused.
  auffrischen("EINGABE-UMLKONTOINFO");
  if (!kontoGueltig("S", textVar("cEMUmlKonto"))) return falsch("Ung\x81ltiges UmlaufKonto");
  return Value(0);
}

// Builds the choice list from aFavoriten, whose entries hold account, bank name and transit
// account. {"1200", "Bank A", "1360"} as first entry gives the caption "Bank A; 1200" and a call
// with 1. Without the variable the list is empty.
Value favoriten() {
  Value fav;
  std::vector<Value> r;
  if (lang::tryGetVariable("aFavoriten", fav) && fav.isArray()) {
    int n = 0;
    for (const Value& e : fav.arr().items) {
      // Counted before malformed entries are skipped: the number is the position in aFavoriten,
      // which favoritVorbeleg uses as its index, not the position in the list shown.
      ++n;
      if (!e.isArray() || e.arr().items.size() < 3) continue;
      const auto& f = e.arr().items;
      const std::string cap = textutil::rtrim(f[1].isText() ? f[1].text() : std::string()) + "; " +
                              textutil::rtrim(f[0].isText() ? f[0].text() : std::string());
      r.push_back(Value::array({Value(cap), Value(std::string()),
                                Value("QxSepa_AuftragNeu_FavoritenVorbeleg(" + std::to_string(n) + ")")}));
    }
  }
  return Value::array(std::move(r));
}

int favoritVorbeleg(int n) {
  Value fav;
  if (!lang::tryGetVariable("aFavoriten", fav) || !fav.isArray() || n < 1 ||
      n > static_cast<int>(fav.arr().items.size()))
    return 0;
  const Value& e = fav.arr().items[n - 1];
  if (!e.isArray() || e.arr().items.size() < 3) return 0;
  lang::setVariable("cEMBankKontoNr", e.arr().items[0]);
  lang::setVariable("cEMUmlKonto", e.arr().items[2]);
  for (const char* r : {"EINGABE-BANK-KONTONR", "EINGABE-UMLKONTO", "EINGABE-UMLKONTOINFO"}) auffrischen(r);
  // Runs the check of the account field as if it had been typed, its answer being dropped. With
  // nVorschUML 1 and a changed account, the transit account stored with the bank replaces the
  // favourite's.
  nrBankKontoNr();
  return 0;
}

// ---- the positions window ---------------------------------------------------

int auftragPos(bool gehalten) {
  table::WorkArea* k = table::areaByAlias("SEPAKOPF");
  if (!k) return 0;
  lang::PrivateScope scope;
  lang::declarePrivate("tfErstellt", Value(!k->eof() && !leer(feld(*k, "ERSTDAT"))));
  lang::declarePrivate("cAuftragsnummer", Value(k->eof() ? std::string() : feld(*k, "NUMMER")));
  if (k->eof() || leer(textVar("cAuftragsnummer"))) return 0;
  table::selectArea(k->number());
  // gehalten means the caller already holds the lock on the head.
  if (!gehalten && !k->isLocked(k->recno()) && !k->rlock(k->recno())) {
    meldung("Auftrag befindet sich in Bearbeitung!");
    return 0;
  }
  if (table::WorkArea* p = table::areaByAlias("SEPAPOS")) table::selectArea(p->number());
  formular("QxFib_SEPA_AuftragPos.MSK");
  table::selectArea(k->number());
  // Releases the head in both cases, also when the caller took the lock.
  k->unlock();
  return 0;
}

// Leaving the positions window. An order whose file is written (ERSTDAT filled) is closed without
// touching its head.
int auftragPosNR() {
  if (varWahr("tfErstellt")) {
    formEnde();
    return 0;
  }
  // Must come before the test of ABANZAHL, which would otherwise judge by an old count.
  kopfUpdate();
  table::WorkArea* k = table::areaByAlias("SEPAKOPF");
  table::selectArea(k->number());
  if (!k->eof() && zahl(*k, "ABANZAHL") == 0) {
    // Without a yes the window stays open and the order is kept. After it, satzlock and delsatz
    // act on the selected area, hence the select of SEPAKOPF above.
    if (!frage("Best\x84tigung", "Achtung! Keine Positionen vorhanden. Auftrag wird gel\x94scht!")) return 0;
    if (!k->isLocked(k->recno()) && !satzlock()) return 0;
    delsatz();
  }
  formEnde();
  return 0;
}

int bankEdit(bool verband) {
  lang::PrivateScope scope;
  lang::declarePrivate("tfVerband", Value(verband));
  lang::declarePrivate("tfFavoritGeaendert", Value(false));
  const char* alias = verband ? "VBANK" : "BANK";
  const std::string konto = textVar(verband ? "cEMVBankKontoNr" : "cEMBankKontoNr");
  table::WorkArea* w = table::areaByAlias(alias);
  auto f = [&](const char* n) { return Value(w && !w->eof() ? feld(*w, n) : std::string()); };
  lang::declarePrivate("cEMBankname", f("BANKNAME"));
  lang::declarePrivate("cEMIBAN", f("IBAN"));
  lang::declarePrivate("cEMBIC", f("BIC"));
  lang::declarePrivate("cEMInhaber", f("INHABER"));
  lang::declarePrivate("cEMBankUmlKonto", f("UMLKONTO"));
  if (!w || !kontoGueltig(verband ? "K" : "S", konto)) {
    meldung("Kontonummer ung\x81ltig!");
    return 0;
  }
  // Sets the transit account of the order dialog, not the field of this form. It happens before
  // the form opens, so it stays even if the form is cancelled.
  if (!w->eof() && !leer(feld(*w, "UMLKONTO"))) lang::setVariable("cEMUmlKonto", Value(feld(*w, "UMLKONTO")));
  bool drin = false;
  Value fav;
  if (lang::tryGetVariable("aFavoriten", fav) && fav.isArray())
    for (const Value& e : fav.arr().items)
      if (e.isArray() && !e.arr().items.empty() && e.arr().items[0].isText() &&
          textutil::trim(e.arr().items[0].text()) == textutil::trim(konto))
        drin = true;
  lang::declarePrivate("cEMFavorit", Value(drin ? "J" : "N"));
  formular("QxFib_SEPA_BankEdit.MSK");
  // oProjekt is created anew only if bankEditNR changed the favourites. The call passes no
  // arguments; the one-element array merely gives Args a valid pointer.
  if (varWahr("tfFavoritGeaendert")) {
    Value p;
    if (lang::tryGetVariable("oProjekt", p) && p.isObject()) {
      Value* slots[1] = {nullptr};
      lang::Args keine(slots, 0);
      lang::objectCall(p, "create", keine);
    }
  }
  return 0;
}

int bankEditNR() {
  const bool verband = varWahr("tfVerband");
  const char* alias = verband ? "VBANK" : "BANK";
  const std::string konto = pad(textutil::trim(textVar(verband ? "cEMVBankKontoNr" : "cEMBankKontoNr")), 7);
  table::WorkArea* w = table::areaByAlias(alias);
  if (!w) return 0;
  const Value r = QXSEEK(alias, 1, Value(konto));
  table::selectArea(w->number());
  // No record of exactly this account: one is appended with its key. An existing one is locked
  // instead, and if that fails the form stays open with nothing saved.
  if ((r.isText() && r.text() == kEofMarker) || feld(*w, "KONTONR") != konto) {
    if (!satzadd()) return 0;
    text(*w, "ART", verband ? "K" : "S");
    text(*w, "KONTONR", konto);
  } else if (!satzlock()) {
    return 0;
  }
  Value fav;
  if (!lang::tryGetVariable("aFavoriten", fav) || !fav.isArray()) fav = Value::array({});
  std::vector<Value> liste = fav.arr().items;
  auto it = std::find_if(liste.begin(), liste.end(), [&](const Value& e) {
    return e.isArray() && !e.arr().items.empty() && e.arr().items[0].isText() &&
           textutil::trim(e.arr().items[0].text()) == textutil::trim(konto);
  });
  // The order of the three values is fixed: favoritVorbeleg reads the account from the first and
  // the transit account from the third.
  const Value eintrag = Value::array({Value(textutil::trim(konto)), Value(textVar("cEMBankname")), Value(textVar("cEMBankUmlKonto"))});
  if (textVar("cEMFavorit") == "J") {
    // An existing favourite is replaced in place and keeps its position; a new one goes to the
    // end. An answer other than J removes it.
    if (it != liste.end()) *it = eintrag;
    else liste.push_back(eintrag);
    lang::setVariable("tfFavoritGeaendert", Value(true));
  } else if (it != liste.end()) {
    liste.erase(it);
    lang::setVariable("tfFavoritGeaendert", Value(true));
  }
  const std::string iban = ibanNormal(textutil::rtrim(textVar("cEMIBAN")));
  text(*w, "BANKNAME", textVar("cEMBankname"));
  text(*w, "IBAN", iban);
  text(*w, "BIC", ibanNormal(textutil::rtrim(textVar("cEMBIC"))));
  text(*w, "INHABER", textVar("cEMInhaber"));
  text(*w, "UMLKONTO", textVar("cEMBankUmlKonto"));
  w->unlock();
  const Value neu = Value::array(std::move(liste));
  if (lang::variableExists("aFavoriten")) lang::setVariable("aFavoriten", neu);
  // The list is saved under PARAMETER even if aFavoriten does not exist as a variable or nothing
  // in it changed.
  einstellungenAendern([&](Value a) { return INISet(a, Value("PARAMETER"), "SONSTIGEZAHLUNGEN_FAVORITEN", neu); });
  formEnde();
  return 0;
}

}  // namespace qx::fibu::sepa

namespace {
using qx::lang::Value;
namespace sepa = qx::fibu::sepa;
namespace args = qx::lang::args;
// Result of the script functions whose int carries no information; the comma expressions below
// drop that int. The field checks and the list of favourites return their own Value.
Value null() { return Value(0); }
}  // namespace

QX_FUNCTION(QxSepa_AuftragNeu) { return sepa::auftragNeu(), null(); }
QX_FUNCTION(QxSepa_AuftragAendern) { return sepa::auftragAendern(), null(); }
QX_FUNCTION(QxSepa_AuftragNeu_Pruef) { return sepa::auftragNeuPruef(), null(); }
QX_FUNCTION(QxSepa_AuftragNeu_NRZArt) { return sepa::nrZArt(); }
QX_FUNCTION(QxSepa_AuftragNeu_NRBankKontoNr) { return sepa::nrBankKontoNr(); }
QX_FUNCTION(QxSepa_AuftragNeu_NRVBankKontoNr) { return sepa::nrVBankKontoNr(); }
QX_FUNCTION(QxSepa_AuftragNeu_NRUmlKonto) { return sepa::nrUmlKonto(); }
QX_FUNCTION(QxSepa_AuftragNeu_Favoriten) { return sepa::favoriten(); }
QX_FUNCTION(QxSepa_AuftragNeu_FavoritenVorbeleg) { return sepa::favoritVorbeleg(args::intOr(args[0])), null(); }
QX_FUNCTION(QxSepa_AuftragPos) { return sepa::auftragPos(args::logicalOr(args[0], false)), null(); }
QX_FUNCTION(QxSepa_AuftragPos_NR) { return sepa::auftragPosNR(), null(); }
QX_FUNCTION(QxSepa_BankEdit) { return sepa::bankEdit(args::logicalOr(args[0], false)), null(); }
QX_FUNCTION(QxSepa_BankEdit_NR) { return sepa::bankEditNR(), null(); }
