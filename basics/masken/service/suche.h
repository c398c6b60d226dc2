// Search input with history: a search mask runs with a per-mask, per-clerk
// history store (<temp><mask without extension>_<clerk>.SUCHE, INI text in
// the INI table or a file):
//   PARAMETER      FOCUS = the field of the last accepted search
//   SUCHE          <field> = the field's current input (bound by INI=)
//   HISTORIE       <field> = earlier inputs, newest first
//   LETZTE-EINGABE <field> = the input last handed to a FUNCT command
// The fields call QxProjekt_Suche_Eingabe_Wahl with a command word
// (VORBELEG, INDEX, FUNCT, GOTO, FTEXT, ENDE, F7, SET).  The F7 choice list
// offers the field's history: each choice sets cInhalt from a private copy
// of the list by its position, so an entry (typed by a clerk) is only ever
// a value, never part of the choice's code.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::service {

using lang::Value;

// The history store's name for a mask file and the clerk.
std::string searchStoreName(const std::string& cMSK);

// The history after an accepted input: the input, then the earlier entries
// that differ from it exactly, at most keep + 1 entries in all.
Value newHistory(const std::string& input, const Value& old, long long keep);

// The choice mask of F7 (without its first line, the form's name).
std::string choiceMaskText(const std::string& field, long long count);

Value QxProjekt_Suche_Eingabe(const std::string& cMSK, const std::string& cAlias, bool okMsk,
                              const std::string& cGetFeld, Value* lxFind);
Value QxProjekt_Suche_Eingabe_Wahl(const std::string& cPara, const std::string& cFeld, const Value& xWert,
                                   const Value& xWert2, const Value& xWert3);

}  // namespace qx::service
