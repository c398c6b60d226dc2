// The recipients of the other payments (QXSONSE, alias EMPF): the choice
// from the payment's search-code field (sons_suchk), adding and changing
// one (sonsz_EmpfAendern with its save check), deleting one (its record
// blanked, it stays in the table) and the list's free-text search.
#include <string>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/sonsz.h"
#include "qxfibu/zahlung/sonstzahl.h"

namespace qx::fibu::sonstzahl {

using lang::Value;
using textutil::trim;

namespace {

// A miss is signalled by the text kEofMarker; a result of another type or with other text counts
// as found. Callers still compare the key of the record reached.
bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

// The recipient EMPF stands on into the payment; SOLL only when the
// payment has none.
void uebernehmen(table::WorkArea& empf, table::WorkArea& sz) {
  for (const char* f : {"SUCHKODE", "NAME1", "NAME2", "STRASSE", "PLZORT", "BLZ", "BANKKONTO", "BANKNAME"})
    text(sz, f, feld(empf, f));
  if (leer(feld(sz, "SOLL"))) text(sz, "SOLL", feld(empf, "SOLL"));
}

// Yes needs a text answer that begins with a capital J once trimmed, so "Ja" passes and "Nein" or
// a number does not. Without a registered QXMENU the answer is no, and nothing gets deleted
// unasked.
bool frageJa(const char* maske) {
  if (!lang::isFunction("QXMENU")) return false;
  const Value a = lang::callFunction("QXMENU", {Value(maske)});
  return a.isText() && trim(a.text()).rfind('J', 0) == 0;
}

}  // namespace

// Returns 3 once the list has been shown or a known code was taken over, otherwise 0. Key -6 or
// mouse button 3 opens the list; Enter looks the typed code up directly.
int sons_suchk() {
  table::WorkArea* sz = table::areaByAlias("SONSZ");
  table::WorkArea* empf = table::areaByAlias("EMPF");
  if (!sz || !empf) return 0;
  if (lkey() == -6 || varZahl("ms_button") == 3) {
    {
      satz::KeepArea keep;
      table::selectArea(empf->number());
      empf->goTop();
      lang::PrivateScope scope;
      // A private, empty search term for this form hides the caller's cFreitextSuche, which
      // sonsz_Suchen would otherwise read and overwrite.
      lang::declarePrivate("cFreitextSuche", Value(std::string()));
      sepa::formular("QxFib_BuchS_Empf.MSK");
    }
    table::selectArea(sz->number());
    // Esc discards the choice, except when ms_button is 3. A record with a blank search code, as a
    // deleted recipient leaves behind, is not taken over.
    if ((lkey() != 27 || varZahl("ms_button") == 3) && !empf->eof() && !leer(feld(*empf, "SUCHKODE")))
      uebernehmen(*empf, *sz);
    // lkey() reads n_lkey, so the key that closed the list must not reach the next test as if it
    // had been pressed in the payment's field.
    lang::setVariable("n_lkey", Value(0));
    return 3;
  }
  const std::string such = feld(*sz, "SUCHKODE");
  if (lkey() == 13 && !leer(such)) {
    const Value r = QXSEEK("EMPF", 1, Value(trim(such)));
    // The seek alone is no proof of a match: only a code equal after trimming counts, so "MEI"
    // must not pull in the recipient "MEIER".
    if (gefunden(r) && !empf->eof() && trim(feld(*empf, "SUCHKODE")) == trim(such)) {
      uebernehmen(*empf, *sz);
      return 3;
    }
  }
  return 0;
}

int sonsz_EmpfAendern(bool tfNeu) {
  table::WorkArea* empf = table::areaByAlias("EMPF");
  if (!empf) return 0;
  table::selectArea(empf->number());
  // A new recipient is appended before the form opens because the form edits the record itself. An
  // existing one needs a current record and its lock, which is held until the form has closed.
  if (tfNeu ? !satzadd() : (empf->eof() || !satzlock())) return 0;
  sepa::formular("QxFib_BuchS_EmpfAendern.MSK");
  table::selectArea(empf->number());
  // Leaving a new recipient with Esc blanks the record appended above, and the browser goes back
  // to its first row.
  if (lkey() == 27 && tfNeu) {
    delsatz();
    empf->unlock();
    empf->commit();
    sepa::browserBefehl("HOME");
    return 0;
  }
  empf->unlock();
  empf->commit();
  return 0;
}

// The result is 0 whether the check passes or not; success shows only in formEnde() closing the
// form. The first failure stops with its message and leaves the form open.
int sonsz_EmpfAendernPruef() {
  table::WorkArea* empf = table::areaByAlias("EMPF");
  if (!empf) return 0;
  table::selectArea(empf->number());
  empf->setOrder(1);
  const std::string soll = feld(*empf, "SOLL");
  // An empty account is allowed; a filled one must exist in KTO.
  if (!leer(soll)) {
    const Value r = lang::callFunction("qxseekpruef", {Value("KTO"), Value(1.0), Value(soll)});
    if (r.isText() && r.text() == kEofMarker) {
      QxMsgBox("Soll nicht definiert!");
      return 0;
    }
  }
  if (doppelkey("SUCHKODE", Value(feld(*empf, "SUCHKODE")))) {
    QxMsgBox("Suchkode bereits vorhanden!");
    return 0;
  }
  const std::string iban = trim(feld(*empf, "IBAN"));
  if (!iban.empty() && !lang::callFunction("okIbanNr", {Value(iban)}).isTrue()) {
    QxMsgBox("IBAN ung\x81ltig!");
    return 0;
  }
  sepa::formEnde();
  return 0;
}

int sonsz_EmpfLoeschen() {
  table::WorkArea* empf = table::areaByAlias("EMPF");
  // The question comes before the lock, so the record is not held while the clerk decides.
  if (!empf || empf->eof() || !frageJa("LOESCHEN")) return 0;
  satz::KeepArea keep;
  table::selectArea(empf->number());
  if (!satzlock()) return 0;
  delsatz();
  empf->unlock();
  empf->commit();
  return 0;
}

int sonsz_Suchen() {
  Value term = varWert("cFreitextSuche");
  if (!term.isText()) term = Value(std::string());
  if (lang::isFunction("QxEingabe")) {
    Value label("Freitext-Suche"), len(30.0);
    Value* slots[3] = {&term, &label, &len};
    lang::Args args(slots, 3, 1u);
    const Value r = lang::callFunction("QxEingabe", args);
    if (r.isText()) term = r;
  }
  // Esc or a blank term ends here, with the stored term and the list's position unchanged.
  if (lkey() == 27 || !term.isText() || leer(term.text())) return 0;
  // The term is stored before the header is refreshed, so that the refresh can find the new one.
  // Only trailing blanks are cut for XFIND; leading ones take part in the search.
  varSetzen("cFreitextSuche", term);
  sepa::auffrischen("KOPF-FREITEXT");
  sepa::browserBefehl("XFIND", Value(textutil::rtrim(term.text())));
  return 0;
}

}  // namespace qx::fibu::sonstzahl

namespace {

using qx::lang::Value;
namespace sz = qx::fibu::sonstzahl;

}  // namespace

QX_FUNCTION(sons_suchk) { return Value(sz::sons_suchk()); }
QX_FUNCTION(sonsz_EmpfAendern) { return Value(sz::sonsz_EmpfAendern(args[0].isTrue())); }
QX_FUNCTION(sonsz_EmpfAendernPruef) { return Value(sz::sonsz_EmpfAendernPruef()); }
QX_FUNCTION(sonsz_EmpfLoeschen) { return Value(sz::sonsz_EmpfLoeschen()); }
QX_FUNCTION(sonsz_Suchen) { return Value(sz::sonsz_Suchen()); }
