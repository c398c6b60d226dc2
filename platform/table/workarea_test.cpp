// Work areas through the API and through expressions: fields, aliases,
// orders, seeks, filters, locks, phantom records, two processes.
#include "platform/table/workarea.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/record_block.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/bulk.h"
#include "platform/table/test_util.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;

Value ev(const std::string& text) { return lang::eval(text); }
std::string evText(const std::string& text) {
  Value v = ev(text);
  EXPECT_TRUE(v.isText()) << text;
  return v.isText() ? v.text() : std::string();
}
long long evNum(const std::string& text) {
  Value v = ev(text);
  EXPECT_TRUE(v.isNumber()) << text;
  return v.isNumber() ? v.asInt() : -1;
}
bool evBool(const std::string& text) {
  Value v = ev(text);
  EXPECT_TRUE(v.isLogical()) << text;
  return v.isLogical() && v.logical();
}

int genCodeOf(const std::string& text) {
  try {
    ev(text);
  } catch (const lang::RuntimeError& e) {
    return e.info()->genCode;
  }
  return 0;
}

TEST(IndexKeyBytesTest, NumbersAndDescendingTextsSortAsBytes) {
  const double sorted[] = {-12345.67, -100, -99.99, -1, -0.01, 0, 0.01, 1, 99.99, 12345.67};
  std::string prev;
  for (double v : sorted) {
    std::string k = indexKeyBytes(Value(v), 9, 2);
    EXPECT_EQ(k.size(), 9u);
    if (!prev.empty()) {
      EXPECT_LT(prev, k) << v;
    }
    prev = k;
  }
  EXPECT_EQ(indexKeyBytes(Value(1.5), 6, 2), "001.50");
  EXPECT_EQ(indexKeyBytes(Value::date(lang::julianFromYmd(2024, 2, 29)), 8, 0), "20240229");
  EXPECT_EQ(indexKeyBytes(Value("ab"), 4, 0), "ab  ");
  std::string a = descendValue(Value("Abc")).text(), b = descendValue(Value("Abd")).text();
  EXPECT_GT(a, b);
  EXPECT_EQ(descendValue(descendValue(Value("Abc"))).text(), "Abc");
  EXPECT_LT(indexKeyBytes(descendValue(Value(5)), 10, 0), indexKeyBytes(descendValue(Value(4)), 10, 0));
}

class WorkAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lang::threadSettings().deleted = false;
    lang::threadSettings().softSeek = false;
    lang::threadSettings().exclusive = false;
    lang::declarePublic("cDir", Value(dir.path("")));
  }
  void TearDown() override {
    closeAll();
    lang::threadSettings().deleted = false;
    lang::threadSettings().softSeek = false;
  }
  std::string p(const std::string& name) { return dir.path(name); }
  // KUNDEN with NAME C10, NR N6.2, DAT D, OK L, TEXT M and the given names.
  void makeKunden(const std::vector<std::string>& names, const std::string& file = "KUNDEN") {
    createTable(p(file), {{"NAME", 'C', 10, 0}, {"NR", 'N', 6, 2}, {"DAT", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"TEXT", 'M', 10, 0}});
    WorkArea* w = useArea(true, "", p(file), "", false);
    ASSERT_NE(w, nullptr);
    int i = 0;
    for (const auto& n : names) {
      ASSERT_TRUE(w->append());
      w->put("NAME", Value(n));
      w->put("NR", Value(static_cast<double>(++i) * 1.5));
      w->put("OK", Value(i % 2 == 0));
    }
    closeArea();
  }
  // KUNDEN of Bert, Anna, Carl and Dora opened alone with the index KKEY on
  // `key` and the file locked; nullptr where it cannot be opened or locked.
  WorkArea* kundenNach(const std::string& key) {
    closeAll();
    makeKunden({"Bert", "Anna", "Carl", "Dora"});
    WorkArea* w = useArea(true, "", p("KUNDEN"), "", true);
    if (!w) return nullptr;
    ev("ORDCREATE(cDir + 'KKEY', , '" + key + "')");
    return w->flock() ? w : nullptr;
  }
  std::vector<std::string> walk(bool forward = true) {
    std::vector<std::string> out;
    ev(forward ? "DBGOTOP()" : "DBGOBOTTOM()");
    while (!(forward ? evBool("EOF()") : evBool("BOF()"))) {
      std::string n = evText("NAME");
      while (!n.empty() && n.back() == ' ') n.pop_back();
      out.push_back(n);
      ev(forward ? "DBSKIP(1)" : "DBSKIP(-1)");
    }
    return out;
  }
  TempDir dir;
};

TEST_F(WorkAreaTest, ExpressionsReachFieldsOfCurrentAndAliasedAreas) {
  makeKunden({"Meier", "Abel"});
  makeKunden({"Zorn"}, "LIEF");
  ev("DBUSEAREA(.T., 'DBFNTX', cDir + 'KUNDEN')");
  EXPECT_EQ(evText("ALIAS()"), "KUNDEN");
  EXPECT_EQ(evText("NAME"), "Meier     ");
  ev("DBUSEAREA(.T., , cDir + 'LIEF', 'LF')");
  EXPECT_EQ(evNum("SELECT()"), 2);
  EXPECT_EQ(evText("NAME"), "Zorn      ");
  EXPECT_EQ(evText("KUNDEN->NAME"), "Meier     ");
  ev("KUNDEN->(DBSKIP())");
  EXPECT_EQ(evNum("KUNDEN->(RECNO())"), 2);
  EXPECT_EQ(evText("KUNDEN->NAME"), "Abel      ");
  EXPECT_EQ(evNum("SELECT()"), 2);  // the alias switch is undone
  EXPECT_EQ(evNum("SELECT('kunden')"), 1);
  EXPECT_EQ(evNum("SELECT('NOPE')"), 0);
  EXPECT_EQ(genCodeOf("NOPE->NAME"), lang::kGenNoAlias);
  // Assignment to a field needs the record lock in shared mode.
  EXPECT_EQ(genCodeOf("NAME := 'X'"), lang::kGenLock);
  EXPECT_TRUE(evBool("DBRLOCK()"));
  ev("NAME := 'Xaver'");
  EXPECT_EQ(evText("FIELDGET(1)"), "Xaver     ");
  ev("DBUNLOCK()");
  EXPECT_EQ(evNum("FIELDPOS('nr')"), 2);
  EXPECT_EQ(evText("FIELDNAME(3)"), "DAT");
  EXPECT_EQ(evNum("FCOUNT()"), 5);
  EXPECT_EQ(evText("DBSTRUCT()[2][2]"), "N");
  EXPECT_EQ(evNum("DBSTRUCT()[2][3]"), 6);
  ev("DBSELECTAREA('KUNDEN')");
  EXPECT_EQ(evNum("SELECT()"), 1);
  ev("DBCLOSEAREA()");
  EXPECT_FALSE(evBool("USED()"));
  EXPECT_EQ(evText("ALIAS(2)"), "LF");
  ev("DBCLOSEALL()");
  EXPECT_EQ(evText("ALIAS(2)"), "");
}

// Under the file lock a change that moves no key waits in memory: another
// alias of the table in this process sees it at once, the file has it by
// the lock's release, and a change that moves a key writes the waiting
// ones before itself; the records between them stay as they were.
TEST_F(WorkAreaTest, ChangesWaitingUnderTheFileLockAreSeenByAnotherAliasAndWrittenInTheirOrder) {
  makeKunden({"A", "B", "C", "D", "E", "F", "G", "H"});
  WorkArea* a = useArea(true, "", p("KUNDEN"), "A", true);
  ASSERT_NE(a, nullptr);
  a->orderCreate(p("KNAME"), "NAME", {}, false);
  WorkArea* b = useArea(true, "", p("KUNDEN"), "B", true);
  ASSERT_NE(b, nullptr);
  auto fileNr = [&](std::uint32_t n) {
    auto t = Table::open(p("KUNDEN.DBF"));
    return t->getField(t->record(n), 1).asDouble();
  };
  ASSERT_TRUE(a->flock());
  a->goTo(2);
  a->put("NR", Value(99.0));
  a->goTo(4);
  a->put("NR", Value(77.0));
  a->goTo(5);
  b->goTo(2);
  EXPECT_EQ(b->get("NR").asDouble(), 99.0);
  b->goTo(4);
  EXPECT_EQ(b->get("NR").asDouble(), 77.0);
  a->goTo(6);
  a->put("NR", Value(55.0));
  a->goTo(8);
  a->put("NR", Value(44.0));
  a->put("NAME", Value("Z"));  // a key moves: the waiting change of record 6 goes first
  a->goTo(1);
  EXPECT_EQ(fileNr(6), 55.0);
  EXPECT_EQ(fileNr(8), 44.0);
  a->put("NR", Value(11.0));
  a->goTo(3);
  a->unlock();
  const std::vector<double> want = {11.0, 99.0, 4.5, 77.0, 7.5, 55.0, 10.5, 44.0};
  for (std::uint32_t n = 1; n <= 8; ++n) EXPECT_EQ(fileNr(n), want[n - 1]) << n;
  a->setOrder(1);
  EXPECT_TRUE(a->seek(Value("Z")));
  EXPECT_EQ(a->recno(), 8u);
}

