// The demo's SEPA orders: the transit account 1360 of the own bank 1200,
// direct-debit mandates of the debtors (a used core mandate, an unused
// one, a business mandate, none), the express debit code, the company's SEPA settings QxSepa_FIRMA1.DBI
// (creditor identifier, deadlines, folders) and the classic masks of the
// posting.  Run by the demo generator; a second run changes nothing.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/stamm/definition/demo_masken.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

using lang::Value;

namespace {

bool da(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

table::WorkArea* offen(const char* name, const char* alias) {
  if (!table::areaByAlias(alias)) {
    satz::KeepArea keep;
    opendbf(name, alias);
  }
  return table::areaByAlias(alias);
}

void kontoAnlegen(const char* art, const char* nr, const char* bez, const char* such) {
  table::WorkArea* kto = offen("QXKTO", "KTO");
  if (!kto) return;
  if (da(QXSEEK("KTO", 2, Value(std::string(art) + pad(nr, 7)))) && feld(*kto, "KONTONR") == pad(nr, 7)) return;
  satz::KeepArea keep;
  table::selectArea(kto->number());
  if (!satzadd()) return;
  text(*kto, "ART", art);
  text(*kto, "KONTONR", nr);
  text(*kto, "KONTOBEZ", bez);
  text(*kto, "SUCHKODE", such);
  text(*kto, "B_G", "B");
  text(*kto, "KST_JN", "N");
  text(*kto, "SVORTRAG", "J");
  kto->unlock();
}

void bankSetzen(const char* konto, std::initializer_list<std::pair<const char*, const char*>> felder) {
  table::WorkArea* bank = offen("QXBANK", "BANK");
  if (!bank || !da(QXSEEK("BANK", 1, Value(pad(konto, 7)))) || feld(*bank, "KONTONR") != pad(konto, 7)) return;
  satz::KeepArea keep;
  table::selectArea(bank->number());
  if (!satzlock()) return;
  for (auto [f, w] : felder)
    if (leer(feld(*bank, f))) text(*bank, f, w);
  bank->unlock();
}

}  // namespace

void demo() {
  // the money in transit between the bank and the payees
  kontoAnlegen("S", "1360", "Geldtransit", "GELDTRANSIT");
  bankSetzen("1200", {{"UMLKONTO", "1360"}});
  // a used core mandate, an unused one, a business mandate; 10090 has none
  bankSetzen("10000", {{"SP_MANNR2", "MUELLER-CORE-01"}, {"SP_UDAT2", "20220115"}, {"SP_LDAT2", "20240215"}});
  bankSetzen("10001", {{"SP_MANNR2", "SCHMIDT-CORE-01"}, {"SP_UDAT2", "20240105"}});
  bankSetzen("10002", {{"SP_MANNR1", "WEBER-B2B-01"}, {"SP_UDAT1", "20230301"}, {"SP_LDAT1", "20240301"}});
  // the express core debit (COR1): debit digit 3
  if (table::WorkArea* info = offen("QXINFO", "INFO")) {
    if (!da(QXSEEK("INFO", 1, Value("ZKCO1"))) || feld(*info, "ART") + feld(*info, "KEY1").substr(0, 3) != "ZKCO1") {
      satz::KeepArea keep;
      table::selectArea(info->number());
      if (satzadd()) {
        text(*info, "ART", "ZK");
        text(*info, "KEY1", "CO1");
        text(*info, "TEXT1", "COR1-Eillastschrift SEPA, 30 Tage netto");
        text(*info, "TEXT2", "  0.00   0  30");
        text(*info, "TEXT3", "J");
        text(*info, "TEXT8", "3");
        info->unlock();
      }
    }
  }
  // the settings: creditor identifier, deadlines, a folder per kind
  const std::string ordner = textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "SEPA\\";
  QxIsDirCreate(ordner);
  einstellungenAendern([&](Value a) {
    const Value ci = INIFind(a, Value("PARAMETER"), "CI");
    if (ci.isText() && !ci.text().empty()) return a;
    a = INISet(a, Value("PARAMETER"), "CI", Value("DE98ZZZ09999999999"));
    a = INISet(a, Value("PARAMETER"), "FIRMAKTOINH", Value("N"));
    for (const char* k : {"KZ", "GD", "LD", "SZ", "VB"}) a = INISet(a, Value(std::string("PARAMETER-") + k), "VERZ", Value(ordner));
    a = INISet(a, Value("PARAMETER-KZ"), "VORSCHUML", Value(1));
    a = INISet(a, Value("PARAMETER-LD"), "VORSCHUML", Value(1));
    return a;
  });
  lang::callFunction("QxSepa_FristenVorbelegen", {});
  // the classic masks of the discount without tax key (the posting's,
  // "FI KZ VERBUCHEN", is the payment run's)
  definition::maskenOeffnen();
  // the batch print of turnover-refund statements: how many lines to pass
  // over, and its progress window
  definition::maske("M", "FI KZ PROGRESS",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  definition::eingabe("FI URV DRUCK", "URV-Druck", {{"Zeilen \x81" "berspringen", {"  1", "nUspring", 4, 1, 24, "9999"}}});
  definition::frageMaske("FI ST FEHLT", "Skonto ohne Steuerschl\x81ssel. Steuerschl\x81ssel erfassen?", "J", "N");
  definition::maskenSchliessen();
}

// The demo's creditor-payment order ready to write: the clerk's own steps
// in the order window (new order of the bank 1200 over the transit account
// 1360, the proposal of Van Dijk Techniek's (70003) items due by the end of
// January 2025), driven by the scripted driver as the bookings' generator
// drives the booking form.  It pays the two open invoices of 70003 that the
// bookings left, so it must run after them; the other creditors' items due
// in January stay for the classic payment run.  Done once: while a
// creditor-payment order stands in the orders or the archive, nothing more.
bool auftragDemo() {
  try {
    // the bookings closed everything: the company's permanent tables again
    lang::evalCommand("DBCLOSEALL(), qxopen('QXOPEN.INI', '')");
    if (!tabellenOeffnen() || !tabellenOeffnen(true)) return false;
    if (lang::evalCommand("lDemoKZ := .F., SEPAKOPF->(DBGOTOP(), DBEVAL({|| lDemoKZ := lDemoKZ .OR. ART == 'KZ'})), "
                          "SEPAALTK->(DBGOTOP(), DBEVAL({|| lDemoKZ := lDemoKZ .OR. ART == 'KZ'})), lDemoKZ")
            .isTrue())
      return true;
    lang::PrivateScope scope;
    lang::declarePrivate("cp_sbnr", Value("001"));
    lang::declarePrivate("cp_sbname", Value("Demo"));
    lang::declarePrivate("cp_datum", Value("20.01.2025"));
    lang::evalCommand(
        "GuiTestScript({{'CLICK', 'Neu'}, "
        "{'EVAL', \"cEMBankKontoNr := '1200   ', cEMUmlKonto := '1360   ', cEMABDatum := '20250122'\"}, "
        "{'CLICK', 'Speichern'}, {'CLICK', 'Offene Posten'}, {'CLICK', 'Vorschlag'}, "
        "{'EVAL', \"cEMFrist := '20250131', cEMKTOVon := '70003', cEMKTOBis := '70003'\"}, {'CLICK', 'Vorschlag'}, 27, "
        "{'CLICK', 'Ende'}, {'CLICK', 'Ende'}}), "
        "QxSepa('KZ')");
    if (!tabellenOeffnen()) return false;
    const bool da = lang::evalCommand(
                        "lDemoKZ := .F., SEPAKOPF->(DBGOTOP(), DBEVAL({|| lDemoKZ := lDemoKZ .OR. ART == 'KZ'})), lDemoKZ")
                        .isTrue();
    lang::evalCommand("DBCLOSEALL()");
    return da;
  } catch (const std::exception& e) {
    QxError(std::string("Demo-SEPA-Auftrag: ") + e.what());
    return false;
  }
}

}  // namespace qx::fibu::sepa

QX_FUNCTION(QxSepaAuftragDemo) { return qx::lang::Value(qx::fibu::sepa::auftragDemo()); }

QX_FUNCTION(QxSepaDemo) {
  qx::fibu::sepa::demo();
  return qx::lang::Value();
}
