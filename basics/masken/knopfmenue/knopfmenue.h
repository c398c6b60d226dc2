// EMASK_MENU: the push-button menu element of forms.  A list of menu entries
// is shown as pages of painted buttons inside the element, with page arrows
// and, on request, page dots; the same class serves as the on-screen
// keyboard of touch forms, as the tile view's menu and as a linked pair of a
// main menu and a submenu floating over the form.
//
// The element draws nothing itself.  It writes small mask sections for its
// painted parts (menutext.h) and lets the form build them: a frame
// (`QxStatic`) that holds the button copies, the arrows and the dots.  Every
// painted part asks the element at each paint and click through `MenuGet`.
//
// Members are held by name (all 49, open to mask keys ":name"):
//
//   protocol  nNr, cMacro, cMacroFarbe, cSicMacroFarbe, cMacroFarbeSchrift
//             "2", cMacroSchrift, cRubrik, currdata, cMacroVisible,
//             EingabeGesperrt, aScroll, nModus -1, nFlg, aKeyboard, LetzterWert,
//             UPR_Bedingung, UPR_MussFeld, Rot, okKontrollfeld, aZusatzSize,
//             aUnterOBJ, aF7Obj, Editable .T., oEmask, lEvent .T.,
//             nPosObjektOben, nPosObjektUnten
//   own       QxStatic (the frame), nAktTaste 1, nDispAktTaste 1, nDispSeite 0,
//             aDispFelder, nDispMaxAnzahl, aPBMenu, aPBSize, aNavSize,
//             nPBFocus, nPBFocusFarbe 1, nPBFocusRahmen -1, aPunkte, aNav,
//             cBefehlPara, nAnzHorizontal, aGesture, aQxTastatur, oMenuXbp,
//             aHideModus, cAddZusatz, nFarbeSchrift 1
//
// Paging: page p (from 0) shows entries p * nDispMaxAnzahl + 1 ...; after
// every selection nAktTaste = nDispSeite * nDispMaxAnzahl + nDispAktTaste.
// Own command codes: -100 swipe, -101 page back, -102 page forward,
// -103 first page, -104 last button.
//
// Modes (nModus): -1 plain, 1 submenu (presses keep the form's focus),
// 3 main menu, 4 tile-view menu, 5 and 6 framed active button with Return
// pressing (5 also pages with PgUp/PgDn).
//
// Flags an error must not leave set (the lock during creation, the pressed
// look of a button) are held by scope guards.
#pragma once

#include <string>

#include "platform/gui/controls.h"
#include "platform/lang/value.h"

namespace qx::knopfmenue {

using lang::Value;

class EmaskMenu : public gui::Static {
 public:
  // ---- creation (knopfmenue.cpp) ----------------------------------------------
  void initMembers();
  void createMenu(lang::Args& a);
  // Entries: one entry at place n (0 or beyond the end appends).
  void loadMenuSatz(Value entry, long long place);
  void loadMenuXbp(long long kind, const Value& groups, const Value& parent);

  // ---- press and pages (knopfdruck.cpp) -----------------------------------------
  Value setPB(const Value& target, long long kind);
  void lesenSpeichern(bool store, long long pushed);
  void reFresh();
  void refreshEle(const Value& slot, long long n, long long offset, long long count);
  Value hideModus(long long kind, const Value& element);
  Value setColorBGMenu(const Value& colour);

  // ---- keys (knopftasten.cpp) -----------------------------------------------------
  Value keyBoardSteuerung(Value key, long long button);
  bool keyBoardCheck(long long key);
  long long setAktTaste(long long n);

  // ---- paint callbacks (menutext.cpp) --------------------------------------------
  Value menuGet(const Value& request, const Value& part, Value n);
  Value menuText(long long n, long long kind);
  long long farbeSchrift(std::string& caption, long long dflt, const std::string& sw);
  Value createForm(const std::string& kind, const Value& subs, const Value& parent, const Value& passOn);

  // ---- on-screen keyboard (tastatur.cpp) ------------------------------------------
  Value tastatur(Value kind, Value value, Value n);

  // The element takes the focus (a static would not) and runs its own key
  // callback for keyboard events, while its method Keyboard does nothing.
  bool acceptsFocus() const override { return true; }
  void handleEvent(int code, const Value& mp1, const Value& mp2) override;

  // Small readers of the members held by name.
  long long number(const char* name) const;
  std::string text(const char* name) const;
  std::string para(const char* key) const;  // a switch of cBefehlPara
  long long entries() const;                // LEN(aPBMenu)
  Value entry(long long p) const;           // aPBMenu[p], nil outside
  bool frameNav() const { return number("nPBFocusRahmen") > 0; }
  bool locked() const { return var("EingabeGesperrt").isTrue(); }
  bool hideOn() const { return !var("aHideModus").isNil(); }
  Value slotAt(long long n) const;  // aDispFelder[n]
  void repaint(const Value& part) const;
};

// The class, built on first use; EMASK_MENU() answers from the start.
const lang::ClassDef& emaskMenuClass();

// The element behind a value (nullptr when it is no menu element).
std::shared_ptr<EmaskMenu> menuOf(const Value& v);

}  // namespace qx::knopfmenue
