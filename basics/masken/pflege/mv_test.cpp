#include "basics/masken/pflege/mv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz_testutil.h"
#include "basics/masken/classic/bereich.h"
#include "basics/masken/menues/menues_testutil.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::pflege {
namespace {

// The application side of the test window "QXTK": its hooks record what
// they were called with.
struct Protokoll {
  std::vector<std::string> zeilen;
  long long npErgebnis = 0, nrErgebnis = 0, zkErgebnis = 0;
  bool zkFehler = false, echteMaske = false;
  void add(std::string z) { zeilen.push_back(std::move(z)); }
};
Protokoll& prot() {
  static Protokoll p;
  return p;
}
std::string wahl() {
  Value v;
  lang::tryGetVariable("MV_WAHL", v);
  return v.isText() ? v.text() : "?";
}
long long satz() {
  table::WorkArea* a = table::areaByAlias("QXTK");
  return a ? static_cast<long long>(a->recno()) : -1;
}

struct TestMaske : lang::Object {};

Value zk(lang::Args& a) {
  prot().add("ZK " + wahl());
  // The application makes the entry mask of register 1 when it is asked.
  Value slots = lang::objectGet(a[0], "oMVEmask");
  Value& erste = slots.arr().items[0].arr().items[0];
  if (!erste.isObject() && prot().echteMaske) {
    // A classic mask area on tab page 1 with one entry field for NAME, as
    // the classic runner leaves it: the start value kept, the edit shown.
    classic::MaskenBereichRegistrieren();
    classic::XbpGetRegistrieren();
    const Value tab = lang::objectGet(a[0], "TabRegister").arr().items[0];
    auto bereich = gui::newOf<classic::MaskenBereich>("MVEmask_AnzeigeBereich");
    lang::ArgList ab{tab, Value(), Value::array({Value(0), Value(0)}), Value::array({Value(600), Value(300)})};
    bereich->init(ab.args());
    bereich->create();
    auto feld = gui::newOf<gui::Sle>("xbpGET");
    lang::ArgList af{bereich->self(), Value(), Value::array({Value(10), Value(200)}), Value::array({Value(100), Value(20)})};
    feld->init(af.args());
    feld->create();
    bereich->elementAnhaengen(feld);
    feld->setEditBuffer("Xaver     ");
    lang::objectSet(feld->self(), "StartWert", Value("Berta     "));
    bereich->aAbbruch = Value::array({Value::array({Value("QXTK->NAME"), Value("Berta     "), Value(1)})});
    bereich->aIndex = Value::array({Value::array({Value(1), Value(1)})});
    bereich->cAlias = "QXTK";
    erste = bereich->self();
  }
  if (!erste.isObject()) {
    const lang::ClassDef* c = lang::findClass("QXTEST_MVMASKE");
    lang::ArgList keine{};
    erste = c->newObject(keine.args());
    lang::objectSet(erste, "aIndex", Value::array({Value::array({Value(1), Value(1)})}));
    lang::objectSet(erste, "nIndexOrder", Value(0));
  }
  if (prot().zkFehler && wahl() == "Q") lang::raiseError(lang::kGenArg, "ZK kaputt");
  return Value(prot().zkErgebnis);
}
Value say(lang::Args&) {
  prot().add("SAY " + std::to_string(satz()));
  return Value();
}
Value np(lang::Args&) {
  prot().add("NP");
  if (prot().npErgebnis == 1) return Value(1);
  table::WorkArea* a = table::areaByAlias("QXTK");
  a->append(false);
  a->put("NAME", Value("NEU"));
  return Value(0);
}
Value ap(lang::Args&) {
  prot().add("AP " + std::to_string(table::areaByAlias("QXTK")->lockList().size()));
  return Value(0);
}
Value nr(lang::Args&) {
  prot().add("NR " + wahl() + " locks " + std::to_string(table::areaByAlias("QXTK")->lockList().size()));
  return Value(prot().nrErgebnis);
}
Value drop(lang::Args& a) {
  prot().add("DROP " + Array2Text(a[0]));
  return Value();
}

class Pflege : public qx::test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    gui::setIdleGraceMs(200);
    dialogs::installHeadless();
    static const bool einmal = [] {
      lang::ClassBuilder<TestMaske>("QXTEST_MVMASKE", "QXTEST")
          .var("aIndex")
          .var("nIndexOrder", Value(0))
          .var("aHinterGrundText", Value::newArray())
          .var("cAlias", Value(""))
          .var("BeendeEingabemaske", Value(false))
          .var("FeldGesperrt", Value(false))
          .var("oLetztesFeld")
          .build();
      lang::registerFunction("ZK_QXTK", &zk, "QXTEST");
      lang::registerFunction("SAY_QXTK", &say, "QXTEST");
      lang::registerFunction("NP_QXTK", &np, "QXTEST");
      lang::registerFunction("AP_QXTK", &ap, "QXTEST");
      lang::registerFunction("NR_QXTK", &nr, "QXTEST");
      lang::registerFunction("QXTEST_DROP", &drop, "QXTEST");
      return true;
    }();
    (void)einmal;
    prot() = Protokoll{};
    setPublic("cp_para", Value(""));
    setPublic("oQXHaupt", Value());
    setPublic("n_lkey", Value(0));
    setPublic("CP_SBGruppe", Value("M"));
    setPublic("aMenuIni", Value::newArray());  // no menu INI: the usual cell size
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    kunde_ = &makeTable("QXTK", {{"NAME", 'C', 10, 0}}, {"NAME"});
    fill(*kunde_, {{Value("Adam")}, {Value("Berta")}, {Value("Cäsar")}, {Value("Dora")}});
    kunde_->goTo(2);
    datei("QXQXTK.MV",
          "[MV]\r\n"
          "TABREGISTER = {{\"Adresse\",\"A\",\"A\",1},{\"Notiz\",\"B\",\"B\",2}}\r\n"
          "BEFEHLE-1 = {{\"Weiter\",\"Vv\",\"V\",1,0,12,1},{\"Zurueck\",\"Zz\",\"Z\",0,0,12,1},"
          "{\"Letzter\",\">\",\">\",0,0,12,1},{\"Erster\",\"<\",\"<\",0,0,12,1},"
          "{\"Neu\",\"Nn\",\"N\",0,0,12,1},{\"Aendern\",\"\x8E\",\"\x8E\",0,0,12,1},"
          "{\"Loeschen\",\"Ll\",\"L\",0,0,12,1},{\"Ende\",\"Ee\",\"E\",0,0,12,1},{\"Frei\",\"Qq\",\"Q\",0,0,12,1}}\r\n"
          "ABSPEICHERN = {{\"Speichern\",\"\",65657,1,0,12,1}}\r\n"
          "DRAGDROP = QXTEST_DROP(aDatei)\r\n");
  }
  void TearDown() override {
    gui::test::resetGui();
    RecordTables::TearDown();
  }
  void datei(const std::string& name, const std::string& text) { write("k/QX5/FIRMA1/" + name, text); }
  static void schritte(std::initializer_list<Value> s) { gui::driver::script(Value::array(std::vector<Value>(s))); }
  static Value klick(const char* name) { return Value::array({Value("CLICK"), Value(name)}); }
  static std::vector<std::string> meldungen() { return dialogs::menuMasks(); }
  int oeffne(const char* para = "") {
    return QXMV(Value("QXTK"), Value(para), Value(), Value(), Value(), Value("Test"), Value());
  }
  bool fensterOffen() const {
    for (const gui::PartRef& w : gui::desktop()->childList())
      if (w->className() == std::string_view("MV") && w->status() == 1) return true;
    return false;
  }

  qx::test::PublicsKept kept_{{"cp_para", "oQXHaupt", "n_lkey", "CP_SBGruppe", "aMenuIni"}};
  table::WorkArea* kunde_ = nullptr;
};

