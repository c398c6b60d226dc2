// The statement bank accounts of all client companies (BVALLE): the
// overview with the last import of each account, the run of the import for
// the working date's period and the one before, and the dialogs that
// create, change and delete an account, its settings and folders.  An
// account's company folder (DIRBANK) is kept relative to the data drive
// with one trailing backslash and must hold the company's QXBVSYS.DBF,
// whose record of the account the dialog keeps in step.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/bank/auszug.h"
#include "qxfibu/bank/bank_intern.h"
#include "qxfibu/buchen/arbeitsperiode.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {
namespace {

using namespace bank;

// Seeks "P0" plus the period, e.g. "P0202403", and gives the data drive plus the record's TEXT1.
// The ART check catches a seek that ended on a record of another kind. An empty result means the
// register has no such period.
std::string periodenDir(const std::string& periode) {
  table::WorkArea& info = satz::areaOf("INFO", "QxBuchBankSalden");
  QXSEEK("INFO", 1, Value("P0" + periode));
  return info.eof() || feld(info, "ART") != "P0" ? std::string()
                                                 : varText("cQXLaufwerk") + textutil::trim(feld(info, "TEXT1"));
}

// The table counts as there only together with its index file.
bool bvkDa(const std::string& dir) { return Qxfile(dir + "QXBVK.DBF") && Qxfile(dir + "QXBVK.NTX"); }

// The period of the register's record the seek left INFO on.
void periodeVonInfo() {
  table::WorkArea& info = satz::areaOf("INFO", "QxBuchBankSalden");
  // Off a "P0" record both variables keep their values, so cPeriode and cDirPeriode change
  // together or not at all.
  if (info.eof() || feld(info, "ART") != "P0") return;
  varSetzen("cPeriode", Value(feld(info, "KEY1").substr(0, 6)));
  varSetzen("cDirPeriode", Value(varText("cQXLaufwerk") + textutil::trim(feld(info, "TEXT1"))));
}

// The company folder as BVALLE keeps it: without a drive, one trailing
// backslash.  A network path or a ".." step is no folder below the drive.
bool dirbankNormal(std::string& d) {
  // d is changed in place: "F:\QX5\FIRMA1" becomes "\QX5\FIRMA1\". A blank folder gives false.
  d = textutil::trim(d);
  if (d.empty() || !ohneAusweg(d)) return false;
  d = PruefBackSlash(d);
  if (d.size() >= 2 && d[1] == ':') d = d.substr(2);
  return true;
}

// The company's QXBVSYS of the folder opened as ZWISYS; false when missing.
bool zwisysOeffnen(const std::string& dirbank) {
  const std::string dir = varText("cQXLaufwerk") + textutil::trim(dirbank);
  if (leer(dirbank) || !Qxfile(dir + "QXBVSYS.DBF")) return false;
  // An alias left open from another company's folder is closed first, so that ZWISYS is the table
  // in dir.
  closedbf("ZWISYS");
  return !opendbf("QXBVSYS", "ZWISYS", {}, true, dir).empty() && table::areaByAlias("ZWISYS");
}

// Reads the table from the top and leaves it on the first match, so the caller can lock or change
// that record at once; without a match it ends at eof. The number is padded because KONTONR comes
// back at its full width of 7.
bool suche(table::WorkArea& a, const std::string& konto) {
  for (a.goTop(); !a.eof(); a.skip(1))
    if (feld(a, "KONTONR") == pad(konto, 7)) return true;
  return false;
}

// nArt 1 creates an account, any other value changes the current one. Gives 0 when the record
// cannot be locked or the mask was left with Esc, else 1.
int bankNeu(int nArt) {
  table::WorkArea& alle = offen("BVALLE");
  table::selectArea(alle.number());
  const bool neu = nArt == 1;
  // Kept from before the mask: the clerk may change the number there, while the company's record
  // still carries the old one.
  const std::string altKonto = neu ? std::string() : feld(alle, "KONTONR");
  const std::string altDir = neu ? std::string() : feld(alle, "DIRBANK");
  lang::PrivateScope scope;
  // Must exist before the mask opens; its content is read back below for DATEI.
  lang::declarePrivate("cSTADir", Value(std::string(50, ' ')));
  if (neu) satzadd();
  else if (!satzlock()) return 0;
  rufe("QXEMASK", {Value("FI BV NEU"), Value("/ESC=on")});
  table::selectArea(alle.number());
  std::string dir = feld(alle, "DIRBANK");
  const bool gut = dirbankNormal(dir);
  if (lkey() == 27) {
    alle.unlock();
    return 0;
  }
  if (!gut || !zwisysOeffnen(dir)) {
    // A refused folder is not kept: the field gets its former value back, blank for a new account.
    text(alle, "DIRBANK", altDir);
    alle.unlock();
    rufe("QXMENU", {Value("FALSCHE")});
    return 1;
  }
  passtText(alle, "DIRBANK", dir);
  text(alle, "DIRBANK", dir);
  table::WorkArea& sys = offen("ZWISYS");
  {
    table::KeepArea keep;
    table::selectArea(sys.number());
    // A new account is looked up by the number just entered, so a record the company already has
    // is taken over instead of doubled. A changed one is found by its old number, and one missing
    // there is added.
    if (!suche(sys, neu ? feld(alle, "KONTONR") : altKonto)) satzadd();
    else if (!satzlock()) return 1;
    for (const char* f : {"KONTONR", "BANKKTO", "BANKNAME"}) {
      passtText(sys, f, feld(alle, f));
      text(sys, f, feld(alle, f));
    }
    sys.unlock();
    // Only the account in record 1 of BVALLE carries cSTADir on, into record 1 of the company's
    // table, whichever account that record belongs to.
    if (alle.recno() == 1) {
      sys.goTo(1);
      if (!sys.eof() && satzlock()) {
        passtText(sys, "DATEI", varText("cSTADir"));
        text(sys, "DATEI", varText("cSTADir"));
        sys.unlock();
      }
    }
  }
  closedbf("ZWISYS");
  table::selectArea(alle.number());
  alle.unlock();
  return 1;
}

int bankLoesch() {
  table::WorkArea& alle = offen("BVALLE");
  if (!ja(rufe("QXMENU", {Value("LOESCHEN")}))) return 0;
  const std::string konto = feld(alle, "KONTONR");
  // A blank number must not get here, as it would match each company record without a number. If
  // the folder or its table is missing, only the BVALLE record is deleted.
  if (!leer(konto) && zwisysOeffnen(feld(alle, "DIRBANK"))) {
    table::WorkArea& sys = offen("ZWISYS");
    table::KeepArea keep;
    table::selectArea(sys.number());
    // Runs on after a match, so several records of the same account all go; one that cannot be
    // locked is left.
    for (sys.goTop(); !sys.eof(); sys.skip(1)) {
      if (feld(sys, "KONTONR") != pad(konto, 7) || !satzlock()) continue;
      delsatz();
      sys.unlock();
    }
    closedbf("ZWISYS");
  }
  table::selectArea(alle.number());
  if (satzlock()) {
    delsatz();
    alle.unlock();
  }
  return 1;
}

void ktAusz() {
  table::WorkArea& alle = offen("BVALLE");
  lang::PrivateScope scope;
  const std::string konto = feld(alle, "KONTONR");
  lang::declarePrivate("cKontoNr", Value(konto));
  table::WorkArea* sys = table::areaByAlias("BVSYS");
  bool da = false;
  // BVSYS is the open company's table, so an account of another company is not found in it and is
  // refused like one kontoFrei turns down.
  if (sys) {
    table::selectArea(sys->number());
    da = suche(*sys, konto);
  }
  if (!da || !kontoFrei(konto)) {
    QxMsgBox("Mandant Falsch ! oder keine Berechtigung");
    table::selectArea(alle.number());
    return;
  }
  double saldo = 0;
  std::string tag;
  BV_ENDSaldo(saldo, tag, konto);
  lang::setVariable("nBankSaldo", geldWert(saldo));
  lang::setVariable("cBankTag", Value(tag));
  formular("QxFib_KtAusZ.MSK");
}

// The period YYYYMM before; the month before January is the last year's 12.
std::string vormonat(const std::string& p) {
  // "202403" gives "202402"; "202401" counts down to month 0 and gives "202312". p needs at least
  // four characters, since substr(4, 2) throws on a shorter text.
  int j = std::atoi(p.substr(0, 4).c_str()), m = std::atoi(p.substr(4, 2).c_str());
  if (--m < 1) {
    m = 12;
    --j;
  }
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02d", j, m);
  return b;
}

}  // namespace

