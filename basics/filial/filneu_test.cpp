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
#include "platform/lang/lang_testutil.h"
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
  table::WorkArea& fs = *table::areaByAlias("FILSYS");
  ASSERT_TRUE(fs.rlock(1));  // the exchange run holds the counterpart
  EXPECT_EQ(Fil_AufSetz(1), 0);
  EXPECT_TRUE(fs.isLocked(1)) << "the caller's lock stays";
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
  EXPECT_EQ(read("k/QX5/FIRMA1/QXFILNEU.END"), "\\QX5\\FIRMA1\\QXFILANZ Kein Append-Datens\x84tze vorhanden\r\n");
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
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Neuaufsetzen im Terminalclient-Betrieb nicht m\x94glich !");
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

// The comparison step: fresh comparison copies, the customers of the copy
// numbered by record and every customer number of the later tables with
// them, the markers in a journal of their own, the export folder emptied.
TEST_F(Neuaufsetzen, TheComparisonStepRenumbersTheCopysCustomersEverywhere) {
  neuIni("NEU-DATEN=\"\\QX5\\FIRMA1\\\"\nNEU-DKOMP=\"ein\"\nNEU-VERGL=\"\\VERGL2\\\"\n");
  std::filesystem::create_directories(native("k/LAPTOP/VERGL2"));
  // the journal as the installations name it in the catalogue
  const std::string katalog = crlf(std::string(kKatalog) + "[QXKENN]\nDATEI=\"QXKENN.DBF\"\nALIAS=\"KENN\"\n");
  write("k/QX5/FIRMA1/QXOPEN.INI", katalog);
  setPublic("aINIQxDateien", INIRead(katalog));
  write("k/QX5/FIRMA1/QXFIL.INI",
        crlf("[PARAMETER]\nDIR-VERGLEICH=\"\\VGL\"\n"
             "[KUNDEN]\nART=\"2\"\nDATEI=\"QXKUNDE.DBF\"\nALIAS=\"KUNDE\"\nINDEX-NR=1\n"
             "VERGL-SATZ-VORHER=IF(KUNDE->VERNR == '009', 1, 0)\n"
             "[INFO]\nART=\"2\"\nDATEI=\"QXINFO.DBF\"\nALIAS=\"INFO\"\nINDEX-NR=1\n"
             "[STAT]\nART=\"2\"\nDATEI=\"QXXSTAT.DBF\"\nALIAS=\"XSTAT\"\nINDEX-NR=1\n"
             "[KONTEN]\nART=\"1\"\nDATEI=\"QXKTO.DBF\"\nALIAS=\"KTO\"\n"));
  fill(makeTable("QXKUNDE", {{"KENNUNG", 'C', 10, 0}, {"KNR", 'C', 5, 0}, {"VERNR", 'C', 3, 0}}, {"KENNUNG"}, "KUNDE"),
       {{Value("KA"), Value("00001"), Value("001")},
        {Value("KB"), Value("00002"), Value("009")},
        {Value("KC"), Value("00003"), Value("001")}});
  fill(makeTable("QXINFO", {{"KENNUNG", 'C', 10, 0}, {"KNR", 'C', 5, 0}, {"ART", 'C', 1, 0}}, {"KENNUNG"}, "INFO"),
       {{Value("I1"), Value("00003"), Value("J")},
        {Value("I2"), Value("00003"), Value("X")},
        {Value("I3"), Value("00001"), Value("j")}});
  fill(makeTable("QXXSTAT", {{"KENNUNG", 'C', 10, 0}, {"KEY", 'C', 10, 0}, {"ART", 'C', 1, 0}}, {"KENNUNG"}, "XSTAT"),
       {{Value("S1"), Value("00003ABC"), Value("K")}, {Value("S2"), Value("00003XYZ"), Value("A")}});
  write("k/FIL/TRANS/B1/XX001.DBF", "ein Satz der nie abgeholt wurde");
  const std::uint32_t journal = table::areaByAlias("KENN")->lastRec();
  EXPECT_EQ(Fil_AufSetz(1), 0);
  const std::string kopie = "K:\\LAPTOP\\QX5\\FIRMA1\\";
  EXPECT_EQ(rows(kopie + "QXKUNDE.DBF", {"KENNUNG", "KNR"}), (Rows{{"KA", "00001"}, {"KC", "00002"}}));
  EXPECT_EQ(rows(kopie + "QXINFO.DBF", {"KENNUNG", "KNR"}), (Rows{{"I1", "00002"}, {"I2", "00003"}, {"I3", "00001"}}));
  EXPECT_EQ(rows(kopie + "QXXSTAT.DBF", {"KENNUNG", "KEY"}), (Rows{{"S1", "00002ABC"}, {"S2", "00003XYZ"}}));
  // the second copies carry the new numbers too
  EXPECT_EQ(rows("K:\\LAPTOP\\VERGL2\\QXKUNDE.DBF", {"KNR"}), (Rows{{"00001"}, {"00002"}}));
  EXPECT_EQ(rows("K:\\LAPTOP\\VERGL2\\QXINFO.DBF", {"KNR"}), (Rows{{"00002"}, {"00003"}, {"00001"}}));
  // the comparison folder keeps the local numbers
  EXPECT_EQ(rows("K:\\VGL\\QXINFO.DBF", {"KNR"}), (Rows{{"00003"}, {"00003"}, {"00001"}}));
  EXPECT_EQ(rows("K:\\VGL\\QXKUNDE.DBF", {"KNR"}), (Rows{{"00001"}, {"00003"}}));
  // the markers went into the throw-away journal, the journal is open again
  ASSERT_NE(table::areaByAlias("KENN"), nullptr);
  EXPECT_EQ(rows(dataPath("QXKENN.DBF"), {"KENNUNG"}).size(), journal);
  EXPECT_EQ(rows("C:\\QX5\\TEMP\\QXKENN.DBF", {"KENNUNG"}).size(), 7u);
  EXPECT_EQ(rows(dataPath("QXFILLOG.DBF"), {"EXP_IMP", "GSTELLE", "SACHBE", "BISDATUM", "OK"}),
            (Rows{{"N", "B1", "007", "20250315", "J"}}))
      << "the log line marked finished at the end";
  EXPECT_FALSE(has("k/FIL/TRANS/B1/XX001.DBF"));
}

