// A company on the database server: the start of table access connects
// through the PostgreSQL client, the catalogue's tables open on the server,
// and the lock, user and open-table questions name the clerks; a server
// that refuses the connection stops the start with its message and no
// table of the folder is opened instead.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "basics/function/catalogue/qxads_server.h"
#include "basics/function/catalogue/server_katalog_testutil.h"
#include "platform/os/os_testutil.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "platform/server/session.h"

namespace qx::test {
namespace {

using lang::Value;

class ServerCompany : public ServerKatalogTest {
 protected:
  ServerCompany() : ServerKatalogTest("firma") {}
  // The table KUNDE of the company folder, made on the server with three
  // customers.
  void kundeOnTheServer() {
    server::ServerSession s(settings_);
    s.create("K:\\QX5\\FIRMA1\\KUNDE.DBF", {{"NR", 'N', 5, 0}, {"NAME", 'C', 10, 0}}, {{"KUNDE1", "NAME"}});
    auto c = s.connectionFor("K:\\QX5\\FIRMA1\\KUNDE.DBF");
    auto t = server::ServerTable::open(*c, "KUNDE");
    for (const char* name : {"Meier", "Albers", "Zander"}) {
      t->append();
      t->put(2, Value(name));
    }
    t->unlock();
  }
  // Another clerk's connection into the company folder's schema.
  std::unique_ptr<server::PgConnection> otherClerk(const std::string& clerk) {
    server::ConnectSettings s = settings_;
    s.clerk = clerk;
    s.instance = "77";
    auto c = std::make_unique<server::PgConnection>(s);
    c->exec("SET search_path = " + server::schemaOf("K:\\QX5\\FIRMA1\\KUNDE.DBF"), "test schema");
    return c;
  }
  static std::string freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return std::to_string(ntohs(a.sin_port));
  }

};

TEST_F(ServerCompany, StartsOnTheServerAndOpensTheCataloguesTables) {
  kundeOnTheServer();
  tabelle("K:\\QX5\\FIRMA1\\KUNDE.DBF", {"Alt", "Veraltet"});  // a stale copy in the folder
  serverIni(settings_.port, settings_.passFile);
  katalog("[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nINDEX-01={\"KUNDE1\",\"NAME\"}\n");
  try {
    EXPECT_EQ(qxopen("QXOPEN.INI", ""), "");
  } catch (const QuitCalled&) {
    for (auto& t : boxTexts()) ADD_FAILURE() << t;
    for (auto& t : dialogs::messageBoxes()) ADD_FAILURE() << t.text;
    throw;
  }
  auto a = xpAds();
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->aktiv.isTrue());
  EXPECT_NE(a->oDLL.asInt(), 0);
  ASSERT_TRUE(ads::sessionOf(a->oSession) && ads::sessionOf(a->oSession)->isConnected());
  table::WorkArea* k = table::areaByAlias("KUNDE");
  ASSERT_NE(k, nullptr);
  EXPECT_NE(k->server(), nullptr);
  EXPECT_TRUE(QxIFADS("KUNDE"));
  EXPECT_EQ(k->lastRec(), 3u);  // the server's records, not the folder's two
  EXPECT_TRUE(lang::eval("KUNDE->(DBSEEK('Meier'))").isTrue());
  EXPECT_EQ(lang::eval("KUNDE->NAME").text(), "Meier     ");
}

// The mixed session: the table again from the server, its index entry as
// the server's order, the filter and the record kept.
TEST_F(ServerCompany, TheMixedSessionReopensATableOnTheServer) {
  kundeOnTheServer();
  serverIni(settings_.port, settings_.passFile);
  katalog("[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nINDEX-01={\"KUNDE1\",\"NAME\"}\n");
  qxopen("QXOPEN.INI", "");
  table::WorkArea* k = table::areaByAlias("KUNDE");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->orderCount(), 1);
  k->setFilter({}, "NR = 0");
  k->goTo(3);
  ASSERT_TRUE(opendbfMix("KUNDE"));
  table::WorkArea* m = table::areaByAlias("KUNDE");
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m->server(), nullptr);
  EXPECT_EQ(ads::areaEngine(*m), "ADSMIX");
  EXPECT_EQ(m->orderCount(), 1);
  EXPECT_EQ(m->recno(), 3u);
  EXPECT_EQ(m->filterText(), "NR = 0");
  table::AreaScope scope(m->number());
  EXPECT_TRUE(m->seek(Value("Albers")));
  EXPECT_EQ(m->recno(), 2u);
}