int QxBuchBankSalden(int nArt, const lang::Value& cPer) {
  lang::PrivateScope scope;
  lang::declarePrivate("aBankDBF", Value::newArray());
  Value liste = varWert("aBankDBF");
  // an installation without statement accounts
  if (!table::areaByAlias("BVALLE") && !Qxfile(DirDbf("QXBVALLE") + "QXBVALLE.DBF")) {
    QxError("Die Bankkonten der Kontoausz\x81ge (QXBVALLE.DBF) fehlen.");
    return 0;
  }
  ifopendbf(liste, "QXBVALLE", "BVALLE");
  if (!table::areaByAlias("BVALLE")) {
    ifclosedbfAll(liste);
    return 0;
  }
  table::WorkArea& alle = offen("BVALLE");
  // Record 1 supplies the L_PERIODE used below as the last resort.
  alle.goTo(1);
  // The head shows the period asked for, else the clerk's working period
  // (the last import's without one).
  std::string periode = cPer.isText() ? cPer.text() : arbeitsPeriodeKurz();
  if (!cPer.isText() && periode.empty() && !alle.eof()) periode = feld(alle, "L_PERIODE");
  lang::declarePrivate("cPeriode", Value(periode));
  lang::declarePrivate("nBankSaldo", Value(0));
  lang::declarePrivate("cBankTag", Value(""));
  lang::declarePrivate("cDirPeriode", Value(periodenDir(varText("cPeriode"))));
  // Without statement lines in the wanted period's folder, the head moves to a "P0" record of the
  // register, and cPeriode moves with it. If neither seek finds a usable folder, BVK is not opened
  // here.
  if (!bvkDa(varText("cDirPeriode"))) {
    QXSEEKB("INFO", 1, "P0");
    periodeVonInfo();
    if (!bvkDa(varText("cDirPeriode"))) {
      QXSEEK("INFO", 1, Value("P0"));
      periodeVonInfo();
    }
  }
  if (Qxfile(DirDbf("QXBVSYS") + "QXBVSYS.DBF")) ifopendbf(liste, "QXBVSYS", "BVSYS");
  if (bvkDa(varText("cDirPeriode"))) {
    table::KeepArea keep;
    ifopendbf(liste, "QXBVK", "BVK");
  }
  table::selectArea(alle.number());
  alle.goTop();
  if (nArt == 2) {
    // A working date of 15.04.2024 gives 202404 and then 202403.
    const std::string heute = textVon(lang::callFunction("datkurz", {varWert("cp_datum")})).substr(0, 6);
    for (const std::string& p : {heute, vormonat(heute)}) {
      varSetzen("cPeriode", Value(p));
      varSetzen("cDirPeriode", Value(periodenDir(p)));
      // BV_IMPORT works on cPeriode, so both variables are set before it. A period not in the
      // register has an empty folder and is skipped; bvkDa alone would then test bare file names.
      if (!leer(varText("cDirPeriode")) && bvkDa(varText("cDirPeriode"))) BV_IMPORT(2);
      // The import may leave another area selected.
      table::selectArea(alle.number());
    }
  } else if (nArt == 0) {
    rufe("QXSUCHE", {Value("FI BV ALLE EIN"), Value("BVALLE")});
  } else {
    formular("QxFib_BV_Alle.MSK");
  }
  liste = varWert("aBankDBF");
  ifclosedbfAll(liste);
  return 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using namespace qx::fibu;
using namespace qx::fibu::bank;
}  // namespace

