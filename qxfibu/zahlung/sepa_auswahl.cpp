// The item selection of an order: the open items that may be paid in it
// gathered into the clerk's work table QXSEPA_OP (alias SEPAOP), the form
// in which items are taken in by hand, in part, or by a proposal run, and
// the position run when the form ends.
//
// An item is held by at most one order.  Taking it in locks the open item,
// looks once more under that lock for a line of another order, and only
// then writes the line and adds its amount and discount to the item's
// BIS_SEPA (the part held in SEPA orders, which every payment of the item
// leaves alone); taking it out or changing it moves BIS_SEPA by the
// difference.  The work table shows BIS_SEPA without this order's own
// share, so the order sees what it may still take.
//
// The discount: only the part not granted yet (SK_BETRAG - BIS_SKONTO),
// judged against the order's execution date (the day the money moves; the
// working date when the order has none), and only where the item or its
// split lines carry a tax key (the proposal run asks no question and drops
// it otherwise).  Foreign-currency items are not offered: a SEPA order pays
// euros.  Direct-debit mandates are never written while gathering: with the
// pre-assignment on, a missing core mandate (never a business one) is
// filled in only when its item is taken into the order, and noted in the
// bank change log.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

using lang::Value;

namespace {

Value feldDef(const char* n, const char* t, int l, int d = 0) {
  return Value::array({Value(n), Value(t), Value(l), Value(d)});
}

Value opStruktur() {
  return Value::array({feldDef("FART", "C", 1), feldDef("NUMMER", "C", 15), feldDef("KONTONR", "C", 7),
                       feldDef("SUCHKODE", "C", 15), feldDef("DATUM", "C", 8), feldDef("BETRAG", "N", 14, 2),
                       feldDef("ST_SCHL", "C", 3), feldDef("ZKODE", "C", 3), feldDef("SK_PROZ", "N", 6, 2),
                       feldDef("SK_TAGE", "N", 3), feldDef("SK_BETRAG", "N", 14, 2), feldDef("SK_DAT", "C", 8),
                       feldDef("FRIST", "C", 8), feldDef("BIS_ZAHL", "N", 14, 2), feldDef("BIS_SKONTO", "N", 14, 2),
                       feldDef("BIS_GUT", "N", 14, 2), feldDef("BIS_SONS", "N", 14, 2), feldDef("BIS_SEPA", "N", 14, 2),
                       feldDef("GESPERRT", "C", 1), feldDef("FREMDNR", "C", 15), feldDef("RSACHBE", "C", 5),
                       feldDef("IBANDEF", "C", 1), feldDef("SAMMKENN", "C", 20)});
}

bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

std::string nrPad() { return pad(textVar("cAuftragsnummer"), kNummerBreite); }

table::WorkArea* op() { return table::areaByAlias("SEPAOP"); }

// Key parts of the current work-table item.
std::string opKey(table::WorkArea& o) {  // ART + NUMMER + FART + KONTONR
  return pad(textVar("cOPArt"), 1) + pad(feld(o, "NUMMER"), 15) + pad(feld(o, "FART"), 1) + pad(feld(o, "KONTONR"), 7);
}
std::string auftragKey(table::WorkArea& o) {  // order + KONTONR + FART + NUMMER
  return nrPad() + pad(feld(o, "KONTONR"), 7) + pad(feld(o, "FART"), 1) + pad(feld(o, "NUMMER"), 15);
}

// Seeks the item's line of this order in SEPASPLIT (order 3); the area
// stands on it when true.
bool zeileHier(table::WorkArea& o) {
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  if (!s) return false;
  const std::string k = auftragKey(o);
  const Value r = QXSEEK("SEPASPLIT", 3, Value(k));
  return gefunden(r) && !s->eof() && feld(*s, "NUMMER") + feld(*s, "KONTONR") + feld(*s, "FART") + feld(*s, "BEL_NR") == k;
}

// The line of any order for the item (order 2), "" when none, else its order number.
std::string zeileIrgendwo(const std::string& key) {
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  if (!s) return {};
  const Value r = QXSEEK("SEPASPLIT", 2, Value(key));
  if (!gefunden(r) || s->eof()) return {};
  if (feld(*s, "ART") + feld(*s, "BEL_NR") + feld(*s, "FART") + feld(*s, "KONTONR") != key) return {};
  return feld(*s, "NUMMER");
}

// The order's execution date; the working date when it has none.
std::string stichtag() {
  table::WorkArea* k = table::areaByAlias("SEPAKOPF");
  if (k && !k->eof() && !leer(feld(*k, "ABDATUM"))) return feld(*k, "ABDATUM");
  return arbeitsDatum();
}

// The discount still to be granted on the item.
double skontoRest(table::WorkArea& o) {
  const double r = chck(zahl(o, "SK_BETRAG") - zahl(o, "BIS_SKONTO"));
  return r > 0 ? r : 0;
}

double rest(table::WorkArea& o) {
  return chck(zahl(o, "BETRAG") - (zahl(o, "BIS_ZAHL") + zahl(o, "BIS_SKONTO") + zahl(o, "BIS_GUT") +
                                   zahl(o, "BIS_SONS") + zahl(o, "BIS_SEPA")));
}

// Has the open item (RECH current) or its first split line a tax key?
bool steuerDa(table::WorkArea& rech) {
  if (!leer(feld(rech, "ST_SCHL"))) return true;
  table::WorkArea* split = table::areaByAlias("SPLIT");
  if (!split) return false;
  const std::string k = feld(rech, "ART") + feld(rech, "FART") + feld(rech, "NUMMER");
  const Value r = QXSEEK("SPLIT", 1, Value(k));
  return gefunden(r) && !split->eof() && feld(*split, "ART") + feld(*split, "FART") + feld(*split, "NUMMER") == k &&
         !leer(feld(*split, "ST_SCHL"));
}

bool rechAuf(table::WorkArea& o) {
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!rech) return false;
  const std::string k = opKey(o);
  const Value r = QXSEEK("RECH", 1, Value(k));
  return gefunden(r) && !rech->eof() &&
         feld(*rech, "ART") + feld(*rech, "NUMMER") + feld(*rech, "FART") + feld(*rech, "KONTONR") == k;
}

