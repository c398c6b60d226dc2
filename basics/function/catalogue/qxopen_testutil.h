// Test scaffolding of the table-access functions: a small installation with
// a catalogue and a company INI, tables made from structures, and a server
// client for tests whose sessions open local files under the server engine's
// name (so that the engine choice and the engine settings around a server
// open can be tested without a server).
#pragma once

#include <map>
#include <set>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/ini/ini.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/engine.h"
#include "platform/table/workarea.h"

namespace qx::test {

// The installation of the file helpers' tests with a temp folder on C: as
// well.
class KatalogInstallation : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(tmp_ / "c/QX5/TEMP");
  }
};

// A session of the test client: connected when the client says so; opens
// local tables, FoxPro tables while the server engine's data table type is 2.
class LocalAdsSession : public ads::Session {
 public:
  LocalAdsSession(std::string engine, bool connected, std::vector<std::string>* opens)
      : engine_(std::move(engine)), connected_(connected), opens_(opens) {}
  std::string engine() const override { return engine_; }
  bool isConnected() const override { return connected_; }
  int lastError() const override { return connected_ ? 0 : 6000; }
  void disconnect() override { connected_ = false; }
  table::WorkArea* open(bool newArea, std::string_view path, std::string_view alias, std::optional<bool> shared,
                        bool readOnly) override {
    const std::string local = foxNow() ? "FOXNTX" : "DBFNTX";
    if (local == "FOXNTX") {
      table::dbeLoad("FOXDBE", true);
      table::dbeBuild("FOXNTX", "FOXDBE", "NTXDBE");
    }
    if (opens_) opens_->push_back(local + " " + std::string(path));
    return table::useArea(newArea, local, path, alias, shared, readOnly);
  }
  void create(std::string_view path, const table::Structure& s) override {
    if (opens_) opens_->push_back(std::string("CREATE ") + (foxNow() ? "FOX " : "DBF ") + std::string(path));
    const std::string local = foxNow() ? "FOXNTX" : "DBFNTX";
    if (local == "FOXNTX") {
      table::dbeLoad("FOXDBE", true);
      table::dbeBuild("FOXNTX", "FOXDBE", "NTXDBE");
    }
    table::createTable(path, s, local);
  }

 private:
  static bool foxNow() {
    if (table::dbeSetDefault() != "ADSDBE") return false;
    lang::Value t = table::dbeInfo(table::kComponentData, table::kDbeTableType);
    return t.isNumber() && t.asInt() == 2;
  }
  std::string engine_;
  bool connected_;
  std::vector<std::string>* opens_;
};

class TestAdsClient : public ads::AbsentAdsClient {
 public:
  bool connects = true;
  std::int64_t library = 77;
  int sessionsMade = 0;
  std::vector<std::string> opens;  // "DBFNTX path" per open through a session
  std::vector<std::string> calls;  // management and dictionary calls
  // Lock owners by "file|recno".
  std::map<std::string, std::vector<lang::Value>> owners;
  std::vector<ads::MgEntry> users;
  std::map<std::string, std::vector<std::string>> tables;  // by user name
  std::set<std::string> registered;                        // dictionary tables
  bool mgFails = false;
  std::set<std::string> failing;  // names of calls that fail

  std::int64_t loadLibrary(std::string_view) override { return library; }
  std::unique_ptr<ads::Session> newSession(std::string_view engine, std::string_view server) override {
    ++sessionsMade;
    calls.push_back("session " + std::string(engine) + " " + std::string(server));
    return std::make_unique<LocalAdsSession>(std::string(engine), connects, &opens);
  }
  int mgConnect(std::string_view server, std::int64_t& h) override {
    calls.push_back("mgConnect " + std::string(server));
    if (mgFails) return h = 0, 7;
    return h = 5, 0;
  }
  int mgGetLockOwner(std::int64_t, std::string_view t, std::uint32_t recno, std::vector<lang::Value>& owner) override {
    auto it = owners.find(std::string(t) + "|" + std::to_string(recno));
    if (it == owners.end()) return 5000;
    owner = it->second;
    return 0;
  }
  int mgGetUserNames(std::int64_t, std::vector<ads::MgEntry>& list, int& count) override {
    for (std::size_t i = 0; i < users.size() && i < list.size(); ++i) list[i] = users[i];
    count = static_cast<int>(users.size());
    return 0;
  }
  int mgGetOpenTables(std::int64_t, std::string_view user, std::vector<std::string>& list, int& count) override {
    calls.push_back("tables " + std::string(user));
    auto it = tables.find(std::string(user));
    if (it == tables.end()) return 9;
    for (std::size_t i = 0; i < it->second.size() && i < list.size(); ++i) list[i] = it->second[i];
    count = static_cast<int>(it->second.size());
    return 0;
  }
  int mgDisconnect(std::int64_t) override {
    calls.push_back("mgDisconnect");
    return 0;
  }
  int connect(std::string_view server, std::int64_t& h) override {
    calls.push_back("connect " + std::string(server));
    if (failing.count("connect")) return h = 0, 7000;
    return h = 11, 0;
  }
  int closeAllTables(std::int64_t h) override {
    calls.push_back("closeAllTables " + std::to_string(h));
    return failing.count("closeAllTables") ? 7012 : 0;
  }
  int connect60(std::string_view path, int, std::string_view user, std::string_view, int, std::int64_t& h) override {
    calls.push_back("connect60 " + std::string(path) + " " + std::string(user));
    if (failing.count("connect60")) return h = 0, 7;
    return h = 20 + static_cast<int>(calls.size()), 0;
  }
  int disconnect(std::int64_t) override {
    calls.push_back("disconnect");
    return 0;
  }
  // The tables of this stand-in server are the folder's files.
  int checkExistence(std::int64_t, std::string_view file, bool& exists) override {
    calls.push_back("checkExistence " + std::string(file));
    exists = Qxfile(file);
    return 0;
  }
  int ddCreate(std::string_view path, bool, std::string_view description, std::int64_t& h) override {
    calls.push_back("ddCreate " + std::string(path) + " " + std::string(description));
    return h = 30, 0;
  }
  int ddAddTable(std::int64_t, std::string_view name, std::string_view path, int type, int chars) override {
    calls.push_back("ddAddTable " + std::string(name) + " " + std::string(path) + " " + std::to_string(type) + " " +
                    std::to_string(chars));
    registered.insert(std::string(name));
    return 0;
  }
  int ddGetTableProperty(std::int64_t, std::string_view name, int property, std::string& buffer) override {
    calls.push_back("ddGetTableProperty " + std::string(name) + " " + std::to_string(property));
    if (registered.count(std::string(name))) buffer = "1         ";
    return registered.count(std::string(name)) ? 0 : 5132;
  }
  int ddCreatePublication(std::int64_t, std::string_view name, std::string_view, int) override {
    calls.push_back("ddCreatePublication " + std::string(name));
    return 0;
  }
  int ddCreateArticle(std::int64_t, std::string_view, std::string_view object, std::string_view rows, int) override {
    calls.push_back("ddCreateArticle " + std::string(object) + " " + std::string(rows));
    return 0;
  }
  int ddCreateSubscription(std::int64_t, std::string_view name, std::string_view, std::string_view target,
                           std::string_view, std::string_view, std::string_view queue, bool, std::string_view,
                           int) override {
    calls.push_back("ddCreateSubscription " + std::string(name) + " " + std::string(target) + " " + std::string(queue));
    return 0;
  }
};

