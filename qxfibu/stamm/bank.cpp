// Bank details of debtors and creditors: the edit over its form (run by
// name), the callbacks that fill IBAN, bank name and BIC from bank code and
// account number, the log of changed IBAN, BIC and holder (IBANEDIT.LOG),
// and the country list.
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "platform/os/path.h"
#include "qxfibu/common/dateien.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {
int GetIbanNr(std::string_view land, std::string_view blz, std::string_view konto, std::string& iban);

namespace {

using lang::Value;

void auffrischen(const char* rubrik) {
  if (lang::isFunction("Projekt_RefreshObjekt")) lang::callFunction("Projekt_RefreshObjekt", {Value(rubrik)});
}
bool deutsch(table::WorkArea& b) {
  const std::string land = textutil::trim(feld(b, "LAND_ISO"));
  return land.empty() || land == "DE";
}
// Fills an empty IBAN from bank code and account number; true when filled.
bool ibanFuellen(table::WorkArea& b) {
  if (!leer(feld(b, "IBAN")) || leer(feld(b, "BLZ")) || leer(feld(b, "BANKKONTO"))) return false;
  std::string iban;
  if (GetIbanNr("DE", feld(b, "BLZ"), feld(b, "BANKKONTO"), iban) != 0) return false;
  b.put("IBAN", Value(iban));
  return true;
}

}  // namespace

int Verw_Bank_BLZNachr() {
  table::WorkArea& b = satz::current("VERW_BANK_BLZNACHR");
  if (!deutsch(b) || leer(feld(b, "BLZ"))) return 0;
  const bool iban = ibanFuellen(b);
  table::WorkArea* blz = table::areaByAlias("BLZ");
  bool gefunden = false;
  if (blz) {
    QXSEEK("BLZ", 1, Value(feld(b, "BLZ")));
    gefunden = !blz->eof() && feld(*blz, "BLZ") == feld(b, "BLZ");
    if (gefunden) {
      if (leer(feld(b, "BANKNAME"))) b.put("BANKNAME", blz->get("NAME"));
      if (leer(feld(b, "BIC"))) b.put("BIC", blz->get("BIC"));
    }
  }
  if (gefunden) {
    for (const char* r : {"BANKNAME", "BIC", "IBAN"}) auffrischen(r);
  } else if (iban) {
    auffrischen("IBAN");
  }
  return 0;
}

int Verw_Bank_BankkontoNR() {
  table::WorkArea& b = satz::current("VERW_BANK_BANKKONTONR");
  if (!deutsch(b) || leer(feld(b, "BANKKONTO"))) return 0;
  ibanFuellen(b);
  auffrischen("IBAN");
  return 0;
}

// After the IBAN: its first two letters give an empty country; a German
// IBAN gives the bank code and account number where they are empty, and
// bank name and BIC from the bank-code directory.
int Verw_Bank_IBANNachr() {
  table::WorkArea& b = satz::current("VERW_BANK_IBANNACHR");
  std::string iban;
  for (char c : feld(b, "IBAN"))
    if (c != ' ') iban += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  // Every IBAN begins with its country's ISO code: an empty country is
  // taken from it.
  bool neu = false;
  auto buchstabe = [](char c) { return c >= 'A' && c <= 'Z'; };
  if (iban.size() >= 2 && buchstabe(iban[0]) && buchstabe(iban[1]) && leer(feld(b, "LAND_ISO"))) {
    b.put("LAND_ISO", Value(iban.substr(0, 2)));
    auffrischen("LAND");
  }
  if (iban.size() != 22 || iban.compare(0, 2, "DE") != 0 ||
      iban.find_first_not_of("0123456789", 2) != std::string::npos)
    return 0;
  if (leer(feld(b, "BLZ"))) {
    b.put("BLZ", Value(iban.substr(4, 8)));
    neu = true;
  }
  if (leer(feld(b, "BANKKONTO"))) {
    b.put("BANKKONTO", Value(iban.substr(12)));
    neu = true;
  }
  if (!neu) return 0;
  for (const char* r : {"BLZ", "BANKKONTO"}) auffrischen(r);
  return Verw_Bank_BLZNachr();
}