TEST_F(WorkAreaTest, SeekSkipWithOrderFilterAndDeletedSetting) {
  std::vector<std::string> names = {"Meier", "Abel", "Zorn", "Huber", "Klein", "Berg", "Mayer", "Adam"};
  makeKunden(names);
  ASSERT_NE(useArea(true, "", p("KUNDEN"), "", false), nullptr);
  ev("ORDCREATE(cDir + 'KUNAME', , 'UPPER(NAME)')");
  EXPECT_EQ(evNum("INDEXORD()"), 1);
  EXPECT_EQ(evText("INDEXKEY(0)"), "UPPER(NAME)");
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(walk(), sorted);
  std::vector<std::string> rsorted(sorted.rbegin(), sorted.rend());
  EXPECT_EQ(walk(false), rsorted);
  // Partial key, then skip through equal prefixes.
  EXPECT_TRUE(evBool("DBSEEK('MA')"));
  EXPECT_EQ(evText("TRIM(NAME)"), "Mayer");
  EXPECT_EQ(evNum("ORDKEYNO()"), 6);
  ev("DBSKIP()");
  EXPECT_EQ(evText("TRIM(NAME)"), "Meier");
  EXPECT_TRUE(evBool("DBSEEK('A', , .T.)"));  // the last of the A's
  EXPECT_EQ(evText("TRIM(NAME)"), "Adam");
  // Not found without soft seek: end of file.
  EXPECT_FALSE(evBool("DBSEEK('C')"));
  EXPECT_TRUE(evBool("EOF()"));
  EXPECT_FALSE(evBool("FOUND()"));
  // Skip back from the end, skip past the start.
  ev("DBSKIP(-1)");
  EXPECT_EQ(evText("TRIM(NAME)"), "Zorn");
  ev("DBGOTOP()");
  ev("DBSKIP(-1)");
  EXPECT_TRUE(evBool("BOF()"));
  EXPECT_EQ(evText("TRIM(NAME)"), "Abel");
  // Numbers beyond every record count go to the end, never around it.
  ev("DBGOTO(VAL('1000000000000000000000000000000'))");
  EXPECT_TRUE(evBool("EOF()"));
  ev("DBGOTOP()");
  ev("DBSKIP(VAL('1000000000000000000000000000000'))");
  EXPECT_TRUE(evBool("EOF()"));
  // A filter given as text is honoured by top, skip and seek.
  ev("DBSETFILTER({|| NR > 5}, 'NR > 5')");
  EXPECT_EQ(evText("DBFILTER()"), "NR > 5");
  EXPECT_EQ(walk(), (std::vector<std::string>{"Adam", "Berg", "Huber", "Klein", "Mayer"}));
  EXPECT_FALSE(evBool("DBSEEK('ABEL')"));
  ev("DBCLEARFILTER()");
  EXPECT_EQ(evText("DBFILTER()"), "");
  // Deleted records are hidden only while the setting says so.
  ASSERT_TRUE(evBool("DBSEEK('HUBER')"));
  ev("DBDELETE()");
  EXPECT_TRUE(evBool("DELETED()"));
  EXPECT_EQ(walk().size(), names.size());
  lang::threadSettings().deleted = true;
  EXPECT_FALSE(evBool("DBSEEK('HUBER')"));
  std::vector<std::string> live = sorted;
  live.erase(std::find(live.begin(), live.end(), "Huber"));
  EXPECT_EQ(walk(), live);
  // Record order with the deleted setting: record 4 (Huber) is skipped.
  ev("ORDSETFOCUS(0)");
  ev("DBGOTO(3)");
  ev("DBSKIP()");
  EXPECT_EQ(evNum("RECNO()"), 5);
  ev("DBSKIP(-1)");
  EXPECT_EQ(evNum("RECNO()"), 3);
  lang::threadSettings().deleted = false;
  ev("DBRECALL()");
  EXPECT_EQ(evNum("ORDKEYCOUNT(1)"), 8);
}

TEST_F(WorkAreaTest, SoftSeekSwitchedAroundOneSeek) {
  makeKunden({"Abel", "Meier", "Zorn"});
  WorkArea* w = useArea(true, "", p("KUNDEN"), "", false);
  w->orderCreate(p("KN"), "NAME", {}, false);
  EXPECT_FALSE(evBool("DBSEEK('Karl', .T.)"));
  EXPECT_FALSE(evBool("EOF()"));
  EXPECT_EQ(evText("TRIM(NAME)"), "Meier");
  EXPECT_FALSE(lang::threadSettings().softSeek);  // the setting is untouched
  EXPECT_FALSE(evBool("DBSEEK('Karl')"));
  EXPECT_TRUE(evBool("EOF()"));
  lang::threadSettings().softSeek = true;
  EXPECT_FALSE(evBool("DBSEEK('Karl')"));
  EXPECT_EQ(evText("TRIM(NAME)"), "Meier");
  EXPECT_FALSE(evBool("DBSEEK('Zz')"));  // past the last key: end of file even soft
  EXPECT_TRUE(evBool("EOF()"));
  EXPECT_FALSE(evBool("DBSEEK('Karl', .F.)"));
  EXPECT_TRUE(evBool("EOF()"));
}

TEST_F(WorkAreaTest, PhantomRecordIsNeverWritten) {
  makeKunden({"Abel", "Meier"});
  std::string before = testing::readFile(dir.native("KUNDEN.DBF"));
  WorkArea* w = useArea(true, "", p("KUNDEN"), "", false);
  ev("DBGOTO(99)");
  EXPECT_TRUE(evBool("EOF()"));
  EXPECT_EQ(evNum("RECNO()"), 3);
  EXPECT_EQ(evText("NAME"), std::string(10, ' '));
  EXPECT_FALSE(evBool("DBRLOCK()"));
  ev("FIELDPUT(1, 'Ghost')");
  EXPECT_EQ(evText("NAME"), std::string(10, ' '));
  ev("DBCOMMIT()");
  ev("DBSKIP(0)");
  w->flock();
  w->put(1, Value("Ghost"));
  closeAll();
  EXPECT_EQ(testing::readFile(dir.native("KUNDEN.DBF")), before);
}

TEST_F(WorkAreaTest, DescendingAndNumericOrders) {
  makeKunden({"Bert", "Anna", "Carl", "Dora"});
  WorkArea* w = useArea(true, "", p("KUNDEN"), "", false);
  ev("ORDCREATE(cDir + 'KDESC', , 'DESCEND(NAME)')");
  EXPECT_EQ(walk(), (std::vector<std::string>{"Dora", "Carl", "Bert", "Anna"}));
  EXPECT_TRUE(evBool("DBSEEK(DESCEND('Ca'))"));
  EXPECT_EQ(evText("TRIM(NAME)"), "Carl");
  // Negative numbers sort before positive ones.
  ASSERT_TRUE(w->flock());
  double vals[] = {-12.5, 3, -0.5, 100.25};
  int i = 0;
  ev("ORDSETFOCUS(0)");
  for (ev("DBGOTOP()"); !w->eof(); w->skip()) w->put("NR", Value(vals[i++]));
  w->unlock();
  ev("ORDCREATE(cDir + 'KNR', , 'NR')");
  EXPECT_EQ(walk(), (std::vector<std::string>{"Bert", "Carl", "Anna", "Dora"}));
  EXPECT_TRUE(evBool("DBSEEK(-0.5)"));
  EXPECT_EQ(evText("TRIM(NAME)"), "Carl");
  EXPECT_TRUE(evBool("DBSEEK(3)"));
  EXPECT_EQ(evText("TRIM(NAME)"), "Anna");
  EXPECT_EQ(evNum("ORDKEYNO()"), 3);
  // A changed key moves the record in every order of the list.
  ev("ORDLISTCLEAR()");
  ev("ORDLISTADD(cDir + 'KDESC')");
  ev("ORDLISTADD(cDir + 'KNR')");
  EXPECT_EQ(evNum("INDEXORD()"), 1);
  EXPECT_TRUE(evBool("DBSEEK(DESCEND('Anna'))"));
  ASSERT_TRUE(evBool("RLOCK()"));
  ev("FIELDPUT(1, 'Emil'), FIELDPUT(2, -20)");
  ev("DBUNLOCK()");
  EXPECT_EQ(walk(), (std::vector<std::string>{"Emil", "Dora", "Carl", "Bert"}));
  ev("ORDSETFOCUS('KNR')");
  EXPECT_EQ(walk(), (std::vector<std::string>{"Emil", "Bert", "Carl", "Dora"}));
  EXPECT_EQ(w->index(1)->check(), 4u);
  EXPECT_EQ(w->index(2)->check(), 4u);
}

// A key that names one character field is built from the field's bytes:
// the same order as the evaluated key, whatever the case and blanks of the
// text, and a variable of that name does not get in the way.
TEST_F(WorkAreaTest, KeyOfOneCharacterFieldOrdersAsItsEvaluation) {
  makeKunden({"bert", "Anna", "\x8Erger", "", "Anna", "carl", "Zora", "anna"});
  WorkArea* w = useArea(true, "", p("KUNDEN"), "", false);
  lang::declarePublic("NAME", Value("not the field"));
  auto recnos = [&] {
    std::vector<std::uint32_t> out;
    for (w->goTop(); !w->eof(); w->skip()) out.push_back(w->recno());
    return out;
  };
  ev("ORDCREATE(cDir + 'KEVAL', , 'NAME + \"\"')");
  const std::vector<std::uint32_t> evaluated = recnos();
  ASSERT_EQ(evaluated.size(), 8u);
  for (const char* text : {"NAME", " name ", "Name"}) {
    ev(std::string("ORDCREATE(cDir + 'KFIELD', , '") + text + "')");
    EXPECT_EQ(recnos(), evaluated) << text;
    EXPECT_EQ(evText("ORDKEY()"), text);
    EXPECT_EQ(w->index()->check(), 8u);
  }
  EXPECT_EQ(walk(), (std::vector<std::string>{"", "Anna", "Anna", "Zora", "anna", "bert", "carl", "\x8Erger"}));
  EXPECT_TRUE(evBool("DBSEEK('Zo')"));
  EXPECT_EQ(w->recno(), 7u);
  lang::releasePublic("NAME");
}

// A change that keeps the bytes of the fields a key is made of (character
// fields, numbers under STR with their width, dates under DTOS) leaves the
// record where it is in the index without working the key out; a change of
// one of them moves it, in every form of key, as a key evaluated anew
// would.  The index afterwards walks as one built from scratch.
TEST_F(WorkAreaTest, AChangeMovesTheKeyOnlyWhenAFieldItIsMadeOfChanges) {
  for (const char* key : {"NAME+STR(NR,8,2)", "STR( NR , 8 )+NAME", "DTOS(DAT)+NAME", "NAME+STR(NR*2,8)",
                          "UPPER(NAME)+STR(NR,8,2)", "NAME"}) {
    SCOPED_TRACE(key);
    WorkArea* w = kundenNach(key);
    ASSERT_NE(w, nullptr);
    auto at = [&](const char* name) {
      for (w->goTop(); !w->eof(); w->skip())
        if (evText("TRIM(NAME)") == name) return;
      FAIL() << name;
    };
    at("Anna");
    w->put("OK", Value(true));  // in no key
    at("Bert");
    w->put("NR", Value(-4.0));
    w->put("DAT", lang::Value::date(lang::julianFromYmd(2030, 1, 2)));
    at("Carl");
    w->put("NAME", Value("Aaron"));
    at("Dora");
    w->put("DAT", lang::Value::date(lang::julianFromYmd(1999, 5, 6)));
    w->put("OK", Value(false));
    w->goTop();
    w->unlock();
    // each record found under its key as it evaluates now
    for (std::uint32_t n = 1; n <= 4; ++n) {
      w->goTo(n);
      const std::string k = evText(key);
      EXPECT_TRUE(w->seek(Value(k)) && w->recno() == n) << n << " '" << k << "'";
    }
    const std::vector<std::string> kept = walk();
    EXPECT_EQ(w->index()->check(), 4u);
    ev(std::string("ORDCREATE(cDir + 'KNEU', , '") + key + "')");
    EXPECT_EQ(walk(), kept);
  }
}

