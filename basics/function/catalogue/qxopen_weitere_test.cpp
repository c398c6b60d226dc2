// Server queries, opening by path and creating tables, tables of another
// company, descending keys and the mixed-engine session.
#include <atomic>
#include <thread>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen_testutil.h"

namespace qx::test {
namespace {

using lang::Value;

// ---- server queries ---------------------------------------------------------

class Abfragen : public KatalogTest {};

// The owners map is keyed by table path, a bar and the record number. The answer is "Person", two
// blanks, the name and a blank, so record 2, with an entry but no name, gives "Person" and three
// blanks, while record 3, without an entry, gives an empty text. QxIsLocked is false for both, so
// it cannot rest on the text being non-empty.
TEST_F(Abfragen, LockOwner) {
  auto c = serverClient();
  tabelle("K:\\QX5\\FIRMA1\\A.DBF", {"x", "y"});
  table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\A.DBF", "A");
  const std::string file = table::currentArea()->table().path();
  c->owners[file + "|1"] = {Value("MEIER"), Value(5)};
  c->owners[file + "|2"] = {Value(), Value()};
  EXPECT_EQ(QxADSGetLockUsername("A", 1), "Person  MEIER ");
  EXPECT_TRUE(QxIsLocked("A", 1));
  EXPECT_TRUE(QxIsLocked());  // the current record of the current alias is 1
  EXPECT_EQ(QxADSGetLockUsername("A", 2), "Person   ");
  EXPECT_FALSE(QxIsLocked("A", 2));
  EXPECT_EQ(QxADSGetLockUsername("A", 3), "");
  EXPECT_FALSE(QxIsLocked("A", 3));
  c->mgFails = true;
  EXPECT_EQ(QxADSGetLockUsername("A", 1), "");
  // Every question closes its management connection.
  int connects = 0, disconnects = 0;
  for (const auto& k : c->calls) {
    connects += k.rfind("mgConnect", 0) == 0;
    disconnects += k == "mgDisconnect";
  }
  // The question asked with mgFails set logs a connect that has nothing to close, hence the one
  // extra.
  EXPECT_EQ(connects, disconnects + 1);
}

TEST_F(Abfragen, WithoutAServerEveryQuestionHasNoAnswer) {
  session();
  tabelle("K:\\QX5\\FIRMA1\\A.DBF", {"x"});
  table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\A.DBF", "A");
  EXPECT_EQ(QxADSGetLockUsername("A", 1), "");
  EXPECT_FALSE(QxIsLocked("A", 1));
  Value users = QXAdsBenutzerAuslesen();
  ASSERT_EQ(users.arr().items.size(), 1000u);
  EXPECT_TRUE(users.arr().items[0].isNil());
  EXPECT_FALSE(QxIFADS("A"));
  EXPECT_FALSE(QxIFADS(""));
  EXPECT_FALSE(QxADSCloseData());
  Value liste;
  // A non-empty start value shows that the failing call clears its text output; liste is likewise
  // turned from nil into an empty array.
  std::string text = "x";
  EXPECT_FALSE(QxADSGetListeAnwesend(liste, text));
  EXPECT_TRUE(liste.arr().items.empty());
  EXPECT_EQ(text, "");
  EXPECT_TRUE(ADSOffeneDateienErmitteln().arr().items.empty());
  EXPECT_EQ(QXAdsBenutzer(), 0);
  EXPECT_EQ(read("k/QX5/FIRMA1/adsuser.log"),
            "Aktive ADS-Benutzer am 05.03.2014\r\n=================================\r\n\r\n");
  // The 37 characters end with the blank after the date; what follows on that line is not
  // compared. The literal is split after \xF6 because f is a hex digit and would be read into the
  // escape.
  EXPECT_EQ(read("k/QX5/FIRMA1/QXADS_GEOEFFNETEDATEIEN.LOG").substr(0, 37),
            "ADS - ge\xF6" "ffnete Dateien - 05.03.2014 ");
}

// Of the four sessions 3 and 7 are reported: 9 has no lock owner, and the fourth has an owner but
// a blank number. The text starts and ends with a comma, so each number stands between two commas.
TEST_F(Abfragen, SessionsLoggedIn) {
  auto c = serverClient();
  auto a = activeSession(*c);
  table::createTable("K:\\QX5\\FIRMA1\\SITZUNG.DBF", {{"SBNR", 'C', 5, 0}});
  table::WorkArea* s = table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\SITZUNG.DBF", "QXSITZUNG");
  for (const char* nr : {"3", "7", "9", ""}) {
    s->append();
    s->put("SBNR", Value(nr));
  }
  s->unlock();
  const std::string file = s->table().path();
  c->owners[file + "|1"] = {Value("MEIER"), Value()};
  c->owners[file + "|2"] = {Value("SCHULZ"), Value()};
  c->owners[file + "|4"] = {Value("LEER"), Value()};
  tabelle("K:\\QX5\\FIRMA1\\A.DBF");
  table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\A.DBF", "A");
  Value liste;
  std::string text;
  EXPECT_TRUE(QxADSGetListeAnwesend(liste, text));
  EXPECT_EQ(text, ",3,7,");
  ASSERT_EQ(liste.arr().items.size(), 2u);
  EXPECT_EQ(liste.arr().items[1].arr().items[0].text(), "SCHULZ");
  // The session table is read through while A is current: A must be selected again afterwards, but
  // QXSITZUNG itself is left at its end.
  EXPECT_EQ(table::currentArea()->alias(), "A");
  EXPECT_TRUE(s->eof());
  // Not open, or no server: false at once.
  a->aktiv = false;
  EXPECT_FALSE(QxADSGetListeAnwesend(liste, text));
  a->aktiv = true;
  table::closeAll();
  EXPECT_FALSE(QxADSGetListeAnwesend(liste, text));
}

// MEIER is listed twice and asked once; the third element of a user makes a separate name,
// MEIER\ABC. SCHULZ has no entry in the tables map and drops out, while the last user has an empty
// one and stays with an empty list, so three remain of five. A.DBF, reported twice for MEIER, is
// listed once.
TEST_F(Abfragen, OpenTablesPerUser) {
  auto c = serverClient();
  c->users = {{Value("MEIER"), Value()},
              {Value("MEIER"), Value()},
              {Value("MEIER"), Value(), Value("ABC")},
              {Value("SCHULZ"), Value()},
              {Value("M\x81LLER"), Value()}};
  c->tables["MEIER"] = {"K:\\A.DBF", "K:\\B.DBF", "K:\\A.DBF"};
  c->tables["MEIER\\ABC"] = {"K:\\C.DBF"};
  c->tables["M\x81LLER"] = {};
  Value r = ADSOffeneDateienErmitteln();
  ASSERT_EQ(r.arr().items.size(), 3u);
  EXPECT_EQ(r.arr().items[0].arr().items[0].text(), "MEIER");
  EXPECT_EQ(r.arr().items[0].arr().items[1].arr().items.size(), 2u);
  EXPECT_EQ(r.arr().items[1].arr().items[0].text(), "MEIER\\ABC");
  EXPECT_TRUE(r.arr().items[2].arr().items[1].arr().items.empty());
  int meierAsked = 0;
  for (const auto& k : c->calls) meierAsked += k == "tables MEIER";
  EXPECT_EQ(meierAsked, 1);
  const std::string log = read("k/QX5/FIRMA1/QXADS_GEOEFFNETEDATEIEN.LOG");
  const std::string head = log.substr(0, log.find("\r\n"));
  EXPECT_EQ(head.substr(0, 37), "ADS - ge\xF6" "ffnete Dateien - 05.03.2014 ");
  // The user with an empty list is in the result but not in the log. Each name is underlined to
  // its own length, 5 dashes for MEIER and 9 for MEIER\ABC.
  EXPECT_EQ(log.substr(log.find("\r\n") + 2),
            std::string(45, '-') + "\r\n\r\n" + "MEIER\r\n-----\r\nK:\\A.DBF\r\nK:\\B.DBF\r\n\r\n" +
                "MEIER\\ABC\r\n---------\r\nK:\\C.DBF\r\n\r\n");
  // From the index run: appended to its log of the day.
  setPublic("cIndexInfo", Value("K:\\QX5\\FIRMA1\\IDX"));
  ADSOffeneDateienErmitteln(true);
  const std::string day = todayText().substr(0, 2);
  const std::string idx = read("k/QX5/FIRMA1/IDX_" + day + ".LOG");
  const std::string erwartet = "\r\n\r\nADS - ge\xF6" "ffnete Dateien\r\n-----------------------\r\n\r\nMEIER\r\n";
  EXPECT_EQ(idx.substr(0, erwartet.size()), erwartet);
  lang::releasePublic("cIndexInfo");
}

// Both calls succeed but a single connect for K: is logged, so the second call does not connect
// again.
TEST_F(Abfragen, CloseDataKeepsItsConnection) {
  auto c = serverClient();
  auto a = activeSession(*c);
  EXPECT_TRUE(QxADSCloseData());
  EXPECT_TRUE(QxADSCloseData());
  EXPECT_EQ(a->nDLLConnect.asInt(), 11);
  int connects = 0;
  for (const auto& k : c->calls) connects += k == "connect K:";
  EXPECT_EQ(connects, 1);
}

// ---- opening by path and creating tables -------------------------------------

class Pfad : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    katalog("[PARAMETER]\n[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nINDEX-01={\"K1.NTX\",\"NAME\"}\nINDEX-02={\"K2.NTX\",\"NR\"}\n"
            "[NOIDX]\nDATEI=\"X.DBF\"\n"
            "[OFFEN]\nDATEI=\"OFF.DBF\"\nADS=\"OFF\"\nDIR=\"K:\\QX5\\FIRMA1\\\"\n"
            "[FOXE]\nDATEI=\"FOXE.DBF\"\nDBE=\"FOXNTX\"\nDIR=\"K:\\QX5\\FIRMA1\\\"\n");
    session();
    std::filesystem::create_directories(native("k/TMP"));
    tabelle("K:\\TMP\\ZWIWTEXT.DBF", {"b", "a"});
  }
};

