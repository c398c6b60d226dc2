// The other-payments window (QxBuchSZahlung): the bank choice, the clerk's
// work table of payments, the entry of a payment (SONSZ_EIN) and the hooks
// of its entry mask "FI SONSZ".
//
// The work table is opened exclusively; one of an older structure (without
// SAMMKENN, or without the posting's marks) is rebuilt beside itself with
// its payments kept (arbeitsTabelleOeffnen).  A saved payment also updates
// its recipient in QXSONSE, under the recipient's record lock.
#include <algorithm>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/masken/suchliste/qxsuche.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/sonstzahl.h"
#include "qxfibu/zahlung/zahllauf.h"

namespace qx::fibu::sonstzahl {

using lang::Value;
using textutil::trim;

namespace {

// Without QXMENU the message is dropped and an empty Value comes back; callers here carry on
// either way.
Value menue(const std::string& maske) {
  if (lang::isFunction("QXMENU")) return lang::callFunction("QXMENU", {Value(maske)});
  return Value();
}

bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

table::WorkArea* zahlungen() { return table::areaByAlias("SONSZ"); }

// Makes RECH the selected area when the window is left; without an open RECH the selection stays
// as it is.
void rechWaehlen() {
  if (table::WorkArea* r = table::areaByAlias("RECH")) table::selectArea(r->number());
}

// KTO on the payment's account SOLL; false when the chart lacks it.
bool sollKonto(table::WorkArea& sz) {
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto) return false;
  // The key is padded to the seven characters of KONTONR, "4930" becoming "4930" and three blanks,
  // and the record found must match it in full. KTO stays on that record, which kontoFeld relies
  // on.
  const std::string k = pad(trim(feld(sz, "SOLL")), 7);
  const Value r = QXSEEK("KTO", 1, Value(k));
  return gefunden(r) && !kto->eof() && feld(*kto, "KONTONR") == k;
}

// Reads the record KTO stands on, so a successful sollKonto has to come first. At the end of the
// table the result is empty.
std::string kontoFeld(const char* name) {
  table::WorkArea* kto = table::areaByAlias("KTO");
  return kto && !kto->eof() ? feld(*kto, name) : std::string();
}

// Is there the open item art + account + kind + number in RECH order 2?
bool postenDa(const std::string& art, const std::string& konto, const std::string& fart, const std::string& nr) {
  if (!table::areaByAlias("RECH") || leer(nr)) return false;
  table::WorkArea& rech = *table::areaByAlias("RECH");
  // The key joins kind, account (7), item kind and number (15). Creditor 70000 with invoice OP-1
  // gives "K", "70000" and two blanks, "R", then "OP-1" and eleven blanks. The record reached must
  // yield the same string, since a seek may stop on a neighbour.
  const std::string k = art + pad(trim(konto), 7) + fart + pad(trim(nr), 15);
  const Value r = QXSEEK("RECH", 2, Value(k), Value(""), 2);
  return gefunden(r) && !rech.eof() &&
         feld(rech, "ART") + feld(rech, "KONTONR") + feld(rech, "FART") + feld(rech, "NUMMER") == k;
}

// The check of a saved payment: the message of the first failure, "" when
// the payment is complete.
std::string fehler(table::WorkArea& sz) {
  // The order decides which message the clerk sees first: accounts, amount, recipient, bank
  // details, document number. SONSZ_EIN shows one message per round and checks again.
  if (leer(feld(sz, "SOLL")) || leer(feld(sz, "HABEN"))) return "FI SONSZ FEHL1";
  if (chck(zahl(sz, "ZAHLUNG")) == 0) return "FI SONSZ FEHL2";
  if (leer(feld(sz, "SUCHKODE")) || leer(feld(sz, "NAME1"))) return "FI SONSZ FEHL3";
  if (leer(feld(sz, "BLZ")) || leer(feld(sz, "BANKKONTO")) || leer(feld(sz, "BANKNAME"))) return "FI SONSZ FEHL4";
  if (leer(feld(sz, "BEL_NR"))) return "FI SONSZ FEHL5";
  return {};
}

// SOLL is in this list, so saving a payment overwrites the recipient's account. In the other
// direction, sons_suchk takes the recipient's account only when the payment has none.
constexpr const char* kEmpfFelder[] = {"SUCHKODE", "SOLL", "NAME1", "NAME2", "STRASSE",
                                       "PLZORT",   "BLZ",  "BANKKONTO", "BANKNAME"};

// The payment's recipient written into QXSONSE (a new one appended).
void empfaengerSpeichern(table::WorkArea& sz) {
  table::WorkArea* empf = table::areaByAlias("EMPF");
  if (!empf || leer(feld(sz, "SUCHKODE"))) return;
  satz::KeepArea keep;
  table::selectArea(empf->number());
  // The code is sought with its padding, and the code found is padded to the same length before
  // the comparison. A longer code that merely begins alike is therefore no match, and a new
  // recipient is appended.
  const std::string such = feld(sz, "SUCHKODE");
  const Value r = QXSEEK("EMPF", 1, Value(such));
  const bool da = gefunden(r) && !empf->eof() && pad(feld(*empf, "SUCHKODE"), such.size()) == such;
  // An existing recipient is locked, a missing one appended. If neither succeeds the recipient
  // stays as it was, and the payment is saved all the same.
  if (!(da ? satzlock() : satzadd())) return;
  for (const char* f : kEmpfFelder) text(*empf, f, feld(sz, f));
  empf->unlock();
  empf->commit();
}

}  // namespace

