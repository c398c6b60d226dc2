// The start of table access: loading, linking, borrowing, the server
// connection and the permanently open tables; the monitor's variant.
#include <optional>

#include "basics/function/catalogue/qxopen_testutil.h"

namespace qx::test {
namespace {

using lang::Value;

// Runs qxopen on small company and catalogue INI texts and then checks what it left behind:
// publics, open work areas, message boxes and the test client's counters. A test first sets up the
// INIs and, where needed, the client and CP_START, then calls qxopen. With "LOAD" the start stops
// short of opening tables, and with an empty second argument it opens them as well. Fatal starts
// show up as QuitCalled. XP_ADS links successive calls, so a test clears it when the next call
// must not find the previous session object.
class Start : public KatalogTest {
 protected:
  void SetUp() override {
    // The base runs first because it closes all areas, resets the engines and prepares the folders
    // into which the two tables below are written.
    KatalogTest::SetUp();
    // The monitor tests switch the program-wide macro switch on.
    macroSwitch_.emplace(std::vector<std::string>{"IniMacroAufruf"});
    // An object already in XP_ADS would be used again, so each test begins without one.
    setPublic("XP_ADS", Value());
    // Without a list of names the table gets its two fields and no records, which is enough for
    // tests that just open it.
    tabelle("K:\\QX5\\FIRMA1\\A.DBF");
    tabelle("K:\\QX5\\FIRMA1\\B.DBF");
  }
  void TearDown() override {
    lang::releasePublic("oQxMonitor");
    macroSwitch_.reset();
    KatalogTest::TearDown();
  }
  // Lists aliases in the order of the area numbers, so comparisons check the opening order too.
  // Areas above 20 are not seen.
  std::vector<std::string> offen() {
    std::vector<std::string> out;
    for (int n = 1; n <= 20; ++n)
      if (table::WorkArea* a = table::areaAt(n)) out.push_back(a->alias());
    return out;
  }

 private:
  // Optional so that it can begin in SetUp and end in TearDown ahead of the base's clean-up, not
  // with the lifetime of the fixture object.
  std::optional<PublicsKept> macroSwitch_;
};

// A table stays closed for "n", "off" and "No". A missing entry, an empty one and "NEIN" all leave
// it permanently open, hence T1, T3 and T5. All six sections can share A.DBF because their aliases
// differ.
TEST_F(Start, PermanentlyOpenTables) {
  katalog(
      "[PARAMETER]\n"
      "[T1]\nDATEI=\"A.DBF\"\nALIAS=\"T1\"\n"
      "[T2]\nDATEI=\"A.DBF\"\nALIAS=\"T2\"\nPERMANENT-OFFEN=\"n\"\n"
      "[T3]\nDATEI=\"A.DBF\"\nALIAS=\"T3\"\nPERMANENT-OFFEN=\"NEIN\"\n"
      "[T4]\nDATEI=\"A.DBF\"\nALIAS=\"T4\"\nPERMANENT-OFFEN=\"off\"\n"
      "[T5]\nDATEI=\"A.DBF\"\nALIAS=\"T5\"\nPERMANENT-OFFEN=\"\"\n"
      "[T6]\nDATEI=\"A.DBF\"\nALIAS=\"T6\"\nPERMANENT-OFFEN=\"No\"\n");
  // SetUp left cp_para empty, so the text found there after the start must come from this file.
  write("k/QX5/FIRMA1/QXPARA.TXT", "ADSDBT=off");
  EXPECT_EQ(qxopen("QXOPEN.INI", "LOAD"), "");
  EXPECT_TRUE(offen().empty());
  EXPECT_EQ(publicText("cp_para"), "ADSDBT=off");
  // The session object exists even though the company INI says ADS="OFF"; the data directory is
  // read from it next.
  ASSERT_TRUE(xpAds());
  EXPECT_EQ(XpAdsDatenDir(), "K:\\QX5\\FIRMA1\\");
  EXPECT_EQ(qxopen("QXOPEN.INI", ""), "");
  EXPECT_EQ(offen(), (std::vector<std::string>{"T1", "T3", "T5"}));
}

// The fixture's SetUp writes no catalogue file, so the first start has none to load. The second
// has a catalogue whose table is missing, which comes to light when tables are opened; that is why
// it passes an empty second argument.
TEST_F(Start, MissingCatalogueOrTableEndsTheProgram) {
  EXPECT_THROW(qxopen("QXOPEN.INI", "LOAD"), QuitCalled);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Datei " + native("k/QX5/FIRMA1/QXOPEN.INI") + " defekt/nicht vorhanden !"});
  // Clears the recorded boxes, otherwise the first message would still be in the list compared
  // below.
  dialogs::reset();
  katalog("[PARAMETER]\n[T1]\nDATEI=\"FEHLT.DBF\"\nALIAS=\"T1\"\n");
  EXPECT_THROW(qxopen("QXOPEN.INI", ""), QuitCalled);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"FEHLER: Datei K:\\QX5\\FIRMA1\\FEHLT.DBF existiert nicht !"});
}

