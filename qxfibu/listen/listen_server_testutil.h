// The server copy of the demo (ServerKopie) with the count of the
// transactions its database saw during a step (the round trips its programs
// sent are ServerKopie::gesendet's): a read made outside a unit
// or a read snapshot is a transaction of its own, so a run that reads row by
// row shows about one a row, a run that reads in sets a few.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "qxfibu/common/server_firma_testutil.h"

namespace qx::fibu::test {

class ServerTransaktionen : public ServerKopie {
 protected:
  // The transactions (committed and rolled back) of the test's database
  // while f ran: its programs' sessions are awaited first (their
  // statistics reach the server when they end; at most 30 s), the test's
  // own look is not counted.  The server's own maintenance (autovacuum and
  // autoanalyze of the tables a run filled) makes transactions in the same
  // database whenever it sees fit, more often the longer a run takes (under
  // a checker, beside many tests): a step during which such work ran is
  // made again (f must be a run that can be repeated), at most three times,
  // and the least count taken, since the maintenance only ever adds.
  template <class F>
  long long transaktionen(F f) {
    long long wenigste = -1;
    for (int versuch = 0; versuch < 3; ++versuch) {
      const long long pflegeVorher = gepflegt();
      const long long vorher = gezaehlt();
      f();
      const long long n = gezaehlt() - vorher;
      wenigste = wenigste < 0 ? n : std::min(wenigste, n);
      if (pflegeVorher % 1000 == 0 && gepflegt() == pflegeVorher) break;
    }
    return wenigste;
  }

 private:
  // (the test's programs' sessions ended, at most 30 s)
  void abwarten(server::PgConnection& admin) {
    for (int i = 0; i < 1500; ++i) {
      const server::PgResult r = admin.exec(
          "SELECT count(*) FROM pg_stat_activity WHERE datname = $1 AND application_name LIKE 'qx %' AND pid <> pg_backend_pid()",
          {{database_}},
          "sessions");
      if (r.rows() == 1 && std::string(r.get(0, 0)) == "0") break;
      ::usleep(20000);
    }
  }
  // A session leaves the list of sessions a moment before its last
  // statistics reach the server: a count is taken once it has stood still
  // for two looks a twentieth of a second apart (at most two seconds).
  template <class L>
  static long long stehend(L lesen) {
    long long n = lesen();
    for (int i = 0, gleich = 0; i < 40 && gleich < 2; ++i) {
      ::usleep(50000);
      const long long m = lesen();
      gleich = m == n ? gleich + 1 : 0;
      n = m;
    }
    return n;
  }
  long long gezaehlt() {
    server::PgConnection admin(settings_);
    abwarten(admin);
    return stehend([&] {
      const server::PgResult r = admin.exec(
          "SELECT pg_stat_get_db_xact_commit(oid) + pg_stat_get_db_xact_rollback(oid) FROM pg_database WHERE datname = $1",
          {{database_}}, "transactions");
      return r.rows() == 1 ? std::atoll(std::string(r.get(0, 0)).c_str()) : -1;
    });
  }
  // The server's maintenance runs in the test's database so far: the
  // autovacuum and autoanalyze passes of its tables (system tables
  // included) times 1000, plus the maintenance workers at work in it now
  // (a step that begins beside one counts as disturbed).
  long long gepflegt() {
    server::ConnectSettings in = settings_;
    in.database = database_;
    server::PgConnection admin(in);
    const server::PgResult r = admin.exec(
        "SELECT ((SELECT COALESCE(sum(autovacuum_count + autoanalyze_count), 0) FROM pg_stat_all_tables) * 1000 + "
        "(SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
        "backend_type = 'autovacuum worker'))::text",
        "maintenance");
    return r.rows() == 1 ? std::atoll(std::string(r.get(0, 0)).c_str()) : -1;
  }
};

}  // namespace qx::fibu::test
