// The command bar of a mask: a row of small framed buttons, one per command,
// each showing a caption and a key label.  A STATIC section declares it by
// its key BEFEHLE (and optionally STRUKTUR); Projekt_Befehle turns the
// command list into mask text, one section per command, has the form create
// those sections inside the static, lays the buttons out and registers the
// commands in the form's aBefehle, where a list browser adopts them.
//
// Command list: {owner kind ("BROWSER"), browser number (nil: 1; a number;
// anything else: the current browser), entries...}; an entry is
//   1 caption (may end in a lock marker)  %1Caption
//   2 width of the caption field          %1Laenge
//   3 key label                           %2Caption
//   4 width of the key-label field        %2Laenge
//   5 key code, also the rights item      %Taste
//   6 command        7 execution mode     (handed to the browser)
//   8 tooltip (optional)                  %Tooltip
//
// STRUKTUR: a text is the button template with wrapped rows; an array is
// {layout mode, arrangement switches, template, button height}.  Layout
// mode 0 creates nothing (keys only), > 0 creates and arranges the
// container's children, -1 creates in wrapped rows, others create and keep
// the template's positions.
//
// Button template: one mask section; the letters "cr" stand for a line
// break (replaced before anything else).  Placeholders, in this order:
//   %Nr        the entry's position as three digits (the first is 003)
//   %1Caption  %2Caption  %Tooltip   the value's literal (a text in quotes)
//   %1Laenge   %2Laenge   %Taste     the number as a 10-character text
//   %Befehl    ":lbClick = {|| oProjekt:aBrowser[<b>]:Befehle(<key>)}"
//   %Gedrueckt "gedrueckt = <key>" or "gedrueckt = oProjekt:aBrowser[<b>]:Befehle(<key>)"
// Texts of the command list go in as literals, so a caption is always
// shown as the text it is and can never become part of an expression:
// templates put the three text placeholders where an expression belongs
// (the default template does).
//
// Registered command list (one per bar, appended to oProjekt:aBefehle):
// {owner kind, browser number, {element or {}, key, command, mode, nil}...}.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::service {

using lang::Value;

// How the bar is built, from the value of STRUKTUR.
struct BarLayout {
  int mode = -1;
  std::string switches = "/M /LINKS=1 /OBEN=0.5";
  std::string buttonTemplate;  // with "cr" already made line breaks
};
BarLayout barLayout(const Value& struktur);

// The default button template for a button height text ("1.5").
std::string defaultButtonTemplate(const std::string& height);

// The mask text of one command: the template with its placeholders filled
// for the entry at the position (3, 4, ...) of the list.  browserNo is
// position 2 of the list; currentBrowser the form's nNrAktBrowser.
std::string commandSection(const std::string& buttonTemplate, const Value& entry, int position,
                           const Value& browserNo, long long currentBrowser);

// Builds the bar in the container oObj of the running form oProjekt.
void Projekt_Befehle(const std::string& cRubrik, const Value& oProjekt, const Value& oObj, const Value& aProjINI,
                     Value& aEle);

// Registers a command list of the private oProjekt without elements.
void Projekt_BefehleNurLoad(Value& aEle);

}  // namespace qx::service
