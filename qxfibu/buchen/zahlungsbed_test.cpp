// Payment terms of open items on the demo's codes and some of their own:
// standard and special terms across month ends, year ends and leap days,
// value dates, manual codes, and the dates of three years checked against
// Python's calendar.
#include <fstream>

#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using Zahlungsbed = FibuDemo;

// Special terms of the test: code, TEXT2 (net days at 12-14), TEXT4, TEXT5.
const char* kKodes =
    "AEVAL({{\"S31\", \"  0.00   0  30\", \"0131311311\", \" 2.00 2.00\"}, {\"S00\", \"  0.00   0  30\", "
    "\"0131250101\", \" 0.00 0.00\"}, {\"SN0\", \"  0.00   0   0\", \"0115250100\", \" 2.00 0.00\"}, {\"S04\", "
    "\"  0.00   0  30\", \"0131154154\", \" 1.00 1.00\"}}, {|a| INFO->(DBAPPEND()), INFO->ART := \"ZK\", INFO->KEY1 := "
    "a[1], INFO->KEY2 := \"Sonder\", INFO->TEXT2 := a[2], INFO->TEXT4 := a[3], INFO->TEXT5 := a[4], INFO->(DBUNLOCK())})";

// A new item with code, date, value date and (manual) percent and days,
// its terms computed; the answer "percent|days|discount date|due date|discount".
std::string fall(const char* kode, const char* datum, const char* valuta = "", const char* proz = "0",
                 const char* tage = "0") {
  return std::string("RECH->(DBAPPEND()), RECH->ART := \"D\", RECH->FART := \"R\", RECH->BETRAG := 1000, "
                     "RECH->ZKODE := \"") +
         kode + "\", RECH->DATUM := \"" + datum + "\", RECH->VALUTA := \"" + valuta + "\", RECH->SK_PROZ := " + proz +
         ", RECH->SK_TAGE := " + tage +
         ", RECH->FRIST := \"20991231\", DBSELECTAREA(\"RECH\"), cX := STR(DefZkode(), 1) + \"|\" + LTRIM(STR(RECH->SK_PROZ, 6, "
         "2)) + \"|\" + LTRIM(STR(RECH->SK_TAGE)) + \"|\" + RECH->SK_DAT + \"|\" + RECH->FRIST + \"|\" + "
         "LTRIM(STR(RECH->SK_BETRAG, 14, 2)), RECH->(DBUNLOCK()), cX";
}

TEST_F(Zahlungsbed, TermsOfTheEdgeCases) {
  struct Fall {
    std::string text, ergebnis;
  };
  const Fall faelle[] = {
      {fall("Z10", "20240115"), "3|2.00|10|20240125|20240214|20.00"},
      {fall("Z10", "20240115", "20240201"), "3|2.00|10|20240211|20240302|20.00"},
      {fall("Z10", "20240115", "20240110"), "3|2.00|10|20240125|20240214|20.00"},
      {fall("N30", "20241215"), "3|0.00|0|        |20250114|0.00"},
      {fall("S01", "20240110"), "3|2.00|15|20240125|20240209|20.00"},
      {fall("S01", "20240120"), "3|3.00|21|20240210|20240219|30.00"},
      {fall("S31", "20240115"), "3|2.00|45|20240229|20240214|20.00"},
      {fall("S31", "20230115"), "3|2.00|44|20230228|20230214|20.00"},
      {fall("S31", "20240315"), "3|2.00|46|20240430|20240414|20.00"},
      {fall("S31", "20241215"), "3|2.00|47|20250131|20250114|20.00"},
      {fall("S00", "20240110"), "3|0.00|0|        |20240125|0.00"},
      {fall("SN0", "20240110"), "3|2.00|15|20240125|20240110|20.00"},
      {fall("S04", "20240101"), "3|1.00|135|20240515|20240131|10.00"},
      {fall("MB ", "20240301", "", "3", "14"), "3|3.00|14|20240315|20991231|30.00"},
      {fall("XYZ", "20240301"), "3|0.00|0|        |20240301|0.00"},
      {fall("Z1", "20240301"), "3|0.00|0|        |20240301|0.00"},
  };
  std::vector<std::string> texte = {kKodes};
  for (const Fall& f : faelle) texte.push_back(f.text);
  // the discount period from the value date when the company says so
  texte.push_back("aSysDatDBI := {}, INISet(aSysDatDBI, \"BUCH\", \"SKONTO-VALUTA\", \"J\"), " +
                  fall("Z10", "20240115", "20240110"));
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], "\"" + faelle[i].ergebnis + "\"") << faelle[i].text;
  EXPECT_EQ(r.back(), "\"3|2.00|10|20240120|20240214|20.00\"");
}

