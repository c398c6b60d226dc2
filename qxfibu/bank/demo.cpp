// The demo company's bank statements: the bank account 1200 as the one
// account of the statement processing (QXBVSYS), an empty statement-lines
// table in every period folder (as a new period gets one) and a March
// statement of 1200 in 2024/03, written by the demo generator
// (QxBankDemo), with the take-over's question "FI BV UEBER" and the
// message "PERIODE GESPERR".  The installation's statement accounts
// (QXBVALLE: 1200 of this company, one of the second company) and two
// MT940 files in this company's statement folder BANK\.  Lines, records
// and files already there are left as they are.
#include <cstdio>
#include <string>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"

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

namespace {
// Two MT940 files of 1200 in the statement folder BANK\ (left alone when
// the folder has them): one with CR LF line ends and structured :86:
// fields, a reversal and a turnover of the next month; one with LF line
// ends and an unstructured :86:.
void statementDateien() {
  const std::string dir = varText("cQXLaufwerk") + varText("cQXVerzeichniss") + "BANK\\";
  QxDirMake(dir);
  const auto schreiben = [&](const char* name, const std::vector<std::string>& zeilen, const char* ende) {
    if (Qxfile(dir + name) || Qxfile(dir + "SIC\\" + name)) return;
    std::string t;
    for (const auto& z : zeilen) t += z + ende;
    QxMemoWrite(t, dir + name);
  };
  schreiben("KA0012.STA",
            {":20:STARTUMS", ":25:37040044/0532013000", ":28C:00012/001", ":60F:C240301EUR1000,00",
             ":61:2403050305CR1190,00NTRFNONREF", ":86:166?00GUTSCHRIFT?100004711?20RE 2024-001?3037040044?310532013001",
             "?32Mueller GmbH", ":61:2403120312D250,00NMSCNONREF",
             ":86:177?00UEBERWEISUNG?20Miete Maerz?31DE02120300000000202051?32Hausverwaltung Nord",
             ":61:2403130313RD250,00NTRFNONREF", ":86:159?00RUECKUEBERWEISUNG?20Miete Maerz zurueck",
             ":61:2404020402D12,50NCHGNONREF", ":86:805?00KONTOFUEHRUNG?20Entgelt Maerz",
             ":62F:C240402EUR2177,50", "-"},
            "\r\n");
  schreiben("KA0013.STA",
            {":20:STARTUMS", ":25:37040044/0532013000", ":28C:00013/001", ":60F:C240313EUR2190,00",
             ":61:2403220322C500,00NTRFNONREF", ":86:Bareinzahlung Filiale Innenstadt",
             ":62F:C240322EUR2690,00", "-"},
            "\n");
}
}  // namespace

