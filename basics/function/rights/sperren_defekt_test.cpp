// Damaged rights files fail closed: a file that is there but cannot be
// read whole (cut, garbage, unbalanced braces, empty) locks everything for
// every group but the administrators', says which file, and is kept as it
// is; sound files in every form the INI dialect allows still answer.
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/rechte_datei.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/function/rights/sperren.h"

namespace qx {
namespace {

using lang::Value;

// Group M: "FI BUCH" locked, "FI KTO" free; group B: "FI BUCH" free.
const std::string kSound =
    "[SACHBEARBEITER]\r\n"
    "Check= \"J\"\r\n"
    "Gruppen= {{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"},{\"B\",\"Besucher\"}}\r\n"
    "[MASKE-S-M]\r\n"
    "Sperren = {\"Gesperrt\",\"Gesperrt mit Sicht\",\"Unsichtbar\"}\r\n"
    "FI BUCH M= {{\"**\",\"1\"}}\r\n"
    "FI KTO B= {{\"NEU\",\"3\"}}\r\n";

class DamagedRights : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "aINIQxDateien"}) setPublic(n, Value());
    setPublic("CP_SBGruppe", Value("M"));
  }
  void TearDown() override {
    for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "aINIQxDateien", "CP_SBGruppe"}) setPublic(n, Value());
    Installation::TearDown();
  }
  // The answer for an item after the table was loaded anew from the file.
  std::string fresh(const char* group, const char* thing, const char* item) {
    setPublic("CP_TAB_SPERREN", Value());
    setPublic("CP_SBGruppe", Value(group));
    return Passw_Sperre("S", "M", thing, Value("1"), Value(item), 5);
  }
  static constexpr const char* kFile = "k/QX5/FIRMA1/QXUSER.SRR";
};

TEST_F(DamagedRights, ADamagedFileLocksEverythingButForAdministrators) {
  const std::size_t cut = kSound.find("{{\"**\"") + 5;  // inside FI BUCH's list
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"only line ends", "\r\n\r\n"},
      {"cut inside a lock list", kSound.substr(0, cut)},
      {"cut inside a section heading", kSound + "[MASKE-S"},
      {"cut inside a key", kSound + "FI BU"},
      {"cut right after the equals sign", kSound + "FI KTO M="},
      {"unbalanced braces", kSound + "FI KTO M= {{\"NEU\",\"1\"}\r\n"},
      {"one closing brace too many", kSound + "FI KTO M= {{\"NEU\",\"1\"}}}\r\n"},
      {"missing comma", kSound + "FI KTO M= {{\"NEU\" \"1\"}}\r\n"},
      {"unquoted texts", kSound + "FI KTO M= {{NEU,1}}\r\n"},
      {"an expression", kSound + "FI KTO M= {{\"NEU\",CHR(49)}}\r\n"},
      {"garbage text", "Dies ist keine Rechtedatei.\r\n"},
      {"binary garbage", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + kSound},
      {"zeroed by a crash", std::string(kSound.size(), '\0')},
      {"a heading line only", "Letzte Aenderung 19.12.2026/09:08:11 Anna\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(kFile, c.text);
    dialogs::reset();
    EXPECT_EQ(fresh("M", "FI KTO", "NEU"), "1");  // free in the sound file
    EXPECT_EQ(fresh("B", "FI BUCH", "ALT"), "1");
    EXPECT_EQ(fresh("M", "FI KTO", "27"), " ");   // Esc and F10 stay free
    EXPECT_EQ(fresh("M", "FI KTO", "-9"), " ");
    EXPECT_EQ(fresh("A", "FI BUCH", "NEU"), " ");  // the administrator can repair it
    EXPECT_TRUE(rights::damagedFileOf(publicValue("CP_TAB_SPERREN")).has_value());
    EXPECT_EQ(read(kFile), c.text) << "kept as it was";
  }
}