TEST_F(ServerCompany, LockAndUserQuestionsNameTheClerks) {
  kundeOnTheServer();
  serverIni(settings_.port, settings_.passFile);
  katalog("[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n");
  qxopen("QXOPEN.INI", "");
  table::WorkArea* k = table::areaByAlias("KUNDE");
  ASSERT_NE(k, nullptr);
  const std::string me = "Person  0042 " + std::to_string(::getpid());
  EXPECT_EQ(QxADSGetLockUsername("KUNDE", 1), "");
  EXPECT_FALSE(QxIsLocked("KUNDE", 1u));
  ASSERT_TRUE(k->rlock(1));
  EXPECT_EQ(QxADSGetLockUsername("KUNDE", 1), me);
  EXPECT_TRUE(QxIsLocked("KUNDE", 1u));

  auto meier = otherClerk("Meier");
  auto theirs = server::ServerTable::open(*meier, "KUNDE");
  ASSERT_TRUE(theirs->takeUseLock(false));
  ASSERT_TRUE(theirs->rlock(2));
  EXPECT_EQ(QxADSGetLockUsername("KUNDE", 2), "Person  Meier 77");
  EXPECT_FALSE(k->rlock(2));

  // The users: this instance and Meier's (management connections are none).
  Value users = QXAdsBenutzerAuslesen();
  std::vector<std::string> names;
  for (const Value& u : users.arr().items)
    if (u.isArray() && !u.arr().items.empty() && u.arr().items[0].isText()) names.push_back(u.arr().items[0].text());
  EXPECT_NE(std::find(names.begin(), names.end(), "0042"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Meier"), names.end());
  for (const std::string& n : names) EXPECT_NE(n, "-") << "a management connection counted as a user";

  // Open tables per clerk.
  Value offen = ADSOffeneDateienErmitteln(false);
  bool mine = false, his = false;
  for (const Value& e : offen.arr().items) {
    const std::string who = e.arr().items[0].text();
    const auto& tabs = e.arr().items[1].arr().items;
    const bool kunde = tabs.size() == 1 && tabs[0].text() == "KUNDE";
    if (who == "0042") mine = kunde;
    if (who == "Meier") his = kunde;
  }
  EXPECT_TRUE(mine);
  EXPECT_TRUE(his);

  // The forced logout closes the server tables: their locks are gone.
  EXPECT_TRUE(QxADSCloseData());
  EXPECT_EQ(table::areaByAlias("KUNDE"), nullptr);
  EXPECT_EQ(QxADSGetLockUsername("KUNDE", 1), "");
  EXPECT_TRUE(theirs->rlock(1));
}

TEST_F(ServerCompany, ARefusedConnectionStopsTheStartWithTheMessage) {
  tabelle("K:\\QX5\\FIRMA1\\KUNDE.DBF", {"Alt"});
  katalog("[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n");
  // No server on the port.
  const std::string frei = freePort();
  serverIni(frei, settings_.passFile);
  EXPECT_THROW(qxopen("QXOPEN.INI", ""), QuitCalled);
  EXPECT_EQ(dialogs::pauses(), std::vector<double>(10, 1.0));
  // The message names the server and gives its reason.
  ASSERT_EQ(boxTexts().size(), 1u);
  std::string box = boxTexts()[0];
  EXPECT_EQ(box.rfind("Achtung: ADS-Server " + settings_.host + ":" + frei + " momentan nicht verf\x81" "gbar.\r\nGrund: ",
                      0), 0u) << box;
  EXPECT_NE(box.find("Connection refused"), std::string::npos) << box;
  EXPECT_TRUE(box.ends_with("\r\nFehler: 7000")) << box;
  EXPECT_EQ(table::areaByAlias("KUNDE"), nullptr) << "the folder's stale table was opened instead";

  // The server refuses the login: another code, the same stop.
  dialogs::reset();
  table::closeAll();
  setPublic("XP_ADS", Value());
  const std::string emptyPass = (std::filesystem::temp_directory_path() / ("qxleer." + std::to_string(::getpid()))).string();
  { std::ofstream(emptyPass) << ""; }
  ::chmod(emptyPass.c_str(), 0600);
  serverIni(settings_.port, emptyPass);
  EXPECT_THROW(qxopen("QXOPEN.INI", ""), QuitCalled);
  ASSERT_EQ(boxTexts().size(), 1u);
  box = boxTexts()[0];
  EXPECT_EQ(box.rfind("Achtung: ADS-Server " + settings_.host + ":" + settings_.port +
                          " hat die Anmeldung abgelehnt.\r\nGrund: ", 0), 0u) << box;
  EXPECT_NE(box.find("password"), std::string::npos) << box;
  EXPECT_TRUE(box.ends_with("\r\nFehler: 7001")) << box;
  EXPECT_TRUE(dialogs::pauses().empty()) << "a refused login tried again";
  EXPECT_EQ(table::areaByAlias("KUNDE"), nullptr);
  std::filesystem::remove(emptyPass);
}

// A login the server refuses is tried once: one failed login in the
// server's log (ten would trip an office's lockout), no pause, the stop at
// once.  A TLS mode the client does not know is not tried again either.
TEST_F(ServerCompany, ARefusedLoginIsTriedOnce) {
  katalog("[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n");
  // A user of this run alone, so the server's log lines are this test's.
  const std::string user = "qxabgelehnt" + std::to_string(::getpid());
  const std::string pass = (std::filesystem::temp_directory_path() / ("qxfalsch." + std::to_string(::getpid()))).string();
  { std::ofstream(pass) << "*:*:*:" << user << ":falsch\n"; }
  ::chmod(pass.c_str(), 0600);
  std::string data;
  std::getline(std::ifstream(server::testing::OwnCluster::get().dir() + "/datadir"), data);
  const std::string log = data + "/db/server.log";
  auto refusals = [&] {
    std::ifstream in(log);
    int n = 0;
    for (std::string line; std::getline(in, line);)
      n += line.find("FATAL") != std::string::npos && line.find("\"" + user + "\"") != std::string::npos;
    return n;
  };
  ASSERT_TRUE(std::ifstream(log).good()) << log;
  const std::string ini = "[PARAMETER]\nADS=\"ON\"\nADS-RECHTE=\"ON\"\nADS-HOST=\"" + settings_.host +
                          "\"\nADS-PORT=\"" + settings_.port + "\"\nADS-DATENBANK=\"" + database_ + "\"\n";
  firmaIni(ini + "ADS-BENUTZER=\"" + user + "\"\nADS-PASSDATEI=\"" + pass + "\"\n");
  EXPECT_THROW(qxopen("QXOPEN.INI", ""), QuitCalled);
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_TRUE(boxTexts()[0].ends_with("\r\nFehler: 7001")) << boxTexts()[0];
  EXPECT_TRUE(dialogs::pauses().empty());
  // (the server writes its log line as it ends the connection)
  for (int i = 0; i < 100 && refusals() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(refusals(), 1);
  std::filesystem::remove(pass);

  dialogs::reset();
  table::closeAll();
  setPublic("XP_ADS", Value());
  firmaIni(ini + "ADS-BENUTZER=\"" + settings_.user + "\"\nADS-PASSDATEI=\"" + settings_.passFile +
           "\"\nADS-SSLMODE=\"verify-sometimes\"\n");
  EXPECT_THROW(qxopen("QXOPEN.INI", ""), QuitCalled);
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_NE(boxTexts()[0].find("verify-sometimes"), std::string::npos) << boxTexts()[0];
  EXPECT_TRUE(dialogs::pauses().empty());
}

// A server that answers but has no database of the company's name: the
// stop names the server and the missing database (the message for a server
// that does not answer stays as it is, see above).
TEST_F(ServerCompany, AMissingDatabaseStopsTheStartNamingServerAndDatabase) {
  katalog("[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n");
  const std::string falsch = database_ + "_gibt_es_nicht";
  firmaIni("[PARAMETER]\nADS=\"ON\"\nADS-RECHTE=\"ON\"\nADS-HOST=\"" + settings_.host + "\"\nADS-PORT=\"" +
           settings_.port + "\"\nADS-DATENBANK=\"" + falsch + "\"\nADS-BENUTZER=\"" + settings_.user +
           "\"\nADS-PASSDATEI=\"" + settings_.passFile + "\"\n");
  EXPECT_THROW(qxopen("QXOPEN.INI", ""), QuitCalled);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Achtung: ADS-Server " + settings_.host + ":" + settings_.port +
                                                 " antwortet, aber die Datenbank \"" + falsch +
                                                 "\" fehlt dort.\r\nFehler: 7003"});
  EXPECT_EQ(table::areaByAlias("KUNDE"), nullptr);
}

// A catalogue table the server does not have is refused as the folder
// refuses a missing file: opendbf answers "" with the folder's message and
// status, opendbfOhneIndex with status 1 and its text, and no runtime
// error reaches the caller.
TEST_F(ServerCompany, ATableTheServerDoesNotHaveIsRefusedAsAMissingFile) {
  kundeOnTheServer();
  serverIni();
  katalog("[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n"
          "[FEHLT]\nDATEI=\"FEHLT.DBF\"\nALIAS=\"FEHLT\"\nPERMANENT-OFFEN=\"OFF\"\n");
  ASSERT_EQ(qxopen("QXOPEN.INI", ""), "");
  ASSERT_TRUE(XpAdsRightChecking()) << "no file test in the folder: the server's open answers";
  dialogs::reset();
  lang::PrivateScope scope;
  lang::declarePrivate("nStatus", Value(0));
  std::string r = "unset";
  EXPECT_NO_THROW(r = opendbf("FEHLT"));
  EXPECT_EQ(r, "");
  EXPECT_EQ(table::areaByAlias("FEHLT"), nullptr);
  EXPECT_EQ(lang::getVariable("nStatus").asInt(), 1);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"FEHLER: Datei K:\\QX5\\FIRMA1\\FEHLT.DBF existiert nicht !"});
  EXPECT_EQ(lang::eval("opendbf('FEHLT', 'F2', '', .F.)").text(), "") << "by name, without its message";
  EXPECT_EQ(boxTexts().size(), 1u);
  int status = 0;
  EXPECT_EQ(opendbfOhneIndex("FEHLT", std::nullopt, {}, true, false, &status),
            "FEHLER: Datei K:\\QX5\\FIRMA1\\FEHLT.DBF existiert nicht !");
  EXPECT_EQ(status, 1);
  // the next open on the server works as before
  EXPECT_NE(opendbf("KUNDE"), "");
  EXPECT_NE(table::areaByAlias("KUNDE"), nullptr);
  // opened by path with a session as the engine, a missing table stays the
  // runtime error of the open
  setPublic("oSitzung", xpAds()->oSession);
  EXPECT_THROW(lang::eval("DBUSEAREA(.T., oSitzung, 'K:\\QX5\\FIRMA1\\FEHLT', 'F3')"), lang::RuntimeError);
}