// An installation with the company FIRMA1 on drive K: (data directory
// K:\QX5\FIRMA1\) and an empty catalogue; the work areas of the test thread
// are closed before and after.
class KatalogTest : public KatalogInstallation {
 protected:
  void SetUp() override {
    KatalogInstallation::SetUp();
    table::closeAll();
    table::resetEngines();
    lang::threadSettings().exclusive = false;
    setPublic("cp_para", lang::Value(""));
    setPublic("cp_datum", lang::Value("05.03.2014"));
    setPublic("aINIQxDateien", lang::Value::newArray());
    firmaIni("[PARAMETER]\nADS=\"OFF\"\n");
  }
  void TearDown() override {
    table::closeAll();
    table::resetEngines();
    ads::setAdsClient(nullptr);
    setPublic("aINIQxDateien", lang::Value::newArray());
    setPublic("cp_para", lang::Value(""));
    KatalogInstallation::TearDown();
  }

  static std::string crlf(std::string s) {
    std::string out;
    for (char c : s) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  }
  // The company INI (file and public) and the catalogue (file and public).
  void firmaIni(const std::string& text) {
    write("k/QX5/FIRMA1/QXFIRMA.INI", crlf(text));
    setPublic("aINIFirma", INIRead(crlf(text)));
  }
  void katalog(const std::string& text) {
    write("k/QX5/FIRMA1/QXOPEN.INI", crlf(text));
    setPublic("aINIQxDateien", INIRead(crlf(text)));
  }
  // A session object for the installation's company INI.
  std::shared_ptr<QxADS> session() {
    setPublic("XP_ADS", NewQxADS());
    auto a = xpAds();
    a->cDatenDir = lang::Value("K:\\QX5\\FIRMA1\\");
    return a;
  }
  std::shared_ptr<TestAdsClient> serverClient(bool connects = true) {
    auto c = std::make_shared<TestAdsClient>();
    c->connects = connects;
    ads::setAdsClient(c);
    return c;
  }
  // An active session object with a connected test session.
  std::shared_ptr<QxADS> activeSession(TestAdsClient& c) {
    auto a = session();
    a->aktiv = true;
    a->oSession = ads::sessionValue(std::shared_ptr<ads::Session>(c.newSession("ADSDBE", "K:")));
    return a;
  }
  // A table with the fields NR (N 5) and NAME (C 10) and the given names.
  static void tabelle(const std::string& winPath, const std::vector<std::string>& names = {}) {
    table::createTable(winPath, {{"NR", 'N', 5, 0}, {"NAME", 'C', 10, 0}});
    if (names.empty()) return;
    table::WorkArea* a = table::useArea(true, "DBFNTX", winPath, "MKTAB", false);
    int nr = 0;
    for (const std::string& n : names) {
      a->append();
      a->put("NR", lang::Value(++nr));
      a->put("NAME", lang::Value(n));
    }
    a->unlock();
    table::closeArea();
  }
  static void index(const std::string& table, const std::string& ntx, const std::string& key) {
    table::WorkArea* a = table::useArea(true, "DBFNTX", table, "MKIDX", false);
    a->orderCreate(ntx, key, lang::Value(), false);
    table::closeArea();
  }
  static std::vector<std::string> orderBags(table::WorkArea* a) {
    std::vector<std::string> out;
    for (int i = 1; i <= a->orderCount(); ++i) out.push_back(a->orderBag(i));
    return out;
  }
  static std::vector<std::string> boxTexts() {
    std::vector<std::string> out;
    for (const auto& m : dialogs::messageBoxes()) out.push_back(m.text);
    return out;
  }
};

}  // namespace qx::test
