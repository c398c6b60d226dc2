// The demo company on the database server runs the accounting as it runs
// on its folder: two copies of the demo, one left on its folder (NTX), one
// uploaded to the tests' throwaway server and switched to it by its
// company INI.  The same steps on both (bookings through the posting path,
// the closing run, the totals list's computation) leave the same tables:
// every journal line, every totals row, every cross-reference line and
// every row of the totals list's intermediate table, field by field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "platform/server/pg_testcluster.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// Postings of one period through the journal writer: revenue with output
// tax, an expense with input tax, a split booking.
std::string buchungen(const std::string& p) {
  return "cp_sbnr := '001', cPeriode := '" + p + "', cBuchArt := 'SA ', cBelNr := 'S-1', cBelDat := '" + p +
         "15', cStSH := ' ', cRechNr := '', cKST := '', cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, "
         "cSperre := '', OPENPERIODE(0, 0, '" + p + "'), "
         "cStSH := 'H', l1 := buchAdd('  ', '1400', '8400', 119, '3', 19, 'Erloes', '', 0), "
         "cStSH := 'S', l2 := buchAdd('  ', '4200', '1200', 107, '8', 7, 'Miete', '', 0), "
         "cStSH := ' ', cSplitNr := 'START', l3 := buchAdd(' Y', '4200', '1600', 60, '', 0, 'Teil 1', '', 0, 'S'), "
         "l4 := buchAdd(' Y', '4930', '1600', 40, '', 0, 'Teil 2', '', 0, 'S'), "
         "l5 := buchAdd('  ', '', '1600', 100, '', 0, 'Gegen', '', 0, 'H'), cSplitNr := '', CLOSEPERIODE(), "
         "IF(l1 .AND. l2 .AND. l3 .AND. l4 .AND. l5, 'gebucht', 'abgelehnt')";
}

// Every record of the table open under the alias, in record order, deleted
// ones marked: "NAME=value|..." per record, records joined by "~" (line
// ends of memo texts written as \r and \n, so the whole stays one line).
std::string satzliste(const std::string& alias) {
  return "cS := '', " + alias + "->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cS := cS + IF(DELETED(), '*', ' '), "
         "AEVAL(DBSTRUCT(), {|f, i, v| v := FIELDGET(i), cS := cS + f[1] + '=' + "
         "IF(VALTYPE(v) == 'C' .OR. VALTYPE(v) == 'M', STRTRAN(STRTRAN(v, CHR(13), '\\r'), CHR(10), '\\n'), "
         "IF(VALTYPE(v) == 'N', STR(v, 20, 4), IF(VALTYPE(v) == 'D', DTOS(v), "
         "IF(VALTYPE(v) == 'L', IF(v, 'T', 'F'), VALTYPE(v))))) + '|'}), cS := cS + '~'})), cS";
}

// The tables of a period: journal, totals, cross-reference lines.
std::vector<std::string> periodenTabellen(const std::string& p) {
  return {"OPENPERIODE(0, 0, '" + p + "'), " + satzliste("BUCH"), satzliste("KTOSUM"),
          satzliste("KTO_X") + ", CLOSEPERIODE(), cS"};
}

// The totals list's intermediate table for the business year.
const char* kSuSa =
    "aS := {{'KONTONR','C',7,0},{'ART','C',1,0},{'KONTOBEZ','C',30,0},{'LETZBUCH','C',10,0},"
    "{'E_SALDO','N',15,2},{'SOLL','N',15,2},{'HABEN','N',15,2},{'SALDO','N',15,2},{'J_E_SALDO','N',15,2},"
    "{'J_SOLL','N',15,2},{'J_HABEN','N',15,2},{'J_SALDO','N',15,2},{'KONSO','C',10,2}}, "
    "cP := cQXTemp + 'SUSA', CreateDBFTemp(@cP, 'ZWIWERTE', aS, 'KONTONR'), "
    "cVPeriode := '202411', cBPeriode := '202411', cVJahr := '202401', cBJahr := '202413', "
    "ListeSuSa_Ermitteln(0, 'Demo', '')";

