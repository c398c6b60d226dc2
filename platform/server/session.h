// A clerk's session with the database server: the connections through
// which work areas open, create and lock the company's tables.
//
// Tables are found by path, as the catalogue names them: the folder of the
// path is a schema on the server (schemaOf), the file's base name the
// table in it (tableOf, both in names.h).  So the tables of two companies (two folders) never
// meet, and a path names the same server table on every machine.
//
// libpq connections are not shared between threads: each thread that opens
// a table gets a connection of its own, one for every schema: its work
// areas name their tables with their schema, so the writes of one unit of
// work (pg.h) to tables of several folders are one server transaction.  All of them carry
// the session's clerk and program instance, so the server's activity views
// name who holds a lock.  A work area keeps its connection alive while it
// is open, also after the session was disconnected.
#pragma once

#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/server/cursor.h"
#include "platform/server/names.h"
#include "platform/server/pg.h"
#include "platform/server/server_table.h"
#include "platform/table/server_data.h"

namespace qx::server {

class ServerSession {
 public:
  // Connects (the first connection, to the server's default schema):
  // throws TableError(Open) with the server's message when refused.
  explicit ServerSession(ConnectSettings s);
  ~ServerSession();
  ServerSession(const ServerSession&) = delete;
  ServerSession& operator=(const ServerSession&) = delete;

  const ConnectSettings& settings() const { return settings_; }
  bool connected() const;
  // Drops the session's connections (open work areas keep theirs).
  void disconnect();
  // The first connection (queries that name no table).
  PgConnection& main();

  // The calling thread's connection with the schema of a path's folder as
  // its search path (the schema is made when missing), for statements that
  // name tables without their schema.
  std::shared_ptr<PgConnection> connectionFor(std::string_view path);
  // The calling thread's connection as it is (the one connectionFor gives).
  std::shared_ptr<PgConnection> threadConnection(std::string_view path);

  // Opens a table by path for a work area; shared false: exclusively
  // (nullptr when another session has the table open, or when the table is
  // open exclusively elsewhere).
  std::unique_ptr<table::ServerData> open(std::string_view path, bool shared, bool readOnly);
  // Creates a table by path (replacing one of that name) with its orders.
  void create(std::string_view path, const table::Structure& s, const std::vector<OrderDef>& orders = {});
  bool exists(std::string_view path);
  // The change stamp of a table by path (ServerTable::changedAt); nullopt
  // when it is not on the server or keeps none.
  std::optional<std::int64_t> changed(std::string_view path);
  std::optional<ServerTable::Stamp> changeStamp(std::string_view path);

 private:
  ConnectSettings settings_;
  mutable std::mutex m_;
  std::unique_ptr<PgConnection> main_;
  std::map<std::thread::id, std::shared_ptr<PgConnection>> conns_;
  // The side connection's reader for the work areas of tables opened
  // alone (ServerTable::willWalk), made at the first such open.
  std::shared_ptr<SideReader> side_;
  std::shared_ptr<SideReader> sideReader();
};

// Makes work areas of the server engines open their tables through this
// session (nullptr: through none; opening then fails with an open error).
void installOpener(std::shared_ptr<ServerSession> session);

}  // namespace qx::server
