// A browser mask generated from the records of a classic search list.
//
// A classic search list is described by records of kind S in the classic
// mask table (alias MENU), keyed by type "S", kind letter, the list's name
// padded to 15 characters and the page:
//
//   kind  record        fields used
//   SI    header        x, y, eingabe, ausgabe (window size), text (/T<title/T>)
//   SB    condition     text
//   ST    header texts  x (only 0), y (column after which it starts), text (expression)
//   SP    columns       text (expression), flg (width)
//   SM    buttons       text ([key name] label), flg, eingabe (key code from its
//                       2nd character), ausgabe (function text)
//
// The template mask QXBROWSER.MSK holds the placeholders <*x*>, <*y*>,
// <*Titel*>, <*Bedingung*>, <*Seek*>, <*Spalte*>, <*Kopf*> and <*Befehle*>;
// each list placed there is its entries joined by ",;" and CR LF.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::service {

// Writes the mask file cWrite for the search list cSUMask.  Without its
// header record shows "<name>SuchMaske in QXMENU.DBF nicht vorhanden !" and
// writes nothing.  REQUIRES: the classic mask table open as MENU.
void Projekt_CreateVonMenu(std::string_view cSUMask, std::string_view cWrite);

// The private cNeuMSK with every <*cName*> replaced by cWert.
std::string Projekt_Strtran(std::string_view cName, std::string_view cWert);

// Label (nNr 1, padded to 20 characters) or key name (2) of a button text,
// as a text literal in double quotes.
std::string Projekt_Alt1(std::string_view ctext, int nNr);

}  // namespace qx::service