// Borrowing finds the source section regardless of case and copies its index entries up to the
// first gap: QUELLE has 01, 02 and 04, so LEIHER gets 01 and 02. A borrower is marked
// INDEX-ERSTELLEN "off", even when the named section does not exist, as with LEER. An own INDEX-01
// prevents both the copying and the mark, as with EIGEN.
TEST_F(Start, BorrowedIndexLists) {
  katalog(
      "[PARAMETER]\n"
      "[QUELLE]\nDATEI=\"A.DBF\"\nINDEX-01={\"A1.NTX\",\"NR\"}\nINDEX-02={\"A2.NTX\",\"NAME\"}\nINDEX-04={\"A4.NTX\",\"NR\"}\n"
      "[LEIHER]\nDATEI=\"B.DBF\"\nINDEX-RUBRIK=\"quelle\"\n"
      "[EIGEN]\nDATEI=\"B.DBF\"\nINDEX-RUBRIK=\"QUELLE\"\nINDEX-01={\"E.NTX\",\"NR\"}\n"
      "[LEER]\nDATEI=\"B.DBF\"\nINDEX-RUBRIK=\"NIXDA\"\n");
  qxopen("QXOPEN.INI", "LOAD");
  const Value kat = publicValue("aINIQxDateien");
  EXPECT_EQ(INIFind(kat, Value("LEIHER"), "INDEX-01").arr().items[0].text(), "A1.NTX");
  EXPECT_EQ(INIFind(kat, Value("LEIHER"), "INDEX-02").arr().items[0].text(), "A2.NTX");
  EXPECT_FALSE(INIFind(kat, Value("LEIHER"), "INDEX-03").isArray());
  EXPECT_EQ(INIFind(kat, Value("LEIHER"), "INDEX-04").isArray(), false);
  EXPECT_EQ(INIFind(kat, Value("LEIHER"), "INDEX-ERSTELLEN").text(), "off");
  EXPECT_EQ(INIFind(kat, Value("EIGEN"), "INDEX-01").arr().items[0].text(), "E.NTX");
  EXPECT_EQ(INIFind(kat, Value("EIGEN"), "INDEX-ERSTELLEN").text(), "");
  EXPECT_EQ(INIFind(kat, Value("LEER"), "INDEX-ERSTELLEN").text(), "off");
}

