// Emask: the entry-mask controller of a form.
//
// One controller per form object (the form's member oEmask), made by the
// form runtime at the first entry section and handed every entry section in
// mask order (Definition).  It keeps the focus order aEingabeFelder (page
// markers {"STOP"} and empty slots allowed), the display-only entry elements
// aSichtObjekte, the mask-wide settings read from HAUPTMASKE and
// QXPROJEKT.MSK, and the start values aAlterInhalt ({binding, value,
// element} per distinct binding) for the restore on Esc.
//
// Members (held by name, mask expressions read and write them through
// oProjekt:oEmask): okStopEingabe, aEingabeFelder, xStartFeld,
// aAlterInhalt, aSchrift, oLastFocus, oLastNachFeld, oParent, nFocusFarbe,
// aFocusFelder, GoFeldAndSet, oProjekt, nStatus, CargoParameter, aKeyboard,
// F7Taste, aDelFocusFarbe, aStdFarbe, nEditScrollBereich, aSichtObjekte.
//
// Status nStatus: 0 normal, 1 display only, 2 and 4 without start values,
// 3 navigation stopped, 5 entry kept open, 6 entry never ended.
//
// Element classes are found by name (EMASK_SLE and the other kinds), so a
// kind whose class is not there is a definition error of the mask: it is
// logged and the section skipped.  Neighbouring subsystems are reached by
// name: Projekt_PosSize and Projekt_POS (placement), Projekt_Properties
// (":" keys), PROJEKT_keyboard and QxProjekt_Touch, Passw_Sperre (rights).
#pragma once

#include <memory>
#include <string>

#include "platform/gui/part.h"
#include "platform/lang/classes.h"
#include "platform/lang/value.h"

namespace qx::emask {

using lang::Value;

class Emask : public lang::Object {
 public:
  void init(const Value& oProjekt, const Value& oParent);
  Value definition(lang::Args& a);
  long long start();
  long long goEdit(Value oAktObj, long long nLastKey, Value xPara);
  void refresh(bool nurMitBedingung, const Value& filter, bool sichtObjekte);
  void refreshDisable(const Value& filter);
  void enable();
  void disable();
  bool ende(long long nKey);
  bool endeOk();
  void f7Keyboard(const std::string& rubrik, long long key);
  // A label or side object of a field (unterobj.cpp); the objects made, nil
  // when the value has no usable form or the key keeps it apart ("-T").
  Value unterObj(const Value& oObj, const Value& oParent, const std::string& key, Value value, const std::string& nr);
  // The change log (logbuch.cpp): 1 when no log record could be appended.
  Value logeintrag(const Value& aPara);
  std::string logeintragFeld(const std::string& macro, const Value& old, const Value& element);
  // Paging and scrolling (blaettern.cpp).
  void loadScrollInfo();
  void setScrollInfo(const Value& oObj, Value aAddPos, const Value& oDlg);
  void setVertical(const Value& oObj, long long nAktFeldNr, bool oben);
  void setHorizontal(const Value& oObj);
  Value blaettern(long long key, const Value& oAktObj);
  Value blaetternMV2(long long key, const Value& oAktObj, const Value& bar);
  Value self() { return Value(shared_from_this()); }

 private:
  // The part Disable switched off, switched on again by Enable.
  std::weak_ptr<gui::Part> disabledParent_;
};

const lang::ClassDef& emaskClass();

// MussFeldCheck: the required-field check of one element (0 satisfied).
long long MussFeldCheck(const Value& oObj, bool lStatus, bool lBeep, Value* xReturn);
// Shows a message in a form's status line; false when it has none.
bool Emask_MeldungStatusZeile(const Value& aMeldung, bool okBeep, Value aSZeile);
// Puts one start value back through its binding.
void AlterZustandWiederherstellen(const Value& oObj, const Value& xFeld, const Value& xWert);

}  // namespace qx::emask
