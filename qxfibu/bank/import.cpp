// The statement import run (BV_IMPORT): for one period, every statement
// bank account of every client company (BVALLE) has its statement folder
// read (BV_STAREAD), its work records of the period moved into the
// statement lines of the company that keeps it (BV_AKTSATZ), its running
// balances recomputed and the result stamped into its BVALLE record.  What
// is left over (other periods, companies without the period) is carried to
// the next run.  On the way it takes over an older installation's statement
// folder (QXBVSYS DATEI of record 1) and payer table (QXBVAG) once.
//
// A company folder (DIRBANK) must lie on the data drive: one with another
// drive, a network path or a ".." step is passed over and named.  The
// statement files leave their folders only at the run's end, after the
// carry-over file is written (importAbschliessen); a run that stops early
// leaves them where they are.
#include <algorithm>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/bank/auszug.h"
#include "qxfibu/bank/bank_intern.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/updfibu.h"

namespace qx::fibu {
namespace {

using namespace bank;

// A company folder below the data drive: relative, or on the data drive's
// letter, never a network path and never a ".." step.
bool aufDatenlaufwerk(const std::string& dirbank) {
  const std::string d = textutil::trim(dirbank);
  if (d.size() >= 2 && d[1] == ':') {
    const std::string lw = varText("cQXLaufwerk");
    if (lw.empty() || textutil::upperAscii(d.substr(0, 2)) != textutil::upperAscii(lw.substr(0, 2))) return false;
  }
  return ohneAusweg(d);
}

void neuOeffnen(const char* tabelle, const char* alias, const std::string& dir) {
  closedbf(alias);
  // an installation without a change journal has none in its catalogue
  if (KatalogEintrag(tabelle, false).empty()) return;
  opendbf(tabelle, alias, {}, true, dir);
}

std::string ktoArt(const std::string& konto) {
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto || leer(konto)) return {};
  return QXSEEK("KTO", 1, Value(konto), Value(""), 1).text() == "EOF()" ? std::string() : feld(*kto, "ART");
}

// The payer table QXBVAG of the company folder as pre-assignments in its
// bank details, once (its index file goes afterwards).
void zahlerUebernehmen(const std::string& dirBank) {
  table::WorkArea& bank = offen("BANK");
  table::KeepArea keep;
  table::WorkArea* ag = table::useArea(true, "DBFNTX", dirBank + "QXBVAG.DBF", "BVAG", false);
  if (!ag) return;
  for (ag->goTop(); !ag->eof(); ag->skip(1)) {
    const std::string konto = feld(*ag, "KONTONR");
    std::string blz = feld(*ag, "AGEBERBANK"), kto = feld(*ag, "AGEBERKTO");
    // an IBAN in the account's field: a German one as bank code and
    // account, another one kept as the IBAN of the bank details
    if (std::string b, k; deutscheIbanTeile(kto, b, k)) {
      blz = b;
      kto = k;
    }
    const bool nurIban = istIban(kto);
    if (leer(konto) || leer(kto) || (!nurIban && leer(blz))) continue;
    // an account or bank code wider than the bank details keep it
    if (!nurIban && (textutil::trim(kto).size() > 10 || textutil::trim(blz).size() > 8)) continue;
    table::selectArea(bank.number());
    if (!(nurIban ? ibanSuchen(kto) : bankSuchen(blz, kto))) {
      table::selectArea(bank.number());
      satzadd();
      if (nurIban) {
        text(bank, "IBAN", ibanText(kto));
      } else {
        text(bank, "BANKKONTO", kto);
        text(bank, "BLZ", blz);
      }
      text(bank, "VORB_KONTO", konto);
      text(bank, "ART", "O");
      const std::uint32_t nr = bank.recno();
      updFibu("QXBANK.DBF", "N");
      bank.goTo(nr);
      bank.unlock();
    } else if (leer(feld(bank, "VORB_KONTO"))) {
      table::selectArea(bank.number());
      if (!satzlock()) continue;
      std::string art = ktoArt(feld(bank, "KONTONR"));
      text(bank, "ART", leer(art) ? std::string("O") : art);
      text(bank, "VORB_KONTO", konto);
      const std::uint32_t nr = bank.recno();
      updFibu("QXBANK.DBF", "A");
      bank.goTo(nr);
      bank.unlock();
    }
  }
  table::selectArea(ag->number());
  table::closeArea();
  table::selectArea(bank.number());
  const int ordnung = bank.order();
  bank.setOrder(0);
  for (bank.goTop(); !bank.eof(); bank.skip(1)) {
    if (!leer(feld(bank, "ART")) || leer(feld(bank, "KONTONR"))) continue;
    if (!satzlock()) continue;
    text(bank, "ART", ktoArt(feld(bank, "KONTONR")));
    const std::uint32_t nr = bank.recno();
    updFibu("QXBANK.DBF", "A");
    bank.goTo(nr);
    bank.unlock();
  }
  bank.setOrder(ordnung > 0 ? 1 : 0);
  QxFileDelete(dirBank + "QXBVAG.NTX");
}

// An older installation's statement folder (DATEI of QXBVSYS record 1) into
// STA_DIR of BVALLE record 1.
void ordnerUebernehmen(table::WorkArea& alle) {
  if (alle.recno() != 1 || !leer(feld(alle, "STA_DIR"))) return;
  const std::string dir = varText("cQXLaufwerk") + textutil::trim(feld(alle, "DIRBANK"));
  if (!Qxfile(dir + "QXBVSYS.DBF")) return;
  table::KeepArea keep;
  closedbf("ZWISYS");
  if (opendbf("QXBVSYS", "ZWISYS", {}, true, dir).empty()) return;
  table::WorkArea& sys = offen("ZWISYS");
  sys.goTo(1);
  if (!sys.eof() && !leer(feld(sys, "DATEI"))) {
    const std::string datei = feld(sys, "DATEI");
    table::selectArea(alle.number());
    if (satzlock()) {
      passtText(alle, "STA_DIR", datei);
      text(alle, "STA_DIR", datei);
      alle.unlock();
    }
    table::selectArea(sys.number());
    if (satzlock()) {
      text(sys, "DATEI", " ");
      sys.unlock();
    }
  }
  closedbf("ZWISYS");
  table::selectArea(alle.number());
}

// The import's run context, released with the run.
struct Lauf {
  lang::PrivateScope scope;
  bool fertig = false;
  Lauf() {
    for (const char* n : {"cSicDirSta", "cHinWeisPeriode", "cDirBank", "cDirBankPer", "cVerDat", "cTxt", "bvzr"})
      lang::declarePrivate(n, Value(""));
    for (const char* n : {"nAnzImport", "nLfdNr", "bvlx"}) lang::declarePrivate(n, Value(0));
  }
  ~Lauf() {
    if (!fertig) importVerwerfen();
  }
};

void eigeneTabellen() {
  neuOeffnen("QXSYSDAT", "SYSDAT", {});
  neuOeffnen("QXKENN", "KENN", {});
  const std::string per = varText("cDirPeriode");
  if (Qxfile(per + "QXBVK.DBF")) neuOeffnen("QXBVK", "BVK", per);
  else closedbf("BVK");
  if (Qxfile(per + "QXKTOSUM.DBF")) neuOeffnen("QXKTOSUM", "KTOSUM", per);
  neuOeffnen("QXBANK", "BANK", {});
}

// The period is locked in the period register (the lock text of its P0
// record) or committed, as the booking mask and the runs find it.
bool periodeGesperrt(const std::string& periode) {
  // The commitment belongs to the period register, a folder above this one.
  if (lang::isFunction("QxPeriodeFestgeschrieben") &&
      lang::callFunction("QxPeriodeFestgeschrieben", {Value(periode)}).isTrue())
    return true;
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info || periode.size() < 6) return false;
  table::KeepArea keep;
  const Value r = QXSEEK("INFO", 1, Value("P0" + periode));
  if ((r.isText() && r.text() == "EOF()") || info->eof() || feld(*info, "ART") != "P0" ||
      feld(*info, "KEY1").substr(0, 6) != periode)
    return false;
  return !leer(feld(*info, "TEXT"));
}