// Letters move through the records in the index order, wrap around at both
// ends after their message, and the display hook runs whenever the record
// changed.  The push buttons of the command file act like their letters.
// Command texts make the window through its class function: new runs the
// window's own init (the commands of QXQXTK.MV are loaded), create builds
// the push buttons of page 1.
TEST_F(Pflege, ClassFunctionNewRunsTheWindowsInit) {
  lang::PrivateScope scope;
  lang::declarePrivate("MV_FUSS", Value("QXTK"));
  lang::declarePrivate("oMV", Value());
  lang::eval("oMV := MV():new(\"QXTK\", nil, nil, \"Kunden\")");
  EXPECT_EQ(lang::eval("oMV:className()").text(), "MV");
  EXPECT_EQ(lang::eval("oMV:cMVName").text(), "QXTK");
  EXPECT_GT(lang::eval("len(oMV:TabWerte)").asInt(), 9);
  EXPECT_EQ(lang::eval("len(oMV:oMVEmask)").asInt(), 9);
  EXPECT_EQ(lang::eval("oMV:create():status()").asInt(), 1);
  EXPECT_EQ(lang::eval("len(oMV:aPushButton)").asInt(), 9);
  EXPECT_EQ(lang::eval("oMV:aPushButton[1]:caption").text(), "Weiter");
  lang::eval("oMV:destroy()");
}

