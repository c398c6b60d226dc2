// The engine's windows driven by the scripted driver headless: the print box
// whose button cancels a running print (-99: no preview, no file), and the
// print options dialog of the output mode AUSWAHL.
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/druck/lila.h"
#include "basics/druck/lilafunktion.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/listlabel/binding.h"
#include "platform/gui/driver.h"
#include "platform/gui/runtime.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

int gVorschauen = 0;
void vorschauZaehlen(const std::string&, const std::string&) { ++gVorschauen; }

// The hook of the test prints: at the third record the clerk clicks the
// print box's button, as the driver's click does.
int gKlickBei = 0, gPositionen = 0;
Value klickAbbrechen(lang::Args&) {
  if (++gPositionen == gKlickBei) gui::driver::runStep(Value::array({Value("CLICK"), Value("Abbrechen")}));
  return Value(0);
}

class DruckWahl : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    lang::releasePublic("oLiLa");
    fensterVorher_ = vorschauFenster();
    setVorschauFenster(&vorschauZaehlen);
    gVorschauen = gPositionen = gKlickBei = 0;
    lang::registerFunction("KlickAbbrechen", &klickAbbrechen, "TEST");
    dialogs::reset();
    lang::eval("GuiTestLog()");
    write("k/QX5/FIRMA1/LISTE.LST", "[QXLAYOUT]\r\nZEILEN = 12\r\n[KOPF]\r\nListe Seite {SEITE}\r\n"
                                    "[SPALTEN]\r\nKONTO = 6\r\nNAME = 20\r\n");
    table::closeAll();
    const std::string pfad = "K:\\QX5\\FIRMA1\\ZWIPOS.DBF";
    std::filesystem::remove(native("k/QX5/FIRMA1/ZWIPOS.DBF"));
    table::Table::create(pfad, {{"KONTO", 'C', 6, 0}, {"NAME", 'C', 20, 0}});
    table::WorkArea* a = table::useArea(true, "", pfad, "VORLAGE", false);
    for (int i = 1; i <= 30; ++i) {
      a->append();
      a->put(1, Value(std::to_string(1000 + i)));
      a->put(2, Value("Konto " + std::to_string(i)));
      a->commit();
    }
    table::closeArea();
  }
  void TearDown() override {
    gui::driver::clearScript();
    setVorschauFenster(fensterVorher_);
    if (lang::ObjectRef o = druck::aktuellerJob()) druck::liLaReset(*o);
    table::closeAll();
    Installation::TearDown();
  }
  static std::string definition(const std::string& parameter) {
    return "[PARAMETER]\r\nDATEI = \"LISTE.LST\"\r\nKOPF-DATEI = \"ZWIPOS\"\r\nPOS-DATEI = \"ZWIPOS\"\r\n" + parameter +
           "[POS]\r\nKONTO = llpos->KONTO\r\nNAME = llpos->NAME\r\n";
  }
  static std::string alsDatei(const std::string& format, const std::string& datei) {
    return "VORSCHAU = \"DATEI\"\r\nDRUCKAUSGABE-FORMAT = \"" + format + "\"\r\nDRUCKAUSGABE-DATEI = \"" + datei +
           "\"\r\nDRUCKAUSGABE-PATH = \"C:\\QX5\\TEMP\"\r\n";
  }
  static std::string log() { return lang::eval("Variable2Text(GuiTestLog())").text(); }
  static long long nRet() { return lang::eval("oLiLa:nRet").asInt(); }
  VorschauFenster fensterVorher_ = nullptr;
  test::PublicsKept kept_{{"oLiLa", "cLiLaStapelDruck", "nLiLaStapelAnzahl"}};
};

