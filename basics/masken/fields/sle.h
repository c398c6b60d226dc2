// EMASK_SLE: the single-line entry field of forms, and the protocol every
// entry element shares with it.
//
// The field is an object of the runtime (class "EMASK_SLE" on "GuiSle"),
// made by the entry-mask controller without arguments, given its rubric,
// number, controller and bound keys, then `Eigenschaften` and `create`.  Its
// members are held by name so mask keys (":nFlg", ":UPR_NachEingabe") and
// expressions reach them:
//
//   protocol  nNr 0, cMacro "", cMacroFarbe "", cMacroFarbeSchrift "",
//             cMacroSchrift "", cRubrik "", currdata, cMacroVisible "",
//             aKeyboard {}, UPR_NachEingabe NIL, LetzterWert NIL,
//             UPR_Bedingung NIL, UPR_MussFeld NIL, Rot .F.,
//             okKontrollfeld .F., aUnterOBJ {}, aF7Obj {}, oEmask,
//             lEvent .T., EingabeGesperrt .F., aScroll NIL
//   own       cPict "", nFlg NIL, nKomma NIL, lNummerisch .F., lZeit .F.,
//             lFestWert .F., UPR_NachZeichen NIL, InhaltvorEingabe NIL,
//             aMarked NIL, aCTRL_Z
//
// The binding `cMacro` is read and written only through the service
// functions QxGetEmaskMacro and qxPruefReplace (called by name: they belong
// to the form service subsystem).  The field never writes a value the user
// did not change: a store whose text equals what reading the bound value
// shows writes nothing, and a text the program gives is shown whole (the
// buffer length limits typing only).
//
// Keys: the GUI part's own editing is off; every key reaches
// KeyBoardSteuerung through the keyboard slot, which edits a copy of the
// buffer by the picture and shows it.  Keys the field posts to itself run
// after the current call.
#pragma once

#include <string>

#include "platform/gui/controls.h"

namespace qx::fields {

class EmaskSle : public gui::Sle {
 public:
  // ---- data link --------------------------------------------------------
  // Reading (store false): the bound value as the shown text.  Storing:
  // converts the edit text by the picture and writes it through the
  // binding; returns the text the link passes on.
  lang::Value lesenSpeichern(bool store, const lang::Value& puffer);
  // The text a bound value shows in this field.
  lang::Value shownText(const lang::Value& bound);
  // setData() reads the bound value into the buffer; setData(text) only
  // shows the text.  Neither cuts the text to the buffer length.
  void showText(const std::string& text);
  void readIn();
  // getData(): stores the buffer through the link, returns the buffer.
  lang::Value storeOut();

  void eigenschaften(int nFeldLaenge);
  int feldPruefen();
  bool feldLaengeUeberschritten(const std::string& text);
  void reFresh();
  // The right-button menu: paste, copy, cut, mark all (and copy or cut),
  // undo while the undo list has entries, cancel.
  void rechteMausMenu();

  // The key handler (KeyBoardSteuerung); nil for a refused date character.
  lang::Value keyBoardSteuerung(long long key);

  // The part's own key processing, for keys no branch of the field takes.
  void partKey(long long key);
  void onRole(gui::Slot s, const lang::Value& mp1, const lang::Value& mp2) override;
  void dumpState(std::string& out) const override;

  // Convenience readers of the members held by name.
  std::string pict() const;
  int flg() const;
  int komma() const;
  bool flag(const char* name) const;
  lang::Value controller() const { return var("oEmask"); }

 private:
  enum class EditOutcome { Done, NotTaken, ReturnSelf, ReturnNil };
  bool escapeOff() const;
  bool hasNachZeichen() const;
  bool caretKey(long long key, int start, int end, const std::string& buffer, int n, int& step, bool datum);
  EditOutcome editKey(long long key, int start, int end, std::string& buffer, int& step, bool datum);
  void completeDateDot(std::string& buffer, int start, int& step);
  void pushUndo(const std::string& buffer);
  // The position after a literal (a date's dot, a picture's fixed
  // character) the last character stepped over by itself (0: none), and
  // that of the key before the one being handled.
  int literalWeiter_ = 0, literalJetzt_ = 0;
  // The text the field last read in from its bound value: a date the clerk
  // left as it was shown is not written back when the form's check runs,
  // so a value the form's code set meanwhile stays.
  std::string gelesen_;
  // A fixed character of the picture was typed ahead of its place: the
  // entry goes on as typed, without stepping over the picture's literals.
  bool wieGetippt_ = false;
};

// The class, built on first use; EMASK_SLE() answers from the start.
const lang::ClassDef& emaskSleClass();

// A 1000 Hz tone of the default length (a rejected key).
void beep();

}  // namespace qx::fields
