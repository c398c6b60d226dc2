// The company's own banks in the code table, one kind per use: "BD" debtor
// payments, "BL" debtor direct debits, "BG" credit-note payments to
// debtors, "BK" creditor payments, "BS" other payments.  The bank record
// holds the general-ledger account (KEY1) and the payment run's settings;
// its bank details lie in a companion record "BN" whose KEY1 is the bank
// record's record number as four digits (a creditor-payment bank has a
// second companion, the four digits and "1", with the data of foreign
// payments).
//
// The bank record is locked first, and only then are its companions looked
// up and loaded: a second clerk waits for the lock and sees what the first
// one saved.  A companion is sought by its whole key, so "0012" never finds
// "00121".  A bank record beyond record number 9999 has no room in the
// four-digit key and is refused (a new one is removed again).  An empty or
// second account of a kind is refused as well.
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/stamm/definition/rahmen.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::definition {
namespace {

struct Mitglied {
  const char* art;
  const char* maske;          // search list and entry mask
  bool begleiter;             // has the companion with the bank details
  bool zweiter;               // and the second one of foreign payments
  const char* listeD;         // F7 with print kind "D"
  const char* listeSonst;     // F7 otherwise (nullptr: nothing)
  const char* buchArt;
};
const Mitglied kMitglieder[] = {
    {"BD", "FI DEF D ZAHL", false, false, nullptr, nullptr, ""},
    {"BL", "FI DEF D LAST", true, false, "QXLISTEDTA.INI", nullptr, "LD"},
    {"BG", "FI DEF D GUT", true, false, "QXLISTEDTA.INI", "QXLISTEZTRAEGER.INI", "LG"},
    {"BK", "FI DEF K ZAHL", true, true, "QXLISTEDTA.INI", "QXLISTEZTRAEGER.INI", "KZ"},
    {"BS", "FI DEF K SONS", true, false, "QXLISTEDTA.INI", nullptr, "KS"},
};
const Mitglied& mitglied(std::string_view art) {
  for (const Mitglied& m : kMitglieder)
    if (art == m.art) return m;
  return kMitglieder[0];
}

void privat(const char* name, const std::string& wert) { lang::declarePrivate(name, Value(wert)); }

std::string vierStellen(std::uint32_t recno) {
  std::string s = std::to_string(recno);
  return std::string(s.size() < 4 ? 4 - s.size() : 0, '0') + s;
}

constexpr const char* kZuWeit =
    "Die Bank steht auf einem Satz \x81" "ber 9999; ihre Bankdaten k\x94nnen nicht verkn\x81pft werden.";

// Positions INFO on the companion of the whole key ("BN" + digits); false
// when there is none.
bool begleiterSuchen(table::WorkArea& a, const std::string& nummer) {
  const std::string key = "BN" + pad(nummer, 15);
  const Value r = QXSEEK("INFO", 1, Value(key));
  return !(r.isText() && r.text() == kEofMarker) && !a.eof() && feld(a, "ART") + feld(a, "KEY1") == key;
}

// The companion found or appended; its record number (0 when the table
// is busy).  Called under the bank record's lock, which the append keeps:
// two clerks never append the same companion.
std::uint32_t begleiter(table::WorkArea& a, const std::string& nummer) {
  if (begleiterSuchen(a, nummer)) return a.recno();
  if (!a.append(false)) return 0;
  a.put("ART", Value("BN"));
  a.put("KEY1", Value(nummer));
  const std::uint32_t n = a.recno();
  a.runlock(n);
  return n;
}

// A companion written under its own lock; the bank record's lock stays.
template <class F>
void schreibeBegleiter(table::WorkArea& a, std::uint32_t n, F schreiben) {
  QXGOTO("INFO", n);
  table::selectArea(a.number());
  if (!satzlock()) return;
  schreiben();
  a.runlock(n);
}

// The bank record's account checked: not empty, not the account of another
// bank of the kind.  The message, or nothing.
std::string kontoFehler(table::WorkArea& a, const char* art) {
  const std::string konto = feld(a, "KEY1");
  if (textutil::trim(konto).empty()) return kLeererKode;
  if (andererSatz(a, std::string(art) + konto, a.recno())) return kDoppelt;
  return {};
}

// The action on a bank of a kind with companions.
int neuOderAendern(const Mitglied& m, bool neu) {
  table::WorkArea& a = info("DEF_BANK");
  table::selectArea(a.number());
  if (neu) {
    satzadd();
    a.put("ART", Value(m.art));
    if (a.recno() > 9999) {
      delsatz();
      a.unlock();
      meldung(kZuWeit);
      return 1;
    }
    a.unlock();
  } else if (a.eof() || feld(a, "ART") != m.art) {
    return 1;
  }
  const std::uint32_t satz = a.recno();
  if (satz > 9999) {
    meldung(kZuWeit);
    return 1;
  }
  // The bank record first: its lock is held for the whole mask.  What
  // another clerk wrote while we waited is read afresh (the table's and
  // the orders' cached blocks as well, for the companions).
  if (!satzlock()) return 1;
  a.skip(0);
  const std::string altKonto = feld(a, "KEY1");
  const std::string nr = vierStellen(satz);
  lang::PrivateScope scope;
  privat("cKEY1", altKonto);
  const std::uint32_t b1 = begleiter(a, nr);
  const std::uint32_t b2 = m.zweiter ? begleiter(a, nr + "1") : 0;
  if (b1 == 0 || (m.zweiter && b2 == 0)) {
    QXGOTO("INFO", satz);
    a.unlock();
    meldung("Die Bankdaten k\x94nnen gerade nicht angelegt werden; bitte noch einmal.");
    return 1;
  }
  QXGOTO("INFO", b1);
  privat("cBName", pad(teil(feld(a, "TEXT1"), 1, 20), 20));
  privat("cBLZ", feld(a, "TEXT4"));
  privat("cBKTO", pad(teil(feld(a, "TEXT2"), 1, 15), 15));
  privat("cInhaber", feld(a, "TEXT3"));
  privat("cVerband", pad(teil(feld(a, "TEXT5"), 1, 3), 3));
  privat("cKTOVerband", pad(teil(feld(a, "TEXT5"), 4, 7), 7));
  privat("cIban", feld(a, "TEXT7"));
  privat("cBIC", feld(a, "TEXT6"));
  if (m.zweiter) privat("cVZeck2Zeilig", feld(a, "TEXT"));
  if (m.zweiter) {
    QXGOTO("INFO", b2);
    privat("cBName2", feld(a, "TEXT1"));
    privat("cBStr", feld(a, "TEXT2"));
    privat("cBFirmaNr", pad(teil(feld(a, "TEXT3"), 1, 8), 8));
    privat("cISOWr", pad(teil(feld(a, "TEXT4"), 1, 3), 3));
    privat("cISOLandCode", pad(teil(feld(a, "TEXT5"), 1, 2), 2));
  }
  QXGOTO("INFO", satz);
  table::selectArea(a.number());
  a.put("ART", Value(m.art));
  laufe("QXEMASK", {Value(m.maske), Value("/ESC=on")});
  table::selectArea(a.number());
  QXGOTO("INFO", satz);
  if (lkey() == 27) {
    a.unlock();
    return 1;
  }
  const std::string fehler = kontoFehler(a, m.art);
  if (!fehler.empty()) {
    if (neu) delsatz();
    else a.put("KEY1", Value(altKonto));
    a.unlock();
    meldung(fehler);
    return 1;
  }
  const std::string konto = feld(a, "KEY1");
  std::string verband = textVar("cVerband");
  if (textutil::trim(textVar("cKTOVerband")).empty()) verband = "   ";
  schreibeBegleiter(a, b1, [&] {
    a.put("ART", Value("BN"));
    a.put("KEY1", Value(nr));
    a.put("KEY2", Value(konto));
    a.put("TEXT1", Value(textVar("cBName")));
    a.put("TEXT4", Value(textVar("cBLZ")));
    a.put("TEXT2", Value(textVar("cBKTO")));
    a.put("TEXT3", Value(textVar("cInhaber")));
    a.put("TEXT5", Value(pad(verband, 3) + pad(textVar("cKTOVerband"), 7)));
    a.put("TEXT6", Value(textVar("cBIC")));
    a.put("TEXT7", Value(textVar("cIban")));
  });
  if (m.zweiter) {
    schreibeBegleiter(a, b2, [&] {
      a.put("ART", Value("BN"));
      a.put("KEY1", Value(nr + "1"));
      a.put("KEY2", Value(konto));
      a.put("TEXT1", Value(textVar("cBName2")));
      a.put("TEXT2", Value(textVar("cBStr")));
      a.put("TEXT5", Value(pad(textVar("cISOLandCode"), 2)));
      a.put("TEXT3", Value(pad(textVar("cBFirmaNr"), 8)));
      a.put("TEXT4", Value(pad(textVar("cISOWr"), 3)));
    });
  }
  // The bank record last: until here a second clerk waits for it.
  QXGOTO("INFO", satz);
  table::selectArea(a.number());
  a.unlock();
  return 1;
}

// The debtor-payment bank: no companion, the account alone.
int debitorZahl(bool neu) {
  table::WorkArea& a = info("DEF_DEBITORZAHL");
  table::selectArea(a.number());
  if (neu) {
    satzadd();
    a.put("ART", Value("BD"));
    a.unlock();
  } else if (a.eof() || feld(a, "ART") != "BD") {
    return 1;
  }
  if (!satzlock()) return 1;
  const std::string altKonto = feld(a, "KEY1");
  lang::PrivateScope scope;
  privat("cBank", pad(teil(altKonto, 1, 7), 7));
  laufe("QXEMASK", {Value("FI DEF D ZAHL"), Value("/ESC=on")});
  table::selectArea(a.number());
  const bool esc = lkey() == 27;
  a.put("KEY1", Value(textVar("cBank")));
  const std::string fehler = esc ? std::string() : kontoFehler(a, "BD");
  if (!fehler.empty()) {
    if (neu) delsatz();
    else a.put("KEY1", Value(altKonto));
  }
  a.unlock();
  if (!fehler.empty()) meldung(fehler);
  return 1;
}

void loeschen(table::WorkArea& a, const char* art) {
  if (a.eof() || feld(a, "ART") != art) return;
  if (frage("LOESCHEN") == "JA" && satzlock()) {
    delsatz();
    a.unlock();
  }
}

// F7: the designer of the bank's payment list.
void designer(table::WorkArea& a, const Mitglied& m) {
  if (a.eof() || feld(a, "ART") != m.art) return;
  lang::PrivateScope scope;
  const std::string druckArt = teil(feld(a, "TEXT3"), 1, 1);
  privat("cDruckArt", druckArt);
  privat("cBSatznr", vierStellen(a.recno()));
  privat("cFwKode", "");
  privat("cBuchArt", m.buchArt);
  lang::declarePrivate("tfDeckBlatt", Value(false));
  if (druckArt == "D") {
    if (m.zweiter) {
      lang::setVariable("tfDeckBlatt", Value(true));
      laufe("LiLaDruck", {Value(m.listeD), Value("/DESIGNER")});
      lang::setVariable("tfDeckBlatt", Value(false));
    }
    laufe("LiLaDruck", {Value(m.listeD), Value("/DESIGNER")});
  } else if (m.listeSonst) {
    laufe("LiLaDruck", {Value(m.listeSonst), Value("/DESIGNER")});
  }
}

int aktion(const char* art, int nKey) {
  const Mitglied& m = mitglied(art);
  table::WorkArea& a = info("DEF_BANK");
  table::selectArea(a.number());
  if (std::string_view(art) == "BD") {
    if (nKey == 28 || nKey == -1) return debitorZahl(nKey == 28);
    loeschen(a, art);  // every other button asks the delete question
    return 1;
  }
  switch (nKey) {
    case 28: return neuOderAendern(m, true);
    case -1: return neuOderAendern(m, false);
    case -4: loeschen(a, art); break;
    case -6: designer(a, m); break;
    default: break;
  }
  table::selectArea(a.number());
  return 1;
}

// The entry function: the payment-proposal work table beside the list
// where the installation has it, and for creditor payments the switch of
// association payments.
void eintritt(const char* operation, const char* art, const char* liste) {
  const Mitglied& m = mitglied(art);
  lang::PrivateScope scope;
  if (std::string_view(art) == "BK") {
    lang::declarePrivate("tfVerband",
                         Value(satz::publicText("cp_para").find("VERBAND=on") != std::string::npos));
  }
  bool szahl = false;
  if (m.begleiter && !table::areaByAlias("SZAHL")) {
    Value dateien;
    if (lang::tryGetVariable("aINIQxDateien", dateien)) {
      const Value d = lang::callFunction("INIFind", {dateien, Value("QXSZAHL"), Value("DATEI")});
      if (d.isText() && !textutil::trim(d.text()).empty()) {
        lang::callFunction("opendbf", {Value("QXSZAHL")});
        szahl = table::areaByAlias("SZAHL") != nullptr;
      }
    }
  }
  codeListe(operation, art, liste);
  if (szahl) lang::callFunction("closedbf", {Value("SZAHL")});
  table::selectArea(info(operation).number());
}

}  // namespace

int Def_DebitorZahl(int nKey) { return aktion("BD", nKey); }
int Def_DebitorLast(int nKey) { return aktion("BL", nKey); }
int Def_DebitorGUT(int nKey) { return aktion("BG", nKey); }
int Def_KreditorZahl(int nKey) { return aktion("BK", nKey); }
int Def_KreditorSons(int nKey) { return aktion("BS", nKey); }

void QxDefinitionDebitorZahl() { eintritt("QXDEFINITIONDEBITORZAHL", "BD", "FI DEF D ZAHL"); }
void QxDefinitionDebitorLast() { eintritt("QXDEFINITIONDEBITORLAST", "BL", "FI DEF D LAST"); }
void QxDefinitionDebitorGut() { eintritt("QXDEFINITIONDEBITORGUT", "BG", "FI DEF D GUT"); }
void QxDefinitionKreditorZahl() { eintritt("QXDEFINITIONKREDITORZAHL", "BK", "FI DEF K ZAHL"); }
void QxDefinitionKreditorSons() { eintritt("QXDEFINITIONKREDITORSONS", "BS", "FI DEF K SONS"); }

}  // namespace qx::fibu::definition

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
namespace d = qx::fibu::definition;
}  // namespace

