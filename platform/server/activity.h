// Who works on the server: the lock and activity views read for the lock
// owner, the connected clerks and the tables each has open.
//
// Every connection of the system is named "qx <clerk> <instance>" (pg.h);
// an open table holds its use lock, a locked record its record lock, both
// keyed by the table's lock key (ServerTable::lockKeyOf).  Management
// connections are named with the instance "mg" and count as no clerk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/server/pg.h"

namespace qx::server {

struct ClerkSession {
  std::string clerk;
  std::string instance;
  int pid = 0;
};

// The instance name of management connections.
inline constexpr const char* kManagementInstance = "mg";

// The session holding the lock of record recno of the table a path names;
// nullopt when nobody holds it.
std::optional<ClerkSession> lockOwner(PgConnection& c, std::string_view path, std::uint32_t recno);
// The clerks' sessions connected to the server's database, in the order
// they connected (management connections left out).
std::vector<ClerkSession> connectedClerks(PgConnection& c);
// The tables the sessions of a clerk have open (each once, by name).
std::vector<std::string> openTables(PgConnection& c, std::string_view clerk);

}  // namespace qx::server
