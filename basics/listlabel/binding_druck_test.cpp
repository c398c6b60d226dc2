// The print driver on the binding: without an engine it says so and prints
// nothing, and a print appended to a stack leaves the storage module as a
// print run does.
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/druck/lila.h"
#include "basics/druck/lilafunktion.h"
#include "basics/druck/stapel.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/listlabel/binding.h"
#include "basics/listlabel/engine.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

class DruckOhneEngine : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    lang::releasePublic("oLiLa");
    write("k/QX5/FIRMA1/LISTE.LST",
          "[QXLAYOUT]\r\nZEILEN = 20\r\n[KOPF]\r\nListe {FIRMA}\r\n[SPALTEN]\r\nKONTO = 6\r\nNAME = 20\r\n");
    table::closeAll();
    const std::string pfad = "K:\\QX5\\FIRMA1\\ZWIPOS.DBF";
    table::Table::create(pfad, {{"KONTO", 'C', 6, 0}, {"NAME", 'C', 20, 0}});
    table::WorkArea* a = table::useArea(true, "", pfad, "VORLAGE", false);
    for (int i = 1; i <= 3; ++i) {
      a->append();
      a->put(1, Value(std::to_string(1000 + i)));
      a->put(2, Value("Konto " + std::to_string(i)));
      a->commit();
    }
    table::closeArea();
    fensterVorher_ = vorschauFenster();
    setVorschauFenster(nullptr);
  }
  void TearDown() override {
    lang::callFunction("LL_EngineProvider", {Value("")});
    setVorschauFenster(fensterVorher_);
    if (lang::ObjectRef o = druck::aktuellerJob()) druck::liLaReset(*o);
    table::closeAll();
    Installation::TearDown();
  }
  static std::string definition(const std::string& parameter) {
    return "[PARAMETER]\r\nDATEI = \"LISTE.LST\"\r\nKOPF-DATEI = \"ZWIPOS\"\r\nPOS-DATEI = \"ZWIPOS\"\r\n" + parameter +
           "[KOPF]\r\nFIRMA = \"Demo GmbH\"\r\n[POS]\r\nKONTO = llpos->KONTO\r\nNAME = llpos->NAME\r\n";
  }
  static std::string alsPdf(const std::string& datei) {
    return "VORSCHAU = \"DATEI\"\r\nDRUCKAUSGABE-FORMAT = \"PDF\"\r\nDRUCKAUSGABE-DATEI = \"" + datei +
           "\"\r\nDRUCKAUSGABE-PATH = \"C:\\QX5\\TEMP\"\r\n";
  }
  static bindung::Zustand modul(const char* bib) {
    bindung::Zustand z;
    EXPECT_TRUE(bindung::zustand("23", bib, z));
    return z;
  }
  static bool gemeldet(const std::string& text) {
    for (const auto& m : dialogs::messageBoxes())
      if (m.text == text) return true;
    return false;
  }
  VorschauFenster fensterVorher_ = nullptr;
  test::PublicsKept kept_{{"oLiLa", "cLiLaStapelDruck", "nLiLaStapelAnzahl"}};
};

TEST_F(DruckOhneEngine, WithoutAnEngineThePrintSaysSoAndPrintsNothing) {
  lang::callFunction("LL_EngineProvider", {Value("NONE")});
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  LiLaDruck(Value(definition(alsPdf("N.PDF"))), Value());
  EXPECT_TRUE(gemeldet("Report-Engine nicht verf\x81gbar"));
  EXPECT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_FALSE(has("c/QX5/TEMP/N.PDF"));
  EXPECT_FALSE(has("c/QX5/TEMP/LISTE.LL"));
  EXPECT_FALSE(modul("LL").geladen);
  EXPECT_EQ(modul("LL").anzahl, 0);
  EXPECT_EQ(modul("LS").anzahl, 0);
  // A print in phases stops at its start; the later phases do nothing.
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  LiLaDruck(Value(definition(alsPdf("P.PDF"))), Value("/START"));
  LiLaDruck(Value(definition(alsPdf("P.PDF"))), Value("/WRITE"));
  LiLaDruck(Value(definition(alsPdf("P.PDF"))), Value("/ENDE"));
  EXPECT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_FALSE(has("c/QX5/TEMP/P.PDF"));
  // The designer does not start either.
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  LiLaDruck(Value(definition(alsPdf("D.PDF"))), Value("/DESIGNER"));
  EXPECT_TRUE(gemeldet("Report-Engine nicht verf\x81gbar"));
  // With the engine back the same print is made.
  lang::callFunction("LL_EngineProvider", {Value("")});
  LiLaDruck(Value(definition(alsPdf("N.PDF"))), Value());
  EXPECT_TRUE(has("c/QX5/TEMP/N.PDF"));
  EXPECT_FALSE(modul("LL").geladen);
}

TEST_F(DruckOhneEngine, AStackWithoutAnEngineEndsWithItsMessage) {
  LiLaDruckStapelStart();
  LiLaDruck(Value(definition("")), Value());
  lang::callFunction("LL_EngineProvider", {Value("NONE")});
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  LiLaDruckStapelEnde(Value(), Value());
  EXPECT_TRUE(gemeldet("Report-Engine nicht verf\x81gbar"));
  EXPECT_EQ(lang::getVariable("cLiLaStapelDruck").text(), "");
  EXPECT_EQ(modul("LL").anzahl, 0);
  EXPECT_EQ(modul("LS").anzahl, 0);
}

TEST_F(DruckOhneEngine, AppendingToAStackKeepsTheRunsStorageModule) {
  LiLaDruckStapelStart();
  const std::string stapel = lang::getVariable("cLiLaStapelDruck").text();
  LiLaDruck(Value(definition("")), Value());
  LiLaDruck(Value(definition("")), Value());
  // The first print is copied into the stack, the second appended.
  EXPECT_EQ(lang::getVariable("nLiLaStapelAnzahl").asInt(), 1);
  EXPECT_EQ(ll::seitenZahl("C:\\QX5\\TEMP\\" + stapel + ".LL"), 2);
  // Each run ended with one exit per load: nothing loaded, no count left over.
  for (const char* b : {"LL", "LS"}) {
    EXPECT_FALSE(modul(b).geladen) << b;
    EXPECT_EQ(modul(b).anzahl, 0) << b;
  }
  LiLaDruckStapelEnde(Value(), Value());
}

}  // namespace
}  // namespace qx