TEST_F(Neuaufsetzen, WithoutTheComparisonSwitchOnlyTheComparisonFolderIsMade) {
  neuIni("NEU-DATEN=\"\\QX5\\FIRMA1\\\"\nNEU-DKOMP=\"AUS\"\n");
  write("k/QX5/FIRMA1/QXFIL.INI", crlf("[PARAMETER]\nDIR-VERGLEICH=\"\\VGL\"\n"
                                       "[KONTEN]\nART=\"2\"\nDATEI=\"QXKTO.DBF\"\nALIAS=\"KTO\"\n"));
  EXPECT_EQ(Fil_AufSetz(1), 0);
  EXPECT_TRUE(std::filesystem::is_directory(native("k/VGL")));
  EXPECT_FALSE(has("k/VGL/QXKTO.DBF"));
  EXPECT_TRUE(rows(dataPath("QXFILLOG.DBF"), {"EXP_IMP"}).empty());
}

// The catalogue's switches: an archive table for four years, a table whose
// copy keeps its own records in the new structure, a table left alone.
TEST_F(Neuaufsetzen, ArchiveYearsOwnRecordsAndTablesLeftOut) {
  const std::string katalog =
      crlf(std::string(kKatalog) +
           "[ARCH]\nDATEI=\"QXARCH.DBF\"\nALIAS=\"ARCH\"\nDIR=\"K:\\QX5\\FIRMA1\\\"+\"ALT\"+CP_ALTJJ+\"\\\"\n"
           "[EIGEN]\nDATEI=\"QXEIGEN.DBF\"\nALIAS=\"EIGEN\"\nLAPTOP-COPY=\"DATEN\"\n"
           "[AUS]\nDATEI=\"QXAUS.DBF\"\nALIAS=\"AUS\"\nLAPTOP-COPY=\"OFF\"\n");
  write("k/QX5/FIRMA1/QXOPEN.INI", katalog);
  setPublic("aINIQxDateien", INIRead(katalog));
  setPublic("cp_altjj", Value("2024"));
  for (const char* jahr : {"2023", "2024", "2025"}) {
    std::filesystem::create_directories(native(std::string("k/QX5/FIRMA1/ALT") + jahr));
    const std::string datei = std::string("K:\\QX5\\FIRMA1\\ALT") + jahr + "\\QXARCH.DBF";
    table::createTable(datei, {{"JAHR", 'C', 4, 0}, {"BETRAG", 'N', 8, 2}});
    table::KeepArea keep;
    table::WorkArea* a = table::useArea(true, "DBFNTX", datei, "ZZ", false);
    ASSERT_NE(a, nullptr);
    fill(*a, {{Value(jahr), Value(1.0)}, {Value(jahr), Value(10.0)}});
    table::closeArea();
  }
  table::createTable(dataPath("QXEIGEN.DBF"), {{"A", 'C', 5, 0}, {"NEU", 'C', 5, 0}});
  table::createTable(dataPath("QXAUS.DBF"), {{"A", 'C', 5, 0}});
  std::filesystem::create_directories(native("k/LAPTOP/QX5/FIRMA1"));
  table::createTable("K:\\LAPTOP\\QX5\\FIRMA1\\QXEIGEN.DBF", {{"A", 'C', 5, 0}, {"ALT", 'C', 5, 0}});
  {
    table::KeepArea keep;
    table::WorkArea* a = table::useArea(true, "DBFNTX", "K:\\LAPTOP\\QX5\\FIRMA1\\QXEIGEN.DBF", "ZZ", false);
    ASSERT_NE(a, nullptr);
    fill(*a, {{Value("lap1"), Value("weg")}, {Value("lap2"), Value("weg")}});
    table::closeArea();
  }
  write("k/LAPTOP/QX5/FIRMA1/QXAUS.DBF", "bleibt");
  neuIni("NEU-DBF-GESAMT={{\"ARCH\",\"BETRAG > 5\"}}\n");
  EXPECT_EQ(Fil_AufSetz(1), 0);
  // 15.03.2025: the years 2026 down to 2023, those with a table
  for (const char* jahr : {"2025", "2024", "2023"})
    EXPECT_EQ(rows(std::string("K:\\LAPTOP\\QX5\\FIRMA1\\ALT") + jahr + "\\QXARCH.DBF", {"JAHR", "BETRAG"}),
              (Rows{{jahr, "10.00"}}))
        << jahr;
  EXPECT_FALSE(std::filesystem::exists(native("k/LAPTOP/QX5/FIRMA1/ALT2026")));
  EXPECT_EQ(publicText("cp_altjj"), "2024");
  EXPECT_EQ(table::areaByAlias("ARCH"), nullptr) << "the archive table is closed afterwards";
  // the copy's own records, in the current structure
  EXPECT_EQ(rows("K:\\LAPTOP\\QX5\\FIRMA1\\QXEIGEN.DBF", {"A", "NEU"}), (Rows{{"lap1", ""}, {"lap2", ""}}));
  {
    table::KeepArea keep;
    table::WorkArea* a = table::useArea(true, "DBFNTX", "K:\\LAPTOP\\QX5\\FIRMA1\\QXEIGEN.DBF", "ZZ", true, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->fieldPos("ALT"), 0);
    table::closeArea();
  }
  EXPECT_EQ(read("k/LAPTOP/QX5/FIRMA1/QXAUS.DBF"), "bleibt");
}

