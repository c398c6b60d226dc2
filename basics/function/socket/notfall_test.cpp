// The emergency copy of the merchandise tables: the export on the server's
// set, the import into a local set (the drive K: mapped to the other set
// between the two), and the whole run through a server on loopback.
#include "basics/function/socket/notfall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "basics/function/records/memokette.h"
#include "basics/function/socket/socket_server_testutil.h"
#include "basics/function/socket/zulassung.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::socket {
namespace {

namespace fs = std::filesystem;
using lang::Value;
using table::FieldDef;

constexpr const char* kKatalog =
    "[PARAMETER]\r\n"
    "[QXART]\r\nDATEI=\"ART.DBF\"\r\nALIAS=\"ART\"\r\nINDEX-01={\"ART.NTX\",\"ARTNR\"}\r\n"
    "[QXKUNDE]\r\nDATEI=\"KUNDE.DBF\"\r\nALIAS=\"KUNDE\"\r\n"
    "[QXRECH]\r\nDATEI=\"RECH.DBF\"\r\nALIAS=\"RECH\"\r\nINDEX-01={\"RECH.NTX\",\"FART+STR(NUMMER,6)\"}\r\n"
    "[QXPOS]\r\nDATEI=\"POS.DBF\"\r\nALIAS=\"POS\"\r\nINDEX-01={\"POS.NTX\",\"FART+STR(NUMMER,6)+STR(POSNR,3)\"}\r\n"
    "[QXDBT_]\r\nDATEI=\"DBT_.DBF\"\r\nALIAS=\"DBTALLE\"\r\n"
    "[QXSYSDAT]\r\nDATEI=\"SYSDAT.DBF\"\r\nALIAS=\"SYSDAT\"\r\n";

class Notfall : public sockettest::MitServer {
 protected:
  // A merchandise set of company WAWI below the folder `set` (which K: maps
  // to while it is written).
  void legeAn(const std::string& set, int artikel, int kunden,
              const std::vector<std::tuple<std::string, int, std::string>>& dokumente, const std::string& sys) {
    env_.set("QX_DRIVE_K", tmp_ / set);
    fs::create_directories(native(set + "/QX5/WAWI"));
    fs::create_directories(native(set + "/QX5/FIRMA1"));
    write(set + "/QX5/WAWI/QXFIRMA.INI", "[PARAMETER]\r\n");
    write(set + "/QX5/WAWI/QXOPEN.INI", kKatalog);
    auto tabelle = [&](const char* name, table::Structure s) {
      table::Table::create(std::string("K:\\QX5\\WAWI\\") + name, s);
      return table::useArea(true, "", std::string("K:\\QX5\\WAWI\\") + name, "", false, false);
    };
    table::KeepArea keep;
    table::WorkArea* a = tabelle("ART.DBF", {{"ARTNR", 'C', 8}, {"BEZ", 'C', 20}, {"PREIS", 'N', 10, 2}});
    for (int i = 1; i <= artikel; ++i)
      a->appendFilled({{1, Value("A" + std::to_string(i))}, {2, Value(set + " Artikel " + std::to_string(i))},
                       {3, Value(i * 1.25)}});
    a->orderCreate("K:\\QX5\\WAWI\\ART.NTX", "ARTNR", Value(lang::compileBlock("{||ARTNR}")), false);
    table::closeArea();
    a = tabelle("KUNDE.DBF", {{"KNR", 'C', 5}, {"NAME", 'C', 20}});
    for (int i = 1; i <= kunden; ++i) {
      char knr[8];
      std::snprintf(knr, sizeof knr, "%05d", i);
      a->appendFilled({{1, Value(knr)}, {2, Value(set + " Kunde " + std::to_string(i))}});
    }
    table::closeArea();
    a = tabelle("DBT_.DBF", {{"DATSVOR", 'N', 8}, {"DATSZUR", 'N', 8}, {"INHALT", 'C', 40}});
    a->appendFilled({});  // a chain never starts at record 1 in a used table
    table::WorkArea* r = tabelle("RECH.DBF", {{"FART", 'C', 1}, {"NUMMER", 'N', 6}, {"KNR", 'C', 5}});
    table::WorkArea* p =
        tabelle("POS.DBF", {{"FART", 'C', 1}, {"NUMMER", 'N', 6}, {"POSNR", 'N', 3}, {"SNRTEXT", 'N', 8}});
    for (const auto& [fart, nummer, text] : dokumente) {
      r->appendFilled({{1, Value(fart)}, {2, Value(nummer)}, {3, Value("00001")}});
      long long link = 0;
      if (!text.empty()) link = dbtwrite(0, a->alias(), "TEST", text);
      p->appendFilled({{1, Value(fart)}, {2, Value(nummer)}, {3, Value(1)}, {4, Value(link)}});
      p->appendFilled({{1, Value(fart)}, {2, Value(nummer)}, {3, Value(2)}, {4, Value(0)}});
    }
    r->orderCreate("K:\\QX5\\WAWI\\RECH.NTX", "FART+STR(NUMMER,6)",
                   Value(lang::compileBlock("{||FART+STR(NUMMER,6)}")), false);
    p->orderCreate("K:\\QX5\\WAWI\\POS.NTX", "FART+STR(NUMMER,6)+STR(POSNR,3)",
                   Value(lang::compileBlock("{||FART+STR(NUMMER,6)+STR(POSNR,3)}")), false);
    table::closeAll();
    a = tabelle("SYSDAT.DBF", {{"LETZTNR", 'N', 8}, {"STAND", 'C', 10}});
    a->appendFilled({{1, Value(sys == "server" ? 700 : 100)}, {2, Value(sys)}});
    table::closeAll();
    env_.set("QX_DRIVE_K", tmp_ / "k");
  }