TEST_F(DamagedRights, SaysWhichFileInTheLogAndOnceToTheClerk) {
  const std::string path = QxGetDir("QXUSER.SRR");
  auto logged = [&] {
    const std::string log = read("k/QX5/FIRMA1/QXERROR.LOG");
    std::size_t n = 0;
    for (std::size_t p = 0; (p = log.find("Rechtedatei " + path + " ist besch", p)) != std::string::npos; ++p) ++n;
    return n;
  };
  dialogs::reset();
  for (const std::string& text : {std::string(), kSound.substr(0, kSound.size() - 6)}) {
    SCOPED_TRACE(text);
    write("k/QX5/FIRMA1/QXERROR.LOG", "");
    write(kFile, text);
    EXPECT_EQ(fresh("M", "FI KTO", "NEU"), "1");
    EXPECT_EQ(Passw_Sperre("S", "M", "FI KTO", Value("1"), Value("ALT"), 5), "1");  // the same table
    EXPECT_EQ(logged(), 1u);  // one line per load, not per question
    EXPECT_EQ(fresh("M", "FI KTO", "NEU"), "1");
    EXPECT_EQ(logged(), 2u);
  }
  const auto boxes = dialogs::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);  // the clerk is told once
  EXPECT_NE(boxes[0].text.find(path), std::string::npos) << boxes[0].text;
  // A missing file is no damage: the default file, nothing locked.
  ASSERT_TRUE(std::filesystem::remove(native(kFile)));
  EXPECT_EQ(fresh("M", "FI KTO", "NEU"), " ");
  // Repaired: the next load answers from the file again.
  write(kFile, kSound);
  EXPECT_EQ(fresh("M", "FI KTO", "NEU"), " ");
  EXPECT_EQ(fresh("M", "FI BUCH", "NEU"), "1");
  EXPECT_FALSE(rights::damagedFileOf(publicValue("CP_TAB_SPERREN")).has_value());
}

// What the INI dialect allows is no damage: the writer's heading line,
// comments, directives (never run), continuation lines, the end marker, a
// last line without its line end, an end-of-file mark, blank lines and a
// table without CHECK.
TEST_F(DamagedRights, SoundFilesInEveryAllowedFormStillAnswer) {
  const std::string cases[] = {
      kSound,
      "Letzte Aenderung 19.12.2026/09:08:11 Anna\r\n\r\n" + kSound,
      "// Rechte\r\n#MACRO egal\r\n\r\n" + kSound,
      kSound + "FI KTO M= {{\"NEU\",;\r\n\"3\"}}\r\n",
      kSound + ".ENDE\r\nirgendwas ohne Bedeutung\r\n",
      kSound.substr(0, kSound.size() - 2),
      kSound + "\x1A",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(rights::rightsTextIntact(text));
    write(kFile, text);
    EXPECT_EQ(fresh("B", "FI BUCH", "ALT"), " ");
    EXPECT_EQ(fresh("M", "FI BUCH", "ALT"), "1");
    EXPECT_FALSE(rights::damagedFileOf(publicValue("CP_TAB_SPERREN")).has_value());
  }
  // The duplicate check still rewrites a sound file without CHECK.
  write(kFile, "[SACHBEARBEITER]\r\n[MASKE-S-M]\r\nFI BUCH M= {{\"NEU\",\"1\"}}\r\n");
  EXPECT_EQ(fresh("M", "FI BUCH", "NEU"), "1");
  EXPECT_NE(read(kFile).find("CHECK"), std::string::npos);
}

// Company rights: a damaged file of the clerk ends the search, so the
// group's more generous file is not used instead.
TEST_F(DamagedRights, ADamagedCompanyFileIsNotPassedOver) {
  setPublic("aINIQxDateien", INIRead("[QXSP_P]\r\nALIAS= \"SPPOS\"\r\n"));
  const std::string dir = "k/QX5/FIRMA1/";
  write(dir + "QXSPERREN_FIRMA1_GRUPPE_M.SRR", "[SACHBEARBEITER]\r\n[MASKE-S-M]\r\nFI BUCH= {{\"NEU\",\"2\"}}\r\n");
  write(dir + "QXSPERREN_FIRMA1_USER_007.SRR", "[SACHBEARBEITER]\r\n[MASKE-S-M]\r\nFI BUCH= {{\"NEU\",");
  EXPECT_EQ(fresh("M", "FI BUCH", "ALT"), "1");
  write(dir + "QXSPERREN_FIRMA1_USER_007.SRR", "");
  EXPECT_EQ(fresh("M", "FI BUCH", "ALT"), "1");
  // Without the clerk's file the group's answers.
  std::filesystem::remove(native(dir + "QXSPERREN_FIRMA1_USER_007.SRR"));
  EXPECT_EQ(fresh("M", "FI BUCH", "ALT"), " ");
  EXPECT_EQ(fresh("M", "FI BUCH", "NEU"), "2");
}

// Individual rights: a cleared (empty) file of the clerk leaves him to the
// common file; a damaged one is his and locks.
TEST_F(DamagedRights, IndividualFileDamagedOrCleared) {
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nPASSWORT-INDIVIDUAL= \"ON\"\r\n"));
  write(kFile, kSound);
  write("k/QX5/FIRMA1/QXUSER_007.SRR", "");
  EXPECT_EQ(fresh("M", "FI KTO", "NEU"), " ");
  write("k/QX5/FIRMA1/QXUSER_007.SRR", "M\xfcll");
  EXPECT_NE(Passw_GetDateiName().find("QXUSER_007"), std::string::npos);
  EXPECT_EQ(fresh("M", "FI KTO", "NEU"), "1");
}

}  // namespace
}  // namespace qx
