#pragma once
// Where the company keeps its period tables.  A company on the database
// server has them there (the register INFO is served by the server), and
// the period folders may still hold stale copies from before the switch, or
// no table files at all: the checks then never look at a folder's files,
// they ask the server.
#include <string>

namespace qx::fibu {

// Is the register, and so every period table, on the database server?
bool amServer();
// The engine period tables open with: the register's server engine, else
// the folder engine "DBFNTX".
std::string periodenEngine();
// Does the period table exist (on the server: as a server table)?
bool vorhanden(const std::string& datei);
// The same with the register's place given (for a register open under
// another alias): `server` asks the server, else the folder's file.
bool vorhanden(const std::string& datei, bool server);

}  // namespace qx::fibu
