// The shop catalogue on the demo company through qxeval: the menu item's
// call text run with keys and clicks scripted as a clerk would press them,
// the catalogue levels read back afterwards by python3-dbfread.  The
// demo's QXI_SHOP.INI has the reopen code 246.
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

// dbf FILE FIELD...: one line per record that is not blank, the fields
// "|"-joined.
const char* kLeser = R"PY(
import sys
from dbfread import DBF
for r in DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict'):
    if (r['KENNUNG'] or '').strip():
        print('|'.join(str(r[f] if r[f] is not None else '').rstrip() for f in sys.argv[2:]))
)PY";

// GUI key codes of the function keys F1..F9.
constexpr int kF1 = 65648;
std::string f(int n) { return std::to_string(kF1 + n - 1); }

class ShopDemo : public DefinitionDemo {
 protected:
  // The editor's cases start from an empty catalogue: the demo ships one
  // (the connect shop pre-run's), emptied here in the test's copy.
  void SetUp() override {
    DefinitionDemo::SetUp();
    // Each table opened exclusively with its index files, so they are
    // emptied with it.
    evalM({"AEVAL({'QXI_KA1', 'QXI_KA2', 'QXI_KA3', 'QXI_KA4', 'QXI_AGR', 'QXI_ART', 'QXI_GRU'}, {|t| "
           "DBUSEAREA(.T., 'DBFNTX', DirDbf(t) + INIFind(aINIQxDateien, t, 'DATEI'), 'SHOPLEER', .F.), "
           "AEVAL({1, 2, 3, 4, 5, 6}, {|n| IF(VALTYPE(INIFind(aINIQxDateien, t, 'INDEX-0' + STR(n, 1))) == 'A', "
           "ORDLISTADD(DirDbf(t) + INIFind(aINIQxDateien, t, 'INDEX-0' + STR(n, 1))[1]), nil)}), __DBZAP(), "
           "DBCLOSEAREA()})"});
    ASSERT_EQ(output_.find("Error"), std::string::npos) << output_;
    ASSERT_EQ(meldungen_, "") << output_;
  }
  // The menu item's call text with the steps queued before it.
  std::vector<std::string> katalog(const std::string& schritte) {
    return evalM({"GuiTestScript({" + schritte + "}), opendbf('ART'), QXI_SHOP(), closedbf('ART')"});
  }
  std::vector<std::string> lies(const std::string& tabelle, const std::string& felder = "BEZ POSNR DISPLAY") {
    const std::string skript = path("shopleser.py").string();
    os::test::writeFile(skript, kLeser);
    std::string out = os::test::shellOutput("/usr/bin/python3 '" + skript + "' '" + path("QX5/FIRMA1/" + tabelle).string() +
                                            "' " + felder + " 2>&1");
    std::vector<std::string> lines;
    std::istringstream in(out);  // one line a record
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

// Two levels from the menu: a catalogue of kind "U", Enter opens its level
// below, two elements there, the second typed at position 1.
TEST_F(ShopDemo, ACatalogueWithTwoElementsFromTheMenu) {
  auto r = katalog("{'CLICK','Neu'}, 'Herbst', 13, 13, 'U', {'CLICK','Speichern'}, 13, {'CLICK','Neu'}, 'Jacken', "
                   "{'CLICK','Speichern'}, {'CLICK','Neu'}, 'Hosen', 13, '1', {'CLICK','Speichern'}, 27, 27");
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(lies("QXI_KA1.DBF"), (std::vector<std::string>{"Herbst|0001|U"}));
  EXPECT_EQ(lies("QXI_KA2.DBF"), (std::vector<std::string>{"Jacken|0002|E", "Hosen|0001|E"}));
  // The parents' keys: each level-2 element names the catalogue.
  auto k1 = lies("QXI_KA1.DBF", "KENNUNG");
  ASSERT_EQ(k1.size(), 1u);
  EXPECT_EQ(k1[0].size(), 9u);
  EXPECT_EQ(lies("QXI_KA2.DBF", "OBER_KENN EBENE"), (std::vector<std::string>{k1[0] + "|2", k1[0] + "|2"}));
  EXPECT_EQ(meldungen_, "");
}

// Esc in the mask of a new element, and an empty name, leave no element.
TEST_F(ShopDemo, EscOrAnEmptyNameLeavesNoElement) {
  auto r = katalog("{'CLICK','Neu'}, 'Weg', 27, {'CLICK','Neu'}, {'CLICK','Speichern'}, {'CLICK','Neu'}, 'Da', "
                   "{'CLICK','Speichern'}, 27");
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(lies("QXI_KA1.DBF"), (std::vector<std::string>{"Da|0001|E"}));
}

// F6 closes; a closed catalogue is neither changed (F2) nor deleted (F5);
// a wrong code does not reopen it, the code 246 does.
TEST_F(ShopDemo, AClosedCatalogueIsGuardedAndReopenedOnlyWithTheCode) {
  auto r = katalog("{'CLICK','Neu'}, 'Herbst', {'CLICK','Speichern'}, " + f(6) + ", " + f(2) + ", 13, " + f(5) +
                   ", {'CLICK','Ja'}, 13, " + f(6) + ", '999', 13, 13, 27");
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(lies("QXI_KA1.DBF", "BEZ FERTIG_JN"), (std::vector<std::string>{"Herbst|J"}));
  EXPECT_EQ(meldungen_,
            "\xc3\x84ndern nicht m\xc3\xb6glich ! Ebene wurde bereits abgeschlossen.\n"
            "L\xc3\xb6schen nicht m\xc3\xb6glich ! Ebene wurde bereits abgeschlossen.\n"
            "Der Katalog ist abgeschlossen. Bitte wenden Sie sich an den Katalog-Verantwortlichen, um ihn wieder zu "
            "\xc3\xb6" "ffnen.\n");
  r = katalog(f(6) + ", '246', 13, 27");
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(lies("QXI_KA1.DBF", "BEZ FERTIG_JN"), (std::vector<std::string>{"Herbst|"}));
}

// F4 copies the catalogue with its level below under a new name at the end
// of level 1; the name of the copied catalogue is refused.
TEST_F(ShopDemo, ACopyOfACatalogueGetsNewIdentifiersAndParents) {
  auto r = katalog("{'CLICK','Neu'}, 'Herbst', 13, 13, 'U', {'CLICK','Speichern'}, 13, {'CLICK','Neu'}, 'Jacken', "
                   "{'CLICK','Speichern'}, 27, " + f(4) + ", 'Herbst', {'CLICK','Kopieren'}, 13, " + f(4) +
                   ", 'Winter', {'CLICK','Kopieren'}, 27");
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(meldungen_, "Name bereits vorhanden.\n");
  EXPECT_EQ(lies("QXI_KA1.DBF"), (std::vector<std::string>{"Herbst|0001|U", "Winter|0002|U"}));
  auto k1 = lies("QXI_KA1.DBF", "KENNUNG");
  auto k2 = lies("QXI_KA2.DBF", "BEZ OBER_KENN");
  ASSERT_EQ(k1.size(), 2u);
  EXPECT_NE(k1[0], k1[1]);
  EXPECT_EQ(k2, (std::vector<std::string>{"Jacken|" + k1[0], "Jacken|" + k1[1]}));
}

// F5 with Ja deletes the catalogue and its level below; Nein keeps it.
TEST_F(ShopDemo, DeletingACatalogueTakesItsLevelBelow) {
  auto r = katalog("{'CLICK','Neu'}, 'Herbst', 13, 13, 'U', {'CLICK','Speichern'}, 13, {'CLICK','Neu'}, 'Jacken', "
                   "{'CLICK','Speichern'}, 27, {'CLICK','Neu'}, 'Winter', {'CLICK','Speichern'}, " + f(5) +
                   ", {'CLICK','Nein'}, 27");
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(lies("QXI_KA1.DBF").size(), 2u);
  // The list opens on the first catalogue: Herbst goes, with its element.
  r = katalog(f(5) + ", {'CLICK','Ja'}, 27");
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(lies("QXI_KA1.DBF"), (std::vector<std::string>{"Winter|0001|E"}));
  EXPECT_TRUE(lies("QXI_KA2.DBF").empty());
}

// An element of kind "E" holds articles: Enter opens its list, a new
// article's number is checked and taken over from the master, the second
// one typed at position 1 goes before the first.
TEST_F(ShopDemo, AnElementHoldsArticlesTakenFromTheMaster) {
  auto r = katalog("{'CLICK','Neu'}, 'Herbst', {'CLICK','Speichern'}, 13, {'CLICK','Neu'}, '1001', 13, "
                   "{'CLICK','Speichern'}, {'CLICK','Neu'}, '12/34', 13, '1', {'CLICK','Speichern'}, 27, 27");
  ASSERT_EQ(r.size(), 1u) << output_;
  auto k1 = lies("QXI_KA1.DBF", "KENNUNG");
  ASSERT_EQ(k1.size(), 1u);
  EXPECT_EQ(lies("QXI_ART.DBF", "ARTNR POSNR ARTBEZ VK IKAT_KENN"),
            (std::vector<std::string>{"1001|0002|Artikel 1|3.49|1" + k1[0], "12/34|0001|Artikel 29|73.49|1" + k1[0]}))
      << output_;
  EXPECT_EQ(meldungen_, "");
}

// F8 marks a catalogue for the overview, F9 shows the overview list.
TEST_F(ShopDemo, TheOverviewOpensOverTheMarkedCatalogues) {
  auto r = evalM({"GuiTestScript({{'CLICK','Neu'}, 'Herbst', 13, 13, 'U', {'CLICK','Speichern'}, 13, {'CLICK','Neu'}, "
                  "'Jacken', {'CLICK','Speichern'}, 27, " + f(8) + ", " + f(9) + ", 27, 27}), opendbf('ART'), QXI_SHOP()",
                  "GuiTestLog()"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "0");
  EXPECT_NE(r[1].find("Katalog-Ebenen"), std::string::npos) << r[1];
  EXPECT_EQ(lies("QXI_KA1.DBF", "BEZ KATALOG_JN"), (std::vector<std::string>{"Herbst|J"}));
  EXPECT_EQ(meldungen_, "");
}

// Two clerks entering the catalogue at the same moment while QXI_SYS is
// still empty: the table is locked while it is counted, so it gets one
// counter record, not two.
TEST_F(ShopDemo, TwoClerksEnteringAtOnceMakeOneCounterRecord) {
  for (int runde = 0; runde < 3; ++runde) {
    frisch();
    auto [a, b] = zweiZugleich({"GuiTestScript({27}), opendbf('ART'), QXI_SHOP()"});
    EXPECT_NE(a.find("\n0"), std::string::npos) << a;
    EXPECT_NE(b.find("\n0"), std::string::npos) << b;
    const std::string n = os::test::shellOutput(
        "/usr/bin/python3 -c \"from dbfread import DBF; print(len(list(DBF('" +
        path("QX5/FIRMA1/QXI_SYS.DBF").string() + "'))))\" 2>&1");
    EXPECT_EQ(n, "1\n") << "round " << runde;
  }
}


// Two levels from the menu with a group element: the group takes its
// designation from the master article typed in its mask, Enter lists its
// articles, two are added there; the group source then switches a third
// article in under a group of its own.
TEST_F(ShopDemo, AGroupElementHoldsAGroupWithTwoArticles) {
  auto r = evalM({"GuiTestScript({{'CLICK','Neu'}, 'Herbst', 13, 13, 'U', {'CLICK','Speichern'}, 13, {'CLICK','Neu'}, 'Jacken', 13, "
                   "13, 'G', {'CLICK','Speichern'}, 13, {'CLICK','Neu'}, 'Winter', 13, '1001', 13, {'CLICK','Nein'}, "
                   "{'CLICK','Speichern'}, 13, {'CLICK','Neu'}, '1002', 13, {'CLICK','Speichern'}, {'CLICK','Neu'}, "
                   "'1003', 13, {'CLICK','Speichern'}, 27, " + f(8) + ", 65576, 65576, 13, 27, 27, 27, 27}), opendbf('ART'), QXI_SHOP()", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(meldungen_, "");
  auto k2 = lies("QXI_KA2.DBF", "KENNUNG");
  ASSERT_EQ(k2.size(), 1u);
  // The group source's records get no record identifier (only the
  // editors make one): read by number.
  auto rows = [&](const std::string& tabelle, const std::string& felder) {
    return os::test::shellOutput("/usr/bin/python3 -c \"from dbfread import DBF\nfor r in DBF('" +
                                 path("QX5/FIRMA1/" + tabelle).string() + "'):\n  if r['AGR'].strip(): print('|'.join("
                                 "str(r[f]).rstrip() for f in '" + felder + "'.split()))\" 2>&1");
  };
  EXPECT_EQ(rows("QXI_AGR.DBF", "AGR ARTGRBEZ IKAT_KENN POSNR KELMORAN"),
            "0000000010|Artikel 1|2" + k2[0] + "|0001|\n0000000020|Regenjacken|2" + k2[0] + "||20\n")
      << output_;
  EXPECT_EQ(rows("QXI_ART.DBF", "ARTNR AGR POSNR"),
            "1002|0000000010|0001\n1003|0000000010|0002\n1003|0000000020|\n")
      << r[1];
}


// Two clerks switching on two articles of one sub-group under one element
// at the same moment: the counter record is held while the group is sought
// and made, so the sub-group gets one group holding both articles.
TEST_F(ShopDemo, TwoClerksImportingOneSubGroupMakeOneGroup) {
  for (int runde = 0; runde < 3; ++runde) {
    frisch();
    const std::string schalten =
        "opendbf('ART'), AEVAL({'QXI_AGR', 'QXI_ART', 'QXI_SYS', 'KDEF', 'AINFO', 'DBTALLE'}, {|t| opendbf(t)}), "
        "cIKatKenn := '2ELEMENT01', AEVAL({1, 2}, {|n| KDEF->(DBGOTO(n)), is_kelmoran()}), 'ok'";
    auto [a, b] = zweiZugleich({schalten});
    EXPECT_NE(a.find("ok"), std::string::npos) << a;
    EXPECT_NE(b.find("ok"), std::string::npos) << b;
    // Each clerk switched both articles once: on by the first, off by the
    // second, or the other way round; what is left is one group at most,
    // never two for the sub-group.
    const std::string n = os::test::shellOutput(
        "/usr/bin/python3 -c \"from dbfread import DBF; print(sum(1 for r in DBF('" +
        path("QX5/FIRMA1/QXI_AGR.DBF").string() + "') if r['KELMORAN'].strip() == '10'))\" 2>&1");
    EXPECT_LE(std::stoi(n), 1) << "round " << runde << " " << n;
  }
}

}  // namespace
}  // namespace qx::fibu::test