// A blank stands for an empty account, an unknown one or a chart that is not open, so callers can
// compare with "D" and "K" without a further test.
std::string kontoArt(std::string_view konto) {
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto || leer(konto)) return " ";
  satz::KeepArea keep;
  const std::string k = pad(trim(konto), 7);
  const Value r = QXSEEK("KTO", 1, Value(k));
  if (!gefunden(r) || kto->eof() || feld(*kto, "KONTONR") != k) return " ";
  return pad(feld(*kto, "ART"), 1);
}

// A creditor's payment settles an invoice (R), a debtor's a credit note (G). The blank kind of an
// unknown account also gives G, so the result means something only once the kind is known to be D
// or K.
std::string postenArt(std::string_view art) { return trim(art) == "K" ? "R" : "G"; }

// Returns 1 only when the work table cannot be had, otherwise 0, also when the bank choice is
// cancelled. The private variables carry the chosen bank to SONSZ_EIN and the other functions
// called while the form is open; they end with this call.
int QxBuchSZahlung() {
  lang::PrivateScope scope;
  lang::declarePrivate("nGesZahl", geldWert(0));
  lang::declarePrivate("cBank", Value(std::string(7, ' ')));
  // Each clerk number gets its own table: "001" leads to ZWSONSZ001 in the company's directory.
  lang::declarePrivate("cDatei", Value(firmaVerzeichnis() + "ZWSONSZ" + trim(satz::publicText("cp_sbnr"))));
  lang::declarePrivate("aSZOpen", Value::array({}));
  lang::declarePrivate("cDruckArt", Value(std::string(" ")));
  lang::declarePrivate("cUmlauf", Value(std::string(7, ' ')));
  lang::declarePrivate("nInfoBankRecno", Value(0.0));
  lang::declarePrivate("cFreitextSuche", Value(std::string()));
  varSetzen("nBetrag", geldWert(0));
  // the bank
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return 0;
  // Puts INFO on the first entry of kind BS before the choice list opens.
  QXSEEK("INFO", 1, Value("BS"), Value(""), 1);
  {
    satz::KeepArea keep;
    table::selectArea(info->number());
    suchliste::QXSUCHE("FI SZ BANK", Value("INFO"));
  }
  // Besides Esc, an INFO that stands on no BS entry counts as no choice, for example when the
  // company has no such bank.
  if (lkey() == 27 || info->eof() || feld(*info, "ART") != "BS") {
    varSetzen("nBetrag", geldWert(0));
    return 0;
  }
  // The three texts are padded to fixed widths. A cUmlauf of seven blanks means that the bank has
  // no transit account, and SONSZ_EIN then credits cBank.
  lang::setVariable("cBank", Value(pad(feld(*info, "KEY1"), 7)));
  lang::setVariable("cDruckArt", Value(pad(feld(*info, "TEXT3"), 1)));
  lang::setVariable("cUmlauf", Value(pad(feld(*info, "TEXT4"), 7)));
  lang::setVariable("nInfoBankRecno", Value(static_cast<double>(info->recno())));
  // the work table
  table::WorkArea* sz =
      zahllauf::arbeitsTabelleOeffnen(textVar("cDatei"), "QXSONSZ", "SONSZ", {"SAMMKENN", "BUCHRECNO", "BUCHKENN"});
  // No table is returned when another work area holds the file, since it is needed exclusively.
  // The clerk gets the message and the window does not open.
  if (!sz) {
    menue("DATEI IN BENUTZ");
    rechWaehlen();
    return 1;
  }
  // EMPF is closed at the end only if it was opened here; a caller that already had it open keeps
  // it.
  const bool empfOffen = table::areaByAlias("EMPF") != nullptr;
  if (!empfOffen) {
    satz::KeepArea keep;
    opendbf("QXSONSE", "EMPF");
  }
  table::selectArea(sz->number());
  sz->goTop();
  lang::setVariable("cFreitextSuche", Value(std::string()));
  sepa::formular("QxFib_SonsZ.MSK");
  closedbf("SONSZ");
  if (!empfOffen) closedbf("EMPF");
  rechWaehlen();
  return 0;
}