// The whole catalogue is compared as text before and after, so an entry left behind would show.
// The key NAME comes without a file name, and the index file then takes the table's name.
TEST_F(Pfad, OpensByPathThroughATemporaryEntry) {
  const std::string vorher = INIText(publicValue("aINIQxDateien"));
  EXPECT_EQ(usedbf("K:\\TMP\\ZWIWTEXT.DBF", "ZWIWTEXT", Value::array({Value("NAME")}), "INDEX"), "K:\\TMP\\");
  table::WorkArea* a = table::currentArea();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->alias(), "ZWIWTEXT");
  EXPECT_TRUE(a->shared());
  EXPECT_EQ(a->orderCount(), 1);
  EXPECT_TRUE(has("k/TMP/ZWIWTEXT.NTX"));
  EXPECT_EQ(INIText(publicValue("aINIQxDateien")), vorher);
  // Exclusive, and the names in any form.
  table::closeAll();
  EXPECT_EQ(usedbf("k:\\tmp\\zwiwtext.dbf.dbf", "Z", Value(), "exclusive"), "K:\\TMP\\");
  EXPECT_FALSE(table::currentArea()->shared());
}

// The last argument names the entry, which then stays in the catalogue with the path split into
// DATEI and DIR. An index given as a pair brings its own file name; a bare key gets one built from
// the table name and its place in the list, so NR in second place gives ZWIWTEXT1.NTX, while a
// bare key in first place has no number.
TEST_F(Pfad, EntryUnderTheCallersOwnName) {
  EXPECT_NE(usedbf("K:\\TMP\\ZWIWTEXT", "Z1", Value::array({Value::array({Value("EIGEN.NTX"), Value("NAME")}), Value("NR")}),
                   "INDEX", false, "", "OFF", "MEINE"),
            "");
  const Value kat = publicValue("aINIQxDateien");
  EXPECT_EQ(INIFind(kat, Value("MEINE"), "DATEI").text(), "ZWIWTEXT.DBF");
  EXPECT_EQ(INIFind(kat, Value("MEINE"), "DIR").text(), "K:\\TMP\\");
  EXPECT_EQ(INIFind(kat, Value("MEINE"), "INDEX-01").arr().items[0].text(), "EIGEN.NTX");
  EXPECT_EQ(INIFind(kat, Value("MEINE"), "INDEX-02").arr().items[0].text(), "ZWIWTEXT1.NTX");
  EXPECT_EQ(INIFind(kat, Value("MEINE"), "PERMANENT-OFFEN").text(), "OFF");
  EXPECT_EQ(INIFind(kat, Value("MEINE"), "ADS").text(), "OFF");
  EXPECT_TRUE(has("k/TMP/ZWIWTEXT1.NTX"));
  // A second call without a directory keeps the first one's DIR.
  table::closeAll();
  EXPECT_EQ(usedbf("ZWIWTEXT", "Z2", Value(), "", false, "", "", "MEINE"), "K:\\TMP\\");
  // No keys were passed this time; the two orders come from the INDEX lines the first call stored
  // under MEINE.
  EXPECT_EQ(table::currentArea()->orderCount(), 2);
  // A name beginning with QXUSEDBF is temporary.
  table::closeAll();
  EXPECT_NE(usedbf("K:\\TMP\\ZWIWTEXT", "Z3", Value(), "", false, "", "", "QXUSEDBFX"), "");
  EXPECT_FALSE(INIFind(kat, Value("QXUSEDBFX"), "DATEI").isText() &&
               !INIFind(publicValue("aINIQxDateien"), Value("QXUSEDBFX"), "DATEI").text().empty());
}

