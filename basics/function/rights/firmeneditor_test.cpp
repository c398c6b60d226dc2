// The company rights editor's commands on small fixture tables, with the
// classic masks as doubles that fill their variables and press F10.
#include "basics/function/rights/firmeneditor.h"
#include "basics/function/rights/excel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/satz_testutil.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/rechte_screens_testutil.h"
#include "basics/function/rights/rechte_testutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

class CompanyEditor : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    kept_ = std::make_unique<test::PublicsKept>(
        std::vector<std::string>{"n_lkey", "CP_SBGruppe", "CP_TAB_SPERREN", "CP_SBZuletz"});
    setPublic("n_lkey", Value(0));
    // No rights table loaded by an earlier run: the takeover reads this
    // installation's file.
    setPublic("CP_TAB_SPERREN", Value());
    setPublic("CP_SBZuletz", Value());
    makeTable("QXSP_K", test::spKopfFields(), {"ART+NAME+FART"}, "SPKOPF");
    table::WorkArea& p = makeTable("QXSP_P", test::spPosFields(), {"FIRMA+KEY1+KEY2+ART+NAME+FART+BEFEHL", "FIRMA+KEY1+KEY2+ART"}, "SPPOS");
    // firma key1 key2 art name fart befehl gesperrt nursicht unsicht befehltext zuletzt
    for (const char* firma : {" 1", " 2"})
      for (const char* who : {"M", "V"})
        fill(p, {{Value(firma), Value("G"), Value(who), Value("S"), Value("FI BUCH"), Value("M"), Value("NEU"),
                  Value("J"), Value("N"), Value("N"), Value("Neu"), Value("geaendert")}});
    table::WorkArea& g = makeTable("QXSP_GR", test::spGrFields(), {"KEY1+KEY2"}, "SPGR");
    fill(g, {{Value("G"), Value("M"), Value("Mitarbeiter")}, {Value("G"), Value("V"), Value("Vertreter")},
             {Value("U"), Value("002"), Value("Bert")}});
    table::WorkArea& f = makeTable("QXFIRMA", {{"NAME", 'C', 10, 0}}, {}, "FIRMA");
    fill(f, {{Value("Eins")}, {Value("Zwei")}});
    table::WorkArea& pw = makeTable("QXPW", {{"SBNR", 'C', 3, 0}, {"NAME", 'C', 20, 0}}, {}, "pw");
    fill(pw, {{Value("001"), Value("Anna")}, {Value("007"), Value("Ida")}, {Value("002"), Value("Bert")}});
    screens_ = std::make_unique<test::ScreenDoubles>();
    started_.clear();
    setProgramStart([this](const std::vector<std::string>& a) {
      started_.push_back(a.empty() ? std::string() : a[0]);
      return true;
    });
  }
  void TearDown() override {
    setProgramStart(nullptr);
    screens_.reset();
    kept_.reset();
    RecordTables::TearDown();
  }
  // The mask sets the variables and is left with the key.
  void mask(const char* name, std::vector<std::pair<const char*, const char*>> vars, int key = -9) {
    screens_->on(name, [vars, key] {
      for (const auto& [n, v] : vars) lang::setVariable(n, Value(v));
      test::ScreenDoubles::key(key);
    });
  }
  static std::vector<std::string> rows() { return test::commandRows(false); }
  static std::string groups() {
    table::WorkArea* g = table::areaByAlias("SPGR");
    std::string out;
    g->setOrder(0);
    for (g->goTop(); !g->eof(); g->skip(1))
      out += g->get("KEY1").text() + rights::trimmed(g->get("KEY2").text()) + rights::trimmed(g->get("GEAENDERT").text()) + " ";
    g->setOrder(1);
    return out;
  }
  static std::vector<std::string> messages() { return test::ScreenDoubles::messages(); }
  static void onGroupRow(std::uint32_t n) {
    table::WorkArea* g = table::areaByAlias("SPGR");
    g->setOrder(0);
    g->goTo(n);
  }

  std::unique_ptr<test::PublicsKept> kept_;
  std::unique_ptr<test::ScreenDoubles> screens_;
  std::vector<std::string> started_;
};

