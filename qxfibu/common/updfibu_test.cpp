// The accounting's change-journal writer on the demo company: the key of
// every kind of table, the line's fields, the inactive cases, and a key that
// the journal could not hold.
#include <fstream>
#include <regex>
#include <sstream>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/tabdef.h"

namespace qx::fibu::test {
namespace {

using UpdFibu = FibuDemo;

const char* kAktiv = "SYSDAT->(RLOCK()), SYSDAT->FIL_NR := \"01\", SYSDAT->(DBUNLOCK()), cp_sbnr := \"001\"";
// The newest journal line as KENNUNG|DATEI|ART|SB|INFO|date ok.
const char* kLetzte =
    "KENN->(DBGOBOTTOM()), KENN->KENNUNG + \"|\" + TRIM(KENN->DATEI) + \"|\" + KENN->ART + \"|\" + TRIM(KENN->SB) + "
    "\"|\" + TRIM(KENN->INFO) + \"|\" + IF(KENN->DATUM == datkurz(cp_datum), \"heute\", KENN->DATUM)";

std::string zeile(const std::string& key, const std::string& rest) {
  std::string k = key;
  k.resize(40, ' ');
  return "\"" + k + "|" + rest + "\"";
}

TEST_F(UpdFibu, KeysOfEveryKindOfTable) {
  auto r = eval({kAktiv,
                 // account master data
                 "QXSEEK(\"KTO\", 1, \"1200\"), DBSELECTAREA(\"KTO\"), updFibu(\"QXKTO.DBF\", \"A\", \"1200\")", kLetzte,
                 // an open item and its split line
                 "DBSELECTAREA(\"RECH\"), DBAPPEND(), RECH->ART := \"D\", RECH->KONTONR := \"10000\", RECH->FART := \"R\", "
                 "RECH->NUMMER := \"RE-2024-0001\", updFibu(\"QXRECH.DBF\", \"N\")",
                 kLetzte,
                 "DBSELECTAREA(\"SPLIT\"), DBAPPEND(), SPLIT->ART := \"D\", SPLIT->FART := \"R\", SPLIT->NUMMER := "
                 "\"RE-2024-0001\", SPLIT->ST_SCHL := \"3\", updFibu(\"QXSPLIT.DBF\", \"?\", \"Splitt\")",
                 kLetzte,
                 // a booking line of a period
                 "cSperre := \"\", OPENPERIODE(2024, 1), DBSELECTAREA(\"BUCH\"), DBAPPEND(), BUCH->PERIODE := \"202401\", "
                 "BUCH->FIL_NR := \"01\", BUCH->SNR := \"    1\", BUCH->EIN_UHR := \"101500\", updFibu(\"202401.PER\", "
                 "\"N\", \"Buchung S 1200 H 8400\")",
                 kLetzte,
                 // a bank statement line, a table with KENNUNG, any other table
                 "openTemp(\"QXAUSZ\", \"AUSZ\", {{\"PERIODE\", \"C\", 6, 0}, {\"KONTONR\", \"C\", 7, 0}, {\"TAG\", \"C\", "
                 "2, 0}, {\"LFDNR\", \"C\", 3, 0}}), DBAPPEND(), AUSZ->PERIODE := \"202401\", AUSZ->KONTONR := \"1200\", "
                 "AUSZ->TAG := \"05\", AUSZ->LFDNR := \"7\", updFibu(\"KTOAUSZ\", \"N\", \"Kto-Auszug\")",
                 kLetzte,
                 "openTemp(\"QXKT\", \"KT\", {{\"KENNUNG\", \"C\", 20, 0}, {\"X\", \"C\", 1, 0}}), DBAPPEND(), "
                 "updFibu(\"QXKT.DBF\", \"A\")",
                 "LEN(TRIM(KT->KENNUNG)) == 18 .AND. LEFT(KT->KENNUNG, 10) == \"01 0000001\" .AND. SUBSTR(KT->KENNUNG, "
                 "13, 1) == \":\"",
                 "cErste := KENN->(DBGOBOTTOM(), KENN->KENNUNG), DBSELECTAREA(\"KT\"), updFibu(\"QXKT.DBF\", \"A\"), "
                 "KENN->(DBGOBOTTOM(), KENN->KENNUNG) == cErste .AND. KENN->(LASTREC()) == 7",
                 "openTemp(\"QXANDERS\", \"AN\", {{\"X\", \"C\", 1, 0}}), AEVAL(ARRAY(42), {|| DBAPPEND()}), "
                 "DBGOTO(42), updFibu(\"QXANDERS.DBF\", \"L\", \"weg\")",
                 kLetzte});
  ASSERT_EQ(r.size(), 16u) << output_;
  EXPECT_EQ(r[2], zeile("1200   ", "QXKTO.DBF|A|001|1200|heute")) << output_;
  EXPECT_EQ(r[4], zeile("D10000  RRE-2024-0001   ", "QXRECH.DBF|N|001||heute"));
  EXPECT_EQ(r[6], zeile("DRRE-2024-0001   3  ", "QXSPLIT.DBF|?|001|Splitt|heute"));
  EXPECT_EQ(r[8], zeile("20240101     1101500", "BUCHUNG|N|001|Buchung S 1200 H 8400|heute"));
  EXPECT_EQ(r[10], zeile("2024011200   05  7", "KTOAUSZ|N|001|Kto-Auszug|heute"));
  EXPECT_EQ(r[12], ".t.");
  EXPECT_EQ(r[13], ".t.");
  EXPECT_EQ(r[15], zeile("        42", "QXANDERS.DBF|L|001|weg|heute"));
}

// No branch number, no journal open, a blank key: nothing written; a key
// wider than the journal's field is refused before the line is appended.
TEST_F(UpdFibu, WritesNothingWhenInactiveAndRefusesAKeyTooWide) {
  auto r = eval({"QXSEEK(\"KTO\", 1, \"1200\"), DBSELECTAREA(\"KTO\"), updFibu(\"QXKTO.DBF\", \"A\")",
                 "KENN->(LASTREC())", kAktiv, "KTO->(DBAPPEND()), DBSELECTAREA(\"KTO\"), updFibu(\"QXKTO.DBF\", \"N\")",
                 "KENN->(LASTREC())",
                 "openTemp(\"QXBREIT\", \"BR\", {{\"KENNUNG\", \"C\", 50, 0}}), DBAPPEND(), BR->KENNUNG := "
                 "REPLICATE(\"A\", 45), updFibu(\"QXBREIT.DBF\", \"A\")",
                 "KENN->(LASTREC())", "closedbf(\"KENN\"), QXSEEK(\"KTO\", 1, \"1200\"), DBSELECTAREA(\"KTO\"), updFibu(\"QXKTO.DBF\", \"A\")", "ALIAS()"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[0], ".t.");
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[3], ".f.");
  EXPECT_EQ(r[4], "0");
  EXPECT_EQ(r[5].rfind("Error: Data width error", 0), 0u) << r[5];
  EXPECT_EQ(r[6], "0");
  EXPECT_EQ(r[7], ".t.");
  EXPECT_EQ(r[8], "\"KTO\"");
}

// The journal's KENNUNG (as the demo catalogue defines it) holds the widest
// key the writer forms from the accounting's table definitions.
TEST(UpdFibuKeyWidth, TheJournalHoldsTheWidestKey) {
  auto breite = [](const char* t, std::initializer_list<const char*> felder) {
    int n = 0;
    for (const char* f : felder) {
      const table::FieldDef* d = feld(t, f);
      EXPECT_NE(d, nullptr) << t << "->" << f;
      n += d ? d->len : 0;
    }
    return n;
  };
  const int breiteste = std::max({breite("QXBUCH", {"PERIODE", "FIL_NR", "SNR", "EIN_UHR"}),
                                  breite("QXRECH", {"ART", "KONTONR", "FART", "NUMMER"}),
                                  breite("QXALTR", {"ART", "KONTONR", "FART", "NUMMER"}),
                                  breite("QXSPLIT", {"ART", "FART", "NUMMER", "ST_SCHL"}),
                                  breite("QXALTS", {"ART", "FART", "NUMMER", "ST_SCHL"}),
                                  breite("QXKTO", {"KONTONR"}), breite("QXADR", {"KONTONR"}),
                                  breite("QXBANK", {"KONTONR"}),
                                  // a table's own KENNUNG generated: branch + 7 digits + HH:MM:SS
                                  3 + 7 + 8});
  std::ifstream in(std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1/QXOPEN.INI");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  const std::string s = text.str();
  ASSERT_TRUE(std::regex_search(s, m, std::regex(R"(\[KENN\][^\[]*FELD-CHECK=\{\{"KENNUNG","C",(\d+),)")));
  EXPECT_EQ(breiteste, 24);
  EXPECT_GE(std::stoi(m[1]), breiteste);
}

}  // namespace
}  // namespace qx::fibu::test