TEST_F(Zahlungsbed, TheFieldCheckOfTheCode) {
  const std::string neu = "RECH->(DBAPPEND()), RECH->DATUM := \"20240115\", RECH->BETRAG := 100, DBSELECTAREA(\"RECH\")";
  auto r = eval({neu, "RECH->ZKODE := \"Z10\", n_lkey := 13, NR_ZKODE()", "RECH->SK_DAT",
                 "RECH->ZKODE := \"Z10\", n_lkey := 5, NR_ZKODE()", "RECH->ZKODE := \"M  \", n_lkey := 13, NR_ZKODE()",
                 "RECH->ZKODE := \"Q9 \", n_lkey := 13, NR_ZKODE()", "RECH->ZKODE := \"Z1 \", n_lkey := 13, NR_ZKODE()",
                 "RECH->ST_SCHL := \"   \", n_lkey := 13, GET_STEUER()", "RECH->ST_SCHL := \"3\", GET_STEUER()"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[1], "9");
  EXPECT_EQ(r[2], "\"20240125\"");
  EXPECT_EQ(r[3], "3");
  EXPECT_EQ(r[4], "3");
  EXPECT_EQ(r[5], "1");
  EXPECT_EQ(r[6], "1");
  EXPECT_EQ(r[7], "1");
  EXPECT_EQ(r[8], "0");
}

// The value date typed in the mask "FI RECH VALUTA" (GET_VALUTA, F7 on the
// form's value date): stored and the terms computed from it; Esc keeps the
// item's value date, the terms computed again all the same.
TEST_F(Zahlungsbed, TheValueDateThroughItsMask) {
  const std::string neu = "RECH->(DBAPPEND()), RECH->ZKODE := \"Z10\", RECH->DATUM := \"20240115\", RECH->BETRAG := 100, "
                          "RECH->(DBUNLOCK()), DBSELECTAREA(\"RECH\")";
  const std::string zeige = "LTRIM(STR(nR)) + '|' + RECH->VALUTA + '|' + RECH->SK_DAT + '|' + RECH->FRIST + '|' + "
                            "LTRIM(STR(n_lkey)) + '|' + IF(RECH->(DBRLOCK()), 'frei', 'gesperrt')";
  auto r = eval({neu, "GuiTestScript({\"20240201\", 65657}), nR := GET_VALUTA(), RECH->(DBUNLOCK()), " + zeige,
                 "GuiTestScript({27}), nR := GET_VALUTA(), RECH->(DBUNLOCK()), " + zeige});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"3|20240201|20240211|20240302|0|frei\"") << output_;
  EXPECT_EQ(r[2], "\"3|20240201|20240211|20240302|0|frei\"") << output_;
  auto e = eval({neu, "GuiTestScript({27}), nR := GET_VALUTA(), RECH->(DBUNLOCK()), " + zeige});
  ASSERT_EQ(e.size(), 2u) << output_;
  EXPECT_EQ(e[1], "\"3|        |20240125|20240214|0|frei\"") << output_;
}

// Every day of 2023 to 2025 under 2 % in 10 days / net 30 and under the
// special terms "day 31 of the next month": the dates against Python's
// calendar and datetime.
TEST_F(Zahlungsbed, DatesOfThreeYearsAgreeWithPythonsCalendar) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  auto r = eval({kKodes,
                 "cL := \"\", AEVAL(ARRAY(1096), {|x, i| RECH->(DBAPPEND()), RECH->BETRAG := 100, RECH->DATUM := "
                 "DTOS(STOD(\"20230101\") + i - 1), AEVAL({\"Z10\", \"S31\"}, {|k| RECH->ZKODE := k, "
                 "DBSELECTAREA(\"RECH\"), DefZkode(), cL := cL + RECH->(DATUM + k + SK_DAT + FRIST + STR(SK_TAGE, 3)) + "
                 "\";\"}), RECH->(DBUNLOCK())}), strfile(cL, \"R:\\QX5\\TEMP\\TERMINE.TXT\")"});
  ASSERT_EQ(r.size(), 2u) << output_;
  const char* py = R"PY(
import calendar, datetime, sys
def d(s): return datetime.date(int(s[:4]), int(s[4:6]), int(s[6:8]))
def t(x): return x.strftime('%Y%m%d')
n, bad = 0, []
for z in open(sys.argv[1], encoding='cp850').read().strip(';').split(';'):
    dat, kode, skdat, frist, tage = z[:8], z[8:11], z[11:19], z[19:27], int(z[27:30])
    a = d(dat)
    if kode == 'Z10':
        want = (t(a + datetime.timedelta(10)), t(a + datetime.timedelta(30)), 10)
    else:
        y, m = (a.year + 1, 1) if a.month == 12 else (a.year, a.month + 1)
        s = datetime.date(y, m, min(31, calendar.monthrange(y, m)[1]))
        want = (t(s), t(a + datetime.timedelta(30)), (s - a).days)
    n += 1
    if (skdat, frist, tage) != want: bad.append(z)
print('OK %d' % n if not bad else 'BAD ' + ' '.join(bad[:5]))
)PY";
  os::test::TempDir t;
  { std::ofstream(t.path() + "/pruef.py") << py; }
  std::string out;
  ASSERT_EQ(os::test::runProgram({"/usr/bin/python3", t.path() + "/pruef.py", path("QX5/TEMP/TERMINE.TXT").string()}, out),
            0)
      << out;
  EXPECT_EQ(out, "OK 2192\n");
}

}  // namespace
}  // namespace qx::fibu::test