TEST_F(Start, LinkedTablesOfAnotherInstallation) {
  write("k/QX/QXOPEN.INI",
        "[PARAMETER]\r\n[KUNDE]\r\nDATEI=\"\\DATEN\\KUNDE.DBF\"\r\nINDEX-01={\"K1.NTX\",\"NR\"}\r\n"
        "INDEX-02={\"K2.NTX\",\"NR\"}\r\n"
        "[ART]\r\nDATEI=\"ART.DBF\"\r\nDIR=cQXLaufwerk+cQXVerzeichniss+\"SUB\\\"\r\nADS=\"ON\"\r\n"
        "[REL]\r\nDATEI=\"REL.DBF\"\r\nDIR=QXGETDIR(,\"DBF\")+\"R\\\"\r\n");
  write("k/QX/QXFIRMA.INI", "[PARAMETER]\r\nADS=\"DEF\"\r\nSET-DIR={{\"\\DBF\\\",\"NTX,DBF\"}}\r\n");
  // LAGER and LAGER2 point to a catalogue that does not exist, so their indexes can come just from
  // INDEX-EXTERN or their own entries. ARTIKEL reads a section with another name, ART. REL also
  // names a company INI, whose SET-DIR list answers the QXGETDIR call in its directory.
  firmaIni(
      "[PARAMETER]\nADS=\"OFF\"\n"
      "[LAGER]\nQXOPEN=\"\\QX\\FEHLT.INI\"\nINDEX-EXTERN=3\n"
      "[LAGER2]\nQXOPEN=\"\\QX\\FEHLT.INI\"\nINDEX-EXTERN=\"2\"\n"
      "[KUNDE]\nQXOPEN=\"K:\\QX\\QXOPEN.INI\"\n"
      "[ARTIKEL]\nQXOPEN=\"K:\\QX\\QXOPEN.INI\"\nQXOPEN-RUBRIK=\"ART\"\n"
      "[REL]\nQXOPEN=\"\\QX\\QXOPEN.INI\"\nFIRMA=\"K:\\QX\\QXFIRMA.INI\"\n");
  katalog(
      "[PARAMETER]\n"
      "[LAGER]\nDATEI=\"LAGER.DBF\"\n"
      "[LAGER2]\nDATEI=\"LAGER.DBF\"\nINDEX-01={\"X.NTX\",\"NR\"}\n"
      "[KUNDE]\nDATEI=\"KUNDE.DBF\"\n"
      "[ARTIKEL]\nDATEI=\"ART.DBF\"\n"
      "[REL]\nDATEI=\"REL.DBF\"\n");
  qxopen("QXOPEN.INI", "LOAD");
  const Value kat = publicValue("aINIQxDateien");
  const Value firma = publicValue("aINIFirma");
  // INDEX-EXTERN=3 yields three entries with empty keys. The first file has the plain section name
  // and the following ones count from 1, so entry 3 is LAGER2.NTX.
  for (auto [n, name] : {std::pair{1, "LAGER.NTX"}, {2, "LAGER1.NTX"}, {3, "LAGER2.NTX"}}) {
    Value v = INIFind(kat, Value("LAGER"), "INDEX-0" + std::to_string(n));
    ASSERT_TRUE(v.isArray()) << n;
    EXPECT_EQ(v.arr().items[0].text(), name);
    EXPECT_EQ(v.arr().items[1].text(), "");
  }
  EXPECT_FALSE(INIFind(kat, Value("LAGER"), "INDEX-04").isArray());
  // An own index list wins: LAGER2 keeps X.NTX and gains no second entry from INDEX-EXTERN.
  EXPECT_EQ(INIFind(kat, Value("LAGER2"), "INDEX-01").arr().items[0].text(), "X.NTX");
  EXPECT_FALSE(INIFind(kat, Value("LAGER2"), "INDEX-02").isArray());

  // The folder comes from the linked DATEI, \DATEN\KUNDE.DBF, and the drive from the path of the
  // linked catalogue.
  EXPECT_EQ(INIFind(firma, Value("KUNDE"), "DIR").text(), "K:\\DATEN\\");
  EXPECT_EQ(INIFind(kat, Value("KUNDE"), "INDEX-02").arr().items[0].text(), "K2.NTX");
  EXPECT_EQ(INIFind(kat, Value("KUNDE"), "ADS").text(), "");
  // The other installation's directory expression, made fixed.
  EXPECT_EQ(INIFindOhne(firma, Value("ARTIKEL"), "DIR"), "\"K:\\QX\\\"+\"SUB\\\"");
  // INIFindOhne gave the stored expression above, while INIFind evaluates it. The start replaced
  // the variables with the linked catalogue's K:\QX\, because evaluated here they would give this
  // installation's directory.
  EXPECT_EQ(INIFind(firma, Value("ARTIKEL"), "DIR").text(), "K:\\QX\\SUB\\");
  // The linked section's ADS="ON" arrives as "IMMER"; KUNDE has no such entry and stays empty.
  EXPECT_EQ(INIFind(kat, Value("ARTIKEL"), "ADS").text(), "IMMER");
  // The directory list of the other company INI for DBF files, on the
  // drive of that company INI.
  EXPECT_EQ(INIFindOhne(firma, Value("REL"), "DIR"), "\"K:\\DBF\\\"+\"R\\\"");
  EXPECT_EQ(INIFind(firma, Value("REL"), "DIR").text(), "K:\\DBF\\R\\");
  EXPECT_EQ(INIFind(kat, Value("REL"), "ADS").text(), "");
}

