// New periods on a copy of the demo company (periods 2024/01 to 2025/01):
// the next period after the highest, its folder and tables, the refusals
// before anything is made, the thirteenth period, two instances making
// the next period at the same moment, and a creation killed at each of its
// file writes, which the next creation finishes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

// Appends a register record of the period (folder as the demo lays them).
std::string neuerEintrag(const std::string& p, const std::string& text4 = "") {
  return "INFO->(DBAPPEND()), INFO->ART := 'P0', INFO->KEY1 := '" + p + "', INFO->TEXT1 := '\\QX5\\FIRMA1\\" + p +
         "\\', INFO->TEXT4 := '" + text4 + "', INFO->(DBUNLOCK())";
}

// The number of register records of the period.
std::string anzahl(const std::string& p) {
  return "nAnz := 0, INFO->(DBEVAL({|| nAnz := nAnz + 1}, {|| INFO->ART == 'P0' .AND. TRIM(INFO->KEY1) == '" + p +
         "'})), STR(nAnz, 1)";
}

class NeuePeriode : public OhneBuchungen<FibuDemo> {
 protected:
  // The field names of a table, read by python3-dbfread.
  std::string felder(const fs::path& dbf) {
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c",
                          "import sys\nfrom dbfread import DBF\n"
                          "print(','.join(f.name + f.type + str(f.length) for f in DBF(sys.argv[1]).fields))",
                          dbf.string()},
                         out);
    return out;
  }
};

TEST_F(NeuePeriode, SilentRunMakesTheNextPeriodWithItsTablesAndRecord) {
  auto r = eval({"SYSDAT->(RLOCK()), SYSDAT->LW_QX := '', SYSDAT->(DBUNLOCK()), STR(VerwPER_NEU(1), 1)",
                 "TRIM(INFO->ART) + '|' + TRIM(INFO->KEY1) + '|' + TRIM(INFO->TEXT1) + '|' + INFO->TEXT + "
                 "TRIM(INFO->TEXT3 + INFO->TEXT4 + INFO->TEXT2)",
                 "TRIM(SYSDAT->LW_QX)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"1\"");
  EXPECT_EQ(r[1], "\"P0|202502|\\QX5\\FIRMA1\\202502\\| \"");
  EXPECT_EQ(r[2], "\"\\QX5\\FIRMA1\\\"");
  const fs::path dir = path("QX5/FIRMA1/202502");
  for (const char* f : {"QXBUCH.DBF", "QXKTOSUM.DBF", "QXKTO_X.DBF", "QXBVK.DBF", "QXKASBU.DBF", "QXKTOSUM.NTX",
                        "QXKTOX1.NTX", "QXBVK.NTX", "QXKASBU.NTX"})
    EXPECT_TRUE(fs::exists(dir / f)) << f;
  EXPECT_FALSE(fs::exists(dir / "TEST.OK"));
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  for (const char* t : {"QXBUCH.DBF", "QXKASBU.DBF"}) {
    const std::string neu = felder(dir / t), vorlage = felder(path("QX5/FIRMA1") / t);
    EXPECT_GT(neu.size(), 10u) << neu;
    EXPECT_EQ(neu, vorlage) << t;
  }
  EXPECT_NE(felder(dir / "QXBVK.DBF").find("AUSZUGNRC10,UPDATEC8"), std::string::npos);
}

// The new period's totals table has the fields its definition lists, as
// the company's catalogue gives them: a catalogue that adds a field (an
// installation's own) gets it; no field comes from elsewhere.
TEST_F(NeuePeriode, TheTotalsTableFollowsTheCatalogue) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  const char* kFelder = "PERIODEC6,KONTONRC7,E_SALDON14,SOLLN14,HABENN14,BEW_ANZN6,FW_E_SALDON14,FW_SOLLN14,FW_HABENN14";
  auto r = eval({"STR(VerwPER_NEU(1), 1)"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"1\"");
  EXPECT_EQ(felder(path("QX5/FIRMA1/202502/QXKTOSUM.DBF")), std::string(kFelder) + "\n");

  const fs::path ini = path("QX5/FIRMA1/QXOPEN_FIBU.INI");
  std::string text = os::test::readFile(ini.string());
  const std::string alt = "{\"FW_HABEN\",\"N\",14,2}}";
  const std::size_t p = text.find(alt, text.find("[QXKTOSUM]"));
  ASSERT_NE(p, std::string::npos) << text;
  text.replace(p, alt.size(), "{\"FW_HABEN\",\"N\",14,2},{\"NOTIZ\",\"C\",12,0}}");
  os::test::writeFile(ini.string(), text);
  r = eval({"STR(VerwPER_NEU(1), 1)"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"1\"");
  EXPECT_EQ(felder(path("QX5/FIRMA1/202503/QXKTOSUM.DBF")), std::string(kFelder) + ",NOTIZC12\n");
}

// The month after the highest period: June -> July, December and the
// thirteenth period -> January of the next year.
TEST_F(NeuePeriode, NextMonthAfterTheHighestPeriod) {
  struct Fall {
    const char *hoechste, *neue;
  } faelle[] = {{"202606", "202607"}, {"202612", "202701"}, {"202713", "202801"}};
  for (const auto& f : faelle) {
    auto r = eval({neuerEintrag(f.hoechste), "STR(VerwPER_NEU(1), 1) + TRIM(INFO->KEY1)"});
    ASSERT_EQ(r.size(), 2u) << output_;
    EXPECT_EQ(r[1], "\"1" + std::string(f.neue) + "\"") << f.hoechste;
    EXPECT_TRUE(fs::exists(path("QX5/FIRMA1/" + std::string(f.neue) + "/QXKTOSUM.DBF"))) << f.neue;
  }
}

TEST_F(NeuePeriode, DeclinedConfirmationCreatesNothing) {
  auto r = eval({"GuiTestScript({'n'}), STR(VerwPER_NEU(0), 1)", anzahl("202502")});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"0\"");
  EXPECT_EQ(r[1], "\"0\"");
  EXPECT_FALSE(fs::exists(path("QX5/FIRMA1/202502")));
  r = eval({"GuiTestScript({'j'}), STR(VerwPER_NEU(0), 1)", anzahl("202502")});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"1\"");
  EXPECT_EQ(r[1], "\"1\"");
}

