// The monitor's settings texts (accounts, plans, socket servers, the
// monitor-wide file) as the administration edits them: a template section
// DEFAULT, names compared in upper case, and a write that keeps what other
// instances stored meanwhile.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::monitor::einstellungstext {

using lang::Value;

// A copy of the INI array that shares no section with it.
Value kopie(const Value& ini);
// Inserts an empty section DEFAULT at the front when none is named exactly
// so; true when it did.
bool defaultVorne(Value& ini);
// The 1-based position of the first section whose upper-case name equals
// the name in upper case without trailing blanks; 0 when there is none.
std::size_t finde(const Value& ini, const std::string& name);
// Whether a name may become a section, key or file name: none of
// / \ ' " < > : ; | in it.
bool nameZulaessig(const std::string& name);
// The section name at the position ("" beyond the list).
std::string name(const Value& ini, std::size_t pos);
// The text read back from QXMO_DBI (an empty array when absent).
Value lesen(const std::string& datei);

// Stores the edited array under the file name, applying only what changed
// from the array as loaded: sections added, removed or with lines changed,
// and within a changed section only the keys that differ.  The stored text
// is read again under the record's lock, so keys and sections changed by
// another instance since the load stay.  Returns the text as stored.
Value schreibeAenderungen(const std::string& datei, const Value& geladen, const Value& neu);

// Appends rows to the work table ZWIPOS until it holds n rows.
void zwiposZeilen(std::size_t n);
// The record number of the cursor row of ZWIPOS (0 without the table or at
// its end).
std::size_t zwiposZeile();

// The list dialogs of the settings editors, one ZWIPOS row per entry of
// the list in the private variable `liste` (entries {name, ...}).
// Runs the mask over ZWIPOS (opened and closed again when no ZWIPOS is
// open), the cursor on the first row; the name of the cursor row's entry
// in choice mode unless the dialog ended with Esc, else "".
std::string listeLaufen(const char* maske, const char* liste, bool wahl);
// The closing action: in choice mode (ptfWahl) the entry DEFAULT is refused
// with the message, else the dialog ends.
void listeEnde(const char* liste, const std::string& meldungDefault);
// Removes the cursor row's entry after the question (any answer but No);
// DEFAULT is refused with the message.
void listeLoeschen(const char* liste, const std::string& meldungDefault, const std::string& frage);
// Ends the running form (oProjekt:ende).
void formEnde();

}  // namespace qx::monitor::einstellungstext