bool heimwaehrung(const std::string& kode) {
  const std::string k = textutil::trim(kode);
  return k.empty() || k == "EUR";
}

// The debit kind's mandate set: 1 for business debits, 2 for the others.
std::string mandatSatz() {
  table::WorkArea* k = table::areaByAlias("SEPAKOPF");
  return k && !k->eof() && zahl(*k, "ZART") == 1 ? "1" : "2";
}

bool vorbelegungAn() {
  Value ini;
  if (!lang::tryGetVariable("aSepaDBI", ini) || !ini.isArray()) return false;
  const Value v = INIFind(ini, Value("PARAMETER"), "VORBELEG");
  return v.isText() && v.text() == "J";
}

// The running form's first list browser loads its data afresh.
void listeNeuLaden() {
  Value p;
  if (!lang::tryGetVariable("oProjekt", p) || !p.isObject() || !lang::isMemberVar(p, "aBrowser")) return;
  Value b = lang::objectGet(p, "aBrowser");
  if (!b.isArray() || b.arr().items.empty() || !b.arr().items[0].isObject()) return;
  Value arg("RESET");
  Value* slots[1] = {&arg};
  lang::Args a(slots, 1);
  lang::objectCall(b.arr().items[0], "DatenLaden", a);
}

}  // namespace

// ---- item qualification ------------------------------------------------------

namespace {

// The item rules of pruefeOP for the debit kind `zart` (0: the order's).
bool pruefeOPFuer(const std::string& art, int zartFuer) {
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!rech || rech->eof()) return false;
  if (!heimwaehrung(feld(*rech, "FW_KODE"))) return false;
  const std::string zkode = feld(*rech, "ZKODE");
  auto einzug = [&] { return lang::isFunction("ifBank_Einzug") && lang::callFunction("ifBank_Einzug", {Value(zkode)}).isTrue(); };
  if (art == "LD") {
    if (textVar("cZKFilter").find(pad(zkode, 3) + ",") == std::string::npos) return false;
    table::WorkArea* k = table::areaByAlias("SEPAKOPF");
    const int zart = zartFuer ? zartFuer : k && !k->eof() ? static_cast<int>(zahl(*k, "ZART")) : 1;
    table::WorkArea* bank = table::areaByAlias("BANK");
    const std::string konto = feld(*rech, "KONTONR");
    const bool da = bank && gefunden(QXSEEK("BANK", 1, Value(konto))) && feld(*bank, "KONTONR") == konto;
    if (varWahr("tfMandatWahl") && (!da || leer(feld(*bank, zart == 1 ? "SP_MANNR1" : "SP_MANNR2")))) return false;
    if (zart == 2 && (!da || leer(feld(*bank, "SP_LDAT2")))) return false;
    if (zart == 3 && da && !leer(feld(*bank, "SP_LDAT2"))) return false;
    return true;
  }
  if (art == "KZ") {
    if (einzug()) return false;
    const double vb = varZahl("nVerband");
    if (vb == 0 && varWahr("tfVerbandFilter") && !leer(feld(*rech, "VERBAND"))) return false;
    if (vb != 0) {
      table::WorkArea* k = table::areaByAlias("SEPAKOPF");
      if (!k || feld(*rech, "VERBAND") != feld(*k, "VERBAND")) return false;
    }
    return true;
  }
  if (art == "GD") {
    const std::string konto = textutil::rtrim(feld(*rech, "KONTONR"));
    const bool urv = (!konto.empty() && textVar("cURVKonto").find(konto) != std::string::npos) ||
                     textutil::rtrim(feld(*rech, "INFOTEXT")) == "URV";
    const bool urvOrder = varZahl("nURV") != 0;
    return urvOrder == urv;
  }
  return true;
}

}  // namespace

bool pruefeOP(const std::string& art) { return pruefeOPFuer(art, 0); }

// ---- gathering --------------------------------------------------------------

namespace {

struct BankZustand {
  bool da = false;
  std::string iban, bic, mannr[2], udat[2], ldat[2];
};

}  // namespace