// Three pages of buttons (9, 2 and 1): the next page cycles 1, 2, 3, 1,
// the previous page stays on page 1, a page number shows that page; each
// page shows its own buttons.
TEST_F(Pflege, PushButtonPagesCycleWithTheirButtons) {
  std::string mv = read("k/QX5/FIRMA1/QXQXTK.MV");
  mv.insert(mv.find("ABSPEICHERN"), "BEFEHLE-2 = {{\"Drucken\",\"Dd\",\"D\",1,0,12,1},{\"Liste\",\"Ii\",\"I\",0,0,12,1}}\r\n"
                                    "BEFEHLE-3 = {{\"Export\",\"Xx\",\"X\",1,0,12,1}}\r\n");
  datei("QXQXTK.MV", mv);
  lang::PrivateScope scope;
  lang::declarePrivate("MV_FUSS", Value("QXTK"));
  lang::declarePrivate("oMV", Value());
  lang::eval("oMV := MV():new(\"QXTK\", nil, nil, \"Kunden\"), oMV:create()");
  std::string seiten;
  for (const char* schritt : {"oMV:DefPushButton(1)", "oMV:DefPushButton(1)", "oMV:DefPushButton(1)",
                              "oMV:DefPushButton(-1)", "oMV:DefPushButton(1, nil, 3)"}) {
    lang::eval(schritt);
    seiten += "{" + std::to_string(lang::eval("oMV:nAktPushButtonBereich").asInt()) + "," +
              std::to_string(lang::eval("len(oMV:aPushButton)").asInt()) + "}";
  }
  EXPECT_EQ(seiten, "{2,2}{3,1}{1,9}{1,9}{3,1}");
  EXPECT_EQ(lang::eval("oMV:aPushButton[1]:caption").text(), "Export");
  lang::eval("oMV:destroy()");
}

TEST_F(Pflege, CommandLettersAndButtonsMoveThroughTheRecords) {
  schritte({Value("V"), Value("v"), Value("V"), klick("Weiter"), Value("Z"), Value(">"), Value("<"), Value("Z"),
            Value("E")});
  EXPECT_EQ(oeffne(), 0);
  EXPECT_EQ(prot().zeilen, (std::vector<std::string>{"ZK A", "SAY 3", "SAY 4", "SAY 1", "SAY 2", "SAY 1", "SAY 4",
                                                      "SAY 1", "SAY 4"}));
  EXPECT_EQ(meldungen(), (std::vector<std::string>{"MV DAT ENDE", "MV DAT ANFANG"}));
  EXPECT_FALSE(fensterOffen());
  EXPECT_EQ(kunde_->recno(), 4u);
  EXPECT_EQ(read("c/QX5/TEMP/QXTK"), "         4");  // the record-position file
}

