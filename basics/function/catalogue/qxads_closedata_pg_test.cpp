// Closing the server connection's tables (QxADSCloseData) on a company
// served by the database server: a connection or close the client refuses
// is an error naming the client's code, never a "closed" while the server
// still holds the tables and their locks.
#include <ostream>

#include "basics/function/catalogue/qxads_server.h"
#include "basics/function/catalogue/server_katalog_testutil.h"
#include "platform/lang/error.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "platform/server/session.h"

namespace qx::test {
namespace {

using lang::Value;

struct Fall {
  const char* was;
  std::int64_t handle;  // nDLLConnect before the call
  bool getrennt;        // the session disconnected first
  const char* text;     // part of the error ("" = closed)
  std::int64_t danach;  // nDLLConnect afterwards (-1: a new handle)
};
void PrintTo(const Fall& f, std::ostream* os) { *os << f.was; }

class ServerCloseData : public ServerKatalogTest, public ::testing::WithParamInterface<Fall> {
 protected:
  ServerCloseData() : ServerKatalogTest("closedata") {}
  // The company on the server with its table KUNDE open, record 1 locked.
  table::WorkArea& kundeGesperrt() {
    server::ServerSession s(settings_);
    s.create("K:\\QX5\\FIRMA1\\KUNDE.DBF", {{"NR", 'N', 5, 0}, {"NAME", 'C', 10, 0}}, {});
    auto c = s.connectionFor("K:\\QX5\\FIRMA1\\KUNDE.DBF");
    auto t = server::ServerTable::open(*c, "KUNDE");
    t->append();
    t->put(2, Value("Meier"));
    t->unlock();
    serverIni();
    katalog("[PARAMETER]\n[KUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n");
    EXPECT_EQ(qxopen("QXOPEN.INI", ""), "");
    table::WorkArea* k = table::areaByAlias("KUNDE");
    if (!k) throw std::runtime_error("KUNDE not open");
    EXPECT_NE(k->server(), nullptr);
    EXPECT_TRUE(k->rlock(1));
    return *k;
  }
  // The error text of QxADSCloseData, "" when it returned true.
  static std::string fehler() {
    try {
      EXPECT_TRUE(QxADSCloseData());
      return {};
    } catch (const lang::RuntimeError& e) {
      return e.what();
    }
  }
};

const Fall kFaelle[] = {
    {"NoHandleYetConnectsAndCloses", 0, false, "", -1},
    {"AHandleTheClientDoesNotKnow", 999, false, "did not close the tables of the connection (code 7012)", 0},
    {"TheSessionGoneNoConnection", 0, true, "No connection to the database server to close its tables (code 7000)",
     0},
};

TEST_P(ServerCloseData, ARefusedConnectOrCloseIsAnErrorWithTheClientsCode) {
  const Fall& f = GetParam();
  kundeGesperrt();
  auto a = xpAds();
  ASSERT_NE(a, nullptr);
  a->nDLLConnect = Value::integer(f.handle);
  if (f.getrennt) lang::eval("XP_ADS:oSession:disconnect()");
  const std::string e = fehler();
  if (!*f.text) {
    EXPECT_EQ(e, "");
    EXPECT_GT(a->nDLLConnect.asInt(), 0);
    EXPECT_EQ(table::areaByAlias("KUNDE"), nullptr) << "closed with its lock";
    return;
  }
  EXPECT_NE(e.find(f.text), std::string::npos) << e;
  EXPECT_EQ(a->nDLLConnect.asInt(), f.danach) << "the refused handle is not kept";
  if (f.getrennt) return;
  // The tables stay open; the next call connects afresh and closes them.
  EXPECT_NE(table::areaByAlias("KUNDE"), nullptr);
  EXPECT_EQ(fehler(), "");
  EXPECT_EQ(table::areaByAlias("KUNDE"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Faelle, ServerCloseData, ::testing::ValuesIn(kFaelle),
                         [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.was); });

}  // namespace
}  // namespace qx::test