int zahlungDef(bool mitFormular) {
  if (!tabellenOeffnen()) return 0;
  lang::PrivateScope scope;
  table::WorkArea* kopf = table::areaByAlias("SEPAKOPF");
  const int zart = kopf && !kopf->eof() ? static_cast<int>(zahl(*kopf, "ZART")) : 1;
  const char ziffer = zart == 1 ? '1' : zart == 4 ? '3' : '2';
  Value ini;
  if (!lang::tryGetVariable("aSepaDBI", ini) || !ini.isArray()) ini = einstellungenLesen();
  Value firma = publicValue("aINIFirma");
  auto firmaAn = [&](const char* k) {
    const Value v = firma.isArray() ? INIFind(firma, Value("PARAMETER"), k) : Value();
    return v.isText() && v.text() == "ON";
  };
  const Value vf = INIFind(ini, Value("PARAMETER"), "VERBANDFILTER");
  lang::declarePrivate("tfMandatWahl", Value(firmaAn("SEPA-LD-MANDATWAHL")));
  lang::declarePrivate("nGesBetrag", Value(0));
  lang::declarePrivate("cZKFilter", Value(std::string()));
  lang::declarePrivate("tfVerbandFilter", Value(vf.isText() && vf.text() == "J"));
  lang::declarePrivate("tfURVErweitert", Value(firmaAn("SEPA-URV-ERW") && varZahl("nURV") != 0));
  // the admitted debit codes
  std::string filter;
  if (table::WorkArea* info = table::areaByAlias("INFO")) {
    satz::KeepArea keep;
    table::selectArea(info->number());
    const int alt = info->order();
    info->setOrder(1);
    info->seek(Value("ZK"));
    for (; !info->eof() && feld(*info, "ART").substr(0, 2) == "ZK"; info->skip(1)) {
      const std::string t8 = feld(*info, "TEXT8");
      if (feld(*info, "TEXT3").substr(0, 1) != "J" || leer(t8)) continue;
      if (varWahr("tfMandatWahl") || t8[0] == ziffer) filter += pad(feld(*info, "KEY1"), 3) + ",";
    }
    info->setOrder(alt);
  }
  lang::setVariable("cZKFilter", Value(filter));
  // the work table
  if (table::WorkArea* alt = op()) {
    table::selectArea(alt->number());
    table::closeArea();
  }
  std::string datei = textVar("cQXTemp") + "QXSEPA_OP.DBF";
  // the order is built once the table is filled (sorting all keys at once
  // costs far less than inserting them one by one)
  if (CreateDBFTemp(datei, std::string("SEPAOP"), opStruktur(), Value(std::string())) != 0) {
    meldung("Dateifehler: QXSEPA_OP.DBF");
    return 0;
  }
  table::WorkArea* o = op();
  table::WorkArea* rech = table::areaByAlias("RECH");
  table::WorkArea* split = table::areaByAlias("SEPASPLIT");
  table::WorkArea* bank = table::areaByAlias("BANK");
  table::WorkArea* samm = table::areaByAlias("SAMM");
  const std::string opArt = textVar("cOPArt"), art = textVar("cBuchArt"), nr = nrPad();
  const bool ld = art == "LD";
  const int mi = zart == 1 ? 0 : 1;
  const bool vorbeleg = vorbelegungAn();
  const std::int32_t ab = lang::stod(stichtag());
  double ges = 0;
  // the copied fields by position
  std::vector<std::pair<int, int>> kopie;
  for (int i = 1; i <= o->fieldCount(); ++i) {
    const int q = rech->fieldPos(o->fieldName(i));
    if (q > 0) kopie.push_back({q, i});
  }
  // the item still has an open amount
  auto offen = [](table::WorkArea& r) {
    return chck(zahl(r, "BETRAG") -
                (zahl(r, "BIS_ZAHL") + zahl(r, "BIS_SKONTO") + zahl(r, "BIS_GUT") + zahl(r, "BIS_SONS"))) != 0;
  };
  int ersteLastschrift = 0;
  std::map<std::string, BankZustand> banken;
  auto bankVon = [&](const std::string& konto) -> const BankZustand& {
    auto it = banken.find(konto);
    if (it != banken.end()) return it->second;
    BankZustand b;
    if (bank && bank->seek(Value(konto)) && feld(*bank, "KONTONR") == konto) {
      b.da = true;
      b.iban = feld(*bank, "IBAN");
      b.bic = feld(*bank, "BIC");
      for (int n = 0; n < 2; ++n) {
        const std::string s = std::to_string(n + 1);
        b.mannr[n] = feld(*bank, "SP_MANNR" + s);
        b.udat[n] = feld(*bank, "SP_UDAT" + s);
        b.ldat[n] = feld(*bank, "SP_LDAT" + s);
      }
    }
    return banken.emplace(konto, b).first->second;
  };
  {
    satz::KeepArea keep;
    if (bank) bank->setOrder(1);
    if (samm) samm->setOrder(1);
    split->setOrder(2);
    table::selectArea(rech->number());
    const int altOrder = rech->order();
    rech->setOrder(1);
    rech->seek(Value(opArt));
    for (; !rech->eof() && feld(*rech, "ART") == opArt; rech->skip(1)) {
      if (!pruefeOP(art)) {
        // a recurring core debit (kind 2) does not take a mandate's first
        // debit, which kind 3 collects: counted, so the form says why
        if (ld && zart == 2 && pruefeOPFuer(art, 3) && offen(*rech)) ++ersteLastschrift;
        continue;
      }
      const std::string key = feld(*rech, "ART") + feld(*rech, "NUMMER") + feld(*rech, "FART") + feld(*rech, "KONTONR");
      double eigen = 0;
      if (split->seek(Value(key)) &&
          feld(*split, "ART") + feld(*split, "BEL_NR") + feld(*split, "FART") + feld(*split, "KONTONR") == key) {
        if (feld(*split, "NUMMER") != nr) continue;
        // the lines of this order for the item (one, unless an old run left two)
        for (; !split->eof() &&
               feld(*split, "ART") + feld(*split, "BEL_NR") + feld(*split, "FART") + feld(*split, "KONTONR") == key;
             split->skip(1)) {
          if (feld(*split, "NUMMER") != nr || zahl(*split, "BUCHRECNO") != 0) continue;
          ges += feld(*split, "FART") == "R" ? zahl(*split, "BETRAG") : -zahl(*split, "BETRAG");
          eigen += zahl(*split, "BETRAG") + zahl(*split, "SKONTO");
        }
      }
      if (!offen(*rech)) continue;
      table::selectArea(o->number());
      o->append(false);
      for (auto [q, z] : kopie) o->put(z, rech->get(q));
      geld(*o, "BIS_SEPA", zahl(*rech, "BIS_SEPA") - eigen);
      // bank data
      const std::string konto = feld(*rech, "KONTONR"), kenn = feld(*rech, "SAMMKENN");
      std::string iban, bic;
      if (leer(kenn)) {
        const BankZustand& b = bankVon(konto);
        iban = b.iban;
        bic = b.bic;
      } else if (samm && samm->seek(Value(kenn)) && textutil::trim(feld(*samm, "KENNUNG")) == textutil::trim(kenn)) {
        iban = feld(*samm, "IBAN");
        bic = feld(*samm, "BIC");
      }
      const std::string in = ibanNormal(textutil::rtrim(iban));
      std::string def = !in.empty() && ibanGueltig(in) && bicGueltig(bic) ? "J" : " ";
      if (ld) {
        const BankZustand& b = bankVon(konto);
        if (leer(b.mannr[mi]) || leer(b.udat[mi])) {
          // a core mandate may be filled in when the item is taken
          if (!(vorbeleg && b.da && mi == 1)) def = "M";
        } else {
          const std::int32_t von = lang::stod(leer(b.ldat[mi]) ? b.udat[mi] : b.ldat[mi]);
          // unused for more than 1,000 days the mandate has lapsed ("A")
          if (ab != 0 && von != 0 && ab - von > 1000) def = "A";
        }
      }
      text(*o, "IBANDEF", def);
      table::selectArea(rech->number());
    }
    rech->setOrder(altOrder);
  }
  lang::setVariable("nGesBetrag", Value(chck(ges)));
  // the form's line on the items the kind does not offer
  lang::declarePrivate(
      "cSepaNichtAngeboten",
      Value(ersteLastschrift == 0
                ? std::string()
                : std::to_string(ersteLastschrift) + " Posten nicht angeboten: Mandat ohne Lastschrift, erste mit Art 3 \"" +
                      zartName("LD", 0, 0, 3, 0) + "\""));
  table::selectArea(o->number());
  o->commit();
  o->orderCreate(datei.substr(0, datei.size() - 4), "KONTONR+FART+FRIST", Value(), false);
  o->goTop();
  if (mitFormular) formular(art == "GD" ? "QxFib_SEPA_ZahlungDefG.MSK" : "QxFib_SEPA_ZahlungDef.MSK");
  posLaufFuerAuftrag();
  if (table::WorkArea* w = op()) {
    table::selectArea(w->number());
    table::closeArea();
  }
  listeNeuLaden();
  return 0;
}

