// Old payments: the payments of earlier orders and the templates taken over
// once from the archive of the older other-payments run (QXALTSO) serve as
// templates for new ones.  QxSepa_SonsZAlt lists them
// (QxFib_SEPA_SonsZAlt.MSK), QxSepa_SonsZAltCopy copies the current one
// into the order (numbered within the order, with an item line),
// QxSepa_SonsZSuchen searches them by free text.
//
// The takeover runs the first time the selection window opens on an empty
// QXSEPA_SZ: every archived payment becomes a template (NUMMER "ALT", DATUM
// a blank and a running number), its German bank code and account turned
// into an IBAN, its BIC taken from the bank-code register.  The archive
// belongs to the payment runs; while its catalogue entry is missing, the
// clerk is told and nothing is taken over.
#include <cstdio>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dialog_hooks.h"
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
#include "qxfibu/zahlung/sonsz.h"

namespace qx::fibu::sepa {

using lang::Value;

namespace {

// The IBAN GetIbanNr builds from a German bank code and account; "" when
// it finds none (or more than one).
std::string ibanAus(const std::string& blz, const std::string& konto) {
  Value land("DE"), b(textutil::trim(blz)), k(textutil::trim(konto)), iban(""), kand;
  Value* slots[5] = {&land, &b, &k, &iban, &kand};
  lang::Args args(slots, 5, (1u << 3) | (1u << 4));
  const Value r = lang::callFunction("GetIbanNr", args);
  return r.isNumber() && r.asDouble() == 0 && iban.isText() ? textutil::trim(iban.text()) : std::string();
}

std::string bicDerBlz(const std::string& blz) {
  table::WorkArea* b = table::areaByAlias("BLZ");
  if (!b || leer(blz)) return {};
  const Value r = QXSEEK("BLZ", 1, Value(blz));
  if ((r.isText() && r.text() == kEofMarker) || b->eof() || feld(*b, "BLZ") != pad(blz, feld(*b, "BLZ").size()))
    return {};
  return textutil::trim(feld(*b, "BIC"));
}

}  // namespace

int altZahlungenUebernehmen() {
  table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
  if (!sz) return 0;
  std::string fehlt = KatalogEintrag("QXALTSO", false).empty() ? "QXALTSO in QXOPEN.INI nicht vorhanden !"
                                                              : fehlendesProgramm({"GetIbanNr"});
  if (!fehlt.empty()) {
    meldung(fehlt);
    return 0;
  }
  satz::KeepArea keep;
  opendbf("QXALTSO", "ALTSO");
  table::WorkArea* alt = table::areaByAlias("ALTSO");
  if (!alt) return 0;
  int n = 0;
  for (alt->goTop(); !alt->eof(); alt->skip(1)) {
    if (alt->deleted()) continue;
    table::selectArea(sz->number());
    if (!satzadd()) break;
    SATZCOPY("ALTSO");
    char lfd[16];
    std::snprintf(lfd, sizeof lfd, " %07d", ++n);
    geld(*sz, "BETRAG", zahl(*alt, "ZAHLUNG"));
    text(*sz, "NUMMER", "ALT");
    text(*sz, "SONSZNR", "");
    text(*sz, "DATUM", lfd);
    text(*sz, "ZEIT", uhrzeit());
    const std::string blz = feld(*alt, "BLZ");
    if (!leer(blz)) {
      if (leer(feld(*sz, "IBAN")) && !leer(feld(*alt, "BANKKONTO")))
        text(*sz, "IBAN", ibanAus(blz, feld(*alt, "BANKKONTO")));
      if (leer(feld(*sz, "BIC"))) text(*sz, "BIC", bicDerBlz(blz));
    }
    sz->unlock();
  }
  sz->commit();
  closedbf("ALTSO");
  return n;
}

int QxSepa_SonsZAlt() {
  lang::PrivateScope scope;
  lang::declarePrivate("cFreitextsuche", Value(std::string()));
  if (varWahr("tfErstellt")) {
    meldung("SEPA-Datei bereits erstellt!");
    return 0;
  }
  table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
  if (!sz) return 0;
  ZeileBleibt zeile;
  {
    satz::KeepArea keep;
    table::selectArea(sz->number());
    sz->setOrder(2);
    sz->goTop();
    formular("QxFib_SEPA_SonsZAlt.MSK");
  }
  sz->setOrder(1);
  return 0;
}

int QxSepa_SonsZAltCopy() {
  table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
  if (!sz || sz->eof() || sz->deleted() || leer(feld(*sz, "NUMMER"))) return 0;
  if (varWahr("tfErstellt")) {
    meldung("SEPA-Datei bereits erstellt!");
    return 0;
  }
  const std::uint32_t vorlage = sz->recno();
  const int ordnung = sz->order();
  const std::string nr = naechsteSonsZNr();
  if (nr.empty()) {
    meldung(kSonsZVoll);
    return 0;
  }
  satz::KeepArea keep;
  table::selectArea(sz->number());
  sz->goTo(vorlage);
  if (!dupliz()) return 0;
  const std::uint32_t neu = sz->recno();
  sz->goTo(neu);
  if (!satzlock()) return 0;
  text(*sz, "NUMMER", textVar("cAuftragsnummer"));
  text(*sz, "SONSZNR", nr);
  text(*sz, "HABEN", gegenKonto());
  text(*sz, "DATUM", arbeitsDatum());
  text(*sz, "ZEIT", uhrzeit());
  sz->unlock();
  zeileZurZahlung(*sz);
  sz->commit();
  sz->setOrder(ordnung);
  sz->goTo(vorlage);
  browserBefehl("GOTO", Value(static_cast<double>(vorlage)));
  return 0;
}

int QxSepa_SonsZSuchen() {
  Value text;
  if (!lang::tryGetVariable("cFreitextsuche", text) || !text.isText()) text = Value(std::string());
  if (lang::isFunction("QxEingabe")) {
    Value label("Freitext-Suche"), len(30.0);
    Value* slots[3] = {&text, &label, &len};
    lang::Args args(slots, 3, 1u);
    const Value r = lang::callFunction("QxEingabe", args);
    if (r.isText()) text = r;
  }
  if (lkey() == 27 || !text.isText() || leer(text.text())) return 0;
  lang::setVariable("cFreitextsuche", text);
  auffrischen("KOPF-FREITEXT");
  browserBefehl("XFIND", Value(textutil::rtrim(text.text())), Value("QXSEPA_SZ"));
  return 0;
}

}  // namespace qx::fibu::sepa

namespace {

using qx::lang::Value;
namespace s = qx::fibu::sepa;

QX_FUNCTION(QxSepa_SonsZAlt) { return Value(s::QxSepa_SonsZAlt()); }
QX_FUNCTION(QxSepa_SonsZAltCopy) { return Value(s::QxSepa_SonsZAltCopy()); }
QX_FUNCTION(QxSepa_SonsZSuchen) { return Value(s::QxSepa_SonsZSuchen()); }

}  // namespace
