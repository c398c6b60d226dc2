// The login of a clerk into a program instance (qxp1) and the hand-over of
// a logged-in clerk to a further instance started for him.
//
// Hand-over proof: the starting instance calls Passw_Uebergabe, which makes
// a one-time file "qxuebergabe-<id>" (id: 32 random hex digits) in the
// account's private runtime folder (else the temp folder), created
// exclusively with mode 0600, holding:
//   QXUEB1 LF <random token> LF P=<record number> LF PS=<clerk number> LF
//   GRUPPE=<group> LF
// and adds "/UEB=<id>" to the new instance's command line beside /P=, /PS=
// and /GRUPPE=.  The new instance's login takes the file (owner, mode 0600,
// no link, at most kUebergabeMaxAge old), removes it, and honours the three
// switches only when they equal the values the proof holds.
//
// An inactive clerk (logical field inaktiv true) is refused on every path:
// the hand-over, the account mapping of /U=1, the Windows logon and the
// password.  A clerk whose group is blank in a table that has the field
// gruppe gets the group "" (no rights: the lookup locks every item for it);
// only a table without the field makes every clerk "A".
//
// The password form (QXPASSWORT.MSK, else the classic mask "PASSWORT") binds
// the privates c_passwort and cLogin and leaves the last key in n_lkey.  It
// is run through the installed password prompt; the default one runs the
// form controller QXPROJEKT or the classic mask QXEMASK by name (both belong
// to the form layers above this folder) and, while neither exists, leaves
// n_lkey at 0, which ends the login like Esc.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

inline constexpr std::chrono::seconds kUebergabeMaxAge{120};

// Refused attempts of a login (a wrong password or login name, an inactive
// clerk) are each written to the error log QXERROR.LOG, without the
// password, and each costs a wait on the runtime's clock before the form is
// shown again: loginDelay of the number of refusals since the company's
// last login that succeeded.  The count is kept for all instances in the
// file kRefusalFile of the company's data directory (decimal digits;
// changed under a write lock of byte 0); a login that succeeds sets it to 0.
inline constexpr std::chrono::milliseconds kLoginDelayMax{30000};
inline constexpr const char* kRefusalFile = "QXANMELDUNG.ZAE";
// 1 s after the first refusal, doubled after each further one, at most
// kLoginDelayMax; 0 for no refusal.
std::chrono::milliseconds loginDelay(int refusedAttempts);

// Logs a clerk in: 0 logged in, 1 the clerk left the prompt with Esc.
int qxp1(const lang::Value& recordNumber = {}, const lang::Value& maskParameter = {});

// Makes the hand-over proof for a new instance and returns the switch
// "/UEB=<id>" to add to its command line; "" when it could not be made.
std::string Passw_Uebergabe(std::string_view recordNumber, std::string_view clerk, std::string_view group);

// Takes the hand-over proof named by its id (the part after "/UEB=") and
// tells whether it was made for this clerk number; the proof is used up
// whenever it is found.  Another program of the same account on the same
// computer (the socket server) proves a clerk's logon with it.
bool Passw_UebergabeFuer(std::string_view id, std::string_view clerk);

// Runs the password form once (see above).
using PasswordPrompt = std::function<void(const lang::Value& maskParameter)>;
// Installs a prompt (nullptr: the default one again).
void setPasswordPrompt(PasswordPrompt prompt);

}  // namespace qx
