#include "basics/masken/classic/emaske.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "basics/masken/classic/bereich_testutil.h"
#include "platform/gui/driver.h"
#include "platform/lang/error.h"

namespace qx::classic {
namespace {

using lang::Value;

// The records of one demo mask held in memory, as the reader would give them.
class Saetze : public MaskenQuelle {
 public:
  std::optional<KopfSatz> kopfSatz = KopfSatz{2, 5, " 10", " 60", ""};
  std::string log;
  std::vector<MenueSatz> texteListe, knoepfeListe;
  std::vector<FeldSatz> felderListe;
  std::vector<std::string> gefragt;

  std::optional<KopfSatz> kopf(std::string_view maske) override {
    gefragt.emplace_back(maske);
    return kopfSatz;
  }
  std::string logSchalter(std::string_view) override { return log; }
  std::vector<MenueSatz> texte(std::string_view, std::string_view) override { return texteListe; }
  std::vector<FeldSatz> felder(std::string_view, std::string_view) override { return felderListe; }
  std::vector<MenueSatz> knoepfe(std::string_view, std::string_view) override { return knoepfeListe; }
};

class MaskRunner : public test::MaskArea {
 protected:
  void SetUp() override {
    MaskArea::SetUp();
    MaskenFensterRegistrieren();
    gui::setIdleGraceMs(200);
    std::filesystem::create_directories(tmp_ / "c/QX5/TEMP");
    write("k/QX5/FIRMA1/QXMENU.INI",
          "[PARAMETER]\r\nSCHRIFT = '10.Courier'\r\nBREITSCHRIFT = '12.Courier'\r\nZEICHENHOEHE = 16\r\n"
          "ZEICHENBREITE = 8\r\n");
    menuKept_ = std::make_unique<qx::test::PublicsKept>(
        std::vector<std::string>{"aMenuIni", "aMenuInfoLocal", "cp_para", "CP_Insert", "CP_Schrift", "oWatch"});
    setPublic("aMenuIni", Value());
    setPublic("aMenuInfoLocal", Value());
    setPublic("cp_para", Value(""));
    alteQuelle_ = maskenQuelle();
    MaskenQuelleSetzen(&saetze_);
    lang::declarePrivate("cName", Value("Meier     "));
    lang::declarePrivate("cDatum", Value("20240315"));
    lang::declarePrivate("cNach", Value(""));
    saetze_.texteListe = {MenueSatz{"'Name'", "", "", 5, 1, 1, 0, 1}};
    FeldSatz name;
    name.name = "cName";
    name.flg = 10;
    name.x = 1;
    name.y = 10;
    name.upr_nach = "(cNach := cNach + TRIM(cName) + ';', 0)";
    FeldSatz datum = name;
    datum.name = "cDatum";
    datum.pict = "D()";
    datum.x = 2;
    datum.upr_nach = "";
    saetze_.felderListe = {name, datum};
    saetze_.knoepfeListe = {MenueSatz{"'Speichern'", "=-9", "=-9", 9, 8, 2, 0, 11},
                            MenueSatz{"'Abbruch'", "=27", "=27", 9, 8, 20, 0, 12}};
  }
  void TearDown() override {
    gui::driver::clearScript();
    gui::setIdleGraceMs(1000);
    MaskenQuelleSetzen(alteQuelle_);
    menuKept_.reset();
    MaskArea::TearDown();
  }
  // Runs the mask with the scripted steps.
  Value lauf(std::vector<Value> schritte, const std::string& parameter = "") {
    gui::driver::script(Value::array(std::move(schritte)));
    return QXEMASK("KUNDE", parameter);
  }
  static Value klick(const char* name) { return Value::array({Value("CLICK"), Value(name)}); }
  static Value taste(int k) { return Value(static_cast<double>(k)); }
  static std::string text(const char* name) { return lang::getVariable(name).text(); }

  Saetze saetze_;
  MaskenQuelle* alteQuelle_ = nullptr;
  std::unique_ptr<qx::test::PublicsKept> menuKept_;
};

constexpr int kF10 = gui::key::kF1 + 9;

TEST_F(MaskRunner, TypedFieldsAreStoredAndTheButtonKeyEndsTheMask) {
  lang::declarePrivate("oHaupt", Value());
  const Value r = lauf({Value("Schulz"), taste(gui::key::kEnter),
                        Value::array({Value("EVAL"), Value("oHaupt := oQXHaupt")}), Value("01022025"),
                        taste(gui::key::kEnter), taste(kF10)});
  EXPECT_EQ(r.asInt(), 0);
  EXPECT_EQ(text("cName"), "Schulz    ");
  EXPECT_EQ(text("cDatum"), "20250201");
  // The post-expression ran on each leaving: Enter, and F10 after the entry
  // wrapped from the last field back to the first.
  EXPECT_EQ(text("cNach"), "Schulz;Schulz;");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), -9);
  // While the mask ran, oQXHaupt was its area; afterwards the old value.
  EXPECT_EQ(std::string(gui::partOf(lang::getVariable("oHaupt"))->className()), "MVEmask_AnzeigeBereich");
  EXPECT_TRUE(publicValue("oQXHaupt").isNil());
  EXPECT_EQ(saetze_.gefragt, std::vector<std::string>{"KUNDE          "});
  for (const gui::PartRef& w : gui::desktop()->childList()) EXPECT_NE(w->className(), "MVEmask");
}