// A tab switches the page and tells the application with the register's
// letters; Alt+F4 ends the window without asking anybody.
TEST_F(Pflege, TabsSwitchAndAltF4Ends) {
  schritte({klick("Notiz"), Value::array({Value("EVAL"), Value("QXTEST_DROP(oQXHaupt:TabAktRegister)")}),
            Value(327795)});
  oeffne();
  EXPECT_EQ(prot().zeilen, (std::vector<std::string>{"ZK A", "ZK B", "DROP 2"}));
  EXPECT_FALSE(fensterOffen());
}

// N: NP_ appends, the record is locked while it is entered and the entry
// page of buttons is shown; its save button asks NR_, which refuses once
// (entry goes on) and then accepts: the lock is released, page 1 is back.
TEST_F(Pflege, NewRecordIsEnteredUnderItsLock) {
  schritte({Value("N"), klick("Speichern"),
            Value::array({Value("EVAL"), Value("QXTEST_DROP(oQXHaupt:nAktPushButtonBereich)")}),
            Value::array({Value("EVAL"), Value("QXTEST_DROP(QXTEST_NR0())")}), klick("Speichern"),
            Value::array({Value("EVAL"), Value("QXTEST_DROP(oQXHaupt:nAktPushButtonBereich)")}), Value("E")});
  lang::registerFunction("QXTEST_NR0",
                         [](lang::Args&) {
                           prot().nrErgebnis = 0;
                           return Value(0);
                         },
                         "QXTEST");
  prot().nrErgebnis = 1;
  oeffne();
  EXPECT_EQ(prot().zeilen, (std::vector<std::string>{"ZK A", "NP", "SAY 5", "NR N locks 1", "DROP 0", "DROP 0",
                                                      "NR N locks 1", "SAY 5", "SAY 5", "DROP 1"}));
  EXPECT_EQ(kunde_->lastRec(), 5u);
  EXPECT_TRUE(kunde_->lockList().empty());
  kunde_->goTo(5);
  EXPECT_EQ(trimmed(field(*kunde_, "NAME")), "NEU");
}

// Ä on a record another program holds locked shows "MV GESPERRT" and does
// nothing; once the lock is gone the change runs under its own lock, which
// is released after NR_.
TEST_F(Pflege, ChangeWaitsForTheRecordLock) {
  table::WorkArea* anderer = table::useArea(true, "", dataPath("QXTK"), "ANDERER", true);
  ASSERT_TRUE(anderer->rlock(2));
  dialogs::scriptMenuAnswer(Value("0"));
  schritte({Value(196), Value::array({Value("EVAL"), Value("QXTEST_DROP(QXTEST_FREI())")}), Value(196),
            Value(65657), Value("E")});
  lang::registerFunction("QXTEST_FREI",
                         [](lang::Args&) {
                           table::areaByAlias("ANDERER")->unlock();
                           return Value(0);
                         },
                         "QXTEST");
  oeffne();
  EXPECT_EQ(meldungen(), (std::vector<std::string>{"MV GESPERRT"}));
  EXPECT_EQ(prot().zeilen, (std::vector<std::string>{"ZK A", "DROP 0", "AP 1", "NR \x8E locks 1", "SAY 2", "SAY 2"}));
  EXPECT_TRUE(kunde_->lockList().empty());
}

// A change kept in entry longer than TIMELIMIT-<data name> seconds ends as
// if the window had been closed: NR_ is asked and the lock released.
TEST_F(Pflege, ChangeEndsAfterTheTimeLimit) {
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nTIMELIMIT-QXTK = 60\r\n"));
  gui::driver::useVirtualClock(36000);
  schritte({Value(196), Value::array({Value("WAIT"), Value(7000)}), Value("E")});
  oeffne();
  EXPECT_EQ(prot().zeilen, (std::vector<std::string>{"ZK A", "AP 1", "NR \x8E locks 1", "SAY 2", "SAY 2"}));
  EXPECT_TRUE(kunde_->lockList().empty());
}