// The keys are taken from QXKUNDE but its file names K1.NTX and K2.NTX are not: the names are
// built from the table. With a $ in the name the number goes in front of it, AB1$C. Both files and
// orders are there although the mode is NOINDEX.
TEST_F(Pfad, IndexKeysOfAnotherEntry) {
  tabelle("K:\\TMP\\AB$C.DBF", {"x"});
  EXPECT_NE(usedbf("K:\\TMP\\AB$C.DBF", "ABC", Value("index=QXKUNDE"), "NOINDEX"), "");
  EXPECT_EQ(table::currentArea()->orderCount(), 2);
  EXPECT_TRUE(has("k/TMP/AB$C.NTX"));
  EXPECT_TRUE(has("k/TMP/AB1$C.NTX"));
  table::closeAll();
  EXPECT_NE(usedbf("K:\\TMP\\ZWIWTEXT.DBF", "Z", Value("INDEX=NOIDX"), "INDEX"), "");
  EXPECT_EQ(table::currentArea()->orderCount(), 0);
}

// The key ends in an operator and cannot be evaluated, so the index run fails. The caller gets an
// empty folder, as for a missing table, and no area stays open under the alias.
TEST_F(Pfad, FailedIndexRunOpensNothing) {
  EXPECT_EQ(usedbf("K:\\TMP\\ZWIWTEXT.DBF", "Z", Value::array({Value("GIBTSNICHT+")}), "INDEX"), "");
  EXPECT_EQ(table::areaByAlias("Z"), nullptr);
  EXPECT_EQ(usedbf("K:\\TMP\\FEHLT.DBF", "Z"), "");
}

