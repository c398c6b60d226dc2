// Cost centres on the demo company (100 and 200 in the main groups 1 and
// 2), through the lists and masks as a clerk types them: the split lines and
// the split mark, the list that cannot be left with a wrong total, what a
// split line refuses, the activity switch, the main group, the print's
// selection and the group label.
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

using Kostenstellen = DefinitionDemo;

// Three cost centres more: the demo's 300 (without its split lines, so
// the lines are the test's own), 310 and 400 (inactive); ERINFO open as the
// entry function opens it.
const char* kVorher =
    "opendbf('QXINFO', 'ERINFO'), INFO->(DBEVAL({|| IF(INFO->ART == 'K1', (INFO->(RLOCK()), INFO->ART := '  ', "
    "INFO->(DBDELETE()), INFO->(DBUNLOCK())), nil)})), AEVAL({{'310', ' '}, {'400', 'N'}}, {|k| INFO->(DBAPPEND()), "
    "INFO->ART := 'KO', INFO->KEY1 := k[1], INFO->TEXT := k[2], INFO->(DBUNLOCK())}), nil";
const char* kAuf100 = "QXSEEK('INFO', 1, 'KO100'), nil";
const char* kZeilen =
    "cZ := '', ERINFO->(DBEVAL({|| cZ := cZ + TRIM(ERINFO->KEY2) + ':' + LEFT(ERINFO->TEXT1, 5) + ';'}, "
    "{|| ERINFO->ART == 'K1'})), cZ";
const char* kMarke = "QXSEEK('INFO', 1, 'KO100'), '[' + RTRIM(INFO->TEXT2) + ']'";

std::string zeile(const std::string& ziel, const std::string& proz) {
  return "{\"CLICK\", \"Neu\"}, \"" + ziel + "\", 13, \"" + proz + "\", 13, {\"CLICK\", \"Speichern\"}, ";
}

TEST_F(Kostenstellen, SplitLinesAndTheSplitMark) {
  struct Fall {
    const char* wie;
    std::string skript, zeilen, marke;
    const char* meldung;
  } faelle[] = {
      {"50 und 50", zeile("200", "50") + zeile("300", "50") + "{\"CLICK\", \"Ende\"}", "200:50.00;300:50.00;",
       "[Aufteilung !]", ""},
      // 99.99 keeps the list open with its message; a third of 33.34 closes it.
      // The list stands on its first line (onto 200) when it opens again.
      {"99.99, dann 100", zeile("200", "33.33") + zeile("300", "33.33") + zeile("310", "33.33") +
                              "{\"CLICK\", \"Ende\"}, 13, {\"CLICK\", \"Löschen\"}, " + zeile("310", "33.34") +
                              "{\"CLICK\", \"Ende\"}",
       "300:33.33;310:33.33;310:33.34;", "[Aufteilung !]", ""},
      {"33.333 zählt 33.33", zeile("200", "33.333") + "{\"CLICK\", \"Ende\"}, 13, {\"CLICK\", \"Löschen\"}, {\"CLICK\", \"Ende\"}",
       "", "[]", ""},
      {"zu breit", zeile("200", "100") + "13, {\"CLICK\", \"Ende\"}", "", "[]", "passt nicht in sein Feld"},
      {"kein Ziel", zeile("999", "50") + "13, {\"CLICK\", \"Ende\"}", "", "[]", ""},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wie);
    frisch();
    auto r = evalM({kVorher, kAuf100, "GuiTestScript({" + f.skript + "})", "Def_KostenStelle(-6)", kZeilen, kMarke});
    ASSERT_EQ(r.size(), 6u) << output_ << meldungen_;
    EXPECT_EQ(r[4], "\"" + f.zeilen + "\"") << output_;
    EXPECT_EQ(r[5], "\"" + f.marke + "\"") << output_;
    if (*f.meldung) {
      EXPECT_NE(meldungen_.find(f.meldung), std::string::npos) << meldungen_;
    }
  }
}

// A line onto a cost centre that is split itself: a new one goes again, a
// changed one keeps what it held.
TEST_F(Kostenstellen, ALineOntoASplitCostCentreIsRefused) {
  auto r = evalM({kVorher, "QXSEEK('INFO', 1, 'KO300'), nil",
                  "GuiTestScript({" + zeile("200", "50") + zeile("310", "50") + "{\"CLICK\", \"Ende\"}})",
                  "Def_KostenStelle(-6)", kAuf100,
                  "GuiTestScript({" + zeile("200", "60") + zeile("300", "40") + "13, " + zeile("310", "40") +
                      "{\"CLICK\", \"Ende\"}})",
                  "Def_KostenStelle(-6)", kZeilen, kMarke,
                  // The first line (onto 200) changed to 300: refused, it stays.
                  "GuiTestScript({{'CLICK', 'Ändern'}, '300', 13, '', 13, {'CLICK', 'Speichern'}, 13, {'CLICK', 'Ende'}})",
                  "QXSEEK('INFO', 1, 'KO100'), Def_KostenStelle(-6)",
                  kZeilen});
  ASSERT_EQ(r.size(), 12u) << output_;
  EXPECT_EQ(r[7], "\"200:60.00;310:40.00;200:50.00;310:50.00;\"") << output_ << meldungen_;
  EXPECT_EQ(r[8], "\"[Aufteilung !]\"");
  EXPECT_EQ(r[11], r[7]) << output_;
}