// X shows the stored search list "<program name> X<index choice>" over the
// work area; the record chosen there is the window's record afterwards.
TEST_F(Pflege, SearchListChoosesTheRecord) {
  lang::eval(std::string("DBCREATE('C:\\QX5\\PROG\\QXMENU', ") + menues::test::kMenuStruktur + ")");
  lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\PROG\\QXMENU', 'MENU')");
  lang::eval("MENU->(ORDCREATE('C:\\QX5\\PROG\\QXMENU', , 'ART+FART+MENU+SEITE'))");
  const char* saetze[][5] = {{"I", "2", "5", "1", "/T<Kunden/T> Q=13 Q=27 "},
                             {"B", "0", "0", "1", "NAME = ''"},
                             {"P", "0", "0", "1", "QXTK->NAME"},
                             {"M", "9", "1", "1", "'Ok'"}};
  for (const auto& r : saetze) {
    lang::PrivateScope scope;
    lang::declarePrivate("xT", Value(r[4]));
    lang::declarePrivate("xS", Value(r[3]));
    lang::declarePrivate("xE", Value(r[0][0] == 'I' ? "14" : r[0][0] == 'M' ? "=13" : ""));
    lang::declarePrivate("xA", Value(r[0][0] == 'I' ? "30" : r[0][0] == 'M' ? "=13" : ""));
    lang::evalCommand(std::string("MENU->(DBAPPEND()), MENU->ART := 'S', MENU->FART := '") + r[0] +
                      "', MENU->MENU := 'QXTK X1', MENU->SEITE := xS, MENU->X := " + r[1] + ", MENU->Y := " + r[2] +
                      ", MENU->FLG := 10, MENU->EINGABE := xE, MENU->AUSGABE := xA, MENU->TEXT := xT, "
                      "MENU->(DBUNLOCK())");
  }
  table::selectArea("QXTK");
  gui::driver::useVirtualClock(36000);
  schritte({Value("X"), Value(65576), Value(13), Value("E")});
  oeffne();
  EXPECT_EQ(kunde_->recno(), 3u);
  ASSERT_FALSE(prot().zeilen.empty());
  EXPECT_EQ(prot().zeilen.back(), "SAY 3");
  EXPECT_TRUE(lang::getVariable("oQXHaupt").isNil());
  EXPECT_FALSE(fensterOffen());
}

