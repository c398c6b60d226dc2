// Currencies and their rates on the demo company, through the classic
// masks as a clerk types them: the rate rows, the factor, the change log
// QXKURS.TXT, and what is refused (a second rate on a day, an emptied rate,
// a change the log cannot take, a unit too wide).
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

class Kurse : public OhneBuchungen<DefinitionDemo> {
 protected:
  std::string log_() {
    const auto p = path("QX5/FIRMA1/QXKURS.TXT");
    return std::filesystem::exists(p) ? os::test::readFile(p) : std::string();
  }
};

const char* kVorher = "cFw_Kode := 'USD', cp_sbnr := '007', cp_datum := '15.03.2025', nFwEinheit := 1";
const char* kZeilen =
    "cZ := '', KURS->(DBEVAL({|| cZ := cZ + KURS->DATUM + STR(KURS->FW_KURS, 9, 4) + STR(KURS->FW_FAKTOR, 9, 4) + "
    "TRIM(KURS->SACHBE) + ';'}, {|| KURS->FW_KODE == 'USD'})), cZ";

std::string tippen(const std::vector<std::string>& werte, const std::string& ende = "{\"CLICK\", \"Speichern\"}") {
  std::string s = "GuiTestScript({";
  for (const std::string& w : werte) s += (w.empty() ? std::string("") : "\"" + w + "\", ") + "13, ";
  return s + ende + "})";
}

// The three USD rows of the demo, newest first.
const std::string kDemo = "20250101   0.9500   1.0526001;20240701   0.9200   1.0870001;20240101   0.9000   1.1111001;";

TEST_F(Kurse, NewRatesAndWhatANewRowNeeds) {
  struct Fall {
    const char* wie;
    std::string skript;
    std::string zeilen;
    const char* log;
    const char* meldung;
  } faelle[] = {
      {"Kurs", tippen({"", "1.25"}), "20250315   1.2500   0.8000007;" + kDemo, "", ""},
      {"nur Faktor", tippen({"", "", "0.8"}), "20250315   1.2500   0.8000007;" + kDemo, "", ""},
      {"Esc", tippen({"", "1.25"}, "27"), kDemo, "15.03.2025 007 L\x99SCH ", ""},
      {"ohne Kurs", tippen({}), kDemo, "15.03.2025 007 L\x99SCH ", "er wurde nicht gespeichert"},
      {"zweiter am Tag", tippen({"20250101", "1.3"}), kDemo, "15.03.2025 007 L\x99SCH ", "schon einen Kurs"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wie);
    frisch();
    auto r = evalM({kVorher, f.skript, "Def_Kurs(28)", kZeilen});
    ASSERT_EQ(r.size(), 4u) << output_;
    const std::string log = log_();
    EXPECT_EQ(r[3], "\"" + f.zeilen + "\"") << output_;
    if (*f.log) {
      EXPECT_EQ(log.rfind(f.log, 0), 0u) << log;
    } else {
      EXPECT_EQ(log, "");
    }
    if (*f.meldung) {
      EXPECT_NE(meldungen_.find(f.meldung), std::string::npos) << meldungen_;
    }
  }
}

TEST_F(Kurse, ChangeAndDeleteAreLoggedFirst) {
  const std::string aufJanuar = "QXSEEK('KURS', 1, 'USD'), KURS->DATUM";
  auto r = eval({kVorher, aufJanuar, tippen({"", "1.5"}), "Def_Kurs(-1)", kZeilen});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[4], "\"20250101   1.5000   0.6667001;20240701   0.9200   1.0870001;20240101   0.9000   1.1111001;\"");
  const std::string aendern = log_();
  EXPECT_EQ(aendern.rfind("15.03.2025 007 \x8eNDERN     3;USD;20250101;0.95", 0), 0u) << aendern;
  r = eval({kVorher, "GuiTestScript({\"j\"}), QXSEEK('KURS', 1, 'USD'), Def_Kurs(-4)", kZeilen});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[2], "\"20240701   0.9200   1.0870001;20240101   0.9000   1.1111001;\"");
  const std::string beide = log_();
  EXPECT_EQ(beide.rfind(aendern, 0), 0u) << "the log is appended to";
  EXPECT_EQ(beide.substr(aendern.size()).rfind("15.03.2025 007 L\x99SCH     3;USD;20250101;1.5", 0), 0u) << beide;
}

// An emptied rate, a change onto a day that has a rate, and a change that
// the log cannot take keep the row as it was.
TEST_F(Kurse, RefusedChangesKeepTheRow) {
  struct Fall {
    const char* wie;
    std::string vorher, skript;
    const char* meldung;
  } faelle[] = {
      {"geleert", "", tippen({"", "0", "0"}), "braucht Datum, Kurs und Faktor"},
      {"auf einen belegten Tag", "", tippen({"20240701"}), "schon einen Kurs"},
      {"Protokoll", "QxDirMake('R:\\QX5\\FIRMA1\\QXKURS.TXT\\X')", tippen({"", "2"}), "QXKURS.TXT kann nicht"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wie);
    frisch();
    auto r = evalM({kVorher, f.vorher.empty() ? "nil" : f.vorher, "QXSEEK('KURS', 1, 'USD')", f.skript,
                    "Def_Kurs(-1)", kZeilen});
    ASSERT_EQ(r.size(), 6u) << output_;
    EXPECT_EQ(r[5], "\"" + kDemo + "\"") << output_;
    EXPECT_NE(meldungen_.find(f.meldung), std::string::npos) << meldungen_;
  }
}

TEST_F(Kurse, TheFactorIsNeverADivisionByZero) {
  auto r = eval({"QXSEEK('KURS', 1, 'USD'), KURS->(RLOCK()), KURS->FW_KURS := 0, NR_Z1KURS()",
                 "STR(KURS->FW_FAKTOR, 9, 4)", "KURS->FW_KURS := 2, NR_Z1KURS(), STR(KURS->FW_FAKTOR, 9, 4)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "3");
  EXPECT_EQ(r[1], "\"   1.0526\"");
  EXPECT_EQ(r[2], "\"   0.5000\"");
}

// The unit: 0 is stored as 1, right-aligned in 4; one below 1 is refused
// and the currency keeps its unit.  A second currency of a code is refused.
TEST_F(Kurse, CurrencyUnitAndCode) {
  const char* einheit = "QXSEEK('INFO', 1, 'FWCHF'), '[' + RTRIM(INFO->TEXT2) + ']'";
  auto r = evalM({"QXSEEK('INFO', 1, 'FWCHF'), nil", tippen({"", "", "", "0"}), "Def_FW(-1)", einheit,
                  tippen({"", "", "", "-5"}), "Def_FW(-1)", einheit,
                  "nN := 0, INFO->(DBEVAL({|| nN++}, {|| INFO->ART == 'FW'})), nN", tippen({"USD"}), "Def_FW(28)",
                  "nN2 := 0, INFO->(DBEVAL({|| nN2++}, {|| INFO->ART == 'FW'})), nN2"});
  ASSERT_EQ(r.size(), 11u) << output_;
  EXPECT_EQ(r[3], "\"[   1]\"") << output_;
  EXPECT_EQ(r[6], "\"[   1]\"") << output_;
  EXPECT_NE(meldungen_.find("Die Einheit"), std::string::npos) << meldungen_;
  EXPECT_EQ(r[10], r[7]) << output_;
  EXPECT_NE(meldungen_.find("schon vorhanden"), std::string::npos) << meldungen_;
}

}  // namespace
}  // namespace qx::fibu::test
