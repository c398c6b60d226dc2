// The article search over a small article table with forms that end at
// once, its two companions, and the watch event loop.
#include "basics/function/dialogs/artsuche.h"

#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/tabellentest_util.h"
#include "basics/masken/forms/formular_testutil.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::dialogs {
namespace {

using lang::Value;

// A browser that notes its reloads; a watch that counts its cycles.
struct Loader : lang::Object {};
struct Watch : lang::Object {};

void declareDoubles() {
  static const bool declared = [] {
    lang::ClassBuilder<Loader>("QXTEST_LADER", "QXTEST")
        .var("aGeladen", Value())
        .method("DatenLaden",
                [](Loader& l, lang::Args& a) {
                  // Keeps just the first three arguments as one array, which a later reload
                  // replaces, so a test reads the arguments of the latest DatenLaden call.
                  l.setVar("aGeladen", Value::array({a[0], a[1], a[2]}));
                  return Value();
                })
        .build();
    lang::ClassBuilder<Watch>("QXTEST_WATCH", "QXTEST")
        .var("nZeitInterval", Value(5))
        .var("nZyklen", Value(0))
        .method("TaskZyklus",
                [](Watch& w, lang::Args&) {
                  w.setVar("nZyklen", Value(w.var("nZyklen").asInt() + 1));
                  return Value();
                })
        .build();
    return true;
  }();
  (void)declared;
}

class ArtSuche : public forms::test::FormRunTest {
 protected:
  // KUNDE is selected last although art is opened after it. The tests thus start in a work area
  // other than the one searched and can tell whether the caller's area comes back.
  void SetUp() override {
    FormRunTest::SetUp();
    declareDoubles();
    qx::test::openTestTable("K:\\QX5\\FIRMA1\\KUNDE.DBF", "KUNDE", {{"NAME", 10}}, {{"Meier"}});
    qx::test::openTestTable("K:\\QX5\\FIRMA1\\ART.DBF", "art", {{"ARTNR", 6}, {"NAME", 20}},
                            {{"100", "Schraube"}, {"200", "Mutter"}, {"300", "Scheibe"}});
    table::selectArea("KUNDE");
    kept2_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"cArtNr", "cSeen"});
    // The value "alt" marks an untouched variable: a search that chooses nothing has to leave it
    // standing.
    setPublic("cArtNr", Value("alt"));
    setPublic("cSeen", Value(""));
  }
  // Undoes SetUp in reverse, with the base class last because SetUp ran it first.
  void TearDown() override {
    qx::test::closeTestTable("art");
    qx::test::closeTestTable("KUNDE");
    kept2_.reset();
    FormRunTest::TearDown();
  }
  // A search form that records what it sees and ends with the key given.
  void form(int key) {
    // The START action runs inside the form. It stores five privates of the search as one text in
    // cSeen, moves art to record 2, sets the ending key and then ends the form, so no user input
    // is needed. Key 13 stands for a choice, 27 for Esc.
    writeMask("QXART_SUCHE.MSK",
              "[HAUPTMASKE]\nSTART = {10, \"cSeen := Array2Text({okGoFreiText, TRIM(cFreiTextSuche), c0Such, mv_DNAME,"
              " cRefreshObjekt}), art->(DBGOTO(2)), n_lkey := " +
                  std::to_string(key) + ", oProjekt:Ende := .t.\"}\n");
  }
  std::unique_ptr<qx::test::PublicsKept> kept2_;
};

// Covers three runs: the defaults, a cancelled search, and a call with its own field, replacement
// expression and refresh object. Record 2 is article 200, and the field ARTNR is six wide, hence
// the three trailing blanks in the expected text.
TEST_F(ArtSuche, ChosenArticleGoesToTheCallersVariable) {
  form(13);
  EXPECT_EQ(lang::eval("QxArt_Suche()").text(), "200   ");
  EXPECT_EQ(publicValue("cArtNr").text(), "200   ");
  EXPECT_EQ(publicValue("cSeen").text(), "{.f.,\"\",\" \",\"ART\",\"KOPF-FREITEXT\"}");
  EXPECT_EQ(table::currentArea()->alias(), "KUNDE") << "the caller's work area again";

  form(27);
  setPublic("cArtNr", Value("alt"));
  EXPECT_EQ(lang::eval("QxArt_Suche()").text(), "alt") << "Esc leaves the variable";

  form(13);
  // Here the replacement expression art->name decides what is stored, so cArtNr receives the name
  // of record 2 padded to the field's 20 characters instead of the article number.
  lang::eval("QxArt_Suche('Schraube', -1, 'cArtNr', 'art->name', NIL, 'FREI')");
  EXPECT_EQ(publicValue("cSeen").text(), "{.t.,\"Schraube\",\" \",\"ART\",\"FREI\"}");
  EXPECT_EQ(publicValue("cArtNr").text(), "Mutter              ");
}