// The tab pages' entry areas as the classic masks make them: entry starts
// at the field jump (passing read-only fields), a page holding one
// multi-line field is a memo page, and the index choice cycles and marks
// its label.
TEST_F(Pflege, EntrySwitchingAndIndexChoiceOnMaskAreas) {
  classic::MaskenBereichRegistrieren();
  classic::XbpGetRegistrieren();
  lang::PrivateScope scope;
  for (const char* n : {"MV_DNAME", "MV_FUSS", "MV_PRGNAME"}) lang::declarePrivate(n, Value("QXTK"));
  lang::declarePrivate("cMVPara", Value(""));
  lang::declarePrivate("mvOrder", Value(0));
  lang::declarePrivate("MV_WAHL", Value(""));
  lang::declarePrivate("MV_EIN", Value(0));
  MVRegistrieren();
  auto mv = gui::newOf<MV>("MV");
  mv->initMV("QXTK", gui::desktop()->self(), Value(), "Test");
  mv->createMV();
  mv->TABRegisterDefinition();
  mv->show();
  auto teil = [](const char* klasse, const Value& eltern, int y) {
    auto p = gui::newOf<gui::Part>(klasse);
    lang::ArgList a{eltern, Value(), Value::array({Value(10), Value(y)}), Value::array({Value(100), Value(20)})};
    p->init(a.args());
    return p;
  };
  const Value tabs = mv->var("TabRegister");
  auto bereich1 = std::dynamic_pointer_cast<classic::MaskenBereich>(teil("MVEmask_AnzeigeBereich", tabs.arr().items[0], 0));
  auto bereich2 = std::dynamic_pointer_cast<classic::MaskenBereich>(teil("MVEmask_AnzeigeBereich", tabs.arr().items[1], 0));
  bereich1->create();
  bereich2->create();
  std::vector<gui::PartRef> felder;
  for (int i = 0; i < 4; ++i) {
    felder.push_back(teil("xbpGET", bereich1->self(), 300 - 30 * i));
    felder.back()->create();
    bereich1->elementAnhaengen(felder.back());
  }
  auto notiz = teil("GuiMle", bereich2->self(), 100);
  notiz->create();
  bereich2->elementAnhaengen(notiz);
  std::vector<gui::PartRef> texte;
  Value hinter = Value::newArray();
  for (int i = 0; i < 3; ++i) {
    texte.push_back(teil("GuiStatic", bereich1->self(), 200 + 25 * i));
    texte.back()->create();
    hinter.arr().items.push_back(texte.back()->self());
  }
  bereich1->aHinterGrundText = hinter;
  bereich1->aIndex = Value::array({Value::array({Value(1), Value(1)}), Value::array({Value(2), Value(2)}),
                                   Value::array({Value(3), Value(1)})});
  Value faecher = mv->var("oMVEmask");
  faecher.arr().items[0].arr().items[0] = bereich1->self();
  faecher.arr().items[1].arr().items[0] = bereich2->self();

  mv->TABRegisterSicht(1);
  mv->setVar("nFeldSprung", Value(3));
  mv->EingabeEnable();
  EXPECT_EQ(gui::GuiThread::current().focus(), felder[2]);
  EXPECT_EQ(mv->zahl("nFeldSprung"), 0);
  EXPECT_TRUE(mv->logisch("EingabeErlaubt"));
  lang::objectSet(felder[2]->self(), "editable", Value(false));
  mv->setVar("nFeldSprung", Value(3));
  mv->EingabeEnable();
  EXPECT_EQ(gui::GuiThread::current().focus(), felder[3]);

  mv->EingabeDisable();
  EXPECT_FALSE(mv->logisch("EingabeErlaubt"));
  EXPECT_FALSE(lang::objectGet(notiz->self(), "editable").isTrue());  // the memo field is read-only
  EXPECT_FALSE(bereich1->isEnabled());
  mv->TABRegisterBlock(2);  // viewing mode: the memo page is switched on
  EXPECT_TRUE(bereich2->isEnabled());
  EXPECT_FALSE(bereich1->isEnabled());
  EXPECT_EQ(bereich2->cAlias, "QXTK");

  bereich1->nIndexOrder = 3;
  EXPECT_EQ(mv->SetIndex(0), 1);
  EXPECT_EQ(bereich1->nIndexOrder, 1);
  EXPECT_EQ(texte[0]->colorFG().asInt(), 2);
  EXPECT_EQ(texte[2]->colorFG().asInt(), 1);
  EXPECT_EQ(mv->SetIndex(5), 1);
  EXPECT_EQ(mv->SetIndex(0), 2);
  EXPECT_EQ(lang::getVariable("mvOrder").asInt(), 2);
  mv->destroy();
}

// Esc ends a change only with "/ESC=on" and writes the values of the start
// of entry back to the fields whose text changed; NR_ is still asked.
TEST_F(Pflege, EscInAChangeWritesTheStartValuesBack) {
  prot().echteMaske = true;
  lang::registerFunction("QXTEST_GETIPPT",
                         [](lang::Args&) {
                           table::areaByAlias("QXTK")->put("NAME", Value("Xaver"));  // the field stored the edit
                           return Value(0);
                         },
                         "QXTEST");
  schritte({Value(196), Value::array({Value("EVAL"), Value("QXTEST_GETIPPT()")}), Value(27), Value("E")});
  oeffne("/ESC=on");
  kunde_->goTo(2);
  EXPECT_EQ(trimmed(field(*kunde_, "NAME")), "Berta");
  EXPECT_NE(std::find(prot().zeilen.begin(), prot().zeilen.end(), "NR \x8E locks 1"), prot().zeilen.end());
  EXPECT_TRUE(kunde_->lockList().empty());
}