TEST_F(CompanyEditor, NewGroupIdentifiersAreChecked) {
  struct Case {
    const char* typed;
    const char* name;
    const char* source;
    const char* message;  // "" accepted
  } cases[] = {
      {"b", "klein", "", "Falsche Eingabe !"},
      {"AB", "Admin", "", "A ist f\x81r Administrator reserviert, bitte andere Buchstaben verwenden !"},
      {"M", "doppelt", "", "Falsche Eingabe !"},
      {"Q", "", "", "Falsche Eingabe !"},
      {"Q", "Quelle fehlt", "X", "Falsche Eingabe !"},
      {"1b", "zweites klein", "", "Falsche Eingabe !"},
      {"ABCD", "zu lang", "", "Gruppenkennung ABCD hat mehr als 3 Stellen"},
      {" Z", "Zentrale", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs::reset();
    onGroupRow(3);  // a user row: no source preset
    mask("SPERR NEU GR", {{"cNeuGruppe", c.typed}, {"cNeuGruppeName", c.name}, {"cKopieGruppe", c.source}});
    Value r = Sperr_Eingabe("NeuGruppe", 1, 1);
    EXPECT_EQ(r.isNil(), *c.message == 0);
    EXPECT_EQ(messages(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
  // " Z" became "Z" with the first group's rows, flags cleared, in every company.
  EXPECT_EQ(groups(), "GM GV U002 GZJ ");
  std::vector<std::string> z;
  for (const std::string& r : rows())
    if (r.find("GZ:") != std::string::npos) z.push_back(r);
  EXPECT_EQ(z, (std::vector<std::string>{" 1GZ:   :", " 2GZ:   :"}));
}

TEST_F(CompanyEditor, NewUserCopiesAGroupWithItsFlags) {
  mask("SPERR NEU USER", {{"cNeuUser", "1234"}, {"cNeuUserName", "Lang"}, {"cKopieGruppe", "M"}});
  EXPECT_EQ(Sperr_Eingabe("NeuUser", 1, 1).asInt(), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Sachbearbeiternummer 1234 hat mehr als 3 Stellen"});
  mask("SPERR NEU USER", {{"cNeuUser", "9"}, {"cNeuUserName", "Neun"}, {"cKopieGruppe", "M"}});
  EXPECT_TRUE(Sperr_Eingabe("NeuUser", 1, 1).isNil());
  EXPECT_EQ(groups(), "GM GV U002 U9 ");  // a new user is not marked changed
  std::vector<std::string> u;
  for (const std::string& r : rows())
    if (r.find("U9:") != std::string::npos) u.push_back(r);
  EXPECT_EQ(u, (std::vector<std::string>{" 1U9:JNN:", " 2U9:JNN:"}));  // flags kept, zuletzt emptied
  // Left without F10: nothing.
  mask("SPERR NEU USER", {{"cNeuUser", "8"}, {"cNeuUserName", "Acht"}}, 27);
  EXPECT_EQ(Sperr_Eingabe("NeuUser", 1, 1).asInt(), 0);
  EXPECT_EQ(groups(), "GM GV U002 U9 ");
}

TEST_F(CompanyEditor, RemovingAGroupMarksItAndRemovesItsRows) {
  onGroupRow(3);
  EXPECT_EQ(Sperr_Eingabe("LoeschenGruppe", 1, 1).asInt(), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Bitte vorher Gruppe w\x84hlen "});
  onGroupRow(1);
  mask("SPERR LOESCH GR", {});
  EXPECT_TRUE(Sperr_Eingabe("LoeschenGruppe", 1, 1).isNil());
  EXPECT_EQ(groups(), "1M GV U002 ");
  EXPECT_EQ(rows(), (std::vector<std::string>{" 1GV:JNN:geaendert", " 2GV:JNN:geaendert"}));
}

TEST_F(CompanyEditor, CompaniesAreAddedAndRemovedAtTheEndOnly) {
  table::WorkArea* f = table::areaByAlias("FIRMA");
  // New company 3 from company 2, flags kept; then 4 without a source: company 1, cleared.
  f->goTo(2);
  mask("SPERR NEU FA", {});
  EXPECT_TRUE(Sperr_Eingabe("NeuFirma", 1, 1).isNil());
  mask("SPERR NEU FA", {{"cKopieFirma", " 0"}});
  EXPECT_TRUE(Sperr_Eingabe("NeuFirma", 1, 1).isNil());
  EXPECT_EQ(f->lastRec(), 4u);
  std::vector<std::string> fresh;
  for (const std::string& r : rows())
    if (r.starts_with(" 3") || r.starts_with(" 4")) fresh.push_back(r);
  EXPECT_EQ(fresh, (std::vector<std::string>{" 3GM:JNN:", " 3GV:JNN:", " 4GM:   :", " 4GV:   :"}));

  struct Case {
    std::uint32_t company;
    const char* message;
  } cases[] = {{1, "Firma 1 kann nicht gel\x94scht werden !"}, {3, "Sie k\x94nnen immer nur die letzte Firma l\x94schen !"}};
  for (const Case& c : cases) {
    dialogs::reset();
    table::areaByAlias("FIRMA")->goTo(c.company);
    mask("SPERR LOESCH FA", {});
    EXPECT_EQ(Sperr_Eingabe("LoeschenFirma", 1, 1).asInt(), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{c.message});
  }
  // The last one goes with its rows; the company table is packed.
  setPublic("aINIQxDateien", INIRead("[QXFIRMA]\r\nDATEI=\"QXFIRMA.DBF\"\r\nALIAS=\"FIRMA\"\r\n"));
  table::areaByAlias("FIRMA")->goTo(4);
  EXPECT_TRUE(Sperr_Eingabe("LoeschenFirma", 1, 1).isNil()) << (messages().empty() ? "" : messages().back());
  ASSERT_NE(table::areaByAlias("FIRMA"), nullptr);
  EXPECT_EQ(table::areaByAlias("FIRMA")->lastRec(), 3u);
  for (const std::string& r : rows()) EXPECT_FALSE(r.starts_with(" 4")) << r;
}

// A company number past two digits would name another company: refused.
TEST_F(CompanyEditor, CompanyNumberPastItsWidthIsRefused) {
  table::WorkArea* f = table::areaByAlias("FIRMA");
  fill(*f, std::vector<std::vector<Value>>(97, std::vector<Value>{Value("x")}));  // 99 companies
  mask("SPERR NEU FA", {{"cKopieFirma", " 1"}});
  EXPECT_EQ(Sperr_Eingabe("NeuFirma", 1, 1).asInt(), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Firmennummer 100 hat mehr als 2 Stellen: keine neue Firma"});
  EXPECT_EQ(f->lastRec(), 99u);
  EXPECT_EQ(rows().size(), 4u);
}

TEST_F(CompanyEditor, TestStartAsUserOrGroup) {
  setPublic("cp_sbnr", Value("007"));
  struct Case {
    std::uint32_t row;
    const char* commandLine;  // "" when nothing starts
    const char* message;
  } cases[] = {
      {3, "/F=FIRMA1/D=K:/P=003", ""},
      {1, "/F=FIRMA1/D=K:/P=002/GRUPPE=M", ""},
  };
  for (const Case& c : cases) {
    started_.clear();
    onGroupRow(c.row);
    table::areaByAlias("FIRMA")->goTo(1);
    EXPECT_TRUE(Sperr_Eingabe("Run", 1, 1).isNil());
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_TRUE(started_[0].starts_with(std::string(c.commandLine) + "/UEB=")) << started_[0];
  }
  // A group identifier that would add switches to the command line: refused.
  table::WorkArea* g0 = table::areaByAlias("SPGR");
  onGroupRow(2);
  table::selectArea(g0->number());
  ASSERT_TRUE(satzlock());
  g0->put("KEY2", Value("/X="));
  g0->commit();
  g0->unlock();
  started_.clear();
  EXPECT_TRUE(Sperr_Eingabe("Run", 1, 1).isNil());
  EXPECT_TRUE(started_.empty());
  EXPECT_EQ(messages().back(), "Gruppe /X=: ung\x81ltige Kennung, kein Testaufruf");
  // The clerk of the row is not in the user table: a message, no start.
  table::WorkArea* g = table::areaByAlias("SPGR");
  onGroupRow(3);
  table::selectArea(g->number());
  ASSERT_TRUE(satzlock());
  g->put("KEY2", Value("555"));
  g->commit();
  g->unlock();
  started_.clear();
  EXPECT_TRUE(Sperr_Eingabe("Run", 1, 1).isNil());
  EXPECT_TRUE(started_.empty());
  EXPECT_EQ(messages().back(), "Gruppe/Sachbearbeiter 555 Bert nicht gefunden !");
}

TEST_F(CompanyEditor, CustomerTextsAreSavedAtTheEleventhChange) {
  lang::PrivateScope scope;
  lang::declarePrivate("aKundenText", Value::newArray());
  lang::declarePrivate("nAnzBefehle", Value(0));
  table::WorkArea* p = table::areaByAlias("SPPOS");
  p->setOrder(0);
  p->goTo(1);
  EXPECT_EQ(rights::trimmed(Sperr_KundenText()), "Neu");
  mask("SPERR AEN BEFEH", {{"cBefehlUmdef", "Neu"}});  // unchanged: refused silently
  EXPECT_EQ(Sperr_Eingabe("AendernBefehl", 1, 1).asInt(), 0);
  for (int i = 1; i <= 11; ++i) {
    const std::string text = "Anlegen " + std::to_string(i);
    screens_->on("SPERR AEN BEFEH", [text] {
      lang::setVariable("cBefehlUmdef", Value(text));
      test::ScreenDoubles::key(-9);
    });
    p->goTo(1);
    EXPECT_TRUE(Sperr_Eingabe("AendernBefehl", 1, 1).isNil());
    EXPECT_EQ(Qxfile("QXPROJEKT_SPERREN.ADM"), i == 11) << i;
  }
  p->setOrder(0);
  p->goTo(1);
  EXPECT_EQ(Sperr_KundenText(), "Anlegen 11");
  EXPECT_EQ(lang::getVariable("nAnzBefehle").asInt(), 0);
}

// The spreadsheet list holds the rows of the current company and group
// only, with the kind's name, the mask's description and the shown text.
TEST_F(CompanyEditor, SpreadsheetListOfOneGroup) {
  dialogs::reset();
  EXPECT_EQ(Sperr_Excel(), 0);  // no temp folder: no work table
  EXPECT_EQ(messages(), std::vector<std::string>{"Fehler beim Erstellen der Zwischendatei!"});
  std::filesystem::create_directories(native("c/QX5/TEMP"));
  table::WorkArea* p = table::areaByAlias("SPPOS");
  fill(*p, {{Value(" 1"), Value("G"), Value("M"), Value("E"), Value("KUNDE"), Value("P"), Value("NAME"), Value("N"),
             Value("J"), Value("N"), Value(""), Value("gestern")}});
  table::WorkArea* k = table::areaByAlias("SPKOPF");
  fill(*k, {{Value("S"), Value("M"), Value("FI BUCH"), Value("Buchungsliste")}});
  lang::PrivateScope scope;
  lang::declarePrivate("aBezMaskenArt", Value::array({Value::array({Value("S"), Value("Suchlisten"), Value("")}),
                                                      Value::array({Value("E"), Value("Eingabemasken"), Value("")}),
                                                      Value::array({Value("S"), Value("nochmal"), Value("")})}));
  lang::declarePrivate("aKundenText", Value::newArray());
  std::vector<std::string> listed;
  screens_->on("QxProjekt_Sperren_Excel.MSK", [&] {
    table::WorkArea* x = table::areaByAlias("SPEXCEL");
    for (x->goTop(); !x->eof(); x->skip(1))
      listed.push_back(x->get("ART").text() + "|" + rights::trimmed(x->get("ARTNAME").text()) + "|" +
                       rights::trimmed(x->get("NAME").text()) + "|" + rights::trimmed(x->get("BEFEHL").text()) + "|" +
                       x->get("GESPERRT").text() + x->get("NURSICHT").text() + x->get("UNSICHT").text() + "|" +
                       rights::trimmed(x->get("ZULETZT").text()));
  });
  onGroupRow(1);
  table::areaByAlias("FIRMA")->goTo(1);
  EXPECT_EQ(Sperr_Excel(), 0);
  // A kind listed twice is listed twice; company 2 and group V never appear.
  EXPECT_EQ(listed, (std::vector<std::string>{"E|Eingabemasken|KUNDE|NAME|NJN|gestern",
                                              "S|Suchlisten|Buchungsliste|Neu|JNN|geaendert",
                                              "S|Suchlisten|Buchungsliste|Neu|JNN|geaendert"}));
  EXPECT_EQ(table::areaByAlias("SPEXCEL"), nullptr);
}

// The editor opens on the mask it is given (its name padded first), with
// the kind's position in the mask kinds of the installed form.
TEST_F(CompanyEditor, OpeningOnAMask) {
  table::WorkArea* k = table::areaByAlias("SPKOPF");
  fill(*k, {{Value("E"), Value("P"), Value("KUNDE"), Value("")}, {Value("S"), Value("M"), Value("FI BUCH"), Value("")}});
  std::vector<std::string> seen;
  screens_->on("QXPROJEKT_SPERREN.MSK", [&] {
    seen.push_back(std::to_string(lang::getVariable("nNrMaskenArt").asInt()) + "/" +
                   std::to_string(lang::getVariable("nStartRecno").asInt()));
  });
  // Without the form's mask kinds the editor does not start.
  dialogs::reset();
  EXPECT_EQ(Sperr_Definition(Value("S"), Value("M"), Value("FI BUCH")).asInt(), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"QXPROJEKT_SPERREN.MSK: keine Maskenarten (TAB_MASKEN)"});
  EXPECT_TRUE(seen.empty());

  write("c/QX5/PROG/QXPROJEKT_SPERREN.MSK", readSource("demo/QX5/QXPROJEKT_SPERREN.MSK"));
  EXPECT_TRUE(Sperr_Definition(Value("S"), Value("M"), Value("FI BUCH")).isNil());
  EXPECT_TRUE(Sperr_Definition(Value("E"), Value("P"), Value("KUNDE")).isNil());
  // A mask not in the table yet gets its header row by the import.
  EXPECT_TRUE(Sperr_Definition(Value("V"), Value("P"), Value("NEUES MENU")).isNil());
  EXPECT_EQ(seen, (std::vector<std::string>{"2/2", "4/1", "7/3"}));
}

// A mask is changed only when one of the editor's kind is chosen; its
// removal takes its rows of every company, group and user.
TEST_F(CompanyEditor, ChangingAndRemovingAMask) {
  table::WorkArea* k = table::areaByAlias("SPKOPF");
  fill(*k, {{Value("S"), Value("M"), Value("FI BUCH"), Value("")}, {Value("E"), Value("P"), Value("KUNDE"), Value("")}});
  table::WorkArea* p = table::areaByAlias("SPPOS");
  fill(*p, {{Value(" 1"), Value("G"), Value("M"), Value("E"), Value("KUNDE"), Value("P"), Value("NAME"), Value("N"),
             Value("N"), Value("N")}});
  lang::PrivateScope scope;
  lang::declarePrivate("Pc_MaskenArt", Value("S"));
  k->goTo(2);
  EXPECT_EQ(Sperr_Eingabe("AendernMaske", 1, 1).asInt(), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Bitte vorher Maske w\x84hlen "});
  k->goTo(1);
  mask("SPERR AEN MASKE", {});
  EXPECT_TRUE(Sperr_Eingabe("AendernMaske", 1, 1).isNil());

  mask("SPERR LOESCH MA", {}, 27);
  EXPECT_EQ(Sperr_Eingabe("LoeschenMaske", 1, 1).asInt(), 0);
  EXPECT_EQ(rows().size(), 5u);
  mask("SPERR LOESCH MA", {});
  k->goTo(1);
  EXPECT_TRUE(Sperr_Eingabe("LoeschenMaske", 1, 1).isNil());
  EXPECT_EQ(rows(), std::vector<std::string>{" 1GM:NNN:"});  // only the other mask's row
  k->goTo(1);
  EXPECT_TRUE(rights::trimmed(k->get("NAME").text()).empty());
}

// An installation whose group table is empty takes the classic groups over
// at the first opening; later openings leave the table as it is.
TEST_F(CompanyEditor, FirstOpeningTakesTheClassicGroupsOver) {
  write("c/QX5/PROG/QXPROJEKT_SPERREN.MSK", readSource("demo/QX5/QXPROJEKT_SPERREN.MSK"));
  write("k/QX5/FIRMA1/QXUSER.SRR",
        "[SACHBEARBEITER]\r\nCheck= \"J\"\r\nGruppen= {{\"A\",\"Administrator\"},{\"K\",\"Kasse\"}}\r\n");
  table::selectArea("SPGR");
  table::closeArea();
  makeTable("QXSP_GR2", test::spGrFields(), {"KEY1+KEY2"}, "SPGR");
  setPublic("CP_SBGruppe", Value("A"));
  EXPECT_TRUE(Sperr_Definition(Value("S"), Value("M"), Value("FI BUCH")).isNil());
  EXPECT_EQ(groups(), "GK ");
  EXPECT_TRUE(Sperr_Definition(Value("S"), Value("M"), Value("FI BUCH")).isNil());
  EXPECT_EQ(groups(), "GK ");
  EXPECT_EQ(screens_->shown, (std::vector<std::string>{"QXPROJEKT_SPERREN.MSK", "QXPROJEKT_SPERREN.MSK"}));
}

}  // namespace
}  // namespace qx
