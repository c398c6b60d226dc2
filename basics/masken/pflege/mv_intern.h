// Helpers shared by the maintenance window's source files (mv.cpp,
// mv_eingabe.cpp, mv_lauf.cpp): the privates of QXMV by name, hooks and
// services called by name, members of other objects by name.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/gui/part.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::pflege::mvintern {

using lang::Value;

inline constexpr const char* kAe = "\x8E";  // the command letter Ä in the DOS code page
// The class of a classic entry mask's area.
inline constexpr const char* kEmaskBereich = "MVEmask_AnzeigeBereich";

// A variable (private of QXMV or public) by name; nil when none.
Value variable(std::string_view name);
std::string text(const Value& v);
std::string varText(std::string_view name);
long long zahlVon(const Value& v);
bool enthaelt(std::string_view in, std::string_view was);
// Is the switch in cMVPara?
bool para(std::string_view schalter);
// Selects the work area MV_DNAME and returns it (nullptr when not open).
table::WorkArea* bereich();

// The result of a hook: whether it exists, whether it raised, its value.
struct Hook {
  bool vorhanden = false, fehler = false;
  Value wert;
  bool ist(long long n) const { return wert.isNumber() && wert.asInt() == n; }
};
// Calls an application hook by its composed name.  A hook that does not
// exist is skipped; one that raises is written to the error log and the
// window goes on (a BREAK still leaves).
Hook hook(const std::string& name, std::initializer_list<Value> args = {});
// A service of another subsystem reached by name (nil when it is not there).
Value dienst(const char* name, std::initializer_list<Value> args = {});
// A message mask through QXMENU.
Value meldung(const char* maske, const char* parameter = nullptr);
Value block(std::function<void()> f);

bool istKlasse(const Value& o, std::string_view name);
Value glied(const Value& o, std::string_view name);
void gliedSetzen(const Value& o, std::string_view name, Value w);
bool hatMethode(const Value& o, std::string_view name);
Value rufe(const Value& o, std::string_view methode, std::initializer_list<Value> args = {});
void fokus(const gui::PartRef& p);
void fokus(const Value& o);
// Sets a variable QXMV declared (the dispatcher's privates shadow them while
// a command runs).
void setze(std::string_view name, Value w);
double sekunden();
// A page whose entry area holds exactly one multi-line field.
bool istSpeicherSeite(const Value& maske);

}  // namespace qx::pflege::mvintern