void QxBankDemo() {
  using definition::befehl;
  // the take-over's questions and messages
  definition::maskenOeffnen();
  definition::frageMaske("FI BV UEBER", "Eingaben durch die Bankzeile ersetzen ?", "JA", "NEIN");
  definition::maske("M", "PERIODE GESPERR",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"T", "  1", "'Die Periode ist gesperrt !'", 40, 1, 4, "", "", 0},
                     {"P", "  1", "'OK'", 8, 3, 20, "O", "O", 1}});
  // the import's progress window
  definition::maske("M", "FI BV PROG",
                    {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
                     {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
                     {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  using definition::E;
  // a typed statement entry of the statement window
  definition::eingabe("FI BV", "Kontoauszug erfassen",
                      {{"Tag", E{"  1", "cTag", 2, 1, 24, "99"}},
                       {"Betrag (+ Eingang)", E{"  2", "nUmsatz", 12, 2, 24, "999999999.99", "", 2}},
                       {"Primanota", E{"  3", "cPNNR", 6, 3, 24, ""}},
                       {"Valuta (JJJJMMTT)", E{"  4", "cValuta", 8, 4, 24, ""}},
                       {"Auszug", E{"  5", "cAuszug", 10, 5, 24, ""}},
                       {"Gegenkonto", E{"  6", "cGKonto", 7, 6, 24, ""}},
                       {"Text", E{"  7", "aText[1]", 27, 7, 24, ""}},
                       {"", E{"  8", "aText[2]", 27, 8, 24, ""}},
                       {"", E{"  9", "aText[3]", 27, 9, 24, ""}},
                       {"", E{" 10", "aText[4]", 27, 10, 24, ""}},
                       {"", E{" 11", "aText[5]", 27, 11, 24, ""}},
                       {"", E{" 12", "aText[6]", 27, 12, 24, ""}},
                       {"", E{" 13", "aText[7]", 27, 13, 24, ""}},
                       {"", E{" 14", "aText[8]", 27, 14, 24, ""}},
                       {"", E{" 15", "aText[9]", 27, 15, 24, ""}}});
  // the statement print's range of days and statement number; Drucken
  // ends the mask as F10 does (-9), Abbruch as Esc
  definition::eingabe("FI BV DRUCK", "Kontoauszug drucken",
                      {{"Vom Tag", E{"  1", "BVSYS->DRUCK_VTAG", 2, 1, 24, "99"}},
                       {"Bis Tag", E{"  2", "BVSYS->DRUCK_BTAG", 2, 2, 24, "99"}},
                       {"Auszugsnummer", E{"  3", "cAuszugnr", 10, 3, 24, ""}}},
                      false, "Drucken");
  // a statement bank account of the installation, its settings and folders
  definition::eingabe("FI BV NEU", "Bankkonto f\x81r Kontoausz\x81ge",
                      {{"Sachkonto", E{"  1", "BVALLE->KONTONR", 7, 1, 30, ""}},
                       {"Kontonummer der Bank", E{"  2", "BVALLE->BANKKTO", 15, 2, 30, ""}},
                       {"Bank", E{"  3", "BVALLE->BANKNAME", 30, 3, 30, ""}},
                       {"Firmenverzeichnis", E{"  4", "BVALLE->DIRBANK", 40, 4, 30, ""}},
                       {"Ordner der Auszugsdateien", E{"  5", "cSTADir", 40, 5, 30, ""}}});
  definition::eingabe("FI BV DEF", "Bankkonto",
                      {{"Sachkonto", E{"  1", "BVALLE->KONTONR", 7, 1, 30, ""}},
                       {"Kontonummer der Bank", E{"  2", "BVALLE->BANKKTO", 15, 2, 30, ""}},
                       {"Bank", E{"  3", "BVALLE->BANKNAME", 30, 3, 30, ""}}});
  definition::eingabe("FI BV DIR", "Ordner des Bankkontos",
                      {{"Firmenverzeichnis", E{"  1", "BVALLE->DIRBANK", 40, 1, 30, ""}},
                       {"Ordner der Auszugsdateien", E{"  2", "BVALLE->STA_DIR", 40, 2, 30, ""}}});
  // the choice of the statement window's bank account: every record of
  // BVSYS (a list without a condition record, which over an ordered table
  // would have to name a key range)
  definition::maske("S", "FI BV BWAHL",
                    {{"I", "  1", "/T<Bankkonto w\x84hlen/T> /K2 /F2 Q=27 Q=13", 0, 2, 6, " 20", " 76", 0},
                     {"T", "  1", "\"Konto\"", 0, 1, 0, "", "", 0},
                     {"P", "  1", "BVSYS->KONTONR", 7, 0, 0, "", "", 0},
                     {"T", "  2", "\"Bankkonto\"", 0, 1, 9, "", "", 0},
                     {"P", "  2", "BVSYS->BANKKTO", 15, 0, 9, "", "", 0},
                     {"T", "  3", "\"Bank\"", 0, 1, 26, "", "", 0},
                     {"P", "  3", "BVSYS->BANKNAME", 30, 0, 26, "", "", 0},
                     {"T", "  4", "\"Enter: \x81" "bernehmen, Esc: Ende\"", 50, 17, 1, "", "", 0},
                     {"M", "  1", "\"\x9a" "bernehmen\"", 12, 18, 1, "=13", "=13", 0},
                     {"M", "  2", "\"Ende\"", 8, 18, 14, "=27", "=27", 0}});
  // the classic list of the statement accounts of all client companies:
  // new, change and delete of an account, its settings and folders
  definition::maske("S", "FI BV ALLE EIN",
                    {{"I", "  1", "/T<Bankkonten der Kontoausz\x81ge/T> /K2 /F2 Q=27", 0, 2, 4, " 20", " 78", 0},
                     {"T", "  1", "\"Konto\"", 0, 1, 0, "", "", 0},
                     {"P", "  1", "BVALLE->KONTONR", 7, 0, 0, "", "", 0},
                     {"T", "  2", "\"Bankkonto\"", 0, 1, 9, "", "", 0},
                     {"P", "  2", "BVALLE->BANKKTO", 15, 0, 9, "", "", 0},
                     {"T", "  3", "\"Bank\"", 0, 1, 26, "", "", 0},
                     {"P", "  3", "LEFT(BVALLE->BANKNAME, 20)", 20, 0, 26, "", "", 0},
                     {"T", "  4", "\"Periode\"", 0, 1, 48, "", "", 0},
                     {"P", "  4", "BVALLE->L_PERIODE", 7, 0, 48, "", "", 0},
                     {"T", "  5", "\"Saldo\"", 0, 1, 57, "", "", 0},
                     {"P", "  5", "TRANSFORM(BVALLE->L_SALDO, '@E 99999999999.99')", 14, 0, 57, "", "", 0},
                     {"M", "  1", "\"Neu\"", 9, 17, 1, "=28", "BV_BankNeu(1)", 0},
                     {"M", "  2", "'\x8endern'", 9, 17, 11, "=-1", "BV_BankNeu(2)", 0},
                     {"M", "  3", "'L\x94schen'", 9, 17, 21, "=-4", "BV_BankLoesch()", 0},
                     {"M", "  4", "'Einstellungen'", 14, 17, 31, "=-7", "BV_Set(-7)", 0},
                     {"M", "  5", "'Ordner'", 9, 17, 46, "=-8", "BV_DefDir()", 0},
                     {"M", "  6", "\"Ende\"", 8, 18, 1, "=27", "=27", 0}});
  definition::maskenSchliessen();
  befehl("QxFibuTabelle('QXBVSYS', cQXLaufwerk + cQXVerzeichniss, .F.), opendbf('QXBVSYS', 'BVSYSDEMO'), "
         "IF(BVSYSDEMO->(LASTREC()) == 0, (BVSYSDEMO->(DBAPPEND()), BVSYSDEMO->KONTONR := '1200', "
         "BVSYSDEMO->BANKKTO := '0532013000', BVSYSDEMO->BANKNAME := 'Commerzbank K\x94ln', "
         "BVSYSDEMO->DRUCK_VTAG := 0, BVSYSDEMO->DRUCK_BTAG := 0, "
         "BVSYSDEMO->(DBUNLOCK())), nil), closedbf('BVSYSDEMO')");
  // the statement bank accounts of the installation: 1200 of this company
  // with its statement folder BANK\, and one of the second company
  befehl("QxFibuTabelle('QXBVALLE', cQXLaufwerk + cQXHauptVerzeichnis, .F.), opendbf('QXBVALLE', 'BVALLEDEMO'), "
         "IF(BVALLEDEMO->(LASTREC()) == 0, (BVALLEDEMO->(DBAPPEND()), BVALLEDEMO->KONTONR := '1200', "
         "BVALLEDEMO->BANKKTO := '0532013000', BVALLEDEMO->BANKNAME := 'Commerzbank K\x94ln', "
         "BVALLEDEMO->DIRBANK := cQXVerzeichniss, BVALLEDEMO->STA_DIR := cQXVerzeichniss + 'BANK\\', "
         "BVALLEDEMO->L_PERIODE := '202403', BVALLEDEMO->L_SALDO := 0, BVALLEDEMO->L_ANZBUCH := 0, "
         "BVALLEDEMO->ANZBUCH := 0, BVALLEDEMO->(DBUNLOCK()), "
         "BVALLEDEMO->(DBAPPEND()), BVALLEDEMO->KONTONR := '1200', BVALLEDEMO->BANKKTO := '1000123456', "
         "BVALLEDEMO->BANKNAME := 'Sparkasse Kiel', BVALLEDEMO->DIRBANK := cQXHauptVerzeichnis + 'FIRMA2\\', "
         "BVALLEDEMO->STA_DIR := cQXHauptVerzeichnis + 'FIRMA2\\BANK\\', BVALLEDEMO->L_SALDO := 0, "
         "BVALLEDEMO->L_ANZBUCH := 0, BVALLEDEMO->ANZBUCH := 0, BVALLEDEMO->(DBUNLOCK())), nil), "
         "closedbf('BVALLEDEMO')");
  statementDateien();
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
  // without counter account; numbered per day as the window numbers typed
  // lines, the value date as "DD.MM.YY" on the head lines, a text line with
  // its text alone
  const Zeile zeilen[] = {{"04", "  1", "Bareinzahlung aus Kasse", 500.00, "1000"},
                          {"04", "  2", "Filiale Innenstadt", 0, ""},
                          {"11", "  1", "Erstattung Auslage Paket", 40.00, "1590"},
                          {"18", "  1", "M\x81ller RE 2024-001", 1190.00, ""},
                          {"28", "  1", "Kontof\x81hrung M\x84rz", -12.50, ""}};
  befehl("QXSEEK('INFO', 1, 'P0202403'), cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), "
         "QxFibuTabelle('QXBVK', cDirPeriode, .F.), opendbf('QXBVK', 'BVKDEMO')");
  std::string b = "IF(BVKDEMO->(LASTREC()) > 0, nil, (";
  for (const Zeile& z : zeilen) {
    char betrag[32];
    std::snprintf(betrag, sizeof betrag, "%.2f", z.umsatz);
    const bool kopf = z.umsatz != 0;
    b += std::string("BVKDEMO->(DBAPPEND()), BVKDEMO->PERIODE := '202403', BVKDEMO->KONTONR := '1200', ") +
         "BVKDEMO->TAG := '" + z.tag + "', BVKDEMO->LFDNR := '" + z.lfd + "', BVKDEMO->TEXT := '" + z.text +
         "', BVKDEMO->UMSATZ := " + betrag + ", BVKDEMO->GKONTONR := '" + z.gkonto +
         "', BVKDEMO->BUCH_SNR := 0, BVKDEMO->AUSZUGNR := '" + (kopf ? "KA-3" : "") + "', BVKDEMO->VALUTA := '" +
         (kopf ? std::string(z.tag) + ".03.24" : std::string()) + "', BVKDEMO->(DBUNLOCK()), ";
  }
  b += "nil)), closedbf('BVKDEMO')";
  befehl(b);
}

}  // namespace qx::fibu

QX_FUNCTION(QxBankDemo) {
  qx::fibu::QxBankDemo();
  return qx::lang::Value();
}