// F9 in a field ends entry like F10 and then hands -8 to the application's
// ZK_ hook as the next command.
TEST_F(Pflege, F9EndsEntryAndQueuesMinusEight) {
  prot().echteMaske = true;
  lang::registerFunction("QXTEST_LKEY",
                         [](lang::Args&) {
                           prot().add("lkey " + std::to_string(lang::getVariable("n_lkey").asInt()));
                           return Value(0);
                         },
                         "QXTEST");
  schritte({Value("N"), Value(65656), Value::array({Value("EVAL"), Value("QXTEST_LKEY()")}), Value("E")});
  oeffne();
  EXPECT_EQ(prot().zeilen, (std::vector<std::string>{"ZK A", "NP", "SAY 5", "NR N locks 1", "SAY 5", "SAY 5", "ZK ",
                                                      "lkey -8"}));
  EXPECT_TRUE(kunde_->lockList().empty());
}

// L asks "MV LOESCHEN": "N" keeps the record, "J" blanks and deletes it.
TEST_F(Pflege, DeleteAsksFirst) {
  dialogs::scriptMenuAnswer(Value("N"));
  dialogs::scriptMenuAnswer(Value("J"));
  schritte({Value("L"), Value("L"), Value("E")});
  oeffne();
  kunde_->goTo(2);
  EXPECT_EQ(trimmed(field(*kunde_, "NAME")), "");
  EXPECT_EQ(meldungen(), (std::vector<std::string>{"MV LOESCHEN", "MV LOESCHEN"}));
  EXPECT_TRUE(kunde_->lockList().empty());
}

// Switched-off letters and keys beyond 255 reach the application or
// nothing: with "V=no" V goes to ZK_; Alt+F11 (327802) is no "z" any more.
TEST_F(Pflege, SwitchedOffLettersAndBigKeys) {
  schritte({Value("V"), Value(327802), Value("Z"), Value("E")});
  oeffne("V=no");
  EXPECT_EQ(prot().zeilen, (std::vector<std::string>{"ZK A", "ZK V", "SAY 2", "SAY 1"}));
}

// A hook that raises is reported and the window goes on; a missing optional
// hook (MOUSE_, UNLOCK_) is skipped.
TEST_F(Pflege, RaisingHookIsReportedAndTheWindowGoesOn) {
  prot().zkFehler = true;
  schritte({Value("Q"), klick("Weiter"), Value("E")});
  oeffne();
  EXPECT_EQ(prot().zeilen, (std::vector<std::string>{"ZK A", "ZK Q", "SAY 2", "SAY 3"}));
  EXPECT_NE(read("k/QX5/FIRMA1/QXERROR.LOG").find("ZK kaputt"), std::string::npos);
  EXPECT_FALSE(fensterOffen());
}

// An error escaping the loop (here: no input left) still restores the main
// window object and destroys the window.
TEST_F(Pflege, ErrorEscapingTheLoopRestoresTheProgramState) {
  auto haupt = std::make_shared<TestMaske>();
  setPublic("oQXHaupt", Value(lang::ObjectRef(haupt)));
  schritte({Value("V")});
  EXPECT_THROW(oeffne(), lang::RuntimeError);
  Value h;
  ASSERT_TRUE(lang::tryGetVariable("oQXHaupt", h));
  EXPECT_EQ(h.object().get(), haupt.get());
  EXPECT_FALSE(fensterOffen());
}

// Dropped files reach the drop command as a value; a text drag afterwards
// forgets them, so a later drop imports nothing again.
TEST_F(Pflege, DroppedFilesArePassedAsValueAndForgottenOnText) {
  const Value dateien = Value::array({Value("C:\\A\"+QXTEST_DROP(\"x\")+\".TXT")});
  lang::registerFunction("QXTEST_DROPS",
                         [](lang::Args& a) {
                           gui::PartRef mv = gui::partOf(lang::getVariable("oQXHaupt"));
                           mv->post(gui::ev::kDrop, a[0]);
                           return Value();
                         },
                         "QXTEST");
  lang::declarePrivate("aDrop", dateien);
  schritte({Value::array({Value("EVAL"), Value("QXTEST_DROPS(aDrop)")}), Value::array({Value("WAIT"), Value(1)}),
            Value::array({Value("EVAL"), Value("QXTEST_DROPS(\"Text\")")}), Value(13),
            Value::array({Value("WAIT"), Value(1)}), Value("E")});
  oeffne();
  EXPECT_EQ(prot().zeilen, (std::vector<std::string>{"ZK A", "DROP {'C:\\A\"+QXTEST_DROP(\"x\")+\".TXT'}", "SAY 2"}));
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "TEXT");
}

