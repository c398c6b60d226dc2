// The demo company's bank statements: the bank account 1200 as the one
// account of the statement processing (QXBVSYS), an empty statement-lines
// table in every period folder (as a new period gets one) and a March
// statement of 1200 in 2024/03, written by the demo generator
// (QxBankDemo), with the take-over's question "FI BV UEBER" and the
// message "PERIODE GESPERR".  Lines already there are left as they are.
#include <cstdio>
#include <string>

#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu {

namespace {
struct Zeile {
  const char *tag, *lfd, *text;
  double umsatz;
  const char* gkonto;
};
}  // namespace

using lang::Value;

void QxBankDemo() {
  using definition::befehl;
  // the take-over's questions and messages
  definition::maskenOeffnen();
  definition::frageMaske("FI BV UEBER", "Eingaben durch die Bankzeile ersetzen ?", "JA", "NEIN");
  definition::maske("M", "PERIODE GESPERR",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"T", "  1", "'Die Periode ist gesperrt !'", 40, 1, 4, "", "", 0},
                     {"P", "  1", "'OK'", 8, 3, 20, "O", "O", 1}});
  definition::maskenSchliessen();
  befehl("QxFibuTabelle('QXBVSYS', cQXLaufwerk + cQXVerzeichniss, .F.), opendbf('QXBVSYS', 'BVSYSDEMO'), "
         "IF(BVSYSDEMO->(LASTREC()) == 0, (BVSYSDEMO->(DBAPPEND()), BVSYSDEMO->KONTONR := '1200', "
         "BVSYSDEMO->BANKKTO := '0532013000', BVSYSDEMO->BANKNAME := 'Commerzbank Koeln', "
         "BVSYSDEMO->(DBUNLOCK())), nil), closedbf('BVSYSDEMO')");
  {
    table::WorkArea& info = satz::areaOf("INFO", "QXBANKDEMO");
    table::KeepArea keep;
    table::selectArea(info.number());
    const int ordnung = info.order();
    if (ordnung != 1) info.setOrder(1);
    const std::string lw = varText("cQXLaufwerk");
    for (info.seek(Value("P0")); !info.eof() && feld(info, "ART") == "P0"; info.skip(1))
      tabelleAnlegen(*tabelle("QXBVK"), lw + textutil::trim(feld(info, "TEXT1")));
    if (ordnung != 1) info.setOrder(ordnung);
  }
  // statement 3 of March: two lines against general-ledger accounts with a
  // text line between them, a customer's payment and the account fee still
  // without counter account
  const Zeile zeilen[] = {{"04", "001", "Bareinzahlung aus Kasse", 500.00, "1000"},
                          {"04", "002", "Filiale Innenstadt", 0, ""},
                          {"11", "003", "Erstattung Auslage Paket", 40.00, "1590"},
                          {"18", "004", "Mueller RE 2024-001", 1190.00, ""},
                          {"28", "005", "Kontofuehrung Maerz", -12.50, ""}};
  befehl("QXSEEK('INFO', 1, 'P0202403'), cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), "
         "QxFibuTabelle('QXBVK', cDirPeriode, .F.), opendbf('QXBVK', 'BVKDEMO')");
  std::string b = "IF(BVKDEMO->(LASTREC()) > 0, nil, (";
  for (const Zeile& z : zeilen) {
    char betrag[32];
    std::snprintf(betrag, sizeof betrag, "%.2f", z.umsatz);
    b += std::string("BVKDEMO->(DBAPPEND()), BVKDEMO->PERIODE := '202403', BVKDEMO->KONTONR := '1200', ") +
         "BVKDEMO->TAG := '" + z.tag + "', BVKDEMO->LFDNR := '" + z.lfd + "', BVKDEMO->TEXT := '" + z.text +
         "', BVKDEMO->UMSATZ := " + betrag + ", BVKDEMO->GKONTONR := '" + z.gkonto +
         "', BVKDEMO->BUCH_SNR := 0, BVKDEMO->AUSZUGNR := 'KA-3', BVKDEMO->VALUTA := '202403" + z.tag + "', BVKDEMO->(DBUNLOCK()), ";
  }
  b += "nil)), closedbf('BVKDEMO')";
  befehl(b);
}

}  // namespace qx::fibu

QX_FUNCTION(QxBankDemo) {
  qx::fibu::QxBankDemo();
  return qx::lang::Value();
}
