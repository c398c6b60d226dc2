// Balance confirmations to debtors and creditors: one list of accounts per
// kind (QXSALDENB), the letters printed for a month (each optionally with
// the account's open items at that date, rebuilt from the retro-dated log)
// and the returned ones marked as done.
//
// The window and its dialogs are forms; their buttons call these
// functions by name, and the functions reload the window's list through
// the running form (oProjekt:aBrowser[1]:DatenLaden).  Every change of a
// confirmation is made under its record lock.
//
// A letter states the balance of the period totals.  When the totals of
// the chosen month are older than the month's journal (a booking made
// after its last closing run), the clerk is told before anything is
// printed and may stop.
#include <cstdio>

#include "basics/function/catalogue/qxopen.h"
#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/perioden/blog.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

namespace {

// Keeps the confirmations in the work area SALDENB, which is open while the main window's form
// runs. The functions hand state to each other through private variables: cArt and cArtName for
// the kind, then tfAlle, tfEMOpListe, nEMMonat and nEMJahr from the print dialog to the print run.
// The fields of an entry tell its stage: an empty DRUCKDAT means still to be printed, printing
// fills DRUCKDAT and SALDODAT, ERLEDIGT marks the returned letter, and a reset clears all three.
// Printing opens the period, puts the account tables on the account, stamps and prints, and closes
// the period again.
bool leer(const std::string& s) { return textutil::trim(s).empty(); }
std::string artName() { return textVar("cArtName"); }
void meldung(const std::string& t) { QxMsgBox(t); }
// Only an answer starting with J is a yes; any other text or a value that is no text counts as no.
bool ja(const std::string& t) {
  const Value a = QxMsgBox(t, Value("JN"));
  return a.isText() && textutil::trim(a.text()).rfind("J", 0) == 0;
}

// The running form's first list reloaded ("RESET" from the start,
// "REFRESH" keeping the position).
void neuLaden(const char* art) {
  // Without a running form, or with one that has no list, nothing happens, so the callers need no
  // check of their own.
  Value p;
  if (!lang::tryGetVariable("oProjekt", p) || !p.isObject() || !lang::isMemberVar(p, "aBrowser")) return;
  const Value b = lang::objectGet(p, "aBrowser");
  if (!b.isArray() || b.arr().items.empty() || !b.arr().items[0].isObject()) return;
  Value arg(art);
  Value* slots[1] = {&arg};
  lang::Args args(slots, 1);
  lang::objectCall(b.arr().items[0], "DatenLaden", args);
}

// Sets the running form's member "ende" to true; a form without that member is left alone.
void formEnde() {
  Value p;
  if (lang::tryGetVariable("oProjekt", p) && p.isObject() && lang::isMemberVar(p, "ende"))
    lang::objectSet(p, "ende", Value(true));
}

void form(const char* maske) {
  forms::QXPROJEKT(Value(maske));
}

table::WorkArea& saldenb() { return satz::areaOf("SALDENB", "QXSB"); }

// Removes the entry the area stands on. The record number is taken before delsatz, so that the
// unlock names the locked record wherever the pointer stands afterwards.
void leeren(table::WorkArea& s) {
  table::KeepArea keep;
  table::selectArea(s.number());
  if (satzlock()) {
    const std::uint32_t n = s.recno();
    delsatz();
    s.runlock(n);
  }
}

// Pads with a blank, 3 gives " 3"; used for the balance date shown as text. Period keys need
// zweiNull.
std::string zwei(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%2d", n);
  return b;
}
// Pads with a zero, 3 gives "03", so that year and month join to a key of fixed width such as
// 202403.
std::string zweiNull(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// Gregorian rule: 2000 and 2024 are leap years, 1900 is not.
bool schaltjahr(int j) { return (j % 4 == 0 && j % 100 != 0) || j % 400 == 0; }
// Expects a month from 1 to 12: 2024 and 2 give 29, 2023 and 2 give 28. QxSB_DruckEnde checks the
// range before it calls.
int letzterTag(int jahr, int monat) {
  static const int t[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return monat == 2 && schaltjahr(jahr) ? 29 : t[(monat - 1) % 12];
}

// Year and month are cut from the working date in the form YYYYMMDD, not from the system clock:
// 20240315 gives 2024 and 3.
int arbeitsJahr() { return std::atoi(datkurz(satz::publicText("cp_datum")).substr(0, 4).c_str()); }
int arbeitsMonat() { return std::atoi(datkurz(satz::publicText("cp_datum")).substr(4, 2).c_str()); }

// KTO and ADR on the account, KTOSUM on its row of the period.
void aufKonto(const std::string& konto, const std::string& periode) {
  // A table that is not open is passed over. The order is set before each seek, as a key only fits
  // its own order.
  for (const char* a : {"KTO", "ADR"})
    if (table::WorkArea* w = table::areaByAlias(a)) {
      w->setOrder(1);
      w->seek(Value(konto));
    }
  // The key is period, then account: 202403 followed by 1200 finds that account's totals of March
  // 2024.
  if (table::WorkArea* k = table::areaByAlias("KTOSUM")) {
    k->setOrder(1);
    k->seek(Value(periode + konto));
  }
}

// Marks the current entry as printed, with the working date and the balance date. cSaldoDat must
// be set before. Once DRUCKDAT is filled, the entry no longer counts as one to be printed, so the
// time of this call decides what a later pass still finds.
void stempeln(table::WorkArea& s) {
  table::KeepArea keep;
  table::selectArea(s.number());
  if (satzlock()) {
    fibu::text(s, "DRUCKDAT", datkurz(satz::publicText("cp_datum")));
    fibu::text(s, "SALDODAT", datkurz(textVar("cSaldoDat")));
    s.commit();
    s.unlock();
  }
}

bool drucken(const char* ini, const char* schalter = "") {
  LiLaDruck(Value(ini), Value(schalter));
  return true;
}

// The batch functions are called by name only if they are registered; without them the letters are
// printed with no batch around them.
void stapel(const char* name) {
  if (lang::isFunction(name)) lang::callFunction(name, {});
}

// Are the totals of the period older than its journal?
bool summenVeraltet(const std::string& periode) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return false;
  std::string dir;
  {
    // The order and record of INFO are put back, since other code may be standing on a period
    // there.
    table::KeepArea keep;
    const int o = info->order();
    const std::uint32_t satz = info->eof() ? 0 : info->recno();
    info->setOrder(1);
    if (info->seek(Value("P0" + periode)) && !info->eof() && feld(*info, "ART") == "P0")
      dir = periodenVerzeichnis(feld(*info, "TEXT1"));
    info->setOrder(o);
    if (satz) info->goTo(satz);
  }
  // A period without a P0 record has no folder to compare and counts as not outdated, so no
  // question is asked.
  if (dir.empty()) return false;
  // Dates compare as numbers, and times only on the same day, as text. With the journal at 14:07
  // and the totals at 09:30 of one day the totals are outdated; with equal times they are not.
  const std::int32_t b = Qxfiledate(dir + "QXBUCH.DBF"), s = Qxfiledate(dir + "QXKTOSUM.DBF");
  return b > s || (b == s && Qxfiletime(dir + "QXBUCH.DBF") > Qxfiletime(dir + "QXKTOSUM.DBF"));
}

}  // namespace

// Opens the table for one kind, runs the window and closes the table when the form returns. The
// private variables live just as long, so the functions behind the buttons can read them.
int QxZusatzpaketeSaldenBest(const std::string& art) {
  lang::PrivateScope scope;
  lang::declarePrivate("cArt", Value(art));
  // Any kind other than D is named Kreditor in the messages.
  lang::declarePrivate("cArtName", Value(art == "D" ? "Debitor" : "Kreditor"));
  if (table::areaByAlias("SALDENB")) closedbf("SALDENB");
  {
    table::KeepArea keep;
    opendbf("QXSALDENB", "SALDENB");
  }
  table::WorkArea* s = table::areaByAlias("SALDENB");
  // A failed open shows only by the missing alias.
  if (!s) {
    meldung("Die Tabelle QXSALDENB kann nicht ge\x94" "ffnet werden.");
    return 0;
  }
  s->setOrder(1);
  table::selectArea(s->number());
  form("QxFib_Zusatzpakete_SaldenBest.MSK");
  closedbf("SALDENB");
  return 0;
}

int QxSB_Hinzufuegen() {
  lang::PrivateScope scope;
  lang::declarePrivate("cKTOArt", Value(textVar("cArt")));
  if (table::WorkArea* kto = table::areaByAlias("KTO")) {
    // Order 2 with a soft seek puts the account list on the first account of the kind, or on the
    // next one if the kind has none.
    kto->setOrder(2);
    kto->seek(Value(textVar("cArt")), true);
    table::selectArea(kto->number());
  }
  form("QxFib_Zusatzpakete_SaldenBestKontoWahl.MSK");
  // 27 is Esc: after a cancelled choice the list is not loaded from the start.
  if (lkey() != 27) neuLaden("RESET");
  return 0;
}

// Works as a switch on the account KTO stands on: without a confirmation it gets one, with one it
// loses it.
int QxSB_HinzufuegenLoeschen() {
  table::WorkArea& kto = satz::areaOf("KTO", "QXSB_HINZUFUEGENLOESCHEN");
  if (kto.eof()) return 0;
  const std::string art = feld(kto, "ART"), konto = feld(kto, "KONTONR");
  // The account list can be moved on to accounts of the other kind; those must not enter this
  // list.
  if (art != textVar("cArt")) {
    meldung("Falsche Kontoart!");
    return 0;
  }
  table::WorkArea& s = saldenb();
  s.setOrder(1);
  if (!s.seek(Value(art + konto)) || s.eof()) {
    // satzadd works on the selected area, so SALDENB is selected first, and KeepArea restores the
    // selection when the block ends.
    table::KeepArea keep;
    table::selectArea(s.number());
    satzadd();
    fibu::text(s, "KONTONR", konto);
    fibu::text(s, "ART", art);
    s.commit();
    s.unlock();
  } else {
    // An entry not yet printed goes without a question; a printed one is asked about, as its print
    // and balance dates go with it.
    if (!leer(feld(s, "DRUCKDAT")) && !ja("Wirklich L\x94schen?")) return 0;
    leeren(s);
  }
  table::selectArea(kto.number());
  neuLaden("REFRESH");
  return 0;
}

// Switches the returned mark on or off. Only a printed confirmation can be marked, since before
// that there is no letter to come back.
int QxSB_Erledigt() {
  table::WorkArea& s = saldenb();
  if (s.eof() || leer(feld(s, "ART"))) {
    meldung("Kein " + artName() + " ausgew\x84hlt!");
    return 0;
  }
  if (leer(feld(s, "DRUCKDAT"))) {
    meldung("Saldenbest\x84tigung f\x81r " + artName() + " noch nicht gedruckt!");
    return 0;
  }
  // Read before the question, as it decides both the wording and the new value: J asks for "nicht
  // erledigt" and writes a blank.
  const bool erledigt = feld(s, "ERLEDIGT") == "J";
  if (!ja(artName() + " als " + (erledigt ? "nicht " : "") + "erledigt markieren?")) return 0;
  table::KeepArea keep;
  table::selectArea(s.number());
  if (satzlock()) {
    fibu::text(s, "ERLEDIGT", erledigt ? " " : "J");
    s.commit();
    s.unlock();
  }
  neuLaden("REFRESH");
  return 0;
}

int QxSB_Loeschen() {
  table::WorkArea& s = saldenb();
  if (s.eof() || leer(feld(s, "ART"))) {
    meldung("Kein " + artName() + " ausgew\x84hlt!");
    return 0;
  }
  if (!ja("Wirklich L\x94schen?")) return 0;
  leeren(s);
  // Loaded from the start, because the entry the list stood on is gone.
  neuLaden("RESET");
  return 0;
}

int QxSB_AlleLoeschen() {
  if (!ja("Alle " + artName() + "en l\x94schen?")) return 0;
  table::WorkArea& s = saldenb();
  table::selectArea(s.number());
  s.setOrder(1);
  int n = 0;
  const std::string art = textVar("cArt");
  // Each round seeks the kind afresh rather than skipping, since leeren changes the very record
  // the order stands on. An empty cArt ends the loop before the first seek.
  while (!art.empty() && s.seek(Value(art)) && !s.eof() && feld(s, "ART") == art) {
    leeren(s);
    ++n;
  }
  meldung(std::to_string(n) + " " + artName() + "en wurden gel\x94scht");
  neuLaden("RESET");
  return 0;
}

// Returns the record number of the entry found, or 0 when the form ends without a hit.
// QxSB_SucheEnde writes xRet while the form runs; the value is read before the scope drops the
// variable.
Value QxSB_Suche() {
  lang::PrivateScope scope;
  lang::declarePrivate("cEMKontoNr", Value(""));
  lang::declarePrivate("cEMSuchkode", Value(""));
  lang::declarePrivate("xRet", Value(0));
  form("QxFib_Zusatzpakete_SaldenBestKontoSuche.MSK");
  return lang::getVariable("xRet");
}

// The search form's OK: the confirmation of the account number, else of
// the first account of the kind whose search code begins with the text.
int QxSB_SucheEnde() {
  table::WorkArea& s = saldenb();
  const std::string art = textVar("cArt");
  std::string konto = textutil::trim(textVar("cEMKontoNr"));
  const std::string such = satz::upper(textutil::trim(textVar("cEMSuchkode")));
  // A typed account number wins; the search code is looked at only when the number is empty.
  if (konto.empty() && !such.empty())
    if (table::WorkArea* kto = table::areaByAlias("KTO")) {
      table::KeepArea keep;
      const int o = kto->order();
      kto->setOrder(3);
      // The soft seek also stops on a later code, so kind and beginning are checked again: MEI
      // accepts MEIER but not MEYER.
      if (kto->seek(Value(art + such), true) && !kto->eof() && feld(*kto, "ART") == art &&
          satz::upper(feld(*kto, "SUCHKODE")).rfind(such, 0) == 0)
        konto = textutil::trim(feld(*kto, "KONTONR"));
      kto->setOrder(o);
    }
  s.setOrder(1);
  const std::uint32_t vorher = s.eof() ? 0 : s.recno();
  // The number is padded to the seven places of the key, so 1200 is sought as D, 1200 and three
  // blanks. After a miss the table returns to its former record.
  if (konto.empty() || !s.seek(Value(art + pad(konto, 7))) || s.eof()) {
    if (vorher) s.goTo(vorher);
    meldung("Kein " + artName() + " gefunden!");
    return 0;
  }
  // Set before the form is ended, so that QxSB_Suche finds the number when its form returns.
  lang::setVariable("xRet", Value(static_cast<long long>(s.recno())));
  formEnde();
  return 0;
}

// Prepares the print dialog for one entry or all unprinted ones. The variables declared here stay
// alive while the form runs, and QxSB_DruckEnde reads them there.
int QxSB_Druck(bool alle) {
  table::WorkArea& s = saldenb();
  const std::uint32_t satz = s.eof() ? 0 : s.recno();
  const int ordnung = s.order();
  lang::PrivateScope scope;
  lang::declarePrivate("tfAlle", Value(alle));
  // The month before the working date is proposed, so January 2024 gives 12 and 2023.
  int monat = arbeitsMonat() - 1, jahr = arbeitsJahr();
  if (monat < 1) {
    monat = 12;
    --jahr;
  }
  lang::declarePrivate("tfEMOpListe", Value(true));
  if (!alle) {
    if (s.eof() || leer(feld(s, "ART"))) {
      meldung("Kein " + artName() + " ausgew\x84hlt!");
      return 0;
    }
    // An entry printed before proposes its old balance month again: 20240229 gives 2 and 2024.
    const std::string sd = feld(s, "SALDODAT");
    if (!leer(sd)) {
      jahr = std::atoi(sd.substr(0, 4).c_str());
      monat = std::atoi(sd.substr(4, 2).c_str());
    }
  } else {
    table::selectArea(s.number());
    s.setOrder(2);
    const std::string art = textVar("cArt");
    // One look is enough because this relies on order 2 listing the unprinted entries of a kind
    // first: if the first one has a print date, none is left to print.
    if (s.seek(Value(art), true) && !s.eof() && feld(s, "ART") == art && !leer(feld(s, "DRUCKDAT"))) {
      s.setOrder(ordnung);
      if (satz) s.goTo(satz);
      meldung("Keine zu druckenden Saldenbest\x84tigungen vorhanden!");
      return 0;
    }
    s.setOrder(ordnung);
    if (satz) s.goTo(satz);
  }
  lang::declarePrivate("nEMMonat", Value(monat));
  lang::declarePrivate("nEMJahr", Value(jahr));
  form("QxFib_Zusatzpakete_SaldenBestDruck.MSK");
  // The print run may have switched to order 1, so the window's order is put back.
  s.setOrder(ordnung);
  return 0;
}

// The form stays open until year, month, period and totals have passed their checks, so the clerk
// can correct the input. From OPENPERIODE on, each way out closes the period, after a failed open
// too.
int QxSB_DruckEnde() {
  const int jahr = static_cast<int>(varZahl("nEMJahr")), monat = static_cast<int>(varZahl("nEMMonat"));
  // Only the year is held against the working date; a later month of the same year is turned away
  // by OPENPERIODE when its period does not exist.
  if (jahr < 1900 || jahr > arbeitsJahr()) {
    meldung("Ung\x81ltige Jahresangabe!");
    return 0;
  }
  if (monat < 1 || monat > 12) {
    meldung("Ung\x81ltige Monatsangabe!");
    return 0;
  }
  lang::PrivateScope scope;
  lang::declarePrivate("cSaldoDat", Value(""));
  lang::declarePrivate("oProgress", Value());
  const std::string periode = std::to_string(jahr) + zweiNull(monat);
  if (OPENPERIODE(jahr, monat, "") != 0) {
    CLOSEPERIODE();
    meldung("Angegebener Monat nicht vorhanden!");
    return 0;
  }
  if (summenVeraltet(periode) &&
      !ja("Die Salden der Periode " + periode + " sind nicht aktuell (nach dem letzten Abschlusslauf gebucht). "
          "Trotzdem drucken?")) {
    CLOSEPERIODE();
    return 0;
  }
  formEnde();
  // March 2024 becomes "31. 3.2024". It must be set before the first stempeln, which takes
  // SALDODAT from it.
  lang::setVariable("cSaldoDat", Value(zwei(letzterTag(jahr, monat)) + "." + zwei(monat) + "." + std::to_string(jahr)));
  table::WorkArea& s = saldenb();
  const bool alle = varWahr("tfAlle"), opListe = varWahr("tfEMOpListe");
  const std::string art = textVar("cArt");
  if (!alle) {
    aufKonto(feld(s, "KONTONR"), periode);
    stempeln(s);
    table::selectArea(s.number());
    drucken("QxSaldenBest.INI");
    if (opListe) QxSb_DruckOP(feld(s, "KONTONR"));
  } else {
    // Order 1 goes by kind and account, so a print date written on the way does not move the entry
    // and the skip reaches its neighbour.
    s.setOrder(1);
    stapel("LiLaDruckStapelStart");
    for (s.seek(Value(art)); !s.eof() && feld(s, "ART") == art; s.skip(1)) {
      if (!leer(feld(s, "DRUCKDAT"))) continue;
      aufKonto(feld(s, "KONTONR"), periode);
      // When lists follow, the stamp has to wait: the second pass finds its entries by the empty
      // DRUCKDAT and would find none if they were stamped here.
      if (!opListe) stempeln(s);
      table::selectArea(s.number());
      drucken("QxSaldenBest.INI");
    }
    stapel("LiLaDruckStapelEnde");
    if (opListe) {
      stapel("LiLaDruckStapelStart");
      // The record numbers are gathered before any list is printed, so that stamping and the
      // change of tables in QxSb_DruckOP cannot disturb the walk.
      std::vector<std::uint32_t> saetze;
      for (s.seek(Value(art)); !s.eof() && feld(s, "ART") == art; s.skip(1))
        if (leer(feld(s, "DRUCKDAT"))) saetze.push_back(s.recno());
      for (std::uint32_t n : saetze) {
        s.goTo(n);
        aufKonto(feld(s, "KONTONR"), periode);
        stempeln(s);
        QxSb_DruckOP(feld(s, "KONTONR"));
        table::selectArea(s.number());
      }
      stapel("LiLaDruckStapelEnde");
    }
  }
  CLOSEPERIODE();
  neuLaden("REFRESH");
  return 0;
}

int QxSB_Zuruecksetzen(bool alle) {
  table::WorkArea& s = saldenb();
  // Works on the current record only. With all three fields empty the entry is unprinted again and
  // joins the next run for all.
  auto zuruck = [&s]() {
    table::KeepArea keep;
    table::selectArea(s.number());
    if (satzlock()) {
      for (const char* f : {"DRUCKDAT", "SALDODAT", "ERLEDIGT"}) fibu::text(s, f, "");
      s.commit();
      s.unlock();
    }
  };
  if (!alle) {
    if (s.eof() || leer(feld(s, "ART"))) {
      meldung("Bitte " + artName() + " ausw\x84hlen!");
      return 0;
    }
    if (!ja(artName() + " zur\x81" "cksetzen?")) return 0;
    zuruck();
  } else {
    if (!ja("Alle " + artName() + "en zur\x81" "cksetzen?")) return 0;
    const std::string art = textVar("cArt");
    s.setOrder(1);
    int n = 0;
    // Entries without a print date are passed over and not counted.
    for (s.seek(Value(art)); !s.eof() && feld(s, "ART") == art; s.skip(1))
      if (!leer(feld(s, "DRUCKDAT"))) {
        zuruck();
        ++n;
      }
    meldung(std::to_string(n) + " " + artName() + "en wurden zur\x81" "ckgesetzt");
  }
  neuLaden("REFRESH");
  return 0;
}

int QxSb_Designer() {
  lang::PrivateScope scope;
  // Declared empty so that the name exists, as it does in a print run; no balance date is chosen
  // here.
  lang::declarePrivate("cSaldoDat", Value(""));
  OPENPERIODE(arbeitsJahr(), arbeitsMonat(), "");
  drucken("QxSaldenBest.INI", "/DESIGNER");
  CLOSEPERIODE();
  return 0;
}

// Prints the open items of one account at the end of the chosen month. The alias RECH is borrowed
// for this: the invoice table is closed, the rebuilt table OPKONSOL takes its name, and QXRECH is
// opened again at the end, also after a failed rebuild.
int QxSb_DruckOP(const std::string& konto) {
  const int bereich = table::currentAreaNumber();
  const int jahr = static_cast<int>(varZahl("nEMJahr")), monat = static_cast<int>(varZahl("nEMMonat"));
  const std::string art = textVar("cArt"), heute = datkurz(satz::publicText("cp_datum"));
  lang::PrivateScope scope;
  Value stufen = Value::newArray();
  for (int i = 0; i < 14; ++i) stufen.arr().items.push_back(Value(0));
  // These selections are handed over as private variables, found by name. For March 2024 the range
  // runs from 202401 to 202403 and the cut-off date is 20240331, so it starts with January of the
  // chosen year.
  const struct {
    const char* name;
    Value wert;
  } auswahl[] = {{"tfSaldenBest", Value(true)}, {"cOpNr", Value(art == "K" ? "06" : "01")},
                 {"cKTOVon", Value(std::string(7, ' '))}, {"cKTOBis", Value(std::string(7, ' '))},
                 {"cZSumme", Value("N")}, {"cVerKTO", Value("")}, {"cSelection", Value("")}, {"cVerband", Value("")},
                 {"cKopfText", Value("")}, {"nSumKto", Value(0)}, {"cFrist", Value(std::string(8, ' '))},
                 {"cObjNr", Value(std::string(8, ' '))}, {"cDruckArt", Value(" ")}, {"aOpMStufe", stufen},
                 {"cVNr", Value("   ")}, {"cFwKode", Value("   ")}, {"cOBJGruppe", Value(std::string(30, ' '))},
                 {"cKTOArt", Value(art)}, {"cKTONr", Value(konto)}, {"nSort", Value(2)},
                 {"cVPeriode", Value(std::to_string(jahr) + "01")},
                 {"cBPeriode", Value(std::to_string(jahr) + zweiNull(monat))},
                 {"cOPZumDat", Value(std::to_string(jahr) + zweiNull(monat) + zweiNull(letzterTag(jahr, monat)))},
                 {"cSicFwDatum", Value(heute)}, {"cFwDatum", Value(heute)}, {"nFwKurs", Value(0)},
                 {"nFwFaktor", Value(0)}, {"nFwEinheit", Value(0)}};
  for (const auto& a : auswahl) lang::declarePrivate(a.name, a.wert);
  if (table::WorkArea* r = table::areaByAlias("RECH")) table::selectArea(r->number());
  if (lang::isFunction("FwrErmKurs")) lang::callFunction("FwrErmKurs", {});
  // 0 means that the open items were rebuilt; any other result leads to the message below, and no
  // list is printed.
  const int r = BLOG_CreateOp(textVar("cVPeriode"), textVar("cBPeriode"), art, " ");
  closedbf("RECH");
  if (r == 0) {
    if (lang::isFunction("QxIndex")) lang::callFunction("QxIndex", {Value("OPKONSOL"), Value(false)});
    {
      table::KeepArea keep;
      opendbf("OPKONSOL", "RECH");
    }
    if (table::WorkArea* op = table::areaByAlias("RECH")) {
      table::selectArea(op->number());
      op->setOrder(2);
      // An account without open items gets no list and no message.
      if (op->seek(Value(art + konto)) && !op->eof()) {
        // the open-items list belongs to the open-item reports
        if (Qxfile("QXLISTEOP.INI")) drucken("QXLISTEOP.INI");
        else QxError("Datei QXLISTEOP.INI nicht vorhanden ! OP-Liste " + textutil::trim(konto) + " nicht gedruckt.");
      }
      closedbf("RECH");
    }
  } else {
    meldung("** Fehler ** QXBLOG.LOG");
  }
  {
    // Must run on both paths, since later code expects the invoices under RECH; afterwards the
    // caller's area is selected again.
    table::KeepArea keep;
    opendbf("QXRECH", "RECH");
  }
  if (bereich) table::selectArea(bereich);
  return 0;
}

}  // namespace qx::fibu::perioden