// ---- readers of the list ---------------------------------------------------------

std::string displayZahlung() {
  table::WorkArea* o = op();
  if (!o || o->eof()) return {};
  if (!zeileHier(*o)) return std::string(13, ' ');
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  const std::string rf = textVar("cRechFArt"), fart = feld(*s, "FART");
  const bool plus = (rf == "R" && fart == "R") || (rf == "G" && fart != "R");
  return DZ(plus ? zahl(*s, "BETRAG") : -zahl(*s, "BETRAG"), 13, 2);
}

std::string sperrInfo() {
  table::WorkArea* o = op();
  if (!o || o->eof()) return {};
  const std::string g = feld(*o, "GESPERRT"), d = feld(*o, "IBANDEF");
  if (g == "J") return "*Gesperrt*";
  if (g == "A") return "*QxSperre*";
  if (!leer(feld(*o, "RSACHBE"))) return "*Nicht-SEPA-Sperre durch " + textutil::rtrim(feld(*o, "RSACHBE")) + "*";
  if (d == "M") return "*Mandat nicht definiert*";
  if (d == "A") return "*Mandat abgelaufen*";
  if (d != "J") return "*IBAN/BIC nicht definiert*";
  return {};
}

double rdif() {
  table::WorkArea* o = op();
  return o && !o->eof() ? rest(*o) : 0;
}

int rgSicht() {
  table::WorkArea* o = op();
  if (!o || o->eof()) return 0;
  lang::PrivateScope scope;
  lang::declarePrivate("cp_fwr", Value(1));
  if (!rechAuf(*o)) return 0;
  const std::string fehlt = fehlendesProgramm({"RGSICHT"});
  if (!fehlt.empty()) {
    meldung(fehlt);
    return 0;
  }
  {
    satz::KeepArea keep;
    table::selectArea("RECH");
    lang::callFunction("RGSICHT", {});
  }
  if (!rechAuf(*o)) return 0;
  table::WorkArea* rech = table::areaByAlias("RECH");
  for (const char* f : {"ZKODE", "SK_PROZ", "SK_TAGE", "SK_BETRAG", "SK_DAT"}) o->put(f, rech->get(f));
  return 0;
}

int sperre() {
  table::WorkArea* o = op();
  if (!o || o->eof() || !rechAuf(*o)) return 0;
  if (!zeileIrgendwo(opKey(*o)).empty() || feld(*o, "GESPERRT") == "A" || feld(*o, "IBANDEF") != "J") return 0;
  o->put("GESPERRT", Value(feld(*o, "GESPERRT") == "J" ? " " : "J"));
  table::WorkArea* rech = table::areaByAlias("RECH");
  satz::KeepArea keep;
  table::selectArea(rech->number());
  if (!satzlock()) return 0;
  text(*rech, "GESPERRT", feld(*rech, "GESPERRT") == "J" ? " " : "J");
  rech->unlock();
  return 0;
}

bool filter(int art) {
  table::WorkArea* o = op();
  if (!o || o->eof()) return false;
  if (art == 0 && feld(*o, "FART") == "R") return true;
  if (art == 1 && feld(*o, "FART") != "R") return true;
  if (art == 2 && lang::isFunction("ifBank_Einzug") &&
      lang::callFunction("ifBank_Einzug", {Value(feld(*o, "ZKODE"))}).isTrue())
    return true;
  return zeileHier(*o);
}

// ---- taking items in and out ------------------------------------------------------