// The company INI's TLS setting reaches the connection: the test cluster
// speaks no TLS, so a company that requires it does not start, and one that
// only asks for it does.
TEST_F(ServerCompany, TheCompanysTlsSettingIsTheConnections) {
  kundeOnTheServer();
  katalog("[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n");
  const std::string ini = "[PARAMETER]\nADS=\"ON\"\nADS-RECHTE=\"ON\"\nADS-HOST=\"" + settings_.host +
                          "\"\nADS-PORT=\"" + settings_.port + "\"\nADS-DATENBANK=\"" + database_ +
                          "\"\nADS-BENUTZER=\"" + settings_.user + "\"\nADS-PASSDATEI=\"" + settings_.passFile + "\"\n";
  firmaIni(ini + "ADS-SSLMODE=\"require\"\n");
  EXPECT_THROW(qxopen("QXOPEN.INI", ""), QuitCalled);
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_EQ(boxTexts()[0].rfind("Achtung: ADS-Server " + settings_.host + ":" + settings_.port +
                                    ": die TLS-Verbindung kam nicht zustande.\r\nGrund: ",
                                0),
            0u)
      << boxTexts()[0];
  EXPECT_NE(boxTexts()[0].find("the server offers no TLS"), std::string::npos) << boxTexts()[0];
  EXPECT_EQ(table::areaByAlias("KUNDE"), nullptr);

  dialogs::reset();
  table::closeAll();
  setPublic("XP_ADS", Value());
  firmaIni(ini + "ADS-SSLMODE=\"prefer\"\n");
  qxopen("QXOPEN.INI", "");
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_NE(table::areaByAlias("KUNDE"), nullptr);
}