QX_FUNCTION(QxBuchBankSalden) {
  // Without arguments the form opens (1); a missing period arrives as a non-text value, which
  // selects the working period.
  return Value(QxBuchBankSalden(qx::lang::args::intOr(args[0], 1), args.size() >= 2 ? args[1] : Value()));
}
QX_FUNCTION(BV_KTAUSZ) {
  ktAusz();
  return Value(0);
}
QX_FUNCTION(BV_BankNeu) { return Value(bankNeu(qx::lang::args::intOr(args[0], 0))); }
QX_FUNCTION(BV_BankLoesch) { return Value(bankLoesch()); }
QX_FUNCTION(BV_Set) {
  qx::table::WorkArea& alle = offen("BVALLE");
  qx::table::selectArea(alle.number());
  // 28 adds a record; any other value edits the current one, and nothing opens if it cannot be
  // locked.
  if (qx::lang::args::intOr(args[0], 0) == 28) qx::satzadd();
  else if (!qx::satzlock()) return Value(0);
  rufe("QXEMASK", {Value("FI BV DEF"), Value("/ESC=on")});
  // The mask may have changed the selected area, so BVALLE is selected again before its record is
  // released.
  qx::table::selectArea(alle.number());
  alle.unlock();
  return Value(0);
}
QX_FUNCTION(BV_DefDir) {
  qx::table::WorkArea& alle = offen("BVALLE");
  qx::table::selectArea(alle.number());
  // Edits the current record only; if it cannot be locked, the mask does not open.
  if (!qx::satzlock()) return Value(0);
  rufe("QXEMASK", {Value("FI BV DIR")});
  qx::table::selectArea(alle.number());
  alle.unlock();
  return Value(0);
}
