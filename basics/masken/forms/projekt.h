// The form object: class MVProjekt holds one running form.
//
// Mask expressions, element builders, the event loop and application code
// reach its members by name through the private oProjekt (oProjekt:Ende,
// oProjekt:xReturn, oProjekt:oEmask ...), so the member names are part of the
// mask interface.  Members that hold parts of the window layer (HauptDialog,
// oEmask, the element lists' elements) stay nil or empty until that layer
// builds them.
//
// MVProjekt():new(aProjINI, cName, oParent, oOwner, aBrowserMarkierung) runs
// init: touch modes, the clerk's layout appended to the mask, the font and
// its cell, the members' defaults, the user and admin variables merged with
// the stored ones, the mask's INIT expression, then the main window.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/lang/classes.h"
#include "platform/lang/value.h"

namespace qx::forms {

using lang::Value;

class MVProjekt : public lang::Object {
 public:
  // In the order of the class's member table.
  Value HauptDialog, cSeite{"1"}, aDialoge, aAlleObjekte, aFocusObjekte, nFocusAktPointer{0},
      aBrowser, nNrAktBrowser{0}, aBrowserInfoGoTo, aRaster, cProjINIDateiName{""}, aProjINI,
      DeAktiv{false}, aPosSize, aUserIni, aBefehle, DBIWrite{false}, aMenu, aVerdeckteObjekte, aVisibleX,
      nPosObjektOben{0}, nPosObjektUnten{0}, aBrowserMarkierung, cargo, aKeyboard, oEmask, oEMaskGoFeld,
      xReturn{0}, aRechteMausMenu, aFont, nLoopInterval{0}, ohneFocus{false}, oQxTaskThread, nTaskModus{0},
      oTaskListe, aStatusZeile, aAutoScrollObjekte, aToDo, aBreakingNews, MultipleBrowser{false}, cTimeCreate,
      aMSKVariablen, aMSKAdminVariablen, aTouch, aLastKey;

  // The masks that ADD sections appended to the definition (aufbau.cpp):
  // the sections each fills (1-based, its START section first), its identity
  // and name, and the entry whose mask's ADD asked for it (-1: the form's
  // own mask).  Not a member by name.
  struct AddedMask {
    const void* definition = nullptr;
    std::size_t first = 0, last = 0;
    std::string id, name;
    std::ptrdiff_t by = -1;
  };
  std::vector<AddedMask> addedMasks;

  // The constructor body; see the file comment.
  void init(const Value& projIni, const Value& name, const Value& parent, const Value& owner,
            const Value& browserMarks);
  // The font-table entry of a font number or step (nil: the current font).
  Value Schrift(const Value& xSchrift = {});
  // Reads the clerk's layout into aUserIni and appends it to the definition.
  void DBIReadAppend(const Value& projIni);
  // The current font number as a C++ number.
  int fontNumber() const;

  // The members Ende and nAktSchriftNr, under the form's own lock: other
  // threads than the form's write them (a progress window's worker ends its
  // form through Ende; the elements' builders of a form run in a thread of
  // its own read the font while the form thread changes it).
  Value ende() const { return gesperrt(&MVProjekt::Ende); }
  void setEnde(Value v) { setzeGesperrt(&MVProjekt::Ende, std::move(v)); }
  Value schriftNr() const { return gesperrt(&MVProjekt::nAktSchriftNr); }
  void setSchriftNr(Value v) { setzeGesperrt(&MVProjekt::nAktSchriftNr, std::move(v)); }

 private:
  Value gesperrt(const Value MVProjekt::*m) const;
  void setzeGesperrt(Value MVProjekt::*m, Value v);
  mutable std::mutex zustand_;
  Value Ende{false}, nAktSchriftNr{1};
};

// Makes the class known by name (done when the library loads).
void registerMVProjekt();

// A new form object, init run; the object value.
Value newMVProjekt(const Value& projIni, std::string_view name, const Value& parent = {}, const Value& owner = {},
                   const Value& browserMarks = {});
std::shared_ptr<MVProjekt> projektOf(const Value& v);

}  // namespace qx::forms
