// The unit of work on the database server (implemented with the
// connection, pg.cpp); declared apart from it, so that the posting runs
// bracket their units without the client library's headers.
#pragma once

#include <cstddef>
#include <string>

namespace qx::server {

// The most records a long run locks or writes in one unit.  A record a
// unit writes stays locked to the unit's commit, and the server keeps each
// such lock in its lock table, which all connections share and which holds
// some thousands at the server's default settings (64 a connection,
// max_locks_per_transaction); a unit that wants more fails whole ("out of
// shared memory").  So a run over more records commits in parts of this
// many, each part made so that a run cut off between parts and started
// again goes on where it stopped.
inline constexpr std::size_t kRecordsPerUnit = 1000;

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
  // The same without waiting for the answers to what the unit sent ahead
  // (a nested unit's savepoint kept or its release sent ahead too): the
  // caller accepts that should the server refuse any of it, the outermost
  // unit is spoiled and commits nothing (the refusal is told at its commit),
  // instead of this unit alone being refused now.  From then on any refusal
  // in the outermost unit spoils it whole.  The outermost unit commits as
  // commit() does.
  bool commitUnanswered(std::string& reason);
  // Is the calling thread inside a unit?
  static bool active();
  // Has the server refused a statement of the calling thread's unit (so
  // that it is spoiled and will be rolled back)?
  static bool spoiled();

 private:
  int level_ = 0;
  bool done_ = false;
  bool unanswered_ = false;
};

// A read snapshot on the database server: every statement the calling
// thread sends through its connections from its start to its end reads
// the tables as they stood at the connection's first statement in it (one
// server transaction per connection, REPEATABLE READ, read-only), so
// every record read stays valid for the snapshot's run: the server engine
// keeps what it read, and a second seek of a key, a record gone to again
// or the record count cost no round trip.  Nothing is written or locked
// inside it: a write, an append or a lock is refused with an error (a
// record about to be locked or written must be read as it is now, not as
// it was when the snapshot began).  Inside a unit of work a snapshot is
// nothing of its own (the unit keeps its reads already); a unit begun
// inside a snapshot is a part of it and may write nothing either.  Its
// end takes nothing back, as it changed nothing.
class Snapshot {
 public:
  Snapshot();
  ~Snapshot();
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  // Is the calling thread inside a snapshot?
  static bool active();

 private:
  Unit* unit_ = nullptr;  // the snapshot's own unit (none inside a unit)
};

}  // namespace qx::server