TEST_F(Pfad, CreateTables) {
  const Value struktur = Value::array({Value::array({Value("NR"), Value("N"), Value(5), Value(0)})});
  EXPECT_FALSE(CreateDbf("LEER", Value::newArray()));
  EXPECT_FALSE(CreateDbf("LEER", Value()));
  EXPECT_FALSE(has("k/QX5/FIRMA1/LEER.DBF"));
  EXPECT_TRUE(CreateDbf("test", struktur));
  EXPECT_TRUE(has("k/QX5/FIRMA1/TEST.DBF"));
  // The structure of an open work area.
  table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\TEST.DBF", "T");
  // Area 5 is selected so that the structure has to be fetched from T by its alias; the selection
  // must be 5 again afterwards.
  table::selectArea(5);
  EXPECT_TRUE(CreateDbf("K:\\TMP\\KOPIE.DBF", Value("T")));
  EXPECT_EQ(table::currentAreaNumber(), 5);
  EXPECT_THROW(CreateDbf("K:\\TMP\\K2.DBF", Value("NIXDA")), lang::RuntimeError);
  // A FoxPro entry locally.
  const Value mitMemo = Value::array({Value::array({Value("T"), Value("M"), Value(10), Value(0)})});
  EXPECT_TRUE(CreateDbf("QXOPEN=FOXE", mitMemo));
  EXPECT_TRUE(has("k/QX5/FIRMA1/FOXE.FPT"));
}

