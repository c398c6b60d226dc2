// The area element, class "QxDialog": a sub-window of a form that holds
// child elements and at the same time one kind of content (memo text,
// picture, HTML view, task window, rich-text control, PDF view).
//
// Members, in declaration order, with what init gives them:
//
//    1 cObjektArt ""      content kind: "" plain, "MLE", "JPG", "JPGALT",
//                         "HTMLVIEWER", "TASK", "TXCONTROL", "PDFTOOLS"
//    2 oBrowser NIL       3 MoveResize .F.     4 nNr 0          5 cRubrik ""
//    6 currdata NIL       7 nFocusRand 0       8 ReFreshAttribute .F.
//    9 cMacro ""  content expression (the section's DATEI value)
//   10 cMacroFarbe ""  (not evaluated by the refresh)
//   11 cMacroVisible "" visibility expression, through Projekt_VisibleX
//   12 aTastaturFolge {}   13 DeAktiv .F.   14 oMenu NIL    15 aPaint {}
//   16 nPosObjektOben 0    17 nPosObjektUnten 0              18 VerAenderbar .T.
//   19 oScrollHorizontal NIL  20 oScrollVertical NIL         21 aSonstiges NIL
//   22 VariableHoehe .F.   23 oTabBrowser NIL   24 oProjekt NIL   25 oTask NIL
//   26 aClick NIL          27 aTabRegister NIL
//   28 aGesture {.F., 0, 0, 0, 0, "", 0, 0, "", "", 0}
//
// Arrays are fresh for every area.  init also sets clipChildren on the
// area's drawing area, so painting into the area leaves its children out.
//
// ReFresh(): 1. visibility (Projekt_VisibleX(self, cMacroVisible, 0), by
// name: the show-and-hide routine of the form layout); 2. a hidden area
// stops here unless it is a picture area ("JPG", "JPGALT"); 3. the content
// step of its kind, the whole kind name compared; 4. Obj_paint(self, 1) when
// aPaint has entries.  Arguments a caller passes are ignored; the children
// are never refreshed here.
//
// The content methods (HandleDragEnter, HandleDragDrop, _HandleDragDrop,
// LoadMLE, LoadJPG, LoadHTMLViewer) and the refresh steps of "TASK",
// "TXCONTROL" and "PDFTOOLS" belong to the area contents: their file adds
// them with addAreaMethod / setAreaContentStep at load time, before the
// class is first built.  A kind whose step is not installed loads nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/gui/window.h"
#include "platform/lang/classes.h"

namespace qx::elements {

class QxDialog : public gui::Dialog {
 public:
  // ReFresh as described above (the method returns the area).
  void refresh();
};

// The class, built on first use.
const lang::ClassDef& qxDialogClass();

// Adds a method to QxDialog (called at load time, before the class is
// built; methods added later are not seen).
void addAreaMethod(std::string name, std::function<lang::Value(QxDialog&, lang::Args&)> method);
// Installs the refresh step of a content kind ("TASK", "TXCONTROL",
// "PDFTOOLS").
void setAreaContentStep(std::string kind, std::function<void(QxDialog&)> step);

}  // namespace qx::elements
