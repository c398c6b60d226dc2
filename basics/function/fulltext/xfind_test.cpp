// The full-text search dialogs driven as a clerk uses them: the search text
// typed into the mask, the hit list over ZWIPOS (PosXFind per row, no more
// hits than ZWIPOS has rows), F4 back to the text, Esc back to the start
// record, a search without a hit refused.
#include <gtest/gtest.h>

#include <cstring>

#include "basics/function/fulltext/engine/qfind.h"
#include "basics/function/fulltext/xfind.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/classic/emaske_testutil.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/table/table.h"

namespace qx::classic {
namespace {

class XFind : public test::DemoMask {
 protected:
  void SetUp() override {
    DemoMask::SetUp();
    const std::string d = "K:\\QX5\\FIRMA1\\";
    table::createTable(d + "KUNDE.DBF", {{"NAME", 'C', 30, 0}});
    table::WorkArea* a = table::useArea(true, "DBFNTX", d + "KUNDE.DBF", "MK", false);
    for (const char* n : {"M\xFCller GmbH", "Schulze", "M\xFCller und Sohn", "Meier", "M\xFCllerin", "Neumann"}) {
      a->append();
      a->put("NAME", Value(n));
    }
    a->unlock();
    table::closeArea();
    // ZWIPOS: three rows, so at most three hits
    table::createTable(d + "ZWIPOS.DBF", {{"X", 'C', 1, 0}});
    a = table::useArea(true, "DBFNTX", d + "ZWIPOS.DBF", "ZWIPOS", true);
    for (int i = 0; i < 3; ++i) a->append();
    a->unlock();
    kept2_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"aINIQxDateien"});
    setPublic("aINIQxDateien",
              INIRead("[QXKUNDE]\r\nDATEI=\"KUNDE.DBF\"\r\nALIAS=\"KUNDE\"\r\n"
                      "XFINDER-01={\"QXKUNDE.WRT\",\"KUNDE->NAME\"}\r\n"));
    table::useArea(true, "DBFNTX", d + "KUNDE.DBF", "KUNDE", true);
    ASSERT_EQ(QxVolltextSucheCreate("QXKUNDE", false), 1);
    table::areaByAlias("KUNDE")->goTo(6);
    // the mask and the hit list "XFIND KUNDE" of this test's own (the
    // demo's dialogs of that name renamed away)
    for (const char* feld : {"MENU->MENU", "EMASK->EMASK"}) {
      const std::string alias(feld, std::strchr(feld, '-'));
      lang::eval(alias + "->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(LEFT(" + feld + ", 6) == 'XFIND ', (RLOCK(), " +
                 feld + " := 'OHNE ' + SUBSTR(" + feld + ", 7), DBUNLOCK()), nil)}), DBSETORDER(1))");
    }
    menu({"E", "I", "  1", "/T<Volltextsuche/T>", 0, 6, 10, " 13", " 70"});
    menu({"E", "T", "  1", "'Suche'", 10, 1, 1, "", ""});
    menu({"E", "M", "  1", "'Abbruch'", 10, 3, 20, "=27", "=27"});
    feld("cXfSuche", "xFind_Suche()");
    menu({"S", "I", "  1", "/T<Treffer/T> /K2 /F2 Q=13 Q=27 Q=-3", 0, 5, 20, "18", "60"});
    menu({"S", "P", "  1", "STR(PosXFind(), 5)", 5, 0, 0, "", ""});
    menu({"S", "M", "  1", "\"Uebernehmen\"", 12, 9, 1, "=13", "=13"});
    menu({"S", "M", "  2", "\"Abbrechen\"", 10, 9, 15, "=27", "=27"});
  }
  void TearDown() override {
    kept2_.reset();
    DemoMask::TearDown();
  }
  struct Satz {
    const char* art;
    const char* fart;
    const char* pos;
    const char* text;
    int flg, x, y;
    const char* ein;
    const char* aus;
  };
  static void menu(const Satz& s) {
    table::WorkArea* m = table::areaByAlias("MENU");
    m->append();
    m->put("ART", Value(s.art));
    m->put("FART", Value(s.fart));
    m->put("MENU", Value("XFIND KUNDE"));
    m->put("SEITE", Value("1"));
    m->put("POS", Value(s.pos));
    m->put("TEXT", Value(s.text));
    m->put("FLG", Value(static_cast<long long>(s.flg)));
    m->put("X", Value(static_cast<long long>(s.x)));
    m->put("Y", Value(static_cast<long long>(s.y)));
    m->put("EINGABE", Value(s.ein));
    m->put("AUSGABE", Value(s.aus));
    m->unlock();
  }
  static void feld(const char* name, const char* nach) {
    table::WorkArea* e = table::areaByAlias("EMASK");
    e->append();
    e->put("ART", Value("P"));
    e->put("EMASK", Value("XFIND KUNDE"));
    e->put("SEITE", Value("1"));
    e->put("POS", Value("  1"));
    e->put("NAME", Value(name));
    e->put("FLG", Value(50LL));
    e->put("X", Value(1LL));
    e->put("Y", Value(12LL));
    e->put("UPR_NACH", Value(nach));
    e->unlock();
  }
  static Value key(int k) { return Value(static_cast<double>(k)); }
  static Value eval(const char* t) { return Value::array({Value("EVAL"), Value(t)}); }
  std::unique_ptr<qx::test::PublicsKept> kept2_;
};