TEST_F(Pfad, CreateThroughTheServer) {
  auto c = serverClient();
  activeSession(*c);
  const Value struktur = Value::array({Value::array({Value("NR"), Value("N"), Value(5), Value(0)})});
  table::dbeLoad("ADSDBE");
  // Called without an argument this reads the default engine. It is compared below, because
  // CreateDbf must leave the default as it found it.
  const std::string vorher = table::dbeSetDefault();
  EXPECT_TRUE(CreateDbf("TEST", struktur));
  EXPECT_EQ(c->opens.back(), "CREATE DBF K:\\QX5\\FIRMA1\\TEST.DBF");
  // ADS=OFF does not keep a catalogue table off the server here.
  EXPECT_TRUE(CreateDbf("QXOPEN=OFFEN", struktur));
  EXPECT_EQ(c->opens.back(), "CREATE DBF K:\\QX5\\FIRMA1\\OFF.DBF");
  EXPECT_TRUE(CreateDbf("QXOPEN=FOXE", struktur));
  EXPECT_EQ(c->opens.back(), "CREATE FOX K:\\QX5\\FIRMA1\\FOXE.DBF");
  EXPECT_EQ(table::dbeSetDefault(), vorher);
  // The table type is read with ADSDBE as the default engine, so the default is switched for the
  // check and put back. The check comes after the FoxPro table, when a type left over from it
  // would show.
  table::dbeSetDefault("ADSDBE");
  EXPECT_EQ(table::dbeInfo(table::kComponentData, table::kDbeTableType).asInt(), 1);
  table::dbeSetDefault(vorher);
  // A local drive never goes through the server.
  std::filesystem::create_directories(native("c/TMP"));
  EXPECT_TRUE(CreateDbf("C:\\TMP\\LOKAL", struktur));
  EXPECT_EQ(c->opens.back(), "CREATE FOX K:\\QX5\\FIRMA1\\FOXE.DBF");
}

TEST_F(Pfad, FileTestsAsTheServerSeesThem) {
  EXPECT_TRUE(QxIfADSFile("K:\\TMP\\ZWIWTEXT.DBF"));
  EXPECT_EQ(table::areaByAlias("PRUE"), nullptr);
  EXPECT_FALSE(QxIfADSFile("K:\\TMP\\FEHLT.DBF"));
  {
    table::OpenOptions o;
    // Held exclusively, the table cannot be opened a second time, and must still count as present.
    o.shared = false;
    auto held = table::Table::open("K:\\TMP\\ZWIWTEXT.DBF", o);
    EXPECT_TRUE(QxIfADSFile("K:\\TMP\\ZWIWTEXT.DBF"));
  }
  EXPECT_TRUE(QxXFile("K:\\TMP\\ZWIWTEXT.DBF"));
  EXPECT_FALSE(QxXFile("K:\\TMP\\FEHLT.DBF"));
}