// A record changed first in a field no key reads and then in one its key
// does, by each way of writing a field (a value, a text straight into the
// bytes, a number straight into the bytes), moves in the order: with a key
// of plain fields and with one read through a function the table cannot
// see into (FIELDGET), which is worked out and compared at every change.
TEST_F(WorkAreaTest, AKeyFieldWrittenAfterAnotherFieldStillMovesTheRecord) {
  enum Writer { kValue, kText, kNumber };
  for (Writer how : {kValue, kText, kNumber}) {
    // (the written field leads the key)
    const std::vector<const char*> keys =
        how == kNumber ? std::vector<const char*>{"STR(NR,8,2)+NAME", "STR(FIELDGET(2),8,2)+FIELDGET(1)"}
                       : std::vector<const char*>{"NAME+STR(NR,8,2)", "FIELDGET(1)+STR(FIELDGET(2),8,2)"};
    for (const char* key : keys) {
      SCOPED_TRACE(std::string(key) + " writer " + std::to_string(how));
      WorkArea* w = kundenNach(key);
      ASSERT_NE(w, nullptr);
      w->goTo(3);  // Carl, 4.50: third by name and by number
      w->put("OK", Value(true));  // in no key
      w->put("DAT", lang::Value::date(lang::julianFromYmd(2030, 1, 2)));
      if (how == kValue) w->put("NAME", Value("Aaron"));
      if (how == kText) w->putText(w->fieldPos("NAME"), "Aaron");
      if (how == kNumber) w->putNumber(w->fieldPos("NR"), 0.25, 2);
      w->goTop();
      w->unlock();
      EXPECT_EQ(w->recno(), 3u) << "the changed record leads the order";
      w->goTo(3);
      const std::string k = evText(key);
      EXPECT_TRUE(w->seek(Value(k)) && w->recno() == 3u) << "'" << k << "'";
      EXPECT_EQ(w->index()->check(), 4u);
      const std::vector<std::string> kept = walk();
      ev(std::string("ORDCREATE(cDir + 'KNEU', , '") + key + "')");
      EXPECT_EQ(walk(), kept);
    }
  }
}

// Changes waiting under the file lock in several rounds (each round
// written once it holds enough, its room serving the next one), a record
// changed twice in one round, and records between the changed ones: the
// file ends with every change, each record with its own.
TEST_F(WorkAreaTest, ManyRoundsOfWaitingChangesEachReachTheirRecord) {
  createTable(p("WEIT"), {{"NR", 'N', 8, 0}, {"TEXT", 'C', 240, 0}});
  WorkArea* w = useArea(true, "", p("WEIT"), "", true);
  ASSERT_NE(w, nullptr);
  constexpr std::uint32_t kRecords = 5000;
  ASSERT_TRUE(w->flock());
  for (std::uint32_t n = 1; n <= kRecords; ++n) {
    ASSERT_TRUE(w->append());
    w->put("NR", Value(static_cast<double>(n)));
    w->put("TEXT", Value("alt " + std::to_string(n)));
  }
  w->unlock();
  ASSERT_TRUE(w->flock());
  auto text = [](std::uint32_t n, int round) { return "neu " + std::to_string(round) + " " + std::to_string(n); };
  for (int round = 1; round <= 2; ++round)
    for (std::uint32_t n = round; n <= kRecords; n += 2 + round) {
      w->goTo(n);
      w->put("TEXT", Value(text(n, round)));
      if (n % 7 == 0) w->put("TEXT", Value(text(n, round) + "!"));  // (again before the move)
    }
  w->unlock();
  closeAll();
  auto t = Table::open(p("WEIT.DBF"));
  std::size_t checked = 0;
  for (std::uint32_t n = 1; n <= kRecords; ++n) {
    std::string want = "alt " + std::to_string(n);
    for (int round = 1; round <= 2; ++round)
      if (n >= static_cast<std::uint32_t>(round) && (n - round) % (2 + round) == 0)
        want = text(n, round) + (n % 7 == 0 ? "!" : "");
    std::string got = t->getField(t->record(n), 1).text();
    while (!got.empty() && got.back() == ' ') got.pop_back();
    EXPECT_EQ(got, want) << n;
    EXPECT_EQ(t->getField(t->record(n), 0).asDouble(), static_cast<double>(n));
    checked += got == want;
  }
  EXPECT_EQ(checked, kRecords);
}

// walkRecords stops on the records goTop() and skip(1) stop on, in their
// order, whether it goes by the cache (record order) or by skip (an index
// order, a filter), with SET DELETED either way; what the walk's code reads
// (the record's bytes and number, a field in an expression) is the record
// it stands on, and the area is at the end afterwards.
TEST_F(WorkAreaTest, WalkRecordsStopsWhereSkipStops) {
  makeKunden({"Otto", "Anna", "Zora", "Emil", "Ida", "Bert"});
  WorkArea* w = useArea(true, "", p("KUNDEN"), "", false);
  ASSERT_NE(w, nullptr);
  ev("ORDCREATE(cDir + 'KNAME', , 'NAME')");
  for (std::uint32_t n : {2u, 5u}) {
    w->goTo(n);
    w->deleteRecord();
  }
  struct Case {
    bool hideDeleted;
    int order;
    const char* filter;
  };
  const Case cases[] = {{false, 0, ""}, {true, 0, ""}, {true, 1, ""}, {false, 0, "NR > 3"}, {true, 1, "NR < 8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("deleted ") + (c.hideDeleted ? "hidden" : "shown") + ", order " +
                 std::to_string(c.order) + ", filter '" + c.filter + "'");
    lang::threadSettings().deleted = c.hideDeleted;
    w->setOrder(c.order);
    if (*c.filter) ev(std::string("DBSETFILTER({|| ") + c.filter + "}, '" + c.filter + "')");
    else w->clearFilter();
    std::vector<std::string> bySkip, byWalk;
    for (w->goTop(); !w->eof(); w->skip(1)) bySkip.push_back(std::to_string(w->recno()) + evText("NAME"));
    w->walkRecords([&] {
      const std::string bytes(w->recordBytes() + 1, 10);
      byWalk.push_back(std::to_string(w->exprRecno()) + bytes);
      EXPECT_EQ(evText("NAME"), bytes);
      EXPECT_EQ(evNum("RECNO()"), static_cast<long long>(w->exprRecno()));
    });
    EXPECT_EQ(byWalk, bySkip);
    EXPECT_TRUE(w->eof());
  }
  // Code that moves the area: the walk goes on from the record it left it on.
  lang::threadSettings().deleted = false;
  w->setOrder(0);
  w->clearFilter();
  std::vector<std::uint32_t> seen;
  w->walkRecords([&] {
    seen.push_back(w->exprRecno());
    if (w->exprRecno() == 2) w->goTo(4);
  });
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 5, 6}));
  EXPECT_TRUE(w->eof());
}

// putText and putNumber leave each field as put of the same text or
// number does: a character field cut or filled with blanks (its key moved
// in the order), a memo's text, a number at the field's width and places,
// and a field of another kind (or a number too wide) refused alike.
TEST_F(WorkAreaTest, PutTextAndPutNumberLeaveTheRecordAsPutOfTheValue) {
  makeKunden({"B1", "B2", "C1", "C2", "D1", "D2", "E1", "E2", "F1", "F2", "G1", "G2",
              "H1", "H2", "I1", "I2", "J1", "J2", "K1", "K2", "L1", "L2"});
  WorkArea* w = useArea(true, "", p("KUNDEN"), "", true);
  ASSERT_NE(w, nullptr);
  ev("ORDCREATE(cDir + 'KNAME', , 'NAME')");
  struct Case {
    const char* field;
    Value v;
    bool refused;
  };
  const Case cases[] = {{"NAME", Value("Zeno"), false},  {"NAME", Value("Abcdefghijklmnop"), false},
                        {"NAME", Value(""), false},      {"TEXT", Value("Notiz"), false},
                        {"NR", Value("12"), true},       {"DAT", Value("20240101"), true},
                        {"NR", Value(12.345), false},    {"NR", Value(-3.5), false},
                        {"NR", Value(0.0), false},       {"NR", Value(1234.5), true},
                        {"NAME", Value(7.0), true}};
  const auto errorOf = [](auto put) {
    try {
      put();
    } catch (const lang::RuntimeError& e) {
      return e.info()->genCode;
    }
    return 0;
  };
  std::uint32_t rec = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + (c.v.isText() ? c.v.text() : std::to_string(c.v.asDouble())));
    const int pos = w->fieldPos(c.field);
    w->goTo(++rec);
    ASSERT_TRUE(w->rlock());
    const int direct = errorOf([&] {
      if (c.v.isText()) w->putText(pos, c.v.text());
      else w->putNumber(pos, c.v.asDouble(), 2);
    });
    w->unlock();
    w->goTo(++rec);
    ASSERT_TRUE(w->rlock());
    const int byValue = errorOf([&] { w->put(pos, c.v.isText() ? c.v : lang::numberValue(c.v.asDouble(), 2)); });
    w->unlock();
    EXPECT_EQ(direct, byValue);
    EXPECT_EQ(direct != 0, c.refused);
    if (c.refused) continue;
    const Field& f = w->fields()[static_cast<std::size_t>(pos - 1)];
    w->goTo(rec - 1);
    const std::string mine(w->recordBytes() + f.offset, static_cast<std::size_t>(f.len));
    const std::string memo = evText("TEXT");
    w->goTo(rec);
    if (f.type != 'M') {
      EXPECT_EQ(mine, std::string(w->recordBytes() + f.offset, static_cast<std::size_t>(f.len)));
    }
    EXPECT_EQ(memo, evText("TEXT"));
  }
  w->goTo(1);
  EXPECT_EQ(evText("NAME"), "Zeno      ");
  w->goTo(3);
  EXPECT_EQ(evText("NAME"), "Abcdefghij");
  w->goTo(13);
  EXPECT_EQ(std::string(w->recordBytes() + 11, 6), " 12.35");
  // the order holds every record under its key as it is now
  EXPECT_EQ(w->index()->check(), 22u);
  EXPECT_TRUE(w->seek(Value("Zeno")));
  EXPECT_EQ(w->recno(), 1u);
  EXPECT_TRUE(w->seek(Value("Abcdefghij")));
  EXPECT_EQ(w->recno(), 3u);
  EXPECT_FALSE(w->seek(Value("B1")));
  // a record not locked refuses it as put does, the phantom record takes nothing
  w->goTo(8);
  EXPECT_EQ(errorOf([&] { w->putText(w->fieldPos("NAME"), "Hans"); }), lang::kGenLock);
  w->goTo(23);
  ASSERT_TRUE(w->eof());
  w->putText(w->fieldPos("NAME"), "Geist");
  w->putNumber(w->fieldPos("NR"), 5, 2);
  EXPECT_EQ(evNum("NR"), 0);
  EXPECT_EQ(evText("NAME"), std::string(10, ' '));
}