// The code selects the action: 28 adds a payment, -1 changes the current one, -4 deletes it, -5
// opens the archive and -7 calls the list. Another code changes no payment and returns 0.
int SONSZ_EIN(int code) {
  table::WorkArea* sz = zahlungen();
  if (!sz) return 0;
  table::selectArea(sz->number());
  if (code == 28 || code == -1) {
    if (code == 28) {
      if (!satzadd()) return 6;
    } else if (sz->eof() || !satzlock()) {
      return 1;
    }
    const std::string umlauf = textVar("cUmlauf");
    // The credit account is set afresh at each entry, also on a change. A payment saved with 1200
    // moves to 1360 if the bank has that transit account by then.
    text(*sz, "HABEN", leer(umlauf) ? textVar("cBank") : umlauf);
    for (;;) {
      // Cleared before each round, so that an Esc left over from a message does not count as
      // leaving the mask.
      lang::setVariable("n_lkey", Value(0));
      if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI SONSZ"), Value("/Q=27 /Q=-9")});
      table::selectArea(sz->number());
      // Esc on a new payment removes the record appended above. PACK needs the table opened
      // exclusively, and it renumbers the records, hence the return to the top.
      if (lkey() == 27 && code == 28) {
        sz->deleteRecord();
        sz->unlock();
        sz->pack();
        sz->goTop();
        return 6;
      }
      const std::string f = fehler(*sz);
      if (f.empty()) break;
      menue(f);
      // The message may have changed the selected area; the next round of the mask must start on
      // the payment again.
      table::selectArea(sz->number());
    }
    // Only a payment that passed the check gets here, so the recipient is written with a search
    // code, a name and bank details.
    empfaengerSpeichern(*sz);
    // an item number the account does not have is dropped
    const std::string art = kontoArt(feld(*sz, "SOLL"));
    // The account may have changed after the number was typed. RE-9 on the ledger account 4930 is
    // cleared, while an invoice that is open for creditor 70000 stays.
    if ((art != "D" && art != "K") || !postenDa(art, feld(*sz, "SOLL"), postenArt(art), feld(*sz, "RECH_NR")))
      text(*sz, "RECH_NR", "");
    sz->unlock();
    sz->commit();
    varSetzen("cRechArt", Value(std::string(" ")));
    varSetzen("cRechFart", Value(std::string(" ")));
    return 1;
  }
  if (code == -4) {
    // Without a current record or its lock nothing is deleted; the result and the return to the
    // top are the same.
    if (!sz->eof() && satzlock()) {
      sz->deleteRecord();
      sz->unlock();
      sz->pack();
    }
    sz->goTop();
    return 6;
  }
  if (code == -5) {
    lang::PrivateScope scope;
    // The archive's form gets its own search term, so a search there leaves the term of the
    // payment list alone.
    lang::declarePrivate("cFreitextSuche", Value(std::string()));
    const bool offen = table::areaByAlias("ALTSO") != nullptr;
    if (!offen) {
      satz::KeepArea keep;
      opendbf("QXALTSO", "ALTSO");
    }
    // If the archive table could not be opened, the form is skipped and the payment list simply
    // comes back.
    if (table::WorkArea* alt = table::areaByAlias("ALTSO")) {
      satz::KeepArea keep;
      table::selectArea(alt->number());
      alt->goTop();
      sepa::formular("QxFib_SonSZAlt.MSK");
    }
    if (!offen) closedbf("ALTSO");
    // The archive's form can copy payments back into SONSZ, so the list restarts at the top.
    table::selectArea(sz->number());
    sz->goTop();
    return 10;
  }
  if (code == -7) {
    lang::callFunction("QxListeSZ", {});
    return 10;
  }
  return 0;
}

