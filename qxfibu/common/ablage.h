#pragma once
// Where the company keeps its period tables.  A company on the database
// server has them there (the register INFO is served by the server), and
// the period folders may still hold stale copies from before the switch, or
// no table files at all: the checks then never look at a folder's files,
// they ask the server.
#include <string>

#include "platform/lang/value.h"

namespace qx::table {
class WorkArea;
}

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

// Where a company whose tables a list reads keeps them: the open company
// as its register says (amServer), another one (a company of a
// consolidation, by its folder) as its own settings say, the server switch
// and server of its folder's QXFIRMA.INI.  A company on the server is read
// there, through its own server (a folder file of it may be stale); a
// refused connection raises the server's message, it never falls back to
// the folder.
class FirmenAblage {
 public:
  // eigene: the folder is the open company's.
  FirmenAblage(const std::string& firmenDir, bool eigene);
  bool server() const { return server_; }
  bool vorhanden(const std::string& datei) const;
  // The table opened shared and read-only in a new area under the alias;
  // nullptr when it cannot be opened.
  table::WorkArea* oeffnen(const std::string& datei, const std::string& alias) const;

 private:
  bool eigene_ = true;
  bool server_ = false;
  lang::Value ini_;
};

}  // namespace qx::fibu