// ---- tables of another company -----------------------------------------------

class AndereFirma : public KatalogTest {
 protected:
  // Both companies have an entry QXKUNDE, but alias, SET-DIR and folder differ, so the values read
  // later tell whose settings are in force. KAPUTT names an index file that the error test fills
  // with unusable content.
  void SetUp() override {
    KatalogTest::SetUp();
    setPublic("cQXVerzeichniss", Value("\\Qx5\\Firma1\\"));
    firmaIni("[PARAMETER]\nSET-DIR={{\"K:\\EINS\\\",\"TXT\"}}\n");
    katalog("[PARAMETER]\n[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n");
    write("k/QX5/FIRMA2/QXFIRMA.INI", "[PARAMETER]\r\nSET-DIR={{\"K:\\ZWEI\\\",\"TXT\"}}\r\n");
    write("k/QX5/FIRMA2/QXOPEN.INI",
          "[PARAMETER]\r\n[QXKUNDE]\r\nDATEI=\"KUNDE.DBF\"\r\nALIAS=\"KUNDE2\"\r\n"
          "[KAPUTT]\r\nDATEI=\"KUNDE.DBF\"\r\nALIAS=\"K\"\r\nINDEX-01={\"KUNDE.NTX\",\"NR\"}\r\n");
    tabelle("K:\\QX5\\FIRMA2\\KUNDE.DBF", {"zwei"});
    auto a = session();
    a->cDatenDir = Value("K:\\QX5\\FIRMA1\\");
    setPublic("CP_START", Value("/F=FIRMA1 /D=X: /fx"));
  }
  void expectOwnSettings() {
    EXPECT_EQ(publicText("cQXVerzeichniss"), "\\Qx5\\Firma1\\");
    EXPECT_EQ(publicText("cQXFirma"), "FIRMA1");
    EXPECT_EQ(publicText("CP_START"), "/F=FIRMA1 /D=X: /fx");
    EXPECT_EQ(INIFind(publicValue("aINIQxDateien"), Value("QXKUNDE"), "ALIAS").text(), "KUNDE");
    auto a = xpAds();
    // Computed again from the restored settings.
    EXPECT_EQ(XpAdsDatenDir(), "K:\\Qx5\\Firma1\\");
    EXPECT_EQ(a->aSetDir.arr().items[0].arr().items[0].text(), "K:\\EINS\\");
  }
};

TEST_F(AndereFirma, OpensWithTheOtherCompanysSettings) {
  std::string waehrend;
  EXPECT_EQ(opendbfFirma("FIRMA2", "QXKUNDE"), "K:\\QX5\\FIRMA2\\");
  EXPECT_EQ(table::currentArea()->alias(), "KUNDE2");
  EXPECT_EQ(table::currentArea()->get("NAME").text(), "zwei      ");
  expectOwnSettings();
}

TEST_F(AndereFirma, StartTextDuringTheOpen) {
  // The catalogue value reads the start text as the open sees it.
  write("k/QX5/FIRMA2/QXOPEN.INI",
        "[PARAMETER]\r\n[QXKUNDE]\r\nDATEI=\"KUNDE.DBF\"\r\nALIAS=\"KUNDE2\"\r\nX=CP_START\r\n"
        "INDEX-01={QXMERKE(CP_START),\"NR\"}\r\n");
  // Static, so the captureless lambda can reach it and it stays valid after the test has returned.
  static std::string gesehen;
  lang::registerFunction(
      "QXMERKE",
      [](lang::Args& a) {
        gesehen = a[0].text();
        return Value(1);
      },
      "QXTEST");
  opendbfFirma("FIRMA2", "QXKUNDE", "K");
  // Each /F or /f of the start text gets an o after the slash and the other company is appended:
  // /F=FIRMA1 becomes /oF=FIRMA1, /fx becomes /ofx, /D=X: stays, and /F=FIRMA2 follows without a
  // blank.
  EXPECT_EQ(gesehen, "/oF=FIRMA1 /D=X: /ofx/F=FIRMA2");
  expectOwnSettings();
}

