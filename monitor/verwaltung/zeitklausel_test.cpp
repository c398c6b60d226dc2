// The time clauses: the check, the clock-time helpers and the picker's
// reading and building of a clause.
#include "monitor/verwaltung/zeitklausel.h"

#include <gtest/gtest.h>

#include "basics/function/ini/ini.h"
#include "monitor/kern/monitor_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::monitor::test {
namespace {

// Each row goes through the check with the same plans file. The refused rows mostly differ from an
// accepted one by a single character or separator, which pins down how strict the parser is.
TEST(Zeitklausel, TheCheckAcceptsTheFormsAndOneCommaOrBlankBetweenDayItems) {
  // The section names are the plan names; what stands inside a section plays no part in the check.
  // The row "plan-nacht" passes because the clause is upper-cased before the comparison.
  const Value plaene = INIRead("[PLAN-NACHT]\r\nMONTAG={}\r\n[DEFAULT]\r\n");
  struct Fall {
    const char* klausel;
    bool gueltig;
  };
  for (const Fall& f : {Fall{"", true}, {"   ", true}, {"15 MIN", true}, {"15", true}, {" MIN", true}, {"08:30", true},
                        {"08:30 TG=MO", true}, {"TG=SA", true}, {"NO-TAG=SA,NO-TAG=SO", true},
                        {"15 MIN TG=MO,NO-TAG=DI", true}, {"plan-nacht", true}, {"08:30 tg=mo", true},
                        // what the picker builds: blanks between the items
                        {"08:30 TG=MO TG=DI", true}, {"15 MIN NO-TAG=SA NO-TAG=SO", true}, {"99:99", true},
                        {"START", false}, {"MIN", false}, {"15MIN", false}, {"8:30", false}, {"08.30", false},
                        {"TG=XX", false}, {"08:30 TG=MO  TG=DI", false}, {"08:30 TG=MO, TG=DI", false},
                        {"08:30 TG=MO,,TG=DI", false}, {"08:30 TG=MO TG=", false}, {"PLAN-UNBEKANNT", false},
                        {"PLAN-NACHT TG=MO", false}, {"08:30 X", false}, {"15 MIN TG=MOX", false}})
    EXPECT_EQ(zeitklausel::gueltig(f.klausel, plaene), f.gueltig) << '"' << f.klausel << '"';
  // Without an array there are no plans, so a clause accepted above is now refused.
  EXPECT_FALSE(zeitklausel::gueltig("PLAN-NACHT", Value()));
}

TEST(Zeitklausel, ClockTimesAndTheirDifferenceWrapAt24Hours) {
  // "ab:cd" passes because characters that are no digits read as 0; only the colon and the upper
  // limits are tested.
  for (const char* z : {"23:59", "00:00:00", "07:15:30", "ab:cd"}) EXPECT_TRUE(zeitklausel::istUhrZeit(z)) << z;
  // "12:30-15" is eight characters long, so its sixth character must be a colon too.
  for (const char* z : {"24:00", "12-30", "12:60", "12:30-15", "99:99", "12:30:60"})
    EXPECT_FALSE(zeitklausel::istUhrZeit(z)) << z;
  struct Fall {
    const char* zeit;
    double minuten;
    const char* ergebnis;
  };
  // Positive minutes go back, negative ones forward. The large values cross more than one
  // midnight: 01:00 less 1500 minutes is 3600 - 90000 = -86400 seconds, exactly one day, hence
  // 00:00:00. 22:00 plus 3000 minutes is 259200 seconds, three full days.
  for (const Fall& f : {Fall{"00:10", 20, "23:50:00"}, {"12:00", 30, "11:30:00"}, {"23:50", -20, "00:10:00"},
                        {"12:00", -30, "12:30:00"}, {"12:00:15", 0, "12:00:15"}, {"01:00", 1500, "00:00:00"}, {"01:00", 120, "23:00:00"},
                        {"22:00", -3000, "00:00:00"}})
    EXPECT_EQ(zeitklausel::timeDiv(f.zeit, f.minuten), f.ergebnis) << f.zeit << " " << f.minuten;
}

TEST(Zeitklausel, ThePickerReadsAClauseAndBuildsItAgain) {
  // Shows the seven ticks as one text from Monday to Sunday, so a failure tells at a glance which
  // day is wrong.
  const auto tage = [](const zeitklausel::Wahl& w) {
    std::string t;
    for (bool b : w.tage) t += b ? 'x' : '-';
    return t;
  };
  zeitklausel::Wahl w = zeitklausel::lesen("08:30 NO-TAG=SA NO-TAG=SO", "10:11:12");
  EXPECT_EQ(w.art, "SPEZ");
  EXPECT_EQ(w.spezifisch, "08:30");
  EXPECT_EQ(tage(w), "xxxxx--");
  EXPECT_EQ(zeitklausel::bauen(w), "08:30 NO-TAG=SA NO-TAG=SO");
  // The lower-case unit comes back in capitals. As the clause holds no clock time, the SPEZ field
  // takes hours and minutes from the second argument.
  w = zeitklausel::lesen("15 min TG=MO TG=MI", "10:11:12");
  EXPECT_EQ(w.art, "15 MIN");
  EXPECT_EQ(w.spezifisch, "10:11");
  EXPECT_EQ(tage(w), "x-x----");
  EXPECT_EQ(zeitklausel::bauen(w), "15 MIN TG=MO TG=MI");
  w = zeitklausel::lesen("", "10:11:12");
  EXPECT_EQ(w.art, "START");
  EXPECT_EQ(tage(w), "xxxxxxx");
  EXPECT_EQ(zeitklausel::bauen(w), "");
  // The trailing blanks are cut, but the mixed case of the name survives reading and building.
  w = zeitklausel::lesen("PLAN-Nacht  ", "10:11:12");
  EXPECT_EQ(w.art, "PLAN");
  EXPECT_EQ(w.plan, "Nacht");
  // With only Monday ticked, any other kind of clause would get " TG=MO" appended.
  w.tage = {true, false, false, false, false, false, false};
  EXPECT_EQ(zeitklausel::bauen(w), "PLAN-Nacht");  // no day items with a plan
  // 4 or more days ticked: the others as NO-TAG, else the ticked as TG.
  struct Fall {
    std::array<bool, 7> tage;
    const char* klausel;
  };
  // The first two rows sit on either side of the switch between the two notations: four ticked
  // days list the three others, three list themselves. The rows with no day and with every day
  // give the same bare interval.
  for (const Fall& f : {Fall{{true, true, true, true, false, false, false}, "30 NO-TAG=FR NO-TAG=SA NO-TAG=SO"},
                        {{true, true, true, false, false, false, false}, "30 TG=MO TG=DI TG=MI"},
                        {{false, false, false, false, false, false, false}, "30"},
                        {{true, true, true, true, true, true, true}, "30"},
                        {{false, false, false, false, false, true, true}, "30 TG=SA TG=SO"}}) {
    zeitklausel::Wahl x;
    // A number without its unit is a valid interval, so the built clause can also go through the
    // check.
    x.art = "30";
    x.tage = f.tage;
    const std::string k = zeitklausel::bauen(x);
    EXPECT_EQ(k, f.klausel);
    // What the picker builds passes the check.
    EXPECT_TRUE(zeitklausel::gueltig(k, Value())) << k;
  }
}

TEST(Felder, ArrayLiteralsNamesAndTheSocketPort) {
  // The first function quotes each line as text, the second leaves the lines bare, so they arrive
  // as numbers. They also differ on empty input: one empty text against an empty array. The marker
  // <CR> and a real line break both separate lines, even when mixed.
  EXPECT_EQ(lang::callFunction("QxMo_MLE2ArrayString", {Value("A<CR>B")}).text(), "{\"A\",\"B\"}");
  EXPECT_EQ(lang::callFunction("QxMo_MLE2ArrayString", {Value("")}).text(), "{\"\"}");
  EXPECT_EQ(lang::callFunction("QxMo_MLE2Array", {Value("1\r\n2")}).text(), "{1,2}");
  EXPECT_EQ(lang::callFunction("QxMo_MLE2Array", {Value("1<CR>2\r\n3")}).text(), "{1,2,3}");
  EXPECT_EQ(lang::callFunction("QxMo_MLE2Array", {Value("")}).text(), "{}");
  // One forbidden character anywhere is enough for a refusal. Hyphen, underscore, blank and the
  // empty name are accepted.
  for (const char* n : {"NACHT:1", "A/B", "A\\B", "A'B", "A\"B", "A<B", "A>B", "A;B", "A|B"})
    EXPECT_FALSE(lang::callFunction("QxMo_MaskenCheck", {Value(n)}).isTrue()) << n;
  for (const char* n : {"NACHT-1", "NACHT_1", "NACHT 1", ""})
    EXPECT_TRUE(lang::callFunction("QxMo_MaskenCheck", {Value(n)}).isTrue()) << n;
  // The function under test takes no arguments and reads these three variables instead. The scope
  // must be opened before they are declared, so that they end with this test.
  lang::PrivateScope scope;
  lang::declarePrivate("aSocketDBI", INIRead("[DEMO]\r\nPORTS={\"a:5001\",\"b:5002\"}\r\n"));
  // Lower case and trailing blanks still find the section DEMO.
  lang::declarePrivate("cEMSocket", Value("demo  "));
  // The number counts from 1, so 2 picks the second entry of PORTS.
  lang::declarePrivate("nEMAdresse", Value(2));
  EXPECT_EQ(lang::callFunction("QxMo_SocketPort", {}).text(), "b:5002");
  // These are the values just outside the two entries; both give an empty text, not an error.
  for (int n : {0, 3}) {
    lang::setVariable("nEMAdresse", Value(n));
    EXPECT_EQ(lang::callFunction("QxMo_SocketPort", {}).text(), "") << n;
  }
}

}  // namespace
}  // namespace qx::monitor::test
