// The five e-mail commands of the monitor.  They only queue a request
// {account (upper case), mode, argument array, company} for the mail task of
// the account's priority; the mail task does the fetching and sending.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::fibu::befehle {

// Is the daily mail lock window [start, end] (HH:MM:SS texts) closed at
// `now`?  An empty start never locks; end < start spans midnight.
bool emailGesperrt(const std::string& start, const std::string& ende, const std::string& now);

// Appends the request to queue 2 of aEmail[prio] under the monitor's lock,
// making the queue when that priority has none yet.  False without monitor.
bool emailEinreihen(int prioritaet, const lang::Value& eintrag);

// PRIORITAET of the account's section in aUserDBI; 1 when missing or out of range.
int emailPrioritaet(const std::string& konto);

}  // namespace qx::fibu::befehle
