// The cash-book window (menu Z/1): QxZusatzpaketeKassenBuch chooses the
// period, makes the period's cash book from its one definition when it is
// missing, declares the window's variables and runs the form
// QxFib_Zusatzpakete_Kassenbuch.MSK; the cash accounts (QXKASSYS: new,
// delete, change of the current one), the deletion of a line and the
// display text of a line.
//
// Guards beyond the bare procedure:
// - a cash account is deleted only when it has no open (unposted) line in
//   any period of the register, not only in the open one: the lines of
//   other periods would otherwise be left without their account;
// - the line under the cursor is deleted only after it was locked and read
//   again: a line posted by another instance meanwhile stays.
#include <cstdlib>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/textutil.h"
#include "qxfibu/common/ablage.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/sperren.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/kasse/kasse_intern.h"
#include "qxfibu/common/sysdat.h"

namespace qx::fibu::kasse {

int KASSE_SUM(double nFaktor);
int KASSE_BESTAND();

namespace {

using lang::Value;

constexpr const char* kForm = "QxFib_Zusatzpakete_Kassenbuch.MSK";

// The variable belongs to the PrivateScope the caller has opened, so open that scope before the
// first call.
void privat(const char* name, Value v) { lang::declarePrivate(name, std::move(v)); }

Value rufe(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}

// A missing entry, a value that is not text and a missing array all read as "", so the callers
// need only one test for "not set".
std::string iniText(const Value& a, const char* sektion, const char* key) {
  if (!a.isArray()) return {};
  const Value v = lang::callFunction("INIFind", {a, Value(sektion), Value(key)});
  return v.isText() ? v.text() : std::string();
}

bool oeffne(const std::string& p) {
  // "202403" opens year 2024, month 3. The length test comes first because substr throws on a
  // start position beyond the end of the text.
  return p.size() >= 6 && OPENPERIODE(std::atoi(p.substr(0, 4).c_str()), std::atoi(p.substr(4, 2).c_str()), p) == 0;
}

// The period directory of a registered period ("" when it is not registered).
std::string periodenDir(const std::string& periode) {
  table::WorkArea& info = satz::areaOf("INFO", "KASSE");
  satz::KeepArea keep;
  const Value r = QXSEEK("INFO", 1, Value("P0" + periode));
  // ART and the six period digits are compared as well, so a seek that stops on a neighbouring
  // entry does not supply a wrong folder.
  if ((r.isText() && r.text() == kEofMarker) || feld(info, "ART") != "P0" || feld(info, "KEY1").substr(0, 6) != periode)
    return {};
  return periodenVerzeichnis(feld(info, "TEXT1"));
}

}  // namespace

// Makes the period's cash book from its definition when the period folder
// has none, or its indexes when they are missing; opens it shared as KASBU.
// 0 open, 1 in use, 2 of an older structure.
int kassenbuchOeffnen(const std::string& dir) {
  const TabellenDef* d = tabelle("QXKASBU");
  // (on the database server the cash book is a server table that keeps its
  // orders: no index file to look for)
  if (d && !vorhanden(dir + "QXKASBU.DBF")) {
    tabelleAnlegen(*d, dir);
  } else if (!amServer() && !Qxfile(dir + "QXKASBU.NTX")) {
    // QxIndex is not given the folder, so dir is laid over the window's cDirPeriode for this call.
    // The scope ends before the table is opened, and the outer value applies again.
    lang::PrivateScope scope;
    lang::declarePrivate("cDirPeriode", Value(dir));
    rufe("QxIndex", {Value("QXKASBU"), Value(false)});
  }
  // A cash book that is still open under the alias is closed first, so that KASBU stands for the
  // newly opened table afterwards.
  if (table::areaByAlias("KASBU")) closedbf("KASBU");
  if (opendbf("QXKASBU", "KASBU", "", false).empty()) return 1;
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE");
  // fieldPos counts from 1 and gives 0 for a missing field, while structure() counts from 0. The
  // current structure is recognised by a BEL_NR of width 5.
  const int pos = kas.fieldPos("BEL_NR");
  if (pos == 0 || kas.structure()[static_cast<std::size_t>(pos - 1)].len != 5) {
    // Result 2 leaves no KASBU open, just like result 1.
    closedbf("KASBU");
    return 2;
  }
  return 0;
}

// Gives 1 when the account was created, else 0; the start of the window relies on this when there
// is no cash account yet.
int KASSE_NEU() {
  lang::PrivateScope scope;
  privat("cKontonr", Value(std::string(7, ' ')));
  privat("cKasseName", Value(std::string(30, ' ')));
  rufe("QXEMASK", {Value("FI KASSE NEU"), Value("/Q=27 /Q=-9 ")});
  const std::string konto = textVar("cKontonr"), name = textVar("cKasseName");
  // Number and name must both be filled before a record is added, so an abandoned empty mask
  // leaves nothing in KASSYS.
  if (leer(konto) || leer(name)) {
    maske("FALSCHE");
    return 0;
  }
  table::WorkArea& k = satz::areaOf("KASSYS", "KASSE_NEU");
  satz::KeepArea keep;
  table::selectArea(k.number());
  if (!satzadd()) return 0;
  text(k, "KONTONR", konto);
  text(k, "NAME", name);
  k.unlock();
  k.commit();
  return 1;
}

// Deletes the current cash account in this order: look for open lines, ask the user, open KASSYS
// exclusively, delete and pack. The result is 8 on every path, whether or not the account was
// deleted.
int KASSE_LOESCHEN() {
  table::WorkArea& k = satz::areaOf("KASSYS", "KASSE_LOESCHEN");
  // Remembered so that every refusal can put the cursor back on the same account.
  const std::uint32_t rec = k.recno();
  const std::string konto = kasseKonto();
  if (konto.empty()) return 8;
  // open lines of the account in the open period, and in every other
  // period of the register
  bool offen = false;
  if (table::WorkArea* kas = table::areaByAlias("KASBU")) {
    satz::KeepArea keep;
    QXSEEK("KASBU", 1, Value(textVar("cPeriode") + konto));
    offen = zeileDesKontos(*kas, textVar("cPeriode") + konto);
  }
  if (!offen) {
    table::WorkArea& info = satz::areaOf("INFO", "KASSE_LOESCHEN");
    satz::KeepArea keep;
    // The periods are collected first, so the walk through INFO is finished before other tables
    // are opened and the selected area changes.
    std::vector<std::pair<std::string, std::string>> perioden;
    QXSEEK("INFO", 1, Value("P0"));
    for (; !info.eof() && feld(info, "ART") == "P0"; info.skip(1))
      perioden.emplace_back(feld(info, "KEY1").substr(0, 6), periodenVerzeichnis(feld(info, "TEXT1")));
    for (const auto& [p, dir] : perioden) {
      // The open period was checked above through KASBU. A period without a folder or without a
      // cash book holds no lines.
      if (p == textVar("cPeriode") || dir.empty() || !vorhanden(dir + "QXKASBU.DBF")) continue;
      // The separate alias keeps the window's KASBU open and in its place.
      table::WorkArea* a = table::useArea(true, periodenEngine(), dir + "QXKASBU.DBF", "KASBUPRUEF", true, true);
      if (!a) continue;
      // All records are read, as the search does not rely on an index. A line counts when it is
      // not deleted, belongs to the account, has BUCH_SNR 0 and carries a voucher number; the
      // first such line ends the search.
      for (a->goTop(); !a->eof() && !offen; a->skip(1))
        offen = !a->deleted() && pad(feld(*a, "KONTONR"), 7) == konto && zahl(*a, "BUCH_SNR") == 0 &&
                !leer(feld(*a, "BEL_NR"));
      // closeArea works on the selected area, so the checked table must be selected first.
      table::selectArea(a->number());
      table::closeArea();
      if (offen) break;
    }
  }
  if (offen) {
    hinweisBox("Eintr\x84ge vorhanden !  L\x94schen nicht M\x94glich");
    k.goTo(rec);
    return 8;
  }
  if (maske("LOESCHEN") != "JA") {
    k.goTo(rec);
    return 8;
  }
  satz::KeepArea keep;
  // Packing needs the table exclusively, so the shared one is closed and opened again. If that
  // fails, the shared table is restored with its cursor and the account stays.
  closedbf("KASSYS");
  if (opendbf("QXKASSYS", "KASSYS", "", false, {}, false).empty()) {
    opendbf("QXKASSYS", "KASSYS");
    satz::areaOf("KASSYS", "KASSE_LOESCHEN").goTo(rec);
    return 8;
  }
  table::WorkArea& ex = satz::areaOf("KASSYS", "KASSE_LOESCHEN");
  table::selectArea(ex.number());
  ex.goTo(rec);
  ex.deleteRecord();
  // Packing removes the record and renumbers those behind it. The remembered rec is no longer
  // valid after this, so the cursor goes to the first account.
  ex.pack();
  closedbf("KASSYS");
  opendbf("QXKASSYS", "KASSYS");
  satz::areaOf("KASSYS", "KASSE_LOESCHEN").goTop();
  return 8;
}

// Key handler of the line list: -6 changes the cash account, -4 deletes the line under the cursor.
// It does nothing while cEditNr is filled.
int KASSE_Ein(int nKey) {
  if (!leer(textVar("cEditNr"))) return 0;
  if (nKey == -6) {
    table::WorkArea& k = satz::areaOf("KASSYS", "KASSE_EIN");
    const std::uint32_t rec = k.recno();
    {
      // The selection changes the selected area, so it runs in a block of its own that ends before
      // the result is judged.
      satz::KeepArea keep;
      table::selectArea(k.number());
      k.goTop();
      rufe("QXSUCHE", {Value("FI KASSE WECHS"), Value("KASSYS")});
    }
    // Only Enter on an existing record changes the account; any other ending returns to the former
    // one.
    if (lkey() != 13 || k.eof()) k.goTo(rec);
    table::selectArea(satz::areaOf("KASBU", "KASSE_EIN").number());
    // Run for the newly chosen account before cEMBelNr is formed from nLfdNr; the window's start
    // keeps the same order.
    KASSE_BESTAND();
    setzen("cLfdChar", Value(std::string(" ")));
    setzen("cEMBelNr", Value(drei(static_cast<long>(varZahl("nLfdNr")))));
    for (const char* r : {"KOPF-NAME", "INFO-BESTAND-*", "EMASK-BELNR"}) auffrischen(r);
    listeLaden("END");
    return 0;
  }
  if (nKey != -4) return 0;
  // The lock of the period stops only the deletion; the account can still be changed.
  if (textVar("cSperre") == "J") {
    maske("FI PER GESPERRT");
    return 0;
  }
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_EIN");
  // Without a form the current KASBU record is meant. With one, column 1 of the browser's cursor
  // row gives the record number, and a cursor outside the loaded rows gives 0.
  std::uint32_t rec = kas.recno();
  if (formDa()) {
    // the record of the browser's cursor row
    const Value v = lang::eval(
        "IF(LEN(oProjekt:aBrowser) > 0 .AND. oProjekt:aBrowser[1]:aAktCursorPosition[1] >= 1 .AND. "
        "oProjekt:aBrowser[1]:aAktCursorPosition[1] <= LEN(oProjekt:aBrowser[1]:aDaten), "
        "oProjekt:aBrowser[1]:aDaten[oProjekt:aBrowser[1]:aAktCursorPosition[1]][1], 0)");
    rec = v.isNumber() ? static_cast<std::uint32_t>(v.asInt()) : 0;
  }
  const std::string key = zeilenKey();
  // Record 0 and a number beyond the end of the table are refused before goTo.
  if (rec == 0 || rec > kas.lastRec()) {
    hinweisBox("Bitte Datensatz ausw\x84hlen");
    return 0;
  }
  kas.goTo(rec);
  // The displayed list can be older than the table, so the record must still exist and belong to
  // the current account.
  if (kas.deleted() || !zeileDesKontos(kas, key)) {
    hinweisBox("Bitte Datensatz ausw\x84hlen");
    return 0;
  }
  if (zahl(kas, "BUCH_SNR") > 0) {
    maske("FI KASSE VERBU");
    return 0;
  }
  if (maske("LOESCHEN") != "JA") return 0;
  table::selectArea(kas.number());
  // The cursor is set again after the question, so that lock and deletion meet the line that was
  // confirmed.
  kas.goTo(rec);
  if (!satzlock()) return 0;
  // read again under the lock: posted or removed by another instance meanwhile
  if (kas.deleted() || !zeileDesKontos(kas, key) || zahl(kas, "BUCH_SNR") > 0) {
    kas.unlock();
    maske("FI KASSE VERBU");
    return 0;
  }
  // Must run before delsatz, while the line still stands with its amount under the cursor.
  KASSE_SUM(-1);
  const std::string bel = feld(kas, "BEL_NR"), sp = textVar("cSPNr");
  // When the first three characters of the voucher number match the split in cSPNr, the line's
  // amount leaves the split total: 100.00 less a line of 40.00 leaves 60.00.
  if (!leer(sp) && bel.substr(0, 3) == sp.substr(0, 3))
    setzen("nSPSum", Value(chck(varZahl("nSPSum") - zahl(kas, "BETRAG"))));
  if (nummer(bel) + 1 == static_cast<long>(varZahl("nLfdNr"))) setzen("nLfdNr", Value(static_cast<long long>(nummer(bel))));
  delsatz();
  kas.unlock();
  kas.commit();
  for (const char* r : {"INFO-BESTAND-*", "INFO-SPLITT-SUMME"}) auffrischen(r);
  listeLaden("REFRESH");
  return 0;
}

std::string KASSE_DisplayFelder() {
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_DISPLAYFELDER");
  const std::string d = feld(kas, "BEL_DAT");
  // "20240315" is shown as "15.03.24". A shorter date becomes eight blanks, so the columns behind
  // it keep their place.
  const std::string datum = d.size() >= 8 ? d.substr(6, 2) + "." + d.substr(4, 2) + "." + d.substr(2, 2) : std::string(8, ' ');
  // The last three fields follow one another without a blank between them.
  return feld(kas, "BEL_NR") + " " + datum + " " + feld(kas, "BUCH_ART") + " " + feld(kas, "BUCH_TEXT") + " " +
         feld(kas, "GKONTONR") + " " + feld(kas, "KST") + feld(kas, "SACHBE") + feld(kas, "ST_SCHL");
}

// Gives 0 on every path. The variables must be declared before the form starts, because the form
// and its callbacks reach them by name.
int QxZusatzpaketeKassenBuch() {
  // Everything declared with privat ends with this scope, so each start of the window begins with
  // fresh values.
  lang::PrivateScope scope;
  const Value sb = rufe("GetSBBuchInfo");
  // Without stored user data an empty array takes its place, so aSbDaten is an array in every
  // case.
  privat("aSbDaten", sb.isArray() ? sb : Value::newArray());
  const Value aSb = lang::getVariable("aSbDaten");
  // The cash book remembers its own period; the general current period is used only when none is
  // stored.
  std::string periode = iniText(aSb, "BUCHEN", "KASSE-PERIODE");
  if (leer(periode)) periode = iniText(aSb, "BUCHEN", "AKT-PERIODE");
  privat("cPeriode", Value(periode));
  privat("cSperre", Value(GetPeriodenSperre()));
  const Value dbi = SysDatIniReadDBF();
  const std::string ktr = textutil::trim(iniText(dbi, "VERW", "KTRAEGER-LAENGE"));
  // Cost units are in use when their configured length is above 0; an empty or non-numeric setting
  // gives 0 and switches them off.
  privat("tfKTraeger", Value(std::atof(ktr.c_str()) > 0));
  privat("tfKst2", Value(satz::publicText("cp_para").find("KST2=on") != std::string::npos));
  // Kasse_CHECK_BelDatum reads this as the number of months allowed; an empty setting switches
  // that check off.
  privat("cBuchDatumCheck", Value(iniText(dbi, "BUCH", "DATUM-CHECK")));
  privat("cDatum", Value(datkurz(satz::publicText("cp_datum"))));
  privat("cFkode", Value(std::string(3, ' ')));
  privat("cVZ", Value(std::string("-")));
  privat("cSPNr", Value(std::string(3, ' ')));
  privat("nSPGes", Value(0.0));
  privat("nSPSum", Value(0.0));
  privat("aAbspeichern", Value::array({Value(false), Value()}));
  privat("cEditNr", Value(std::string()));
  privat("nEditRec", Value(0LL));
  for (const char* n : {"cEMBelNr", "cEMBuchArt", "cEMGKontoNr", "cEMKST", "cEMKST2", "cEMKTraeger", "cEMEigBelNr",
                        "cBuchText", "cVBuchText", "cVGKontonr", "cVBelNr", "cVDat", "cVBuchArt"})
    privat(n, Value(std::string()));
  privat("cEMStSchl", Value(std::string(3, ' ')));
  privat("nEMBetrag", Value(0.0));
  privat("cEMDatum", Value(std::string()));
  privat("cVGegenKTO", Value(std::string()));
  privat("tfEigBelNr", Value(false));
  privat("nBestand", Value(0.0));
  privat("nEinnahmen", Value(0.0));
  privat("nAusgaben", Value(0.0));
  privat("nLfdNr", Value(1LL));
  privat("cLfdChar", Value(std::string(" ")));
  privat("cDirPeriode", Value(std::string()));
  // These two are public and created once, so they outlast the window and keep their values at the
  // next start.
  if (!lang::variableExists("cKTO_disp")) {
    lang::declarePublic("cKTO_disp", Value(std::string(7, ' ')));
    lang::declarePublic("nKTO_Summe", Value(0.0));
  }

  // the period: the remembered one, else the one before the register's last
  if (!oeffne(periode)) {
    table::WorkArea& info = satz::areaOf("INFO", "QXZUSATZPAKETEKASSENBUCH");
    Value r = QXSEEKB("INFO", 1, "P0");
    if ((r.isText() && r.text() == kEofMarker) || feld(info, "ART") != "P0") {
      hinweisBox("Fehler: Periode nicht angelegt/benutzbar ");
      return 0;
    }
    // cPeriode is set first because OPEN2PERIODE receives only an offset and no period.
    lang::setVariable("cPeriode", Value(feld(info, "KEY1").substr(0, 6)));
    if (OPEN2PERIODE(-1) != 0) {
      hinweisBox("Fehler: Periode nicht angelegt/benutzbar ");
      return 0;
    }
  }
  // Looked up only now, since the fallback above may have changed cPeriode. The cash book is made
  // and opened in this folder.
  lang::setVariable("cDirPeriode", Value(periodenDir(textVar("cPeriode"))));

  // Used by every exit once the period is open. The alias test allows the call even when KASSYS or
  // KASBU was not opened.
  auto schliessen = [] {
    for (const char* a : {"KASSYS", "KASBU"})
      if (table::areaByAlias(a)) closedbf(a);
    CLOSEPERIODE();
  };
  if (opendbf("QXKASSYS", "KASSYS").empty()) {
    schliessen();
    return 0;
  }
  table::WorkArea& kassys = satz::areaOf("KASSYS", "QXZUSATZPAKETEKASSENBUCH");
  kassys.goTop();
  // The window cannot work without a cash account: the first one must be created here, or the
  // start ends.
  if (kassys.eof() && KASSE_NEU() == 0) {
    schliessen();
    return 0;
  }
  // KASSE_NEU may just have added the first record, so the cursor is set once more.
  kassys.goTop();
  const int k = kassenbuchOeffnen(textVar("cDirPeriode"));
  if (k == 1) {
    maske("DATEI IN BENUTZ");
    schliessen();
    return 0;
  }
  if (k == 2) {
    hinweisBox(
        "Umstellung auf neue Version noch nicht durchgef\x81hrt! Bitte in der Periodenverwaltung F9 Indexlauf "
        "ausf\x81hren.");
    schliessen();
    return 0;
  }
  // Own voucher numbers need the field EIGBELNR in the cash book and are offered only when cost
  // units are not in use.
  lang::setVariable("tfEigBelNr", Value(feldDa(satz::areaOf("KASBU", "KASSE"), "EIGBELNR") && !varWahr("tfKTraeger")));
  // Must come before cEMBelNr, which is formed from nLfdNr.
  KASSE_BESTAND();
  lang::setVariable("cEMBelNr", Value(drei(static_cast<long>(varZahl("nLfdNr")))));
  if (lang::isFunction("QXPROJEKT") && Qxfile(kForm)) {
    // The tables stay open while the form runs; they are closed only after this call.
    lang::callFunction("QXPROJEKT", {Value(kForm)});
  } else {
    hinweisBox(std::string("Die Maske ") + kForm + " fehlt; das Kassenbuch kann nicht starten.");
  }
  schliessen();
  // The period last used becomes KASSE-PERIODE for the next start. The early exits above do not
  // reach this, so they leave the remembered period as it was.
  Value a = lang::getVariable("aSbDaten");
  if (a.isArray()) {
    lang::callFunction("INISet", {a, Value("BUCHEN"), Value("KASSE-PERIODE"), Value(textVar("cPeriode"))});
    rufe("SetSBBuchInfo", {a});
  }
  return 0;
}

}  // namespace qx::fibu::kasse

using qx::lang::Value;
namespace kf = qx::fibu::kasse;

QX_FUNCTION(QxZusatzpaketeKassenBuch) { return Value(kf::QxZusatzpaketeKassenBuch()); }
QX_FUNCTION(KASSE_NEU) { return Value(kf::KASSE_NEU()); }
QX_FUNCTION(KASSE_LOESCHEN) { return Value(kf::KASSE_LOESCHEN()); }
// Without a usable key argument the handler gets 0, which matches neither key and does nothing.
QX_FUNCTION(KASSE_Ein) { return Value(kf::KASSE_Ein(static_cast<int>(qx::lang::args::intOr(args[0], 0)))); }
QX_FUNCTION(KASSE_DisplayFelder) { return Value(kf::KASSE_DisplayFelder()); }