// An exclusive table holds appended records in memory for a while: when they
// cannot be written at close (here the file size limit), closing says so,
// and the table keeps the count of the records it has.
TEST_F(WorkAreaTest, ExclusiveAppendsThatCannotBeWrittenFailTheClose) {
  createTable(p("BIG"), {{"NAME", 'C', 100, 0}});
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    lim.rlim_cur = lim.rlim_max = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    int rc = 3;
    try {
      WorkArea* w = useArea(true, "", p("BIG"), "", false);
      for (int i = 0; i < 1000; ++i) {  // 100 KB of records, not written yet
        w->append();
        w->put(1, Value("x"));
      }
      rc = 1;
      closeArea();
      rc = 2;  // the failure went unreported
    } catch (const lang::RuntimeError&) {
      rc = rc == 1 ? 0 : 4;
    }
    ::_exit(rc);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  auto t = Table::open(p("BIG.DBF"));
  EXPECT_EQ(t->recCount(), 0u);
}

TEST_F(WorkAreaTest, AppendComesLockedAndLocksFollowTheRules) {
  makeKunden({"A", "B", "C"});
  WorkArea* a = useArea(true, "", p("KUNDEN"), "K1", true);
  WorkArea* b = useArea(true, "", p("KUNDEN"), "K2", true);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ev("DBSELECTAREA('K1')");
  EXPECT_TRUE(evBool("DBRLOCK(1)"));
  EXPECT_TRUE(evBool("DBRLOCK(2)"));
  EXPECT_TRUE(evBool("DBRLOCK(2)"));  // again: still ours
  EXPECT_EQ(evNum("LEN(DBRLOCKLIST())"), 2);
  EXPECT_FALSE(b->rlock(2));
  EXPECT_FALSE(b->flock());
  ev("DBRUNLOCK(2)");
  EXPECT_TRUE(b->rlock(2));
  EXPECT_FALSE(evBool("DBRLOCK(2)"));
  b->unlock();
  // DBRLOCK() without argument: the current record only.
  ev("DBGOTO(3)");
  EXPECT_TRUE(evBool("DBRLOCK()"));
  EXPECT_EQ(evNum("DBRLOCKLIST()[1]"), 3);
  EXPECT_EQ(evNum("LEN(DBRLOCKLIST())"), 1);
  // Append: the new record is locked, the others are released.
  ev("DBAPPEND()");
  EXPECT_FALSE(evBool("NETERR()"));
  EXPECT_EQ(evNum("RECNO()"), 4);
  EXPECT_EQ(evNum("LEN(DBRLOCKLIST())"), 1);
  EXPECT_EQ(evNum("DBRLOCKLIST()[1]"), 4);
  ev("FIELDPUT(1, 'D')");
  EXPECT_FALSE(b->rlock(4));
  // Under another handle's file lock an append fails with the network error.
  ev("DBUNLOCK()");
  ASSERT_TRUE(b->flock());
  ev("DBAPPEND()");
  EXPECT_TRUE(evBool("NETERR()"));
  b->unlock();
  b->goTo(4);
  EXPECT_EQ(b->get(1).text(), "D         ");
  // A change by the other handle shows after DBSKIP(0) on the record.
  ASSERT_TRUE(b->rlock());
  b->put(1, Value("E"));
  b->unlock();
  ev("DBGOTO(4), DBSKIP(0)");
  EXPECT_EQ(evText("TRIM(NAME)"), "E");
  // DBRLOCK() on an own record keeps it and drops the others.
  EXPECT_TRUE(evBool("DBRLOCK(1) .AND. DBRLOCK(4)"));
  EXPECT_TRUE(evBool("DBRLOCK()"));
  EXPECT_EQ(evNum("LEN(DBRLOCKLIST())"), 1);
  EXPECT_EQ(evNum("DBRLOCKLIST()[1]"), 4);
  EXPECT_TRUE(b->rlock(1));
  EXPECT_EQ(b->lastRec(), 4u);
}

TEST_F(WorkAreaTest, NetErrAfterOpenAgainstExclusiveHolder) {
  makeKunden({"A"});
  ASSERT_NE(useArea(true, "", p("KUNDEN"), "EX", false), nullptr);
  ev("DBUSEAREA(.T., , cDir + 'KUNDEN', 'SH', .T.)");
  EXPECT_TRUE(evBool("NETERR()"));
  EXPECT_FALSE(evBool("USED()"));
  // A missing file is an open error, not a network error.
  EXPECT_EQ(genCodeOf("DBUSEAREA(.T., , cDir + 'NOFILE')"), lang::kGenOpen);
  // An alias in use is refused.
  EXPECT_EQ(genCodeOf("DBUSEAREA(.T., , cDir + 'KUNDEN', 'EX')"), lang::kGenOpen);
  // The thread's exclusive setting is the default mode.
  closeAll();
  lang::threadSettings().exclusive = true;
  WorkArea* w = useArea(true, "", p("KUNDEN"));
  lang::threadSettings().exclusive = false;
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->shared());
  EXPECT_EQ(w->alias(), "KUNDEN");
}