TEST_F(AndereFirma, ErrorsLeaveNoForeignSettingsBehind) {
  write("k/QX5/FIRMA2/KUNDE.NTX", "kein index");
  // The text in KUNDE.NTX is no index, so opening KAPUTT throws while the foreign settings are in
  // force; they have to be undone on that path too.
  EXPECT_THROW(opendbfFirma("FIRMA2", "KAPUTT"), lang::RuntimeError);
  expectOwnSettings();
  // A company without INI ends the program; the settings are back first.
  EXPECT_THROW(opendbfFirma("FIRMA9", "QXKUNDE"), QuitCalled);
  expectOwnSettings();
}

// ---- descending keys -----------------------------------------------------------

TEST(Descend, Conversion) {
  // A digit d becomes the letter 'j' minus d, so 0 gives j and 9 gives a; a blank gives k and
  // sorts after them; colon, point, minus and letters stay. 20140301 thus gives hjifjgji. As
  // letters are not shifted, 9 and a both give a, and the result cannot be turned back.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"20140301", "hjifjgji"}, {"12:30:05", "ih:gj:je"}, {"12.50", "ih.ej"}, {"   5", "kkke"},
               {"  -5", "kk-e"},         {"", ""},                 {"ABC", "ABC"},     {"ABC-9", "ABC-a"},
               {"abcdefghijk", "abcdefghijk"}};
  for (const Case& c : cases) EXPECT_EQ(QxNumDescend(c.in), c.out) << c.in;
  EXPECT_LT(QxNumDescend("20140302"), QxNumDescend("20140301"));
  // Right-aligned numbers keep their order too: " 10" gives kij and "  9" gives kka, so the larger
  // one comes first.
  EXPECT_LT(QxNumDescend(" 10"), QxNumDescend("  9"));
  EXPECT_EQ(qxdescend(Value(12)).asInt(), 12);
  EXPECT_EQ(lang::eval("QxNumDescend('09') + qxdescend('x')").text(), "jax");
  EXPECT_EQ(lang::eval("qxdescend(3)").asInt(), 3);
}

// ---- the mixed-engine session ----------------------------------------------------

class Mix : public KatalogTest {
 protected:
  // QXBUCH numbers its indexes 01 and 03, VOLL has its folder inside DATEI, and OHNE has no alias.
  // client_ is kept so that a test can read its log or make the connection fail.
  void SetUp() override {
    KatalogTest::SetUp();
    katalog("[PARAMETER]\n"
            "[QXBUCH]\nDATEI=\"QXBUCH.DBF\"\nALIAS=\"BUCH\"\nINDEX-01={\"B1.NTX\",\"NR\"}\nINDEX-03={\"B3.NTX\",\"NAME\"}\n"
            "[VOLL]\nDATEI=\"K:\\DATEN\\KUNDE.DBF\"\nALIAS=\"KUNDE\"\n"
            "[OHNE]\nDATEI=\"QXBUCH.DBF\"\n");
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) names.push_back(std::string("N").append(std::to_string(i)));
    tabelle("K:\\QX5\\FIRMA1\\QXBUCH.DBF", names);
    index("K:\\QX5\\FIRMA1\\QXBUCH.DBF", "K:\\QX5\\FIRMA1\\B1.NTX", "NR");
    index("K:\\QX5\\FIRMA1\\QXBUCH.DBF", "K:\\QX5\\FIRMA1\\B3.NTX", "NAME");
    std::filesystem::create_directories(native("k/DATEN"));
    tabelle("K:\\DATEN\\KUNDE.DBF");
    client_ = serverClient();
    activeSession(*client_);
  }
  std::shared_ptr<TestAdsClient> client_;
};

