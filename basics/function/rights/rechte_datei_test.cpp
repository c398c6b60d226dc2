/*
 * Checks on real files how the name of a rights file is chosen, which older copies a write keeps
 * and how an import replaces the common file. The fixture steers the functions under test through
 * the publics aINIFirma and aINIQxDateien, which the tests swap between calls. Results are read
 * back as raw text to compare copies, and as parsed tables to check single values.
 */
#include "basics/function/rights/rechte_datei.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/rechte_literal.h"

namespace qx {
namespace {

using lang::Value;

class RightsFiles : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    setPublic("aINIQxDateien", Value());
  }
  void TearDown() override {
    setPublic("aINIQxDateien", Value());
    Installation::TearDown();
  }
  static constexpr const char* kDir = "k/QX5/FIRMA1/";
  // Replaces the whole public, so a folder set by one case is gone in the next unless it is passed
  // again.
  void individual(bool on, const std::string& dir = "") {
    std::string t = "[PARAMETER]\r\n";
    if (on) t += "PASSWORT-INDIVIDUAL= \"on\"\r\n";
    if (!dir.empty()) t += "DIR-QXUSER.SRR= \"" + dir + "\"\r\n";
    setPublic("aINIFirma", INIRead(t));
  }
  // The extra lines land inside SACHBEARBEITER, before the next heading, so they must end with CR
  // LF or that heading would be glued to them.
  Value table(const std::string& extra = "") {
    return rights::readRightsText("[SACHBEARBEITER]\r\nCheck= \"J\"\r\nGruppen= {{\"A\",\"Administrator\"}}\r\n" +
                                  extra + "[MASKE-S-M]\r\nFI BUCH M= {{\"NEU\",\"1\"}}\r\n");
  }
};

TEST_F(RightsFiles, NamesAndPlaces) {
  // Only 008 gets a file of its own: with the check on, 007 falls back to the common file, and
  // with it off 007's name is returned although no such file exists.
  write(std::string(kDir) + "QXUSER_008.SRR", "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n");
  struct {
    bool individual;
    const char* dir;
    const char* clerk;
    bool check;
    const char* path;
  } cases[] = {
      {false, "", "007", true, "QXUSER.SRR"},
      {true, "", " 007 ", true, "QXUSER.SRR"},  // no own file yet
      {true, "", "007", false, "QXUSER_007.SRR"},
      {true, "", "008", true, "QXUSER_008.SRR"},
      {false, "K:\\RECHTE", "007", true, "K:\\RECHTE\\QXUSER.SRR"},
  };
  for (const auto& c : cases) {
    individual(c.individual, c.dir);
    EXPECT_EQ(Passw_GetDateiName(c.clerk, c.check), c.path) << c.clerk;
  }
  setPublic("aINIFirma", Value());
  // This folder ends in a backslash, unlike K:\RECHTE above; the path must have a single separator
  // either way.
  setPublic("aINIQxDateien", INIRead("[PARAMETER]\r\nDIR-QXUSER.SRR= \"K:\\KAT\\\"\r\n"));
  EXPECT_EQ(Passw_GetDateiName("007", true), "K:\\KAT\\QXUSER.SRR");
}

TEST_F(RightsFiles, CommonFileKeepsThreeGenerations) {
  individual(true);
  // X numbers the writes: after the third, 3 stands in the current file, _SIC and _1, while 2 has
  // moved on to _2 and 1 to _3.
  for (const char* nr : {"1", "2", "3"}) {
    Value t = table(std::string("AKT-SBNR= \"\"\r\nAKT-SBNAME= \"Anna\"\r\nX= \"") + nr + "\"\r\n");
    EXPECT_EQ(Passw_DateiWrite(t), 0);
  }
  Value now = rights::readRightsFile("QXUSER.SRR");
  EXPECT_EQ(rights::rightsValue(now, "SACHBEARBEITER", "X").text(), "3");
  EXPECT_EQ(rights::rightsValue(now, "SACHBEARBEITER", "AKT-SBNAME").text(), "");  // never names a clerk
  EXPECT_EQ(read(std::string(kDir) + "QXUSER.SRR_SIC"), read(std::string(kDir) + "QXUSER.SRR"));
  EXPECT_EQ(read(std::string(kDir) + "QXUSER.SRR_1"), read(std::string(kDir) + "QXUSER.SRR"));
  EXPECT_NE(read(std::string(kDir) + "QXUSER.SRR_2").find("X= \"2\""), std::string::npos);
  EXPECT_NE(read(std::string(kDir) + "QXUSER.SRR_3").find("X= \"1\""), std::string::npos);
}

TEST_F(RightsFiles, ClerkFileAndClearing) {
  individual(true);
  Value t = table("AKT-SBNR= \"007\"\r\n");
  EXPECT_EQ(Passw_DateiWrite(t, false), 0);
  const std::string own = std::string(kDir) + "QXUSER_007.SRR";
  ASSERT_TRUE(has(own));
  EXPECT_TRUE(has(own + "_SIC"));
  EXPECT_FALSE(has(own + "_1"));
  // Read before the clearing write, because _SIC must then hold this former content and not the
  // emptied file.
  std::string before = read(own);
  EXPECT_EQ(Passw_DateiWrite(t, false, true), 0);
  EXPECT_EQ(read(own + "_SIC"), before);
  EXPECT_EQ(rights::readRightsFile("QXUSER_007.SRR").arr().items.size(), 0u);
}

TEST_F(RightsFiles, ExportAndImport) {
  setPublic("cp_datum", Value("17.12.2026"));
  write(std::string(kDir) + "QXUSER.SRR", "[SACHBEARBEITER]\r\nGruppen= {{\"A\",\"Administrator\"}}\r\n");
  write(std::string(kDir) + "NEU.INI", "[SACHBEARBEITER]\r\nGruppen= {{\"A\",\"Administrator\"},{\"M\",\"M\"}}\r\n");
  // A well-formed literal, but a text where the import needs a list of groups.
  write(std::string(kDir) + "KAPUTT.INI", "[SACHBEARBEITER]\r\nGruppen= \"M\"\r\n");
  // Both imports return 0, so the message box has to tell refusal from success.
  EXPECT_EQ(Passw_Import("K:\\QX5\\FIRMA1\\KAPUTT.INI"), 0);
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Datei Fehlerhaft !");
  EXPECT_EQ(Passw_Import("K:\\QX5\\FIRMA1\\NEU.INI"), 0);
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Datei erfolgreich importiert !");
  Value now = rights::readRightsFile("QXUSER.SRR");
  EXPECT_EQ(rights::rightsValue(now, "SACHBEARBEITER", "GRUPPEN").arr().items.size(), 2u);
  // Exactly one copy is expected although the import was called twice, and its single group is the
  // state before the successful one.
  int copies = 0;
  for (const auto& e : std::filesystem::directory_iterator(native(kDir)))
    if (e.path().filename().string().starts_with("QXSIC_QXUSER_20261217_")) {
      ++copies;
      EXPECT_EQ(rights::rightsValue(rights::readRightsText(os::test::readFile(e.path())), "SACHBEARBEITER", "GRUPPEN")
                    .arr()
                    .items.size(),
                1u);
    }
  EXPECT_EQ(copies, 1);
  setPublic("cp_datum", Value());
}

}  // namespace
}  // namespace qx
