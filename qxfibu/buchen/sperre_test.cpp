// A record another handle holds while a writer waits for it: the clerk ends
// the wait with Esc (typed through the test driver), and each kind of
// writer leaves the record as it was, the clerk told "Datensatz gesperrt !"
// with the alias: a booking (taken back whole), a mask's save, a run over
// many records (the held one passed over, the others done).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"

namespace qx::fibu::test {
namespace {

using Sperre = OhneBuchungen<FibuDemo>;

const char* kBuchung = "buchAdd(\"SA\", \"4200\", \"1200\", 119, \"9\", 19, \"x\", \"\", 0)";

// The journal's records as "<recno><l|d live or deleted><v|b values or blank>;".
const char* kJournalSaetze =
    "cL := \"\", BUCH->(DBSETORDER(0), DBEVAL({|| cL := cL + LTRIM(STR(RECNO())) + IF(DELETED(), \"d\", \"l\") + "
    "IF(EMPTY(SOLL) .AND. BETRAG == 0, \"b\", \"v\") + \";\"})), cL";
// The live cross-reference lines as "account side record;".
const char* kQuerLebend =
    "cX := \"\", KTO_X->(DBSETORDER(0), DBEVAL({|| cX := cX + IF(DELETED(), \"\", TRIM(KONTONR) + S_H + "
    "LTRIM(STR(SATZNR)) + \";\")}), DBSETORDER(1)), cX";

std::string datei(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The second booking meets the credit account's totals row held by another
// handle after its debit and tax sides are posted: Esc, and the booking is
// reported as taken back and leaves nothing (its journal line blank and
// deleted, no cross-reference line of it, the totals as before); once the
// row is free the same booking goes through.
TEST_F(Sperre, EscOnAHeldTotalsRowTakesTheBookingBackWhole) {
  auto r = eval({"GuiTestClock(36000)", kBuchen, kBuchung, kSummen,
                 "DBUSEAREA(.T., , 'R:\\QX5\\FIRMA1\\202403\\QXKTOSUM.DBF', 'K2', .T.), "
                 "K2->(DBSETINDEX('R:\\QX5\\FIRMA1\\202403\\QXKTOSUM.NTX'), DBSETORDER(1), DBSEEK('2024031200   '), RLOCK())",
                 "GuiTestScript({27, 13}), DBSELECTAREA('BUCH'), " + std::string(kBuchung), "GuiTestLog()", kSummen,
                 kJournalSaetze, kQuerLebend, kLeereSaetze, kOrdnungen,
                 "K2->(DBUNLOCK()), DBSELECTAREA('BUCH'), " + std::string(kBuchung), kSummen, kJournalSaetze});
  ASSERT_EQ(r.size(), 15u) << output_;
  EXPECT_EQ(r[2], ".t.") << output_;
  const std::string vorher = r[3];
  EXPECT_EQ(vorher, "\"1200:0.00/119.00/1;1576:0.00/19.00/1;4200:119.00/0.00/1;\"");
  EXPECT_EQ(r[4], ".t.") << output_;
  EXPECT_EQ(r[5], ".f.") << output_;
  EXPECT_NE(r[6].find("Satzsperre nicht m"), std::string::npos) << r[6];
  EXPECT_NE(r[6].find("QxMsgBox: Datensatz gesperrt ! KTOSUM"), std::string::npos) << r[6];
  EXPECT_EQ(r[7], vorher);
  EXPECT_EQ(r[8], "\"1lv;2db;\"");
  EXPECT_EQ(r[9], "\"4200S1;1200H1;1576 1;\"") << "no line of the taken-back booking";
  EXPECT_EQ(r[10], "\"\"");
  EXPECT_EQ(ordnungenKurz(r[11]), "");
  EXPECT_EQ(r[12], ".t.") << output_;
  EXPECT_EQ(r[13], "\"1200:0.00/238.00/2;1576:0.00/38.00/2;4200:238.00/0.00/2;\"");
  EXPECT_EQ(r[14], "\"1lv;2db;3lv;\"");
  const std::string fehler = datei(path("QX5/FIRMA1/QXERROR.LOG"));
  EXPECT_NE(fehler.find("Die Buchung wurde zur\x81" "ckgenommen: Datensatz gesperrt ! KTOSUM"), std::string::npos)
      << fehler;
}

// The same booking taken back after Esc on the held row, killed before each
// write of the posting and of its take-back in turn; the next program opens
// the period and books the same line: the killed booking is whole (a kill
// before its take-back began, completed) or absent (taken back, also when
// the take-back itself was cut), never a totals row left raised by it.
// Each order holds every live record, no blank record lives, and the totals
// equal the journal (hledger).
TEST_F(Sperre, KilledWhileTakenBackTheBookingIsTakenBackWhole) {
  // (the tax on the debit side: a line that balances, for hledger)
  const std::string buchung = "cStSH := 'S', " + std::string(kBuchung);
  ASSERT_EQ(eval({kBuchen, buchung}).size(), 2u) << output_;
  // the run writes only the company's folder: that is put back before each trial
  std::filesystem::copy(path("QX5/FIRMA1"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> lauf = {
      "GuiTestClock(36000)", kBuchen,
      "DBUSEAREA(.T., , 'R:\\QX5\\FIRMA1\\202403\\QXKTOSUM.DBF', 'K2', .T.), "
      "K2->(DBSETINDEX('R:\\QX5\\FIRMA1\\202403\\QXKTOSUM.NTX'), DBSETORDER(1), DBSEEK('2024031200   '), RLOCK())",
      "GuiTestScript({27, 13}), DBSELECTAREA('BUCH'), " + buchung};
  auto summen = [](int n) {
    const std::string brutto = std::to_string(119 * n) + ".00", netto = std::to_string(100 * n) + ".00";
    const std::string st = std::to_string(19 * n) + ".00", k = std::to_string(n);
    return "\"1200:0.00/" + brutto + "/" + k + ";1576:" + st + "/0.00/" + k + ";4200:" + netto + "/0.00/" + k + ";\"";
  };
  int zurueck = 0, versuch = 0;
  const auto zuruecksetzen = [&] {
    std::filesystem::remove_all(path("QX5/FIRMA1"));
    std::filesystem::copy(path("VORLAGE"), path("QX5/FIRMA1"), std::filesystem::copy_options::recursive);
  };
  killVersucheMit("QX_TEST_KILL_AT_WRITE", zuruecksetzen, lauf, 400, [&] {
    ++versuch;
    auto c = eval({kBuchen, "DBSELECTAREA('BUCH'), " + buchung, kSummen, kOrdnungen, kLeereSaetze, kQuerLebend});
    EXPECT_EQ(c.size(), 6u) << output_;
    if (c.size() != 6u) return false;
    EXPECT_EQ(c[1], ".t.") << output_;
    EXPECT_EQ(ordnungenKurz(c[3]), "");
    EXPECT_EQ(c[4], "\"\"");
    const bool ganz = c[2] == summen(3);
    EXPECT_TRUE(ganz || c[2] == summen(2)) << c[2];
    if (!ganz) ++zurueck;
    // the totals are compared exactly above; the journal against them by
    // hledger after every take-back and every eighth whole booking
    if (hledgerDa() && (!ganz || versuch % 8 == 0)) {
      const std::string h = hledgerVergleich(path("QX5/FIRMA1").string(), "202403");
      EXPECT_EQ(h.substr(0, 3), "OK ") << h;
    }
    return ganz;
  });
  EXPECT_GT(zurueck, 3) << "kills inside the take-back";
}

// A mask's save (the cash register's new name, entered in its input box)
// on a record another handle holds: Esc, the name stays, the clerk is told;
// with the record free the same save writes it.
TEST_F(Sperre, EscOnAHeldRecordLeavesTheMasksSaveUnwritten) {
  auto r = eval({"GuiTestClock(36000)",
                 "DBCREATE('R:\\QX5\\TEMP\\KN.DBF', {{'NAME', 'C', 30, 0}}), DBUSEAREA(.T., , 'R:\\QX5\\TEMP\\KN.DBF', "
                 "'KN', .T.), KN->(DBAPPEND()), KN->NAME := 'Hauptkasse', KN->(DBUNLOCK()), "
                 "DBUSEAREA(.T., , 'R:\\QX5\\TEMP\\KN.DBF', 'KN2', .T.), KN2->(DBGOTO(1), RLOCK())",
                 "DBSELECTAREA('KN'), KN->(DBGOTO(1)), GuiTestScript({'Nebenkasse', 13, 27, 13}), KASSE_NameAendern()",
                 "GuiTestLog()", "KN->(DBRLOCKLIST())", "TRIM(KN->NAME)",
                 "KN2->(DBUNLOCK()), DBSELECTAREA('KN'), GuiTestScript({'Nebenkasse', 13}), KASSE_NameAendern()",
                 "TRIM(KN->NAME)"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[2], "1") << output_;
  EXPECT_NE(r[3].find("QxMsgBox: Datensatz gesperrt ! KN\""), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "{}");
  EXPECT_EQ(r[5], "\"Hauptkasse\"");
  EXPECT_EQ(r[7], "\"Nebenkasse\"") << output_;
}

// A run over the chart (the group lock written into every general-ledger
// account) meets one account another handle holds: Esc passes that one
// over, every other is done, and the count told is of the accounts changed.
TEST_F(Sperre, EscOnAHeldRecordPassesItOverInARun) {
  const char* offen = "nA := 0, KTO->(DBEVAL({|| nA := nA + 1}, {|| ART == 'S' .AND. !('9' $ GRP_SPERRE) .AND. "
                      "!('*' $ GRP_SPERRE)})), nA";
  auto r = eval({"GuiTestClock(36000)", offen,
                 "KTO->(DBSETORDER(1), DBSEEK('4200   ')), DBUSEAREA(.T., , 'R:\\QX5\\FIRMA1\\QXKTO.DBF', 'K2', .T.), "
                 "K2->(DBGOTO(KTO->(RECNO())), RLOCK())",
                 "GuiTestScript({27, 13, 13}), Sachsperre('9')", "GuiTestLog()",
                 "KTO->(DBSEEK('4200   ')), '9' $ KTO->GRP_SPERRE", offen});
  ASSERT_EQ(r.size(), 7u) << output_;
  const int vorher = std::stoi(r[1]);
  ASSERT_GT(vorher, 2) << output_;
  EXPECT_EQ(r[2], ".t.");
  EXPECT_NE(r[4].find("QxMsgBox: Datensatz gesperrt ! KTO\""), std::string::npos) << r[4];
  char gezaehlt[32];
  std::snprintf(gezaehlt, sizeof gezaehlt, "QxMsgBox: %10d ersetz !", vorher - 1);
  EXPECT_NE(r[4].find(gezaehlt), std::string::npos) << r[4];
  EXPECT_EQ(r[5], ".f.");
  EXPECT_EQ(r[6], "1") << "only the held account is left";
}

}  // namespace
}  // namespace qx::fibu::test