namespace {

// Writes the pre-assigned core mandate of the item's account when it is
// missing; true when the account has a usable core mandate afterwards.
bool mandatVorbelegen(const std::string& konto) {
  table::WorkArea* bank = table::areaByAlias("BANK");
  if (!bank || !gefunden(QXSEEK("BANK", 1, Value(konto))) || feld(*bank, "KONTONR") != konto) return false;
  if (!leer(feld(*bank, "SP_MANNR2")) && !leer(feld(*bank, "SP_UDAT2"))) return true;
  Value ini;
  if (!lang::tryGetVariable("aSepaDBI", ini) || !ini.isArray()) return false;
  const Value d = INIFind(ini, Value("PARAMETER"), "VORBELEGDAT");
  const std::string datum = d.isText() ? d.text() : std::string();
  if (lang::stod(datum) == 0) return false;
  satz::KeepArea keep;
  table::selectArea(bank->number());
  if (!satzlock()) return false;
  const std::string alt = textutil::trim(feld(*bank, "SP_MANNR2")) + "/" + feld(*bank, "SP_UDAT2");
  if (leer(feld(*bank, "SP_MANNR2"))) text(*bank, "SP_MANNR2", textutil::trim(konto));
  if (leer(feld(*bank, "SP_UDAT2"))) text(*bank, "SP_UDAT2", datum);
  const std::string neu = textutil::trim(feld(*bank, "SP_MANNR2")) + "/" + feld(*bank, "SP_UDAT2");
  bank->unlock();
  QxStrfile(satz::dateNow() + " " + satz::timeNow() + " " + textVar("cp_sbnr") + " " + textutil::trim(konto) +
                " SEPA-Mandat vorbelegt: " + alt + " -> " + neu + "\r\n",
            "IBANEDIT.LOG", true);
  return true;
}

// Moves the open item's BIS_SEPA by d under its lock (RECH stands on it and is held).
void haltenAendern(table::WorkArea& rech, double d) {
  if (chck(d) == 0 || rech.fieldPos("BIS_SEPA") == 0) return;
  geld(rech, "BIS_SEPA", zahl(rech, "BIS_SEPA") + d);
}

}  // namespace

int zahlung(double modus) {
  table::WorkArea* o = op();
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!o || o->eof() || !s || !rech) return 0;
  if (varWahr("tfErstellt")) return meldung("SEPA-Datei bereits erstellt!"), 0;
  const std::string g = feld(*o, "GESPERRT");
  if (g == "A" || g == "J" || !leer(feld(*o, "RSACHBE"))) return meldung("Rechnung gesperrt!"), 0;
  const bool ld = textVar("cBuchArt") == "LD";
  const bool vorbeleg = ld && feld(*o, "IBANDEF") == "J" && vorbelegungAn() && mandatSatz() == "2";
  if (feld(*o, "IBANDEF") == "M") return meldung("Mandat nicht definiert!"), 0;
  if (feld(*o, "IBANDEF") == "A")
    return meldung("Mandat abgelaufen: seit der letzten Lastschrift (oder der Unterschrift) mehr als 1000 Tage!"), 0;
  if (feld(*o, "IBANDEF") != "J") return meldung("IBAN/BIC nicht definiert!"), 0;
  // the open item is held for the whole change
  if (!rechAuf(*o)) return meldung("Der offene Posten ist nicht mehr vorhanden!"), 0;
  const std::uint32_t rechRec = rech->recno();
  {
    satz::KeepArea keep;
    table::selectArea(rech->number());
    if (!satzlock()) return 0;
  }
  auto freigeben = [&] {
    rech->goTo(rechRec);
    rech->runlock(rechRec);
  };
  if (!heimwaehrung(feld(*rech, "FW_KODE"))) {
    freigeben();
    return meldung("Fremdw\x84hrungsposten k\x94nnen nicht per SEPA gezahlt werden!"), 0;
  }
  if (!zeileHier(*o)) {
    const std::string anderer = zeileIrgendwo(opKey(*o));
    if (!anderer.empty()) {
      freigeben();
      return meldung("Zahlung schon in anderem Auftrag definiert!"), 0;
    }
    if (vorbeleg && !mandatVorbelegen(feld(*o, "KONTONR"))) {
      freigeben();
      return meldung("Mandat nicht definiert!"), 0;
    }
    table::selectArea(s->number());
    if (!satzadd()) {
      freigeben();
      return 0;
    }
    text(*s, "NUMMER", nrPad());
    text(*s, "KONTONR", feld(*o, "KONTONR"));
    text(*s, "FART", feld(*o, "FART"));
    text(*s, "BEL_NR", feld(*o, "NUMMER"));
    text(*s, "SAMMKENN", feld(*o, "SAMMKENN"));
    text(*s, "ART", textVar("cOPArt"));
    text(*s, "FREMDNR", feld(*o, "FREMDNR"));
    geld(*s, "BETRAG", 0);
    geld(*s, "SKONTO", 0);
  } else {
    table::selectArea(s->number());
    if (!satzlock()) {
      freigeben();
      return 0;
    }
  }
  const double altGehalten = zahl(*s, "BETRAG") + zahl(*s, "SKONTO");
  const double vz = feld(*s, "FART") == "R" ? 1.0 : -1.0;
  lang::setVariable("nGesBetrag", Value(chck(varZahl("nGesBetrag") - zahl(*s, "BETRAG") * vz)));
  if (modus == 0 && zahl(*s, "BETRAG") != 0) {
    geld(*s, "BETRAG", 0);
    geld(*s, "SKONTO", 0);
  } else if (modus == 0) {
    const double sk = skontoRest(*o);
    bool mitSkonto = !leer(feld(*o, "ZKODE")) && sk != 0;
    if (mitSkonto && feld(*o, "SK_DAT") < stichtag())
      mitSkonto = frage("Skonto", "Skontodatum \x81" "berschritten!\r Skontieren?");
    geld(*s, "BETRAG", rest(*o) - (mitSkonto ? sk : 0));
    geld(*s, "SKONTO", mitSkonto ? sk : 0);
  } else {
    lang::PrivateScope scope;
    lang::declarePrivate("nEMZahlung", Value(zahl(*s, "BETRAG")));
    lang::declarePrivate("nEMSkonto", Value(zahl(*s, "SKONTO")));
    formular("QxFib_SEPA_Teilzahlung.MSK");
  }
  table::selectArea(s->number());
  // the tax key of a discount
  if (zahl(*s, "SKONTO") > 0 && (feld(*o, "FART") == "R" || feld(*o, "FART") == "G")) {
    rech->goTo(rechRec);
    if (!steuerDa(*rech)) {
      std::string antwort;
      if (lang::isFunction("QXMENU")) {
        const Value a = lang::callFunction("QXMENU", {Value("FI ST FEHLT")});
        antwort = a.isText() ? textutil::trim(a.text()) : std::string();
      }
      if (antwort == "J" && lang::isFunction("BuchSteuerKorrektur")) {
        satz::KeepArea keep;
        table::selectArea(rech->number());
        lang::callFunction("BuchSteuerKorrektur", {});
      }
      rech->goTo(rechRec);
      if (!steuerDa(*rech)) geld(*s, "SKONTO", 0);
    }
  }
  const double jetzt = zahl(*s, "BETRAG") == 0 ? 0 : zahl(*s, "BETRAG") + zahl(*s, "SKONTO");
  if (zahl(*s, "BETRAG") == 0) {
    table::selectArea(s->number());
    delsatz();
  } else {
    lang::setVariable("nGesBetrag", Value(chck(varZahl("nGesBetrag") + zahl(*s, "BETRAG") * vz)));
  }
  s->unlock();
  rech->goTo(rechRec);
  haltenAendern(*rech, jetzt - altGehalten);
  rech->commit();
  freigeben();
  table::selectArea(o->number());
  tasteRunter();
  return 0;
}

