#include "basics/function/helpers/pfad.h"

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/registry.h"

namespace qx::test {
namespace {

using lang::Value;

TEST(PruefBackSlash, Cases) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"C:\\A  ", "C:\\A\\"}, {"C:\\A\\", "C:\\A\\"}, {"   ", ""}, {"", ""}, {"TEMP", "TEMP\\"}};
  for (auto& c : cases) EXPECT_EQ(PruefBackSlash(c.in), c.out) << "[" << c.in << "]";
}

TEST(IfExtension, SplitsAtTheLastDot) {
  struct {
    const char* name;
    const char* list;
    bool result;
    const char* ext;
    const char* base;
  } cases[] = {
      {"KUNDE.dbf", ".DBF,.NTX", true, ".dbf", "KUNDE"},
      {"KUNDE", ".DBF,.NTX", false, "", "KUNDE"},
      {" A.B.NTX  ", ".DBF,.NTX", true, ".NTX", "A.B"},
      {"KUNDE.DBT", ".DBF,.NTX", false, ".DBT", "KUNDE"},
      {"KUNDE.DB", ".DBF", false, ".DB", "KUNDE"},
  };
  for (auto& c : cases) {
    std::string ext = "x", base = "x";
    EXPECT_EQ(ifExtension(c.name, c.list, ext, base), c.result) << c.name;
    EXPECT_EQ(ext, c.ext) << c.name;
    EXPECT_EQ(base, c.base) << c.name;
  }
}

TEST(IfExtension, ByNameFillsReferences) {
  Value ext, base;
  Value name("KUNDE.dbf"), list(".DBF,.NTX");
  Value* slots[] = {&name, &list, &ext, &base};
  lang::Args args(slots, 4, 0b1100);
  EXPECT_TRUE(lang::callFunction("ifExtension", args).logical());
  EXPECT_EQ(ext.text(), ".dbf");
  EXPECT_EQ(base.text(), "KUNDE");
}

TEST_F(Installation, QxDirMakeCreatesDrivePathsOnly) {
  EXPECT_EQ(QxDirMake("K:\\\\A\\\\B"), "K:\\\\A\\\\B");
  EXPECT_TRUE(std::filesystem::is_directory(native("k/A/B")));

  os::test::CwdGuard cwd(native("k"));
  QxDirMake("DATEN\\X");
  EXPECT_FALSE(std::filesystem::exists(native("k/DATEN")));

  QxDirMake("K:\\T\\KUNDE.DBF");
  EXPECT_TRUE(std::filesystem::is_directory(native("k/T")));
  EXPECT_FALSE(std::filesystem::exists(native("k/T/KUNDE.DBF")));

  QxDirMake("K:\\U\\V  ");
  EXPECT_TRUE(std::filesystem::is_directory(native("k/U/V")));
}

// The notices that name a file show the Linux path the clerk can open, not
// the drive form the run works with: the file as the folders hold it (their
// names in any case found as they are), a file still to be made in the
// folder it was meant for, a folder without its closing backslash.
TEST_F(Installation, FileNoticesNameTheLinuxPathTheClerkCanOpen) {
  write("k/QX5/FIRMA1/LISTE.DBF", "x");
  std::filesystem::create_directories(native("c/QX5/TEMP"));
  struct {
    std::string text;
    const char* vor;
    const char* rel;  // the file or folder the notice must name
    const char* nach;
  } cases[] = {
      {dateiErstellt("k:\\qx5\\firma1\\liste.dbf"), "Datei ", "k/QX5/FIRMA1/LISTE.DBF", " erstellt !"},
      {dateiNichtAngelegt("K:\\QX5\\FIRMA1\\NEU.DBF"), "Datei ", "k/QX5/FIRMA1/NEU.DBF", " kann nicht angelegt werden !"},
      {dateiInBenutzung("C:\\QX5\\TEMP\\EXCEL.DBF"), "Datei ", "c/QX5/TEMP/EXCEL.DBF", " ist in Benutzung !"},
      {dateiNichtVorhanden("K:\\QX5\\FIRMA1\\FEHLT.INI"), "Datei ", "k/QX5/FIRMA1/FEHLT.INI", " nicht vorhanden !"},
      {verzeichnisNichtBenutzbar("C:\\QX5\\TEMP\\"), "Verzeichnis ", "c/QX5/TEMP", " nicht benutzbar !"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, c.vor + native(c.rel) + c.nach);
    EXPECT_EQ(c.text.find('\\'), std::string::npos) << c.text;
  }
}

// A folder setting typed the Linux way: PruefBackSlash gives it the form of
// the drive whose directory holds it, so a name joined to it and the folder
// levels QxDirMake makes land there (not on the current drive, not with
// "/\" in the middle); the form's field keeps the Linux text as typed.
TEST_F(Installation, AFolderTypedTheLinuxWayTakesItsDrive) {
  const std::string k = native("k");
  os::test::CwdGuard cwd(native("k/QX5"));
  struct {
    std::string in, out;
  } cases[] = {
      {k + "/QX5/DATEV", "K:\\QX5\\DATEV\\"},
      {k + "/QX5/DATEV/  ", "K:\\QX5\\DATEV\\"},
      {k, "K:\\"},
      {"//SRV/QX", "//SRV/QX\\"},  // a network path written with slashes stays one
      {"/kein/laufwerk", "/kein/laufwerk/"},  // no drive holds it (C: is mapped here)
  };
  for (auto& c : cases) EXPECT_EQ(PruefBackSlash(c.in), c.out) << c.in;
  EXPECT_EQ(ordnerImFeld(k + "/QX5/DATEV/  "), k + "/QX5/DATEV/");
  EXPECT_EQ(ordnerImFeld("K:\\QX5  "), "K:\\QX5\\");

  QxDirMake(k + "/QX5/NEU/DATEV/");
  EXPECT_TRUE(std::filesystem::is_directory(native("k/QX5/NEU/DATEV")));
  strfile("ok", PruefBackSlash(k + "/QX5/NEU/DATEV") + "PROBE.DBF", false);
  EXPECT_TRUE(std::filesystem::exists(native("k/QX5/NEU/DATEV/PROBE.DBF")));
  EXPECT_EQ(INIFindBS(INIRead("[WERTE]\r\nVERZ = \"" + k + "/QX5/NEU\"\r\n"), Value("WERTE"), "VERZ"), "K:\\QX5\\NEU\\");
}

TEST_F(Installation, QxDirMakeOnNetworkPaths) {
  env_.set("QX_UNC_SRV_QX", tmp_ / "unc");
  std::filesystem::create_directories(native("unc"));
  QxDirMake("\\\\SRV\\QX\\EINS\\ZWEI");
  EXPECT_TRUE(std::filesystem::is_directory(native("unc/EINS/ZWEI")));
}

}  // namespace
}  // namespace qx::test
