// User and group administration: the clerks of the user table QXPW and the
// groups of the classic rights file, in the search list of users
// "S-UP PW MITARB" (classic masks and lists are installation data; they
// bind the privates below and call these functions by name).
//
// Privates: c_pw (Passw_Verwaltung: the administrator's password of mask
// "PASSWORT1"), aGrNamen (the group list while the administration runs),
// cGrKode/cGrName/cGrKopie (Passw_Gr: a new group, mask "S-UP PW GRUPPE"),
// cPasswortNeu (Passw_MitA: the password entry of the user mask
// "S-UP PW MITA", 20 blanks; the mask never shows the stored password, and
// only the stored form of what is typed there is written).
//
// Group changes are made in the rights file under its lock: the file is
// read again, the group list changed there and written back, so changes of
// another administrator meanwhile are kept.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Runs the administration; true.
bool Passw_Verwaltung();
// A key function of the user list (28 new, -1 change, -4 delete, -5 other
// group, -6 special locks); 9.
int Passw_MitA(int nTaste);
// The group functions (see the modes in the .cpp); a text or a number.
lang::Value Passw_Gr(int nArt);
// F7 in a user-number field: lets the user pick a clerk into the variable
// (default "cUser"); 0.
int Passw_NSb(std::string_view variable = "cUser");
// Is the current record of PW visible in user lists?
bool PW_Filter();

}  // namespace qx