TEST_F(WorkAreaTest, ZapAndPackNeedExclusiveUseAndRebuildIndexes) {
  makeKunden({"C", "A", "B", "D"});
  WorkArea* w = useArea(true, "", p("KUNDEN"), "", true);
  ev("ORDCREATE(cDir + 'KN', , 'NAME')");
  EXPECT_EQ(genCodeOf("__DBPACK()"), lang::kGenNotExclusive);
  closeAll();
  w = useArea(true, "", p("KUNDEN"), "", false);
  ev("ORDLISTADD(cDir + 'KN')");
  ev("DBSEEK('A'), DBDELETE(), DBSEEK('D'), DBDELETE()");
  ev("__DBPACK()");
  EXPECT_EQ(evNum("LASTREC()"), 2);
  EXPECT_EQ(walk(), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(w->index()->check(), 2u);
  ev("__DBZAP()");
  EXPECT_EQ(evNum("LASTREC()"), 0);
  EXPECT_TRUE(evBool("EOF() .AND. BOF()"));
  EXPECT_EQ(w->index()->check(), 0u);
}

TEST_F(WorkAreaTest, DbEvalScopesAndLocate) {
  makeKunden({"A", "B", "C", "D", "E", "F"});
  useArea(true, "", p("KUNDEN"), "", false);
  lang::declarePublic("nSum", Value(0));
  ev("DBEVAL({|| nSum := nSum + RECNO()})");
  EXPECT_EQ(evNum("nSum"), 21);
  ev("nSum := 0, DBEVAL({|| nSum := nSum + RECNO()}, {|| OK})");
  EXPECT_EQ(evNum("nSum"), 2 + 4 + 6);
  ev("nSum := 0, DBGOTO(2), DBEVAL({|| nSum := nSum + RECNO()}, , , 3)");
  EXPECT_EQ(evNum("nSum"), 2 + 3 + 4);
  ev("nSum := 0, DBGOTO(3), DBEVAL({|| nSum := nSum + RECNO()}, , {|| RECNO() < 5})");
  EXPECT_EQ(evNum("nSum"), 3 + 4);
  ev("nSum := 0, DBEVAL({|| nSum := nSum + RECNO()}, , , , 5)");
  EXPECT_EQ(evNum("nSum"), 5);
  ev("nSum := 0, DBGOTO(4), DBEVAL({|| nSum := nSum + RECNO()}, , , , , .T.)");
  EXPECT_EQ(evNum("nSum"), 4 + 5 + 6);
  ev("__DBLOCATE({|| OK})");
  EXPECT_TRUE(evBool("FOUND()"));
  EXPECT_EQ(evNum("RECNO()"), 2);
  ev("__DBCONTINUE()");
  EXPECT_EQ(evNum("RECNO()"), 4);
  ev("__DBCONTINUE(), __DBCONTINUE()");
  EXPECT_FALSE(evBool("FOUND()"));
  EXPECT_TRUE(evBool("EOF()"));
}

// How a number came out of a pass: type, integer or double (its exact
// bits), width and decimals; a text as it stands.
std::string described(const Value& v) {
  if (v.isNumber()) {
    char b[64];
    std::snprintf(b, sizeof b, "N %s %a %d.%d", v.isInteger() ? "int" : "dbl", v.asDouble(), v.width(), v.decimals());
    return b;
  }
  if (v.isText()) return "C '" + v.text() + "'";
  return std::string(1, lang::typeLetter(v.type()));
}

// DBEVAL runs the common shapes of its block (running sums and counts into
// a variable, alone or under a condition on fields) without calling it.
// Each shape leaves its variable exactly as the same block called through
// EVAL does (value, integer or double, width, decimals), for a private, a
// public, M->name and an enclosing block's parameter, over every scope,
// with deleted records hidden and under a filter; a wrong type stops both
// at the same record with the same error.  Calls, assignments to other
// things, macros, fields of another alias, parameters and lists are called.
TEST_F(WorkAreaTest, DbEvalRunsRunningSumsAsTheCalledBlock) {
  makeKunden({"Zorn"}, "LIEF");
  useArea(true, "", p("LIEF"), "KU", false);
  createTable(p("BUCH"), {{"BETRAG", 'N', 10, 2}, {"MENGE", 'N', 5, 0}, {"NAME", 'C', 8, 0}, {"OK", 'L', 1, 0}});
  WorkArea* w = useArea(true, "", p("BUCH"), "", false);
  const int area = currentAreaNumber();
  const struct {
    double betrag;
    int menge;
    const char* name;
    bool ok, gone;
  } rows[] = {{1.25, 3, "A", true, false},       {-0.1, -2, "B", false, false}, {0, 0, "", true, false},
              {1000000.07, 7, "C", true, true},  {0.3, 1, "B", false, false},   {99999.99, -9, "Dora", true, false},
              {0.01, 12, "A", false, true},      {-5.5, 4, "E", true, false}};
  for (const auto& r : rows) {
    ASSERT_TRUE(w->append());
    if (r.betrag != 0) w->put("BETRAG", Value(r.betrag));  // (else the blank field)
    w->put("MENGE", Value(static_cast<long long>(r.menge)));
    w->put("NAME", Value(r.name));
    w->put("OK", Value(r.ok));
    if (r.gone) ev("DBDELETE()");
  }
  w->commit();
  const struct {
    const char* block;
    bool direct;
  } shapes[] = {
      {"{|| nS += BETRAG}", true},  {"{|| nS -= BETRAG}", true},  {"{|| nS++}", true}, {"{|| ++nS}", true},
      {"{|| nS--}", true},          {"{|| --nS}", true},          {"{|| nS := nS + BETRAG}", true},
      {"{|| nS := nS - MENGE}", true}, {"{|| ns += MENGE}", true}, {"{|| nS += BETRAG * MENGE}", true},
      {"{|| nS += BETRAG / 3}", true}, {"{|| nS += MENGE * 2 + nK}", true}, {"{|| M->nS += BETRAG}", true},
      {"{|| M->nS := M->nS + MENGE}", true}, {"{|| IIF(OK, nS += BETRAG, NIL)}", true},
      {"{|| IF(BETRAG > 1 .AND. NAME != 'C', nS++, )}", true}, {"{|| IIF(NAME = 'B', nS := nS + 1, NIL)}", true},
      {"{|| nS += NAME}", true},  // a number and a text: the argument error at the first record
      {"{|| nS += ABS(BETRAG)}", false}, {"{|| nT := nS + BETRAG}", false}, {"{|| nS := nT + BETRAG}", false},
      {"{|| nS += &cFeld}", false},      {"{|| nS += KU->NR}", false},      {"{|| nS += BETRAG, nT++}", false},
      {"{|x| nS += BETRAG}", false},     {"{|| nS *= MENGE}", false},       {"{|| IIF(OK, nS++, nT++)}", false},
      {"{|| IIF(EMPTY(NAME), nS++, NIL)}", false}, {"{|| nS := nS + BETRAG + (nT := 1)}", false},
      {"{|| BETRAG += 1}", false},  // a field: never run here (it would write the table)
  };
  const char* scopes[] = {"", ", {|| OK}", ", , {|| MENGE > -5}", ", , , 2", ", , , , 3", ", , , , , .T."};
  const char* starts[] = {"0", "0.5", "-3", "''"};
  lang::declarePublic("nT", Value(0));
  lang::declarePublic("nK", Value(0.25));
  lang::declarePublic("cFeld", Value("BETRAG"));
  lang::declarePublic("bB", Value());
  // The pass, and what it left: the variable, the record, or the error.
  auto pass = [&](const std::string& text) {
    std::string out;
    try {
      ev(text);
      out = described(ev("nS"));
    } catch (const lang::RuntimeError& e) {
      out = "error " + std::to_string(e.info()->genCode) + " " + e.info()->description + " " +
            e.info()->operation + ", nS " + described(ev("nS"));
    }
    return out + " at " + std::to_string(evNum("RECNO()"));
  };
  int direct = 0, compared = 0;
  for (const bool privat : {false, true}) {
    std::optional<lang::PrivateScope> scope;
    if (privat) {
      scope.emplace();
      lang::declarePrivate("nS", Value(0));
    } else {
      lang::declarePublic("nS", Value(0));
    }
    for (const auto& shape : shapes) {
      EXPECT_EQ(lang::RecordBlock(ev(shape.block)).direct(), shape.direct) << shape.block;
      direct += shape.direct;
      if (std::string_view(shape.block).find("BETRAG +=") != std::string_view::npos) continue;
      for (const bool deleted : {false, true})
        for (const char* filter : {"NIL", "{|| NAME != 'B'}"})
          for (const char* s : scopes)
            for (const char* start : starts) {
              lang::threadSettings().deleted = deleted;
              const std::string setup =
                  std::string("DBSETFILTER(") + filter + "), nS := " + start + ", nT := 0, DBGOTO(2), ";
              const std::string fast = pass(setup + "DBEVAL(" + shape.block + s + ")");
              const std::string called =
                  pass(setup + "bB := " + shape.block + ", DBEVAL({|| EVAL(bB)}" + s + ")");
              EXPECT_EQ(fast, called) << shape.block << s << " from " << start << ", deleted " << deleted
                                      << ", filter " << filter << (privat ? ", private" : ", public");
              ++compared;
            }
    }
  }
  EXPECT_EQ(direct, 2 * 18);
  EXPECT_GT(compared, 2000);
  lang::threadSettings().deleted = false;
  ev("DBSETFILTER(NIL)");
  // A sum into the parameter of an enclosing block.
  EXPECT_EQ(described(ev("EVAL({|k| DBEVAL({|| k += BETRAG}), k}, 0.5)")),
            described(ev("EVAL({|k| DBEVAL({|| EVAL({|| k += BETRAG})}), k}, 0.5)")));
  EXPECT_EQ(described(ev("EVAL({|k| DBEVAL({|| k += BETRAG}), k}, 0.5)")), "N dbl 0x1.0c8dc851eb852p+20 13.2");
  // While the thread counts evaluation steps, each record is a step, as
  // each call of the block is.
  lang::declarePublic("nS", Value(0));
  lang::evalLimits().stepBudget = 4;
  EXPECT_EQ(genCodeOf("DBEVAL({|| nS++})"), lang::kGenLimit);
  lang::evalLimits().stepBudget = -1;
  EXPECT_EQ(evNum("nS"), 4 - 1);  // (DBEVAL itself was the first step)
  EXPECT_EQ(currentAreaNumber(), area);
}

// A pass of a running sum reads the records after the first one as the
// table's cache holds them: another alias of the table in this process
// that changed a record and appended one since the last pass is seen, a
// deleted record in the middle is passed by when deleted ones are hidden,
// and an error at a later record stops the pass there, with the sum and
// the record the called block leaves.
TEST_F(WorkAreaTest, DbEvalOnTheCachedRecordsSeesOtherAliasesAndStopsAtAnError) {
  createTable(p("POS"), {{"BETRAG", 'N', 10, 2}, {"MENGE", 'N', 5, 0}});
  WorkArea* a = useArea(true, "", p("POS"), "P1", true);
  ASSERT_NE(a, nullptr);
  const double betrag[] = {1.5, 2.25, 3, 4.75, 5, 6.5, 7};
  const int menge[] = {1, 2, 4, 0, 5, 2, 1};
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(a->append());
    a->put("BETRAG", Value(betrag[i]));
    a->put("MENGE", Value(static_cast<long long>(menge[i])));
  }
  a->unlock();
  a->commit();
  lang::declarePublic("nS", Value(0));
  lang::declarePublic("bB", Value());
  ev("DBSELECTAREA('P1')");
  EXPECT_EQ(ev("nS := 0, DBEVAL({|| nS += BETRAG}), nS").asDouble(), 30.0);
  WorkArea* b = useArea(true, "", p("POS"), "P2", true);
  ASSERT_NE(b, nullptr);
  b->goTo(3);
  ASSERT_TRUE(b->rlock());
  b->put("BETRAG", Value(103.0));
  ASSERT_TRUE(b->append());
  b->put("BETRAG", Value(0.5));
  b->unlock();
  ev("DBSELECTAREA('P1')");
  EXPECT_EQ(ev("nS := 0, DBEVAL({|| nS += BETRAG}), nS").asDouble(), 130.5);
  ev("DBGOTO(5), DBRLOCK(), DBDELETE(), DBUNLOCK(), DBCOMMIT()");
  lang::threadSettings().deleted = true;
  EXPECT_EQ(ev("nS := 0, DBEVAL({|| nS += BETRAG}), nS").asDouble(), 125.5);
  lang::threadSettings().deleted = false;
  EXPECT_EQ(ev("nS := 0, DBEVAL({|| nS += BETRAG}), nS").asDouble(), 130.5);
  // BETRAG / MENGE: record 4 divides by zero.
  auto pass = [&](const std::string& text) {
    std::string out;
    try {
      ev(text);
      out = "done";
    } catch (const lang::RuntimeError& e) {
      out = "error " + std::to_string(e.info()->genCode) + " " + e.info()->operation;
    }
    return out + ", nS " + std::to_string(evNum("nS")) + " at " + std::to_string(evNum("RECNO()"));
  };
  const std::string fast = pass("nS := 0, DBEVAL({|| nS += BETRAG / MENGE})");
  const std::string called = pass("nS := 0, bB := {|| nS += BETRAG / MENGE}, DBEVAL({|| EVAL(bB)})");
  EXPECT_EQ(fast, called);
  EXPECT_NE(fast.find(" at 4"), std::string::npos) << fast;
}

