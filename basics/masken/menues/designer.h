// The mask designer: its entry MENUGEN and the mask operations that its
// stored lists call by name.
//
// MENUGEN(cArt, cMaske, cSeite) opens only in developer mode (the
// developer-machine test `wir`, or "MENUGEN=on" in the switch text
// cp_para); elsewhere a mask the caller did not find is reported as
// "Maske <type> <name> <page>" and nothing opens.  While it runs, the
// second work areas MASKCOPY and EMASKCOPY stand on the two mask tables
// (opened on the files of MENU and EMASK) and the designer's state lives in
// private variables (cArt, cMaske, cSeite, cMName, cMInfo, cMaskDat, oCrt,
// cKopfTXT, cSuche, ...).  Without a mask it shows the main menu "SETUP
// HAUPT" (two blanks) and the lists "SETUP " / "SETUP TEXTE" (search lists,
// by name); with a mask it opens the painter on it (MASK_AEN), after
// offering to copy a missing one in (mask_1dupliz).
//
// The operations work on the record MASKCOPY stands on and answer the
// search list that called them: 0 back to the record it stood on, 7 to
// the record MASKCOPY stands on now, 1 and 6 re-read the list.
//   MASK_AEN()          the painter in a text window of 32 x 101 cells
//   SETUP_TXT(nKey)     texts: F1 (28) a dated copy, F2 (-1) change, F5 (-4) delete
//   mask_neu()          a new mask: its header (rows 10-15, columns 20-50)
//   mask_loesch()       blanks the key fields of every record of the page
//                       (after "LOESCHEN" answered "JA"; never a mask whose
//                       header text holds "<S>")
//   mask_1dupliz(...)   copies a mask in from another installation
//   mask_suche()        the first header of the type whose name begins with cSuche
//   mask_Stdcopy()      nothing
// The entry masks they show ("SETUP NEU", "SETUP SUCHE", "SETUP TEXTE",
// "MODUL MENU C") run through QXEMASK by name; while it is absent the
// values stay as preset.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::menues {

int MENUGEN(std::string_view cArt = {}, std::string_view cMaske = {}, std::string_view cSeite = {});
lang::Value MASK_AEN();
int SETUP_TXT(long long nPara);
int mask_neu();
int mask_loesch();
int mask_1dupliz(const lang::Value& cDupArt = {}, const lang::Value& cDupMenu = {},
                 const lang::Value& cDupNeuMenu = {});
int mask_suche();
int mask_Stdcopy();

// Is the installation in developer mode?
bool Entwicklermodus();

}  // namespace qx::menues
