// Projekt_QxSonstige: JPG, JPGALT, BMP, HTMLVIEWER, MLE, TASK, TXCONTROL,
// PDFTOOLS and RTF sections become content areas (QxDialog) without a title
// bar, background colour number 6, border aRahmenType[2].
//
// Keys in section order (the first rule that fits):
//   ":name" Projekt_Properties | FARBE drawing-area colour | MLE-FARBE the
//   memo's colour | DATEI cMacro and the holder {NIL, NIL, NIL, .F., {0, 0}} |
//   POSSIZE | BORDER | GROESSE-ANPASSEN cargo[4] | DRAGDROP... drop zone |
//   PARENT | PARENT_SIZE | VISIBLE | SCHRIFT | POS-... | "+name" kept for the
//   memo | VAR... oSelf and PROJEKT_keyboard
// Then the area is created and filled by kind:
//   JPGALT/BMP  bitmap and presentation space, LoadJPG
//   JPG         an ImageView over the client size, load and display
//   HTMLVIEWER  a GuiHtmlView filling the area (also on resize)
//   MLE         a read-only GuiMle (editable with MLE-FARBE), LoadMLE
//   TASK        a QxTaskThread when that class exists; else a plain area and
//               a line in the error log
//   TXCONTROL   the text control and its status bar when the component is
//               installed; else a plain area
//   PDFTOOLS    the PDF viewer control (its creation raises when absent)
#pragma once

#include "platform/lang/value.h"

namespace qx {

lang::Value Projekt_QxSonstige(const lang::Value& cObjektArt, const lang::Value& aProjINI, const lang::Value& cRubrik,
                               const lang::Value& nTabPos, const lang::Value& oParent, const lang::Value& oOwner,
                               const lang::Value& aPosSize, const lang::Value& oObjDavor, const lang::Value& oProjekt);

}  // namespace qx
