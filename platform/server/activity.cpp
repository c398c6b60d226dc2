/*
 * Answers come straight from PostgreSQL's pg_locks and pg_stat_activity views; nothing is cached,
 * so each is a snapshot that may be outdated on return. A session's application_name carries clerk
 * and instance, and one parser splits it for both the lock owner and the clerk list. The
 * open-tables lookup builds on that list: the clerk's pids select use locks, whose keys are
 * matched against the names in each schema's catalogue.
 */
#include "platform/server/activity.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/server/server_table.h"
#include "platform/server/session.h"

namespace qx::server {

namespace {

// "qx <clerk> <instance>" -> clerk, instance; nullopt for other names.
std::optional<ClerkSession> parse(std::string_view app, int pid) {
  if (app.substr(0, 3) != "qx ") return std::nullopt;
  app.remove_prefix(3);
  // The last space splits, so a clerk's name may hold spaces but an instance may not: "qx Kasse
  // Nord 2" gives clerk "Kasse Nord" and instance "2".
  const std::size_t sp = app.rfind(' ');
  if (sp == std::string_view::npos) return std::nullopt;
  ClerkSession s;
  s.clerk = std::string(app.substr(0, sp));
  s.instance = std::string(app.substr(sp + 1));
  s.pid = pid;
  return s;
}

}  // namespace

std::optional<ClerkSession> lockOwner(PgConnection& c, std::string_view path, std::uint32_t recno) {
  const std::int32_t key = ServerTable::lockKeyOf(schemaOf(path), tableOf(path));
  // pg_locks covers the whole cluster, hence the database test; objsubid 2 marks advisory locks
  // taken with two integer keys. The record number goes through bigint because 3000000000, valid
  // in 32 unsigned bits, would overflow integer.
  PgResult r = c.exec(
      "SELECT a.application_name, a.pid FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
      "WHERE l.locktype = 'advisory' AND l.granted AND l.mode = 'ExclusiveLock' AND l.objsubid = 2 "
      "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
      "AND l.classid = $1::integer::oid AND l.objid = $2::bigint::oid ORDER BY a.backend_start LIMIT 1",
      {{std::to_string(key)}, {std::to_string(recno)}}, "LOCK OWNER " + tableOf(path));
  if (!r.rows()) return std::nullopt;
  // A holder whose name does not parse also gives nullopt.
  return parse(r.get(0, 0), std::atoi(std::string(r.get(0, 1)).c_str()));
}

std::vector<ClerkSession> connectedClerks(PgConnection& c) {
  PgResult r = c.exec(
      "SELECT application_name, pid FROM pg_stat_activity WHERE datname = current_database() "
      "AND application_name LIKE 'qx %' ORDER BY backend_start, pid",
      "USERS");
  std::vector<ClerkSession> out;
  for (int i = 0; i < r.rows(); ++i) {
    auto s = parse(r.get(i, 0), std::atoi(std::string(r.get(i, 1)).c_str()));
    // LIKE 'qx %' also admits a name such as "qx abc", which has no instance and fails to parse.
    if (s && s->instance != kManagementInstance) out.push_back(*s);
  }
  return out;
}

std::vector<std::string> openTables(PgConnection& c, std::string_view clerk) {
  std::vector<int> pids;
  for (const ClerkSession& s : connectedClerks(c))
    if (s.clerk == clerk) pids.push_back(s.pid);
  std::vector<std::string> out;
  if (pids.empty()) return out;
  std::string pidList = "{";
  for (std::size_t i = 0; i < pids.size(); ++i) pidList += (i ? "," : "") + std::to_string(pids[i]);
  pidList += "}";
  // The use locks (key 2 = -1, as an oid 4294967295) of the clerk's sessions.
  PgResult locks = c.exec(
      "SELECT DISTINCT l.classid::bigint FROM pg_locks l WHERE l.locktype = 'advisory' AND l.granted "
      "AND l.objsubid = 2 AND l.objid = 4294967295::oid AND l.pid = ANY($1::integer[])",
      {{pidList}}, "OPEN TABLES");
  if (!locks.rows()) return out;
  std::vector<long long> keys;
  for (int i = 0; i < locks.rows(); ++i) keys.push_back(std::atoll(std::string(locks.get(i, 0)).c_str()));
  // Lock keys back to names: every schema's catalogue of tables.
  PgResult schemas = c.exec(
      "SELECT table_schema FROM information_schema.tables WHERE table_name = 'qx_tables' ORDER BY 1", "OPEN TABLES");
  for (int i = 0; i < schemas.rows(); ++i) {
    const std::string schema(schemas.get(i, 0));
    PgResult tabs = c.exec("SELECT tab FROM " + c.identifier(schema) + ".qx_tables ORDER BY tab", "OPEN TABLES");
    for (int t = 0; t < tabs.rows(); ++t) {
      const std::string tab(tabs.get(t, 0));
      // Names are compared without their schema, so a name matched in two schemas is listed once.
      if (std::find(keys.begin(), keys.end(), ServerTable::lockKeyOf(schema, tab)) != keys.end() &&
          std::find(out.begin(), out.end(), tab) == out.end())
        out.push_back(tab);
    }
  }
  return out;
}

}  // namespace qx::server
