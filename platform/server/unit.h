// The unit of work on the database server (implemented with the
// connection, pg.cpp); declared apart from it, so that the posting runs
// bracket their units without the client library's headers.
#pragma once

#include <string>

namespace qx::server {

// A unit of work on the database server: every statement the calling
// thread sends through its connections from the unit's start to its end
// goes into one server transaction per connection, begun at the
// connection's first statement in the unit and committed by commit() of the
// outermost unit; a kill or a lost connection before that commit leaves
// nothing of the unit on the server, after it everything.  A unit inside
// another is a savepoint of it: its commit keeps its statements for the
// outer unit's commit, its end without commit takes back its own
// statements only.  A unit left without commit() (a refusal, an
// exception) is rolled back.  A statement refused inside a unit spoils it:
// every further statement of it is refused without being sent, and its end
// rolls it back (to its savepoint), so no part of it reaches a commit.
// Units are the calling thread's; a thread without one sends every
// statement on its own, as before.  A session's work areas of one thread
// share one connection (session.h), so a unit over tables of several
// folders is one transaction.
class Unit {
 public:
  Unit();
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  // Commits the unit (the outermost: every connection's transaction, in the
  // order they began); false with the reason when a commit failed or the
  // unit was spoiled, and then nothing of it stays.
  bool commit(std::string& reason);
  // Is the calling thread inside a unit?
  static bool active();

 private:
  int level_ = 0;
  bool done_ = false;
};

}  // namespace qx::server
