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
#include <cstdio>
#include <vector>

#include "basics/function/catalogue/qxopen_testutil.h"
#include "basics/function/ini/ini.h"
#include "connect/connect.h"
#include "connect/shop/shop.h"
#include "connect/shop/shop_intern.h"
#include "platform/lang/value.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/bulk.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::connect::shop::test {

using lang::Value;

// An installation (company FIRMA1 on K:, Installation) whose connect
// clients lie on T:.
class ShopVorlauf : public qx::test::KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    std::filesystem::create_directories(tmp_ / "t");
    dir_ = tmp_ / "t";
    env_.set("QX_DRIVE_T", dir_);
    std::filesystem::create_directories(std::filesystem::path(dir_) / "CO/01/VORLAUF");
    std::filesystem::create_directories(std::filesystem::path(dir_) / "CO/01/DATEN");
    std::filesystem::create_directories(std::filesystem::path(dir_) / "CO/01/LOG");
    std::filesystem::create_directories(std::filesystem::path(dir_) / "DATEN");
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
    KatalogTest::TearDown();
  }

  // The catalogue entry's table made in T:\DATEN\ with its index files and
  // opened under its alias (extra fields appended to its structure).
  table::WorkArea& tabelle(const std::string& eintrag, const table::Structure& extra = {},
                           const std::string& ohne = {}) {
    const Value feldCheck = INIFind(katalog_, Value(eintrag), "FELD-CHECK");
    EXPECT_TRUE(feldCheck.isArray()) << eintrag;
    table::Structure s;
    for (const auto& f : table::structureFromArray(feldCheck))
      if (f.name != ohne) s.push_back(f);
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
  // The export definition being run: COKOPF (the definition table's
  // layout) on one record with this table file name and condition.
  void definition(const std::string& dateiname, const std::string& bedingung = "") {
    if (!table::areaByAlias("COKOPF")) {
      table::Structure s;
      ASSERT_TRUE(QxCo_DBFStru("QXCO_K", s));
      table::createTable("T:\\CO\\01\\DATEN\\QXCO_K.DBF", s, "DBFNTX");
      table::WorkArea* k = table::useArea(true, "DBFNTX", "T:\\CO\\01\\DATEN\\QXCO_K.DBF", "COKOPF", true);
      k->append();
      k->put("EXPIMP", Value("E"));
      k->put("NUMMER", Value("01"));
      k->unlock();
    }
    table::WorkArea& k = at("COKOPF");
    k.goTop();
    k.rlock();
    k.put("DATEINAME", Value(dateiname));
    k.put("BEDINGUNG1", Value(bedingung));
    k.unlock();
  }
  // The four category levels, the article and group tables of the
  // catalogue, open under their aliases.
  void katalogTabellen() {
    for (const char* t : {"QXI_KA1", "QXI_KA2", "QXI_KA3", "QXI_KA4", "QXI_AGR", "QXI_GRU", "QXI_ART"}) tabelle(t);
  }
  // The catalogue tables opened again (after table::closeAll) with their
  // records.
  void katalogTabellenOffen() {
    for (const char* t : {"QXI_KA1", "QXI_KA2", "QXI_KA3", "QXI_KA4", "QXI_AGR", "QXI_GRU", "QXI_ART", "ART"}) {
      const std::string datei = INIFind(katalog_, Value(t), "DATEI").text();
      table::WorkArea* a = table::useArea(true, "DBFNTX", "T:\\DATEN\\" + datei,
                                          INIFind(katalog_, Value(t), "ALIAS").text(), true);
      for (int n = 1; n <= 9; ++n) {
        const Value v = INIFind(katalog_, Value(t), "INDEX-0" + std::to_string(n));
        if (!v.isArray()) break;
        a->orderListAdd("T:\\DATEN\\" + v.arr().items[0].text());
      }
      if (a->orderCount() > 0) a->setOrder(1);
    }
  }
  // A category of level n (kennung of 9 characters) under the parent.
  static void kategorie(int n, const std::string& kenn, const std::string& parent, const std::string& bez,
                        int pos, const std::string& eBez = "", const std::string& display = "") {
    char p[8];
    std::snprintf(p, sizeof p, "%04d ", pos);
    const std::string alias = "IKAT" + std::to_string(n);
    std::vector<std::pair<const char*, Value>> felder = {{"KENNUNG", Value(kenn)}, {"OBER_KENN", Value(parent)},
                                                         {"EBENE", Value(std::to_string(n))}, {"BEZ", Value(bez)},
                                                         {"POSNR", Value(p)}, {"DISPLAY", Value(display)}};
    if (at(alias).fieldPos("E_BEZ")) felder.push_back({"E_BEZ", Value(eBez)});
    satz(alias, felder);
  }
  // The rows of a table of the pass, field by field as the alias holds
  // them (trimmed), in record order.
  static std::vector<std::string> spalte(const std::string& alias, const char* feld) {
    std::vector<std::string> out;
    table::WorkArea& a = at(alias);
    const std::uint32_t r = a.recno();
    const int order = a.order();
    a.setOrder(0);
    for (a.goTop(); !a.eof(); a.skip(1)) {
      const Value v = a.get(std::string_view(feld));
      std::string t = v.isText() ? v.text() : v.isNumber() ? std::to_string(v.asDouble()) : std::string();
      while (!t.empty() && t.back() == ' ') t.pop_back();
      out.push_back(t);
    }
    a.setOrder(order);
    a.goTo(r);
    return out;
  }
  // Opens a table of VORLAUF\ under the alias (read the rows of a closed
  // pass table).
  static table::WorkArea& vorlauf(const std::string& datei, const std::string& alias) {
    return *table::useArea(true, "DBFNTX", "T:\\CO\\01\\VORLAUF\\" + datei, alias, true);
  }
  // VORLAUF\QXI_KAT.DBF open again as ZWIIKAT, as the article pre-run opens it.
  static bool katOeffnenFuerTest() { return intern::katOeffnen(); }
  std::string protokollLog() const { return datei("CO/01/LOG/QXCO_PROTOKOLL16.LOG"); }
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
    const std::filesystem::path p = std::filesystem::path(dir_) / rel;
    return std::filesystem::exists(p) ? os::test::readFile(p.string()) : std::string("<fehlt>");
  }
  bool gibt(const std::string& rel) const { return std::filesystem::exists(std::filesystem::path(dir_) / rel); }
  std::string fehlerLog() const { return datei("CO/01/LOG/QXCO_FEHLER16.LOG"); }

  std::string dir_;
  std::unique_ptr<lang::PrivateScope> scope_;
  Value katalog_;
};

}  // namespace qx::connect::shop::test