// Without an entry mask on page 1 the program ends in order: the message,
// then the tables written and closed.
TEST_F(Pflege, NoEntryMaskOnPageOneEndsTheProgramInOrder) {
  datei("QXQXTK.MV", "[MV]\r\nBEFEHLE-1 = {{\"Weiter\",\"V\",\"V\",1,0,12,1}}\r\n");
  EXPECT_THROW(oeffne(), qx::test::QuitCalled);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "ZK_-Funktion 1. Eingabemaske ohne Wert");
  EXPECT_EQ(table::areaByAlias("QXTK"), nullptr);
  EXPECT_FALSE(fensterOffen());
  kunde_ = nullptr;
}

// Every command locked: "Alles gesperrt !!!" and no window.
TEST_F(Pflege, EverythingLockedOpensNoWindow) {
  datei("QXQXTK.MV", "[MV]\r\nTABREGISTER = {{\"Adresse\",\"A\",\"A\",1}}\r\nBEFEHLE-1 = {{\"Weiter\",\"V\",\"V\",1,0,0,1}}\r\n");
  EXPECT_EQ(oeffne(), 0);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Alles gesperrt !!!");
  EXPECT_FALSE(fensterOffen());
}

// The demo installation's window: its command file (in the DOS code page)
// gives the buttons with their tool tips and the letter Ä typed as 196.
TEST_F(Pflege, DemoCommandFileDrivesTheWindow) {
  static const bool einmal = [] {
    lang::registerFunction("ZK_MVDEMO", &zk, "QXTEST");
    lang::registerFunction("SAY_MVDEMO", &say, "QXTEST");
    lang::registerFunction("AP_MVDEMO", &ap, "QXTEST");
    lang::registerFunction("NR_MVDEMO", &nr, "QXTEST");
    return true;
  }();
  (void)einmal;
  datei("QXMVDEMO.MV", readSource("demo/QX5/FIRMA1/QXMVDEMO.MV"));
  table::WorkArea& demo = makeTable("QXMVDEMO", {{"NAME", 'C', 30, 0}, {"ORT", 'C', 20, 0}, {"NOTIZ", 'C', 60, 0}},
                                    {"UPPER(NAME)"}, "MVDEMO");
  fill(demo, {{Value("Adler")}, {Value("Berger")}});
  setPublic("cp_para", Value("TOOLTIP"));
  schritte({Value::array({Value("EVAL"), Value("QXTEST_DROP(oQXHaupt:aPushButton[1]:toolTipText)")}), Value("v"),
            Value(196), klick("Speichern"), Value("e")});
  QXMV(Value("MVDEMO"), Value(""), Value(), Value(), Value(), Value("Adressen"), Value());
  // SAY_ is the program name's hook: here the data name's, as no program name was given.
  EXPECT_EQ(prot().zeilen[1], "DROP \"N\x84" "chster Satz\"");
  // The hooks count the locks of QXTK: the demo window locks MVDEMO only.
  EXPECT_NE(std::find(prot().zeilen.begin(), prot().zeilen.end(), "AP 0"), prot().zeilen.end()) << prot().zeilen.size();
  EXPECT_NE(std::find(prot().zeilen.begin(), prot().zeilen.end(), "NR \x8E locks 0"), prot().zeilen.end());
  EXPECT_TRUE(demo.lockList().empty());
  EXPECT_FALSE(fensterOffen());
}

}  // namespace
}  // namespace qx::pflege