  // The server set's export from these first records, copied into the copy
  // folder of another set (as the fetch brings it there).
  void exportNach(const std::string& set, long long ersterArtikel, long long ersterKunde) {
    env_.set("QX_DRIVE_K", tmp_ / "server");
    ASSERT_EQ(NotfallExport("WAWI", "K:\\QX5\\NOTFALL\\", ersterArtikel, ersterKunde), 0);
    env_.set("QX_DRIVE_K", tmp_ / "k");
    fs::create_directories(native(set + "/QX5/NOTFALL"));
    for (const auto& e : fs::directory_iterator(native("server/QX5/NOTFALL")))
      fs::copy_file(e.path(), native(set + "/QX5/NOTFALL") + "/" + e.path().filename().string());
  }

  // The rows of a table as python3-dbfread sees them (deleted records left out).
  std::string zeilen(const std::string& rel, const std::string& felder) {
    return os::test::shellOutput("/usr/bin/python3 -c \"import dbfread,sys\n"
                                 "for r in dbfread.DBF(sys.argv[1], encoding='cp850'):\n"
                                 "  print('|'.join(str(r[f]).strip() for f in sys.argv[2].split(',')))\" '" +
                                 native(rel) + "' '" + felder + "' 2>&1");
  }

  // The texts of the positions of a set, as "FART NUMMER POSNR: text".
  std::string positionsTexte(const std::string& set) {
    env_.set("QX_DRIVE_K", tmp_ / set);
    table::KeepArea keep;
    std::string out;
    table::WorkArea* d = table::useArea(true, "", "K:\\QX5\\WAWI\\DBT_.DBF", "TDBT", true, false);
    table::WorkArea* p = table::useArea(true, "", "K:\\QX5\\WAWI\\POS.DBF", "TPOS", true, false);
    for (std::uint32_t r = 1; r <= p->lastRec(); ++r) {
      p->goTo(r);
      const long long link = static_cast<long long>(p->get("SNRTEXT").asInt());
      if (link > 0)
        out += p->get("FART").text() + " " + std::to_string(static_cast<long long>(p->get("NUMMER").asInt())) +
               " " + std::to_string(static_cast<long long>(p->get("POSNR").asInt())) + ": " +
               DBTRead(link, "TDBT") + "\n";
    }
    (void)d;
    table::closeArea();
    table::selectArea("TDBT");
    table::closeArea();
    env_.set("QX_DRIVE_K", tmp_ / "k");
    return out;
  }
};

TEST(NotfallFirma, OnlyFolderNamesPass) {
  for (const char* ok : {"WAWI", "FIRMA2", "Dow_3", "A-B"}) EXPECT_TRUE(notfallFirmaGueltig(ok)) << ok;
  for (const char* nein : {"", "..", "WAWI\\..\\X", "A B", "X\"+ferase(\"y\")+\"", "C:"})
    EXPECT_FALSE(notfallFirmaGueltig(nein)) << nein;
}

TEST_F(Notfall, TheExportSendsTheNewRecordsTheDocumentsOfKindBAndTheSystemRecord) {
  legeAn("server", 5, 4, {{"B", 1, "Text eins"}, {"A", 2, "anders"}, {"B", 3, ""}}, "server");
  env_.set("QX_DRIVE_K", tmp_ / "server");
  EXPECT_EQ(NotfallExport("WAWI", "K:\\QX5\\NOTFALL\\", 4, 3), 0);
  EXPECT_EQ(zeilen("server/QX5/NOTFALL/KOP_ART.DBF", "ARTNR"), "A4\nA5\n");
  EXPECT_EQ(zeilen("server/QX5/NOTFALL/KOP_KUNDE.DBF", "KNR"), "00003\n00004\n");
  EXPECT_EQ(zeilen("server/QX5/NOTFALL/KOP_RECH.DBF", "FART,NUMMER"), "B|1\nB|3\n");
  EXPECT_EQ(zeilen("server/QX5/NOTFALL/KOP_POS.DBF", "NUMMER,POSNR"), "1|1\n1|2\n3|1\n3|2\n");
  EXPECT_EQ(zeilen("server/QX5/NOTFALL/KOP_SYS.DBF", "LETZTNR,STAND"), "700|server\n");

  // A first record beyond the end sends empty tables; the texts of the copy
  // are chains of the copy's own memo table.
  EXPECT_EQ(NotfallExport("WAWI", "K:\\QX5\\NOTFALL\\", 99, 5), 0);
  EXPECT_EQ(zeilen("server/QX5/NOTFALL/KOP_ART.DBF", "ARTNR"), "");
  EXPECT_EQ(zeilen("server/QX5/NOTFALL/KOP_KUNDE.DBF", "KNR"), "");
  table::KeepArea keep;
  table::WorkArea* d = table::useArea(true, "", "K:\\QX5\\NOTFALL\\KOP_DBT_.DBF", "KD", true, false);
  table::WorkArea* p = table::useArea(true, "", "K:\\QX5\\NOTFALL\\KOP_POS.DBF", "KP", true, false);
  p->goTo(1);
  EXPECT_EQ(DBTRead(static_cast<long long>(p->get("SNRTEXT").asInt()), "KD"), "Text eins");
  p->goTo(2);
  EXPECT_EQ(p->get("SNRTEXT").asInt(), 0);
  (void)d;
  table::closeAll();

  // A company text that is no folder name opens nothing.
  EXPECT_THROW(NotfallExport("..\\FIRMA1", "K:\\QX5\\NOTFALL\\", 1, 1), lang::RuntimeError);
}

TEST_F(Notfall, TheImportAddsAndOverwritesArticlesFillsCustomerGapsAndReplacesTheBDocuments) {
  legeAn("server", 6, 7, {{"B", 10, "Neuer Text"}, {"B", 11, ""}}, "server");
  legeAn("k", 3, 2, {{"B", 1, "Alter Text"}, {"A", 2, "bleibt"}}, "lokal");
  // From article 3 (the local A3 is overwritten) and customer 5 (3 and 4
  // become blank records in between).
  exportNach("k", 3, 5);

  EXPECT_EQ(NotfallImport("WAWI", "K:\\QX5\\NOTFALL\\"), "Artikel 4  Kunden 3  Auftr\x84ge 2");
  EXPECT_EQ(zeilen("k/QX5/WAWI/ART.DBF", "ARTNR,BEZ"),
            "A1|k Artikel 1\nA2|k Artikel 2\nA3|server Artikel 3\nA4|server Artikel 4\nA5|server Artikel 5\n"
            "A6|server Artikel 6\n");
  EXPECT_EQ(zeilen("k/QX5/WAWI/KUNDE.DBF", "KNR,NAME"),
            "00001|k Kunde 1\n00002|k Kunde 2\n|\n|\n00005|server Kunde 5\n00006|server Kunde 6\n"
            "00007|server Kunde 7\n");
  // The local B document is gone, the A document stays, the server's B
  // documents are in with their texts on new chains of the local memo table.
  EXPECT_EQ(zeilen("k/QX5/WAWI/RECH.DBF", "FART,NUMMER"), "A|2\nB|10\nB|11\n");
  EXPECT_EQ(zeilen("k/QX5/WAWI/POS.DBF", "FART,NUMMER,POSNR"), "A|2|1\nA|2|2\nB|10|1\nB|10|2\nB|11|1\nB|11|2\n");
  EXPECT_EQ(positionsTexte("k"), "A 2 1: bleibt\nB 10 1: Neuer Text\n");
  EXPECT_EQ(zeilen("k/QX5/WAWI/SYSDAT.DBF", "LETZTNR,STAND"), "700|server\n");
  // The copy files are gone, and the indexes find the new records.
  for (const char* f : {"KOP_ART", "KOP_KUNDE", "KOP_RECH", "KOP_POS", "KOP_SYS", "KOP_DBT_"})
    EXPECT_FALSE(has(std::string("k/QX5/NOTFALL/") + f + ".DBF")) << f;
  {
    table::KeepArea keep;
    table::WorkArea* a = table::useArea(true, "", "K:\\QX5\\WAWI\\RECH.DBF", "TR", true, false);
    a->orderListAdd("K:\\QX5\\WAWI\\RECH.NTX");
    a->setOrder(1);
    EXPECT_TRUE(a->seek(Value("B    10")));
    EXPECT_FALSE(a->seek(Value("B     1")));
    table::closeArea();
  }
  // Nothing left to import.
  EXPECT_EQ(NotfallImport("WAWI", "K:\\QX5\\NOTFALL\\"), "Keine Daten \x81" "berspielt !");
}

TEST_F(Notfall, BusyDocumentTablesKeepTheCopyFilesAndAMissingArticleTableChangesNothing) {
  legeAn("server", 1, 1, {{"B", 10, ""}}, "server");
  legeAn("k", 1, 1, {{"B", 1, ""}}, "lokal");
  exportNach("k", 2, 2);
  {
    // Another clerk has the positions open.
    table::KeepArea keep;
    table::useArea(true, "", "K:\\QX5\\WAWI\\POS.DBF", "ANDERER", true, false);
    EXPECT_EQ(NotfallImport("WAWI", "K:\\QX5\\NOTFALL\\"), "Keine Daten \x81" "berspielt !");
    table::selectArea("ANDERER");
    table::closeArea();
  }
  EXPECT_TRUE(has("k/QX5/NOTFALL/KOP_RECH.DBF"));
  EXPECT_EQ(zeilen("k/QX5/WAWI/RECH.DBF", "FART,NUMMER"), "B|1\n");
  // Free again: the next run brings them.
  EXPECT_EQ(NotfallImport("WAWI", "K:\\QX5\\NOTFALL\\"), "Artikel 0  Kunden 0  Auftr\x84ge 1");
  EXPECT_EQ(zeilen("k/QX5/WAWI/RECH.DBF", "FART,NUMMER"), "B|10\n");

  fs::remove(native("k/QX5/WAWI/ART.DBF"));
  EXPECT_EQ(NotfallImport("WAWI", "K:\\QX5\\NOTFALL\\"), "QXWIN in Benutzung !");
  EXPECT_EQ(NotfallGetDBF("WAWI", "K:\\QX5\\NOTFALL\\", "K:\\QX5\\NOTFALL\\").asInt(), 1);
}

TEST_F(Notfall, TheWholeRunAsksTheServerFetchesImportsAndLogs) {
  // One process: the server's set and the local one are the same tables, so
  // the run brings no new articles or customers and replaces the B
  // documents by the server's (the same ones).
  legeAn("k", 2, 2, {{"B", 5, "Text"}}, "lokal");
  write("c/QX5/PROG/rar", sockettest::kRarStandIn);
  fs::permissions(native("c/QX5/PROG/rar"), fs::perms::owner_all);
  const Value r = NotfallGetDBF("WAWI", "K:\\QX5\\NOTFALL\\", "C:\\QX5\\NOTFALL\\");
  EXPECT_TRUE(r.isText() && r.text().empty()) << text();
  EXPECT_TRUE(has("k/QX5/NOTFALL/KOP_RECH.DBF"));
  const std::string log = read("c/QX5/NOTFALL/NOTFALL_WAWI.LOG");
  EXPECT_TRUE(std::regex_match(log, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d Artikel 0  Kunden 0  Auftr\x84ge 1\r\n)")))
      << log;
  EXPECT_EQ(positionsTexte("k"), "B 5 1: Text\n");

  // A server that refuses the call: 1, nothing fetched or logged.
  object()->setVar("nPort", Value(1));
  // The client's connection tries wait between them: on a clock of its own
  // the test does not.
  lang::VirtualClock clock(36000, lang::julianFromYmd(2026, 12, 30));
  clock.setAutoAdvance(true);
  lang::setClock(&clock);
  struct Zurueck {
    ~Zurueck() { lang::setClock(nullptr); }
  } zurueck;
  fs::remove(native("c/QX5/NOTFALL/NOTFALL_WAWI.LOG"));
  EXPECT_EQ(NotfallGetDBF("WAWI", "K:\\QX5\\NOTFALL\\", "C:\\QX5\\NOTFALL\\").asInt(), 1);
  EXPECT_FALSE(has("c/QX5/NOTFALL/NOTFALL_WAWI.LOG"));
}

// The import run as a program of its own on the local set (drive C: there),
// killed at its n-th write with n > 0; its exit code.
int importProgramm(const std::string& set, long n, std::string& out) {
  std::vector<std::string> argv = {"/usr/bin/env", "QX_DRIVE_C=" + set, "QX_TEST_KILL_AT_WRITE=" + std::to_string(n),
                                   "timeout", "120", std::string(QX_BINARY_DIR) + "/bin/qxeval", "/TEMP=C:\\QX5\\TEMP\\",
                                   "NotfallImport(\"WAWI\", \"C:\\QX5\\NOTFALL\\\")"};
  return os::test::runProgram(argv, out);
}

TEST_F(Notfall, AnImportKilledAtAnyWriteEndsWholeWhenRunAgain) {
  legeAn("server", 4, 5, {{"B", 10, "Neuer Text"}, {"B", 11, "Noch einer"}}, "server");
  legeAn("vorlage", 2, 2, {{"B", 1, "Alter Text"}, {"A", 2, "bleibt"}}, "lokal");
  exportNach("vorlage", 2, 4);
  fs::create_directories(native("vorlage/QX5/TEMP"));
  for (const char* f : {"QXFIRMA.INI", "QXOPEN.INI"}) write(std::string("vorlage/QX5/FIRMA1/") + f, "[PARAMETER]\r\n");
  auto herstellen = [&] {
    fs::remove_all(native("lauf"));
    fs::copy(native("vorlage"), native("lauf"), fs::copy_options::recursive);
  };
  auto stand = [&] {
    return zeilen("lauf/QX5/WAWI/ART.DBF", "ARTNR,BEZ") + zeilen("lauf/QX5/WAWI/KUNDE.DBF", "KNR,NAME") +
           zeilen("lauf/QX5/WAWI/RECH.DBF", "FART,NUMMER") + zeilen("lauf/QX5/WAWI/POS.DBF", "FART,NUMMER,POSNR") +
           positionsTexte("lauf") + zeilen("lauf/QX5/WAWI/SYSDAT.DBF", "LETZTNR,STAND");
  };
  std::string out;
  herstellen();
  ASSERT_EQ(importProgramm(native("lauf"), 0, out), 0) << out;
  ASSERT_NE(out.find("Artikel 3  Kunden 2  Auftr"), std::string::npos) << out;
  const std::string soll = stand();

  // Every third write: the run takes a few seconds, most of them its waits.
  int getoetet = 0;
  for (long n = 1; n < 600; n += 3) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    herstellen();
    const int rc = importProgramm(native("lauf"), n, out);
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      break;
    }
    ++getoetet;
    ASSERT_EQ(importProgramm(native("lauf"), 0, out), 0) << out;
    EXPECT_EQ(stand(), soll) << out;
    if (HasFailure()) break;
  }
  EXPECT_GT(getoetet, 10) << "the run was not killed at its writes";
}

TEST_F(Notfall, APeersExportMustWriteBelowARoot) {
  legeAn("k", 1, 1, {}, "lokal");
  Value r;
  EXPECT_TRUE(fuehreAus("NotfallExport(\"WAWI\",\"K:\\QX5\\NOTFALL\\\",1,1)", r));
  EXPECT_TRUE(has("k/QX5/NOTFALL/KOP_ART.DBF"));
  EXPECT_FALSE(fuehreAus("NotfallExport(\"WAWI\",\"C:\\QX5\\PROG\\\",1,1)", r));
  EXPECT_FALSE(fuehreAus("NotfallExport(\"WAWI\",\"K:\\QX5\\..\\X\\\",1,1)", r));
  EXPECT_FALSE(has("c/QX5/PROG/KOP_ART.DBF"));
}

}  // namespace
}  // namespace qx::socket