TEST_F(DruckWahl, TheBoxsButtonCancelsThePrint) {
  // Somebody at the screen: the print shows its box.
  gKlickBei = 3;
  gui::driver::script(Value::array({Value::array({Value("WAIT"), Value(1)})}));
  LiLaDruck(Value(definition("FUNCTION VOR POSITION = KlickAbbrechen()\r\n")), Value());
  EXPECT_NE(log().find("Druckbox: Erstelle Druck (K:\\QX5\\FIRMA1\\LISTE.LST)"), std::string::npos) << log();
  EXPECT_EQ(nRet(), -99);
  EXPECT_EQ(gVorschauen, 0);
  // The loop ended at the cancel; the page file stays with what was printed.
  EXPECT_EQ(gPositionen, 4) << "the box sees the click when the next record starts";
  EXPECT_TRUE(has("c/QX5/TEMP/LISTE.LL"));
  const gui::PartRef aktiv = gui::activeWindow();
  EXPECT_TRUE(!aktiv || aktiv->captionText().rfind("Erstelle Druck", 0) != 0) << "the box is gone";

  // An export cancelled writes no file.
  gPositionen = 0;
  gui::driver::script(Value::array({Value::array({Value("WAIT"), Value(1)})}));
  LiLaDruck(Value(definition(alsDatei("PDF", "ABBRUCH.PDF") + "FUNCTION VOR POSITION = KlickAbbrechen()\r\n")), Value());
  EXPECT_EQ(nRet(), -99);
  EXPECT_FALSE(has("c/QX5/TEMP/ABBRUCH.PDF"));
}

TEST_F(DruckWahl, WithoutAClickOrWithBoxOffThePrintRunsThrough) {
  const struct {
    const char* box;
    bool gezeigt;
  } faelle[] = {{"", true}, {"BOX = \"OFF\"\r\n", false}};
  for (const auto& f : faelle) {
    gPositionen = 0;
    std::filesystem::remove(native("c/QX5/TEMP/GANZ.TXT"));
    gui::driver::script(Value::array({Value::array({Value("WAIT"), Value(1)})}));
    LiLaDruck(Value(definition(std::string(f.box) + "FUNCTION VOR POSITION = KlickAbbrechen()\r\n" +
                               alsDatei("TXT", "GANZ.TXT"))),
              Value());
    EXPECT_EQ(log().find("Druckbox") != std::string::npos, f.gezeigt) << f.box;
    EXPECT_EQ(gPositionen, 30) << f.box;
    EXPECT_EQ(nRet(), 0) << f.box;
    EXPECT_NE(read("c/QX5/TEMP/GANZ.TXT").find("1030"), std::string::npos) << f.box;
    const gui::PartRef aktiv = gui::activeWindow();
    EXPECT_TRUE(!aktiv || aktiv->captionText().rfind("Erstelle Druck", 0) != 0) << "the box is gone";
    gui::driver::clearScript();
  }
}

