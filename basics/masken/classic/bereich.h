// The display area of a classic entry mask page (class
// "MVEmask_AnzeigeBereich"): a static that owns every element of the page
// and carries the state the runner, the key handling and the field
// processing share.
//
// The area's members are reachable by name (aEingabeFeld, aPushButton,
// FunktionsTaste, BeendeEingabemaske ...), so stored expressions and other
// subsystems see the same state as the C++ code here.  Elements are numbered
// by their place in aEingabeFeld (1-based); the handlers find them by that
// number.
//
// This file holds the area's state and its handlers:
//   - showing and storing the page (setData, getData, SetDataEingabeFeld)
//   - linked display fields (SayFelder): a lookup in another table made
//     again each time the display element is loaded
//   - side buttons (F7PushButton) and mask buttons (PushButton,
//     RadioButton, CheckButton)
//   - check-box fields (CheckBoxStatus, CheckBoxGet, CheckBoxTastatur,
//     VorCheckBox, NachCheckBox); 0 means yes
// Each "_" method gives the code block that an element calls, with the
// element's details bound into it; blocks hold the area weakly, so an
// element never keeps its area alive.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "basics/masken/classic/elemente.h"
#include "basics/masken/classic/lesenspeichern.h"
#include "basics/masken/classic/rtf.h"
#include "basics/masken/classic/tastatur_sle.h"
#include "platform/gui/controls.h"
#include "platform/gui/presspace.h"
#include "platform/gui/window.h"
#include "platform/lang/value.h"

namespace qx::classic {

// What the builders read of a field record of QXEMASK.DBF.
struct FeldSatz {
  std::string emask, seite, name, pict, upr_vor, upr_nach, upr_beding, say_disp, say_alias, say_such;
  int flg = 0, nkomma = 0, x = 0, y = 0, farbe = 0, status = 0, say_ntx = 0, say_x = 0, say_y = 0, say_lg = 0;
};

// What the builders read of a text or button record of QXMENU.DBF; `text`
// is already in the current language.
struct MenueSatz {
  std::string text, eingabe, ausgabe;
  int flg = 0, x = 0, y = 0, farbe = 0;
  long long recno = 0;
};

// The character cell of a page: width W and height H in pixels and the
// page's height R in rows.  Row x, column y stands at left 5 + y * W,
// bottom (R - x - 2) * H, counted from the area's lower left corner.
struct Zellen {
  double breite = 8, hoehe = 16, zeilen = 23.3;
  std::string schrift, breiteSchrift;  // the area's font and the wide font
  double links(double y) const { return 5 + y * breite; }
  double unten(double x) const { return (zeilen - x - 2) * hoehe; }
};

class MaskenBereich : public gui::Static {
 public:
  MaskenBereich();

  // ---- construction (before create) ------------------------------------------
  // The start values of the members for mask cMaske, page cSeite.
  void aufbauBeginnen(std::string_view cMaske, std::string_view cSeite, std::string_view cParameter,
                      std::string_view cAlias, const Zellen& zellen);
  // One text record of the page (background pass): a plain, wide or
  // variable text, a picture or a rich-text area.
  void TextAufbauen(const MenueSatz& s);
  // One field record (field pass): the entry field with its side buttons
  // and linked display field, under its rights lock (" ", "1", "2", "3").
  void FeldAufbauen(const FeldSatz& s, std::string_view sperre);
  // One button record (button pass) with its number in aPushButton.
  void KnopfAufbauen(const MenueSatz& s);
  // With a "/DRAGDROP=" command in the parameter string the area is a drop
  // zone: a drag enter hands its data to HandleDragEnter, a drop runs the
  // command with CurrData as the private aDatei (HandleDragDrop).
  void ablageEinrichten();
  // The data dragged over the mask, the first format it offers deciding: a
  // text shows "TEXT", a bitmap "BITMAP", a metafile "METAFILE" (and none
  // of them leaves a file list behind for the drop); a file list becomes
  // CurrData.
  void HandleDragEnter(const lang::Value& oData);
  // Creates every element built, in the fixed order, and shows the values.
  void erzeugen();
  // A variable background text shows its expression's value again (hidden
  // for -1 or "-1") in the colours of its colour rule.
  void PruefHintergrund(gui::Part& text);
  // Loads the picture of entry n of aBilder again (its file-name expression
  // evaluated now) and fits it into the area's size.
  void bildLaden(int n);
  // Loads entry n of aRTF from its source (rich text of a field or
  // variable, or a file), and saves every area back to its source.
  void rtfLaden(int n);
  void rtfSpeichern();
  // Creates an entry field; a variable field (status 3) in its condition state.
  void CreateEingabeFeld(gui::Part& feld);
  const Zellen& zellen() const { return zellen_; }

  // ---- members by name ---------------------------------------------------
  lang::Value aEingabeFeld, aHinterGrundText, albdblclick, aBilder, aRTF, aF7PushButton, aPushButton, aIndex,
      aBrowsePosition, aAbbruch, aCheckBox, currdata, oLetztesFeld, oRechteMausMenu, aRechteMausMenu,
      oRechteMausMenuParent;
  std::string cSeite, cEingabeMaske, cParameter, cAlias, cLetztesFeldInhalt, SayFeldSeek, cAltTasten, cLogEmask,
      cRechteMausTasteZWAblage;
  int nIndexOrder = 0, FunktionsTaste = 0;
  bool FeldGesperrt = false, BeendeEingabemaske = false, BeendeNachPushButton = false, InsertModus = false,
       NachFolgendeFelderGesperrt = false, EingabeFeldVorhanden = false, SonderSperre = false, okMV = false;
  // Esc in a field pressed the mask's abort button: the field being left
  // is not checked (the abort discards its input), so a refused input
  // does not hold the clerk in the mask.
  bool AbbruchPerEsc = false;

