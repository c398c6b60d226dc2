// The socket transports of the exchange: the command lists they build, the
// route they take and what a failing list leaves behind.  The monitor's
// socket command is stood in by a recorder (in a fresh process each).
#include "basics/filial/filsocket.h"

#include <gtest/gtest.h>

#include "basics/filial/filhilfe.h"
#include "basics/filial/filial_testutil.h"
#include "basics/function/helpers/literal.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/lang_testutil.h"

namespace qx::filial {
namespace {

using lang::Value;

// What the monitor's socket command got, as literals, and what it answers.
std::vector<std::string>& gesendet() {
  static std::vector<std::string> g;
  return g;
}
std::vector<Value>& antworten() {
  static std::vector<Value> a;
  return a;
}
Value monitorStandIn(lang::Args& args) {
  gesendet().push_back(Array2Text(args[0]));
  if (antworten().empty()) return Value::array({Value(true), Value::array({})});
  Value a = antworten().front();
  antworten().erase(antworten().begin());
  return a;
}

class Sockets : public test::FilialTables {
 protected:
  void SetUp() override {
    FilialTables::SetUp();
    setPublic("cp_start", Value("/S=S/2"));
    setPublic("cp_datum", Value("17.12.2026"));
    gesendet().clear();
    antworten().clear();
  }
  // A monitor object with the given active connection number.
  static void monitor(double aktiv) {
    auto m = std::make_shared<lang::Object>();
    m->addMember("nAktiverSocket", Value(aktiv));
    auto s = std::make_shared<lang::Object>();
    s->addMember("cFehlerText", Value("ERROR: Verbindung weg"));
    m->addMember("oAktiverSocket", Value(lang::ObjectRef(s)));
    setPublic("oQxMonitor", Value(lang::ObjectRef(m)));
  }
  void satz(const std::vector<std::string>& namen) {
    for (const auto& n : namen) write("k/SET/" + n, n);
  }
  std::string fehler() { return has("k/QX5/FIRMA1/QXFILERR.LOG") ? read("k/QX5/FIRMA1/QXFILERR.LOG") : ""; }
};

TEST_F(Sockets, APushSendsTheCountsTableLastThenTheExtraCommands) {
  os::test::inFreshProcess([&] {
    lang::test::standIn("QxMo_FilSocketBefehl", &monitorStandIn);
    monitor(1);
    std::filesystem::create_directories(native("k/SET"));
    EXPECT_EQ(FIL_EXP_SOCKET("K:\\SET\\", "S:\\B1\\", Value()), 1) << "empty folder";
    EXPECT_TRUE(gesendet().empty());
    satz({"qxfilanz.dbf", "QXKENN.DBF", "XX001.DBF"});
    const Value extra = lang::eval("{{\"FUNCT\",\"Nachher()\"}}");
    const struct { const char* zip; const char* wort; } faelle[] = {{"", "COPY"}, {"EXP-SOCKET-ZIP=\"ON\"\n", "COPYZIP"}};
    for (const auto& f : faelle) {
      definitionen(f.zip);
      gesendet().clear();
      EXPECT_EQ(FIL_EXP_SOCKET("K:\\SET\\", "S:\\B1\\", extra), 0) << f.wort;
      const std::string w = std::string("{\"") + f.wort + "\",";
      EXPECT_EQ(gesendet(), (std::vector<std::string>{
                                "{" + w + "\"K:\\SET\\QXKENN.DBF\",\"S:\\B1\\QXKENN.DBF\"}," + w +
                                "\"K:\\SET\\XX001.DBF\",\"S:\\B1\\XX001.DBF\"}," + w +
                                "\"K:\\SET\\QXFILANZ.DBF\",\"S:\\B1\\QXFILANZ.DBF\"},{\"FUNCT\",\"Nachher()\"}}"}));
    }
    EXPECT_EQ(fehler(), "");
  });
}

TEST_F(Sockets, AFetchListsTheServerFolderByALiteralAndFetchesEachFile) {
  os::test::inFreshProcess([&] {
    lang::test::standIn("QxMo_FilSocketBefehl", &monitorStandIn);
    monitor(2);
    definitionen("IMP-SOCKET-ZIP=\"ON\"\n");
    const std::string server = "S:\\B1\\\")+Boese(\"\\";  // a name that would end a spliced text
    antworten() = {lang::eval("{.t.,{\"vorher\",{\"XX001.DBF\",\"QXFILANZ.DBF\"}}}"), lang::eval("{.t.,{}}")};
    EXPECT_EQ(FIL_IMP_SOCKET(server, "K:\\IMP\\", Value("Vorher()")), 0);
    ASSERT_EQ(gesendet().size(), 2u);
    const Value erste = lang::eval(gesendet()[0]);
    ASSERT_EQ(erste.arr().items.size(), 2u);
    EXPECT_EQ(Array2Text(erste.arr().items[0]), "{\"FUNCT\",\"Vorher()\"}");
    const std::string ruf = erste.arr().items[1].arr().items[1].text();
    ASSERT_EQ(ruf.rfind("QxADir(", 0), 0u) << ruf;
    EXPECT_EQ(lang::eval(ruf.substr(7, ruf.size() - 8)).text(), server) << "the folder reads back whole: " << ruf;
    const Value zweite = lang::eval(gesendet()[1]);
    ASSERT_EQ(zweite.arr().items.size(), 2u);
    EXPECT_EQ(zweite.arr().items[1].arr().items[0].text(), "COPYFROMZIP");
    EXPECT_EQ(zweite.arr().items[1].arr().items[1].text(), server + "QXFILANZ.DBF");
    EXPECT_EQ(zweite.arr().items[1].arr().items[2].text(), "K:\\IMP\\QXFILANZ.DBF");
    // Nothing listed: 2 and no fetch.
    gesendet().clear();
    antworten() = {lang::eval("{.t.,{\"vorher\",{}}}")};
    EXPECT_EQ(FIL_IMP_SOCKET("S:\\B1\\", "K:\\IMP\\", Value()), 2);
    EXPECT_EQ(gesendet().size(), 1u);
    // The deletion on the server, each name a literal.
    write("k/IMP/XX001.DBF", "x");
    gesendet().clear();
    EXPECT_EQ(FIL_IMP_SOCKET_DELFILE("K:\\IMP\\", server), 0);
    ASSERT_EQ(gesendet().size(), 1u);
    const std::string del = lang::eval(gesendet()[0]).arr().items[0].arr().items[1].text();
    ASSERT_EQ(del.rfind("FERASE(", 0), 0u) << del;
    EXPECT_EQ(lang::eval(del.substr(7, del.size() - 8)).text(), server + "XX001.DBF");
  });
}

TEST_F(Sockets, AFailedListWritesTheSocketsErrorAndCountsOne) {
  os::test::inFreshProcess([&] {
    lang::test::standIn("QxMo_FilSocketBefehl", &monitorStandIn);
    monitor(1);
    antworten() = {lang::eval("{.f.,{}}")};
    satz({"XX001.DBF"});
    EXPECT_EQ(FIL_EXP_SOCKET("K:\\SET\\", "S:\\B1\\", Value()), 1);
    EXPECT_NE(fehler().find("0001 ERROR: Verbindung weg\r\n"), std::string::npos) << fehler();
    EXPECT_EQ(varNumber("nAnzahlFehler"), 1);
    // A monitor without an active connection: the instance's own client,
    // which has no server object here and fails.
    monitor(0);
    gesendet().clear();
    int n = 5;
    EXPECT_FALSE(Fil_QxSocketBefehlFehler(lang::eval("{\"FUNCT\",\"1\"}"), nullptr, false, n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(gesendet().empty()) << "the monitor route was not taken";
    EXPECT_EQ(varNumber("nAnzahlFehler"), 2);
  });
}

TEST_F(Sockets, WithoutTheMonitorsCommandTheRouteFailsWithItsLine) {
  monitor(1);
  satz({"XX001.DBF"});
  EXPECT_EQ(FIL_EXP_SOCKET("K:\\SET\\", "S:\\B1\\", Value()), 1);
  EXPECT_NE(fehler().find("Funktion QxMo_FilSocketBefehl nicht vorhanden !"), std::string::npos)
      << fehler();
  setPublic("oQxMonitor", Value());
}

}  // namespace
}  // namespace qx::filial
