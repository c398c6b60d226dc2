// Activation of the company rights: the company rights tables (QXSP_K masks
// under alias SPKOPF, QXSP_P commands under SPPOS, QXSP_GR groups and users
// under SPGR, the company table under FIRMA) become one rights file per
// company and group or user (QXSPERREN_FIRMA<n>_GRUPPE_<g>.SRR,
// QXSPERREN_FIRMA<n>_USER_<u>.SRR, see rechte_datei.h) in the directory
// Sperr_GetDir gives, read by the login.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// The company number of the current FIRMA record: its record number right-
// aligned in 2 characters (" 1" .. "99"); "" (after a message) when the
// number does not fit in 2 characters.
std::string Sperr_Firma();

// Writes the rights files.  "ExportAenderungen": without a question and only
// for groups and users with a change mark; any other action asks first
// (message mask "EINGABE RICHTIG", "J" goes on) and writes for all.  0 when
// declined, else nil.  The four tables must be open under their aliases.
lang::Value Sperr_Aktivieren(std::string_view action);

namespace rights {

// The lock level of a command row: "1", "2", "3" or "" (no lock).
std::string lockLevel(std::string_view gesperrt, std::string_view nursicht, std::string_view unsicht);
// One entry of a mask line: {"<command>","<level>"}, in single quotes when
// the command holds a double quote.
std::string lockEntry(std::string_view command, std::string_view level);

}  // namespace rights

}  // namespace qx
