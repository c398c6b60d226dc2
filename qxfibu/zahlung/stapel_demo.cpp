// The demo's definitions of the batch payment: the booking types DS and KS
// with their texts, the line masks of the allocation form ("FI SZAHL
// TEILZ", "FI SZAHL T FWR", "FI SZAHL T MIT", the clearing masks "FI SZAHL
// GAUSGL", "FI SZAHL GUT FW", "FI SZAHL GUT MI"), the masks of the voucher,
// the over-payment and the booking texts, and the run's messages.  The form
// itself is QxFib_DZahl_Stapel.MSK in the installation folder.  Run by the
// demo generator (QxStapelZahlungDemo()); every mask is written afresh.
#include <string>
#include <vector>

#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/stamm/definition/demo_masken.h"
#include "qxfibu/zahlung/demo_liste.h"
#include "qxfibu/zahlung/stapel.h"

namespace qx::fibu {

namespace {

using definition::E;
using definition::M;
using definition::Spalte;
using lang::Value;

void meldung(const std::string& name, const std::string& text) {
  definition::maske("M", name, {{"I", "  1", "''", 0, 8, 10, " 11", " 70", 0},
                                {"T", "  1", "'" + text + "'", 56, 1, 2, "", "", 0},
                                {"P", "  1", "'Ok'", 6, 3, 26, "O", "", 1}});
}

// A booking type of the code table (kind BA) with its text, when missing.
void buchungsArt(const std::string& key, const std::string& text) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return;
  satz::KeepArea keep;
  const int breite = satz::fieldLen(*info, "KEY1");
  const std::string k = "BA" + pad(key, static_cast<std::size_t>(breite > 0 ? breite : 15));
  const Value v = QXSEEK("INFO", 1, Value(k));
  if (!(v.isText() && v.text() == kEofMarker) && !info->eof() && feld(*info, "ART") + feld(*info, "KEY1") == k) return;
  table::selectArea(info->number());
  satzadd();
  fibu::text(*info, "ART", "BA");
  fibu::text(*info, "KEY1", key);
  fibu::text(*info, "TEXT1", text);
  info->unlock();
}

}  // namespace

