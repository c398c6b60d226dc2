// The IBAN conversion runs: they make the bank data of the debtor and
// creditor accounts ready for SEPA orders.
//
// QxSepa_IBANSet goes through the accounts of the kinds named ("D", "K",
// both by default) and fills, checks and completes IBAN, BIC and holder of
// each account's QXBANK record: from the merchandise program's customer
// (QXKUNDE) or supplier file (QXLIEF) when it has them, a German IBAN
// computed from bank code and account number, a BIC from the bank-code
// table QXBLZ, an 8-character BIC completed to 11.  Before the accounts of
// a kind, the merchandise file itself gets its missing IBANs and BICs
// (both banks).  Every account leaves one line in IBANLOG (temp folder),
// shown in QxFib_SEPA_IBANSET.MSK at the end.  Its outcome fields are 45
// wide: the longest text ("Iban stammt nicht von Kontonummer und Blz") is
// kept whole.  Nothing stops the run: each
// problem is an outcome text with the error mark FEHLER "J".
//
// German is a country code that is empty, "D" or "DE" (upper or lower
// case).  A code that merely begins with D ("DK" Denmark, "DZ" Algeria)
// is foreign: its accounts get no computed German IBAN.
//
// Qxsepa_SammIbanLauf fills the missing IBANs and BICs of the one-time
// addresses (QXSAMM) from a customer table; QxSEPA_Dowelmar only completes
// the merchandise file.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu {
bool IsValidIBAN(std::string_view iban);
int GetIbanNr(std::string_view land, std::string_view blz, std::string_view konto, std::string& iban);
}  // namespace qx::fibu

