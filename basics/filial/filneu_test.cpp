// The re-setup of a counterpart onto a copy below K:\LAPTOP: guards, the
// transfer folders, the table copy with its condition and correction, the
// problem lines, the file copies and the copy's company INI.
#include "basics/filial/filneu.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "basics/filial/filial_testutil.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/ini/ini.h"
#include "platform/os/path.h"

namespace qx::filial {
namespace {

using lang::Value;
using Rows = std::vector<std::vector<std::string>>;

class Neuaufsetzen : public test::FilialTables {
 protected:
  void SetUp() override {
    FilialTables::SetUp();
    setPublic("cp_datum", Value("15.03.2025"));
    setPublic("CP_START2", Value("/NOCHECK"));
    setPublic("cp_start", Value(""));
    dialogs::reset();
  }
  void neuIni(const std::string& extra) {
    write("k/QX5/FIRMA1/QXFILNEU.INI",
          crlf("[PARAMETER]\nNEU-KOPIE-LW=\"K:\\LAPTOP\"\nNEU-DIR={\"\\QX5\\\",\"\\QX5\\FIRMA1\\\"}\n"
               "NEU-DBF-DIR=\"\\QX5\\FIRMA1\\\"\n" + extra));
  }
};

TEST_F(Neuaufsetzen, TheCopyGetsItsFoldersTheChosenRecordsAndTheCorrections) {
  neuIni("NEU-DBF-GESAMT={{\"KTO\",\"SALDO > 100\"}}\n"
         "NEU-REPLACE={{\"\\QX5\\FIRMA1\\QXKTO.DBF\",\"KONTO = '1200'\",{{\"name\",\"Laptopbank\"},"
         "{\"GIBTSNICHT\",1}}}}\n"
         "FUNKTION-NACHHER=QxStrfile('fertig', 'K:\\LAPTOP\\NACHHER.TXT', .F.)\n");
  write("k/FIL/TRANS/B1/QXKENN.DBF", "alt");  // a set prepared and never sent
  EXPECT_EQ(Fil_AufSetz(1), 0);
  for (const char* d : {"k/LAPTOP/QX5/FIRMA1", "k/FIL/TRANS/B1", "k/FIL/EXP/B1.SAV", "k/FIL/READ/Z", "k/FIL/IMP/B1.TMP",
                        "k/FIL/IMP/B1.SAV", "k/FIL/EXP/B1.TMP"})
    EXPECT_TRUE(std::filesystem::is_directory(native(d))) << d;
  EXPECT_FALSE(has("k/FIL/TRANS/B1/QXKENN.DBF"));
  // the listed table with its condition, then corrected
  EXPECT_EQ(rows("K:\\LAPTOP\\QX5\\FIRMA1\\QXKTO.DBF", {"KONTO", "NAME"}), (Rows{{"1200", "Laptopbank"}}));
  // the tables not listed: the current structure, no records
  EXPECT_EQ(rows("K:\\LAPTOP\\QX5\\FIRMA1\\QXKENN.DBF", {"KENNUNG"}).size(), 0u);
  EXPECT_TRUE(has("k/LAPTOP/QX5/FIRMA1/QXFILLOG.DBF"));
  EXPECT_EQ(read("k/QX5/FIRMA1/QXFILNEU.END"), "Feld GIBTSNICHT nicht vorhanden\r\n");
  EXPECT_EQ(read("k/LAPTOP/NACHHER.TXT"), "fertig");
  // the local tables stay open as they were
  ASSERT_NE(table::areaByAlias("KTO"), nullptr);
  EXPECT_EQ(table::areaByAlias("KTO")->lastRec(), 3u);
  // a second run adds its block to the problem file
  EXPECT_EQ(Fil_AufSetz(1), 0);
  EXPECT_EQ(read("k/QX5/FIRMA1/QXFILNEU.END"), "Feld GIBTSNICHT nicht vorhanden\r\nFeld GIBTSNICHT nicht vorhanden\r\n");
}

TEST_F(Neuaufsetzen, AnAppendKeepsOrEmptiesTheCopysTableAndTellsAnEmptyOne) {
  neuIni("NEU-APPEND={{\"a\",\"\\QX5\\FIRMA1\\\",\"KTO\",\"KONTO = '1000'\"},"
         "{\"b\",\"\\QX5\\FIRMA1\\\",\"KTO\",\"KONTO = '8400'\",.F.},"
         "{\"c\",\"\\QX5\\FIRMA1\\\",\"QXFILANZ\",\".F.\"},"
         "{\"d\",\"\\QX5\\FIRMA1\\\",\"GIBTSNICHT\",\".T.\"}}\n");
  // the copy's table of the catalogue name KTO, with a record of its own
  std::filesystem::create_directories(native("k/LAPTOP/QX5/FIRMA1"));
  table::createTable("K:\\LAPTOP\\QX5\\FIRMA1\\KTO.DBF", {{"KONTO", 'C', 8, 0}, {"NAME", 'C', 30, 0}});
  {
    table::KeepArea keep;
    table::WorkArea* a = table::useArea(true, "DBFNTX", "K:\\LAPTOP\\QX5\\FIRMA1\\KTO.DBF", "ZZKTO", false);
    ASSERT_NE(a, nullptr);
    fill(*a, {{Value("9999")}});
    table::closeArea();
  }
  EXPECT_EQ(Fil_AufSetz(1), 0);
  // the first entry emptied it and appended 1000, the second kept it and
  // added 8400
  EXPECT_EQ(rows("K:\\LAPTOP\\QX5\\FIRMA1\\KTO.DBF", {"KONTO"}), (Rows{{"1000"}, {"8400"}}));
  EXPECT_EQ(read("k/QX5/FIRMA1/QXFILNEU.END"), "\\QX5\\FIRMA1\\QXFILANZ Kein Append-Datensätze vorhanden\r\n");
  // an unknown table name is told by the open and appends nothing (the work
  // file of the entry before must not go anywhere)
  EXPECT_FALSE(has("k/LAPTOP/QX5/FIRMA1/GIBTSNICHT.DBF"));
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_NE(dialogs::messageBoxes().back().text.find("GIBTSNICHT"), std::string::npos);
}

TEST_F(Neuaufsetzen, GuardsStopTheRunBeforeAnythingIsWritten) {
  neuIni("NEU-DBF-GESAMT={\"KTO\"}\n");
  // terminal-client operation, in every mode
  setPublic("cp_start", Value("QXFWIN /TCLIENT"));
  EXPECT_EQ(Fil_AufSetz(2), 0);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Neuaufsetzen im Terminalclient-Betrieb nicht möglich !");
  EXPECT_FALSE(std::filesystem::exists(native("k/LAPTOP")));
  setPublic("cp_start", Value(""));
  // a second instance of this program on the machine
  dialogs::reset();
  setPublic("CP_START2", Value(""));
  os::test::TempDir dir;
  const std::string eigen = os::programNativePath();
  const std::filesystem::path zweiter = std::filesystem::path(dir.path()) / eigen.substr(eigen.rfind('/') + 1);
  std::filesystem::copy_file("/bin/sleep", zweiter);
  pid_t pid = -1;
  std::string prog = zweiter.string(), arg = "30";
  char* argv[] = {prog.data(), arg.data(), nullptr};
  ASSERT_EQ(::posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv, environ), 0);
  EXPECT_EQ(Fil_AufSetz(1), 0);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Bitte vor dem Neuaufsetzen alle QXWIN Instanzen beenden !");
  EXPECT_FALSE(std::filesystem::exists(native("k/LAPTOP")));
  // "/NOCHECK" in the start line lets it go on
  dialogs::reset();
  setPublic("CP_START2", Value("/P=001/NOCHECK"));
  EXPECT_EQ(Fil_AufSetz(1), 0);
  EXPECT_TRUE(dialogs::messageBoxes().empty());
  EXPECT_TRUE(has("k/LAPTOP/QX5/FIRMA1/QXKTO.DBF"));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

TEST_F(Neuaufsetzen, AFileIsCopiedWhenMissingOrDifferentAndNotWithAnExcludedEnding) {
  write("k/PROG/A.EXE", "aaaa");
  write("k/PROG/B.EXE", "bbbb");
  write("k/PROG/LIST.NTX", "nnnn");
  std::filesystem::create_directories(native("k/ZIEL"));
  const Value eintrag = Value::array({Value("\\PROG\\"), Value("*.*"), Value("K:\\ZIEL"), Value(".NTX,")});
  EXPECT_EQ(Fil_AufSetzCopy(eintrag), 2);
  EXPECT_EQ(read("k/ZIEL/A.EXE"), "aaaa");
  EXPECT_FALSE(has("k/ZIEL/LIST.NTX"));
  EXPECT_EQ(Fil_AufSetzCopy(eintrag), 0) << "equal in date, size and time";
  // another time of day on the same date, the same size: copied again
  const auto t = std::filesystem::last_write_time(native("k/ZIEL/A.EXE"));
  std::filesystem::last_write_time(native("k/ZIEL/A.EXE"), t - std::chrono::seconds(1));
  EXPECT_EQ(Fil_AufSetzCopy(eintrag), 1);
  // a lower-case ending list never matches
  EXPECT_EQ(Fil_AufSetzCopy(Value::array({Value("\\PROG\\"), Value("*.NTX"), Value("K:\\ZIEL"), Value(".ntx,")})), 1);
  // a folder without its backslash lists K:\PROG*.EXE: nothing
  EXPECT_EQ(Fil_AufSetzCopy(Value::array({Value("K:\\PROG"), Value("*.EXE"), Value("K:\\Z2"), Value("")})), 0);
  EXPECT_EQ(Fil_AufSetzCopy(Value::array({Value("\\PROG\\"), Value("*.EXE"), Value("K:\\Z2")})), 0) << "three elements";
}

TEST_F(Neuaufsetzen, TheCopysCompanyIniRunsWithoutServerMailAndArchive) {
  neuIni("");
  write("k/QX5/FIRMA1/QXFIRMA1.INI", crlf("[PARAMETER]\nADS=\"ON\"\nERRORSYS-DATEI=\"FEHLER.TXT\"\n"
                                          "LOGO=\"\\QX5WIN\\LOGO.BMP\"\n"));
  setPublic("aINIFirma", INIRead(crlf("[PARAMETER]\nSET-DIR-LAPTOP=\"ON\"\n")));
  EXPECT_EQ(Fil_AufSetz(1), 0);
  const Value kopie = INIRead("K:\\LAPTOP\\QX5\\FIRMA1\\QXFIRMA1.INI");
  EXPECT_EQ(INIFindUpper(kopie, Value("PARAMETER"), "ADS"), "OFF");
  EXPECT_EQ(INIFindUpper(kopie, Value("PARAMETER"), "ERRORSYS-DATEI"), "");
  EXPECT_EQ(INIFindUpper(kopie, Value("PARAMETER"), "ARCHIV-CREATE"), "OFF");
  const Value setDir = INIFind(kopie, Value("PARAMETER"), "SET-DIR");
  ASSERT_TRUE(setDir.isArray() && setDir.arr().items.size() == 1);
  EXPECT_EQ(setDir.arr().items[0].arr().items[0].text(), "K:\\LAPTOP\\QX5\\FIRMA1\\");
  // SET-DIR-LAPTOP OFF and ADS-LAPTOP ON: into the INI folder with the macro line
  setPublic("aINIFirma", INIRead(crlf("[PARAMETER]\nSET-DIR-LAPTOP=\"OFF\"\nADS-LAPTOP=\"ON\"\n")));
  EXPECT_EQ(Fil_AufSetz(1), 0);
  const std::string text = read("k/LAPTOP/QX5/FIRMA1/QXFIRMA1.INI");
  EXPECT_EQ(text.rfind("#MACRO StrTran(cWinMemo,\"%DIR%\",strtran(upper(cQXVerzeichniss),\"\\FIRMA1\\\",\"\"))\r\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("\"%DIR%\\LOGO.BMP\""), std::string::npos) << text;
  EXPECT_FALSE(has("k/LAPTOP/QX5/FIRMA1/QXFIRMA.INI"));
  EXPECT_EQ(INIFindUpper(INIRead("K:\\LAPTOP\\QX5\\FIRMA1\\QXFIRMA1.INI"), Value("PARAMETER"), "ADS"), "ON");
}

}  // namespace
}  // namespace qx::filial