// Conditions on fields read straight from the record's bytes (the quick
// compare) count the same records as with the fields' values (FIELDGET,
// which the quick compare never takes): numbers with and without
// decimals, blank and negative ones, texts at their width, logicals, dates.
TEST_F(WorkAreaTest, ConditionsOnFieldBytesAgreeWithTheirValues) {
  makeKunden({"A", "B", "Cora", "D", "", "Fx"});
  WorkArea* w = useArea(true, "", p("KUNDEN"), "", false);
  // record 7 with a blank number (and date and logical), record 6
  // negative, record 4 dated
  ASSERT_TRUE(w->append());
  w->put("NAME", Value("G"));
  w->goTo(6);
  ASSERT_TRUE(w->rlock());
  w->put("NR", Value(-2.25));
  w->goTo(4);
  ASSERT_TRUE(w->rlock());
  w->put("DAT", Value::date(lang::julianFromYmd(2026, 12, 1)));
  w->unlock();
  w->commit();
  lang::declarePublic("nZ", Value(0));
  const char* bedingungen[] = {"NR > 3",           "NR == 3",          "NR = 4.5",        "NR < 0",
                               "NR == 0",          "NR + 1.5 == 3",    "NR * 2 >= 9",     "NAME == 'B'",
                               "NAME = 'B'",       "NAME == 'Cora      '", "NAME < 'C'",   "NAME == NAME",
                               "NAME = ''",        "NAME >= 'D'",      "OK",              ".NOT. OK",
                               "OK == .T.",        "NR > 1 .AND. OK",  "NAME != 'A' .OR. NR < 2",
                               "DAT == STOD('20261201')", "EMPTY(DAT)"};
  auto zahl = [&](const std::string& b) {
    ev("nZ := 0, DBEVAL({|| nZ := nZ + 1}, {|| " + b + "})");
    return evNum("nZ");
  };
  auto wert = [](std::string b) {
    for (const auto& [feld, pos] : {std::pair<std::string, std::string>{"NAME", "1"}, {"NR", "2"}, {"DAT", "3"}, {"OK", "4"}})
      for (std::size_t at = b.find(feld); at != std::string::npos; at = b.find(feld, at + 12)) {
        // (not inside a text literal: none of the literals holds a field name)
        b.replace(at, feld.size(), "FIELDGET(" + pos + ")");
      }
    return b;
  };
  long long alle = 0;
  for (const char* b : bedingungen) {
    const long long n = zahl(b);
    EXPECT_EQ(n, zahl(wert(b))) << b << " against " << wert(b);
    alle += n;
  }
  EXPECT_GT(alle, 20) << "the conditions select records";
  EXPECT_EQ(zahl("NR < 0"), 1);
  EXPECT_EQ(zahl("NR == 0"), 1);
}

TEST_F(WorkAreaTest, EnginesByName) {
  resetEngines();
  EXPECT_EQ(evText("DBESETDEFAULT()"), "DBFNTX");
  Structure s = {{"NAME", 'C', 10, 0}, {"TEXT", 'M', 10, 0}};
  // FOXNTX must be built first.
  EXPECT_EQ(genCodeOf("DBCREATE(cDir + 'FOX', {{'NAME','C',10,0},{'TEXT','M',10,0}}, 'FOXNTX')"), lang::kGenOpen);
  EXPECT_FALSE(evBool("DBELOAD('CDXDBE')"));
  EXPECT_TRUE(evBool("DBELOAD('FOXDBE', .T.)"));
  EXPECT_FALSE(evBool("DBEBUILD('FOXNTX', 'FOXDBE', 'NOSUCH')"));
  EXPECT_TRUE(evBool("DBEBUILD('FOXNTX', 'FOXDBE', 'NTXDBE')"));
  EXPECT_TRUE(evBool("DBEBUILD('FOXNTX', 'FOXDBE', 'NTXDBE')"));  // built once
  ev("DBCREATE(cDir + 'FOX', {{'NAME','C',10,0},{'TEXT','M',10,0}}, 'FOXNTX')");
  std::string bytes = testing::readFile(dir.native("FOX.DBF"));
  ASSERT_GT(bytes.size(), 0u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xF5);
  EXPECT_FALSE(testing::readFile(dir.native("FOX.FPT")).empty());
  ev("DBUSEAREA(.T., 'FOXNTX', cDir + 'FOX', , .F.)");
  ev("DBAPPEND(), FIELDPUT(2, 'memo text'), DBCOMMIT()");
  EXPECT_EQ(evText("TEXT"), "memo text");
  // The server engines exist as names; opening through them fails clearly.
  EXPECT_TRUE(evBool("DBELOAD('ADSDBE')"));
  EXPECT_TRUE(evBool("DBEBUILD('ADSMIX', 'ADSDBE', 'NTXDBE', , 'ADSDBE')"));
  try {
    ev("DBUSEAREA(.T., 'ADSDBE', cDir + 'FOX', 'ADS')");
    ADD_FAILURE() << "opened through the server engine";
  } catch (const lang::RuntimeError& e) {
    EXPECT_EQ(e.info()->genCode, lang::kGenOpen);
    EXPECT_NE(std::string(e.what()).find("database server"), std::string::npos);
  }
  // Item 1003: the server engine's table type is settable and restorable.
  EXPECT_EQ(evNum("DBEINFO(1, 1003)"), 1);  // DBFNTX writes dBase tables
  EXPECT_EQ(evText("DBESETDEFAULT('ADSDBE')"), "DBFNTX");
  EXPECT_EQ(evNum("DBEINFO(1, 1003, 2)"), 1);
  EXPECT_EQ(evNum("DBEINFO(1, 1003)"), 2);
  ev("DBEINFO(1, 1003, 1)");
  EXPECT_EQ(evText("DBESETDEFAULT('DBFNTX')"), "ADSDBE");
  EXPECT_EQ(evText("DBESETDEFAULT('FOXDBE')"), "DBFNTX");  // hidden: not a default
  resetEngines();
}

// A text key longer than the order's key is cut to it.
TEST_F(WorkAreaTest, SeekKeyCutToTheKeySize) {
  makeKunden({"Mai", "Nord", "Ostermann"});
  WorkArea* w = useArea(true, "", p("KUNDEN"), "", false);
  w->orderCreate(p("KN"), "NAME", {}, false);
  EXPECT_TRUE(w->seek(Value("Ostermann ist hier")));  // NAME holds 10 bytes
  EXPECT_EQ(w->recno(), 3u);
  EXPECT_FALSE(w->seek(Value("Ostermann!")));
  EXPECT_TRUE(w->eof());
}

TEST_F(WorkAreaTest, SeekFindsVisibleRecordsBehindHiddenOnes) {
  makeKunden({"Mai", "Mai", "Mai", "Nord"});
  WorkArea* w = useArea(true, "", p("KUNDEN"), "", false);
  w->orderCreate(p("KN"), "NAME", {}, false);
  // Records 1 and 3 hidden by the filter: the first and the last "Mai".
  ev("DBSETFILTER({|| RECNO() == 2 .OR. RECNO() == 4})");
  EXPECT_TRUE(evBool("DBSEEK('Mai')"));
  EXPECT_EQ(evNum("RECNO()"), 2);
  EXPECT_TRUE(evBool("DBSEEK('Mai', , .T.)"));
  EXPECT_EQ(evNum("RECNO()"), 2);
  ev("DBSETFILTER({|| RECNO() == 4})");
  EXPECT_FALSE(evBool("DBSEEK('Mai', .T., .T.)"));  // none visible: soft lands on Nord
  EXPECT_EQ(evNum("RECNO()"), 4);
  EXPECT_FALSE(evBool("DBSEEK('Mai')"));
  EXPECT_TRUE(evBool("EOF()"));
  // Nothing visible at all: top and bottom give begin and end of file.
  ev("DBSETFILTER({|| .F.})");
  for (const char* order : {"ORDSETFOCUS(0)", "ORDSETFOCUS(1)"}) {
    ev(order);
    ev("DBGOTOP()");
    EXPECT_TRUE(evBool("EOF() .AND. BOF()")) << order;
    ev("DBGOBOTTOM()");
    EXPECT_TRUE(evBool("EOF() .AND. BOF()")) << order;
    ev("DBSKIP(-1)");
    EXPECT_TRUE(evBool("EOF()")) << order;
  }
  ev("DBCLEARFILTER()");
  // Seek needs an order.
  ev("ORDSETFOCUS(0)");
  EXPECT_EQ(genCodeOf("DBSEEK('Mai')"), lang::kGenUnsupported);
}

TEST_F(WorkAreaTest, EngineFailuresBecomeRuntimeErrors) {
  makeKunden({"A"});
  ASSERT_NE(useArea(true, "", p("KUNDEN"), "RO", true, true), nullptr);
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {"FIELDPUT(2, 'text')", lang::kGenReadOnly},  // read-only before the type is looked at
      {"DBAPPEND()", lang::kGenReadOnly},
      {"NOFIELD", lang::kGenNoVar},
      {"ORDLISTADD(cDir + 'MISSING')", lang::kGenOpen},
  };
  for (const Case& c : cases) EXPECT_EQ(genCodeOf(c.text), c.code) << c.text;
  closeAll();
  ASSERT_NE(useArea(true, "", p("KUNDEN"), "", false), nullptr);
  EXPECT_EQ(genCodeOf("FIELDPUT(2, 'text')"), lang::kGenDataType);
  // A number too wide for its field is refused, not stored as asterisks
  // that read back as 0 ("1000.00" needs 7 places, NR has 6).
  EXPECT_EQ(genCodeOf("FIELDPUT(2, 1000)"), lang::kGenDataWidth);
  EXPECT_EQ(genCodeOf("FIELDPUT(2, -100)"), lang::kGenDataWidth);
  EXPECT_DOUBLE_EQ(ev("NR").asDouble(), 1.5);
  ev("FIELDPUT(2, 999.99)");
  EXPECT_DOUBLE_EQ(ev("NR").asDouble(), 999.99);
  EXPECT_EQ(genCodeOf("DBCREATE(cDir + 'BAD', {{'NAME', 'X', 10, 0}})"), lang::kGenArg);
  // A damaged index file is a clear error, not a crash.
  testing::writeFile(dir.native("BROKEN.NTX"), std::string(1024, '\x7f'));
  int code = genCodeOf("ORDLISTADD(cDir + 'BROKEN')");
  EXPECT_EQ(code, lang::kGenCorruption);
  // So is a damaged table; no area is left open for it.
  testing::writeFile(dir.native("BROKEN.DBF"), std::string("\x03\x7c\x01\x01\xff\xff\xff\x00", 8) + std::string(40, ' '));
  EXPECT_EQ(genCodeOf("DBUSEAREA(.T., , cDir + 'BROKEN')"), lang::kGenCorruption);
  EXPECT_EQ(evNum("SELECT('BROKEN')"), 0);
  closeAll();
  EXPECT_EQ(genCodeOf("DBSKIP()"), lang::kGenNoTable);
}

