// The demo's classic records of the one-time addresses and the open-item
// view: the address masks "FI SAMM ADR" (new or chosen by search code; F7
// lists the stored addresses, the address fields are open only for a new
// code) and "FI SAMM ADR 2" (change of a stored address), the address
// list "FI SAMM ADR" (Enter takes the address, Aendern changes it), the
// outside voucher number of an item ("FI RG FREMDB") and the choice after
// the view of a collective account's item ("FI RG SAMM": one-time address
// "S", outside voucher number "F", payment terms "", Ende "E").  Run by the
// demo generator (QxBuchenSammelDemo()) with the mask tables' catalogue
// read; every mask is written afresh.  It also switches collective
// accounts on for the demo company (QXSAMMEL.OK in the company folder).
#include <string>
#include <utility>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::definition {
namespace sammeldemo {

using Feld = std::pair<std::string, E>;

// The fields of an address; the search code's after-input function and
// the pre-function of the other fields are the mask's own.
std::vector<Feld> adressFelder(const char* suchNach) {
  return {{"Suchkode (F7)", {"  1", "cSuchkode", 15, 1, 20, "@!", suchNach}},
          {"Name", {"  2", "cName1", 40, 2, 20, ""}},
          {"Name 2", {"  3", "cName2", 40, 3, 20, ""}},
          {"Stra\xe1" "e", {"  4", "cStrasse", 40, 4, 20, ""}},
          {"PLZ Ort", {"  5", "cPlzort", 40, 5, 20, ""}},
          {"Bankleitzahl", {"  6", "cBlz", 8, 6, 20, ""}},
          {"Kontonummer", {"  7", "cBankkonto", 10, 7, 20, ""}},
          {"Bank", {"  8", "cBankname", 40, 8, 20, ""}},
          {"IBAN", {"  9", "cIban", 34, 9, 20, "@!"}},
          {"BIC", {" 10", "cBic", 11, 10, 20, "@!"}},
          {"Land", {" 11", "cLand_KBez", 20, 11, 20, ""}},
          {"Land ISO", {" 12", "cLand_ISO", 2, 12, 20, "@!"}}};
}

// A wide entry mask (columns 2 to 78) with Speichern (-9) and Abbruch (27).
void breiteMaske(const std::string& name, const std::string& titel, const std::vector<Feld>& f) {
  const int hoehe = static_cast<int>(f.size()) + 4;
  std::vector<M> s = {{"I", "  1", "/T<" + titel + "/T>", 0, 2, 2, pos3(2 + hoehe), " 78", 0}};
  std::vector<E> fe;
  int i = 1;
  for (const auto& [text, e] : f) {
    s.push_back({"T", pos3(i++), "'" + text + "'", 18, e.x, 1, "", "", 0});
    fe.push_back(e);
  }
  s.push_back({"M", "  1", "'Speichern'", 10, hoehe - 2, 5, "=-9", "=-9", 0});
  s.push_back({"M", "  2", "'Abbruch'", 10, hoehe - 2, 20, "=27", "=27", 0});
  maske("E", name, s);
  felder(name, fe);
}

// The pre-function of a field of a mask.
void vorFunktion(const std::string& name, const std::string& pos, const std::string& vor) {
  lang::PrivateScope scope;
  lang::declarePrivate("xName", lang::Value(name));
  lang::declarePrivate("xP", lang::Value(pos));
  lang::declarePrivate("xV", lang::Value(vor));
  befehl("DEFEMASK->(DBEVAL({|| DEFEMASK->(RLOCK()), DEFEMASK->UPR_VOR := xV, DEFEMASK->(DBUNLOCK())}, "
         "{|| DEFEMASK->ART == 'P' .AND. TRIM(DEFEMASK->EMASK) == xName .AND. DEFEMASK->POS == xP}))");
}

}  // namespace sammeldemo

void QxBuchenSammelDemo() {
  using namespace sammeldemo;
  maskenOeffnen();
  breiteMaske("FI SAMM ADR", "Einmaladresse", adressFelder("RGSamm_Suchk()"));
  // a stored address chosen by its code is shown, not edited here
  for (int p = 2; p <= 12; ++p) vorFunktion("FI SAMM ADR", pos3(p), "IF(tfSammEingabe, 0, 1)");
  breiteMaske("FI SAMM ADR 2", "Einmaladresse \x84ndern", adressFelder(""));
  // the stored addresses in the order of their codes (the blank records of
  // reserved, unused addresses first): Enter takes one, Aendern changes the
  // address under the cursor
  maske("S", "FI SAMM ADR",
        {{"I", "  1", "/T<Einmaladressen/T> /K2 /F2 Q=13 Q=27", 0, 2, 4, "20", "78", 0},
         {"T", "  1", "\"Suchkode\"", 0, 1, 0, "", "", 0},
         {"T", "  2", "\"Name\"", 0, 1, 17, "", "", 0},
         {"T", "  3", "\"PLZ Ort\"", 0, 1, 49, "", "", 0},
         {"P", "  1", "SAMM->SUCHKODE", 15, 0, 0, "", "", 0},
         {"P", "  2", "LEFT(SAMM->NAME1, 30)", 30, 0, 17, "", "", 0},
         {"P", "  3", "LEFT(SAMM->PLZORT, 22)", 22, 0, 49, "", "", 0},
         {"T", "  4", "\"Enter: \x81" "bernehmen, \x8endern, Esc: Ende\"", 50, 17, 1, "", "", 0},
         {"M", "  1", "\"\x9a" "bernehmen\"", 12, 18, 1, "=13", "=13", 0},
         {"M", "  2", "'\x8endern'", 10, 18, 16, "=-1", "RGSamm_Aendern()", 0},
         {"M", "  3", "\"Ende\"", 8, 18, 29, "=27", "=27", 0}});
  eingabe("FI RG FREMDB", "Fremdbelegnummer", {{"Fremdbelegnummer", {"  1", "cFremdNr", 15, 1, 22, ""}}});
  maske("M", "FI RG SAMM",
        {{"I", "  1", "''", 0, 8, 6, " 11", " 74", 0},
         {"T", "  1", "'Offener Posten eines Sammelkontos: ' + TRIM(RECH->NUMMER) + '  ' + TRIM(SAMM->NAME1)", 60, 1, 2, "", "",
          0},
         {"P", "  1", "'Adresse'", 11, 3, 2, "A", "S", 1},
         {"P", "  2", "'Fremdbeleg'", 12, 3, 16, "F", "F", 1},
         {"P", "  3", "'Zahlungsbed.'", 14, 3, 31, "Z", "", 1},
         {"P", "  4", "'Ende'", 8, 3, 48, "E", "E", 1}});
  maskenSchliessen();
  // collective accounts are on in the demo company (it has the collective
  // debtor 10090): the marker file in the company folder
  const std::string ok = satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "QXSAMMEL.OK";
  if (!Qxfile(ok)) lang::callFunction("QxStrfile", {lang::Value(""), lang::Value(ok)});
}

}  // namespace qx::fibu::definition

QX_FUNCTION(QxBuchenSammelDemo) {
  qx::fibu::definition::QxBuchenSammelDemo();
  return qx::lang::Value(true);
}