TEST_F(Kostenstellen, ActivityMainGroupAndGroupLabel) {
  auto r = evalM({kVorher, kAuf100, "Def_KostenStelle(-8), '[' + INFO->TEXT + ']'",
                  "Def_KostenStelle(-8), '[' + INFO->TEXT + ']'",
                  // 100 has its main group: Enter in the list changes nothing.
                  "GuiTestScript({13, 13}), Def_KostenStelle(11), TRIM(INFO->KEY1) + '|' + TRIM(INFO->TEXT6)",
                  "QXSEEK('INFO', 1, 'KO300'), GuiTestScript({{'CLICK', 'Übernehmen'}}), Def_KostenStelle(11), "
                  "TRIM(INFO->KEY1) + '|' + TRIM(INFO->TEXT6)",
                  "KSTGruppenName() + '|' + KSTGruppenName(1)",
                  "INISet(aINIFirma, 'PARAMETER', 'KSTGRUPPENNAME', 'Bereich'), KSTGruppenName() + '|' + KSTGruppenName(1)"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[2], "\"[N]\"");
  EXPECT_EQ(r[3], "\"[ ]\"");
  EXPECT_EQ(r[4], "\"100|1\"") << output_;
  EXPECT_NE(meldungen_.find("Bereits definiert"), std::string::npos) << meldungen_;
  EXPECT_EQ(r[5], "\"300|1\"") << output_;
  EXPECT_EQ(r[6], "\"Gruppe|\"");
  EXPECT_EQ(r[7], "\"Bereich|Bereich\"");
}

// The print's selection: the condition set by the selection mask, walked
// by the print's next-record step (code 1) from the top.
TEST_F(Kostenstellen, ThePrintSelection) {
  const char* lauf =
      "cZ := '', lWeiter := .T., INFO->(DBGOTOP()), AEVAL(ARRAY(8), {|| IF(lWeiter .AND. Def_KostenStelle(1) == 0, "
      "cZ := cZ + ',' + TRIM(INFO->KEY1), lWeiter := .F.)}), SUBSTR(cZ, 2)";
  struct Fall {
    const char* wie;
    std::string werte;
    const char* liste;
  } faelle[] = {
      // the demo's 100, 200 and 300, the test's 310 and 400, the demo's 450
      // (locked for group M) and 900 (split 60/40) of its March
      {"alle", "", "100,200,300,310,400,450,900"},
      {"inaktive", "\"\", 13, \"\", 13, \"I\", 13, ", "400"},
      {"aktive ab 200", "\"200\", 13, \"300\", 13, \"A\", 13, ", "200,300"},
      {"nur von", "\"310\", 13, ", "310"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wie);
    frisch();
    auto r = evalM({kVorher, kAuf100, "GuiTestScript({" + f.werte + "{\"CLICK\", \"Drucken\"}, 13}), Def_KostenStelle(-5), nil", lauf});
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_EQ(r[3], "\"" + std::string(f.liste) + "\"") << output_;
    EXPECT_NE(meldungen_.find("DATEI  unter [PARAMETER]  nicht definiert"), std::string::npos) << meldungen_;
  }
}

TEST_F(Kostenstellen, AnEmptyOrSecondNumberIsRefused) {
  const char* zaehlen = "nN := 0, INFO->(DBEVAL({|| nN++}, {|| INFO->ART == 'KO'})), nN";
  auto r = evalM({kVorher, zaehlen, "GuiTestScript({'200', 13, 'Doppelt', 13, {'CLICK', 'Speichern'}, 13})",
                  "Def_KostenStelle(28)", "GuiTestScript({'', 13, 'Leer', 13, {'CLICK', 'Speichern'}, 13})",
                  "Def_KostenStelle(28)", zaehlen, kAuf100,
                  "GuiTestScript({'200', 13, {'CLICK', 'Speichern'}, 13}), Def_KostenStelle(-1)",
                  "QXSEEK('INFO', 1, 'KO100'), TRIM(INFO->TEXT1)"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[6], r[1]) << output_;
  EXPECT_EQ(r[9], "\"Verwaltung B\xC3\xBCro\"") << output_;
  EXPECT_NE(meldungen_.find("schon vorhanden"), std::string::npos) << meldungen_;
  EXPECT_NE(meldungen_.find("Bitte einen Kode"), std::string::npos) << meldungen_;
}

}  // namespace
}  // namespace qx::fibu::test