// The accounts of the work records no statement bank account took (none of
// BVALLE names them): their turnovers stay for the next run, and the
// clerk learns which accounts they are.
void fremdeKontenNennen(table::WorkArea& alle, const std::vector<std::string>& konten) {
  table::WorkArea& z = offen("BVZWI");
  std::vector<std::string> fremd;
  for (std::uint32_t n = 1; n <= z.lastRec(); ++n) {
    z.goTo(n);
    if (z.deleted()) continue;
    const std::string kto = textutil::trim(feld(z, "BANKKTO"));
    bool bekannt = false;
    for (const std::string& k : konten) bekannt = bekannt || (!k.empty() && kto.compare(0, k.size(), k) == 0);
    if (!bekannt && std::find(fremd.begin(), fremd.end(), kto) == fremd.end()) fremd.push_back(kto);
  }
  table::selectArea(alle.number());
  for (const std::string& kto : fremd)
    importHinweis("Die Kontoausz\x81ge des Kontos " + (kto.empty() ? std::string("ohne Nummer") : kto) +
                  " geh\x94ren zu keinem Bankkonto der Kontoausz\x81ge; ihre Ums\x84tze bleiben f\x81r den "
                  "n\x84" "chsten Import.");
}

}  // namespace

int BV_IMPORT(int modus) {
  // a locked period gets statement lines only when the clerk says so; the
  // run without a window never writes into one
  const std::string gefragt = varText("cPeriode");
  if (periodeGesperrt(gefragt)) {
    if (modus == 2) return 10;
    const Value a = QxMsgBox("Die Periode " + gefragt.substr(0, 4) + "/" + gefragt.substr(4, 2) +
                                 " ist gesperrt.\r\nKontoausz\x81ge trotzdem in diese Periode einlesen ?",
                             Value("JN"));
    if (!(a.isText() && textutil::trim(a.text()) == "J")) return 10;
  }
  Lauf lauf;
  struct Fenster {
    bool vorher;
    explicit Fenster(bool ohne) : vorher(importOhneFenster(ohne)) {}
    ~Fenster() { importOhneFenster(vorher); }
  } fenster(modus == 2);
  QxProgressStart("FI BV PROG", "Import BankDaten");
  QxProgressSet(0, "STA-Dateien einlesen");
  BV_CREATEZWI();
  table::WorkArea& alle = offen("BVALLE");
  table::selectArea(alle.number());
  const std::string periode = varText("cPeriode");
  const Value ini = varWert("aINIFirma");
  const bool bvagAus =
      ini.isArray() && textutil::upperAscii(INIFindUpper(ini, Value("PARAMETER"), "QXBVAG-LOESCHEN")).rfind("OFF", 0) == 0;
  bool erster = true;
  std::vector<std::string> konten;  // the statement accounts the run took
  for (alle.goTop(); !alle.eof(); alle.skip(1)) {
    const std::string dirbank = textutil::trim(feld(alle, "DIRBANK"));
    if (dirbank.empty()) continue;
    if (erster) {
      ordnerUebernehmen(alle);
      erster = false;
    }
    if (!aufDatenlaufwerk(dirbank)) {
      importHinweis("Das Firmenverzeichnis " + dirbank + " des Bankkontos " + textutil::trim(feld(alle, "KONTONR")) +
               " liegt nicht auf dem Datenlaufwerk; das Konto wird nicht eingelesen.");
      continue;
    }
    const std::uint32_t satzNr = alle.recno();
    konten.push_back(textutil::trim(feld(alle, "BANKKTO")));
    BV_STAREAD(textutil::trim(feld(alle, "STA_DIR")));
    table::selectArea(alle.number());
    alle.goTo(satzNr);
    std::string dirBank = PruefBackSlash(dirbank);
    if (dirBank.size() < 2 || dirBank[1] != ':') dirBank = varText("cQXLaufwerk") + dirBank;
    const std::string dirBankPer = dirBank + periode + "\\";
    varSetzen("cDirBank", Value(dirBank));
    varSetzen("cDirBankPer", Value(dirBankPer));
    varSetzen("nAnzImport", Value(0));
    if (!Qxfile(dirBankPer + "QXBVK.DBF")) continue;
    neuOeffnen("QXSYSDAT", "SYSDAT", dirBank);
    neuOeffnen("QXKENN", "KENN", dirBank);
    neuOeffnen("QXBANK", "BANK", dirBank);
    neuOeffnen("QXBVK", "BVK", dirBankPer);
    if (Qxfile(dirBankPer + "QXKTOSUM.DBF")) neuOeffnen("QXKTOSUM", "KTOSUM", dirBankPer);
    else closedbf("KTOSUM");
    if (Qxfile(dirBank + "QXBVAG.NTX") && !bvagAus) zahlerUebernehmen(dirBank);
    table::selectArea(alle.number());
    alle.goTo(satzNr);
    const std::string konto = feld(alle, "KONTONR");
    BV_AKTSATZ(feld(alle, "BANKKTO"), konto);
    BV_SALDONeu(konto);
    table::selectArea(alle.number());
    alle.goTo(satzNr);
    const long long neu = static_cast<long long>(varZahl("nAnzImport"));
    if (neu > 0 || zahl(alle, "L_SALDO") == 0) {
      double saldo = 0;
      std::string tag;
      BV_ENDSaldo(saldo, tag, konto);
      table::selectArea(alle.number());
      alle.goTo(satzNr);
      passtZahl(alle, "ANZBUCH", zahl(alle, "ANZBUCH") + static_cast<double>(neu));
      passtZahl(alle, "L_SALDO", saldo);
      if (satzlock()) {
        alle.put("ANZBUCH", Value(zahl(alle, "ANZBUCH") + static_cast<double>(neu)));
        alle.put("L_ANZBUCH", Value(neu));
        text(alle, "L_PERIODE", periode);
        text(alle, "L_DATUM", textVon(lang::callFunction("datkurz", {varWert("cp_datum")})));
        geld(alle, "L_SALDO", saldo);
        alle.unlock();
      }
    }
  }
  fremdeKontenNennen(alle, konten);
  eigeneTabellen();
  // the leftovers carried over, and only then the files moved into SIC\;
  importAbschliessen();
  lauf.fertig = true;
  closedbf("BVZWI");
  QxProgressENDE();
  const std::string hinweis = varText("cHinWeisPeriode");
  if (!leer(hinweis) && modus != 2)
    QxMsgBox("Es sind noch Daten f\x81r die Periode 20" + hinweis.substr(0, 2) + "/" +
             hinweis.substr(hinweis.size() >= 2 ? hinweis.size() - 2 : 0) + "\r\nImport aufrufen !");
  if (modus == 1 || modus == 2) return 10;
  rufe("QxBuchBankSalden", {Value(1), Value(periode)});
  if (table::WorkArea* sys = table::areaByAlias("BVSYS")) {
    table::selectArea(sys->number());
    const std::string gewaehlt = varText("cBankAktKontoNr");
    sys->goTop();
    if (!leer(gewaehlt)) {
      while (!sys->eof() && feld(*sys, "KONTONR") != pad(gewaehlt, 7)) sys->skip(1);
      if (sys->eof()) sys->goTop();
    }
    if (table::areaByAlias("BVK")) {
      double saldo = 0;
      std::string tag;
      BV_ENDSaldo(saldo, tag);
      lang::setVariable("nBankSaldo", geldWert(saldo));
      lang::setVariable("cBankTag", Value(tag));
    }
  }
  return 10;
}

}  // namespace qx::fibu

QX_FUNCTION(BV_IMPORT) { return qx::lang::Value(qx::fibu::BV_IMPORT(qx::lang::args::intOr(args[0], 0))); }