int teilzahlungNR() {
  table::WorkArea* o = op();
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  if (!o || !s) return 0;
  const double z = varZahl("nEMZahlung"), sk = varZahl("nEMSkonto");
  if (feld(*o, "FART") != "R" && sk > 0) return meldung("Skonto muss negativ sein!"), 0;
  if (z < 0 || (feld(*o, "FART") == "R" && sk < 0)) return meldung("Negative Betr\x84ge sind nicht zul\x84ssig!"), 0;
  if (chck(rdif() - std::abs(z) - std::abs(sk)) < 0) return meldung("Eingabe \x81" "bersteigt Rechnungssumme!"), 0;
  table::selectArea(s->number());
  geld(*s, "BETRAG", z);
  geld(*s, "SKONTO", sk);
  formEnde();
  tasteRunter();
  return 0;
}

int zahlungLoeschen() {
  table::WorkArea* p = table::areaByAlias("SEPAPOS");
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!p || p->eof() || !s) return 0;
  if (varWahr("tfErstellt")) return meldung("SEPA-Datei bereits erstellt!"), 0;
  if (!frage("L\x94schbest\x84tigung", "Wirklich l\x94schen?")) return 0;
  const std::string k = feld(*p, "NUMMER") + feld(*p, "POSNR");
  table::selectArea(s->number());
  s->setOrder(1);
  std::vector<std::uint32_t> recs;
  s->seek(Value(k));
  for (; !s->eof() && feld(*s, "NUMMER") + feld(*s, "POSNR") == k; s->skip(1)) recs.push_back(s->recno());
  for (std::uint32_t r : recs) {
    s->goTo(r);
    const double gehalten = zahl(*s, "BETRAG") + zahl(*s, "SKONTO");
    const std::string rk = feld(*s, "ART") + pad(feld(*s, "BEL_NR"), 15) + feld(*s, "FART") + feld(*s, "KONTONR");
    if (zahl(*s, "BUCHRECNO") != 0) continue;  // a posted line stays with the posting
    if (!satzlock()) continue;
    delsatz();
    s->unlock();
    if (rech && gefunden(QXSEEK("RECH", 1, Value(rk)))) {
      satz::KeepArea keep;
      table::selectArea(rech->number());
      if (satzlock()) {
        haltenAendern(*rech, -gehalten);
        rech->unlock();
      }
    }
  }
  table::selectArea(p->number());
  if (satzlock()) {
    delsatz();
    p->unlock();
  }
  return 0;
}

std::string splitSeek(const std::string& feldname, Value& wert) {
  table::WorkArea* o = op();
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  if (!o || !s) return {};
  if (zeileHier(*o)) {
    wert = s->get(feldname);
    return {};
  }
  const Value v = s->fieldPos(feldname) ? s->get(feldname) : Value();
  wert = v.isNumber() ? Value(0) : v.isText() ? Value(std::string(v.text().size(), ' ')) : v;
  return {};
}

bool bezahlt() {
  table::WorkArea* o = op();
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  if (!o || o->eof()) return false;
  double l = 0;
  if (zeileHier(*o)) l = chck(zahl(*s, "BETRAG") + zahl(*s, "SKONTO"));
  return chck(rdif() - l) == 0;
}

// ---- the proposal run ---------------------------------------------------------------

namespace {

// The proposal's settings (the proposal form's privates and the order's
// context), read once for a run rather than once per item.
struct Regeln {
  std::string art, rf, frist, skf, datArt, gutschriften, bisSkonto, skonto, tag;  // tag: the order's execution date
  bool gutschriftImmer = false, einzugDa = false;

  static Regeln lesen() {
    Regeln r;
    r.art = textVar("cBuchArt");
    r.rf = textVar("cRechFArt");
    r.frist = textVar("cEMFrist");
    r.skf = textVar("cEMSKFilter");
    r.datArt = textVar("cEMDatArt");
    r.gutschriften = textVar("cEMGutschriften");
    r.bisSkonto = textVar("cEMBisSkonto");
    r.skonto = textVar("cEMSkonto");
    r.tag = stichtag();
    r.gutschriftImmer = varWahr("tfEMGutschriftImmer");
    r.einzugDa = lang::isFunction("ifBank_Einzug");
    return r;
  }
};

bool skontoGilt(table::WorkArea& o, const Regeln& r) {
  if (r.skonto == "N") return false;
  if (r.skonto == "J" && feld(o, "SK_DAT") < r.tag) return false;
  return true;
}

double vorschlagRDIF(table::WorkArea& o, const Regeln& r) {
  return skontoGilt(o, r) ? chck(rest(o) - skontoRest(o)) : rest(o);
}

bool vorschlagCheck(table::WorkArea& o, const Regeln& r) {
  const std::string fart = feld(o, "FART"), skdat = feld(o, "SK_DAT"), ofrist = feld(o, "FRIST");
  const double skb = zahl(o, "SK_BETRAG");
  auto gesperrt = [&] {
    const std::string g = feld(o, "GESPERRT");
    return g == "A" || g == "J" || vorschlagRDIF(o, r) <= 0 || feld(o, "IBANDEF") != "J" || !leer(feld(o, "RSACHBE"));
  };
  if (r.art == "GD" || r.art == "LD") {
    if (r.datArt == "F" && !leer(r.frist) && ofrist > r.frist) return false;
    if (r.datArt == "S" && (leer(skdat) || (!leer(r.frist) && skdat > r.frist))) return false;
    if (r.gutschriften == "N" && fart != r.rf) return false;
    if (gesperrt()) return false;
    if ((r.skf == "M" && skb != 0) || (r.skf == "O" && skb == 0)) return false;
    if (r.art == "GD") {
      const std::string z = feld(o, "ZKODE");
      if (leer(z) || !r.einzugDa || !lang::callFunction("ifBank_Einzug", {Value(z)}).isTrue()) return false;
    }
    return true;
  }
  if (r.gutschriften == "N" && fart != r.rf) return false;
  if (gesperrt()) return false;
  if ((r.skf == "M" && skb != 0) || (r.skf == "O" && skb == 0)) return false;
  const bool imSkonto = !leer(r.bisSkonto) && !leer(skdat) && skdat <= r.bisSkonto;
  if (imSkonto && r.skf == "B") return true;
  if (imSkonto && skb > 0) return true;
  if (r.gutschriftImmer && fart != r.rf) return true;
  if (!leer(r.bisSkonto) && skdat > r.bisSkonto) return false;
  if (leer(r.frist) || ofrist > r.frist) return false;
  return true;
}

}  // namespace