// ---- the hooks of the entry mask ------------------------------------------------

int vr_ssteuer() {
  table::WorkArea* sz = zahlungen();
  if (!sz) return 1;
  const std::string art = sollKonto(*sz) ? kontoFeld("STEUERART") : std::string();
  // Only the tax kinds M and V carry a tax key. For another kind, or an account not in the chart,
  // key and tax amount are cleared and the 1 skips the field.
  if (art != "M" && art != "V") {
    text(*sz, "ST_SCHL", " ");
    geld(*sz, "ST_BETRAG", 0);
    return 1;
  }
  // A blank key is preset with the account's own; a key already entered is kept. KTO still stands
  // on the account from sollKonto above.
  if (leer(feld(*sz, "ST_SCHL"))) text(*sz, "ST_SCHL", kontoFeld("STEUER"));
  return 0;
}

int nr_ssteuer() {
  table::WorkArea* sz = zahlungen();
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!sz || !info) return 0;
  const std::string art = sollKonto(*sz) ? kontoFeld("STEUERART") : std::string();
  // Key -6 offers the tax keys, with INFO placed on the account's tax kind first. The chosen key
  // then runs through the same check as a typed one.
  if (lkey() == -6) {
    QXSEEK("INFO", 1, Value("ST" + art), Value(""), 1);
    {
      satz::KeepArea keep;
      table::selectArea(info->number());
      suchliste::QXSUCHE("FI VERW SACH ST", Value("INFO"));
    }
    if (lkey() != 27 && !info->eof()) text(*sz, "ST_SCHL", feld(*info, "KEY1"));
    lang::setVariable("n_lkey", Value(0));
  }
  const std::string schl = feld(*sz, "ST_SCHL");
  const int len = satz::fieldLen(*info, "KEY1");
  // The key is padded to the full width of KEY1, so that "1" cannot match "19". If the width is
  // not known, 15 is used.
  const Value r = QXSEEK("INFO", 1, Value("ST" + pad(trim(schl), static_cast<std::size_t>(len > 0 ? len : 15))));
  const bool da = gefunden(r) && !info->eof() && feld(*info, "ART") == "ST" && trim(feld(*info, "KEY1")) == trim(schl);
  // The tax amount is computed before the key is judged, so it follows the key also when that is
  // blank or refused.
  geld(*sz, "ST_BETRAG", ErmSteuer(schl, zahl(*sz, "ZAHLUNG")));
  if (leer(schl)) return 0;
  // A blank key was accepted above. A filled one must exist and its KEY2 must name the tax kind of
  // the account, otherwise 1 refuses the entry.
  return da && trim(feld(*info, "KEY2")) == trim(art) ? 0 : 1;
}

int vr_srech() {
  table::WorkArea* sz = zahlungen();
  if (!sz) return 1;
  const std::string art = kontoArt(feld(*sz, "SOLL"));
  // Only debtors and creditors have open items. For other accounts, unknown ones included, the
  // number is cleared and the field skipped.
  if (art != "D" && art != "K") {
    text(*sz, "RECH_NR", "");
    return 1;
  }
  return 0;
}