// The test mode's mask, left with the start key.
Value testMaskeGestartet(lang::Args&) {
  lang::setVariable("n_lkey", Value(-9));
  return Value();
}

// The test mode (from the mask "FIL NEUDEF TEST") copies a table of more
// than 10000 records only in part, the next 1000 from its current record,
// whatever the listed condition; a table of 10000 records goes whole, one
// listed with a condition by its condition.
TEST_F(Neuaufsetzen, TheTestModeCapsATableOfMoreThan10000RecordsAt1000) {
  const std::string katalog =
      crlf(std::string(kKatalog) + "[ZEHN]\nDATEI=\"QXZEHN.DBF\"\nALIAS=\"ZEHN\"\n"
                                   "[ELF]\nDATEI=\"QXELF.DBF\"\nALIAS=\"ELF\"\n"
                                   "[BEDINGT]\nDATEI=\"QXBED.DBF\"\nALIAS=\"BEDINGT\"\n");
  write("k/QX5/FIRMA1/QXOPEN.INI", katalog);
  setPublic("aINIQxDateien", INIRead(katalog));
  for (const auto& [datei, anzahl] : {std::pair{"QXZEHN.DBF", 10000}, {"QXELF.DBF", 10001}, {"QXBED.DBF", 10001}}) {
    table::createTable(dataPath(datei), {{"N", 'N', 6, 0}});
    table::KeepArea keep;
    table::WorkArea* a = table::useArea(true, "DBFNTX", dataPath(datei), "ZZ", true);
    ASSERT_NE(a, nullptr);
    for (int i = 1; i <= anzahl; ++i) {
      ASSERT_TRUE(a->append());
      a->put("N", Value(i));
    }
    table::closeArea();
  }
  neuIni("NEU-DBF-GESAMT={\"ZEHN\",\"ELF\",{\"BEDINGT\",\"N > 9990\"}}\n");
  os::test::inFreshProcess([&] {
    lang::test::standIn("QXEMASK", &testMaskeGestartet);
    EXPECT_EQ(Fil_AufSetz(2), 0);
    const auto zahlen = [this](const std::string& datei) {
      const Rows r = rows("K:\\LAPTOP\\QX5\\FIRMA1\\" + datei, {"N"});
      return std::to_string(r.size()) + (r.empty() ? "" : " " + r.front()[0] + ".." + r.back()[0]);
    };
    EXPECT_EQ(zahlen("QXZEHN.DBF"), "10000 1..10000");
    EXPECT_EQ(zahlen("QXELF.DBF"), "1000 1..1000");
    EXPECT_EQ(zahlen("QXBED.DBF"), "1000 1..1000");
  });
}

}  // namespace
}  // namespace qx::filial