// A folder holding one of the period's tables is refused before anything
// is made; one with other files only is used.
TEST_F(NeuePeriode, TakenFolderIsRefused) {
  const fs::path dir = path("QX5/FIRMA1/202502");
  fs::create_directories(dir);
  os::test::writeFile((dir / "NOTIZ.TXT").string(), "x");
  os::test::writeFile((dir / "QXKTOSUM.DBF").string(), "kein dBase");
  auto r = eval({"GuiTestScript({'j', 'o'}), STR(VerwPER_NEU(0), 1)", anzahl("202502"), "ATAIL(GuiTestLog())"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"0\"");
  EXPECT_EQ(r[1], "\"0\"");
  EXPECT_FALSE(fs::exists(dir / "QXBUCH.DBF"));
  EXPECT_NE(output_.find("FI VERW PER FEH"), std::string::npos) << output_;
  fs::remove(dir / "QXKTOSUM.DBF");
  r = eval({"STR(VerwPER_NEU(1), 1)", anzahl("202502")});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"1\"");
  EXPECT_TRUE(fs::exists(dir / "NOTIZ.TXT"));
}

// A cash book that someone holds in the new folder is neither deleted nor
// replaced by a table of another name: the period is not made.
TEST_F(NeuePeriode, HeldTableStopsTheCreation) {
  const fs::path dir = path("QX5/FIRMA1/202502");
  fs::create_directories(dir);
  fs::copy_file(path("QX5/FIRMA1/QXKASBU.DBF"), dir / "QXKASBU.DBF");
  auto r = eval({"DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202502\\QXKASBU.DBF', 'HALTER', .F.), HALTER->(DBAPPEND()), "
                 "HALTER->BEL_NR := '77', HALTER->(DBCOMMIT()), STR(VerwPER_NEU(1), 1)",
                 anzahl("202502"), "HALTER->(DBGOTOP()), HALTER->BEL_NR + STR(HALTER->(LASTREC()), 2)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"0\"");
  EXPECT_EQ(r[1], "\"0\"");
  EXPECT_EQ(r[2], "\"77    1\"");
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find("_1"), std::string::npos) << e.path();
}

