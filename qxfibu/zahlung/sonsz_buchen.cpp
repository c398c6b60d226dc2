// The posting of an SZ order (QxSepa_SonsZVerbuchen, by name from the order
// window with the head current in SEPAKOPF): one journal line per other
// payment through buchAdd, the open item a payment to a debtor or creditor
// names settled (QxSepa_SonsZOP), then head, positions and item lines moved
// into the order archive.
//
// Before anything is written every unposted item line must have its other
// payment and no payment may carry a net tax key (its amount is a gross
// payment).  Each line is marked -1 in BUCHRECNO under its lock before its
// settlement and journal line, and gets the journal line's record number
// after: a run that broke off in between finds the mark and either the
// journal line (the line is completed) or none (the run stops and names the
// line instead of settling it twice).  A period changed in the posting mask
// is opened before anything is posted.  The functions of the accounting
// core (periods, amounts, open items, buchAdd) and the order subsystem's
// tables are reached by name; a missing one refuses the run.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepaxml {

namespace {

using lang::Value;

table::WorkArea* area(std::string_view alias) { return table::areaByAlias(alias); }

bool fehlt(std::string_view name) {
  if (lang::isFunction(name)) return false;
  QxMsgBox("Funktion " + std::string(name) + " nicht vorhanden !");
  return true;
}

Value rufe(std::string_view name, std::initializer_list<Value> args = {}) { return lang::callFunction(name, args); }
double zahlVon(const Value& v) { return v.isNumber() ? v.asDouble() : 0.0; }
double chck(double v) { return zahlVon(rufe("chck", {geldWert(v)})); }

bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

std::string sonszNr(table::WorkArea& split) { return feld(split, "SONSZNR"); }

// SEPASONSZ on the payment of the item line; false when it is not there.
bool zahlungAuf(table::WorkArea& split) {
  table::WorkArea* sz = area("SEPASONSZ");
  if (!sz) return false;
  const std::string nummer = feld(split, "NUMMER"), nr = sonszNr(split);
  satz::KeepArea keep;
  QXSEEK("SEPASONSZ", 1, Value(nummer + nr));
  return !sz->eof() && !sz->deleted() && feld(*sz, "NUMMER") == nummer && feld(*sz, "SONSZNR") == nr;
}

// A net tax key adds its tax on top of the amount; a payment's amount is
// what the recipient gets, so only gross keys (tax contained) may stand.
bool nettoSchluessel(std::string_view schl) {
  table::WorkArea* info = area("INFO");
  if (!info || leer(schl)) return false;
  satz::KeepArea keep;
  const int len = satz::fieldLen(*info, "KEY1");
  QXSEEK("INFO", 1, Value("ST" + pad(textutil::trim(schl), static_cast<std::size_t>(len > 0 ? len : 15))));
  return !info->eof() && feld(*info, "ART") == "ST" && textutil::trim(feld(*info, "KEY1")) == textutil::trim(schl) &&
         feld(*info, "TEXT3").rfind("N", 0) == 0;
}

// The item lines of the order by record number (index 1 from the order number).
std::vector<std::uint32_t> zeilenDesAuftrags(table::WorkArea& split, const std::string& nummer) {
  std::vector<std::uint32_t> r;
  satz::KeepArea keep;
  table::selectArea(split.number());
  QXSEEK("SEPASPLIT", 1, Value(nummer));
  for (; !split.eof() && feld(split, "NUMMER") == nummer; split.skip(1)) r.push_back(split.recno());
  return r;
}

std::string kontoArt(std::string_view konto, std::string* suchkode = nullptr) {
  table::WorkArea* kto = area("KTO");
  if (!kto) return " ";
  satz::KeepArea keep;
  QXSEEK("KTO", 1, Value(pad(konto, 7)));
  if (kto->eof() || feld(*kto, "KONTONR") != pad(konto, 7)) return " ";
  if (suchkode) *suchkode = feld(*kto, "SUCHKODE");
  return feld(*kto, "ART");
}

// The journal line a broken-off run wrote for the payment, 0 when none.
std::uint32_t journalZeile(table::WorkArea& sz) {
  table::WorkArea* buch = area("BUCH");
  if (!buch) return 0;
  satz::KeepArea keep;
  const int ord = buch->order();
  const std::uint32_t pos = buch->recno();
  buch->setOrder(0);
  std::uint32_t treffer = 0;
  const std::string soll = pad(feld(sz, "SOLL"), 7), haben = pad(feld(sz, "HABEN"), 7), bel = feld(sz, "BEL_NR");
  const std::int64_t cent = static_cast<std::int64_t>(std::llround(zahl(sz, "BETRAG") * 100));
  for (std::uint32_t r = buch->lastRec(); r >= 1 && !treffer; --r) {
    buch->goTo(r);
    if (!buch->deleted() && pad(feld(*buch, "SOLL"), 7) == soll && pad(feld(*buch, "HABEN"), 7) == haben &&
        feld(*buch, "BEL_NR") == bel && static_cast<std::int64_t>(std::llround(zahl(*buch, "BETRAG") * 100)) == cent)
      treffer = r;
  }
  buch->setOrder(ord);
  if (pos) buch->goTo(pos);
  return treffer;
}

void fortschrittPlus(const Value& o) {
  if (!o.isObject()) return;
  const Value n = lang::objectGet(o, "nAnz2");
  lang::objectSet(o, "nAnz2", Value(static_cast<long long>((n.isNumber() ? n.asInt() : 0) + 1)));
}

// The settlement of the payment SEPASONSZ stands on as follow-up writes
// (absicht.h): the open item of its RECH_NR gets the payment up to what is
// open, and moves into the archive when it is settled; no item, and the
// payment's RECH_NR is cleared; what is left over becomes an item of its
// own.  The records changed stay locked until the caller's line is booked.
void ausgleichFolgen(table::WorkArea& sz, table::WorkArea& rech, BuchungsFolgen& folgen) {
  const std::string art = varText("cRechArt"), fart = varText("cRechFArt");
  const std::string rechNr = feld(sz, "RECH_NR");
  const std::string soll = pad(feld(sz, "SOLL"), 7);
  double nZahlung = chck(zahl(sz, "BETRAG"));
  bool da = false;
  if (!leer(rechNr)) {
    // the item's key at the widths of the open items (number 15, account 7)
    const std::string key = art.substr(0, 1) + pad(textutil::trim(rechNr), 15) + fart + soll;
    table::selectArea(rech.number());
    QXSEEK("RECH", 1, Value(key));
    da = !rech.eof() && feld(rech, "ART") + feld(rech, "NUMMER") + feld(rech, "FART") + pad(feld(rech, "KONTONR"), 7) == key;
  }
  if (da) {
    table::selectArea(rech.number());
    satzlockOderAbbruch();
    rech.goTo(rech.recno());  // read again under the lock
    const double bezahlt = zahlVon(rufe("SumRBuch"));
    const double nOPRech = std::max(0.0, chck(zahl(rech, "BETRAG") - bezahlt));
    const double teil = nOPRech > nZahlung ? nZahlung : nOPRech;
    folgen.aendern(rech, {{"BIS_ZAHL", geldWert(chck(zahl(rech, "BIS_ZAHL") + teil))}}, "QXRECH.DBF", "A",
                   "Zahlung Rg./Gut " + feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " + feld(rech, "KONTONR"));
    if (zahl(rech, "BETRAG") <= chck(bezahlt + teil))
      folgen.verschieben(rech, satz::areaOf("SPLIT", "QXSEPA_SONSZOP"), satz::areaOf("ALTR", "QXSEPA_SONSZOP"),
                         satz::areaOf("ALTS", "QXSEPA_SONSZOP"), true);
    nZahlung = nZahlung > nOPRech ? chck(nZahlung - nOPRech) : 0.0;
  } else {
    table::selectArea(sz.number());
    if (sz.isLocked(sz.recno()) || satzlock()) folgen.aendern(sz, {{"RECH_NR", Value(std::string(" "))}});
  }
  lang::setVariable("cRechNr", Value(std::string(15, ' ')));
  if (nZahlung > 0) {
    std::string such;
    kontoArt(soll, &such);
    auto breit = [&](const char* name, const std::string& v) {
      const int len = satz::fieldLen(rech, name);
      return pad(v, len > 0 ? static_cast<std::size_t>(len) : v.size());
    };
    const std::string neuFart = art.rfind("K", 0) == 0 ? "Z" : "R";
    folgen.anhaengen(rech,
                     {{"ART", Value(art.substr(0, 1))},
                      {"FART", Value(neuFart)},
                      {"KONTONR", Value(soll)},
                      {"NUMMER", Value(feld(sz, "BEL_NR"))},
                      {"DATUM", Value(varText("cBelDat"))},
                      {"SACHBE", Value(satz::publicText("cp_sbnr"))},
                      {"BETRAG", geldWert(nZahlung)},
                      {"SUCHKODE", Value(such)},
                      {"GKONTONR", Value(feld(sz, "HABEN"))}},
                     "QXRECH.DBF", "N",
                     "Zahlung Rg./Gut " + breit("FART", neuFart) + " " + breit("NUMMER", feld(sz, "BEL_NR")) + " KTO " +
                         breit("KONTONR", soll));
  }
  table::selectArea(sz.number());
}

}  // namespace

int QxSepa_SonsZOP() {
  table::WorkArea* sz = area("SEPASONSZ");
  table::WorkArea* rech = area("RECH");
  if (!sz || !rech) return 0;
  // as a unit of its own, referring to the current journal line
  BuchungsFolgen folgen;
  ausgleichFolgen(*sz, *rech, folgen);
  table::WorkArea* buch = area("BUCH");
  folgenSchreiben(std::move(folgen), buch && !buch->eof() ? buch->recno() : 0);
  rech->unlock();
  sz->unlock();
  table::selectArea(sz->number());
  return 0;
}

int QxSepa_SonsZVerbuchen() {
  table::WorkArea* kopf = area("SEPAKOPF");
  if (!kopf || !area("SEPASPLIT") || !area("SEPAPOS") || kopf->eof()) {
    QxMsgBox("Kein SEPA-Auftrag ausgew\x84hlt!");
    return 0;
  }
  for (const char* name : {"buchAdd", "OPENPERIODE", "OPEN2PERIODE", "CLOSEPERIODE", "GetPeriodenSperre", "SumRBuch",
                           "delrech", "updFibu", "chck", "QXEMASK", "QXMENU"})
    if (fehlt(name)) return 0;
  table::WorkArea& split = *area("SEPASPLIT");
  const std::string nummer = feld(*kopf, "NUMMER");
  if (leer(nummer)) {
    // the head of an order a killed run archived, blanked before its key
    // followed (the table engine mends its key): nothing to post
    QxMsgBox("Kein SEPA-Auftrag ausgew\x84hlt!");
    return 0;
  }

  // 1. the posting context
  lang::PrivateScope scope;
  lang::declarePrivate("cAuftragsnummer", Value(nummer));
  lang::declarePrivate("cBelDat", Value(datkurz(satz::publicText("cp_datum"))));
  lang::declarePrivate("cSperre", rufe("GetPeriodenSperre"));
  lang::declarePrivate("cSplitNr", Value(std::string()));
  lang::declarePrivate("cKTO_disp", Value(std::string(7, ' ')));
  lang::declarePrivate("nKTO_Summe", Value(0));
  if (!lang::variableExists("cGKontonr")) lang::declarePrivate("cGKontonr", Value(std::string()));
  for (const char* n : {"cBelNr", "cRechNr", "cRechArt", "cRechFArt", "cKST", "cStSH"})
    lang::declarePrivate(n, Value(std::string()));
  if (!lang::variableExists("cBuchArt")) lang::declarePrivate("cBuchArt", Value(std::string("SZ")));
  struct Tabellen {
    std::vector<std::string> offen;
    void auf(const char* name, const char* alias) {
      if (area(alias)) return;
      satz::KeepArea keep;
      opendbf(name, alias);
      if (area(alias)) offen.push_back(alias);
    }
    ~Tabellen() {
      for (const std::string& a : offen)
        if (area(a)) closedbf(a);
    }
  } tab;
  tab.auf("QXSEPA_SZ", "SEPASONSZ");
  if (!area("SEPASONSZ")) {
    QxMsgBox("Die Tabelle der sonstigen Zahlungen (QXSEPA_SZ) kann nicht ge\x94" "ffnet werden; es wird nichts gebucht.");
    return 0;
  }

  // 2., 3. file written, head free
  if (leer(feld(*kopf, "ERSTDAT"))) {
    QxMsgBox("SEPA-Datei noch nicht erstellt!");
    return 0;
  }
  table::selectArea(kopf->number());
  const std::uint32_t kopfSatz = kopf->recno();
  if (!kopf->rlock(kopfSatz)) {
    QxMsgBox("Auftrag befindet sich in Bearbeitung!");
    return 0;
  }
  bool kopfFrei = true;
  struct Freigabe {
    table::WorkArea* k;
    std::uint32_t r;
    bool* frei;
    ~Freigabe() {
      if (*frei) k->runlock(r);
    }
  } freigabe{kopf, kopfSatz, &kopfFrei};

  // every unposted line has its payment, none with a net tax key
  const std::vector<std::uint32_t> zeilen = zeilenDesAuftrags(split, nummer);
  for (std::uint32_t r : zeilen) {
    split.goTo(r);
    if (zahl(split, "BUCHRECNO") > 0) continue;
    if (!zahlungAuf(split)) {
      QxMsgBox("Die sonstige Zahlung " + textutil::trim(feld(split, "SONSZNR")) + " des Auftrags " + textutil::trim(nummer) +
               " fehlt; es wird nichts gebucht.");
      return 0;
    }
    const std::string schl = feld(*area("SEPASONSZ"), "ST_SCHL");
    if (nettoSchluessel(schl)) {
      QxMsgBox("Die sonstige Zahlung " + textutil::trim(feld(split, "SONSZNR")) + " hat den Netto-Steuerschl\x81ssel " +
               textutil::trim(schl) + "; eine Zahlung ist ein Bruttobetrag. Es wird nichts gebucht.");
      return 0;
    }
  }

  // 4. the period
  auto periodeOeffnen = [](const std::string& p) -> bool {
    if (p.size() < 6) return false;
    return zahlVon(rufe("OPENPERIODE", {Value(std::atoi(p.substr(0, 4).c_str())), Value(std::atoi(p.substr(4, 2).c_str()))})) == 0;
  };
  if (!lang::variableExists("cPeriode")) lang::declarePrivate("cPeriode", Value(std::string()));
  if (!periodeOeffnen(textVar("cPeriode"))) {
    table::WorkArea* info = area("INFO");
    bool ok = false;
    if (info) {
      satz::KeepArea keep;
      Value r = QXSEEKB("INFO", 1, "P0");
      if (!gefunden(r) || info->eof() || feld(*info, "ART") != "P0") r = QXSEEK("INFO", 1, Value("P0"));
      if (gefunden(r) && !info->eof() && feld(*info, "ART") == "P0") {
        lang::setVariable("cPeriode", Value(feld(*info, "KEY1").substr(0, 6)));
        ok = zahlVon(rufe("OPEN2PERIODE", {Value(-1)})) == 0;
      }
    }
    if (!ok) {
      QxMsgBox("Fehler: Periode nicht angelegt/benutzbar ");
      return 0;
    }
  }
  const std::string geoeffnet = textVar("cPeriode");
  struct PeriodeZu {
    bool zu = true;
    ~PeriodeZu() {
      if (zu) rufe("CLOSEPERIODE");
    }
  } periodeZu;

  // 5. the posting mask (period and voucher date)
  lang::setVariable("n_lkey", Value(0));
  rufe("QXEMASK", {Value("FI SONSZ BUCH"), Value("Q=27 Q=-9")});
  if (lkey() != -9) return 0;
  const std::string periode = textVar("cPeriode");
  if (periode != geoeffnet) {
    rufe("CLOSEPERIODE");
    if (!periodeOeffnen(periode)) {
      periodeZu.zu = false;
      QxMsgBox("Fehler: Periode nicht angelegt/benutzbar ");
      return 0;
    }
  }
  // 6. period lock
  if (varText("cSperre").rfind("J", 0) == 0) {
    rufe("CLOSEPERIODE");
    periodeZu.zu = false;
    rufe("QXMENU", {Value("FI PER GESPERRT")});
    return 0;
  }
  if (!area("BUCH")) {
    QxMsgBox("Das Journal der Periode ist nicht ge\x94" "ffnet; es wird nichts gebucht.");
    return 0;
  }

  // 7. period on the head, progress
  table::selectArea(kopf->number());
  text(*kopf, "BPERIODE", textVar("cPeriode"));
  kopf->commit();
  const Value progress = QxProgressMini(zahl(*kopf, "ABANZAHL"), "Verbuchen");
  struct Ende {
    Value p;
    ~Ende() {
      if (p.isObject()) {
        lang::Args keine(nullptr, 0);
        lang::objectCall(p, "ende", keine);
      }
    }
  } ende{progress};

  // 8. the lines
  table::WorkArea& sz = *area("SEPASONSZ");
  for (std::uint32_t r : zeilen) {
    fortschrittPlus(progress);
    table::selectArea(split.number());
    split.goTo(r);
    if (!satzlock()) continue;
    split.goTo(r);  // read again under the lock; it stays locked until its line is booked
    const double stand = zahl(split, "BUCHRECNO");
    if (stand > 0) {
      split.unlock();
      continue;
    }
    if (!zahlungAuf(split)) {
      split.unlock();
      QxMsgBox("Die sonstige Zahlung " + textutil::trim(feld(split, "SONSZNR")) + " fehlt; der Auftrag wird nicht archiviert.");
      return 0;
    }
    auto markieren = [&](long long wert) {
      table::selectArea(split.number());
      split.goTo(r);
      if (!split.isLocked(r) && !satzlock()) return;
      split.put("BUCHRECNO", Value(wert));
      split.unlock();
      split.commit();
    };
    if (stand == -2) {
      // its journal line was written, its settlement may be: the clerk checks it
      split.unlock();
      QxMsgBox("Die sonstige Zahlung " + textutil::trim(feld(split, "SONSZNR")) +
               " wurde in einem abgebrochenen Lauf gebucht, ihr Ausgleich ist offen; bitte pr\x81" "fen. "
               "Der Auftrag wird nicht archiviert.");
      return 0;
    }
    const std::string rechArt = kontoArt(feld(sz, "SOLL"));
    const bool op = rechArt == "K" || rechArt == "D";
    lang::setVariable("cBelNr", Value(feld(sz, "BEL_NR")));
    lang::setVariable("cRechArt", Value(rechArt));
    lang::setVariable("cRechFArt", Value(std::string(rechArt == "K" ? "R" : "G")));
    // the journal line of a debtor's or creditor's payment carries no
    // invoice number: its settlement is the open item's
    lang::setVariable("cRechNr", Value(op ? std::string(15, ' ') : feld(sz, "RECH_NR")));
    lang::setVariable("cKST", Value(feld(sz, "KST")));
    lang::setVariable("cStSH", Value(std::string(leer(feld(sz, "ST_SCHL")) ? " " : "S")));
    // the line's settlement and its mark (the journal line's number in
    // BUCHRECNO) go with its journal line (absicht.h): a kill leaves all of
    // them or none.  A mark -1 is a run of an earlier version that broke
    // off: its journal line, when there, gets the settlement and the mark
    // as a unit of their own.
    const std::uint32_t j = stand == -1 ? journalZeile(sz) : 0;
    BuchungsFolgen folgen;
    if (table::WorkArea* rech = area("RECH"); op && rech) {
      satz::KeepArea keep;
      zahlungAuf(split);
      ausgleichFolgen(sz, *rech, folgen);
    }
    folgen.aendern(split, {{"BUCHRECNO", BuchungsFolgen::satzNummer()}});
    bool gebucht = true;
    if (j == 0) {
      folgenGeben(std::move(folgen));
      table::selectArea(sz.number());
      const Value ok = rufe("buchAdd", {Value(textutil::rtrim(rechArt) + "Z"), Value(feld(sz, "SOLL")),
                                        Value(feld(sz, "HABEN")), geldWert(zahl(sz, "BETRAG")), Value(feld(sz, "ST_SCHL")),
                                        geldWert(zahl(sz, "ST_BETRAG")), Value(feld(sz, "VZWECK1")), Value(std::string()),
                                        geldWert(0)});
      const bool genommen = !folgenZurueck();
      gebucht = ok.isTrue() && genommen;
    } else {
      gebucht = folgenSchreiben(std::move(folgen), j);
    }
    for (const char* a : {"RECH", "SEPASONSZ", "SEPASPLIT"})
      if (table::WorkArea* w = area(a)) w->unlock();
    if (!gebucht) {
      if (stand == -1) markieren(0);
      QxMsgBox("Die sonstige Zahlung " + textutil::trim(feld(split, "SONSZNR")) +
               " wurde nicht gebucht (siehe Fehlerprotokoll); der Auftrag wird nicht archiviert.");
      return 0;
    }
    for (const char* a : {"SEPASPLIT", "SEPASONSZ", "BUCH", "RECH", "SEPAKOPF"})
      if (table::WorkArea* w = area(a)) w->commit();
  }

  // 9., 10. archive
  tab.auf("QXALTSE_K", "SEPAALTK");
  tab.auf("QXALTSE_P", "SEPAALTP");
  tab.auf("QXALTSE_S", "SEPAALTS");
  if (!area("SEPAALTK") || !area("SEPAALTP") || !area("SEPAALTS")) {
    QxMsgBox("Das Auftragsarchiv kann nicht ge\x94" "ffnet werden; der gebuchte Auftrag bleibt stehen.");
    return 0;
  }
  // the SEPA posting's move into the order archive: a rerun after a kill
  // copies no record twice
  table::selectArea(kopf->number());
  kopf->goTo(kopfSatz);
  sepa::archivieren(nummer,
                       "BUCH " + satz::publicText("cp_datum") + " " +
                           lang::timeOfDayText(lang::clock().secondsSinceMidnight()) + " " + satz::publicText("cp_sbnr"),
                       "");
  return 0;
}

}  // namespace qx::fibu::sepaxml

QX_FUNCTION(QxSepa_SonsZVerbuchen) { return qx::lang::Value(qx::fibu::sepaxml::QxSepa_SonsZVerbuchen()); }
QX_FUNCTION(QxSepa_SonsZOP) { return qx::lang::Value(qx::fibu::sepaxml::QxSepa_SonsZOP()); }
