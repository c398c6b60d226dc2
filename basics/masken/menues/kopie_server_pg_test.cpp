// Copying masks (KopieQxMo_Menu) into the installation's mask tables of a
// company served by the database server: the copy is written into the
// server's tables, never into a stale file copy in the folder; a source in
// a folder the server does not serve is read from its files.
#include <unistd.h>

#include "basics/function/catalogue/qxads_server.h"
#include "basics/function/catalogue/server_katalog_testutil.h"
#include "basics/masken/menues/masken_server_testutil.h"
#include "basics/masken/menues/kopie.h"
#include "platform/lang/textutil.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "platform/server/session.h"

namespace qx::test {
namespace {

using lang::Value;
using namespace masken;

constexpr const char* kZiel = "K:\\QX5\\FIRMA1\\";
constexpr const char* kQuelle = "C:\\QX5\\WIR\\";

class KopieAufDenServer : public ServerKatalogTest {
 protected:
  KopieAufDenServer() : ServerKatalogTest("maskenkopie") {}

  // A pair of mask tables in a folder; `masken` names the entry masks
  // (one header and one field each, the field named after the mask).
  static void imOrdner(const std::string& dir, const std::vector<std::string>& masken) {
    table::createTable(dir + "QXMENU.DBF", kMenuFelder);
    table::createTable(dir + "QXEMASK.DBF", kEmaskFelder);
    table::WorkArea* m = table::useArea(true, "DBFNTX", dir + "QXMENU.DBF", "MKMENU", false);
    table::WorkArea* e = table::useArea(true, "DBFNTX", dir + "QXEMASK.DBF", "MKEMASK", false);
    for (const std::string& name : masken) {
      m->append();
      for (auto [f, v] : {std::pair{"ART", "E"}, {"FART", "I"}, {"SEITE", "1"}, {"POS", "  0"}}) m->put(f, Value(v));
      m->put("MENU", Value(name));
      m->put("TEXT", Value("Ordner " + name));
      m->unlock();
      e->append();
      for (auto [f, v] : {std::pair{"ART", "P"}, {"SEITE", "1"}, {"POS", "  1"}}) e->put(f, Value(v));
      e->put("EMASK", Value(name));
      e->put("NAME", Value("ORDNER->" + name));
      e->unlock();
    }
    table::closeAll();
    index(dir + "QXMENU.DBF", dir + "QXMENU.NTX", kMenuKey);
    index(dir + "QXEMASK.DBF", dir + "QXEMASK.NTX", kEmaskKey);
  }
  // The installation's mask tables on the server, empty.
  void aufDemServer() {
    server::ServerSession s(settings_);
    s.create(std::string(kZiel) + "QXMENU.DBF", kMenuFelder, {{"QXMENU", kMenuKey}});
    s.create(std::string(kZiel) + "QXEMASK.DBF", kEmaskFelder, {{"QXEMASK", kEmaskKey}});
  }
  // The field names of the server's QXEMASK, in record order.
  std::vector<std::string> serverFelder() {
    server::ServerSession s(settings_);
    auto c = s.connectionFor(std::string(kZiel) + "QXEMASK.DBF");
    auto t = server::ServerTable::open(*c, "QXEMASK");
    std::vector<std::string> out;
    for (std::uint32_t n = 1; n <= t->lastRec(); ++n) {
      t->goTo(n);
      out.push_back(textutil::trim(t->get(5).text()));
    }
    return out;
  }
  // The names of the menu headers in the folder's QXMENU.
  static std::vector<std::string> ordnerMenus(const std::string& dir) {
    table::KeepArea keep;
    table::WorkArea* a = table::useArea(true, "DBFNTX", dir + "QXMENU.DBF", "MKLIES", true, true);
    std::vector<std::string> out;
    for (a->goTop(); !a->eof(); a->skip(1)) out.push_back(textutil::trim(a->get("MENU").text()));
    table::closeArea();
    return out;
  }
  static Value liste(const char* name) { return Value::array({Value::array({Value("E"), Value(name)})}); }
};

TEST_F(KopieAufDenServer, TheCopyIsWrittenIntoTheServersCataloguedTables) {
  aufDemServer();
  std::filesystem::create_directories(native("c/QX5/WIR"));
  imOrdner(kQuelle, {"KUNDEN"});
  imOrdner(kZiel, {"ALT"});  // a stale folder copy of the installation's tables
  serverIni();
  katalog(kKatalog);
  ASSERT_EQ(qxopen("QXOPEN.INI", ""), "");
  ASSERT_NE(table::areaByAlias("MENU"), nullptr);
  ASSERT_NE(table::areaByAlias("MENU")->server(), nullptr);

  EXPECT_EQ(menues::KopieQxMo_Menu(kQuelle, kZiel, liste("KUNDEN"), false), 1);
  EXPECT_EQ(serverFelder(), (std::vector<std::string>{"ORDNER->KUNDEN"}));
  EXPECT_EQ(ordnerMenus(kZiel), (std::vector<std::string>{"ALT"})) << "the folder copy is left alone";
  for (const char* alias : {"VMENU", "VEMASK", "NMENU", "NEMASK"}) EXPECT_EQ(table::areaByAlias(alias), nullptr);
  // the catalogue's own area sees the copied mask
  table::WorkArea* menu = table::areaByAlias("MENU");
  table::AreaScope scope(menu->number());
  EXPECT_TRUE(menu->seek(Value("EIKUNDEN")));
}

// Without a catalogue entry for the target's tables the server's tables
// are opened by their path through the session, with their order.
TEST_F(KopieAufDenServer, UncataloguedServerTablesAreOpenedByTheirPath) {
  aufDemServer();
  std::filesystem::create_directories(native("c/QX5/WIR"));
  imOrdner(kQuelle, {"KUNDEN", "LIEFER"});
  imOrdner(kZiel, {"ALT"});
  serverIni();
  katalog("[PARAMETER]\n");
  ASSERT_EQ(qxopen("QXOPEN.INI", ""), "");
  Value l = Value::array({Value::array({Value("E"), Value("LIEFER")}), Value::array({Value("E"), Value("KUNDEN")})});
  EXPECT_EQ(menues::KopieQxMo_Menu(kQuelle, kZiel, l, false), 2);
  EXPECT_EQ(serverFelder(), (std::vector<std::string>{"ORDNER->LIEFER", "ORDNER->KUNDEN"}));
  EXPECT_EQ(ordnerMenus(kZiel), (std::vector<std::string>{"ALT"}));
}

TEST_F(KopieAufDenServer, AFolderCompanyCopiesIntoItsFiles) {
  std::filesystem::create_directories(native("c/QX5/WIR"));
  imOrdner(kQuelle, {"KUNDEN"});
  imOrdner(kZiel, {"ALT"});
  katalog(kKatalog);
  ASSERT_EQ(qxopen("QXOPEN.INI", ""), "");
  EXPECT_EQ(menues::KopieQxMo_Menu(kQuelle, kZiel, liste("KUNDEN"), false), 1);
  EXPECT_EQ(ordnerMenus(kZiel), (std::vector<std::string>{"ALT", "KUNDEN"}));
}

}  // namespace
}  // namespace qx::test
