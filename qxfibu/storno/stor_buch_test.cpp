// The removal of a reversed journal line: lines are posted through buchAdd
// on the demo company, marked in a marker table as the reversal form marks
// them and removed with STOR_BUCH.  Every totals row must then hold what it
// held before the posting (the roll-back takes off exactly what the posting
// added), no cross-reference line may remain, and the reversal log of the
// company folder must hold one line per removal in their order.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/lang/error.h"
#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/storno/storno.h"

namespace qx::fibu::test {
namespace {

// After every removal the totals of period 2024/03 must equal those
// hledger rebuilds from the journal lines that remain.
class StorBuch : public OhneBuchungen<FibuDemo> {
 protected:
  void hledgerPruefen() {
    if (!hledgerDa()) return;
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403");
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  }
};

// The posting variables and the marker table ZWIBUCH (the journal's structure).
const std::string kStorno = std::string(kBuchen) +
                            ", cp_fwr := 1, openTemp(\"ZWI\", \"ZWIBUCH\", \"BUCH\") <> \"\""
                            ", bMark := {|n| ZWIBUCH->(DBAPPEND()), ZWIBUCH->PERIODE := STR(n, 6), "
                            "ZWIBUCH->(DBUNLOCK()), ZWIBUCH->(RECNO())}";
// Every cross-reference line of a journal record n, as a count.
// The totals rows that hold anything, as kSummen writes them (a row made by
// a posting stays with zeros after its removal).
const char* kSummenNichtNull =
    "cS := \"\", KTOSUM->(DBGOTOP(), DBEVAL({|| cS := cS + TRIM(KONTONR) + \":\" + LTRIM(STR(SOLL, 14, 2)) + \"/\" + "
    "LTRIM(STR(HABEN, 14, 2)) + \"/\" + LTRIM(STR(BEW_ANZ)) + \";\"}, {|| SOLL <> 0 .OR. HABEN <> 0 .OR. BEW_ANZ <> "
    "0})), cS";
const char* kQuerVon = "nQ := 0, KTO_X->(DBEVAL({|| nQ := nQ + IF(SATZNR == n, 1, 0)})), nQ";

std::string lesen(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Fall {
  const char* name;
  const char* buchung;  // posts one line; BUCH stands on it afterwards
};

// Each case posts one line and removes it; the totals are what they were
// before the posting, the line's cross-reference lines are gone and its
// record is blank.
TEST_F(StorBuch, RemovalRestoresEveryTotalsRow) {
  const Fall faelle[] = {
      {"tax on the credit side", "cStSH := \"H\", buchAdd(\"AR\", \"10000\", \"8400\", 119, \"3\", 19, \"R\", \"\", 0)"},
      {"tax on the debit side", "cStSH := \"S\", buchAdd(\"ER\", \"4200\", \"70000\", 238, \"9\", 38, \"M\", \"\", 0)"},
      {"no tax", "cStSH := \" \", buchAdd(\"DZ\", \"1200\", \"10000\", 50.5, \"\", 0, \"Z\", \"\", 0)"},
      {"tax key, no tax amount", "cStSH := \"H\", buchAdd(\"AR\", \"10001\", \"8300\", 80, \"2\", 0, \"R\", \"\", 0)"},
      // foreign creditor in its own currency; the caller's cp_fwr 0 must
      // not keep the foreign totals from being rolled back
      {"foreign, cp_fwr 0",
       "cStSH := \"S\", cp_fwr := 0, buchAdd(\"ER\", \"3400\", \"70002\", 90, \"9\", 14.37, \"W\", \"USD\", 100)"},
  };
  const char* kFwSummen =
      "cF := \"\", KTOSUM->(DBEVAL({|| cF := cF + TRIM(KONTONR) + \":\" + LTRIM(STR(FW_SOLL, 14, 2)) + \"/\" + "
      "LTRIM(STR(FW_HABEN, 14, 2)) + \";\"}, {|| FW_SOLL <> 0 .OR. FW_HABEN <> 0})), cF";
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    auto r = eval({kStorno,
                   // an earlier line of the same accounts, which must stay posted
                   "cStSH := \" \", buchAdd(\"DZ\", \"1200\", \"10000\", 7, \"\", 0, \"alt\", \"\", 0)",
                   "buchAdd(\"ER\", \"4200\", \"70002\", 3, \"\", 0, \"alt\", \"USD\", 4)", kSummenNichtNull, kFwSummen,
                   "n := IF((" + std::string(f.buchung) + "), BUCH->(RECNO()), -1)", "EVAL(bMark, n) > 0", "STOR_BUCH()",
                   kSummenNichtNull, kFwSummen, kQuerVon, "BUCH->(DBGOTO(n), TRIM(SOLL) + TRIM(HABEN) + STR(BETRAG, 1))",
                   "ZWIBUCH->(DBGOTOP(), DELETED()) .AND. EMPTY(ZWIBUCH->PERIODE)", "ALIAS()"});
    ASSERT_EQ(r.size(), 14u) << output_;
    for (std::size_t i : {1u, 2u, 6u}) EXPECT_EQ(r[i], ".t.") << i << "\n" << output_;
    EXPECT_NE(r[5], "-1") << output_;
    EXPECT_EQ(r[7], "0") << output_;
    EXPECT_EQ(r[8], r[3]) << "totals after the removal\n" << output_;
    EXPECT_EQ(r[9], r[4]) << "foreign totals after the removal\n" << output_;
    EXPECT_EQ(r[10], "0") << "cross-reference lines left\n" << output_;
    EXPECT_EQ(r[11], "\"0\"") << output_;
    EXPECT_EQ(r[12], ".t.") << output_;
    EXPECT_EQ(r[13], "\"ZWIBUCH\"") << output_;
    hledgerPruefen();
  }
}

// The hand-derived values of one taxed line: the side that carries the tax
// loses the net amount, the other the gross, the tax account the tax; each
// loses one booking.  A row the removal has to create holds the negative.
TEST_F(StorBuch, TakesOffNetGrossAndTaxAndMakesAMissingRow) {
  auto r = eval({kStorno,
                 "cStSH := \"S\", buchAdd(\"ER\", \"4930\", \"70001\", 119, \"9\", 19, \"B\", \"\", 0), n := "
                 "BUCH->(RECNO())",
                 // a second posting of the same accounts, so the rows stay after the removal
                 "buchAdd(\"ER\", \"4930\", \"70001\", 238, \"9\", 38, \"B\", \"\", 0)", "EVAL(bMark, n) > 0",
                 "STOR_BUCH()", kSummen});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[4], "0") << output_;
  EXPECT_NE(r[5].find("1576:38.00/0.00/1;"), std::string::npos) << r[5];
  EXPECT_NE(r[5].find("4930:200.00/0.00/1;"), std::string::npos) << r[5];
  EXPECT_NE(r[5].find("70001:0.00/238.00/1;"), std::string::npos) << r[5];
  hledgerPruefen();
  r = eval({kStorno, "StorKonto(\"4900\", \"S\", 100, \"N\", 0)", kSummen});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  EXPECT_NE(r[2].find("4900:-100.00/0.00/-1;"), std::string::npos) << r[2];
}

// Two removals in one run: two log lines in the company folder, in order,
// each with the date, the clerk, the record number in five positions and
// the whole record; the journal keeps the other lines.
TEST_F(StorBuch, LogsEachRemovalInTheCompanyFolder) {
  auto r = eval({kStorno, "CP_DATUM := \"15.03.2024\", CP_SBNR := \"001\"",
                 "cStSH := \" \", buchAdd(\"DZ\", \"1200\", \"10000\", 11, \"\", 0, \"eins;zwei\", \"\", 0), n1 := "
                 "BUCH->(RECNO())",
                 "buchAdd(\"DZ\", \"1200\", \"10001\", 22, \"\", 0, \"bleibt\", \"\", 0)",
                 "buchAdd(\"DZ\", \"1200\", \"10002\", 33, \"\", 0, \"drei\", \"\", 0), n3 := BUCH->(RECNO())",
                 "EVAL(bMark, n1) + EVAL(bMark, n3) > 0",
                 "ZWIBUCH->(DBGOTOP()), STOR_BUCH(), ZWIBUCH->(DBGOTO(2)), STOR_BUCH()", kJournal});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[6], "0") << output_;
  EXPECT_NE(r[7].find("1200>10001 22.00"), std::string::npos) << r[7];
  EXPECT_EQ(r[7].find("10002"), std::string::npos) << r[7];
  const std::string log = lesen(path("QX5/FIRMA1/QXSTORNO.TXT"));
  const auto z1 = log.find("15.03.2024 001 L\x99SCH ");
  ASSERT_NE(z1, std::string::npos) << log;
  const auto z2 = log.find("15.03.2024 001 L\x99SCH ", z1 + 1);
  ASSERT_NE(z2, std::string::npos) << log;
  EXPECT_NE(log.find(";DZ;001;", z1), std::string::npos) << log;
  EXPECT_NE(log.find("eins,zwei", z1), std::string::npos) << log;
  EXPECT_LT(log.find(";11.00;", z1), z2) << log;
  EXPECT_NE(log.find(";33.00;", z2), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
  hledgerPruefen();
}

// A refused removal changes nothing: the totals, the journal and the marker
// row stay as they were.
// The log holds a booking text as it was: quotes of either kind (both in
// one text too) are neither escaped nor written as an expression; only
// the log's own separator becomes ",".
TEST_F(StorBuch, TheLogHoldsTheBookingTextAsItWas) {
  const struct {
    const char* ausdruck;  // the text as an expression
    const char* geloggt;   // as the log shows it
  } faelle[] = {
      {"'Er sagte \"ja\"'", "Er sagte \"ja\""},
      {"\"Hotel 'Post'\"", "Hotel 'Post'"},
      {"'Er sagte ' + CHR(34) + 'ja' + CHR(34) + \" und 'nein'\"", "Er sagte \"ja\" und 'nein'"},
      {"'Miete; Januar'", "Miete, Januar"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.geloggt);
    std::filesystem::remove(path("QX5/FIRMA1/QXSTORNO.TXT"));
    auto r = eval({kStorno,
                   "cStSH := ' ', n := IF(buchAdd('DZ', '1200', '10000', 5, '', 0, " + std::string(f.ausdruck) +
                       ", '', 0), BUCH->(RECNO()), -1)",
                   "EVAL(bMark, n) > 0", "STOR_BUCH()"});
    ASSERT_EQ(r.size(), 4u) << output_;
    ASSERT_EQ(r[3], "0") << output_;
    const std::string log = lesen(path("QX5/FIRMA1/QXSTORNO.TXT"));
    EXPECT_NE(log.find(std::string(";DZ;001;")), std::string::npos) << log;
    EXPECT_NE(log.find(std::string(";") + f.geloggt + ";"), std::string::npos) << log;
    EXPECT_EQ(log.find("CHR(34)"), std::string::npos) << log;
  }
}

TEST_F(StorBuch, RefusedRemovalChangesNothing) {
  struct Ablehnung {
    const char* name;
    const char* vorher;  // run after posting line n and marking it
  };
  const Ablehnung faelle[] = {
      {"asterisks in the marker", "ZWIBUCH->(RLOCK()), ZWIBUCH->PERIODE := \"******\", ZWIBUCH->(DBUNLOCK())"},
      {"a blank marker", "ZWIBUCH->(RLOCK()), ZWIBUCH->PERIODE := \"     \", ZWIBUCH->(DBUNLOCK())"},
      {"a record beyond the journal", "ZWIBUCH->(RLOCK()), ZWIBUCH->PERIODE := STR(n + 5, 6), ZWIBUCH->(DBUNLOCK())"},
      {"the log cannot be written", "QxIsDirCreate(cQXLaufwerk + cQXVerzeichniss + \"QXSTORNO.TXT\\\")"},
      {"the period locked since it was opened",
       "INFO->(DBSEEK(\"P0202403\"), RLOCK()), INFO->TEXT := \"J\", INFO->(DBUNLOCK())"},
  };
  for (const Ablehnung& f : faelle) {
    SCOPED_TRACE(f.name);
    auto r = eval({kStorno,
                   "cStSH := \"H\", n := IF(buchAdd(\"AR\", \"10000\", \"8400\", 119, \"3\", 19, \"R\", \"\", 0), "
                   "BUCH->(RECNO()), -1)",
                   "EVAL(bMark, n) > 0", kSummen, kJournal, f.vorher, "ZWIBUCH->(DBGOTOP()), STOR_BUCH()", kSummen,
                   kJournal, kQuerVon, "ZWIBUCH->(DELETED())"});
    ASSERT_EQ(r.size(), 11u) << output_;
    EXPECT_NE(r[1], "-1") << output_;
    EXPECT_EQ(r[6], "1") << output_;
    EXPECT_EQ(r[7], r[3]) << output_;
    EXPECT_EQ(r[8], r[4]) << output_;
    EXPECT_EQ(r[9], "3") << output_;
    EXPECT_EQ(r[10], ".f.") << output_;
    hledgerPruefen();
  }
}

// The deletion of a line's cross-reference lines meets one of them held by
// another handle (its first or its last): Esc, the clerk is told
// "Datensatz gesperrt ! KTO_X", and every line of it stays, with no lock
// left; once the line is free the same deletion takes them all.
TEST_F(StorBuch, CrossReferenceLinesBesideAHeldLineGoWholeOrNotAtAll) {
  const char* kLebend = "nQ := 0, KTO_X->(DBEVAL({|| nQ := nQ + IF(SATZNR == n .AND. !EMPTY(KONTONR), 1, 0)})), nQ";
  for (const char* welche : {"nErste", "nLetzte"}) {
    SCOPED_TRACE(welche);
    auto r = eval({"GuiTestClock(36000)", kStorno,
                   "cStSH := \"H\", n := IF(buchAdd(\"AR\", \"10000\", \"8400\", 119, \"3\", 19, \"R\", \"\", 0), "
                   "BUCH->(RECNO()), -1)",
                   "nErste := 0, nLetzte := 0, KTO_X->(DBSETORDER(0), DBEVAL({|| nErste := IF(nErste == 0, RECNO(), "
                   "nErste), nLetzte := RECNO()}, {|| SATZNR == n}), DBSETORDER(1)), nLetzte - nErste",
                   "DBUSEAREA(.T., , 'R:\\QX5\\FIRMA1\\202403\\QXKTO_X.DBF', 'X2', .T.), X2->(DBGOTO(" +
                       std::string(welche) + "), RLOCK())",
                   "GuiTestScript({27, 13}), BUCH->(DBGOTO(n)), DBSELECTAREA('BUCH'), LoeschKTO_x()", "GuiTestLog()",
                   kLebend, "KTO_X->(DBRLOCKLIST())",
                   "X2->(DBUNLOCK()), BUCH->(DBGOTO(n)), DBSELECTAREA('BUCH'), LoeschKTO_x()", kLebend});
    ASSERT_EQ(r.size(), 11u) << output_;
    ASSERT_NE(r[2], "-1") << output_;
    EXPECT_EQ(r[3], "2") << "three lines, the last two records after the first";
    EXPECT_EQ(r[4], ".t.") << output_;
    EXPECT_NE(r[5].find("Datensatz gesperrt ! KTO_X"), std::string::npos) << r[5];
    EXPECT_NE(r[6].find("QxMsgBox: Datensatz gesperrt ! KTO_X"), std::string::npos) << r[6];
    EXPECT_EQ(r[7], "3") << "nothing of the deletion written";
    EXPECT_EQ(r[8], "{}") << "no lock kept";
    EXPECT_EQ(r[9], "0") << output_;
    EXPECT_EQ(r[10], "0") << output_;
  }
}

// Two marker rows naming one line (two clerks' runs): the second finds the
// line removed and rolls nothing back a second time.
TEST_F(StorBuch, ALineIsRolledBackOnlyOnce) {
  auto r = eval({kStorno, kSummenNichtNull,
                 "cStSH := \"H\", buchAdd(\"AR\", \"10000\", \"8400\", 119, \"3\", 19, \"R\", \"\", 0), n := "
                 "BUCH->(RECNO())",
                 "EVAL(bMark, n) + EVAL(bMark, n) > 0",
                 "ZWIBUCH->(DBGOTOP()), STOR_BUCH()", "ZWIBUCH->(DBGOTO(2)), STOR_BUCH()", kSummenNichtNull});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[4], "0") << output_;
  EXPECT_EQ(r[5], "1") << output_;
  EXPECT_EQ(r[6], r[1]) << output_;
  hledgerPruefen();
}

// Record-number texts: a number too wide for its positions raises the
// width error; a marker of asterisks or other non-digits names no record.
TEST(StorBuchNummer, WidthsAndMarkers) {
  EXPECT_EQ(storno::satzText(99999, 5, "T"), "99999");
  EXPECT_EQ(storno::satzText(12, 7, "T"), "     12");
  EXPECT_THROW(storno::satzText(100000, 5, "T"), lang::RuntimeError);
  EXPECT_THROW(storno::satzText(1000000, 6, "T"), lang::RuntimeError);
  EXPECT_EQ(storno::satzText(999999, 6, "T"), "999999");
  const std::pair<const char*, std::uint64_t> marker[] = {
      {"    12", 12}, {"******", 0}, {"      ", 0}, {" 1 2  ", 0}, {"-3", 0}, {"000007", 7}};
  for (const auto& [text, n] : marker) EXPECT_EQ(storno::satzNummer(text), n) << text;
}

}  // namespace
}  // namespace qx::fibu::test