TEST_F(WorkAreaTest, EachThreadHasItsOwnAreas) {
  makeKunden({"A", "B"});
  ASSERT_NE(useArea(true, "", p("KUNDEN"), "", true), nullptr);
  ev("DBGOTO(2)");
  bool otherSeesNone = false;
  long long otherRecno = 0;
  std::thread t([&] {
    otherSeesNone = currentArea() == nullptr && selectNumber("KUNDEN") == 0;
    WorkArea* w = useArea(true, "", p("KUNDEN"), "", true);
    otherRecno = w ? w->recno() : -1;
    closeAll();
  });
  t.join();
  EXPECT_TRUE(otherSeesNone);
  EXPECT_EQ(otherRecno, 1);
  EXPECT_EQ(evNum("RECNO()"), 2);
}

// A compiled name that was found to be no field (so it read the private)
// must become the field as soon as a table with that field is current, and
// the private again when it is not: through opening, selecting, aliased
// switches, scoped switches and closing.
TEST_F(WorkAreaTest, CompiledNameFollowsTheCurrentAreaBetweenPrivateAndField) {
  makeKunden({"Meier"});
  createTable(p("LEER"), {{"ANDERS", 'C', 5, 0}});
  lang::PrivateScope scope;
  lang::declarePrivate("NAME", Value("privat"));
  lang::ExprRef name = lang::compile("NAME");
  lang::ExprRef viaAlias = lang::compile("LE->(NAME)");
  auto now = [&](const lang::ExprRef& e) {
    std::string t = e->eval().text();
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  EXPECT_EQ(now(name), "privat");
  EXPECT_EQ(now(name), "privat");  // answered from the node's memory
  WorkArea* leer = useArea(true, "", p("LEER"), "LE", true);
  ASSERT_NE(leer, nullptr);
  EXPECT_EQ(now(name), "privat");  // a table without that field
  ASSERT_NE(useArea(true, "", p("KUNDEN"), "", true), nullptr);
  EXPECT_EQ(now(name), "Meier");  // opened: now the field
  EXPECT_EQ(now(viaAlias), "privat");  // LE-> switches to the area without it
  EXPECT_EQ(now(name), "Meier");  // and back after the switch
  ASSERT_TRUE(selectArea(leer->number()));
  EXPECT_EQ(now(name), "privat");
  ASSERT_TRUE(selectArea(std::string_view("KUNDEN")));
  EXPECT_EQ(now(name), "Meier");
  {
    AreaScope other(leer->number());
    EXPECT_EQ(now(name), "privat");
  }
  EXPECT_EQ(now(name), "Meier");
  ASSERT_TRUE(selectArea(leer->number()));
  EXPECT_EQ(now(name), "privat");
  {
    AreaScope kunden(selectNumber("KUNDEN"));
    EXPECT_EQ(now(name), "Meier");
  }
  EXPECT_EQ(now(name), "privat");
  ASSERT_TRUE(selectArea(std::string_view("KUNDEN")));
  EXPECT_EQ(now(name), "Meier");
  closeArea();
  EXPECT_EQ(now(name), "privat");  // closed: the private again
  ASSERT_NE(useArea(false, "", p("KUNDEN"), "", true), nullptr);  // reopened in the same area
  EXPECT_EQ(now(name), "Meier");
  closeAll();
  EXPECT_EQ(now(name), "privat");
}

// Two threads share one compiled expression: the answer "no field" one
// thread remembers never holds for the other, whose current area has it.
TEST_F(WorkAreaTest, CompiledNameIsFieldOrPrivatePerThread) {
  makeKunden({"Meier"});
  lang::ExprRef name = lang::compile("TYPE('NAME') + '/' + IIF(VALTYPE(NAME) == 'C', TRIM(NAME), '')");
  lang::PrivateScope scope;
  lang::declarePrivate("NAME", Value("hier"));
  EXPECT_EQ(name->eval().text(), "C/hier");
  std::string seen[3];
  std::thread t([&] {
    lang::PrivateScope inner;
    lang::declarePrivate("NAME", Value("dort"));
    seen[0] = name->eval().text();
    WorkArea* w = useArea(true, "", p("KUNDEN"), "", true);
    seen[1] = w ? name->eval().text() : "not opened";
    closeAll();
    seen[2] = name->eval().text();
  });
  t.join();
  EXPECT_EQ(seen[0], "C/dort");
  EXPECT_EQ(seen[1], "C/Meier");
  EXPECT_EQ(seen[2], "C/dort");
  EXPECT_EQ(name->eval().text(), "C/hier");  // this thread opened nothing
  ASSERT_NE(useArea(true, "", p("KUNDEN"), "", true), nullptr);
  EXPECT_EQ(name->eval().text(), "C/Meier");
  // While this thread has the field, a fresh thread still reads its private.
  std::thread u([&] {
    lang::PrivateScope inner;
    lang::declarePrivate("NAME", Value("frisch"));
    seen[0] = name->eval().text();
  });
  u.join();
  EXPECT_EQ(seen[0], "C/frisch");
  EXPECT_EQ(name->eval().text(), "C/Meier");
}

// A compiled alias->field keeps its field's position per opened table:
// tables of other layouts opened under the same alias (in the same area
// or another) are read and written at their own columns, and one without
// the field is the error, as before any of them was opened.
TEST_F(WorkAreaTest, CompiledAliasedFieldFindsItsColumnInEachTableUnderTheAlias) {
  createTable(p("ERST"), {{"NAME", 'C', 6, 0}, {"NR", 'N', 4, 0}});
  createTable(p("ZWEIT"), {{"NR", 'N', 4, 0}, {"X", 'C', 2, 0}, {"NAME", 'C', 6, 0}});
  createTable(p("OHNE"), {{"X", 'C', 2, 0}});
  const lang::ExprRef name = lang::compile("T->NAME"), nr = lang::compile("T->NR"), setze = lang::compile("T->NR := 7");
  auto fehler = [](const lang::ExprRef& e) {
    try {
      e->eval();
    } catch (const lang::RuntimeError& err) {
      return err.info()->genCode;
    }
    return 0;
  };
  const struct {
    const char* datei;
    bool neuesGebiet;
    double nr;
  } faelle[] = {{"ERST", true, 3}, {"ZWEIT", false, 12}, {"ERST", true, 45}, {"ZWEIT", true, 678}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.datei);
    WorkArea* w = useArea(f.neuesGebiet, "", p(f.datei), "T", false);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->append());
    w->put("NAME", Value(std::string(f.datei)));
    w->put("NR", Value(f.nr));
    EXPECT_EQ(name->eval().text(), (std::string(f.datei) + "     ").substr(0, 6));
    EXPECT_DOUBLE_EQ(nr->eval().asDouble(), f.nr);
    setze->eval();
    EXPECT_DOUBLE_EQ(w->get("NR").asDouble(), 7);
    EXPECT_EQ(w->get("NAME").text(), (std::string(f.datei) + "     ").substr(0, 6));
    w->flush();
    closeArea();
  }
  ASSERT_NE(useArea(true, "", p("OHNE"), "T", false), nullptr);
  EXPECT_EQ(fehler(name), lang::kGenNoVar);
  EXPECT_EQ(fehler(setze), lang::kGenNoVar);
  closeAll();
}