int Verw_Bank_LogEintrag(std::string_view art) {
  table::WorkArea& b = satz::areaOf(art == "K" ? "KBANK" : "DBANK", "VERW_BANK_LOGEINTRAG");
  std::string teile;
  auto teil = [&](const char* kurz, const char* sic, const char* f) {
    if (textVar(sic) != feld(b, f)) teile += std::string(kurz) + ": " + textVar(sic) + " -> " + feld(b, f) + ", ";
  };
  teil("IBAN", "cSicIban", "IBAN");
  teil("BIC", "cSicBic", "BIC");
  teil("INH", "cSicInhaber", "INHABER");
  if (teile.empty()) return 0;
  teile.resize(teile.size() - 2);
  const std::string konto = leer(feld(b, "KONTONR")) ? textVar("cSicKontoNr") + " GEL\x99SCHT: " : feld(b, "KONTONR") + ": ";
  os::LocalDateTime t = os::localNow();
  char uhr[16];
  std::snprintf(uhr, sizeof uhr, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  const std::string zeile = satz::publicText("cp_datum") + " " + uhr + " " + satz::publicText("cp_sbnr") + " | " +
                            konto + teile + "\r\n";
  QxStrfile(zeile, satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "IBANEDIT.LOG", true);
  return 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
namespace fibu = qx::fibu;
namespace satz = qx::satz;
}  // namespace

QX_FUNCTION(Verw_Bank_BLZNachr) { return Value(fibu::Verw_Bank_BLZNachr()); }
QX_FUNCTION(Verw_Bank_BankkontoNR) { return Value(fibu::Verw_Bank_BankkontoNR()); }
QX_FUNCTION(Verw_Bank_IBANNachr) { return Value(fibu::Verw_Bank_IBANNachr()); }
QX_FUNCTION(Verw_Bank_LogEintrag) { return Value(fibu::Verw_Bank_LogEintrag(textOr(args[0]))); }

// Verw_Bank(cArt): the bank record of the list's current debtor ("D") or
// creditor ("K") in its form.  Without the form nothing is changed.
QX_FUNCTION(Verw_Bank) {
  const std::string art = textOr(args[0]) == "K" ? "K" : "D";
  const std::string maske = art == "K" ? "QxFib_VerwKreditorBank.MSK" : "QxFib_VerwDebitorBank.MSK";
  if (!qx::Qxfile(maske)) {
    qx::QxError("Datei " + maske + " nicht vorhanden !");
    return Value(0);
  }
  qx::lang::PrivateScope scope;
  qx::table::KeepArea keep;
  qx::table::WorkArea& kto = satz::areaOf(art + "KTO", "VERW_BANK");
  qx::table::WorkArea& bank = satz::areaOf(art + "BANK", "VERW_BANK");
  const std::string konto = fibu::feld(kto, "KONTONR");
  const bool blzOffen = qx::table::areaByAlias("BLZ") != nullptr;
  if (!blzOffen) qx::lang::callFunction("opendbf", {Value("QXBLZ")});
  qx::table::selectArea(bank.number());
  if (fibu::leer(konto) || qx::QXSEEK(art + "BANK", 1, Value(konto)).text() == qx::kEofMarker ||
      fibu::feld(bank, "KONTONR") != konto) {
    qx::table::selectArea(bank.number());
    qx::satzadd();
  } else {
    qx::table::selectArea(bank.number());
    if (!qx::satzlock()) {
      if (!blzOffen) qx::lang::callFunction("closedbf", {Value("BLZ")});
      return Value(0);
    }
  }
  qx::lang::declarePrivate("cSicKontoNr", Value(fibu::feld(bank, "KONTONR")));
  qx::lang::declarePrivate("cSicIban", Value(fibu::feld(bank, "IBAN")));
  qx::lang::declarePrivate("cSicBic", Value(fibu::feld(bank, "BIC")));
  qx::lang::declarePrivate("cSicInhaber", Value(fibu::feld(bank, "INHABER")));
  qx::forms::QXPROJEKT(Value(maske));
  qx::table::selectArea(bank.number());
  if (fibu::leer(fibu::feld(bank, "BANKKONTO") + fibu::feld(bank, "IBAN"))) {
    qx::delsatz();
  } else {
    bank.put("KONTONR", Value(konto));
    bank.put("ART", Value(art));
    qx::table::WorkArea& adr = satz::areaOf(art + "ADR", "VERW_BANK");
    if (qx::QXSEEK(art + "ADR", 1, Value(konto)).text() != qx::kEofMarker && fibu::feld(adr, "KONTONR") == konto) {
      qx::table::KeepArea k2;
      qx::table::selectArea(adr.number());
      if (qx::satzlock()) {
        adr.put("ZULETZT", Value(qx::datkurz(satz::publicText("cp_datum"))));
        adr.unlock();
      }
    }
  }
  bank.unlock();
  if (!blzOffen) qx::closedbf("BLZ");
  Value n;
  const bool esc = qx::lang::tryGetVariable("n_lkey", n) && n.isNumber() && n.asInt() == 27;
  if (!esc) {
    qx::lang::callFunction("Verw_Bank_QXWINAbgleichAuto", {});
    fibu::Verw_Bank_LogEintrag(art);
  }
  return Value(0);
}

// Verw_ISOTabelle(): the country code list QXLAENDERVERZEICHNIS.PDF of the
// company's folder, opened with the program the desktop has for it (the
// program is started by argument vector).  Result 0, also when the file or
// the viewer is missing (the message box or the error log says so).
QX_FUNCTION(Verw_ISOTabelle) {
  const std::string pfad =
      satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "QXLAENDERVERZEICHNIS.PDF";
  if (!qx::Qxfile(pfad)) {
    if (qx::lang::isFunction("QxMsgBox")) qx::lang::callFunction("QxMsgBox", {Value("Datei " + qx::os::shownPath(pfad) + " nicht vorhanden")});
    return Value(0);
  }
  fibu::QxRunStart(pfad);
  return Value(0);
}
