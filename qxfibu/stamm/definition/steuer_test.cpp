// The tax keys on the demo company, driven as a clerk drives the entry
// form: the values typed go packed into their positions; Esc, an empty or
// second code of a kind, a rate too wide for its place and another clerk's
// save in between leave the table as it was and say why.
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

using StDef = DefinitionDemo;

// The form's fields in their order, typed one after the other (Enter moves
// on), then Speichern.
std::string tippen(const std::vector<std::string>& werte, const std::string& ende = "{\"CLICK\", \"Speichern\"}") {
  std::string s = "GuiTestScript({";
  for (const std::string& w : werte) s += "\"" + w + "\", 13, ";
  return s + ende + "})";
}

const char* kZaehlen = "nN := 0, INFO->(DBEVAL({|| nN++}, {|| INFO->ART == 'ST'})), nN";
const char* kSatz =
    "QXSEEK('INFO', 1, 'ST' + PADR('X1', 15) + 'M'), INFO->KEY1 + '|' + INFO->KEY2 + '|' + LEFT(INFO->TEXT1, 6) + '|' + "
    "TRIM(INFO->TEXT2) + '|' + LEFT(INFO->TEXT3, 1) + '|' + LEFT(INFO->TEXT4, 7) + '|' + LEFT(INFO->TEXT5, 7) + '|' + "
    "LEFT(INFO->TEXT6, 2) + '|' + LEFT(INFO->TEXT7, 14) + '|' + LEFT(INFO->TEXT8, 10)";

TEST_F(StDef, ANewKeyIsPackedIntoItsPositions) {
  auto r = eval({kZaehlen,
                 tippen({"X1", "M", "7,5", "Test 7,5", "N", "8731", "1771", "86", "", "19", "91", "", "123", "4711"}),
                 "INFO->(DBGOBOTTOM()), StDef_Wahl(28)", kZaehlen, kSatz});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "1") << output_;
  EXPECT_EQ(std::stoi(r[3]), std::stoi(r[0]) + 1);
  EXPECT_EQ(r[4], "\"X1             |M         |  7.50|Test 7,5|N|8731   |1771   |86|         19.00|91 1234711\"")
      << output_;
}

TEST_F(StDef, EscEmptyDoubleAndTooWideChangeNothing) {
  struct Fall {
    const char* wie;
    std::string skript;
    const char* meldung;
  } faelle[] = {
      {"Esc", tippen({"X1", "M"}, "27"), ""},
      {"leerer Kode", tippen({"", "M"}, "{\"CLICK\", \"Speichern\"}, 27"), "Bitte einen Kode eingeben."},
      {"doppelt", tippen({"9", "V"}), "Dieser Kode ist schon vorhanden."},
      {"zu breit", tippen({"X1", "M", "1000"}, "{\"CLICK\", \"Speichern\"}, 27"), "passt nicht in sein Feld"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wie);
    frisch();
    auto r = evalM({kZaehlen, f.skript, "StDef_Wahl(28)", kZaehlen});
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_EQ(r[3], r[0]) << output_;
    if (*f.meldung) {
      EXPECT_NE(meldungen_.find(f.meldung), std::string::npos) << meldungen_;
    }
  }
  // The same code of the other kind is a key of its own.
  auto r = eval({kZaehlen, tippen({"9", "M", "19"}), "StDef_Wahl(28)", kZaehlen});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(std::stoi(r[3]), std::stoi(r[0]) + 1) << output_;
}

// Another clerk saves the key while the form is open: this save is refused
// and the other clerk's value stays.
TEST_F(StDef, ASaveOverAnotherClerksChangeIsRefused) {
  auto r = evalM({"QXSEEK('INFO', 1, 'ST' + PADR('9', 15) + 'V')",
                 "GuiTestScript({{\"EVAL\", \"nR := INFO->(RECNO()), INFO->(DBGOTO(nR)), INFO->(RLOCK()), "
                 "INFO->TEXT2 := 'vom Kollegen', INFO->(DBUNLOCK())\"}, 13, 13, 13, \"Mein Text\", 13, "
                 "{\"CLICK\", \"Speichern\"}})",
                 "StDef_Wahl(-1)", "QXSEEK('INFO', 1, 'ST' + PADR('9', 15) + 'V'), TRIM(INFO->TEXT2)"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_NE(meldungen_.find("inzwischen von einem anderen Sachbearbeiter"), std::string::npos) << meldungen_;
  EXPECT_EQ(r[3], "\"vom Kollegen\"") << output_;
}

TEST_F(StDef, DeleteOnlyOnJ) {
  auto r = eval({"QXSEEK('INFO', 1, 'ST' + PADR('8', 15) + 'V'), nR := INFO->(RECNO())",
                 "GuiTestScript({\"n\"}), StDef_Wahl(-4), INFO->(DBGOTO(nR)), INFO->ART",
                 "GuiTestScript({\"j\"}), StDef_Wahl(-4), INFO->(DBGOTO(nR)), INFO->ART + INFO->KEY1",
                 "QXSEEK('INFO', 1, 'ST' + PADR('8', 15) + 'V')"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "\"ST\"") << output_;
  EXPECT_EQ(r[2], "\"                 \"") << output_;
  EXPECT_EQ(r[3], "\"EOF()\"") << output_;
}

// The demo's tax keys as the issue lists them, read by an independent
// dBase reader.
TEST_F(StDef, DemoTaxKeys) {
  const std::string skript =
      "import dbfread, sys\n"
      "for r in dbfread.DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict'):\n"
      "  if r['ART'] == 'ST': print(r['KEY1'].strip(), r['KEY2'].strip(), r['TEXT1'].strip(), r['TEXT5'][:7].strip(), "
      "r['TEXT6'][:2].strip(), r['TEXT7'][:7].strip(), r['TEXT7'][7:14].strip(), sep='|')\n";
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c", skript, path("QX5/FIRMA1/QXINFO.DBF").string()}, out, false);
  for (const char* z : {"3|M|19.00|1776|81||0.00", "2|M|7.00|1771|86||0.00", "9|V|19.00|1576|66||0.00",
                        "8|V|7.00|1571|66||0.00", "EG|M|0.00||41||0.00", "R19|V|0.00|1577|46|1787|19.00",
                        "E19|V|0.00|1574|89|1774|19.00"})
    EXPECT_NE(out.find(std::string(z) + "\n"), std::string::npos) << z << "\n" << out;
}

}  // namespace
}  // namespace qx::fibu::test