// The moves in a pass scope look for other programs' changes once, at the
// first move: a record another program changes later in the pass reads as
// it was until the scope ends, and the next move after it looks again.
// This program's own changes through another area are seen at every move.
TEST_F(WorkAreaTest, APassScopeLooksForOtherProgramsOnceAndAgainAfterIt) {
  makeKunden({"A", "B", "C"});
  WorkArea* a = useArea(true, "", p("KUNDEN"), "K1", true);
  ASSERT_NE(a, nullptr);
  a->orderCreate(p("KN"), "NAME", {}, false);
  auto umbenennen = [&](std::uint32_t satz, const char* name) {  // another program's change
    const pid_t kind = ::fork();
    if (kind == 0) {
      int rc = 1;
      try {
        WorkArea* w = useArea(true, "", p("KUNDEN"), "ANDERS", true);
        w->orderListAdd(p("KN"));
        w->goTo(satz);
        if (w->rlock()) {
          w->put("NAME", Value(std::string(name)));
          w->unlock();
          closeAll();
          rc = 0;
        }
      } catch (...) {
      }
      ::_exit(rc);
    }
    int status = 0;
    return kind > 0 && ::waitpid(kind, &status, 0) == kind && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  auto name = [&] { return a->get("NAME").text().substr(0, 1); };
  a->goTo(2);
  ASSERT_EQ(name(), "B");
  ASSERT_TRUE(umbenennen(2, "X"));
  {
    const WorkArea::PassScope pass(*a);
    a->goTo(2);  // the first move looks
    EXPECT_EQ(name(), "X");
    ASSERT_TRUE(umbenennen(2, "Y"));
    a->goTo(1);
    a->goTo(2);
    EXPECT_EQ(name(), "X");  // not looked at again within the pass
    WorkArea* b = useArea(true, "", p("KUNDEN"), "K2", true);
    ASSERT_NE(b, nullptr);
    b->orderListAdd(p("KN"));
    b->goTo(3);
    ASSERT_TRUE(b->rlock());
    b->put("NAME", Value("Z"));  // this program's own change is seen
    b->unlock();
    a->goTo(3);
    EXPECT_EQ(name(), "Z");
  }
  a->goTo(1);
  a->goTo(2);
  EXPECT_EQ(name(), "Y");
  closeAll();
}

TEST_F(WorkAreaTest, TwoAreasOfOneTableSeeEachOthersChanges) {
  makeKunden({"Abel", "Berg"});
  WorkArea* a = useArea(true, "", p("KUNDEN"), "K1", true);
  a->orderCreate(p("KN"), "NAME", {}, false);
  WorkArea* b = useArea(true, "", p("KUNDEN"), "K2", true);
  b->orderListAdd(p("KN"));
  EXPECT_FALSE(b->seek(Value("Neu")));  // b's caches now hold the old state
  b->goTo(1);
  ASSERT_TRUE(a->append());
  a->put("NAME", Value("Neu"));
  a->unlock();
  EXPECT_TRUE(b->seek(Value("Neu")));
  EXPECT_EQ(b->recno(), 3u);
  a->goTo(1);
  ASSERT_TRUE(a->rlock());
  a->put("NAME", Value("Zeder"));
  a->unlock();
  b->goTo(1);
  EXPECT_EQ(b->get("NAME").text(), "Zeder     ");
  b->goBottom();
  EXPECT_EQ(b->recno(), 1u);
  EXPECT_EQ(b->keyNo(), 3u);
}

TEST_F(WorkAreaTest, TwoProcessesAppendAndLockOneIndexedTable) {
  makeKunden({});
  {
    WorkArea* w = useArea(true, "", p("KUNDEN"), "", false);
    w->orderCreate(p("KNR"), "STR(NR, 6, 0) + NAME", {}, false);
    closeAll();
  }
  constexpr int kPerProcess = 150;
  auto work = [&](const std::string& tag) -> int {
    WorkArea* w = useArea(true, "", p("KUNDEN"), "", true);
    if (!w) return 2;
    w->orderListAdd(p("KNR"));
    for (int i = 1; i <= kPerProcess; ++i) {
      while (!w->append()) {
      }
      w->put("NAME", Value(tag));
      w->put("NR", Value(static_cast<double>(i)));
      // Lock a shared record now and then: rewrite it under its lock.
      if (i % 25 == 0) {
        w->unlock();
        w->goTo(1);
        while (!w->rlock()) {
        }
        w->put("OK", Value(true));
        w->unlock();
      }
    }
    w->unlock();
    closeAll();
    return 0;
  };
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int rc = 1;
    try {
      rc = work("CHILD");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child: %s\n", e.what());
    }
    ::_exit(rc);
  }
  EXPECT_EQ(work("PARENT"), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  WorkArea* w = useArea(true, "", p("KUNDEN"), "", false);
  EXPECT_EQ(w->lastRec(), 2u * kPerProcess);
  w->orderListAdd(p("KNR"));
  EXPECT_EQ(w->index()->check(), 2u * kPerProcess);
  std::set<std::string> seen;
  for (w->goTop(); !w->eof(); w->skip()) {
    std::string k = std::to_string(w->get("NR").asInt()) + w->get("NAME").text();
    EXPECT_TRUE(seen.insert(k).second) << k;
  }
  EXPECT_EQ(seen.size(), 2u * kPerProcess);
  EXPECT_TRUE(w->seek(Value("   150CHILD")));
  EXPECT_TRUE(w->seek(Value("   150PARENT")));
}

// The version an index file's header carries: every change of the tree
// raises it by one (a change of one leaf writes the header once).
unsigned indexVersion(const std::string& native) {
  std::string b = testing::readFile(native);
  return b.size() < 4 ? 0u : static_cast<unsigned char>(b[2]) | static_cast<unsigned char>(b[3]) << 8;
}

// An append followed by a go to the new record (as the record functions
// do) and the puts enters the record into each index once, with its final
// key: no blank key comes and goes.  One left blank is listed under the
// blank key at its unlock, where a reuse looks for it.
TEST_F(WorkAreaTest, AppendedRecordEntersEachIndexOnceWithItsFinalKey) {
  makeKunden({"Abel", "Berg"});
  WorkArea* a = useArea(true, "", p("KUNDEN"), "K1", true);
  a->orderCreate(p("KN"), "NAME", {}, false);
  a->orderCreate(p("KR"), "STR(NR, 6, 2)", {}, false);
  a->setOrder(1);
  WorkArea* b = useArea(true, "", p("KUNDEN"), "K2", true);
  b->orderListAdd(p("KN"));
  const unsigned kn = indexVersion(dir.native("KN.NTX")), kr = indexVersion(dir.native("KR.NTX"));

  ASSERT_TRUE(a->append());
  const std::uint32_t n = a->recno();
  a->goTo(n);
  EXPECT_EQ(a->recno(), n);
  EXPECT_FALSE(a->eof());
  EXPECT_EQ(a->get("NAME").text(), "          ");
  EXPECT_FALSE(b->seek(Value("          ")));  // not listed before it is written
  a->put("NAME", Value("Neu"));
  a->put("NR", Value(7.5));
  a->unlock();
  EXPECT_EQ(indexVersion(dir.native("KN.NTX")), kn + 1);
  EXPECT_EQ(indexVersion(dir.native("KR.NTX")), kr + 1);
  EXPECT_EQ(a->index(1)->check(), 3u);
  EXPECT_EQ(a->index(2)->check(), 3u);
  EXPECT_TRUE(b->seek(Value("Neu")));
  EXPECT_EQ(b->recno(), n);
  EXPECT_EQ(b->get("NR").asDouble(), 7.5);

  // Left blank: listed under the blank key once unlocked.
  ASSERT_TRUE(a->append());
  const std::uint32_t blank = a->recno();
  a->goTo(blank);
  a->unlock();
  EXPECT_TRUE(b->seek(Value("          ")));
  EXPECT_EQ(b->recno(), blank);
  EXPECT_EQ(a->index(1)->check(), 4u);

  // A put before the go: the go writes the record and its keys as always.
  ASSERT_TRUE(a->append());
  a->put("NAME", Value("Zeder"));
  a->goTo(1);
  EXPECT_TRUE(b->seek(Value("Zeder")));
  EXPECT_EQ(a->index(1)->check(), 5u);
  EXPECT_EQ(a->index(2)->check(), 5u);
  a->unlock();
}

// A process killed at any moment of its appends (append, go to the new
// record, puts, unlock) leaves a table that the next open makes whole:
// indexes holding the key of every record that holds values.  Only the
// record in flight may be blank (its values and with them its keys are
// the caller's to write again), or cut short by the kill (its first bytes
// new, the rest still the blank record), and its keys are then those of
// the record as it is.
TEST_F(WorkAreaTest, KilledAppenderLeavesAConsistentTableAndIndexes) {
  createTable(p("BUCH"), {{"NAME", 'C', 10, 0}, {"NR", 'N', 8, 0}});
  {
    WorkArea* w = useArea(true, "", p("BUCH"), "", false);
    w->orderCreate(p("KN"), "NAME", {}, false);
    w->orderCreate(p("KR"), "STR(NR, 8, 0)", {}, false);
    closeAll();
  }
  auto nameOf = [](std::uint32_t r) {
    char b[16];
    std::snprintf(b, sizeof b, "R%06u", r);
    return std::string(b);
  };
  int missing = 0;
  std::set<std::uint32_t> leftBlank, leftCut;
  for (int trial = 0; trial < 24; ++trial) {
    auto appender = [&](int readyFd) {
      try {
        WorkArea* w = useArea(true, "", p("BUCH"), "", true);
        if (!w) ::_exit(2);
        w->orderListAdd(p("KN"));
        w->orderListAdd(p("KR"));
        for (int i = 0;; ++i) {
          if (!w->append()) ::_exit(3);
          std::uint32_t r = w->recno();
          w->goTo(r);
          w->put("NAME", Value(nameOf(r)));
          w->put("NR", Value(static_cast<double>(r)));
          w->unlock();
          if (i == 3 && ::write(readyFd, "x", 1) != 1) ::_exit(4);
        }
      } catch (...) {
        ::_exit(5);
      }
    };
    testing::KilledChild k = testing::runAndKill(appender, static_cast<unsigned>(trial * 97 % 2000));
    ASSERT_TRUE(k.ready) << "appender did not start";
    ASSERT_TRUE(k.signalled) << "appender ended by itself: " << k.status;

    WorkArea* w = useArea(true, "", p("BUCH"), "", false);
    ASSERT_NE(w, nullptr);
    w->orderListAdd(p("KN"));
    w->orderListAdd(p("KR"));
    const std::uint32_t last = w->lastRec();
    for (std::uint32_t r = 1; r <= last; ++r) {
      w->goTo(r);
      const std::string name = w->get("NAME").text();
      const bool filled = name == nameOf(r) + "   " && w->get("NR").asInt() == r;
      // Blank: the record in flight now, or one left so by an earlier kill.
      const bool blank = name == "          " && (r == last || leftBlank.count(r));
      // A killed write may stop short. The kernel copies it in chunks and
      // looks for the kill between them; a chunk ends at a page of the
      // file, or earlier where the writer's own buffer crosses a memory
      // page that had to be faulted in again (seen under memory pressure).
      // So the record in flight may hold any first part of its new bytes
      // and the blank record's bytes after it, and nothing else; a record
      // an earlier trial's kill cut so stays so under the later appends.
      bool cut = false;
      if ((r == last || leftCut.count(r)) && !filled && !blank) {
        char nr[16];
        std::snprintf(nr, sizeof nr, "%8u", r);
        const std::string full = " " + nameOf(r) + "   " + nr, empty(full.size(), ' ');
        const std::string have(w->recordBytes(), full.size());
        for (std::size_t k = 1; k < full.size() && !cut; ++k) cut = have == full.substr(0, k) + empty.substr(k);
      }
      ASSERT_TRUE(filled || blank || cut) << "trial " << trial << ": record " << r << " holds '" << name << "'";
      if (blank) leftBlank.insert(r);
      if (cut) leftCut.insert(r);
      if (blank) continue;  // its keys come with its values
      for (int i = 1; i <= 2; ++i) {
        std::string key = w->keyOf(i, w->recordBytes(), r);
        if (!w->index(i)->seekEntry(key, r)) ++missing;
      }
    }
    EXPECT_EQ(w->index(1)->check() + leftBlank.size(), last) << "trial " << trial;
    EXPECT_EQ(w->index(2)->check() + leftBlank.size(), last) << "trial " << trial;
    closeAll();
  }
  // The next open made every record's keys whole, also after a kill
  // between an append and its keys.
  EXPECT_EQ(missing, 0);
}

}  // namespace
}  // namespace qx::table