using qx::lang::Value;
namespace args = qx::lang::args;
namespace per = qx::fibu::perioden;

// Without an argument the debtors' window opens.
QX_FUNCTION(QxZusatzpaketeSaldenBest) { return Value(per::QxZusatzpaketeSaldenBest(args::textOr(args[0], "D"))); }
QX_FUNCTION(QxSB_Hinzufuegen) { return Value(per::QxSB_Hinzufuegen()); }
QX_FUNCTION(QxSB_HinzufuegenLoeschen) { return Value(per::QxSB_HinzufuegenLoeschen()); }
QX_FUNCTION(QxSB_Erledigt) { return Value(per::QxSB_Erledigt()); }
QX_FUNCTION(QxSB_Loeschen) { return Value(per::QxSB_Loeschen()); }
QX_FUNCTION(QxSB_AlleLoeschen) { return Value(per::QxSB_AlleLoeschen()); }
QX_FUNCTION(QxSB_Suche) { return per::QxSB_Suche(); }
QX_FUNCTION(QxSB_SucheEnde) { return Value(per::QxSB_SucheEnde()); }
// A missing argument or one that is not logical means the single entry, never all;
// QxSB_Zuruecksetzen reads its argument the same way.
QX_FUNCTION(QxSB_Druck) { return Value(per::QxSB_Druck(args[0].isLogical() && args[0].logical())); }
QX_FUNCTION(QxSB_DruckEnde) { return Value(per::QxSB_DruckEnde()); }
QX_FUNCTION(QxSB_Zuruecksetzen) { return Value(per::QxSB_Zuruecksetzen(args[0].isLogical() && args[0].logical())); }
QX_FUNCTION(QxSb_Designer) { return Value(per::QxSb_Designer()); }
QX_FUNCTION(QxSb_DruckOP) { return Value(per::QxSb_DruckOP(args::textOr(args[0]))); }