QX_FUNCTION(Def_DebitorZahl) { return Value(d::Def_DebitorZahl(intOr(args[0], 0))); }
QX_FUNCTION(Def_DebitorLast) { return Value(d::Def_DebitorLast(intOr(args[0], 0))); }
QX_FUNCTION(Def_DebitorGUT) { return Value(d::Def_DebitorGUT(intOr(args[0], 0))); }
QX_FUNCTION(Def_KreditorZahl) { return Value(d::Def_KreditorZahl(intOr(args[0], 0))); }
QX_FUNCTION(Def_KreditorSons) { return Value(d::Def_KreditorSons(intOr(args[0], 0))); }
QX_FUNCTION(QxDefinitionDebitorZahl) {
  d::QxDefinitionDebitorZahl();
  return {};
}
QX_FUNCTION(QxDefinitionDebitorLast) {
  d::QxDefinitionDebitorLast();
  return {};
}
QX_FUNCTION(QxDefinitionDebitorGut) {
  d::QxDefinitionDebitorGut();
  return {};
}
QX_FUNCTION(QxDefinitionKreditorZahl) {
  d::QxDefinitionKreditorZahl();
  return {};
}
QX_FUNCTION(QxDefinitionKreditorSons) {
  d::QxDefinitionKreditorSons();
  return {};
}
