// The version print driver entries of the library: a print through the
// version-15 frames, no print when its engine library is missing although
// version 23's is there, and a print stack over the storage frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/druck/lila.h"
#include "basics/druck/stapel.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/listlabel/binding.h"
#include "basics/listlabel/engine.h"
#include "lila15/druck.h"
#include "lila15/rahmen.h"
#include "platform/lang/dll.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

// Every test gets a one-layout, one-table installation and starts with no message boxes recorded
// and no preview window, so the boxes it finds come from its own prints.
class VersionsDruck : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    // A job object left by an earlier test must not be taken for this one's.
    lang::releasePublic("oLiLa");
    // The two columns carry the names and widths of the table's fields below: KONTO with 6 and
    // NAME with 20 characters.
    write("k/QX5/FIRMA1/LISTE.LST",
          "[QXLAYOUT]\r\nZEILEN = 20\r\n[KOPF]\r\nListe {FIRMA}\r\n[SPALTEN]\r\nKONTO = 6\r\nNAME = 20\r\n");
    table::closeAll();
    const std::string pfad = "K:\\QX5\\FIRMA1\\ZWIPOS.DBF";
    table::Table::create(pfad, {{"KONTO", 'C', 6, 0}, {"NAME", 'C', 20, 0}});
    table::WorkArea* a = table::useArea(true, "", pfad, "VORLAGE", false);
    // Gives the records 1001 / Konto 1, 1002 / Konto 2 and 1003 / Konto 3.
    for (int i = 1; i <= 3; ++i) {
      a->append();
      a->put(1, Value(std::to_string(1000 + i)));
      a->put(2, Value("Konto " + std::to_string(i)));
      a->commit();
    }
    table::closeArea();
    // The window is remembered before it is replaced, since TearDown puts this one back.
    fensterVorher_ = vorschauFenster();
    setVorschauFenster(nullptr);
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);
  }
  void TearDown() override {
    lang::callFunction("LL_EngineProvider", {Value("")});
    setVorschauFenster(fensterVorher_);
    // Only a test that created a job has one to reset here.
    if (lang::ObjectRef o = druck::aktuellerJob()) druck::liLaReset(*o);
    table::closeAll();
    Installation::TearDown();
  }
  // A definition that prints to a PDF named datei in C:\QX5\TEMP, which the tests then look for as
  // c/QX5/TEMP/<datei>. ZWIPOS serves as head and as position table alike.
  static std::string definition(const std::string& datei) {
    return "[PARAMETER]\r\nDATEI = \"LISTE.LST\"\r\nKOPF-DATEI = \"ZWIPOS\"\r\nPOS-DATEI = \"ZWIPOS\"\r\n"
           "VORSCHAU = \"DATEI\"\r\nDRUCKAUSGABE-FORMAT = \"PDF\"\r\nDRUCKAUSGABE-DATEI = \"" +
           datei + "\"\r\nDRUCKAUSGABE-PATH = \"C:\\QX5\\TEMP\"\r\n" +
           "[KOPF]\r\nFIRMA = \"Demo GmbH\"\r\n[POS]\r\nKONTO = llpos->KONTO\r\nNAME = llpos->NAME\r\n";
  }
  // A print as the print function starts it, through this library's entry.
  static bool drucken(const std::string& def, const std::string& para = "/START /WRITE /ENDE") {
    // Both privates belong to this scope and end with it. cINIDatei is declared before the job is
    // created, cLiLaPara only after the job is configured.
    lang::PrivateScope scope;
    lang::declarePrivate("cINIDatei", Value(def));
    lang::ObjectRef o = druck::jobAnlegen();
    druck::liLaConfigure(*o, Value(def));
    lang::declarePrivate("cLiLaPara", Value(para));
    return lila::LiLaDruckVersion(def, para);
  }
  static bool gemeldet(const std::string& text) {
    // Compares the whole text of a box, so a message with an addition does not count.
    for (const auto& m : dialogs::messageBoxes())
      if (m.text == text) return true;
    return false;
  }
  // Looks at the calling thread's entries only, which suffices because the prints run on the
  // test's own thread.
  static void ohneTabellen() {
    EXPECT_FALSE(lila::stand(bindung::Bibliothek::Haupt).tabelle);
    EXPECT_FALSE(lila::stand(bindung::Bibliothek::Speicher).tabelle);
  }
  VorschauFenster fensterVorher_ = nullptr;
  test::PublicsKept kept_{{"oLiLa", "cLiLaStapelDruck", "nLiLaStapelAnzahl"}};
};

TEST_F(VersionsDruck, APrintRunsThroughTheVersionFramesAndLeavesThem) {
  drucken(definition("V15.PDF"));
  EXPECT_TRUE(has("c/QX5/TEMP/V15.PDF"));
  EXPECT_TRUE(dialogs::messageBoxes().empty());
  ohneTabellen();
  // Version 23's binding was not used.
  bindung::Zustand z;
  // An assertion, because the checks below mean nothing when z was not filled.
  ASSERT_TRUE(bindung::zustand("23", "LL", z));
  EXPECT_EQ(z.anzahl, 0);
  EXPECT_FALSE(z.geladen);
}