TEST_F(XFind, TheTypedTextsHitsAreListedAndTheirRowsGiveTheRecords) {
  gui::driver::script(Value::array({Value("m\xFCller"), key(gui::key::kEnter),
                                    eval("aLage := {LEN(aXfind), PosXFind()}"), key(gui::key::kDown),
                                    key(gui::key::kDown), eval("AADD(aLage, PosXFind())"), key(gui::key::kEnter)}));
  EXPECT_TRUE(xFind_werte("KUNDE", 1, "QXKUNDE"));
  // four records match; ZWIPOS has three rows: three hits
  EXPECT_EQ(gui::dumpValue(lang::getVariable("aLage")), "{3, 1, 5}");
  EXPECT_EQ(table::currentArea()->alias(), "KUNDE");
  EXPECT_EQ(table::areaByAlias("KUNDE")->recno(), 6u);  // not left with Esc: as the list left it
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
}

TEST_F(XFind, F4GoesBackToTheTextAndEscPutsTheTableBack) {
  gui::driver::script(Value::array({Value("schulze"), key(gui::key::kEnter), eval("aLage := {PosXFind()}"),
                                    key(gui::key::kF1 + 3), eval("AADD(aLage, TRIM(cXfSuche))"),
                                    key(gui::key::kEsc)}));
  table::areaByAlias("KUNDE")->goTo(4);
  EXPECT_TRUE(xFind_werte("KUNDE", 1, "QXKUNDE"));
  EXPECT_EQ(gui::dumpValue(lang::getVariable("aLage")), "{2, \"schulze\"}");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
  EXPECT_EQ(table::areaByAlias("KUNDE")->recno(), 4u);
}

TEST_F(XFind, NoHitRefusesTheFieldAndARowBeyondTheHitsGivesNone) {
  // the mask's message "FALSCHE" is answered, the field keeps its text
  gui::driver::script(Value::array({Value("paris"), key(gui::key::kEnter), key(gui::key::kEnter),
                                    eval("aLage := {TRIM(cXfSuche), TYPE('aXfind')}"), key(gui::key::kEsc)}));
  EXPECT_TRUE(xFind_werte("KUNDE", 1, "QXKUNDE"));
  EXPECT_EQ(gui::dumpValue(lang::getVariable("aLage")), "{\"paris\", \"U\"}");
  // rows without a hit, and the end of file
  lang::declarePrivate("aXfind", Value::array({Value(4LL)}));
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  z->goTo(1);
  EXPECT_EQ(PosXFind(), 4);
  z->goTo(2);
  EXPECT_EQ(PosXFind(), 0);
  z->goBottom();
  z->skip(1);
  EXPECT_EQ(PosXFind(), 0);
}

}  // namespace
}  // namespace qx::classic
