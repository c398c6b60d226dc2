// The focus engine and the routines every entry kind shares: focus gain and
// loss (SetFocus, Killfocus, DelFocusFarbe), the field refresh
// (Refresh_Feld) and the after-input processing (NachEingabe_Feld), with the
// small services they stand on (the binding, colours, the working date).
//
// Elements are reached only through their members and methods by name (the
// protocol of sle.h), so the same code serves every entry kind and the
// elements of other subsystems that follow the protocol.  The controller's
// methods (GoEdit, Refresh) and the controller's functions MussFeldCheck and
// Emask_MeldungStatusZeile are called by name: the controller sits above
// this folder.
//
// Re-entrancy: the controller's okStopEingabe and the element's lEvent are
// held by scope guards, so an error raised by a mask expression never leaves
// the mask deaf.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "basics/masken/fields/bild.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/part.h"
#include "platform/lang/classes.h"
#include "platform/lang/value.h"

namespace qx::fields {

using lang::Value;

// Member access on the focus path, which runs at every focus move and key:
// the members forms::obj offers, with `member` reading a member held by
// name in one look at the object's own table (members backed by C++, such
// as the parts' editable and visible, go the general way).
namespace fastobj {
using forms::obj::at;
using forms::obj::call;
using forms::obj::className;
using forms::obj::hasMethod;
using forms::obj::len;
using forms::obj::setMember;
inline Value member(const Value& o, std::string_view name) {
  if (!o.isObject()) return Value();
  Value v;
  if (o.object()->getVar(name, v)) return v;
  return forms::obj::member(o, name);
}
}  // namespace fastobj

// ---- services ---------------------------------------------------------------

// The bound value (QxGetEmaskMacro) and storing through the binding
// (qxPruefReplace), both of the form service subsystem, by name.
Value boundValue(std::string_view macro);
void storeBound(std::string_view macro, const Value& v);
// Stores a date through a binding that holds a date (a table's D field or a
// date variable); the binding service stores no dates.
void storeBoundDate(std::string_view macro, const Value& date);
// The structure of a table field of the alias's work area; none when the
// alias is not open or has no such field.
std::optional<FieldShape> tableField(std::string_view alias, std::string_view field);
// The working date cp_datum (DD.MM.YYYY); today when it is not set.
std::string workingDate();
// The user's temp folder cQXTemp ("" when not set).
std::string tempFolder();
// The GUI colour of a mask colour number; nil outside the table.
Value maskColour(const Value& number);

// The protocol members every entry class declares, in declaration order.
inline constexpr const char* kProtocolMembers[] = {
    "nNr",           "cMacro",        "cMacroFarbe", "cMacroFarbeSchrift", "cMacroSchrift",   "cRubrik",
    "currdata",      "cMacroVisible", "aKeyboard",   "UPR_NachEingabe",    "LetzterWert",     "UPR_Bedingung",
    "UPR_MussFeld",  "Rot",           "okKontrollfeld", "aUnterOBJ",       "aF7Obj",          "oEmask",
    "lEvent",        "EingabeGesperrt", "aScroll"};

// Sets the protocol members to init's defaults (fresh arrays).
void initProtocol(lang::Object& e);
// Focus gain and left click run SetFocus, focus loss Killfocus.
void installFocusSlots(gui::Part& e);

// ---- the engine -----------------------------------------------------------------

void SetFocus(bool okPruefung, const Value& oObj);
void Killfocus(const Value& oObj, bool nachEingabe = true, bool okRefresh = false);
void DelFocusFarbe(const Value& oEmask);

// Condition state into *nReturn only when the element has a condition
// expression (nullptr: not wanted).
Value Refresh_Feld(const Value& oObj, bool okLeseSpeichern, int* nReturn);

// The after-input processing; returns the result code of the contract
// (-1 jumped, 0 accepted, 1/2 wrong, 3 refresh all, 9 end, >10 field n-10).
long long NachEingabe_Feld(const Value& oObj, const Value& expr, bool okFehlermeldung, const Value& item);

// MussFeldCheck(oObj, lStatus, lBeep) of the controller, by name.
long long mussFeldCheck(const Value& oObj, bool lStatus, bool lBeep);

// Holds a logical member of an object at `during` for the scope and sets it
// to `after` when the scope ends, however it ends (an error in a mask
// expression must not leave a field or a mask deaf).
class MemberScope {
 public:
  MemberScope(const Value& o, const char* name, bool during, bool after);
  ~MemberScope();
  MemberScope(const MemberScope&) = delete;
  MemberScope& operator=(const MemberScope&) = delete;

 private:
  Value o_;
  const char* name_;
  bool after_;
};

// Does the object's class declare the member?  (Parts take any member name
// at run time, so only a declared one tells an element's kind.)
bool declares(const Value& o, std::string_view member);

// Does the element hold the focus of its thread?
bool hasFocus(const Value& oObj);
// Gives the element the focus (focus loss and gain follow as events).
void focusOn(const Value& oObj);

}  // namespace qx::fields