TEST_F(VersionsDruck, WithoutTheVersionsLibraryThePrintSaysSoAndPrintsNothing) {
  // Version 23's engine is there, version 15's list library is not.
  const lang::dll::ProviderRef vorher = lang::dll::provider("CMLL15.DLL");
  // Takes away the list library alone; the storage library keeps its provider.
  lang::dll::registerProvider("CMLL15.DLL", nullptr);
  // modulInit writes its line about the failed load to std::cout, so the output is captured around
  // the print.
  testing::internal::CaptureStdout();
  drucken(definition("N15.PDF"));
  const std::string konsole = testing::internal::GetCapturedStdout();
  // The provider is put back before the checks, so that they and the later tests find it in place.
  lang::dll::registerProvider("CMLL15.DLL", vorher);
  EXPECT_NE(konsole.find("CMLL15.DLL cannot be loaded\n"), std::string::npos);
  // \x81 is the ü of the DOS code page. The escape ends before the g, which is no hex digit.
  EXPECT_TRUE(gemeldet("Report-Engine nicht verf\x81gbar"));
  // One box for the whole run, not one for each engine call that was left out.
  EXPECT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_FALSE(has("c/QX5/TEMP/N15.PDF"));
  EXPECT_FALSE(has("c/QX5/TEMP/LISTE.LL"));
  ohneTabellen();
  // The designer entry does not start either.
  dialogs::reset();
  // Set again after the reset, in the same order as in SetUp.
  dialogs::setConfirmBoxesAtOnce(true);
  lang::dll::registerProvider("CMLL15.DLL", nullptr);
  testing::internal::CaptureStdout();
  {
    // The same preparation as in drucken, which cannot be used here because it ends in the print
    // entry.
    lang::PrivateScope scope;
    const std::string def = definition("D.PDF");
    lang::declarePrivate("cINIDatei", Value(def));
    lang::ObjectRef o = druck::jobAnlegen();
    druck::liLaConfigure(*o, Value(def));
    lila::LiLaDesigner(def, "/DESIGNER");
  }
  testing::internal::GetCapturedStdout();
  lang::dll::registerProvider("CMLL15.DLL", vorher);
  EXPECT_TRUE(gemeldet("Report-Engine nicht verf\x81gbar"));
  ohneTabellen();
}

TEST_F(VersionsDruck, AStackCollectsThePrintsOverTheStorageFrame) {
  LiLaDruckStapelStart();
  // The start chooses the stack's name and leaves it in this public; the file checked below is
  // named after it.
  const std::string stapel = lang::getVariable("cLiLaStapelDruck").text();
  // Unlike definition(), this one names no output format, file or path.
  const std::string def =
      "[PARAMETER]\r\nDATEI = \"LISTE.LST\"\r\nKOPF-DATEI = \"ZWIPOS\"\r\nPOS-DATEI = \"ZWIPOS\"\r\n"
      "[KOPF]\r\nFIRMA = \"Demo GmbH\"\r\n[POS]\r\nKONTO = llpos->KONTO\r\nNAME = llpos->NAME\r\n";
  drucken(def);
  drucken(def);
  // The counter stands one below the number of prints: two prints give 1 here, while the stack
  // file holds both of their pages.
  EXPECT_EQ(lang::getVariable("nLiLaStapelAnzahl").asInt(), 1);
  EXPECT_EQ(ll::seitenZahl("C:\\QX5\\TEMP\\" + stapel + ".LL"), 2);
  ohneTabellen();
  // The end enters the frames anew, after the appends have left them, and must leave them again as
  // well.
  lila::LiLaDruckStapelEndeVersion(Value(), Value(false));
  ohneTabellen();
  EXPECT_TRUE(dialogs::messageBoxes().empty());
}

TEST_F(VersionsDruck, TheEntriesAndConvertersAreTheLibrarysOwn) {
  // Takes in the driver entries, the converters, an engine wrapper and a frame function, which are
  // registered in different places. The check is for membership: other modules may have the same
  // names.
  for (const char* n : {"LiLaDruckVersion", "LiLaDesigner", "LiLaDruckStapelAppendVersion",
                        "LiLaDruckStapelEndeVersion", "DOS2RTF", "Epson2Rtf", "EpsonSchriftAttrUmdef",
                        "EpsonSchriftUmdef", "Text2RTF", "RTF2Text", "LlJobOpen", "LL15ModuleInit"}) {
    const auto m = lang::functionModules(n);
    EXPECT_NE(std::find(m.begin(), m.end(), "QXVYKLILA15"), m.end()) << n;
  }
  // The copy converts as the original does.
  EXPECT_EQ(lang::callFunction("DOS2RTF", {Value("a\\b\x94")}).text(), "a\\\\b\\'f6");
  const lang::FunctionEntry* e = lang::findFunction("DOS2RTF", "QXVYKLILA15");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->module, "QXVYKLILA15");
  // The accounting's own prints keep 27's converters and 28's binding.
  EXPECT_EQ(lang::findFunction("DOS2RTF", "QXVYKBASICS")->module, "QXVYKBASICS");
  EXPECT_EQ(lang::functionModules("QX_LL23_JobOpen").size(), 1u);
}

}  // namespace
}  // namespace qx