class ServerFirma : public FibuDemo {
 protected:
  void SetUp() override {
    FibuDemo::SetUp();
    ntx_ = dir_.path();
    settings_ = server::testing::clusterSettings();
    ASSERT_FALSE(settings_.port.empty()) << "no test cluster";
    static int n = 0;
    database_ = "demo_" + std::to_string(::getpid()) + "_" + std::to_string(n++);
    server::PgConnection admin(settings_);
    admin.exec("CREATE DATABASE " + database_, "test database");
    // the second copy of the demo, in the same layout as the first
    const std::filesystem::path s = srv_.path();
    std::filesystem::create_directories(s / "QX5" / "TEMP");
    std::filesystem::copy(path("QX5/FIRMA1"), s / "QX5/FIRMA1", std::filesystem::copy_options::recursive);
    for (const auto& e : std::filesystem::directory_iterator(path("QX5")))
      if (e.is_regular_file()) std::filesystem::copy(e.path(), s / "QX5" / e.path().filename());
    // its tables uploaded with the server named but not yet switched on,
    // then the switch
    schalter(s, "OFF");
    aufServer([&] {
      const auto r = eval({"DBCLOSEALL()", "LEN(QxADSUploadFirma())"});
      ASSERT_EQ(r.size(), 2u) << output_;
      EXPECT_GT(std::atoi(r[1].c_str()), 100) << output_;
    });
    schalter(s, "ON");
  }
  void TearDown() override {
    try {
      server::PgConnection admin(server::testing::clusterSettings());
      admin.exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)", "test database");
    } catch (...) {
    }
  }

  // The company INI's server keys with ADS and ADS-RECHTE set to `an`.
  void schalter(const std::filesystem::path& dir, const std::string& an) {
    const std::filesystem::path ini = dir / "QX5/FIRMA1/QXFIRMA.INI";
    std::string t = os::test::readFile(ini);
    const std::size_t p = t.find("[PARAMETER]\r\n");
    ASSERT_NE(p, std::string::npos) << t;
    t.resize(p);
    t += "[PARAMETER]\r\nADS=\"" + an + "\"\r\nADS-RECHTE=\"" + an + "\"\r\nADS-HOST=\"" + settings_.host +
         "\"\r\nADS-PORT=\"" + settings_.port + "\"\r\nADS-DATENBANK=\"" + database_ + "\"\r\nADS-BENUTZER=\"" +
         settings_.user + "\"\r\nADS-PASSDATEI=\"" + settings_.passFile + "\"\r\n";
    os::test::writeFile(ini, t);
  }
  // Runs the steps with drive R: on the server copy.
  template <class F>
  void aufServer(F f) {
    env_.set("QX_DRIVE_R", srv_.path());
    f();
    env_.set("QX_DRIVE_R", ntx_);
  }
  // The result lines of the texts on both copies: {folder, server}.
  std::pair<std::vector<std::string>, std::vector<std::string>> beide(const std::vector<std::string>& texts) {
    std::pair<std::vector<std::string>, std::vector<std::string>> r;
    r.first = eval(texts);
    ntxAusgabe_ = output_;
    aufServer([&] { r.second = eval(texts); });
    return r;
  }
  // Compares two table listings (satzliste) record by record and field by
  // field; of the entry time EIN_UHR (the clock's second of each run) only
  // whether it is filled.
  static void gleicheSaetze(const std::string& was, const std::string& ntx, const std::string& srv) {
    auto saetze = [](const std::string& s) {
      std::vector<std::string> out;
      std::string t = s.size() >= 2 && s.front() == '"' ? s.substr(1, s.size() - 2) : s;
      std::size_t a = 0;
      for (std::size_t e; (e = t.find('~', a)) != std::string::npos; a = e + 1) out.push_back(t.substr(a, e - a));
      return out;
    };
    const auto n = saetze(ntx), s = saetze(srv);
    ASSERT_EQ(n.size(), s.size()) << was << ": record counts differ";
    for (std::size_t i = 0; i < n.size(); ++i) {
      std::istringstream fn(n[i]), fs(s[i]);
      for (std::string a, b; std::getline(fn, a, '|');) {
        std::getline(fs, b, '|');
        if (a.rfind("EIN_UHR=", 0) == 0 && b.rfind("EIN_UHR=", 0) == 0) {
          EXPECT_EQ(a.find_first_not_of(' ', 8) == std::string::npos, b.find_first_not_of(' ', 8) == std::string::npos)
              << was << " record " << i + 1 << ": " << a << " / " << b;
          continue;
        }
        EXPECT_EQ(a, b) << was << " record " << i + 1;
      }
    }
  }

  std::string ntx_;
  os::test::TempDir srv_;
  server::ConnectSettings settings_;
  std::string database_;
  std::string ntxAusgabe_;
};