TEST_F(DruckWahl, TheOptionsDialogSendsThePrintWhereTheClerkChooses) {
  const std::string auswahl = definition("VORSCHAU = \"AUSWAHL\"\r\n");
  const struct {
    const char* was;
    Value schritte;
    int vorschauen;
    long long ret;
  } faelle[] = {
      {"preview", Value::array({Value::array({Value("CLICK"), Value("Vorschau")})}), 1, 0},
      {"Esc cancels", Value::array({Value(27)}), 0, -99},
      {"the button cancels", Value::array({Value::array({Value("CLICK"), Value("Abbrechen")})}), 0, -99},
  };
  for (const auto& f : faelle) {
    gVorschauen = 0;
    gui::driver::script(f.schritte);
    try {
      LiLaDruck(Value(auswahl), Value());
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << log() << lang::eval("GuiTestDump()").text();
    }
    EXPECT_NE(log().find("Druckoptionen: Druck"), std::string::npos) << f.was;
    EXPECT_EQ(gVorschauen, f.vorschauen) << f.was;
    EXPECT_EQ(nRet(), f.ret) << f.was;
  }

  // Into a file: the name typed, its extension the format; no preview.
  gVorschauen = 0;
  gui::driver::script(Value::array({Value("C:\\QX5\\TEMP\\WAHL.TXT"), Value::array({Value("CLICK"), Value("Datei")})}));
  LiLaDruck(Value(auswahl), Value());
  EXPECT_EQ(nRet(), 0);
  EXPECT_EQ(gVorschauen, 0);
  const std::string txt = read("c/QX5/TEMP/WAHL.TXT");
  EXPECT_NE(txt.find("1001   Konto 1"), std::string::npos) << txt;
  EXPECT_NE(txt.find("Liste Seite 4"), std::string::npos) << txt;

  // A long name (a folder several levels down) is taken whole, not cut at
  // the entry field's default length.
  std::filesystem::create_directories(native("c/QX5/TEMP/AUSGABE/MONATSLISTEN/2024"));
  const std::string lang = "C:\\QX5\\TEMP\\AUSGABE\\MONATSLISTEN\\2024\\SUMMEN_UND_SALDEN_MAI.TXT";
  ASSERT_GT(lang.size(), 60u);
  gui::driver::script(Value::array({Value(lang), Value::array({Value("CLICK"), Value("Datei")})}));
  LiLaDruck(Value(auswahl), Value());
  EXPECT_EQ(nRet(), 0);
  EXPECT_NE(read("c/QX5/TEMP/AUSGABE/MONATSLISTEN/2024/SUMMEN_UND_SALDEN_MAI.TXT").find("1001   Konto 1"),
            std::string::npos);

  // A format the engine does not write is refused and the dialog stays.
  gui::driver::script(Value::array({Value("C:\\QX5\\TEMP\\WAHL.DOC"), Value::array({Value("CLICK"), Value("Datei")}),
                                    Value(13), Value::array({Value("CLICK"), Value("Abbrechen")})}));
  LiLaDruck(Value(auswahl), Value());
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text,
            "Das Format der Datei C:\\QX5\\TEMP\\WAHL.DOC wird nicht unterst\x81tzt (PDF, TXT, RTF, CSV, LL).");
  EXPECT_FALSE(has("c/QX5/TEMP/WAHL.DOC"));
  EXPECT_EQ(nRet(), -99);

  // To the printer: none is set up, so the PDF goes to the print folder
  // and the clerk is told; no preview.
  env_.set("QX_PRINT_DIR", "C:\\QX5\\TEMP");
  gVorschauen = 0;
  gui::driver::script(Value::array({Value::array({Value("CLICK"), Value("Drucker")}), Value(13)}));
  LiLaDruck(Value(auswahl), Value());
  EXPECT_EQ(gVorschauen, 0);
  EXPECT_TRUE(has("c/QX5/TEMP/LISTE-1.pdf"));
  EXPECT_NE(dialogs::messageBoxes().back().text.find("Kein Drucker eingestellt"), std::string::npos)
      << dialogs::messageBoxes().back().text;

  // A print folder given as a Linux path takes the file as well, its name
  // joined by one separator, and the clerk is told the whole name as the
  // file lies on this system (not as "C:\\..."), in the box for notices.
  std::filesystem::create_directories(native("c/QX5/DRUCK"));
  env_.set("QX_PRINT_DIR", native("c/QX5/DRUCK"));
  gui::driver::script(Value::array({Value::array({Value("CLICK"), Value("Drucker")}), Value(13)}));
  LiLaDruck(Value(auswahl), Value());
  EXPECT_TRUE(has("c/QX5/DRUCK/LISTE-1.pdf"));
  const std::string meldung = dialogs::messageBoxes().back().text;
  EXPECT_NE(meldung.find("Kein Drucker eingestellt"), std::string::npos) << meldung;
  EXPECT_NE(meldung.find(native("c/QX5/DRUCK") + "/LISTE-1.pdf"), std::string::npos) << meldung;
  EXPECT_EQ(meldung.find('\\'), std::string::npos) << meldung;
  EXPECT_EQ(meldung.find("C:"), std::string::npos) << meldung;
  EXPECT_EQ(dialogs::messageBoxes().back().colour.asInt(), kHinweisFarbe);
  env_.set("QX_PRINT_DIR", "C:\\QX5\\TEMP");

  // USER: the same mode without the dialog; the print keeps its preview.
  gVorschauen = 0;
  log();
  LiLaDruck(Value(definition("VORSCHAU = \"USER\"\r\n")), Value());
  EXPECT_EQ(log().find("Druckoptionen"), std::string::npos);
  EXPECT_EQ(gVorschauen, 1);
  EXPECT_EQ(nRet(), 0);
}

}  // namespace
}  // namespace qx