double vorschlagRDIF() {
  table::WorkArea* o = op();
  if (!o || o->eof()) return 0;
  return vorschlagRDIF(*o, Regeln::lesen());
}

bool vorschlagCheck() {
  table::WorkArea* o = op();
  if (!o || o->eof()) return false;
  return vorschlagCheck(*o, Regeln::lesen());
}

int vorschlag() {
  lang::PrivateScope scope;
  const std::string art = textVar("cBuchArt");
  lang::declarePrivate("cEMFrist", Value(arbeitsDatum()));
  lang::declarePrivate("cEMDatArt", Value("F"));
  lang::declarePrivate("cEMSkonto", Value("I"));
  lang::declarePrivate("cEMSKFilter", Value(" "));
  lang::declarePrivate("cEMBisSkonto", Value(std::string()));
  lang::declarePrivate("cEMGutschriften", Value(art == "GD" ? "N" : "J"));
  lang::declarePrivate("tfEMGutschriftImmer", Value(false));
  lang::declarePrivate("cEMKTOVon", Value(std::string()));
  lang::declarePrivate("cEMKTOBis", Value(std::string()));
  lang::declarePrivate("tfEMMaxBetrag", Value(false));
  lang::declarePrivate("nEMMaxBetrag", geldWert(0));
  if (varWahr("tfErstellt")) return meldung("SEPA-Datei bereits erstellt!"), 0;
  formular(art == "GD" || art == "LD" ? "QxFib_SEPA_VorschlagLD.MSK" : "QxFib_SEPA_Vorschlag.MSK");
  listeNeuLaden();
  return 0;
}

namespace {

// Writes the proposal's line of the current item; false when another order
// holds it or its open item is gone.  The open item is held meanwhile
// (its lock reads it afresh).  `vorbeleg`: a missing core mandate is filled
// in as the item is taken.  The new lines' index changes go in runs of
// `lauf` (their SEPASPLIT index files held meanwhile); the run is written
// before any wait for another lock, since a clerk holding that lock may be
// waiting for these index files.
bool vorschlagZeile(table::WorkArea& o, const Regeln& r, bool vorbeleg, double& gesamt, table::IndexBatch& lauf) {
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!rechAuf(o)) return false;
  if (!heimwaehrung(feld(*rech, "FW_KODE"))) return false;
  const std::uint32_t rr = rech->recno();
  {
    satz::KeepArea keep;
    table::selectArea(rech->number());
    if (!rech->rlock(rr)) lauf.pause();
    if (!satzlock()) return false;
  }
  bool ok = false;
  if (zeileIrgendwo(opKey(o)).empty()) {
    if (vorbeleg) lauf.pause();  // the mandate is written under its own lock
    const bool mandatOk = !vorbeleg || mandatVorbelegen(feld(o, "KONTONR"));
    bool sk = skontoGilt(o, r) && skontoRest(o) != 0;
    if (sk && (feld(o, "FART") == "R" || feld(o, "FART") == "G") && !steuerDa(*rech)) sk = false;
    const double betrag = chck(rest(o) - (sk ? skontoRest(o) : 0)), skonto = sk ? skontoRest(o) : 0;
    if (mandatOk && betrag > 0) {
      table::selectArea(s->number());
      lauf.step();
      // the new line as satzadd makes it, first without waiting: a wait
      // for the table (another clerk's file lock) comes after the run
      bool neu = s->append(true);
      if (neu) {
        s->goTo(s->recno());
      } else {
        lauf.pause();
        neu = satzadd();
        lauf.step();
      }
      if (neu) {
        text(*s, "NUMMER", nrPad());
        text(*s, "KONTONR", feld(o, "KONTONR"));
        text(*s, "FART", feld(o, "FART"));
        text(*s, "BEL_NR", feld(o, "NUMMER"));
        text(*s, "SAMMKENN", feld(o, "SAMMKENN"));
        text(*s, "ART", textVar("cOPArt"));
        text(*s, "FREMDNR", feld(o, "FREMDNR"));
        geld(*s, "BETRAG", betrag);
        geld(*s, "SKONTO", skonto);
        s->unlock();
        haltenAendern(*rech, betrag + skonto);
        gesamt += feld(o, "FART") == r.rf ? betrag : -betrag;
        ok = true;
      }
    }
  }
  // the release writes the hold for the other clerks; the run commits
  // to disk once at its end, not once per item
  rech->runlock(rr);
  table::selectArea(o.number());
  return ok;
}

}  // namespace