TEST_F(MaskRunner, AbortWithEscWritesTheRawStartValuesBack) {
  const Value r = lauf({Value("Schulz"), taste(gui::key::kEnter), Value("01022025"), taste(gui::key::kEnter),
                        klick("Abbruch")},
                       "ESC=on");
  EXPECT_EQ(r.asInt(), 0);
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
  EXPECT_EQ(text("cName"), "Meier     ");
  EXPECT_EQ(text("cDatum"), "20240315");  // the stored form, never "15.03.2024"
}

TEST_F(MaskRunner, ClosingTheWindowEndsWithEsc) {
  lauf({Value("X"), Value::array({Value("CLOSE")})}, "ESC=on");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
  EXPECT_EQ(text("cName"), "Meier     ");
}

TEST_F(MaskRunner, ChangeLogCallRunsInsteadOfTheRestore) {
  saetze_.log = "logemask_Test := oObj";
  lang::declarePrivate("logemask_Test", Value());
  lauf({Value("Schulz"), taste(gui::key::kEnter), taste(kF10)});
  const auto b = std::dynamic_pointer_cast<MaskenBereich>(gui::partOf(lang::getVariable("logemask_Test")));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->cLogEmask, "logemask_Test := oObj");
  // Every editable field kept its value at build time for the log.
  ASSERT_EQ(b->aAbbruch.arr().items.size(), 2u);
  EXPECT_EQ(b->aAbbruch.arr().items[0].arr().items[1].text(), "Meier     ");
}

TEST_F(MaskRunner, SayBuildsAndReturnsWithoutLoop) {
  setPublic("oQXHaupt", fenster_->self());  // a main window: the mask is owned by it
  const Value r = QXEMASK("KUNDE", "/SAY");
  setPublic("oQXHaupt", Value());
  ASSERT_TRUE(r.isArray());
  auto fenster = gui::partOf(r.arr().items[0]);
  auto bereich = std::dynamic_pointer_cast<MaskenBereich>(gui::partOf(r.arr().items[1]));
  ASSERT_NE(bereich, nullptr);
  EXPECT_EQ(std::string(fenster->className()), "MVEmask");
  EXPECT_TRUE(bereich->aPushButton.arr().items.empty());  // no buttons with "/SAY"
  EXPECT_EQ(std::dynamic_pointer_cast<gui::Sle>(bereich->element(1))->editBuffer(), "Meier");
  EXPECT_EQ(std::dynamic_pointer_cast<gui::Sle>(bereich->element(2))->editBuffer(), "15.03.2024");
  // Window: 10 cells right of the header's column, 60 - 5 + 13.5 cells wide.
  EXPECT_EQ(fenster->rect().x, 15 * 8);
  EXPECT_EQ(fenster->rect().w, 548);
  EXPECT_EQ(fenster->captionText(), "QX5-Eingabemaske");
  EXPECT_EQ(fenster->owner(), fenster_);
  EXPECT_FALSE(std::dynamic_pointer_cast<gui::Dialog>(fenster)->taskList);
  fenster->destroy();
}

TEST_F(MaskRunner, ParameterDefaults) {
  struct Fall {
    const char* para;
    const char* cpPara;
    const char* erwartet;
  } faelle[] = {
      {"", "", "Q=27 Q=-9 K_DOWN"},
      {"/SICHT", "", "/SICHTQ=27 Q=-9 K_DOWN"},
      {"/Q=13", "", "/Q=13"},
      {"Q=27 ", "x esc=On", "Q=27  ESC=on"},
  };
  for (const auto& f : faelle) {
    setPublic("cp_para", Value(f.cpPara));
    EXPECT_EQ(LaufParameter(f.para), f.erwartet) << f.para;
  }
}

TEST_F(MaskRunner, AnErrorInTheLoopLeavesNothingBehind) {
  lang::declarePrivate("oHaupt", Value());
  // No step left: the wait for input fails; the window goes and oQXHaupt
  // is the old value again.
  EXPECT_THROW(lauf({Value("Sch")}), lang::RuntimeError);
  EXPECT_TRUE(publicValue("oQXHaupt").isNil());
  for (const gui::PartRef& w : gui::desktop()->childList()) EXPECT_NE(w->className(), "MVEmask");
}

}  // namespace
}  // namespace qx::classic