// A company's server elsewhere (a name reached on loopback through
// PGHOSTADDR) whose certificate another CA than the company's signed: the
// start stops, the message naming the server and the failed check.
TEST_F(ServerCompany, ACertificateOfAnotherCaStopsTheStartNamingTheCheck) {
  const server::testing::CaCluster& ca = server::testing::caCluster();
  ASSERT_FALSE(ca.dir.empty()) << "no cluster with a certificate of the test's CA";
  os::test::EnvGuard env;
  env.set("PGHOSTADDR", "127.0.0.1");
  env.set("HOME", "/nonexistent");
  env.unset("PGSSLMODE");
  env.unset("PGSSLROOTCERT");
  katalog("[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n");
  const server::ConnectSettings c = ca.settings();
  firmaIni("[PARAMETER]\nADS=\"ON\"\nADS-RECHTE=\"ON\"\nADS-HOST=\"" + c.host + "\"\nADS-PORT=\"" + c.port +
           "\"\nADS-DATENBANK=\"" + c.database + "\"\nADS-BENUTZER=\"" + c.user + "\"\nADS-PASSDATEI=\"" +
           ca.passFile + "\"\nADS-SSLROOTCERT=\"" + ca.otherCaFile + "\"\n");
  EXPECT_THROW(qxopen("QXOPEN.INI", ""), QuitCalled);
  ASSERT_EQ(boxTexts().size(), 1u);
  const std::string box = boxTexts()[0];
  EXPECT_EQ(box.rfind("Achtung: ADS-Server " + c.host + ":" + c.port + ": die TLS-Verbindung kam nicht zustande.", 0),
            0u)
      << box;
  EXPECT_NE(box.find("not signed by a CA of " + ca.otherCaFile), std::string::npos) << box;
  EXPECT_TRUE(dialogs::pauses().empty()) << "a refused certificate tried again";
  EXPECT_EQ(table::areaByAlias("KUNDE"), nullptr);

  // The right CA, but a name the certificate does not give: refused at
  // once as well.
  dialogs::reset();
  table::closeAll();
  setPublic("XP_ADS", Value());
  const std::string anders = "anders.qx.test";
  firmaIni("[PARAMETER]\nADS=\"ON\"\nADS-RECHTE=\"ON\"\nADS-HOST=\"" + anders + "\"\nADS-PORT=\"" + c.port +
           "\"\nADS-DATENBANK=\"" + c.database + "\"\nADS-BENUTZER=\"" + c.user + "\"\nADS-PASSDATEI=\"" +
           ca.passFile + "\"\nADS-SSLROOTCERT=\"" + ca.caFile + "\"\n");
  EXPECT_THROW(qxopen("QXOPEN.INI", ""), QuitCalled);
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_NE(boxTexts()[0].find("does not name the host " + anders), std::string::npos) << boxTexts()[0];
  EXPECT_TRUE(dialogs::pauses().empty()) << "a refused host name tried again";
}

}  // namespace
}  // namespace qx::test

