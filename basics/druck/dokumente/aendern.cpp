// Changing an entry's data in its mask (F3) and printing the note of an
// entry without document (F6) through the dot-command text printer.
#include "basics/druck/dokumente/aktionen.h"
#include "basics/druck/dokumente/dokumente.h"
#include "basics/druck/textdruck.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::dokumente {

// Works on the current entry of WTEXT and leaves silently at end of file or when the record lock
// is not obtained. From the lock onwards the steps run through to the unlock at the end.
void eintragAendern() {
  table::WorkArea& w = wtext();
  if (w.eof()) return;
  if (!satzlock()) return;
  setzen("nVorlNR", Value(val(feld(w, "FART"))));
  const std::string fart = feld(w, "FART");
  // The kinds EX, SO and TX share the one mask "WTEXT EX"; another entry gets the mask of the
  // partner kind in p_art, such as "WTEXT K".
  const bool sonder = fart == "EX" || fart == "SO" || fart == "TX";
  lang::callFunction("QXEMASK", {Value("WTEXT " + (sonder ? std::string("EX") : text("p_art"))),
                                 Value("/Q=-9 /Q=27 /Q=13")});
  // The mask may leave another table selected, so WTEXT is selected again before upd runs.
  table::selectArea(std::string_view("WTEXT"));
  lang::callFunction("upd", {Value("QXWTEXT.DBF"), Value("A"), Value("Text # " + feld(w, "POSNR"))});
  w.unlock();
}

void notizDrucken() {
  // The same flag decides opening and closing, so DMEMO is closed only if QXMEMO.DBF was there to
  // open.
  const bool memo = Qxfile("QXMEMO.DBF");
  if (memo) lang::callFunction("usedbf", {Value("QXMEMO"), Value("DMEMO")});
  qxdkey("D");
  // An existing variable is overwritten; a missing one is declared public and so outlives this
  // action.
  for (const auto& [name, wert] : {std::pair<const char*, long long>{"me_danz", -1}, {"nm_maxzz", 61}}) {
    if (lang::variableExists(name)) lang::setVariable(name, Value(wert));
    else lang::declarePublic(name, Value(wert));
  }
  mvtextd(text("C_MDAT"), "dbtread(wtext->snrtext,\"DBTWTEXT\")", "DMEMO", "PL=no");
  qxdkey("E");
  if (memo) lang::callFunction("closedbf", {Value("DMEMO")});
  table::selectArea(std::string_view("WTEXT"));
}

}  // namespace qx::dokumente