int nr_srech() {
  table::WorkArea* sz = zahlungen();
  if (!sz) return 0;
  const std::string art = kontoArt(feld(*sz, "SOLL"));
  const std::string fart = postenArt(art);
  // The filter of the list "FI SONSZ OP" reads both variables, so they have to be set before the
  // list opens. Account 70000 sets K and R, account 10000 sets D and G.
  varSetzen("cRechArt", Value(art));
  varSetzen("cRechFart", Value(fart));
  const std::string soll = pad(trim(feld(*sz, "SOLL")), 7);
  if (lkey() == -6 || varZahl("ms_button") == 3) {
    if ((art == "D" || art == "K") && table::areaByAlias("RECH")) {
      table::WorkArea& rech = *table::areaByAlias("RECH");
      QXSEEK("RECH", 2, Value(art + soll + fart), Value(""), 2);
      {
        satz::KeepArea keep;
        table::selectArea(rech.number());
        suchliste::QXSUCHE("FI SONSZ OP", Value("RECH"));
      }
      if (lkey() != 27 && !rech.eof()) text(*sz, "RECH_NR", feld(rech, "NUMMER"));
    }
    lang::setVariable("n_lkey", Value(0));
  }
  const std::string nr = feld(*sz, "RECH_NR");
  // An empty number is accepted, a filled one must be an open item of the right kind. For debtor
  // 10000 the credit note HG-G passes and the invoice HG-R is refused.
  return !leer(nr) && !postenDa(art, soll, fart, nr) ? 1 : 0;
}

int VR_SKST() {
  table::WorkArea* sz = zahlungen();
  if (!sz) return 1;
  // A cost centre can be entered only where KST_JN of the account is "J"; elsewhere the field is
  // emptied and skipped.
  if (sollKonto(*sz) && kontoFeld("KST_JN") == "J") return 0;
  text(*sz, "KST", " ");
  return 1;
}

int NR_SKST() {
  table::WorkArea* sz = zahlungen();
  table::WorkArea* info = table::areaByAlias("INFO");
  // Only key -6 does anything here. A typed cost centre is accepted without a look at INFO, as the
  // result is 0 in each case.
  if (!sz || !info || lkey() != -6) return 0;
  QXSEEK("INFO", 1, Value("KO"), Value(""), 1);
  {
    satz::KeepArea keep;
    table::selectArea(info->number());
    suchliste::QXSUCHE("FI BUCH KST", Value("INFO"));
  }
  if (lkey() != 27 && !info->eof()) {
    const Value l = lang::isFunction("LaengeKST") ? lang::callFunction("LaengeKST", {}) : Value();
    const std::string k = feld(*info, "KEY1");
    // A positive LaengeKST cuts the key: with length 4, "100200" becomes "1002". Without the
    // function or a usable number the whole key is taken.
    const std::size_t n = l.isNumber() && l.asDouble() > 0 ? static_cast<std::size_t>(l.asDouble()) : k.size();
    text(*sz, "KST", k.substr(0, std::min(n, k.size())));
  }
  lang::setVariable("n_lkey", Value(0));
  return 0;
}

int nr_szahl() {
  table::WorkArea* sz = zahlungen();
  if (!sz) return 0;
  // Returning 1 refuses a zero amount; the tax amount is then left as it was.
  if (chck(zahl(*sz, "ZAHLUNG")) == 0) return 1;
  // The tax depends on the amount as well as on the key, so it is recomputed here just as
  // nr_ssteuer does after a new key.
  geld(*sz, "ST_BETRAG", ErmSteuer(feld(*sz, "ST_SCHL"), zahl(*sz, "ZAHLUNG")));
  return 0;
}

}  // namespace qx::fibu::sonstzahl

namespace {

using qx::lang::Value;
namespace sz = qx::fibu::sonstzahl;
namespace args = qx::lang::args;

}  // namespace

QX_FUNCTION(QxBuchSZahlung) { return Value(sz::QxBuchSZahlung()); }
QX_FUNCTION(SONSZ_EIN) { return Value(sz::SONSZ_EIN(args::intOr(args[0]))); }
QX_FUNCTION(vr_ssteuer) { return Value(sz::vr_ssteuer()); }
QX_FUNCTION(nr_ssteuer) { return Value(sz::nr_ssteuer()); }
QX_FUNCTION(vr_srech) { return Value(sz::vr_srech()); }
QX_FUNCTION(nr_srech) { return Value(sz::nr_srech()); }
QX_FUNCTION(VR_SKST) { return Value(sz::VR_SKST()); }
QX_FUNCTION(NR_SKST) { return Value(sz::NR_SKST()); }
QX_FUNCTION(nr_szahl) { return Value(sz::nr_szahl()); }
