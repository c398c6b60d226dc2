// Two copies of the demo company for the tests of a company on the database
// server: the first left on its folder (NTX), the second uploaded to the
// tests' throwaway server (one database per test) and switched to it by its
// company INI.  `aufServer` runs steps with drive R: on the server copy,
// `beide` runs the same texts on both, `ohneDateien` removes a copy's table
// files from folders, so that only the server holds the tables.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/server/pg_testcluster.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {

class ServerKopie : public FibuDemo {
 protected:
  void SetUp() override {
    FibuDemo::SetUp();
    ntx_ = dir_.path();
    settings_ = server::testing::clusterSettings();
    ASSERT_FALSE(settings_.port.empty()) << "no test cluster";
    static int n = 0;
    database_ = "kopie_" + std::to_string(::getpid()) + "_" + std::to_string(n++);
    server::PgConnection admin(settings_);
    admin.exec("CREATE DATABASE " + database_, "test database");
    const std::filesystem::path s = srv_.path();
    std::filesystem::create_directories(s / "QX5" / "TEMP");
    std::filesystem::copy(path("QX5/FIRMA1"), s / "QX5/FIRMA1", std::filesystem::copy_options::recursive);
    for (const auto& e : std::filesystem::directory_iterator(path("QX5")))
      if (e.is_regular_file()) std::filesystem::copy(e.path(), s / "QX5" / e.path().filename());
    // the tables uploaded with the server named but not yet switched on,
    // then the switch
    schalter("OFF");
    aufServer([&] {
      const auto r = eval({"DBCLOSEALL()", "LEN(QxADSUploadFirma())"});
      ASSERT_EQ(r.size(), 2u) << output_;
      EXPECT_GT(std::atoi(r[1].c_str()), 100) << output_;
    });
    schalter("ON");
  }
  void TearDown() override {
    try {
      server::PgConnection admin(server::testing::clusterSettings());
      admin.exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)", "test database");
    } catch (...) {
    }
  }

  // The server copy's company INI with its server keys, ADS and
  // ADS-RECHTE set to `an`.
  void schalter(const std::string& an) {
    const std::filesystem::path ini = std::filesystem::path(srv_.path()) / "QX5/FIRMA1/QXFIRMA.INI";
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

  std::string ntx_;
  os::test::TempDir srv_;
  server::ConnectSettings settings_;
  std::string database_;
  std::string ntxAusgabe_;
};

}  // namespace qx::fibu::test