namespace qx::test {
namespace {

// DBUSEAREA and DBCREATE given the session object as their engine work on
// that session's server; an object that is no session is refused.
TEST_F(ServerCompany, TheSessionObjectAsEngineOpensAndCreatesOnTheServer) {
  kundeOnTheServer();
  serverIni(settings_.port, settings_.passFile);
  katalog("[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nINDEX-01={\"KUNDE1\",\"NAME\"}\n");
  qxopen("QXOPEN.INI", "");
  lang::eval("DBUSEAREA(.T., XP_ADS:oSession, 'K:\\QX5\\FIRMA1\\KUNDE', 'K2', .T.)");
  table::WorkArea* k = table::areaByAlias("K2");
  ASSERT_NE(k, nullptr);
  EXPECT_NE(k->server(), nullptr);
  EXPECT_EQ(k->lastRec(), 3u);
  EXPECT_EQ(ads::areaEngine(*k), ads::sessionOf(xpAds()->oSession)->engine());

  lang::eval("DBCREATE('K:\\QX5\\FIRMA1\\NEU', {{'A', 'C', 5, 0}}, XP_ADS:oSession)");
  lang::eval("DBUSEAREA(.T., XP_ADS:oSession, 'K:\\QX5\\FIRMA1\\NEU', 'NEU', .F.)");
  table::WorkArea* n = table::areaByAlias("NEU");
  ASSERT_NE(n, nullptr);
  EXPECT_NE(n->server(), nullptr);
  EXPECT_EQ(n->fieldName(1), "A");
  EXPECT_EQ(n->lastRec(), 0u);

  try {
    lang::eval("DBUSEAREA(.T., XP_ADS, 'K:\\QX5\\FIRMA1\\KUNDE', 'K3', .T.)");
    ADD_FAILURE() << "an object that is no session";
  } catch (const lang::RuntimeError& e) {
    EXPECT_NE(std::string(e.what()).find("neither a name nor a server session"), std::string::npos) << e.what();
  }
  EXPECT_EQ(table::areaByAlias("K3"), nullptr);
}

// The upload of a company takes the journals of its period folders too:
// without them a company switched to the server has no bookings; and the
// company folder's copy of a period table, the template its new periods
// are made from.
TEST_F(ServerCompany, TheCompanyUploadTakesThePeriodFoldersTables) {
  serverIni(settings_.port, settings_.passFile);
  katalog("[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nPERMANENT-OFFEN=\"OFF\"\n"
          "[BUCH]\nDATEI=\"BUCH.DBF\"\nALIAS=\"BUCH\"\nDIR=cDirPeriode\nPERMANENT-OFFEN=\"OFF\"\n");
  tabelle("K:\\QX5\\FIRMA1\\KUNDE.DBF", {"Meier"});
  std::filesystem::create_directories(native("k/QX5/FIRMA1/202411"));
  tabelle("K:\\QX5\\FIRMA1\\202411\\BUCH.DBF", {"Eins", "Zwei"});
  // the company folder's copy of a period table: the template of new periods
  tabelle("K:\\QX5\\FIRMA1\\BUCH.DBF", {"Vorlage"});
  qxopen("QXOPEN.INI", "");
  table::closeAll();
  std::map<std::string, std::uint32_t> hoch;
  for (const auto& [pfad, n] : ads::ServerUploadFirma()) {
    std::string gross = pfad;
    for (char& ch : gross) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    hoch[gross] = n;
  }
  EXPECT_EQ(hoch["K:\\QX5\\FIRMA1\\KUNDE.DBF"], 1u);
  EXPECT_EQ(hoch["K:\\QX5\\FIRMA1\\202411\\BUCH.DBF"], 2u);
  EXPECT_EQ(hoch["K:\\QX5\\FIRMA1\\BUCH.DBF"], 1u);
  server::ServerSession s(settings_);
  auto c = s.connectionFor("K:\\QX5\\FIRMA1\\202411\\BUCH.DBF");
  auto t = server::ServerTable::open(*c, "BUCH");
  t->goTo(2);
  EXPECT_EQ(t->get(2).text(), "Zwei      ");
}

// The data dictionary of a company folder is its schema on the server: a
// table the schema holds is in the dictionary, the dictionary's
// administrator logs in with the password of the installation's settings,
// and what has no counterpart (a table only in the folder, replication)
// is refused with its code.
TEST_F(ServerCompany, TheDictionaryOfAFolderIsItsSchemaOnTheServer) {
  kundeOnTheServer();
  {
    server::ServerSession s(settings_);
    s.create("K:\\QX5\\FIRMA1\\ALT\\ARTIKEL.DBF", {{"NR", 'N', 5, 0}});
  }
  const std::string admin = "qxdd_" + std::to_string(::getpid());
  {
    server::PgConnection c(settings_);
    c.exec("CREATE ROLE " + admin + " LOGIN SUPERUSER PASSWORD 'Geheim-4711'", "test role");
  }
  struct DropRole {
    server::ConnectSettings s;
    std::string role;
    ~DropRole() {
      try {
        server::PgConnection c(s);
        c.exec("DROP ROLE IF EXISTS " + role, "test role");
      } catch (...) {
      }
    }
  } dropRole{settings_, admin};
  firmaIni("[PARAMETER]\nADS=\"ON\"\nADS-HOST=\"" + settings_.host + "\"\nADS-PORT=\"" + settings_.port +
           "\"\nADS-DATENBANK=\"" + database_ + "\"\nADS-BENUTZER=\"" + settings_.user + "\"\nADS-PASSDATEI=\"" +
           settings_.passFile + "\"\n[ADS]\nADS-ZIELSERVER-LW=\"K:\"\nADS-ZIELFREIGABE=\"\\\\ZIEL\\K\"\n");
  katalog("[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nPERMANENT-OFFEN=\"OFF\"\n"
          "[LAGER]\nDATEI=\"LAGER.DBF\"\nALIAS=\"LAGER\"\nPERMANENT-OFFEN=\"OFF\"\n");
  qxopen("QXOPEN.INI", "");
  setDictionaryAdmin(admin, "Geheim-4711");
  struct NoAdmin {
    ~NoAdmin() { setDictionaryAdmin("", ""); }
  } noAdmin;

  // KUNDE is on the server: already in the dictionary, nothing to do.
  EXPECT_EQ(DictionaryErweitern("KUNDE"), "");
  // LAGER is only a catalogue entry: the target server's dictionary (the
  // share's folder) is no schema of this server.
  EXPECT_EQ(DictionaryErweitern("LAGER"), "FEHLER: AdsConnect60 7014");
  // The creation run stops at the first table that is not on the server.
  EXPECT_EQ(DataDictionaryErstellen(), ads::kServerNoTable);

  ads::Client& c = ads::adsClient();
  std::int64_t dd = 0;
  ASSERT_EQ(c.connect60("K:\\QX5\\FIRMA1\\QXWIN_QUELLE.ADD", 2, admin, "Geheim-4711", 0, dd), 0);
  std::string buffer(10, ' ');
  EXPECT_EQ(c.ddGetTableProperty(dd, "KUNDE", 206, buffer), 0);
  EXPECT_EQ(buffer, "KUNDE     ");
  // A table of a subfolder under its folder-prefixed name.
  buffer.assign(10, ' ');
  EXPECT_EQ(c.ddGetTableProperty(dd, "K_QX5_FIRMA1_ALT_ARTIKEL", 206, buffer), 0);
  EXPECT_EQ(buffer, "K_QX5_FIRM");
  buffer.assign(10, ' ');
  EXPECT_EQ(c.ddGetTableProperty(dd, "LAGER", 206, buffer), ads::kServerNoTable);
  EXPECT_EQ(buffer, std::string(10, ' '));
  EXPECT_EQ(c.ddAddTable(dd, "KUNDE", "K:\\QX5\\FIRMA1\\KUNDE.DBF", 1, 2), 0);
  EXPECT_EQ(c.ddAddTable(dd, "LAGER", "K:\\QX5\\FIRMA1\\LAGER.DBF", 1, 2), ads::kServerNoTable);
  EXPECT_EQ(c.ddCreatePublication(dd, "QXWIN-PUBLICATION", "QXWIN-PUBLICATION", 0), ads::kServerUnsupported);
  EXPECT_EQ(c.disconnect(dd), 0);

  // A wrong password is refused by the server; no administrator, no login.
  EXPECT_EQ(c.connect60("K:\\QX5\\FIRMA1\\QXWIN_QUELLE.ADD", 2, admin, "falsch", 0, dd), ads::kServerLoginRefused);
  EXPECT_EQ(c.connect60("K:\\QX5\\FIRMA1\\QXWIN_QUELLE.ADD", 2, "", "", 0, dd), ads::kServerLoginRefused);
  // A folder with no table on the server has no dictionary.
  EXPECT_EQ(c.connect60("K:\\LEER\\QXWIN_QUELLE.ADD", 2, admin, "Geheim-4711", 0, dd), ads::kServerNoTable);
}

}  // namespace
}  // namespace qx::test