TEST_F(ServerFirma, BookingClosingRunAndTotalsListGiveTheFoldersTables) {
  // The server copy works on the server: its session is active, and the
  // period folders' files (left from before the switch) are spoilt, so a
  // run that read or wrote them instead would fail or differ.
  aufServer([&] {
    const auto r = eval({"XP_ADS:aktiv"});
    ASSERT_EQ(r.size(), 1u) << output_;
    EXPECT_EQ(r[0], ".t.");
  });
  for (const char* p : {"202411", "202412"})
    for (const char* t : {"QXBUCH.DBF", "QXKTOSUM.DBF", "QXKTO_X.DBF"})
      os::test::writeFile(srv_.path() + std::string("/QX5/FIRMA1/") + p + "/" + t, "veraltet");

  // the bookings: accepted on both (the period's journal on the server is
  // the period's journal)
  auto b = beide({buchungen("202411"), buchungen("202412")});
  ASSERT_EQ(b.first.size(), 2u) << ntxAusgabe_;
  ASSERT_EQ(b.second.size(), 2u) << output_;
  EXPECT_EQ(b.first[0], "\"gebucht\"") << ntxAusgabe_;
  EXPECT_EQ(b.second[0], "\"gebucht\"") << output_;
  EXPECT_EQ(b.second[1], "\"gebucht\"") << output_;

  // the closing run from the first period on
  const std::string lauf = "cNachtlaufText := '', okNachtlaufRot := .F., STR(VerwPER_ABSCHL(2), 1) + '|' + cNachtlaufText";
  const char* stempel =
      "cZ := '', INFO->(DBEVAL({|| cZ := cZ + TRIM(INFO->KEY1) + ':' + LEFT(INFO->TEXT4, 8) + ';'}, "
      "{|| INFO->ART == 'P0'})), cZ";
  auto l = beide({lauf, stempel});
  ASSERT_EQ(l.first.size(), 2u) << ntxAusgabe_;
  ASSERT_EQ(l.second.size(), 2u) << output_;
  EXPECT_EQ(l.first[0], "\"1|Abschlusslauf:  ok\"") << ntxAusgabe_;
  EXPECT_EQ(l.second[0], l.first[0]) << output_;
  EXPECT_EQ(l.second[1], l.first[1]) << output_;

  // the tables, field by field
  for (const char* p : {"202401", "202411", "202412", "202413", "202501", "202502"}) {
    auto t = beide(periodenTabellen(p));
    ASSERT_EQ(t.first.size(), 3u) << ntxAusgabe_;
    ASSERT_EQ(t.second.size(), 3u) << output_;
    // (the new period 2025/02 has no totals yet: the run made it at its end)
    if (std::string(p) != "202502") {
      EXPECT_GT(t.first[1].size(), 10u) << p << ntxAusgabe_;
    }
    gleicheSaetze(std::string(p) + " QXBUCH", t.first[0], t.second[0]);
    gleicheSaetze(std::string(p) + " QXKTOSUM", t.first[1], t.second[1]);
    gleicheSaetze(std::string(p) + " QXKTO_X", t.first[2], t.second[2]);
  }
  auto s = beide({kSuSa, satzliste("ZWIWERTE")});
  ASSERT_EQ(s.first.size(), 2u) << ntxAusgabe_;
  ASSERT_EQ(s.second.size(), 2u) << output_;
  EXPECT_GT(s.first[1].size(), 100u) << ntxAusgabe_;
  gleicheSaetze("ZWIWERTE", s.first[1], s.second[1]);
}

}  // namespace
}  // namespace qx::fibu::test
