// The running form: what the form object MVProjekt does once its window
// exists.  These are the class's methods (projekt.cpp binds them by name)
// and the element access functions application code calls by rubric.
//
//   aufbau.cpp    createObjekte: one section (and its sub-sections) to
//                 element objects through the builders, called by name;
//                 create: the section walk, re-creation and its tear-down
//   beenden.cpp   beenden, CloseTaskListe, CheckKeyboard
//   zugriff.cpp   Projekt_SucheObjekt and the functions that act on its finds
//   todo.cpp      ToDo (deferred layout tasks)
//   fensterstil.cpp  window handles with their style words
//   maskwechsel.cpp  changeMSK
//   vorlage.cpp   the e-mail template chooser
//   verdeckt.cpp  VerdeckteObjekte, RefreshAlleWeitereBrowser
//   schleife.cpp  the event loop, the command event, the ending, and the
//                 window layer built on the GUI layer
#pragma once

#include <string>
#include <vector>

#include "basics/masken/forms/projekt.h"
#include "platform/lang/value.h"

namespace qx::forms {

using lang::Value;

// How many times a "#"/"##" section is built at most.
inline constexpr int kMaxRepeats = 999;

// The builder of a kind (OBJEKT value, upper-cased): its registered name and
// how it is called.
enum class BuilderCall {
  None,       // no builder: the dispatcher handles the kind or nothing is made
  Standard,   // the eight standard arguments
  StaticForm, // nForm first (0, 1, 2), then the eight, then kind and aWieder (form 0)
  KindFirst,  // the kind first, then the eight
  KindAfter,  // the eight, then the kind
  TouchAfter, // the eight, then lTouch
  Emask,      // the entry-mask controller's definition
  Deaktiv, Add, ChangeMsk, Set,
};
struct BuilderChoice {
  BuilderCall call = BuilderCall::None;
  std::string function;  // the builder's registered name
  int staticForm = 0;
};
// builderFor -> the first row of the builder table the kind matches
BuilderChoice builderFor(const std::string& kind);

// The module whose builders the dispatch prefers when several deliverables
// registered one (by default the base library's own; tests name the module
// of their doubles).
void setBuilderModule(std::string module);
const std::string& builderModule();
// Calls a builder by name with the arguments in place; those whose bits are
// set in refMask are passed by reference and read back.
Value callBuilder(const std::string& fn, std::vector<Value>& args, std::uint64_t refMask = 0);

// MVProjekt:createObjekte(aProjINI, @nStart, oParent, oLetztes, lAlleObjekte)
Value createObjekte(MVProjekt& form, const Value& aProjINI, long long& nStart, const Value& oParent,
                    const Value& oLetztes, const Value& lAlleObjekte = {});
// MVProjekt:create(): builds (or rebuilds) the elements and shows the window.
void createForm(MVProjekt& form);

// MVProjekt:beenden(): true while the form goes on.
bool beenden(MVProjekt& form);
// MVProjekt:CloseTaskListe()
void CloseTaskListe(MVProjekt& form);
// MVProjekt:CheckKeyboard(nKey): true when a key binding took the key.
bool CheckKeyboard(MVProjekt& form, long long key);

// Element access by rubric name.
Value Projekt_SucheObjekt(const Value& oProjekt, const Value& aSuchWerte);
void Projekt_RefreshObjekt(const Value& aSuchWerte, const Value& oProjekt = {});

// MVProjekt:changeMSK(cRubrik, @nPosition)
void changeMSK(MVProjekt& form, const std::string& rubric, long long& position);

// Window handles and their style words (the stand-in of the Windows calls):
// a part's handle, the style words at index -16 / -20, the style switch and
// the layered window's opacity (alpha 0-255, flag 2).
long long windowHandle(const Value& window);
long long GetWindowLongA(long long hwnd, long long index);
long long SetWindowLongA(long long hwnd, long long index, long long value);
long long XbpSetOSWindowStyle(long long hwnd, long long style, bool set = true, bool extended = false);
bool SetLayeredWindowAttributes(long long hwnd, long long alpha, long long flags);

// MVProjekt:ToDo()
void ToDo(MVProjekt& form);
// MVProjekt:VerdeckteObjekte([pcPara])
void VerdeckteObjekte(MVProjekt& form, const Value& pcPara = {});
void RefreshAlleWeitereBrowser(MVProjekt& form);

// The e-mail template chooser: Vorlage runs it; VorlageWahl(nPara) serves
// its form (1 the chosen template, 2 open it, 3 drop, 65581 create, 65582
// delete).
void Vorlage();
Value VorlageWahl(long long mode);
std::string chosenTemplate();

// Installs the window layer built on the GUI layer and registers QXPROJEKT.
void installGuiWindowLayer();

}  // namespace qx::forms