TEST_F(NeuePeriode, OldFoldersGetTheProgramPathOnce) {
  const std::string alt = "INFO->(RLOCK()), INFO->TEXT1 := 'QX5\\FIRMA1\\' + TRIM(INFO->KEY1) + '\\', INFO->(DBUNLOCK())";
  auto r = eval({"QXSEEK('INFO', 1, 'P0202402'), " + alt, "QXSEEK('INFO', 1, 'P0202403'), " + alt,
                 // on a record of another kind nothing is touched
                 "QXSEEK('INFO', 1, 'ST'), VerwPER_NEU(1), QXSEEK('INFO', 1, 'P0202402'), TRIM(INFO->TEXT1)",
                 "QXSEEK('INFO', 1, 'P0202402'), VerwPER_NEU(1), TRIM(INFO->TEXT1)",
                 "QXSEEK('INFO', 1, 'P0202403'), TRIM(INFO->TEXT1)", "QXSEEK('INFO', 1, 'P0202404'), TRIM(INFO->TEXT1)",
                 "QXSEEK('INFO', 1, 'P0202402'), VerwPER_NEU(1), QXSEEK('INFO', 1, 'P0202402'), TRIM(INFO->TEXT1)"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], "\"QX5\\FIRMA1\\202402\\\"");
  EXPECT_EQ(r[4], "\"\\QXFIBU\\QX5\\FIRMA1\\202403\\\"");
  EXPECT_EQ(r[5], "\"\\QX5\\FIRMA1\\202404\\\"");
  EXPECT_EQ(r[6], "\"\\QXFIBU\\QX5\\FIRMA1\\202402\\\"");
}

TEST_F(NeuePeriode, ThirteenthPeriod) {
  struct Fall {
    const char* vorbereitung;
    const char* periode;
    const char* tasten;
    const char* ergebnis;
    const char* meldung;
    const char* danach;
  } faelle[] = {
      {"", "202411", "'o'", "0", "FI VERW PER FE3", "202411"},
      {"", "202412", "'o'", "0", "FI VERW PER FE3", "202412"},
      {"INFO->(RLOCK()), INFO->TEXT4 := '20250110<J>', INFO->(DBUNLOCK())", "202412", "'o'", "0", "FI VERW PER FE4",
       "202412"},
      {"*", "202612", "'n'", "0", "FI VERW PER 13", "202612"},
      {"*", "202612", "'j', 'o'", "6", "FI VERW PER OK", "202613"},
  };
  for (const auto& f : faelle) {
    std::vector<std::string> t;
    if (std::string(f.vorbereitung) == "*") t.push_back(neuerEintrag(f.periode, "20270110<J>"));
    t.push_back("QXSEEK('INFO', 1, 'P0" + std::string(f.periode) + "')");
    if (std::string(f.vorbereitung) != "*" && *f.vorbereitung) t.push_back(f.vorbereitung);
    t.push_back("GuiTestScript({" + std::string(f.tasten) + "}), STR(VerwPER_13(), 1) + '|' + TRIM(INFO->KEY1)");
    t.push_back("GuiTestLog()");
    auto r = eval(t);
    ASSERT_GE(r.size(), 2u) << output_;
    EXPECT_EQ(r[r.size() - 2], "\"" + std::string(f.ergebnis) + "|" + f.danach + "\"") << f.periode << f.meldung;
    EXPECT_NE(output_.find(f.meldung), std::string::npos) << f.periode << output_;
  }
  EXPECT_TRUE(fs::exists(path("QX5/FIRMA1/202613/QXBUCH.DBF")));
}

// Without any period the first one is asked of the clerk (interactive
// only); months outside 1-12, years before 1994 and Esc are refused.
TEST_F(NeuePeriode, NoPeriodYet) {
  const std::string leer =
      "INFO->(ORDSETFOCUS(0)), INFO->(DBEVAL({|| INFO->(RLOCK()), INFO->ART := 'PD', INFO->(DBUNLOCK())}, "
      "{|| INFO->ART == 'P0'})), INFO->(ORDSETFOCUS(1))";
  auto r = eval({leer, "STR(VerwPER_NEU(1), 1) + STR(VerwPER_NEU(2), 1)", "LEN(GuiTestLog())"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"00\"");
  EXPECT_EQ(r[2], "0");
  struct Fall {
    const char* tasten;
    const char* ergebnis;
    const char* meldung;
  } faelle[] = {
      {"'0', 13, '2025', 13, {'CLICK', 'Speichern'}, 'o'", "0", "FALSCHE EINGABE"},
      {"'13', 13, '2025', 13, {'CLICK', 'Speichern'}, 'o'", "0", "FALSCHE EINGABE"},
      {"'1', 13, '1993', 13, {'CLICK', 'Speichern'}, 'o'", "0", "FALSCHE EINGABE"},
      {"27, 'o'", "0", "FALSCHE EINGABE"},
      {"'1', 13, '1994', 13, {'CLICK', 'Speichern'}, 'j'", "1199401", "FI VERW PER NEU"},
  };
  for (const auto& f : faelle) {
    r = eval({"GuiTestScript({" + std::string(f.tasten) + "}), STR(VerwPER_NEU(0), 1) + "
              "IF(INFO->ART == 'P0', TRIM(INFO->KEY1), '')",
              "GuiTestLog()[2]", "nP := 0, INFO->(DBEVAL({|| nP := nP + 1}, {|| INFO->ART == 'P0'})), nP"});
    ASSERT_EQ(r.size(), 3u) << f.tasten << output_;
    EXPECT_EQ(r[0], "\"" + std::string(f.ergebnis) + "\"") << f.tasten;
    EXPECT_EQ(r[1], "\"QXMENU: " + std::string(f.meldung) + "\"") << f.tasten;
    EXPECT_EQ(r[2], std::string(f.ergebnis)[0] == '1' ? "1" : "0") << f.tasten;
  }
  EXPECT_TRUE(fs::exists(path("QX5/FIRMA1/199401/QXBUCH.DBF")));
}

// The files of a folder and their bytes, the tables' date of last change
// (header bytes 1-3) left out.
std::map<std::string, std::string> ordnerInhalt(const fs::path& dir) {
  std::map<std::string, std::string> m;
  if (!fs::exists(dir)) return m;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string b = os::test::readFile(e.path().string());
    if (e.path().extension() == ".DBF" && b.size() > 4) b.replace(1, 3, "JMT");
    m[e.path().filename().string()] = b;
  }
  return m;
}

