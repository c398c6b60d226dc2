#include "basics/function/rights/uebernahme.h"

#include <gtest/gtest.h>

#include "basics/function/records/satz.h"
#include "basics/function/records/satz_testutil.h"
#include "basics/function/rights/editor_intern.h"
#include "basics/function/rights/rechte_testutil.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

std::vector<std::string> gImported;

// Notes kind, sub and mask, with a bar behind the mask so that its padding shows. It returns true
// because the takeover sets no flags otherwise.
Value importStandIn(lang::Args& args) {
  gImported.push_back(args[0].text() + args[1].text() + "|" + args[2].text() + "|");
  return Value(true);
}

class Takeover : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    gImported.clear();
    lang::registerFunction("Sperr_ImportMaske", &importStandIn, "QXTEST");
    rights::setScreenModule("QXTEST");
    for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "aINIQxDateien"}) setPublic(n, Value());
    setPublic("CP_SBGruppe", Value("A"));
    // The lines cover group "A", which is left out, a list of plain texts, a lock list with a
    // stray text in it, and a value that is a call and not a literal.
    write("k/QX5/FIRMA1/QXUSER.SRR",
          "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n"
          "Gruppen= {{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"},{\"B\",\"Besucher\"},{\"V\",\"Vertreter\"}}\r\n"
          "[MASKE-S-M]\r\nSperren = {\"Gesperrt\",\"Gesperrt mit Sicht\",\"Unsichtbar\"}\r\n"
          "FI BUCH M= {{\"5\",\"13\"},{\"7\",\"2\"},\"kein Eintrag\"}\r\n"
          "FI BUCH B= QxMsgBox(\"nie\")\r\n");
    makeTable("QXSP_K", test::spKopfFields(), {}, "SPKOPF");
    table::WorkArea& p = makeTable("QXSP_P", test::spPosFields(),
                                   {"FIRMA+KEY1+KEY2+ART+NAME+FART+BEFEHL"}, "SPPOS");
    // Records 1 to 3 belong to company " 1" and 4 to 6 to company "10", all with blank flags.
    for (const char* firma : {" 1", "10"})
      for (const char* cmd : {"5", "7", "9"})
        fill(p, {{Value(firma), Value("G"), Value("M"), Value("S"), Value("FI BUCH"), Value("M"), Value(cmd),
                  Value(""), Value(""), Value("")}});
    makeTable("QXSP_GR", test::spGrFields(), {}, "SPGR");
    makeTable("QXFIRMA", {{"NAME", 'C', 10, 0}}, {}, "FIRMA");
  }
  void TearDown() override {
    for (const char* a : {"SPKOPF", "SPPOS", "SPGR", "FIRMA"})
      if (table::selectArea(a)) table::closeArea();
    for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "CP_SBGruppe"}) setPublic(n, Value());
    rights::setScreenModule("");
    RecordTables::TearDown();
  }
  // Gives each row as command, colon and the three flags: "5:J J " is command 5 with GESPERRT and
  // UNSICHT set. Order 0 keeps the rows in record order.
  std::string flags(const char* firma) {
    std::string out;
    table::WorkArea* p = table::areaByAlias("SPPOS");
    p->setOrder(0);
    for (p->goTop(); !p->eof(); p->skip(1))
      if (p->get("FIRMA").text() == firma)
        out += p->get("BEFEHL").text().substr(0, 1) + ":" + p->get("GESPERRT").text() + p->get("NURSICHT").text() +
               p->get("UNSICHT").text() + " ";
    return out;
  }
};

TEST_F(Takeover, GroupsOnceAndTheCurrentCompanysFlags) {
  setPublic("cQXFirma", Value("FIRMA10"));
  Sperr_AltImport();
  table::WorkArea* g = table::areaByAlias("SPGR");
  ASSERT_EQ(g->lastRec(), 3u);
  std::string codes;
  for (g->goTop(); !g->eof(); g->skip(1)) codes += g->get("KEY2").text().substr(0, 1);
  EXPECT_EQ(codes, "MBV");
  EXPECT_EQ(table::areaByAlias("FIRMA")->lastRec(), 1u);
  EXPECT_EQ(flags("10"), "5:J J 7: J  9:    ");
  // The other company has the same commands, so blank flags here show that the company number is
  // part of the key.
  EXPECT_EQ(flags(" 1"), "5:    7:    9:    ");
  // Every literal array is taken (the kinds' names too, which find no
  // rows); the line holding a call is not.
  EXPECT_EQ(gImported, (std::vector<std::string>{"SM|Sperr               |", "SM|FI BUCH             |"}));

  // A second call adds no groups and sets cleared flags again.
  table::WorkArea* p = table::areaByAlias("SPPOS");
  p->setOrder(0);
  p->goTop();
  table::selectArea(p->number());
  // Record 4 is command 5 of company 10, whose GESPERRT the first call had set.
  p->goTo(4);
  ASSERT_TRUE(satzlock());
  p->put("GESPERRT", Value(" "));
  p->commit();
  p->unlock();
  Sperr_AltImport();
  EXPECT_EQ(g->lastRec(), 3u);
  EXPECT_EQ(flags("10"), "5:J J 7: J  9:    ");
}

TEST_F(Takeover, CompanyNumberFromTheFolder) {
  setPublic("cQXFirma", Value("DEMO"));  // no number: company 1
  Sperr_AltImport();
  EXPECT_EQ(flags(" 1"), "5:J J 7: J  9:    ");
  setPublic("cQXFirma", Value("FIRMA100"));  // does not fit: refused
  table::WorkArea* g = table::areaByAlias("SPGR");
  std::uint32_t before = g->lastRec();
  Sperr_AltImport();
  EXPECT_EQ(g->lastRec(), before);
  // Company 10 must stay blank: a number 100 cut to two characters would have hit its rows.
  EXPECT_EQ(flags("10"), "5:    7:    9:    ");
}

}  // namespace
}  // namespace qx
