// The rights lookup: the classic rights table of the logged-in clerk's group
// (QXUSER.SRR, loaded at the first question) and the company rights files
// of the clerk (loaded at login), and the companions that ask about whole
// things.  Passw_Sperre itself is declared in rechte_services.h.
//
// CP_TAB_SPERREN holds the table as an INI array.  A question looks its lock
// list up through a per-thread index of the table's lines (section and key
// to line), built when a table is first asked and checked against the table
// at every question: a replaced table or section, or a section whose line
// count changed, is indexed again, and a found line must still hold the text
// it was indexed with.  So editors may change the table in place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// Does the clerk's rights table hold a non-empty lock list for the thing?
bool Passw_UserSperren(std::string_view kind, std::string_view subKind, std::string_view thing);
// The value under "<thing> [S1] <group>": non-empty when the thing has
// condition-dependent lock variants.
Value Passw_PruefSonderSperre(std::string_view kind, std::string_view subKind, std::string_view thing);
// The variant n (1, 2, ...) whose value matches the condition now, else 0.
// The condition must name a field of the work area whose alias is the thing
// name (FIELD or ALIAS->FIELD); rights files are never run as code, so any
// other condition selects no variant.
int Passw_NrSonderSperre(std::string_view kind, std::string_view subKind, std::string_view thing);

// The directory of the company rights files (the company's data directory).
std::string Sperr_GetDir();
// The clerk's company rights table: the clerk's file, else the group's,
// else the classic file of that directory; an empty array when none has
// content or the clerk number is empty.
Value Sperr_GetTab(std::string_view clerk);
// The answer of the company rights table (loaded when missing).
std::string Sperr_Read(std::string_view kind, std::string_view subKind, std::string_view thing, const Value& item,
                       int argCount = 5);

namespace rights {

// Damaged rights files fail closed.  A table read from a rights file that
// is there but cannot be read whole (rechte_datei.h, readRightsFileChecked)
// is marked; every question on a marked table answers as the lock list
// {{"**","1"}} does (everything locked but Esc and F10), for every group
// but "A", so an administrator can still repair it.  The file is named in
// the error log at each load and to the clerk once per instance.  A blank
// group likewise has no rights: every question answers so.
//
// Marks the table as read from the damaged file at the path (and says so).
void markDamaged(const Value& table, const std::string& path);
// The damaged file a table was read from; nullopt for a sound table.
std::optional<std::string> damagedFileOf(const Value& table);
// The rights file's table, marked when the file is damaged.
Value readRightsTable(std::string_view path);

// Are the company rights tables in use (the catalogue gives QXSP_P an ALIAS)?
bool companyTablesInUse();
// The decision on one lock list for a normalised item: " " or the lock kind.
std::string decide(const Value& list, std::string_view item);
// The item as compared: without trailing blanks, upper case when it holds
// "(" (kind "M" keeps it as given).
std::string normalisedItem(std::string_view kind, const std::string& item);
// The lock list of the key in section "MASKE-<kind>-<subKind>" of the table,
// through the per-thread index (nil when absent or no literal).
Value lockList(const Value& table, std::string_view kind, std::string_view subKind, std::string_view key);

}  // namespace rights

}  // namespace qx
