// Two copies of the demo company for the tests of a company on the database
// server: the first left on its folder (NTX), the second on the tests'
// throwaway server (one database per test, copied from the cluster's
// template database of the uploaded demo, see demoVorlage) and switched to
// it by its company INI.  `aufServer` runs steps with drive R: on the server copy,
// `beide` runs the same texts on both, `ohneDateien` removes a copy's table
// files from folders, so that only the server holds the tables.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/server/pg_testcluster.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {

// The round trips a program counted into the file QX_TEST_ROUND_TRIPS
// names: its last line's (-1 when there is none).
inline long long rundreisen(const std::filesystem::path& datei) {
  std::ifstream in(datei);
  long long a = -1;
  for (long long x, y; in >> x >> y;) a = x;
  return a;
}

class ServerKopie : public FibuDemo {
 protected:
  void SetUp() override {
    FibuDemo::SetUp();
    ntx_ = dir_.path();
    settings_ = cluster();
    ASSERT_FALSE(settings_.port.empty()) << "no test cluster";
    static int n = 0;
    database_ = "kopie_" + std::to_string(::getpid()) + "_" + std::to_string(n++);
    kopieren(srv_.path());
    // The uploaded demo is the cluster's template database: the test's own
    // database is a copy of it (a file copy on the server, far quicker than
    // uploading the tables again), dropped at the end.
    const std::string vorlage = demoVorlage();
    ASSERT_FALSE(vorlage.empty());
    server::PgConnection admin(settings_);
    admin.exec("CREATE DATABASE " + database_ + " TEMPLATE " + vorlage, "test database");
    schalter("ON");
  }
  // The server the copy goes to: the tests' cluster (a test that restarts
  // its server has one of its own).
  virtual server::ConnectSettings cluster() { return server::testing::clusterSettings(); }
  // A killed clerk's server session lives on until its backend notices the
  // closed connection (under load that can take a while), and holds its
  // locks and its open transaction meanwhile: the next run would find the
  // tables in use.  So before each run: wait (at most 30 s) until no session
  // of the test's database belongs to a program that no longer runs (the
  // program's process id is the last word of the session's name).
  void vorLauf() override {
    if (database_.empty()) return;
    try {
      server::PgConnection admin(settings_);
      for (int i = 0; i < 1500; ++i) {
        server::PgResult r = admin.exec(
            "SELECT application_name FROM pg_stat_activity WHERE datname = $1 AND application_name LIKE 'qx %'",
            {{database_}}, "sessions");
        bool tote = false;
        for (int z = 0; z < r.rows() && !tote; ++z) {
          const std::string name(r.get(z, 0));
          const std::string pid = name.substr(name.find_last_of(' ') + 1);
          if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
          tote = ::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH;
        }
        if (!tote) return;
        ::usleep(20000);
      }
    } catch (...) {
    }
  }
  void TearDown() override {
    try {
      server::PgConnection admin(settings_);
      admin.exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)", "test database");
      if (!stand_.empty()) admin.exec("DROP DATABASE IF EXISTS " + stand_ + " WITH (FORCE)", "snapshot");
    } catch (...) {
    }
  }

  // Keeps the server copy as it stands now, for standZurueck() to put back
  // before each run of a kill trial: its database as a database of its own
  // (dropped at the end), its QX5 folder beside it (the period folders keep
  // the units' intent files, the company folder the logs).
  void standMerken() {
    stand_ = database_ + "_stand";
    server::PgConnection admin(settings_);
    admin.exec("DROP DATABASE IF EXISTS " + stand_ + " WITH (FORCE)", "snapshot");
    admin.exec("CREATE DATABASE " + stand_ + " TEMPLATE " + database_, "snapshot");
    const std::filesystem::path vorlage = std::filesystem::path(srv_.path()) / "VORLAGE";
    std::filesystem::remove_all(vorlage);
    std::filesystem::copy(std::filesystem::path(srv_.path()) / "QX5", vorlage, std::filesystem::copy_options::recursive);
  }
  void standZurueck() {
    server::PgConnection admin(settings_);
    admin.exec("DROP DATABASE " + database_ + " WITH (FORCE)", "test database");
    admin.exec("CREATE DATABASE " + database_ + " TEMPLATE " + stand_, "test database");
    const std::filesystem::path ordner = std::filesystem::path(srv_.path()) / "QX5";
    std::filesystem::remove_all(ordner);
    std::filesystem::copy(std::filesystem::path(srv_.path()) / "VORLAGE", ordner, std::filesystem::copy_options::recursive);
  }
  // The round trips and statements the programs that f runs sent the
  // server, summed over the lines "<trips> <statements>" each program adds
  // at its end to the file QX_TEST_ROUND_TRIPS names (in the server copy's
  // folder, removed afterwards); -1 when none was noted.
  struct Gesendet {
    long long fahrten = -1, anweisungen = -1;
  };
  template <class F>
  Gesendet gesendet(F f) {
    const std::string datei = srv_.path() + "/gesendet.txt";
    std::filesystem::remove(datei);
    env_.set("QX_TEST_ROUND_TRIPS", datei);
    f();
    env_.set("QX_TEST_ROUND_TRIPS", "");
    Gesendet g;
    std::ifstream in(datei);
    for (long long t = 0, a = 0; in >> t >> a;) {
      g.fahrten = std::max(g.fahrten, 0LL) + t;
      g.anweisungen = std::max(g.anweisungen, 0LL) + a;
    }
    std::filesystem::remove(datei);
    return g;
  }

  // The round trips and statements of a run less those of its start (the
  // same program that leaves at once), printed as "<run> of <records>
  // records on the server: <trips> round trips (<x> a record), <n>
  // statements"; the run's round trips.
  long long gemeldet(const std::string& lauf, const Gesendet& start, const Gesendet& g, long long saetze) {
    // (a start that leaves before it reaches the server notes none)
    EXPECT_GT(g.fahrten, 0) << lauf << ": the round trips were not counted";
    const long long fahrten = g.fahrten - std::max(start.fahrten, 0LL),
                    anweisungen = g.anweisungen - std::max(start.anweisungen, 0LL);
    std::printf("%s of %lld records on the server: %lld round trips (%.3f a record), %lld statements\n", lauf.c_str(),
                saetze, fahrten, static_cast<double>(fahrten) / static_cast<double>(std::max(saetze, 1LL)),
                anweisungen);
    return fahrten;
  }

  // The independent recomputation of the server copy's totals
  // (hledgerVergleich) from its tables downloaded by name (QxADSDownload)
  // into a folder of their own: the register, the chart and the periods'
  // journals and totals.  "OK <rows compared>" or the differences; "OK (no
  // hledger)" without hledger.  REQUIRES: drive R: on the server copy.
  std::string hledgerAufServer(const std::vector<std::string>& perioden, Eroeffnung eroeffnung = Eroeffnung::ohne) {
    if (!hledgerDa()) return "OK (no hledger)";
    const std::filesystem::path ziel = std::filesystem::path(srv_.path()) / "HL";
    std::filesystem::remove_all(ziel);
    std::string laden, liste;
    auto holen = [&](const std::string& rel) {
      laden += std::string(laden.empty() ? "" : " + ") + "QxADSDownload('R:\\QX5\\FIRMA1\\" + rel +
               "', 'R:\\HL\\FIRMA1\\" + rel + "')";
    };
    std::filesystem::create_directories(ziel / "FIRMA1");
    holen("QXINFO.DBF");
    holen("QXKTO.DBF");
    for (const std::string& p : perioden) {
      std::filesystem::create_directories(ziel / "FIRMA1" / p);
      holen(p + "\\QXBUCH.DBF");
      holen(p + "\\QXKTOSUM.DBF");
      liste += (liste.empty() ? "" : ",") + p;
    }
    // The records downloaded, or the run's error: a failed download
    // ("Error: ..." in place of the count) is reported as such, not as
    // the tables the check then does not find.
    const auto r = eval({"LTRIM(STR(" + laden + "))"});
    const bool zahl = r.size() == 1 && r[0].size() > 2 && r[0].front() == '"' && r[0].back() == '"' &&
                      r[0].find_first_not_of("0123456789.", 1) == r[0].size() - 1;
    if (!zahl) return "download failed: " + output_;
    return hledgerVergleich((ziel / "FIRMA1").string(), liste, eroeffnung);
  }
  // A session of the test's own (clerk "test", instance 77) on the copy's
  // database, its search path on the period's schema; none (with the
  // failure reported) when that schema is not found once.
  std::unique_ptr<server::PgConnection> periodenSitzung(const std::string& periode = "202403") {
    server::ConnectSettings st = settings_;
    st.database = database_;
    st.clerk = "test";
    st.instance = "77";
    auto c = std::make_unique<server::PgConnection>(st);
    const server::PgResult schema = c->exec(
        "SELECT table_schema FROM information_schema.tables WHERE table_name = 'qx_tables' AND table_schema LIKE $1 "
        "ORDER BY 1",
        {{"%\\_" + periode}}, "schema");
    if (schema.rows() != 1) {
      ADD_FAILURE() << "period " << periode << " has " << schema.rows() << " schemas";
      return nullptr;
    }
    c->exec("SET search_path = " + c->identifier(schema.get(0, 0)), "schema");
    return c;
  }
  // A file of the server copy (below its root), "" when it is not there.
  std::string srvDatei(const std::string& rel) const {
    const std::filesystem::path p = std::filesystem::path(srv_.path()) / rel;
    return std::filesystem::exists(p) ? os::test::readFile(p.string()) : std::string();
  }

  // The server copy's company INI with its server keys, ADS and
  // ADS-RECHTE set to `an`.
  void schalter(const std::string& an) { schalter(srv_.path(), an, database_); }
  // The company INI of the copy below `kopie`, naming the database.
  void schalter(const std::filesystem::path& kopie, const std::string& an, const std::string& datenbank) {
    const std::filesystem::path ini = kopie / "QX5/FIRMA1/QXFIRMA.INI";
    std::string t = os::test::readFile(ini);
    const std::size_t p = t.find("[PARAMETER]\r\n");
    ASSERT_NE(p, std::string::npos) << t;
    // The spreadsheet interpreter's switch stays, so both copies give their
    // reports' workbooks alike; the ADS keys are the server's.
    std::string rest = t.substr(p + 13), behalten;
    for (std::size_t a = 0; a < rest.size();) {
      std::size_t e = rest.find("\r\n", a);
      e = e == std::string::npos ? rest.size() : e + 2;
      const std::string zeile = rest.substr(a, e - a);
      if (zeile.rfind("EXCEL-INTERN", 0) == 0) behalten += zeile;
      a = e;
    }
    t.resize(p);
    t += "[PARAMETER]\r\n" + behalten + "ADS=\"" + an + "\"\r\nADS-RECHTE=\"" + an + "\"\r\nADS-HOST=\"" + settings_.host +
         "\"\r\nADS-PORT=\"" + settings_.port + "\"\r\nADS-DATENBANK=\"" + datenbank + "\"\r\nADS-BENUTZER=\"" +
         settings_.user + "\"\r\nADS-PASSDATEI=\"" + settings_.passFile + "\"\r\n";
    os::test::writeFile(ini, t);
  }
  // A copy of the demo company (the company folder and the main data
  // folder's files) below `ziel`.
  void kopieren(const std::filesystem::path& ziel) {
    std::filesystem::create_directories(ziel / "QX5" / "TEMP");
    std::filesystem::copy(path("QX5/FIRMA1"), ziel / "QX5/FIRMA1", std::filesystem::copy_options::recursive);
    for (const auto& e : std::filesystem::directory_iterator(path("QX5")))
      if (e.is_regular_file()) std::filesystem::copy(e.path(), ziel / "QX5" / e.path().filename());
  }

  // The name of the cluster's template database that holds the demo
  // company uploaded, made when the cluster has none for the current demo
  // and programs; "" (with the failure reported) when it cannot be made.
  // The name carries a stamp of the demo's files and of the programs that
  // upload them, so that remade demo tables get a template of their own.
  // Test programs running side by side on one cluster take turns under a
  // server lock: the first makes the template, the others wait and find it.
  // A maker that dies leaves its half-made database under a name of its
  // own, which the next maker drops.
  std::string demoVorlage() {
    const std::string name = "qxdemo_" + stempel();
    server::PgConnection admin(settings_);
    admin.exec("SELECT pg_advisory_lock(5252)", "template lock");
    auto da = [&] {
      return admin.exec("SELECT 1 FROM pg_database WHERE datname = $1", {{name}}, "template").rows() == 1;
    };
    if (da()) return name;
    const std::string bau = name + "_bau";
    admin.exec("DROP DATABASE IF EXISTS " + bau + " WITH (FORCE)", "template");
    admin.exec("CREATE DATABASE " + bau, "template");
    // the tables uploaded from a copy of its own with the server named but
    // not yet switched on
    os::test::TempDir kopie;
    kopieren(kopie.path());
    schalter(kopie.path(), "OFF", bau);
    env_.set("QX_DRIVE_R", kopie.path());
    // The whole demo in one run: it takes 10-20 s on a quiet machine, but
    // several times that under a full parallel test run, and every test of
    // the run waits for it anyway.
    const auto r = eval({"DBCLOSEALL()", "LEN(QxADSUploadFirma())"}, 240);
    env_.set("QX_DRIVE_R", ntx_);
    if (r.size() != 2u || std::atoi(r[1].c_str()) <= 100) {
      ADD_FAILURE() << "the demo's upload into the template failed (a run stopped at its time limit leaves no output):\n"
                    << output_;
      return {};
    }
    admin.exec("ALTER DATABASE " + bau + " RENAME TO " + name, "template");
    return da() ? name : std::string();
  }
  // A stamp of the demo company's files (name, size, time of change) and
  // of the programs that upload them.
  std::string stempel() const {
    namespace fs = std::filesystem;
    std::uint64_t h = 14695981039346656037ull;
    auto mische = [&h](const std::string& s) {
      for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
      h = (h ^ 0xff) * 1099511628211ull;
    };
    auto datei = [&](const fs::path& p, const std::string& name) {
      std::error_code ec;
      const auto zeit = fs::last_write_time(p, ec).time_since_epoch().count();
      const auto groesse = fs::is_regular_file(p, ec) ? fs::file_size(p, ec) : 0;
      mische(name + "|" + std::to_string(groesse) + "|" + std::to_string(zeit));
    };
    const fs::path demo = demoDaten(ohneBuchungen_);
    std::vector<std::string> namen;
    for (const auto& e : fs::recursive_directory_iterator(demo))
      if (e.is_regular_file()) namen.push_back(fs::relative(e.path(), demo).string());
    std::sort(namen.begin(), namen.end());
    for (const std::string& n : namen) datei(demo / n, n);
    const fs::path bin(QX_BINARY_DIR);
    for (const char* p : {"demo/QX5/qxeval", "bin/libqxvykbasics.so", "bin/qxeval"}) datei(bin / p, p);
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(h));
    return b;
  }
  // Runs the steps with drive R: on the server copy.
  template <class F>
  void aufServer(F f) {
    env_.set("QX_DRIVE_R", srv_.path());
    f();
    env_.set("QX_DRIVE_R", ntx_);
  }
  // The result lines of the texts on both copies: {folder, server}; the
  // folder copy's output is kept in ntxAusgabe_.
  std::pair<std::vector<std::string>, std::vector<std::string>> beide(const std::vector<std::string>& texts) {
    std::pair<std::vector<std::string>, std::vector<std::string>> r;
    r.first = eval(texts);
    ntxAusgabe_ = output_;
    aufServer([&] { r.second = eval(texts); });
    return r;
  }
  // Removes the table files (DBF, NTX, DBT, FPT) of the copy's period
  // folders (the six-digit folders) and the named ones of the company
  // folder; the number of files removed.
  static std::size_t ohneDateien(const std::string& kopie, const std::vector<std::string>& firmenDateien = {}) {
    const std::filesystem::path firma = std::filesystem::path(kopie) / "QX5/FIRMA1";
    std::vector<std::filesystem::path> weg;
    for (const auto& d : std::filesystem::directory_iterator(firma)) {
      const std::string name = d.path().filename().string();
      if (!d.is_directory() || name.size() != 6 || name.find_first_not_of("0123456789") != std::string::npos) continue;
      for (const auto& f : std::filesystem::directory_iterator(d.path())) {
        std::string ext = f.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext == ".DBF" || ext == ".NTX" || ext == ".DBT" || ext == ".FPT") weg.push_back(f.path());
      }
    }
    for (const std::string& f : firmenDateien)
      if (std::filesystem::exists(firma / f)) weg.push_back(firma / f);
    for (const auto& f : weg) std::filesystem::remove(f);
    return weg.size();
  }

  // Waits until every session of the copy's database has ended (a session
  // hands its counts over to the server's statistics when it ends; bounded
  // wait).
  void sitzungenAbwarten() const {
    server::PgConnection c(settings_);
    for (int i = 0; i < 300; ++i) {
      c.exec("SELECT pg_stat_clear_snapshot()", "stats");
      if (c.exec("SELECT count(*) FROM pg_stat_activity WHERE datname = $1", {{database_}}, "stats").get(0, 0) ==
          std::string_view("0"))
        break;
      ::usleep(100000);
    }
  }

  // The commits the server has counted for the copy's database, once every
  // session of it has ended.
  long long commits() const {
    sitzungenAbwarten();
    server::PgConnection c(settings_);
    c.exec("SELECT pg_stat_clear_snapshot()", "stats");
    const server::PgResult r = c.exec("SELECT xact_commit FROM pg_stat_database WHERE datname = $1", {{database_}}, "stats");
    return std::atoll(std::string(r.get(0, 0)).c_str());
  }

  std::string ntx_;
  os::test::TempDir srv_;
  server::ConnectSettings settings_;
  std::string database_;
  std::string stand_;  // the kept database of standMerken()
  std::string ntxAusgabe_;
};

}  // namespace qx::fibu::test
