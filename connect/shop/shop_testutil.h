// Test scaffolding of the shop pre-run: a folder as drive T:, a connect
// client's VORLAUF\ and DATEN\ folders under it, the pre-run's privates,
// and the shop catalogue and merchandise tables made from the demo's
// catalogue entries (QXOPEN_SHOP.INI) with their index files, open under
// their aliases.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "basics/function/ini/ini.h"
#include "connect/connect.h"
#include "connect/shop/shop.h"
#include "platform/lang/value.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/bulk.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::connect::shop::test {

using lang::Value;

class ShopVorlauf : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("QX_DRIVE_T", dir_.path());
    std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "CO/01/VORLAUF");
    std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "CO/01/DATEN");
    std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "CO/01/LOG");
    std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "DATEN");
    // The client "01" whose folder the logs are written into.
    table::createTable("T:\\QXCO_SYS.DBF", {{"MANDANTNR", 'C', 10, 0}, {"NAME", 'C', 40, 0}, {"HAUPTVERZ", 'C', 100, 0},
                                             {"INI", 'M', 10, 0}}, "DBFNTX");
    table::WorkArea* sys = table::useArea(true, "DBFNTX", "T:\\QXCO_SYS.DBF", "CONNECTSYS", true);
    sys->append();
    sys->put("MANDANTNR", Value("01"));
    sys->put("HAUPTVERZ", Value("T:\\CO"));
    sys->unlock();
    lang::declarePublic("cp_sbnr", Value("007"));
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("cPfadVorlaufDateien", Value("T:\\CO\\01\\VORLAUF\\"));
    lang::declarePrivate("cPfadDatenDateien", Value("T:\\CO\\01\\DATEN\\"));
    lang::declarePrivate("cLogVerz", Value("T:\\CO\\01\\LOG\\"));
    lang::declarePrivate("XP_Progress", Value());
    lang::declarePublic("cp_datum", Value("16.05.2024"));
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/QXOPEN_SHOP.INI", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // The INI reader takes lines ended by CR LF.
    std::string crlf;
    for (char c : "[PARAMETER]\n" + ss.str()) {
      if (c == '\n' && (crlf.empty() || crlf.back() != '\r')) crlf += '\r';
      crlf += c;
    }
    katalog_ = INIRead(crlf);
  }
  void TearDown() override {
    table::closeAll();
    scope_.reset();
  }

  // The catalogue entry's table made in T:\DATEN\ with its index files and
  // opened under its alias (extra fields appended to its structure).
  table::WorkArea& tabelle(const std::string& eintrag, const table::Structure& extra = {}) {
    const Value feldCheck = INIFind(katalog_, Value(eintrag), "FELD-CHECK");
    EXPECT_TRUE(feldCheck.isArray()) << eintrag;
    table::Structure s = table::structureFromArray(feldCheck);
    for (const auto& f : extra) s.push_back(f);
    const std::string datei = INIFind(katalog_, Value(eintrag), "DATEI").text();
    const std::string alias = INIFind(katalog_, Value(eintrag), "ALIAS").text();
    const std::string pfad = "T:\\DATEN\\" + datei;
    table::createTable(pfad, s, "DBFNTX");
    table::WorkArea* a = table::useArea(true, "DBFNTX", pfad, alias, true);
    for (int n = 1; n <= 9; ++n) {
      const Value v = INIFind(katalog_, Value(eintrag), "INDEX-0" + std::to_string(n));
      if (!v.isArray()) break;
      a->orderCreate("T:\\DATEN\\" + v.arr().items[0].text(), v.arr().items[1].text(), Value(), false);
    }
    if (a->orderCount() > 0) a->setOrder(1);
    return *a;
  }
  static table::WorkArea& at(const std::string& alias) { return *table::areaByAlias(alias); }
  // Appends a record with these field values and releases it.
  static std::uint32_t satz(const std::string& alias, const std::vector<std::pair<const char*, Value>>& felder) {
    table::WorkArea& a = at(alias);
    EXPECT_TRUE(a.append());
    for (const auto& [f, v] : felder) a.put(std::string_view(f), v);
    a.unlock();
    return a.recno();
  }
  static std::string text(const std::string& alias, const char* feld) {
    const Value v = at(alias).get(std::string_view(feld));
    return v.isText() ? v.text() : std::string();
  }
  std::string datei(const std::string& rel) const {
    const std::filesystem::path p = std::filesystem::path(dir_.path()) / rel;
    return std::filesystem::exists(p) ? os::test::readFile(p.string()) : std::string("<fehlt>");
  }
  bool gibt(const std::string& rel) const { return std::filesystem::exists(std::filesystem::path(dir_.path()) / rel); }
  std::string fehlerLog() const { return datei("CO/01/LOG/QXCO_FEHLER16.LOG"); }

  os::test::TempDir dir_;
  os::test::EnvGuard env_;
  std::unique_ptr<lang::PrivateScope> scope_;
  Value katalog_;
};

}  // namespace qx::connect::shop::test