// VerwPER_NEU killed before each of its file writes in turn: the register
// has no record of 2025/02, and the next silent creation makes the period
// whole, its folder the same, file by file, as that of an uninterrupted
// creation, registered once.
TEST_F(NeuePeriode, KilledAtEveryWriteTheNextCreationMakesThePeriodWhole) {
  const fs::path firma = path("QX5/FIRMA1"), vorlage = path("VORLAGE"), neu = path("QX5/FIRMA1/202502");
  fs::copy(firma, vorlage, fs::copy_options::recursive);
  ASSERT_EQ(last({"STR(VerwPER_NEU(1), 1)"}), "\"1\"") << output_;
  const std::map<std::string, std::string> soll = ordnerInhalt(neu);
  ASSERT_GE(soll.size(), 9u);
  int getoetet = 0;
  for (int n = 1; n < 500; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    fs::remove_all(firma);
    fs::copy(vorlage, firma, fs::copy_options::recursive);
    std::string out;
    const int rc = qxeval({"STR(VerwPER_NEU(1), 1)"}, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      break;
    }
    ++getoetet;
    const bool registriert = last({anzahl("202502")}) == "\"1\"";
    auto r = eval({"STR(VerwPER_NEU(1), 1)", anzahl("202502"), anzahl("202503")});
    ASSERT_EQ(r.size(), 3u) << output_;
    if (registriert) {
      // killed after the record was written: the next creation makes 2025/03
      EXPECT_EQ(r, (std::vector<std::string>{"\"1\"", "\"1\"", "\"1\""})) << output_;
      continue;
    }
    EXPECT_EQ(r, (std::vector<std::string>{"\"1\"", "\"1\"", "\"0\""})) << output_;
    const std::map<std::string, std::string> ist = ordnerInhalt(neu);
    for (const auto& [name, bytes] : soll) {
      auto it = ist.find(name);
      if (it == ist.end()) ADD_FAILURE() << name << " missing";
      else EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
    for (const auto& [name, bytes] : ist) EXPECT_TRUE(soll.count(name)) << name << " left over";
    if (HasFailure()) break;
  }
  EXPECT_GT(getoetet, 10) << "the creation was not killed at its writes";
}

// An unregistered period whose folder holds a table with records was not
// left by a creation: nothing is deleted, the period is not made, and the
// refusal says why: interactively in a message, in the closing run as its
// finding (its status line does not end "ok").  A table that cannot be
// opened as one is refused too (TakenFolderIsRefused).
TEST_F(NeuePeriode, ATableWithRecordsInTheFolderIsKeptAndTheRefusalReported) {
  struct Fall {
    const char* tabelle;
    const char* feld;
    const char* meldung;
  } faelle[] = {{"QXBUCH", "BUCH_TEXT", "QXBUCH.DBF enthält 1 Buchungszeilen"},
                {"QXKASBU", "BEL_NR", "QXKASBU.DBF enthält 1 Sätze"}};
  const fs::path dir = path("QX5/FIRMA1/202502");
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.tabelle);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string t = std::string(f.tabelle) + ".DBF";
    fs::copy_file(path("QX5/FIRMA1") / t, dir / t);
    auto r = eval({"DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202502\\" + t + "', 'ALT', .F.), ALT->(__DBZAP()), "
                   "ALT->(DBAPPEND()), ALT->" + f.feld + " := 'da', ALT->(DBCOMMIT()), ALT->(DBCLOSEAREA()), "
                   "GuiTestScript({'j', 13}), STR(VerwPER_NEU(0), 1)",
                   "ATAIL(GuiTestLog())",
                   "cNachtlaufText := '', STR(VerwPER_ABSCHL(2), 1) + '|' + cNachtlaufText", anzahl("202502"),
                   "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202502\\" + t + "', 'ALT', .T., .T.), "
                   "TRIM(ALT->" + f.feld + ") + STR(ALT->(LASTREC()), 2)"},
                  120);
    ASSERT_EQ(r.size(), 5u) << output_;
    EXPECT_EQ(r[0], "\"0\"");
    EXPECT_NE(r[1].find(f.meldung), std::string::npos) << r[1];
    EXPECT_EQ(r[2].rfind("\"1|Abschlusslauf: Periode 202502 nicht angelegt: ", 0), 0u) << r[2];
    EXPECT_NE(r[2].find(f.meldung), std::string::npos) << r[2];
    EXPECT_EQ(r[2].find(" ok\""), std::string::npos) << r[2];
    EXPECT_EQ(r[3], "\"0\"");
    EXPECT_EQ(r[4], "\"da 1\"");
    // (the closing run's log, in the tables' code page)
    EXPECT_NE(os::test::readFile(path("QX5/FIRMA1/QXABSCHLUSS.FFF").string())
                  .find("FEHLER: Periode 202502 nicht angelegt: R:\\QX5\\FIRMA1\\202502\\" + t + " enth\x84lt 1 "),
              std::string::npos);
  }
}