namespace qx::fibu::sepa {

using lang::Value;

namespace {

std::string rt(std::string_view s) { return textutil::rtrim(s); }

bool deutsch(std::string_view lkz) {
  std::string t = textutil::trim(lkz);
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return t.empty() || t == "D" || t == "DE";
}

// The one German IBAN of bank code and account number, "" when there is
// none or more than one.
std::string deIban(std::string_view blz, std::string_view konto) {
  std::string iban;
  return GetIbanNr("DE", blz, konto, iban) == 0 ? iban : std::string();
}

// The BIC of a bank code in QXBLZ (order 1), "" when it is not there.
std::string bicDerBlz(std::string_view code) {
  table::WorkArea* blz = table::areaByAlias("BLZ");
  if (!blz || leer(code)) return {};
  const int alt = blz->setOrder(1);
  const bool da = blz->seek(Value(pad(rt(code), 8)), false) && !blz->eof();
  const std::string bic = da ? rt(feld(*blz, "BIC")) : std::string();
  blz->setOrder(alt);
  return bic;
}

// The full BIC of an 8-character BIC through QXBLZ's order 2 (keyed by
// the first eight characters of the BIC), "" when none is found.
std::string volleBic(std::string_view bic8) {
  table::WorkArea* blz = table::areaByAlias("BLZ");
  if (!blz || blz->orderCount() < 2) return {};
  const int alt = blz->setOrder(2);
  const bool da = blz->seek(Value(rt(bic8)), false) && !blz->eof();
  const std::string bic = da ? rt(feld(*blz, "BIC")) : std::string();
  blz->setOrder(alt);
  return bic;
}

// Writes one field of the current record under its lock.
void schreiben(table::WorkArea& a, const char* name, const std::string& wert) {
  table::selectArea(a.number());
  if (!satzlock()) return;
  text(a, name, wert);
  a.unlock();
}

// One pass of the merchandise file's completion over one bank's fields.
void ergaenzenBank(table::WorkArea& win, const char* fIban, const char* fBic, const char* fBlz, const char* fKonto) {
  const bool mitLand = win.fieldPos("LKZ") > 0;
  for (win.goTop(); !win.eof(); win.skip(1)) {
    const std::string iban = rt(feld(win, fIban));
    std::string bic = rt(feld(win, fBic));
    if (!iban.empty() && !bic.empty() && bic.size() != 8) continue;
    const std::string code = rt(feld(win, fBlz)), konto = rt(feld(win, fKonto));
    const bool de = deutsch(mitLand ? feld(win, "LKZ") : std::string());
    if (iban.empty() && !code.empty() && !konto.empty() && de) {
      const std::string neu = deIban(code, konto);
      if (!neu.empty()) schreiben(win, fIban, neu);
    }
    if (bic.empty() && !code.empty() && de) {
      const std::string neu = bicDerBlz(code);
      if (!neu.empty()) schreiben(win, fBic, bic = neu);
    }
    if (bic.size() == 8) {
      const std::string neu = volleBic(bic);
      if (!neu.empty()) schreiben(win, fBic, neu);
    }
  }
}

void qxwinErgaenzen(table::WorkArea& win) {
  table::selectArea(win.number());
  win.setOrder(0);
  ergaenzenBank(win, "IBAN", "BIC", "BLZ", "KONTONR");
  if (win.fieldPos("IBAN2") > 0) ergaenzenBank(win, "IBAN2", "BIC2", "BLZ2", "KONTONR2");
}

bool adsAktiv() {
  Value ads;
  if (!lang::tryGetPublic("XP_ADS", ads) || !ads.isObject() || !lang::isMemberVar(ads, "aktiv")) return false;
  const Value a = lang::objectGet(ads, "aktiv");
  return a.isLogical() && a.logical();
}

// Opens the merchandise file of the kind under QXWINDAT; a failed open
// (the merchandise program's files missing) does not stop the run.
table::WorkArea* qxwinOeffnen(const std::string& art) {
  const std::string name = art == "D" ? "QXKUNDE" : "QXLIEF";
  QxBefehlok((adsAktiv() ? "opendbfMix('" : "opendbf('") + name + "', 'QXWINDAT', '', .F.)");
  return table::areaByAlias("QXWINDAT");
}

struct Konto {
  bool fehler = false;
  std::string ibanInfo, bicInfo;
  void info(std::string& wo, const char* t, bool f) {
    wo = t;
    fehler = fehler || f;
  }
};

// The account's merchandise record, when there is merchandise data.
bool qxwinSatz(table::WorkArea* win, const std::string& konto) {
  if (!win) return false;
  const bool da = win->seek(Value(konto), false) && !win->eof();
  return da && rt(feld(*win, "FIBU_KONTO")) == rt(konto);
}

void ibanSchritt(Konto& k, table::WorkArea& bank, table::WorkArea* win, bool winDa, const std::string& lkz) {
  const std::string iban = rt(feld(bank, "IBAN"));
  const std::string code = rt(feld(bank, "BLZ")), konto = rt(feld(bank, "BANKKONTO"));
  if (iban.empty()) {
    if (winDa && !rt(feld(*win, "IBAN")).empty()) {
      const std::string neu = rt(feld(*win, "IBAN"));
      text(bank, "IBAN", neu);
      if (IsValidIBAN(neu)) k.info(k.ibanInfo, "Aus QXWIN \x81" "bernommen", false);
      else k.info(k.ibanInfo, "Aus QXWIN \x81" "bernommen. Fehlerhaft", true);
    } else if (!deutsch(lkz)) {
      k.info(k.ibanInfo, "Nicht-Deutsches Konto", true);
    } else if (code.empty() || konto.empty()) {
      k.info(k.ibanInfo, "Kontonummer oder BLZ fehlt", true);
    } else if (const std::string neu = deIban(code, konto); neu.empty()) {
      k.info(k.ibanInfo, "IBAN-Ermittlung fehlgeschlagen", true);
    } else {
      text(bank, "IBAN", neu);
      k.info(k.ibanInfo, "Erfolgreich ermittelt", false);
    }
    return;
  }
  if (!IsValidIBAN(iban)) return k.info(k.ibanInfo, "IBAN ung\x81ltig", true);
  if (const std::string abgeleitet = deIban(code, konto); !abgeleitet.empty() && abgeleitet != iban)
    return k.info(k.ibanInfo, "Iban stammt nicht von Kontonummer und Blz", false);
  if (!winDa) return k.info(k.ibanInfo, "Kein QXWIN-Datensatz", false);
  if (rt(feld(*win, "IBAN")) != iban) return k.info(k.ibanInfo, "Differenz zwischen FIBU und QXWIN", true);
  k.info(k.ibanInfo, "IBAN ok", false);
}

void bicSchritt(Konto& k, table::WorkArea& bank, table::WorkArea* win, bool winDa, const std::string& lkz) {
  const std::string bic = rt(feld(bank, "BIC"));
  if (bic.empty()) {
    const std::string code = rt(feld(bank, "BLZ"));
    if (winDa && !rt(feld(*win, "BIC")).empty()) {
      text(bank, "BIC", rt(feld(*win, "BIC")));
      k.info(k.bicInfo, "Aus QXWIN \x81" "bernommen", false);
    } else if (!deutsch(lkz)) {
      k.info(k.bicInfo, "Nicht-Deutsches Konto", true);
    } else if (code.empty()) {
      k.info(k.bicInfo, "BLZ fehlt", true);
    } else if (const std::string neu = bicDerBlz(code); !neu.empty()) {
      text(bank, "BIC", neu);
      k.info(k.bicInfo, "Erfolgreich ermittelt", false);
    } else {
      k.info(k.bicInfo, "Unbekannte BLZ", true);
    }
    return;
  }
  if (bic.size() == 8) {
    if (const std::string neu = volleBic(bic); !neu.empty()) {
      text(bank, "BIC", neu);
      return k.info(k.bicInfo, "BIC auf 11 Stellen erg\x84nzt", false);
    }
  }
  if (!winDa) return k.info(k.bicInfo, "Kein QXWIN-Datensatz", false);
  if (rt(feld(*win, "BIC")) != bic) return k.info(k.bicInfo, "Differenz zwischen FIBU und QXWIN", true);
  k.info(k.bicInfo, "BIC ok", false);
}

void fortschritt() {
  Value p;
  if (!lang::tryGetVariable("oProgress", p) || !p.isObject()) return;
  const Value n = lang::objectGet(p, "nAnz2");
  lang::objectSet(p, "nAnz2", Value((n.isNumber() ? n.asDouble() : 0) + 1));
}

}  // namespace

int ibanSetKtoLauf(const std::string& art) {
  table::WorkArea* kto = table::areaByAlias("KTO");
  table::WorkArea* bank = table::areaByAlias("BANK");
  table::WorkArea* adr = table::areaByAlias("ADR");
  table::WorkArea* log = table::areaByAlias("IBANLOG");
  if (!kto || !bank || !log) return 0;
  table::WorkArea* win = qxwinOeffnen(art);
  if (win) {
    qxwinErgaenzen(*win);
    win->orderCreate(textVar("cQXTemp") + "QXWINDAT.NTX", "fibu_konto", Value(), false);
  }
  table::selectArea(kto->number());
  kto->setOrder(2);
  kto->seek(Value(art), false);
  for (; !kto->eof() && feld(*kto, "ART") == art; kto->skip(1)) {
    fortschritt();
    Konto k;
    const std::string konto = feld(*kto, "KONTONR");
    const bool winDa = qxwinSatz(win, konto);
    std::string lkz, name;
    if (adr && (adr->setOrder(1), adr->seek(Value(konto), false)) && !adr->eof() && feld(*adr, "KONTONR") == konto) {
      lkz = feld(*adr, "LKZ");
      name = rt(feld(*adr, "NAME1")) + " " + feld(*adr, "NAME2");
    }
    table::selectArea(bank->number());
    bank->setOrder(1);
    const bool da = bank->seek(Value(konto), false) && !bank->eof() && feld(*bank, "KONTONR") == konto;
    if (!da) {
      if (!satzadd()) continue;
      text(*bank, "KONTONR", konto);
      text(*bank, "ART", art);
    } else if (!satzlock()) {
      continue;
    }
    ibanSchritt(k, *bank, win, winDa, lkz);
    bicSchritt(k, *bank, win, winDa, lkz);
    if (leer(feld(*bank, "INHABER"))) text(*bank, "INHABER", rt(name));
    bank->unlock();
    table::selectArea(log->number());
    if (satzadd()) {
      text(*log, "KONTONR", konto);
      text(*log, "SUCHKODE", feld(*kto, "SUCHKODE"));
      text(*log, "IBANINFO", k.ibanInfo);
      text(*log, "BICINFO", k.bicInfo);
      text(*log, "FEHLER", k.fehler ? "J" : "");
      log->unlock();
    }
    table::selectArea(kto->number());
  }
  closedbf("QXWINDAT");
  table::selectArea(kto->number());
  return 0;
}

int ibanSet(const std::string& arten) {
  table::WorkArea* kto = table::areaByAlias("KTO");
  lang::PrivateScope scope;
  const Value p = QxProgressMini(kto ? static_cast<double>(kto->lastRec()) : 0, "IbanSet-Lauf");
  lang::declarePrivate("oProgress", p);
  opendbf("QXBLZ", "BLZ");
  Value felder = Value::newArray();
  for (auto [n, l] : {std::pair{"KONTONR", 7}, {"SUCHKODE", 15}, {"IBANINFO", 45}, {"BICINFO", 45}, {"FEHLER", 1}}) {
    Value f = Value::newArray();
    f.arr().items = {Value(n), Value("C"), Value(l), Value(0)};
    felder.arr().items.push_back(f);
  }
  lang::callFunction("CreateDBFTemp", {Value("IBANLOG.DBF"), Value("IBANLOG"), felder});
  if (arten.find('D') != std::string::npos) ibanSetKtoLauf("D");
  if (arten.find('K') != std::string::npos) ibanSetKtoLauf("K");
  if (p.isObject()) {
    lang::Args keine(nullptr, 0);
    lang::objectCall(p, "ende", keine);
  }
  if (table::WorkArea* log = table::areaByAlias("IBANLOG")) {
    table::selectArea(log->number());
    log->goTop();
  }
  formular("QxFib_SEPA_IBANSET.MSK");
  closedbf("IBANLOG");
  return 0;
}

int dowelmar(const std::string& art) {
  table::WorkArea* win = qxwinOeffnen(art == "D" ? "D" : "K");
  opendbf("QXBLZ", "BLZ");
  if (win) qxwinErgaenzen(*win);
  closedbf("BLZ");
  meldung("erfolgreich umgesetzt!");
  return 0;
}

void sammIbanLauf(const std::string& alias) {
  table::WorkArea* kd = table::areaByAlias(alias);
  table::WorkArea* samm = table::areaByAlias("SAMM");
  if (!kd || !samm) return;
  const std::string ntx = textVar("cQXTemp") + "QXKUNDETEMP.NTX";
  for (int bank = 1; bank <= 2; ++bank) {
    const std::string n = bank == 1 ? "" : "2";
    kd->orderCreate(ntx, "kontonr" + n + "+blz" + n, Value(), false);
    table::selectArea(samm->number());
    samm->setOrder(0);
    for (samm->goTop(); !samm->eof(); samm->skip(1)) {
      if (!rt(feld(*samm, "IBAN")).empty()) continue;
      const std::string key = feld(*samm, "BANKKONTO") + std::string(5, ' ') + feld(*samm, "BLZ") + std::string(7, ' ');
      if (!kd->seek(Value(key), false) || kd->eof()) continue;
      if (!satzlock()) continue;
      text(*samm, "IBAN", feld(*kd, "IBAN" + n));
      text(*samm, "BIC", feld(*kd, "BIC" + n));
      samm->unlock();
    }
  }
}

}  // namespace qx::fibu::sepa

namespace {
using qx::lang::Value;
namespace sepa = qx::fibu::sepa;
std::string artArg(const Value& v, const char* vorgabe) { return v.isText() ? v.text() : std::string(vorgabe); }
}  // namespace

QX_FUNCTION(QxSepa_IBANSet) { return Value(sepa::ibanSet(artArg(args[0], "DK"))); }
QX_FUNCTION(QxSepa_IBANSet_KTOLauf) { return Value(sepa::ibanSetKtoLauf(artArg(args[0], "D"))); }
QX_FUNCTION(QxSEPA_Dowelmar) { return Value(sepa::dowelmar(artArg(args[0], "K"))); }
QX_FUNCTION(Qxsepa_SammIbanLauf) {
  sepa::sammIbanLauf(artArg(args[0], ""));
  return Value();
}