namespace qx::test {
namespace {

// The bulk passes on tables of the server: COPY TO and SORT TO from a
// server table into files (memo texts too), COPY TO the server and APPEND
// FROM the server given the session object as their engine.
TEST_F(ServerCompany, CopySortAndAppendPassesWorkWithServerTables) {
  serverIni(settings_.port, settings_.passFile);
  katalog("[PARAMETER]\n");
  {
    server::ServerSession s(settings_);
    s.create("K:\\QX5\\FIRMA1\\NOTIZ.DBF", {{"NAME", 'C', 10, 0}, {"BETRAG", 'N', 8, 2}, {"TEXT", 'M', 10, 0}}, {});
    auto c = s.connectionFor("K:\\QX5\\FIRMA1\\NOTIZ.DBF");
    auto t = server::ServerTable::open(*c, "NOTIZ");
    const std::pair<const char*, const char*> zeilen[] = {{"Albers", "erste\r\nZeile \x94"}, {"Zander", ""}, {"Meier", "dritte"}};
    for (const auto& [name, text] : zeilen) {
      t->append();
      t->put(1, Value(name));
      t->put(2, Value(12.5));
      t->put(3, Value(text));
    }
    t->unlock();
  }
  qxopen("QXOPEN.INI", "");
  ASSERT_TRUE(xpAds() && xpAds()->aktiv.isTrue());
  lang::eval("DBUSEAREA(.T., XP_ADS:oSession, 'K:\\QX5\\FIRMA1\\NOTIZ', 'N', .T.)");
  ASSERT_NE(table::areaByAlias("N"), nullptr);
  // every record with its memo text, in record order
  auto inhalt = [](const char* alias) {
    return lang::eval(std::string("cS := '', ") + alias + "->(DBGOTOP(), DBEVAL({|| cS := cS + TRIM(NAME) + '/' + "
                      "LTRIM(STR(BETRAG, 8, 2)) + '/' + TEXT + ';'})), cS").text();
  };
  const std::string alle = "Albers/12.50/erste\r\nZeile \x94;Zander/12.50/;Meier/12.50/dritte;";
  EXPECT_EQ(inhalt("N"), alle);

  // into a file
  lang::eval("N->(__DBCOPY('K:\\QX5\\FIRMA1\\KOPIE', {}))");
  lang::eval("DBUSEAREA(.T., 'DBFNTX', 'K:\\QX5\\FIRMA1\\KOPIE', 'K1', .F.)");
  EXPECT_EQ(table::areaByAlias("K1")->server(), nullptr);
  EXPECT_EQ(inhalt("K1"), alle);
  lang::eval("N->(__DBSORT('K:\\QX5\\FIRMA1\\SORTIERT', {'NAME/D'}))");
  lang::eval("DBUSEAREA(.T., 'DBFNTX', 'K:\\QX5\\FIRMA1\\SORTIERT', 'K2', .F.)");
  EXPECT_EQ(inhalt("K2"), "Zander/12.50/;Meier/12.50/dritte;Albers/12.50/erste\r\nZeile \x94;");

  // onto the server, only the records the condition takes
  lang::eval("N->(__DBCOPY('K:\\QX5\\FIRMA1\\AUSWAHL', {}, {|| NAME <> 'Zander'}, , , , , XP_ADS:oSession))");
  lang::eval("DBUSEAREA(.T., XP_ADS:oSession, 'K:\\QX5\\FIRMA1\\AUSWAHL', 'K3', .F.)");
  ASSERT_NE(table::areaByAlias("K3"), nullptr);
  EXPECT_NE(table::areaByAlias("K3")->server(), nullptr);
  EXPECT_EQ(inhalt("K3"), "Albers/12.50/erste\r\nZeile \x94;Meier/12.50/dritte;");

  // from the server into a file's table
  lang::eval("K1->(__DBAPP('K:\\QX5\\FIRMA1\\AUSWAHL', {}, , , , , , XP_ADS:oSession))");
  EXPECT_EQ(inhalt("K1"), alle + "Albers/12.50/erste\r\nZeile \x94;Meier/12.50/dritte;");

  // the pack: refused while the table is shared; held alone, the deleted
  // record goes and the others are numbered anew, memo texts kept
  lang::eval("N->(DBGOTO(1), RLOCK(), DBDELETE(), DBUNLOCK())");
  try {
    lang::eval("N->(__DBPACK())");
    ADD_FAILURE() << "a pack of a shared table";
  } catch (const lang::RuntimeError& e) {
    EXPECT_NE(std::string(e.what()).find("exclusive"), std::string::npos) << e.what();
  }
  lang::eval("N->(DBCLOSEAREA())");
  lang::eval("DBUSEAREA(.T., XP_ADS:oSession, 'K:\\QX5\\FIRMA1\\NOTIZ', 'N', .F.)");
  EXPECT_EQ(lang::eval("N->(__DBPACK(), STR(LASTREC(), 1) + STR(RECNO(), 1))").text(), "21");
  EXPECT_EQ(inhalt("N"), "Zander/12.50/;Meier/12.50/dritte;");
  EXPECT_EQ(lang::eval("N->(DBGOTO(2), TRIM(NAME) + STR(RECNO(), 1) + IF(DELETED(), '*', ' '))").text(), "Meier2 ");
}

}  // namespace
}  // namespace qx::test
