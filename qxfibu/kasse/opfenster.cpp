// The windows of the open-item ledger accounts (menu Z/2): the accounts
// (code-table records "OP") with new, change, delete, print, their items
// and the spreadsheet list; the items of one account with their debit and
// credit totals, new, change, text and delete by hand.  When the accounts
// window closes, the instance's account list is built again and, when it
// changed, written to QXOPSACH.TXT (which tells the other instances) with
// the list as it was before in the log QXOPSACH.LOG.
//
// OPSACH_excel writes the items of the account QXINFO stands on into a
// data table and a spreadsheet script after QXEXCEL_OPSACH.INI and hands
// the script to the spreadsheet bridge.
#include <cstdlib>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/args.h"
#include "platform/lang/textutil.h"
#include "platform/os/path.h"
#include "platform/table/bulk.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/kasse/kasse_intern.h"
#include "qxfibu/kasse/opsach.h"

namespace qx::fibu {
int QxRunFibuExcel(const std::string& daten, const std::string& script);
}

namespace qx::fibu::kasse {
namespace {

using lang::Value;

// A name that is not registered gives an empty Value instead of a call, so a missing entry mask is
// passed over without a message.
Value rufe(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}

// The account number brought to exactly seven characters, because the callers compare it with
// KONTONR as a whole: KEY1 "1590" becomes "1590" and three blanks.
std::string konto7(table::WorkArea& info) { return pad(feld(info, "KEY1"), 7).substr(0, 7); }

// At least two digits with a leading zero, 3 gives "03". The month in PERIODE and the FELD- keys
// of the settings are built with it.
std::string zwei(long n) {
  char b[24];
  std::snprintf(b, sizeof b, "%02ld", n);
  return b;
}

}  // namespace

// Reads cKontoNr and sets nSoll and nHaben, the variables Z2_OPSACH declares before it opens the
// items form. The walk relies on order 1 keeping the items of one account together, since it stops
// at the first other account. An account without items gives 0 for both.
int z2_opSaldo() {
  table::WorkArea& op = satz::areaOf("OP", "Z2_OPSALDO");
  const std::string konto = pad(textVar("cKontoNr"), 7);
  double soll = 0, haben = 0;
  table::selectArea(op.number());
  op.setOrder(1);
  QXSEEK("OP", 1, Value(konto));
  // The condition picks the total that is added to; whatever is not "S" counts as credit. Items S
  // 100, H 40 and S 20 give soll 120 and haben 40.
  for (; !op.eof() && feld(op, "KONTONR") == konto; op.skip(1)) (feld(op, "S_H") == "S" ? soll : haben) += zahl(op, "BETRAG");
  setzen("nSoll", Value(chck(soll)));
  setzen("nHaben", Value(chck(haben)));
  // The loop ends behind the account's last item; this puts OP back on its first one.
  QXSEEK("OP", 1, Value(konto));
  return 0;
}

// The key selects the step: 28 new, -1 change, -4 delete, -5 print, -6 the items form. The result
// is 0 only when a deletion is refused because items exist, otherwise 1.
int Z2_OPSACH(int nTaste) {
  table::WorkArea& info = satz::areaOf("INFO", "Z2_OPSACH");
  table::selectArea(info.number());
  if (nTaste == 28 || nTaste == -1) {
    if (nTaste == 28) {
      if (!satzadd()) return 1;
    } else {
      // INFO holds records of other kinds too, so the ART check keeps them from being edited here;
      // the check further down does the same for deleting and printing.
      if (info.eof() || feld(info, "ART") != "OP") return 1;
      if (!satzlock()) return 1;
    }
    rufe("QXEMASK", {Value("FI OPSACH"), Value("/ESC=on")});
    // satzlock, satzadd and delsatz are given no area and work on the selected one, so INFO is
    // selected again after a mask has run.
    table::selectArea(info.number());
    if (lkey() != 27) info.put("ART", Value("OP"));
    info.unlock();
    info.commit();
    return 1;
  }
  if (info.eof() || feld(info, "ART") != "OP") return 1;
  const std::string konto = konto7(info);
  if (nTaste == -4) {
    table::WorkArea& op = satz::areaOf("OP", "Z2_OPSACH");
    {
      satz::KeepArea keep;
      QXSEEK("OP", 1, Value(konto));
      // A search without a hit can leave OP at the end or on another account, so both are tested.
      // Only an account without items gets as far as the confirmation.
      if (!op.eof() && feld(op, "KONTONR") == konto) {
        maske("FI KTO NO LOESC");
        return 0;
      }
    }
    if (maske("LOESCHEN") == "JA") {
      table::selectArea(info.number());
      if (!satzlock()) return 1;
      delsatz();
      info.unlock();
      info.commit();
    }
    return 1;
  }
  if (nTaste == -5 || nTaste == -6) {
    // The form, Z2_OPPOS and z2_opSaldo find the account and its totals through these privates, so
    // the scope has to stay open until the form or the print has returned.
    lang::PrivateScope scope;
    lang::declarePrivate("cKontoNr", Value(konto));
    lang::declarePrivate("nSoll", Value(0.0));
    lang::declarePrivate("nHaben", Value(0.0));
    table::WorkArea& op = satz::areaOf("OP", "Z2_OPSACH");
    table::selectArea(op.number());
    if (nTaste == -5) {
      QXSEEK("OP", 1, Value(konto));
      LiLaDruck(Value(satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "QXLISTEOPSACHKONTO.INI"),
                Value(""));
    } else {
      z2_opSaldo();
      const char* form = "QxFib_Zusatzpakete_OPSachOP.MSK";
      if (lang::isFunction("QXPROJEKT") && Qxfile(form)) lang::callFunction("QXPROJEKT", {Value(form)});
      else melden(std::string("Die Maske ") + form + " fehlt.");
    }
    table::selectArea(info.number());
  }
  return 1;
}

// Runs inside the privates of Z2_OPSACH. New, change and delete compute the totals again
// afterwards; the text step (-2) does not.
int Z2_OPPOS(int nTaste) {
  table::WorkArea& op = satz::areaOf("OP", "Z2_OPPOS");
  table::selectArea(op.number());
  if (nTaste == 28 || nTaste == -1) {
    if (nTaste == 28) {
      if (!satzadd()) return 1;
      text(op, "KONTONR", pad(textVar("cKontoNr"), 7));
    } else {
      if (op.eof()) return 1;
      if (!satzlock()) return 1;
    }
    // The mask edits year and month as separate numbers: "202403" becomes 2024 and 3, a blank
    // period 0 and 0.
    const std::string p = pad(feld(op, "PERIODE"), 6);
    lang::PrivateScope scope;
    lang::declarePrivate("nJahr", Value(static_cast<long long>(std::atoi(p.substr(0, 4).c_str()))));
    lang::declarePrivate("nMonat", Value(static_cast<long long>(std::atoi(p.substr(4, 2).c_str()))));
    rufe("QXEMASK", {Value("FI OPSACH 1"), Value("")});
    table::selectArea(op.number());
    const long jahr = static_cast<long>(varZahl("nJahr")), monat = static_cast<long>(varZahl("nMonat"));
    char b[24];
    // Negative input becomes 0 and the remainders limit the widths to four and two digits, so
    // PERIODE is always six characters: 2024 and 3 give "202403".
    std::snprintf(b, sizeof b, "%04ld", jahr < 0 ? 0 : jahr % 10000);
    text(op, "PERIODE", std::string(b) + zwei(monat < 0 ? 0 : monat % 100));
    op.unlock();
    op.commit();
    // z2_opSaldo moves OP to the account's first item, so the record number is taken before it and
    // OP is set back to the edited item after it.
    const std::uint32_t rec = op.recno();
    setzen("nOprec", Value(static_cast<long long>(rec)));
    z2_opSaldo();
    QXGOTO("OP", rec);
    return 1;
  }
  if (op.eof()) return 1;
  if (nTaste == -2) {
    if (!satzlock()) return 1;
    rufe("QXEMASK", {Value("FI OPSACH TXT"), Value("")});
    table::selectArea(op.number());
    op.unlock();
    op.commit();
  } else if (nTaste == -4 && maske("LOESCHEN") == "JA") {
    table::selectArea(op.number());
    if (!satzlock()) return 1;
    delsatz();
    op.unlock();
    op.commit();
    z2_opSaldo();
  }
  return 1;
}

int QxZusatzPaketeOpSach() {
  lang::PrivateScope scope;
  const std::string datei = satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "QXOPSACH";
  lang::declarePrivate("cDatei", Value(datei));
  // Has to be read before the window opens, as it is both the state compared against and the one
  // logged.
  const std::string vorher = OPSACH_LOAD();
  lang::declarePrivate("cSic", Value(vorher));
  QXSEEK("INFO", 1, Value("OP"));
  const char* form = "QxFib_Zusatzpakete_OPSach.MSK";
  if (lang::isFunction("QXPROJEKT") && Qxfile(form)) lang::callFunction("QXPROJEKT", {Value(form)});
  else hinweisBox(std::string("Die Maske ") + form + " fehlt.");
  const std::string neu = OPSACH_LOAD();
  // Set even when nothing changed; on first use it is declared public so that it outlives this
  // function's private scope.
  if (lang::variableExists("cOPSach")) lang::setVariable("cOPSach", Value(neu));
  else lang::declarePublic("cOPSach", Value(neu));
  if (neu != vorher) {
    QxStrfile(neu, datei + ".TXT", false);
    const std::string eintrag = "\r\n" + satz::publicText("cp_datum") + " " + satz::timeNow() + " " +
                                satz::publicText("cp_sbnr") + " " + vorher;
    QxStrfile(eintrag, satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "QXOPSACH.LOG", true);
  }
  return 0;
}

int OPSACH_excel() {
  const std::string dir = satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss");
  if (!Qxfile(dir + "QXEXCEL_OPSACH.INI")) {
    hinweisBox("QXEXCEL_OPSACH.INI fehlt ! ");
    return 0;
  }
  table::WorkArea& info = satz::areaOf("INFO", "OPSACH_EXCEL");
  const std::string konto = konto7(info);
  lang::PrivateScope scope;
  const Value ini = lang::callFunction("INIRead", {Value(dir + "QXEXCEL_OPSACH.INI")});
  lang::declarePrivate("aOPINI", ini);
  lang::declarePrivate("NewLine", Value("\r\n"));
  auto wert = [&](const char* key) { return INIFind(ini, Value("EXCEL"), key); };
  // A missing entry or one that is not text counts as an empty string.
  auto text1 = [&](const char* key) {
    const Value v = wert(key);
    return v.isText() ? v.text() : std::string();
  };
  std::string daten = text1("DBF-DATEI"), script = text1("SCRIPT-DATEI");
  lang::declarePrivate("nOp", Value(0LL));
  lang::declarePrivate("nBetrag", Value(0LL));
  const std::string lw = satz::publicText("cQXLaufwerk");
  // A path without a drive letter is taken relative to cQXLaufwerk; one with a colon stays as it
  // is.
  if (daten.find(':') == std::string::npos) daten = lw + daten;
  if (script.find(':') == std::string::npos) script = lw + script;
  lang::declarePrivate("cExcDatei", Value(daten));
  lang::declarePrivate("cScriptDat", Value(script));
  lang::declarePrivate("cKontoNr", Value(konto));
  const Value struktur = wert("DBF-STRUKTUR");
  lang::declarePrivate("aStruktur", struktur);
  if (!struktur.isArray() || struktur.arr().items.empty()) {
    hinweisBox("QXEXCEL_OPSACH.INI: DBF-STRUKTUR fehlt ! ");
    return 0;
  }
  if (!Qxfile(daten)) {
    table::WorkArea* sys = table::areaByAlias("SYSDAT");
    if (sys) QxDirMake(textutil::trim(feld(*sys, "LW_QX")) + "EXCEL");
  }
  // the folders of the data table and the script, when the settings name new ones
  for (const std::string& d : {daten, script}) {
    // The test is made with the trailing backslash, the folder created without it: for
    // "C:\EXCEL\OP.DBF" it looks for "C:\EXCEL\" and makes "C:\EXCEL". A name without a backslash
    // is skipped.
    const std::size_t p = d.find_last_of('\\');
    if (p != std::string::npos && !Qxfile(d.substr(0, p + 1))) QxDirMake(d.substr(0, p));
  }
  if (!lang::variableExists("n_zz")) lang::declarePublic("n_zz", Value(0LL));
  satz::KeepArea keep;
  table::Structure felder;
  for (const Value& f : struktur.arr().items) {
    // Incomplete entries are dropped, and FELD-01, FELD-02 and so on count the fields kept. If the
    // second of three entries is incomplete, FELD-02 fills the third.
    if (!f.isArray() || f.arr().items.size() < 4) continue;
    const auto& a = f.arr().items;
    felder.push_back({a[0].isText() ? a[0].text() : std::string(), a[1].isText() && !a[1].text().empty() ? a[1].text()[0] : 'C',
                      static_cast<int>(a[2].asDouble()), static_cast<int>(a[3].asDouble())});
  }
  table::createTable(daten, felder);
  table::WorkArea* ex = table::useArea(true, "DBFNTX", daten, "Excel", false);
  if (!ex) {
    hinweisBox("Datei " + os::shownPath(daten) + " kann nicht angelegt werden.");
    return 0;
  }
  // One blank record precedes the items and is included in letzte below, so three items give 4.
  ex->append();
  ex->unlock();
  table::WorkArea& op = satz::areaOf("OP", "OPSACH_EXCEL");
  op.setOrder(1);
  QXSEEK("OP", 1, Value(konto));
  for (; !op.eof() && feld(op, "KONTONR") == konto; op.skip(1)) {
    lang::setVariable("n_zz", Value(static_cast<long long>(varZahl("n_zz")) + 1));
    table::selectArea(ex->number());
    ex->append();
    for (std::size_t i = 1; i <= felder.size(); ++i) {
      // Looked up afresh for each item, while OP stands on it and n_zz has been counted up, rather
      // than once before the loop.
      const Value v = wert(("FELD-" + zwei(static_cast<long>(i))).c_str());
      ex->put(static_cast<int>(i), v);
    }
    ex->unlock();
  }
  const long long letzte = static_cast<long long>(ex->lastRec());
  std::string gesamt = text1("GESAMT");
  auto ersetzen = [&](const std::string& was, long long n) {
    for (std::size_t p = 0; (p = gesamt.find(was, p)) != std::string::npos;) {
      const std::string d = std::to_string(n);
      gesamt.replace(p, was.size(), d);
      p += d.size();
    }
  };
  // The longer marks go first, otherwise the plain "##" would break them up. With letzte 4, "##+2"
  // becomes 6 and "##" becomes 4.
  for (int i = 1; i <= 7; ++i) ersetzen("##+" + std::to_string(i), letzte + i);
  ersetzen("##", letzte);
  // The first write starts the script anew, the following ones append, so their order is the order
  // in the script.
  QxStrfile("USE " + daten + "\r\n", script, false);
  QxStrfile(text1("KOPF"), script, true);
  QxStrfile(text1("PKOPF"), script, true);
  QxStrfile(gesamt, script, true);
  // The table was opened unshared, so it is closed before the script that uses it is handed over.
  table::selectArea(ex->number());
  table::closeArea();
  QxRunFibuExcel(daten, script);
  return 0;
}

}  // namespace qx::fibu::kasse

using qx::lang::Value;
namespace ko = qx::fibu::kasse;

QX_FUNCTION(QxZusatzPaketeOpSach) { return Value(ko::QxZusatzPaketeOpSach()); }
// A missing argument counts as key 0, which matches none of the steps.
QX_FUNCTION(Z2_OPSACH) { return Value(ko::Z2_OPSACH(static_cast<int>(qx::lang::args::intOr(args[0], 0)))); }
QX_FUNCTION(Z2_OPPOS) { return Value(ko::Z2_OPPOS(static_cast<int>(qx::lang::args::intOr(args[0], 0)))); }
QX_FUNCTION(z2_opSaldo) { return Value(ko::z2_opSaldo()); }
QX_FUNCTION(OPSACH_excel) { return Value(ko::OPSACH_excel()); }
