// The server company of the tests: two copies of the demo, one left on its
// folder (NTX), one uploaded to the tests' throwaway server and switched to
// it by its company INI (tests with the database server only).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "platform/server/pg_testcluster.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {

// Postings of one period through the journal writer: revenue with output
// tax, an expense with input tax, a split booking.
inline std::string buchungen(const std::string& p) {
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
inline std::string satzliste(const std::string& alias) {
  return "cS := '', " + alias + "->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cS := cS + IF(DELETED(), '*', ' '), "
         "AEVAL(DBSTRUCT(), {|f, i, v| v := FIELDGET(i), cS := cS + f[1] + '=' + "
         "IF(VALTYPE(v) == 'C' .OR. VALTYPE(v) == 'M', STRTRAN(STRTRAN(v, CHR(13), '\\r'), CHR(10), '\\n'), "
         "IF(VALTYPE(v) == 'N', STR(v, 20, 4), IF(VALTYPE(v) == 'D', DTOS(v), "
         "IF(VALTYPE(v) == 'L', IF(v, 'T', 'F'), VALTYPE(v))))) + '|'}), cS := cS + '~'})), cS";
}

// Removes every table file (DBF, NTX, DBT, FPT) from the period folders
// (the six-digit folders) of the company below `firma`; the number removed.
inline std::size_t ohnePeriodenDateien(const std::string& firma) {
  std::vector<std::filesystem::path> weg;
  for (const auto& d : std::filesystem::directory_iterator(firma + "/QX5/FIRMA1")) {
    const std::string name = d.path().filename().string();
    if (!d.is_directory() || name.size() != 6 || name.find_first_not_of("0123456789") != std::string::npos) continue;
    for (const auto& f : std::filesystem::directory_iterator(d.path())) {
      std::string ext = f.path().extension().string();
      for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (ext == ".DBF" || ext == ".NTX" || ext == ".DBT" || ext == ".FPT") weg.push_back(f.path());
    }
  }
  for (const auto& f : weg) std::filesystem::remove(f);
  return weg.size();
}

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

}  // namespace qx::fibu::test