TEST_F(Start, ServerConnectionAndItsFailure) {
  firmaIni("[PARAMETER]\nADS=\"ON\"\nADS-SERVER=\"X1\"\n");
  katalog("[PARAMETER]\n[T1]\nDATEI=\"A.DBF\"\nALIAS=\"T1\"\n");
  auto c = serverClient(false);
  EXPECT_THROW(qxopen("QXOPEN.INI", "LOAD"), QuitCalled);
  // Ten attempts, each with a new session and a pause of one second, the last one included.
  EXPECT_EQ(c->sessionsMade, 10);
  EXPECT_EQ(dialogs::pauses(), std::vector<double>(10, 1.0));
  // ADS-SERVER becomes part of the engine name, ADSDBE plus X1, while the server argument is the
  // drive.
  EXPECT_EQ(c->calls.front(), "session ADSDBEX1 K:");
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Achtung: ADS-Server X1 momentan nicht verf\x81" "gbar.\r\nFehler: 6000"});
  EXPECT_FALSE(ads::sessionOf(xpAds()->oSession)->isConnected());

  // Without the message, the program still ends.
  dialogs::reset();
  // The failed start leaves its object with the unconnected session in XP_ADS, so it is removed
  // before the next start.
  setPublic("XP_ADS", Value());
  setPublic("CP_START", Value("/no-ads-error"));
  EXPECT_THROW(qxopen("QXOPEN.INI", "LOAD"), QuitCalled);
  EXPECT_TRUE(boxTexts().empty());

  // The client of this platform has no server: the start stops as well.
  dialogs::reset();
  setPublic("XP_ADS", Value());
  setPublic("CP_START", Value(""));
  ads::setAdsClient(nullptr);
  EXPECT_THROW(qxopen("QXOPEN.INI", "LOAD"), QuitCalled);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Achtung: ADS-Server X1 momentan nicht verf\x81" "gbar.\r\nFehler: -1"});
}

TEST_F(Start, ConnectedServerAndASecondCall) {
  firmaIni("[PARAMETER]\nADS=\"ON\"\nADS-RECHTE=\"ON\"\n");
  katalog("[PARAMETER]\n[T1]\nDATEI=\"A.DBF\"\nALIAS=\"T1\"\n");
  auto c = serverClient(true);
  table::dbeLoad("ADSDBE");
  // Makes the server engine the default beforehand, so that the check for DBFNTX below proves that
  // the start changed it.
  table::dbeSetDefault("ADSDBE");
  qxopen("QXOPEN.INI", "");
  auto first = xpAds();
  ASSERT_TRUE(first);
  EXPECT_EQ(c->sessionsMade, 1);
  EXPECT_TRUE(dialogs::pauses().empty());
  EXPECT_EQ(table::dbeSetDefault(), "DBFNTX");
  EXPECT_TRUE(QxIFADS("T1"));
  auto s1 = ads::sessionOf(first->oSession);
  table::closeAll();
  qxopen("QXOPEN.INI", "LOAD");
  // A second start keeps the session object but gives it a new session, so holders of the object
  // see the new connection.
  EXPECT_EQ(xpAds(), first);
  EXPECT_EQ(c->sessionsMade, 2);
  EXPECT_NE(ads::sessionOf(first->oSession), s1);
}

TEST_F(Start, TaskThreadsAndMonitorRunsGoToTheirVariants) {
  katalog("[PARAMETER]\n[T1]\nDATEI=\"A.DBF\"\nALIAS=\"T1\"\n");
  qxopen("QXOPEN.INI", "LOAD");
  // A task thread takes the catalogue as loaded; only its own tables open.
  write("k/QX5/FIRMA1/QXOPEN.INI", "[PARAMETER]\r\n[T2]\r\nDATEI=\"B.DBF\"\r\nALIAS=\"T2\"\r\n");
  // The file now lists T2 while the public still holds T1. write() is used above because katalog()
  // would have replaced the public as well. Opening T1 proves that the file was not read again.
  setPublic("CP_START", Value("/TASKNR=3"));
  qxopen("QXOPEN.INI", "");
  EXPECT_EQ(offen(), std::vector<std::string>{"T1"});
  table::closeAll();
  // Another catalogue name runs the whole start.
  write("k/QX5/FIRMA1/ANDERS.INI", "[PARAMETER]\r\n[T3]\r\nDATEI=\"B.DBF\"\r\nALIAS=\"T3\"\r\n");
  qxopen("ANDERS.INI", "");
  EXPECT_EQ(offen(), std::vector<std::string>{"T3"});
}

