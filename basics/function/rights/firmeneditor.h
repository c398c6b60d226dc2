// The company rights editor: the form QXPROJEKT_SPERREN.MSK (run by the
// form controller, by name) with lists of groups and users (SPGR), masks
// (SPKOPF), the commands of the chosen mask with their lock flags (SPPOS)
// and companies (FIRMA).  Every button of the form calls Sperr_Eingabe with
// a command name; the commands on groups, users and companies are in
// firmengruppen.cpp.
//
// Privates of Sperr_Definition for the form and the functions it calls:
// Pc_MaskenArt, Pc_MaskenFArt, Pc_MaskenName, Pc_Seite, Pa_TabBefehle,
// Pa_cDateiAlias (the call), nNrMaskenArt, aBezMaskenArt (the mask kinds of
// the form's HAUPTMASKE/TAB_MASKEN: {letter, name, navigation commands}),
// nStartRecno, okNavigationsBefehle, aKundenText (customer texts of the
// commands, QXPROJEKT_SPERREN.INI, saved to QXPROJEKT_SPERREN.ADM),
// nAnzBefehle.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx {

// Opens the editor without a mask.
lang::Value Sperr();
// Opens the editor on one mask (defaults "M", "M", "KUNDE").  nil when the
// form closed; 0 when the editor could not start (no mask kinds).
lang::Value Sperr_Definition(const lang::Value& art = {}, const lang::Value& fart = {}, const lang::Value& name = {},
                             const lang::Value& page = {}, const lang::Value& commands = {},
                             const lang::Value& alias = {});
// Runs one command of the form; 0 when refused or aborted, nil when it ran.
lang::Value Sperr_Eingabe(std::string_view command, long long activeList, long long resetList);
// The text shown for the current SPPOS row: the customer text, else its
// caption, else its command.
std::string Sperr_KundenText();

// Starts the program's own executable for the test start; the default
// starts it without waiting.  Tests install their own (nullptr: default).
using ProgramStart = std::function<bool(const std::vector<std::string>& args)>;
void setProgramStart(ProgramStart start);

}  // namespace qx
