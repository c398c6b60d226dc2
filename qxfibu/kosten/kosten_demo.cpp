// The demo company's cost accounting: the company folder's empty cost
// journal (the template each period's own journal is copied from on its
// first posting) and the master set with its take-over from the ledger's
// cost centres, cost units and cost-centre accounts (QxKostenDemo, run by
// the demo generator), and the booking mask's entry mask and lists.
#include <string>
#include <tuple>

#include "platform/lang/registry.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/kosten/klr.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace {
namespace def = qx::fibu::definition;

// The cost booking mask "FI KLR BUCH": input field 1 the booking type, 2
// the voucher number (F7 edits the running number), 3 the cost type, 5 the amount (the save
// continues there); Enter in the second text, Speichern and F10 save.  The
// lookup lists of the three master tables and the journal's side list.
void buchMaske() {
  def::maskenOeffnen();
  def::eingabe("FI KLR BUCH", "Kostenbuchung",
               {{"Buchungsart", {"  1", "cBuchArt", 3, 1, 22, "@!"}},
                {"Belegnummer (F7)", {"  2", "cBelNr", 15, 2, 22, "", "KLR_NR_BELEGNR()"}},
                {"Kostenart (F7)", {"  3", "cSoll", 7, 3, 22, "", "KLR_NR_SOLL()"}},
                {"Kostenstelle (F7)", {"  4", "cKST", 8, 4, 22, "", "KLR_NR_KST()"}},
                {"Betrag", {"  5", "nBetrag", 14, 5, 22, "99999999999.99", "", 2}},
                {"Kostentr\x84ger (F7)", {"  6", "cKTraeger", 10, 6, 22, "", "KLR_NR_KTRAEGER()"}},
                {"Belegdatum", {"  7", "cBeldat", 8, 7, 22, ""}},
                {"Buchungstext", {"  8", "cBuchText", 30, 8, 22, ""}},
                {"2. Buchungstext", {"  9", "c2BuchText", 30, 9, 22, "", "KLR_NR_2BTEXT()"}}});
  def::befehl(
      "DEFEMASK->(DBEVAL({|| DEFEMASK->(RLOCK()), DEFEMASK->UPR_VOR := IF(DEFEMASK->POS == '  3', 'KLR_VR_SOLL()', "
      "IF(DEFEMASK->POS == '  4', 'KLR_VR_KST()', IF(DEFEMASK->POS == '  6', 'KLR_VR_KTRAEGER()', IF(DEFEMASK->POS == "
      "'  8', 'KLR_VR_BTEXT()', 'KLR_VR_2BTEXT()')))), DEFEMASK->(DBUNLOCK())}, {|| DEFEMASK->ART == 'P' .AND. "
      "TRIM(DEFEMASK->EMASK) == 'FI KLR BUCH' .AND. DEFEMASK->POS $ '  3|  4|  6|  8|  9'}))");
  // Speichern and F10 save the booking and go on at the first field.
  def::befehl(
      "DEFMENU->(DBEVAL({|| DEFMENU->(RLOCK()), DEFMENU->AUSGABE := 'KLR_Buch_PBSave()', DEFMENU->(DBUNLOCK())}, "
      "{|| DEFMENU->ART == 'E' .AND. DEFMENU->FART == 'M' .AND. TRIM(DEFMENU->MENU) == 'FI KLR BUCH' .AND. "
      "TRIM(DEFMENU->EINGABE) == '=-9'}))");
  // F7 in the voucher number: the year's running number in its record.
  def::eingabe("FI KLR LFDNR", "Laufende Belegnummer", {{"Laufende Belegnummer", {"  1", "INFO->TEXT1", 7, 1, 24, "@!"}}});
  for (const auto& [name, titel, alias] : {std::tuple{"FI KLR KOART", "Kostenarten", "KOART"},
                                           {"FI KLR KOST", "Kostenstellen", "KOSTELLE"},
                                           {"FI KLR KOTR", "Kostentr\x84ger", "KOTRAEGER"}})
    def::liste(name, titel, "",
               {{"Nummer", std::string(alias) + "->NUMMER", 10}, {"Bezeichnung", std::string(alias) + "->BEZEICH", 30}},
               "", {}, ".T.");
  def::liste("FI KLR BUCH 2", "Kostenbuchungen", "",
             {{"Beleg", "BUCH->BEL_NR", 15}, {"Kostenart", "BUCH->SOLL", 7}, {"KST", "BUCH->KST", 8},
              {"Betrag", "STR(BUCH->BETRAG, 12, 2)", 12}, {"Text", "BUCH->BUCH_TEXT", 30}},
             "", {}, ".T.");
  def::maskenSchliessen();
}
}  // namespace

QX_FUNCTION(QxKostenDemo) {
  const qx::fibu::TabellenDef* d = qx::fibu::tabelle("QXK_BU");
  const bool ok = d && qx::fibu::tabelleAnlegen(*d, qx::fibu::firmaVerzeichnis());
  if (ok) qx::fibu::kosten::KLR_OpenDBF();
  if (ok) buchMaske();
  return qx::lang::Value(ok);
}
