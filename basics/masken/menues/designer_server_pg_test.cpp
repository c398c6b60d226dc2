// The mask designer and painter on a company served by the database server:
// their second work areas on the mask tables (MASKCOPY, EMASKCOPY and the
// painter's numbered field list TEST) open through the catalogue, so they
// show the server's records, never a stale copy in the folder.
#include <unistd.h>

#include "basics/function/catalogue/qxads_server.h"
#include "basics/function/catalogue/server_katalog_testutil.h"
#include "basics/masken/menues/masken_server_testutil.h"
#include "basics/function/records/satz.h"
#include "basics/masken/menues/designer.h"
#include "basics/masken/menues/menues_intern.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "platform/server/session.h"
#include "platform/lang/textutil.h"

namespace qx::test {
namespace {

using lang::Value;
using namespace masken;


std::string pad(const std::string& s, std::size_t n) { return (s + std::string(n, ' ')).substr(0, n); }

class DesignerAufDemServer : public ServerKatalogTest {
 protected:
  DesignerAufDemServer() : ServerKatalogTest("designer") {}
  // The mask tables on the server: the entry mask KUNDEN with two fields.
  void maskenAufDemServer() {
    server::ServerSession s(settings_);
    s.create("K:\\QX5\\FIRMA1\\QXMENU.DBF", kMenuFelder, {{"QXMENU", kMenuKey}});
    s.create("K:\\QX5\\FIRMA1\\QXEMASK.DBF", kEmaskFelder, {{"QXEMASK", kEmaskKey}});
    auto c = s.connectionFor("K:\\QX5\\FIRMA1\\QXMENU.DBF");
    auto menu = server::ServerTable::open(*c, "QXMENU");
    menu->append();
    for (auto [i, v] : {std::pair{1, "E"}, {2, "I"}, {3, "KUNDEN"}, {4, "1"}, {5, "  0"}, {6, "Kunden"}})
      menu->put(i, Value(v));
    menu->unlock();
    auto emask = server::ServerTable::open(*c, "QXEMASK");
    for (auto [pos, feld] : {std::pair{"  1", "KUNDE->NAME"}, {"  2", "KUNDE->ORT"}}) {
      emask->append();
      emask->put(1, Value("P"));
      emask->put(2, Value("KUNDEN"));
      emask->put(3, Value("1"));
      emask->put(4, Value(pos));
      emask->put(5, Value(feld));
    }
    emask->unlock();
  }
  // The folder's copies of the mask tables, with an older field list.
  void maskenImOrdner() {
    table::createTable("K:\\QX5\\FIRMA1\\QXMENU.DBF", kMenuFelder);
    index("K:\\QX5\\FIRMA1\\QXMENU.DBF", "K:\\QX5\\FIRMA1\\QXMENU.NTX", kMenuKey);
    table::createTable("K:\\QX5\\FIRMA1\\QXEMASK.DBF", kEmaskFelder);
    table::WorkArea* a = table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\QXEMASK.DBF", "MKTAB", false);
    a->append();
    a->put("ART", Value("P"));
    a->put("EMASK", Value("KUNDEN"));
    a->put("SEITE", Value("1"));
    a->put("POS", Value("  1"));
    a->put("NAME", Value("ALT->FELD"));
    a->unlock();
    table::closeArea();
    index("K:\\QX5\\FIRMA1\\QXEMASK.DBF", "K:\\QX5\\FIRMA1\\QXEMASK.NTX", kEmaskKey);
  }
  // The painter's numbered field list of the mask KUNDEN: the second area
  // on the entry-field table, walked from the mask's first field.
  static std::vector<std::string> feldliste(bool* vomServer) {
    menues::EigeneBereiche b;
    table::WorkArea& test =
        b.zweiterBereich(satz::areaOf("EMASK", "setupfeld"), "QXEMASK", "TEST", "setupfeld");
    *vomServer = test.server() != nullptr;
    std::vector<std::string> namen;
    test.setOrder(1);
    test.seek(Value("P" + pad("KUNDEN", 15)));
    for (; !test.eof() && test.get("EMASK").text() == pad("KUNDEN", 15); test.skip(1))
      namen.push_back(textutil::trim(test.get("NAME").text()));
    return namen;
  }

};

TEST_F(DesignerAufDemServer, TheFieldListAndTheDesignersCopiesComeFromTheServer) {
  maskenAufDemServer();
  maskenImOrdner();
  serverIni();
  katalog(kKatalog);
  ASSERT_EQ(qxopen("QXOPEN.INI", ""), "");
  ASSERT_NE(table::areaByAlias("EMASK"), nullptr);
  ASSERT_NE(table::areaByAlias("EMASK")->server(), nullptr);
  table::selectArea(std::string_view("MENU"));

  bool vomServer = false;
  EXPECT_EQ(feldliste(&vomServer), (std::vector<std::string>{"KUNDE->NAME", "KUNDE->ORT"}));
  EXPECT_TRUE(vomServer);
  EXPECT_EQ(table::areaByAlias("TEST"), nullptr) << "closed with the operation";
  EXPECT_EQ(table::currentArea()->alias(), "MENU");

  // The designer's entry opens its copies (a server table has no file
  // path) and refuses its own field form.
  setPublic("cp_para", Value("MENUGEN=on"));
  EXPECT_EQ(menues::MENUGEN("E", "SETUP FELD E", "1"), 0);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "\x8E" "ndern nicht M\x94" "glich !");
  EXPECT_EQ(table::areaByAlias("MASKCOPY"), nullptr);
  EXPECT_EQ(table::areaByAlias("EMASKCOPY"), nullptr);
}

// A server table the catalogue does not know: the second area is opened on
// the server by the area's own path, with its order.
TEST_F(DesignerAufDemServer, AnUncataloguedServerTableIsOpenedByItsPathOnTheServer) {
  maskenAufDemServer();
  maskenImOrdner();
  serverIni();
  katalog("[PARAMETER]\n");
  ASSERT_EQ(qxopen("QXOPEN.INI", ""), "");
  lang::eval("DBUSEAREA(.T., XP_ADS:oSession, 'K:\\QX5\\FIRMA1\\QXEMASK', 'EMASK', .T.)");
  lang::eval("EMASK->(ORDLISTADD('K:\\QX5\\FIRMA1\\QXEMASK.NTX'))");
  ASSERT_NE(table::areaByAlias("EMASK"), nullptr);
  bool vomServer = false;
  EXPECT_EQ(feldliste(&vomServer), (std::vector<std::string>{"KUNDE->NAME", "KUNDE->ORT"}));
  EXPECT_TRUE(vomServer);
}

TEST_F(DesignerAufDemServer, AFolderCompanyKeepsItsFolderTables) {
  maskenImOrdner();
  katalog(kKatalog);
  ASSERT_EQ(qxopen("QXOPEN.INI", ""), "");
  ASSERT_NE(table::areaByAlias("EMASK"), nullptr);
  bool vomServer = true;
  EXPECT_EQ(feldliste(&vomServer), (std::vector<std::string>{"ALT->FELD"}));
  EXPECT_FALSE(vomServer);
}

}  // namespace
}  // namespace qx::test