  // ---- elements ----------------------------------------------------------
  // Element n of aEingabeFeld; nullptr when there is none.
  gui::PartRef element(int n) const;
  int elementAnzahl() const;
  // The number of an element of aEingabeFeld; 0 for another part.
  int elementNummer(const gui::Part* p) const;
  // Appends an element to aEingabeFeld and returns its number.
  int elementAnhaengen(const gui::PartRef& p);
  // View mode: "/SICHT" (also "/SICHT+") in the parameter string.
  bool sichtModus() const;
  // What the data link of a field reads of the area.
  MaskenDaten maskenDaten() const;

  // ---- showing and storing -------------------------------------------------
  // Shows every element again from its source, then the variable
  // background texts; keeps the two values in aBrowsePosition.
  void allesAnzeigen(const lang::Value& a = {}, const lang::Value& b = {});
  // Stores every editable element whose content changed.
  void allesSpeichern();
  // Loads one element from its source.  On the first load with tfEscape
  // the shown text becomes its StartWert; a refresh moves a variable field
  // (status 3) by its condition first.  True on a first load.
  bool SetDataEingabeFeld(gui::Part& feld, bool tfCreate, bool tfEscape);
  // The data link block of an entry field: no argument reads the edit text,
  // one argument stores it (LesenSpeichern).
  lang::Value _LesenSpeichern(DatenLink link);

  // ---- entry fields: keys, pre- and post-processing --------------------------
  // One key typed into an entry field: the field's edit rules, then what
  // they ask of the area (focus, store, hot character, hand-on).
  void TasteImFeld(int nKey, XbpGet& feld);
  lang::Value _KeyBoardSteuerung();
  // A control gets the focus: its pre-expression and result code.
  void VorFeld(std::string_view cMacro, gui::Part& oAktFeld);
  lang::Value _VorFeld(std::string cMacro);
  // An entry field loses the focus: store, complete dates and weeks, the
  // post-expression and its result code, the linked display's lookup.
  void NachFeld(std::string_view cMacro, gui::Part& oAktFeld, bool zusatzSayFeld, std::string_view cPict);
  lang::Value _NachFeld(std::string cMacro, bool zusatzSayFeld, std::string cPict);

  // ---- linked display fields -------------------------------------------------
  // nInOut 0: the lookup and the text to show; otherwise xPuffer unchanged.
  lang::Value SayFelder(int nInOut, const lang::Value& xPuffer, std::string_view cSayAlias, int nNtx,
                        std::string_view cSuch, std::string_view cDisp);
  lang::Value _SayFelder(std::string cSayAlias, int nNtx, std::string cSuch, std::string cDisp);

  // ---- buttons -----------------------------------------------------------------
  void F7PushButton(const std::string& cMacro, const std::string& cVorMacro, int nFeldNr, bool zusatzSayFeld,
                    int nFTaste);
  void PushButton();
  // Does button n end the mask with Esc's code 27 (listed with "Q=27")?
  bool KnopfBrichtAb(int n) const;
  bool RadioButton();
  bool CheckButton();
  lang::Value _F7PushButton(std::string cMacro, std::string cVorMacro, int nFeldNr, bool zusatzSayFeld, int nFTaste);
  lang::Value _PushButton(int n);
  lang::Value _RadioButton(int n);
  lang::Value _CheckButton(int n);

  // ---- check-box fields ----------------------------------------------------------
  bool CheckBoxStatus(const lang::Value& xWert);
  void CheckBoxGet(gui::CheckBox& box);
  void CheckBoxTastatur(int nKey, gui::CheckBox& box);
  void VorCheckBox(std::string_view cMacro, gui::CheckBox& box);
  void NachCheckBox(std::string_view cMacro, gui::CheckBox& box);
  lang::Value _CheckBoxTastatur();
  lang::Value _VorCheckBox(std::string cMacro);
  lang::Value _NachCheckBox(std::string cMacro);

 private:
  std::weak_ptr<MaskenBereich> schwach();
  Zellen zellen_;
  int textNummer_ = 0;
  std::vector<std::unique_ptr<RtfBereich>> rtf_;  // one per entry of aRTF
  // Side marker nr of aF7PushButton shown as its key's bitmap or as a blank text.
  void seitenKnopfZeigen(int nr, bool aktiv);
  void seitenKnoepfeZuruecksetzen(gui::Part& feld, bool verbergen);
  // The common steps of RadioButton and CheckButton, and their blocks.
  bool knopfGewaehlt();
  lang::Value auswahlBlock(int n, bool (MaskenBereich::*handler)());
};

// Registers "MVEmask_AnzeigeBereich" and the element classes once.
void MaskenBereichRegistrieren();

// The result code of an evaluated expression (0 when it is no number).
long long ergebnisCode(const lang::Value& v);

// The key code of a mask button's return text: "=" or the character 242
// followed by a number in the next two characters, else the code of the
// first character; 0 for an expression (a text holding "(").
int KnopfTaste(std::string_view ausgabe);

// The earlier picture routine, kept for stored expressions that name it:
// loads the picture of the file and, when the file exists, sizes the frame
// to the picture (each side at least 16 pixels, at most the largest size;
// a frame rectangle beyond the largest size gives the largest size), then
// draws the picture stretched over the frame's whole drawing area.  A
// missing file sets only the title and the paint routine.  True.
bool AltImageDef(gui::Dialog& frame, const std::shared_ptr<gui::PresSpace>& ps, gui::Bitmap& bmp,
                 const std::string& datei, double maxBreite, double maxHoehe);

}  // namespace qx::classic
