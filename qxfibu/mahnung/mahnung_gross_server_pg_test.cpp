// The dunning recording of a large office on the database server at its
// default lock settings: 50,000 printed items of 10,000 debtors (due ones
// at every level, some raised today already, paid and blocked ones), on the
// server and on the folder copy alike.  The server's lock table holds far
// fewer record locks than the run writes records, so a recording that
// keeps every written record locked to one commit fails there whole; the
// recording must give the folder's result, cost a bounded number of round
// trips, and a recording killed part way must be carried on by the next
// one to the same result.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/server/pg.h"
#include "qxfibu/common/server_firma_testutil.h"
#include "qxfibu/mahnung/mahnung_abbruch_testutil.h"

namespace qx::fibu::listen {
namespace {

namespace fs = std::filesystem;
using namespace test;

constexpr int kKonten = 10000, kJeKonto = 5;
constexpr long long kPosten = static_cast<long long>(kKonten) * kJeKonto;

// The items (the five of each debtor: level 0 due; level 0 or 1, every
// fifth debtor's raised today already; level 3, the highest; paid; every
// seventh debtor's blocked), the debtors' addresses (every eleventh dated
// today already), the printed proposals with their kept positions and
// the dunning settings that keep them.  Gives the record number before
// the first item.
const std::string kFuellen =
    "nK := " + std::to_string(kKonten) + ", k := 0, j := 0, cK := '', cF := cQXLaufwerk + cQXVerzeichniss, "
    "opendbf('QXRECH', 'R'), nR0 := R->(LASTREC()), "
    "AEVAL(ARRAY(nK * 5), {|x, i| k := INT((i - 1) / 5), j := (i - 1) % 5, cK := LTRIM(STR(2000000 + k)), "
    "R->(DBAPPEND()), R->ART := 'D', R->FART := 'R', R->NUMMER := 'G' + LTRIM(STR(i)), R->KONTONR := cK, "
    "R->SUCHKODE := 'S' + cK, R->DATUM := '20240101', R->FRIST := '20240115', R->BETRAG := 100 + j, "
    "R->BIS_ZAHL := IF(j == 3, 100 + j, 0), R->GESPERRT := IF(j == 4 .AND. k % 7 == 0, 'M', ' '), "
    "R->MAHN_STUFE := IF(j == 2, 3, j % 2), R->MAHN_DAT := IF(j == 1 .AND. k % 5 == 0, '20240315', ''), "
    "R->(DBUNLOCK())}), closedbf('R'), "
    "opendbf('QXADR', 'A'), AEVAL(ARRAY(nK), {|x, i| A->(DBAPPEND()), A->KONTONR := LTRIM(STR(1999999 + i)), "
    "A->ART := 'D', A->MAHN_DAT := IF(i % 11 == 0, '20240315', ''), A->(DBUNLOCK())}), closedbf('A'), "
    "opendbf('QXMAHN', 'V'), aS := V->(DBSTRUCT()), closedbf('V'), "
    "DBCREATE(cF + 'QXAKTMA.DBF', aS, 'DBFNTX'), DBUSEAREA(.T., 'DBFNTX', cF + 'QXAKTMA.DBF', 'M1', .F.), "
    "AEVAL(ARRAY(nK), {|x, i| M1->(DBAPPEND()), M1->KONTONR := LTRIM(STR(1999999 + i)), M1->DRUCK := 'J', "
    "M1->GEDRUCKT := 'J'}), M1->(DBCLOSEAREA()), "
    "DBCREATE(cF + 'QXAKTMAP.DBF', {{'KONTONR', 'C', 7, 0}, {'SATZ', 'N', 10, 0}, {'FART', 'C', 1, 0}, "
    "{'NUMMER', 'C', 15, 0}}, 'DBFNTX'), DBUSEAREA(.T., 'DBFNTX', cF + 'QXAKTMAP.DBF', 'P1', .F.), "
    "AEVAL(ARRAY(nK * 5), {|x, i| P1->(DBAPPEND()), P1->KONTONR := LTRIM(STR(2000000 + INT((i - 1) / 5))), "
    "P1->SATZ := nR0 + i, P1->FART := 'R', P1->NUMMER := 'G' + LTRIM(STR(i))}), P1->(DBCLOSEAREA()), "
    "QxStrfile('[SELEKTION]' + CHR(13) + CHR(10) + 'DRUCK = \"J\"' + CHR(13) + CHR(10) + '[WERTE]' + "
    "CHR(13) + CHR(10) + 'BELASSEN = \"J\"' + CHR(13) + CHR(10), cF + 'QxMahnung.DBI', .F.), LTRIM(STR(nR0))";

// Every item's and address's level and date, as counts of each kind (level
// times three plus 0 for no date, 1 for the run's date, 2 for another) and
// a sum weighted by the record number, the change journal's records, and
// the kept positions of the proposals.
const char* kStand =
    "aN := AFILL(ARRAY(12), 0), nS := 0, nA := 0, nW := 0, nV := 0, "
    "RECH->(DBSETORDER(0)), RECH->(DBEVAL({|| nV := MAHN_STUFE * 3 + IF(EMPTY(MAHN_DAT), 0, "
    "IF(MAHN_DAT == '20240315', 1, 2)), aN[nV + 1] := aN[nV + 1] + 1, nS := nS + (nV + 1) * (RECNO() % 9973 + 1)}, "
    "{|| LEFT(NUMMER, 1) == 'G'})), "
    "ADR->(DBSETORDER(0)), ADR->(DBEVAL({|| nA := nA + 1, nW := nW + RECNO() % 9973 + 1}, "
    "{|| LEFT(KONTONR, 2) == '20' .AND. MAHN_DAT == '20240315'})), "
    "DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXAKTMAP.DBF', 'PZ', .T., .T.), "
    "nP := PZ->(LASTREC()), PZ->(DBCLOSEAREA()), "
    "cE := '', AEVAL(aN, {|n| cE := cE + LTRIM(STR(n)) + ' '}), "
    "cE + '| ' + LTRIM(STR(nS)) + ' | ' + LTRIM(STR(nA)) + ' ' + LTRIM(STR(nW)) + ' | ' + "
    "LTRIM(STR(IF(SELECT('KENN') > 0, KENN->(LASTREC()), -1))) + ' | ' + "
    "LTRIM(STR(nP))";

// A branch number: every raised item and dated address writes its line
// into the change journal (KENN).
const char* kFiliale = "SYSDAT->(RLOCK()), SYSDAT->FIL_NR := '01', SYSDAT->(DBUNLOCK())";

const char* kVerbuchen = "GuiTestScript({{'CLICK', 'Verbuchen'}, {'CLICK', 'Ja'}, 27}), QxMahnung()";

// The round trips and statements a program wrote to its counting file
// (QX_TEST_ROUND_TRIPS): the last line's.
std::pair<long long, long long> gezaehlt(const fs::path& datei) {
  std::ifstream in(datei);
  long long a = -1, b = -1;
  for (long long x, y; in >> x >> y;) a = x, b = y;
  return {a, b};
}

class MahnGrossServer : public fibu::test::OhneBuchungen<fibu::test::ServerKopie> {
 protected:
  // The lock table of the test cluster: its settings are the server's
  // defaults for locks, and the run writes more records than it holds.
  void grenzenPruefen() {
    server::PgConnection c(settings_);
    const long long jeVerbindung = std::atoll(std::string(c.exec("SHOW max_locks_per_transaction", "settings").get(0, 0)).c_str());
    const long long verbindungen = std::atoll(std::string(c.exec("SHOW max_connections", "settings").get(0, 0)).c_str()) +
                                   std::atoll(std::string(c.exec("SHOW max_prepared_transactions", "settings").get(0, 0)).c_str());
    EXPECT_EQ(jeVerbindung, 64) << "the test cluster must keep the server's default";
    // (with the server's background processes, some more connections'
    // worth; still far below the records the run writes)
    EXPECT_LT(jeVerbindung * (verbindungen + 30), kPosten) << "the run would fit one unit of this cluster";
  }
};

// The index files the catalogue names for a table of the company folder
// (its section with DATEI="<name>.DBF"), in their order, as drive R: paths.
std::vector<std::string> indexDateien(const fs::path& katalog, const std::string& name) {
  std::ifstream in(katalog);
  std::vector<std::string> out;
  bool drin = false;
  for (std::string z; std::getline(in, z);) {
    if (!z.empty() && z.back() == '\r') z.pop_back();
    if (!z.empty() && z[0] == '[') {
      if (drin) break;
      out.clear();
      continue;
    }
    if (z == "DATEI=\"" + name + ".DBF\"") drin = true;
    if (z.rfind("INDEX-", 0) == 0) {
      const std::size_t a = z.find("{\""), e = a == std::string::npos ? a : z.find('"', a + 2);
      if (e == std::string::npos) continue;
      std::string datei = z.substr(a + 2, e - a - 2);
      if (const std::size_t stern = datei.find('*'); stern != std::string::npos) datei.replace(stern, 1, name);
      out.push_back("R:\\QX5\\FIRMA1\\" + datei);
    }
  }
  return drin ? out : std::vector<std::string>{};
}

TEST_F(MahnGrossServer, FiftyThousandItemsOnAServerAtItsDefaultSettingsAsOnTheFolderAndKilledCarriedOn) {
  grenzenPruefen();
  // the same office on both copies: made on the folder, the server copy's
  // open items and addresses uploaded from the same files
  auto a = eval({kFiliale, kFuellen}, 300);
  ASSERT_EQ(a.size(), 2u) << output_;
  const std::string firma = "QX5/FIRMA1/";
  std::string hochladen = "nN := 0";
  for (const char* t : {"QXRECH", "QXADR"}) {
    const std::vector<std::string> ntx = indexDateien(fs::path(ntx_) / firma / "QXOPEN_FIBU.INI", t);
    ASSERT_FALSE(ntx.empty()) << t;
    std::string liste;
    for (const std::string& n : ntx) liste += (liste.empty() ? "'" : ", '") + n + "'";
    hochladen += ", nN := nN + QxADSUpload('R:\\QX5\\FIRMA1\\" + std::string(t) + ".DBF', {" + liste + "}, .T.)";
  }
  hochladen += ", LTRIM(STR(nN))";
  for (const auto& e : fs::directory_iterator(fs::path(ntx_) / firma)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("QXRECH", 0) == 0 || n.rfind("QXADR", 0) == 0 || n.rfind("QXAKTMA", 0) == 0 || n == "QxMahnung.DBI")
      fs::copy_file(e.path(), fs::path(srv_.path()) / firma / n, fs::copy_options::overwrite_existing);
  }
  const fs::path zaehler = fs::path(srv_.path()) / "trips.txt";
  std::vector<std::string> vorher, srv, ntx;
  double sekunden = 0;
  std::pair<long long, long long> trips;
  aufServer([&] {
    const auto h = eval({hochladen, kFiliale}, 300);
    ASSERT_EQ(h.size(), 2u) << output_;
    ASSERT_GT(std::atoll(h[0].c_str() + 1), kPosten) << output_;
    vorher = eval({kStand});
    ASSERT_EQ(vorher.size(), 1u) << output_;
    standMerken();
    const auto t0 = std::chrono::steady_clock::now();
    srv = evalMit({"QX_TEST_ROUND_TRIPS=" + zaehler.string()}, {kUhr, kVerbuchen, kStand}, 600);
    sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    trips = gezaehlt(zaehler);
  });
  ASSERT_EQ(srv.size(), 3u) << output_;
  // the folder's recording of the same positions
  const auto t1 = std::chrono::steady_clock::now();
  ntx = eval({kUhr, kVerbuchen, kStand}, 600);
  const double ordner = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
  ASSERT_EQ(ntx.size(), 3u) << output_;
  EXPECT_NE(ntx[2], vorher[0]) << "the folder's recording raised nothing";
  EXPECT_EQ(ntx[2].substr(ntx[2].size() - 4), "| 0\"") << "the proposals stay";
  EXPECT_EQ(vorher[0].substr(vorher[0].size() - 8), "| 50000\"");
  EXPECT_EQ(srv[2], ntx[2]) << "before: " << vorher[0];
  // (a journal line for each item raised and each address dated)
  EXPECT_NE(ntx[2].find("| 45662 |"), std::string::npos) << ntx[2];
  std::printf("the recording of %lld items with the program's start: the server %.1f s, %lld round trips, %lld "
              "statements; the folder %.1f s\n",
              kPosten, sekunden, trips.first, trips.second, ordner);
  // in sets: a few round trips a part of a thousand records, not some per
  // item (the items' read and their locks, the addresses' seeks 64 a trip
  // and their locks, the commit with the writes; the program's start
  // itself about 170 trips and 130 statements)
  EXPECT_GT(trips.first, 0);
  EXPECT_LT(trips.first, 1000) << trips.second << " statements";
  EXPECT_LT(trips.second, 12000) << trips.first << " round trips";

  // Killed part way (before the server's 150th changing statement, long
  // after the first parts' commits): what was committed stays, the rest is
  // as it was, and the next recording carries it on to the same result.
  aufServer([&] {
    standZurueck();
    std::string out;
    const int rc = fibu::test::qxeval({kUhr, kVerbuchen}, out,
                                      {.sekunden = 600, .umgebung = {"QX_TEST_KILL_AT_STATEMENT=150"}});
    ASSERT_EQ(rc, 137) << out;
    const auto halb = eval({kStand});
    ASSERT_EQ(halb.size(), 1u) << output_;
    EXPECT_NE(halb[0], vorher[0]) << "no part of the recording was committed before the kill";
    EXPECT_NE(halb[0], ntx[2]) << "the kill came after the whole recording";
    EXPECT_EQ(halb[0].substr(halb[0].size() - 8), "| 50000\"") << "the proposals stay after the kill";
    const auto weiter = eval({kUhr, kVerbuchen, kStand}, 600);
    ASSERT_EQ(weiter.size(), 3u) << output_;
    EXPECT_EQ(weiter[2], ntx[2]) << "after the kill: " << halb[0];
  });
}

}  // namespace
}  // namespace qx::fibu::listen