TEST_F(Start, MonitorKeepsOneSessionObjectPerCompany) {
  katalog("[PARAMETER]\n[T1]\nDATEI=\"A.DBF\"\nALIAS=\"T1\"\n");
  write("k/QX5/FIRMA2/QXFIRMA.INI", "[PARAMETER]\r\n");
  write("k/QX5/FIRMA2/QXOPEN.INI", "[PARAMETER]\r\n");
  write("k/QX5/FIRMA3/QXFIRMA.INI", "[PARAMETER]\r\n");
  write("k/QX5/FIRMA3/QXOPEN.INI", "[PARAMETER]\r\n");
  auto mon = std::make_shared<lang::Object>();
  mon->addMember("aADS", Value::newArray());
  setPublic("oQxMonitor", Value(lang::ObjectRef(mon)));
  PublicsKept kept({"IniMacroAufruf"});
  setPublic("IniMacroAufruf", Value(true));
  auto run = [&](const char* firma) {
    setPublic("cQXFirma", Value(firma));
    // "FIRMA" has its terminating zero at index 5 and is mapped to the folder FIRMA1; "FIRMA3" has
    // a digit there and is used as it is. Names passed here need at least five characters.
    setPublic("cQXVerzeichniss", Value(std::string("\\QX5\\") + (firma[5] ? firma : "FIRMA1") + "\\"));
    setPublic("CP_START", Value(std::string("/MO-START=1 /F=") + firma));
    // Cleared for each run, so an object that comes back a second time must have come from the
    // monitor's list.
    setPublic("XP_ADS", Value());
    qxopen("QXOPEN.INI", "LOAD");
    return xpAds();
  };
  auto f3 = run("FIRMA3");
  const auto& list = mon->var("aADS").arr().items;
  // The company number is the position in the list: FIRMA3 fills the third place and the two
  // before it stay nil until their companies start. FIRMA without a number takes the first place.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list[0].isNil());
  EXPECT_TRUE(list[1].isNil());
  EXPECT_EQ(std::dynamic_pointer_cast<QxADS>(list[2].object()), f3);
  auto f2 = run("FIRMA2");
  EXPECT_EQ(mon->var("aADS").arr().items.size(), 3u);
  EXPECT_EQ(std::dynamic_pointer_cast<QxADS>(mon->var("aADS").arr().items[1].object()), f2);
  EXPECT_EQ(run("FIRMA2"), f2);
  auto f1 = run("FIRMA");
  EXPECT_EQ(std::dynamic_pointer_cast<QxADS>(mon->var("aADS").arr().items[0].object()), f1);
  EXPECT_TRUE(publicValue("IniMacroAufruf").isTrue());
  // An object already in XP_ADS is used and the list stays as it is.
  auto own = NewQxADS();
  setPublic("XP_ADS", own);
  setPublic("cQXFirma", Value("FIRMA3"));
  qxopenMonitor("QXOPEN.INI", "LOAD");
  EXPECT_EQ(publicValue("XP_ADS").object(), own.object());
  EXPECT_EQ(std::dynamic_pointer_cast<QxADS>(mon->var("aADS").arr().items[2].object()), f3);
}

TEST_F(Start, MonitorReusesAConnectedSession) {
  firmaIni("[PARAMETER]\nADS=\"ON\"\n");
  katalog("[PARAMETER]\n[T1]\nDATEI=\"A.DBF\"\nALIAS=\"T1\"\n");
  auto c = serverClient(true);
  auto mon = std::make_shared<lang::Object>();
  mon->addMember("aADS", Value::newArray());
  setPublic("oQxMonitor", Value(lang::ObjectRef(mon)));
  setPublic("CP_START", Value("/MO-START=1"));
  qxopen("QXOPEN.INI", "LOAD");
  EXPECT_EQ(c->sessionsMade, 1);
  // With XP_ADS empty, the second start has to find the object through aADS. Its session is still
  // connected, so no new one is made.
  setPublic("XP_ADS", Value());
  table::dbeLoad("ADSDBE");
  table::dbeSetDefault("ADSDBE");
  qxopen("QXOPEN.INI", "LOAD");
  EXPECT_EQ(c->sessionsMade, 1);
  EXPECT_EQ(table::dbeSetDefault(), "ADSDBE");  // not touched
  // A dropped connection is made again into the same object.
  auto a = xpAds();
  // Makes isConnected() false for the session kept in the list, which leads the next start to
  // build a second one.
  ads::sessionOf(a->oSession)->disconnect();
  setPublic("XP_ADS", Value());
  qxopen("QXOPEN.INI", "LOAD");
  EXPECT_EQ(xpAds(), a);
  EXPECT_EQ(c->sessionsMade, 2);
}

}  // namespace
}  // namespace qx::test