// Calls the companion without a form run. The test itself declares the privates it reads, and
// oProjekt is a bare object whose aBrowser array holds the recording loader as first browser.
TEST_F(ArtSuche, FreeTextAsksExceptForTheFirstSearchOfAFreeTextStart) {
  lang::PrivateScope scope;
  lang::ArgList none{};
  Value loader = lang::findClass("QXTEST_LADER")->newObject(none.args());
  auto form = std::make_shared<lang::Object>();
  form->addMember("aBrowser", Value::array({loader}));
  lang::declarePrivate("oProjekt", Value(lang::ObjectRef(form)));
  lang::declarePrivate("okGoFreiText", Value(true));
  lang::declarePrivate("cFreiTextSuche", Value("Schraube"));
  lang::declarePrivate("cRefreshObjekt", Value(""));
  reset();
  EXPECT_EQ(QxArt_SucheFreiText(), 0);
  EXPECT_TRUE(inputBoxes().empty()) << "the first search does not ask";
  EXPECT_EQ(Variable2Text(lang::objectGet(loader, "aGeladen")), "{\"XFIND\",\"Schraube\",\"QXART\"}");
  scriptInputAnswer(Value("Mutter"));
  // The second call under the same privates has to ask. The scripted answer "Mutter" must then
  // replace the old term "Schraube" in the reload.
  EXPECT_EQ(QxArt_SucheFreiText(), 0);
  ASSERT_EQ(inputBoxes().size(), 1u);
  EXPECT_EQ(inputBoxes()[0].label, "Freitextsuche");
  EXPECT_EQ(Variable2Text(lang::objectGet(loader, "aGeladen")), "{\"XFIND\",\"Mutter\",\"QXART\"}");
}

TEST_F(ArtSuche, ClassicSearchGivesTheBrowsersReload) {
  // The classic entry mask stands in closed at once, in a child process of
  // its own so that no other test meets the stand-in.
  os::test::inFreshProcess([&] {
    lang::test::standIn("QXEMASK", [](lang::Args&) { return Value(); });
    lang::PrivateScope scope;
    lang::declarePrivate("cFreiTextSuche", Value("alt"));
    // This expression yields 4, the value expected in nRetWert below, which shows that the search
    // function was evaluated.
    lang::declarePrivate("cFunctSuche", Value("LEN('abcd')"));
    lang::declarePrivate("nRetWert", Value(0));
    lang::declarePrivate("cRefreshObjekt", Value(""));
    // Fills c0Such to c14Such with "x", so that the empty c7Such checked below proves a reset and
    // not just an unset variable.
    for (int i = 0; i <= 14; ++i) lang::declarePrivate("c" + std::to_string(i) + "Such", Value("x"));
    table::selectArea("art");
    // Puts art on record 3 and then leaves that area. The 3 in the expected reload arguments can
    // therefore not come from KUNDE, which has a single record.
    table::currentArea()->goTo(3);
    table::selectArea("KUNDE");
    EXPECT_EQ(Variable2Text(QxArt_SucheEingabe()), "{\"SETINDEX\",0,3}");
    EXPECT_EQ(lang::getVariable("nRetWert").asInt(), 4);
    EXPECT_EQ(lang::getVariable("c7Such").text(), "");
  });
}

TEST_F(ArtSuche, WatchLoopDispatchesAndCyclesAfterEveryWait) {
  lang::PrivateScope scope;
  lang::ArgList none{};
  Value watch = lang::findClass("QXTEST_WATCH")->newObject(none.args());
  lang::declarePrivate("oWatch", watch);
  // Only one event is posted for three rounds. The first wait can take it, the other two must run
  // into the time-out, and all three still have to count a cycle.
  gui::GuiThread::current().post(gui::Event{gui::ev::kKeyboard, Value(13), Value(), nullptr});
  oWatchEvent(3);
  EXPECT_EQ(lang::objectGet(watch, "nZyklen").asInt(), 3);
  EXPECT_EQ(gui::GuiThread::current().pending(), 0u);
}

}  // namespace
}  // namespace qx::dialogs