void QxStapelZahlungDemo() {
  using namespace definition;
  buchungsArt("DS", "Zahlungseingang Debitor");
  buchungsArt("KS", "Zahlungsausgang Kreditor");
  maskenOeffnen();
  const char* betrag = "99999999999.99";
  // one line in house currency, in the item's currency, mixed
  eingabe("FI SZAHL TEILZ", "Zahlung zum Posten",
          {{"Zahlung", {"  1", "ZWI->ZAHLUNG", 14, 1, 22, betrag, "DZahlPruef(ZWI->ZAHLUNG)", 2}},
           {"Skonto", {"  2", "ZWI->SKONTO", 14, 2, 22, betrag, "NR_DSKONTO(ZWI->SKONTO)", 2}}});
  eingabe("FI SZAHL T FWR", "Zahlung zum Posten (Fremdw\x84hrung)",
          {{"Zahlung Fremdw\x84hrung", {"  1", "ZWI->FW_ZAHLUNG", 14, 1, 26, betrag, "FwDZahlPruef(ZWI->FW_ZAHLUNG, 2)", 2}},
           {"Skonto Fremdw\x84hrung", {"  2", "ZWI->FW_SKONTO", 14, 2, 26, betrag, "FwSkontoPruef(ZWI->FW_SKONTO, 3)", 2}},
           {"Zahlung", {"  3", "ZWI->ZAHLUNG", 14, 3, 26, betrag, "FwDZahlPruef(ZWI->ZAHLUNG, 1)", 2}},
           {"Kursdifferenz", {"  4", "ZWI->KURSDIF", 14, 4, 26, betrag, "", 2}}});
  eingabe("FI SZAHL T MIT", "Zahlung zum Posten (gemischt)",
          {{"Zahlung", {"  1", "ZWI->ZAHLUNG", 14, 1, 26, betrag, "FwDZahlPruef(ZWI->ZAHLUNG, 1)", 2}},
           {"Skonto", {"  2", "ZWI->SKONTO", 14, 2, 26, betrag, "FwSkontoPruef(ZWI->SKONTO, 1)", 2}},
           {"Zahlung Fremdw\x84hrung", {"  3", "ZWI->FW_ZAHLUNG", 14, 3, 26, betrag, "", 2}}});
  // the clearing of credit notes
  eingabe("FI SZAHL GAUSGL", "Gutschrift verrechnen",
          {{"Ausgleich", {"  1", "ZWI->AUSGL", 14, 1, 22, betrag, "DZahlPruef(ZWI->AUSGL)", 2}},
           {"Skonto", {"  2", "ZWI->SKONTO", 14, 2, 22, betrag, "NR_DSKONTO(ZWI->SKONTO)", 2}}});
  eingabe("FI SZAHL GUT FW", "Gutschrift verrechnen (Fremdw\x84hrung)",
          {{"Ausgleich Fremdw\x84hrung", {"  1", "ZWI->FW_AUSGL", 14, 1, 26, betrag, "FwGausglPruef(ZWI->FW_AUSGL, 2)", 2}},
           {"Ausgleich", {"  2", "ZWI->AUSGL", 14, 2, 26, betrag, "FwGausglPruef(ZWI->AUSGL, 1)", 2}}});
  eingabe("FI SZAHL GUT MI", "Gutschrift verrechnen (gemischt)",
          {{"Ausgleich", {"  1", "ZWI->AUSGL", 14, 1, 26, betrag, "FwGausglPruef(ZWI->AUSGL, 1)", 2}},
           {"Ausgleich Fremdw\x84hrung", {"  2", "ZWI->FW_AUSGL", 14, 2, 26, betrag, "", 2}}});
  // voucher, over-payment, texts
  eingabe("FI DZAHL BELNR", "Beleg der Zahlung",
          {{"Belegnummer", {"  1", "cBelNr", 15, 1, 22, "", ""}}, {"Belegdatum", {"  2", "cBelDat", 8, 2, 22, "", ""}}});
  eingabe("FI DZAHL UZAHL", "\x9A" "berzahlung",
          {{"Betrag", {"  1", "nUZahl", 14, 1, 26, betrag, "", 2}},
           {"Als offenen Posten (J/N)", {"  2", "cJN", 1, 2, 26, "!", ""}},
           {"Konto (bei N)", {"  3", "cUzahlKTO", 7, 3, 26, "", ""}}});
  eingabe("FI DZAHL TEXT", "Buchungstext der Zahlung",
          {{"Text", {"  1", "cBuchText", 30, 1, 12, "", ""}}, {"Text 2", {"  2", "c2BuchText", 30, 2, 12, "", ""}}});
  // the rebate lines of an item: F1 new, F2 change, F5 delete, F7 recompute
  {
    std::vector<M> l = {{"I", "  1", "/T<Rabatte zum Posten/T> /K2 /F2 Q=27 ", 0, 4, 10, "18", "70", 0},
                        {"B", "  1", "RGRT->FART + RGRT->NUMMER == RECH->FART + RECH->NUMMER", 0, 0, 0, "", "", 0}};
    const std::vector<Spalte> spalten = {{"Konto", "RGRT->RAB_KTONR", 8},
                                         {"Prozent", "TRANSFORM(RGRT->RAB_PROZ, '@E 999.99')", 7},
                                         {"Betrag", "TRANSFORM(RGRT->RAB_BETRAG, '@E 999999999.99')", 12},
                                         {"Anteil", "SayRabProz()", 7},
                                         {"KST", "RGRT->KST", 8}};
    definition::listenSpalten(l, spalten);
    l.push_back({"M", "  1", "'Neu'", 8, 13, 1, "=28", "DEF_RGRT(28)", 0});
    l.push_back({"M", "  2", "'\x8E" "ndern'", 9, 13, 11, "=-1", "DEF_RGRT(-1)", 0});
    l.push_back({"M", "  3", "'L\x94" "schen'", 9, 13, 22, "=-4", "DEF_RGRT(-4)", 0});
    l.push_back({"M", "  4", "'Berechnen'", 11, 13, 33, "=-6", "DEF_RGRT(-6)", 0});
    l.push_back({"M", "  5", "'Ende'", 8, 13, 46, "=27", "=27", 0});
    maske("S", "FI DZAHL RAB", l);
  }
  eingabe("FI DZAHL RAB", "Rabatt",
          {{"Rabattkonto", {"  1", "RGRT->RAB_KTONR", 7, 1, 22, "", ""}},
           {"Prozent", {"  2", "RGRT->RAB_PROZ", 6, 2, 22, "999.99", "NR_RabProz()", 2}},
           {"Betrag", {"  3", "RGRT->RAB_BETRAG", 14, 3, 22, betrag, "NR_FwRabBetr()", 2}},
           {"Kostenstelle (F7)", {"  4", "RGRT->KST", 8, 4, 22, "", "NR_RabKST()"}}});
  eingabe("FI DZAHL RAB MI", "Rabatt (Fremdw\x84hrung)",
          {{"Rabattkonto", {"  1", "RGRT->RAB_KTONR", 7, 1, 26, "", ""}},
           {"Prozent", {"  2", "RGRT->RAB_PROZ", 6, 2, 26, "999.99", "NR_RabProz()", 2}},
           {"Betrag", {"  3", "RGRT->RAB_BETRAG", 14, 3, 26, betrag, "NR_FwRabBetr()", 2}},
           {"Betrag Fremdw\x84hrung", {"  4", "RGRT->FW_RABBETR", 14, 4, 26, betrag, "", 2}},
           {"Kostenstelle (F7)", {"  5", "RGRT->KST", 8, 5, 26, "", "NR_RabKST()"}}});
  // the cost-centre field of both rebate masks is entered only for a rebate
  // account that keeps cost centres (VR_RabKST proposes the account's)
  befehl("DEFEMASK->(DBEVAL({|| DEFEMASK->(RLOCK()), DEFEMASK->UPR_VOR := 'VR_RabKST()', DEFEMASK->(DBUNLOCK())}, "
         "{|| DEFEMASK->ART == 'P' .AND. TRIM(DEFEMASK->NAME) == 'RGRT->KST' .AND. "
         "TRIM(DEFEMASK->EMASK) $ 'FI DZAHL RAB|FI DZAHL RAB MI'}))");
  meldung("FI KEINE RG", "Dieser Posten kann mit der Zahlung nicht ausgeglichen werden !");
  meldung("FI RG IN ZAHLUN", "Der Posten ist in einem Zahlungslauf gesperrt !");
  meldung("FI FWR FALSCH", "Der Posten hat eine andere W\x84hrung als die Buchung !");
  meldung("FI FALSCHE SKO", "Das Skonto des Postens kann nicht aufgeteilt werden !");
  frageMaske("FI ST FEHLT", "Der Posten hat keinen Steuerschl\x81ssel. Jetzt erfassen ?", "J", "N");
  frageMaske("FI SZAHL VORSCH", "Zahlung automatisch auf die Posten verteilen ?", "JA", "NEIN");
  maskenSchliessen();
}

}  // namespace qx::fibu

QX_FUNCTION(QxStapelZahlungDemo) {
  qx::fibu::QxStapelZahlungDemo();
  return qx::lang::Value(true);
}