// Exclusive use, filter, second order and record 17 are not what a fresh open would give, so
// finding them afterwards shows that they were carried over from the area opened before.
TEST_F(Mix, ReopensThroughTheMixedSessionAsItWas) {
  table::WorkArea* a = table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\QXBUCH.DBF", "BUCH", false);
  a->orderListAdd("K:\\QX5\\FIRMA1\\B1.NTX");
  a->orderListAdd("K:\\QX5\\FIRMA1\\B3.NTX");
  a->setOrder(2);
  a->setFilter(Value(lang::compileBlock("{|| NR > 3}")), "NR > 3");
  a->goTo(17);
  EXPECT_TRUE(opendbfMix("QXBUCH"));
  table::WorkArea* m = table::currentArea();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->alias(), "BUCH");
  EXPECT_FALSE(m->shared());
  EXPECT_EQ(m->filterText(), "NR > 3");
  EXPECT_EQ(m->order(), 2);
  EXPECT_EQ(m->orderCount(), 2);
  EXPECT_EQ(m->recno(), 17u);
  EXPECT_TRUE(QxIFADS("BUCH"));
  EXPECT_EQ(qx::katalog::engineOfAlias("BUCH"), "ADSMIX");
  // A second call reuses the session.
  EXPECT_TRUE(opendbfMix("VOLL"));
  EXPECT_EQ(client_->opens.back(), "DBFNTX K:\\DATEN\\KUNDE");
  int mixed = 0;
  for (const auto& k : client_->calls) mixed += k == "session ADSMIX K:";
  EXPECT_EQ(mixed, 1);
  EXPECT_TRUE(table::currentArea()->shared());
}

TEST_F(Mix, EntryWithoutAliasAndASessionThatDoesNotConnect) {
  EXPECT_FALSE(opendbfMix("OHNE"));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"OHNE in QXOPEN.INI nicht vorhanden !"});
  client_->connects = false;
  table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\QXBUCH.DBF", "BUCH");
  // BUCH is closed for the reopening and stays closed when the session fails, so the caller is
  // left without the area it had.
  EXPECT_FALSE(opendbfMix("QXBUCH"));
  EXPECT_EQ(table::areaByAlias("BUCH"), nullptr);
}

}  // namespace
}  // namespace qx::test

namespace qx::test {
namespace {

// While one thread opens a table of another company, the other threads'
// openings still see their own company.
TEST_F(AndereFirma, OtherThreadsKeepTheirCompany) {
  std::atomic<bool> stop{false};
  std::atomic<int> fremd{0}, runden{0};
  tabelle("K:\\Qx5\\Firma1\\KUNDE.DBF", {"eins"});
  std::thread t([&] {
    while (!stop) {
      const std::string dir = opendbf("QXKUNDE", "", "", false);
      // The folder may come back in either spelling, that of cDatenDir or that of cQXVerzeichniss;
      // any other folder counts as foreign.
      if (dir != "K:\\QX5\\FIRMA1\\" && dir != "K:\\Qx5\\Firma1\\") ++fremd;
      table::closeAll();
      ++runden;
    }
  });
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(opendbfFirma("FIRMA2", "QXKUNDE"), "K:\\QX5\\FIRMA2\\");
    table::closeAll();
  }
  while (runden < 5) std::this_thread::yield();
  // At least five rounds have passed by now; without that wait the loop above could end before the
  // thread had opened anything. The join has to come before the locals go out of scope, since the
  // thread uses them by reference.
  stop = true;
  t.join();
  EXPECT_EQ(fremd, 0);
}

TEST_F(Abfragen, SessionObjectMadeByExpression) {
  firmaIni("[PARAMETER]\nADS-RECHTE=\"on\"\n");
  lang::Value o = lang::eval("QxADS():new()");
  ASSERT_TRUE(o.isObject());
  EXPECT_TRUE(lang::objectGet(o, "okRightChecking").isTrue());
  EXPECT_EQ(lang::objectGet(o, "cDatenDir").text(), "");
}

}  // namespace
}  // namespace qx::test
