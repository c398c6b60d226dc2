// Locks that keep clerks away from data.
//
// Period lock per clerk: the file QXSB_ALLE_<company>.INFO in the rights
// directory ([QXPW] DIR of the company INI; QXSB_ALLE.INFO there is the
// installation's default while the company has none), section SPERRE, key =
// clerk number, "X" = barred from booking.  The file is read afresh at every
// question (an administrator's change counts at once, in every instance)
// and read literally (nothing in it is evaluated); a change re-reads it under
// the lock of its lock file and replaces it whole through a temporary file
// and a rename, so two administrators never undo each other.
//
// Group lock per record: GRP_SPERRE of an account or company, TEXT7 of a
// cost centre, holds the letters of the rights groups locked out, or "*"
// for all; the administrator group "A" and a clerk without a group are
// never locked out.
#pragma once

#include <string>
#include <string_view>

namespace qx::fibu {

// "X", " ", or "" when the clerk has no key (clerk "" = cp_sbnr).
std::string GetPeriodenSperre(std::string_view sbnr = {});
// Mode 0: the value for the clerk of the users table's current record (PW);
// other modes flip it and write the file, answer "".
std::string SetPeriodenSperre(int mode);

// May the logged-in clerk (CP_SBGruppe) use the current record of the alias?
bool qxkontopruef(std::string_view alias);
// The lock text after toggling the group (mode 1: "*") in the content.
std::string toggleGruppe(std::string_view inhalt, std::string gruppe);

}  // namespace qx::fibu