// The closing run ends with the next period's creation and then looks it
// up in the register: a cash book someone holds in the new folder stops
// the creation, and the run names the period once in its log and status
// line instead of ending "ok"; the held table keeps its line.
TEST_F(NeuePeriode, TheClosingRunReportsANextPeriodThatIsNotRegistered) {
  const fs::path dir = path("QX5/FIRMA1/202502");
  fs::create_directories(dir);
  fs::copy_file(path("QX5/FIRMA1/QXKASBU.DBF"), dir / "QXKASBU.DBF");
  auto r = eval({"DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202502\\QXKASBU.DBF', 'HALTER', .F.), "
                 "nVorher := HALTER->(LASTREC()), cNachtlaufText := '', STR(VerwPER_ABSCHL(2), 1) + '|' + cNachtlaufText",
                 anzahl("202502"), "HALTER->(LASTREC()) == nVorher"},
                120);
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0].rfind("\"1|Abschlusslauf: Periode 202502 nicht angelegt: ", 0), 0u) << r[0];
  EXPECT_NE(r[0].find("QXKASBU.DBF ist belegt oder keine Tabelle"), std::string::npos) << r[0];
  EXPECT_EQ(r[0].find(" ok\""), std::string::npos) << r[0];
  EXPECT_EQ(r[1], "\"0\"");
  EXPECT_EQ(r[2], ".t.");
  const std::string log = os::test::readFile(path("QX5/FIRMA1/QXABSCHLUSS.FFF").string());
  std::size_t n = 0;
  for (std::size_t i = log.find("Periode 202502 nicht angelegt"); i != std::string::npos;
       i = log.find("Periode 202502 nicht angelegt", i + 1))
    ++n;
  EXPECT_EQ(n, 1u) << log;
}

// Two instances make the next period at the same moment: no period is
// registered twice, and each answer tells what its instance did.  One that
// finds the period it chose made by the other says 0; one that chose after
// the other had registered its period makes the one after it (seen when
// the two programs start slowly, as under the address sanitizer).
TEST_F(NeuePeriode, TwoInstancesMakeOnePeriod) {
  const auto [a, b] = zweiZugleich({"'#' + STR(VerwPER_NEU(1), 1)"});
  const bool einsA = a.find("\"#1\"") != std::string::npos, einsB = b.find("\"#1\"") != std::string::npos;
  const bool nullA = a.find("\"#0\"") != std::string::npos, nullB = b.find("\"#0\"") != std::string::npos;
  ASSERT_TRUE((einsA || nullA) && (einsB || nullB)) << a << "\n" << b;
  EXPECT_TRUE(einsA || einsB) << a << "\n" << b;
  EXPECT_EQ(last({anzahl("202502")}), "\"1\"");
  EXPECT_EQ(last({anzahl("202503")}), einsA && einsB ? "\"1\"" : "\"0\"") << a << "\n" << b;
}

}  // namespace
}  // namespace qx::fibu::test
