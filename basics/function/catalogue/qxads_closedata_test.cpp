// Closing the server connection's tables when the client refuses: an error
// naming the client's code (a refused handle is not kept), and the forced
// logout, which calls it last, still ends the program.
#include "basics/function/catalogue/qxopen_testutil.h"
#include "basics/function/helpers/logout.h"
#include "platform/lang/error.h"

namespace qx::test {
namespace {

using lang::Value;

class CloseDataFehler : public KatalogTest {
 protected:
  static std::string fehler() {
    try {
      QxADSCloseData();
      return {};
    } catch (const lang::RuntimeError& e) {
      return e.what();
    }
  }
};

TEST_F(CloseDataFehler, ARefusedConnectOrCloseIsAnError) {
  auto c = serverClient();
  auto a = activeSession(*c);
  c->failing.insert("connect");
  EXPECT_NE(fehler().find("No connection to the database server to close its tables (code 7000)"), std::string::npos);
  EXPECT_EQ(a->nDLLConnect.asInt(), 0);
  c->failing = {"closeAllTables"};
  EXPECT_NE(fehler().find("did not close the tables of the connection (code 7012)"), std::string::npos);
  EXPECT_EQ(a->nDLLConnect.asInt(), 0) << "the refused handle is not kept";
  c->failing.clear();
  EXPECT_EQ(fehler(), "");
  EXPECT_EQ(a->nDLLConnect.asInt(), 11);
}

TEST_F(CloseDataFehler, TheForcedLogoutEndsAlsoWhenTheServerRefusesTheClose) {
  auto c = serverClient();
  activeSession(*c);
  c->failing.insert("connect");
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nSETTIMEREVENT = {0, 0, 1800, 1830, 15, 5, nil, 'Ende'}\r\n"));
  bool beendet = false;
  try {
    detail::logoutCheck(false, 1800);
  } catch (const QuitCalled&) {
    beendet = true;
  }
  EXPECT_TRUE(beendet);
  int connects = 0;
  for (const auto& k : c->calls) connects += k.rfind("connect ", 0) == 0;
  EXPECT_EQ(connects, 1) << "the close was tried";
}

}  // namespace
}  // namespace qx::test