int vorschlagNR() {
  const std::string opArt = textVar("cOPArt");
  const std::string von = textutil::trim(textVar("cEMKTOVon")), bis = textutil::trim(textVar("cEMKTOBis"));
  if ((!von.empty() && !kontoGueltig(opArt, von)) || (!bis.empty() && !kontoGueltig(opArt, bis)))
    return meldung("Ung\x81ltiges Konto!"), 0;
  if (!von.empty() && !bis.empty() && pad(von, 7) > pad(bis, 7)) return meldung("Konto Von ist gr\x94\xE1" "er als Konto Bis!"), 0;
  if (varWahr("tfEMMaxBetrag") && varZahl("nEMMaxBetrag") <= 0) return meldung("Ung\x81ltiger Maximalbetrag!"), 0;
  table::WorkArea* o = op();
  if (!o) return formEnde(), 0;
  const std::string rf = textVar("cRechFArt");
  const bool verband = varZahl("nVerband") != 0, max = varWahr("tfEMMaxBetrag");
  const double maxBetrag = varZahl("nEMMaxBetrag");
  double ges = varZahl("nGesBetrag");
  const std::string vonP = von.empty() ? std::string() : pad(von, 7), bisP = bis.empty() ? std::string() : pad(bis, 7);
  const Regeln regeln = Regeln::lesen();
  const bool vorbeleg = regeln.art == "LD" && vorbelegungAn() && mandatSatz() == "2";
  table::selectArea(o->number());
  o->setOrder(1);
  o->goTop();
  std::uint32_t start = 0;
  std::string konto;
  double netto = 0;
  bool first = true;
  table::IndexBatch lauf(table::areaByAlias("SEPASPLIT"));
  for (;;) {
    const bool ende = o->eof();
    if (!ende && !vonP.empty() && feld(*o, "KONTONR") < vonP) {
      o->skip(1);
      continue;
    }
    if (ende || first || feld(*o, "KONTONR") != konto) {
      if (start != 0 && (chck(netto) > 0 || verband) && (!max || chck(ges + netto) <= maxBetrag)) {
        const std::uint32_t weiterRec = ende ? 0 : o->recno();
        o->goTo(start);
        for (; !o->eof() && feld(*o, "KONTONR") == konto; o->skip(1)) {
          const std::uint32_t r = o->recno();
          if (!zeileHier(*o) && vorschlagCheck(*o, regeln)) vorschlagZeile(*o, regeln, vorbeleg, ges, lauf);
          o->goTo(r);
        }
        if (weiterRec) o->goTo(weiterRec);
      }
      if (ende) break;
      if (!bisP.empty() && feld(*o, "KONTONR") > bisP) break;
      start = o->recno();
      konto = feld(*o, "KONTONR");
      netto = 0;
      first = false;
    }
    if (zeileHier(*o)) {
      table::WorkArea* s = table::areaByAlias("SEPASPLIT");
      netto += feld(*s, "FART") == rf ? zahl(*s, "BETRAG") : -zahl(*s, "BETRAG");
    } else if (vorschlagCheck(*o, regeln)) {
      const double d = vorschlagRDIF(*o, regeln);
      netto += feld(*o, "FART") == rf ? d : -d;
    }
    o->skip(1);
  }
  lauf.end();
  lang::setVariable("nGesBetrag", Value(chck(ges)));
  for (const char* a : {"RECH", "SEPASPLIT"})
    if (table::WorkArea* w = table::areaByAlias(a)) w->commit();
  o->setOrder(0);
  o->goTop();
  formEnde();
  return 0;
}

}  // namespace qx::fibu::sepa

namespace {
using qx::lang::Value;
namespace sepa = qx::fibu::sepa;
namespace args = qx::lang::args;
Value null() { return Value(0); }
}  // namespace

QX_FUNCTION(QxSepa_ZahlungDef) { return sepa::zahlungDef(true), null(); }
QX_FUNCTION(QxSepa_PruefeOP) { return Value(sepa::pruefeOP(args::textOr(args[0]))); }
QX_FUNCTION(DisplayZahlung) { return Value(sepa::displayZahlung()); }
QX_FUNCTION(SepaOP_DisplaySperrInfo) { return Value(sepa::sperrInfo()); }
QX_FUNCTION(QxSepa_RGSicht) { return sepa::rgSicht(), null(); }
QX_FUNCTION(QxSepa_Sperre) { return sepa::sperre(), null(); }
QX_FUNCTION(QxSepa_GutschrFilter) { return Value(sepa::filter(0)); }
QX_FUNCTION(QxSepa_RgFilter) { return Value(sepa::filter(1)); }
QX_FUNCTION(QxSepa_BankEinzFilter) { return Value(sepa::filter(2)); }
QX_FUNCTION(QxSepa_Zahlung) { return sepa::zahlung(args::numberOr(args[0])), null(); }
QX_FUNCTION(QxSepa_Teilzahlung) { return sepa::zahlung(1), null(); }
QX_FUNCTION(QxSepa_TeilZahlung_NR) { return sepa::teilzahlungNR(), null(); }
QX_FUNCTION(QxSepa_ZahlungLoeschen) { return sepa::zahlungLoeschen(), null(); }
QX_FUNCTION(QxSepa_RDIF) { return qx::fibu::geldWert(sepa::rdif()); }
QX_FUNCTION(QxSepa_SplitSeek) {
  Value w;
  sepa::splitSeek(args::textOr(args[0]), w);
  return w;
}
QX_FUNCTION(QxSepa_Bezahlt) { return Value(sepa::bezahlt()); }
QX_FUNCTION(QxSepa_Vorschlag) { return sepa::vorschlag(), null(); }
QX_FUNCTION(QxSepa_Vorschlag_NR) { return sepa::vorschlagNR(), null(); }
QX_FUNCTION(QxSepa_Vorschlag_Check) { return Value(sepa::vorschlagCheck()); }
QX_FUNCTION(QxSepa_Vorschlag_RDIF) { return qx::fibu::geldWert(sepa::vorschlagRDIF()); }
