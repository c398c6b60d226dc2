// One table of cases run against both engines: the NTX engine's work area on
// a DBF file, the server table, and the server table through a work area
// (engine "ADSDBE", as the table functions use it).  Each case builds the same seven records
// with four orders, runs a list of steps and compares what the cursor shows
// after each step with the expected trace, so both engines must agree with
// each other and with the dialect's rules.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/lang/settings.h"
#include "platform/server/cursor.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "platform/server/session.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::server {
namespace {

using lang::Value;

const table::Structure kStructure = {
    {"NAME", 'C', 10, 0}, {"NUM", 'N', 6, 2}, {"DAT", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"NOTE", 'M', 10, 0}};
const std::vector<OrderDef> kOrders = {
    {"KNAME", "UPPER(NAME)"}, {"KNUM", "NUM"}, {"KDESC", "DESCEND(NAME)"}, {"KNUMD", "DESCEND(NUM)"}};

struct Rec {
  const char* name;
  double num;
};
// "\x99" is the code page's capital O umlaut: it sorts after every letter.
// 100, 500 and -99.99 fill the whole width of NUM (N 6,2).
const Rec kRecords[] = {{"Meyer", 10.5}, {"Albers", -99.99}, {"Zander", 100}, {"Meyer", 7},
                        {"Becker", 0},   {"\x99lmann", 2.25}, {"Albers", 500}};

void fill(RecordCursor& c) {
  for (const Rec& r : kRecords) {
    c.append();
    c.put(1, Value(r.name));
    c.put(2, Value(r.num));
  }
  c.flush();
}

std::string state(RecordCursor& c, bool withFound) {
  std::string s = std::to_string(c.recno());
  if (c.eof()) s += "E";
  if (c.bof()) s += "B";
  if (withFound && c.found()) s += "F";
  if (c.deleted()) s += "*";
  return s;
}

// Steps: top, bottom, skip[N], goto N, seek K, soft K, last K, dseek K
// (DESCEND(K)), nseek N / nsoft N (number keys), dnseek N / dnsoft N
// (DESCEND(N)), order N, del, recall,
// hide / show (the DELETED setting), app NAME, name, memo TEXT, getmemo,
// count, zap.  Each step adds what the cursor shows to the trace.
std::string run(RecordCursor& c, const std::string& steps) {
  std::istringstream in(steps);
  std::string trace, step;
  while (std::getline(in, step, ';')) {
    std::string op = step, arg;
    if (auto sp = step.find(' '); sp != std::string::npos) op = step.substr(0, sp), arg = step.substr(sp + 1);
    bool seekOp = false;
    std::optional<std::string> out;
    if (op == "top") c.goTop();
    else if (op == "bottom") c.goBottom();
    else if (op == "skip") c.skip(arg.empty() ? 1 : std::stoll(arg));
    else if (op == "goto") c.goTo(static_cast<std::uint32_t>(std::stoul(arg)));
    else if (op == "seek") c.seek(Value(arg), false), seekOp = true;
    else if (op == "soft") c.seek(Value(arg), true), seekOp = true;
    else if (op == "last") c.seek(Value(arg), false, true), seekOp = true;
    else if (op == "dseek") c.seek(table::descendValue(Value(arg)), false), seekOp = true;
    else if (op == "nseek") c.seek(Value(std::stod(arg)), false), seekOp = true;
    else if (op == "nsoft") c.seek(Value(std::stod(arg)), true), seekOp = true;
    else if (op == "dnseek") c.seek(table::descendValue(Value(std::stod(arg))), false), seekOp = true;
    else if (op == "dnsoft") c.seek(table::descendValue(Value(std::stod(arg))), true), seekOp = true;
    else if (op == "order") c.setOrder(std::stoi(arg));
    else if (op == "del") c.deleteRecord();
    else if (op == "recall") c.recall();
    else if (op == "hide") lang::threadSettings().deleted = true;
    else if (op == "show") lang::threadSettings().deleted = false;
    else if (op == "app") c.append(), c.put(1, Value(arg)), c.flush();
    else if (op == "name") out = c.get(1).text();
    else if (op == "memo") c.put(5, Value(arg));
    else if (op == "getmemo") out = c.get(5).text();
    else if (op == "count") out = std::to_string(c.lastRec());
    else if (op == "zap") c.zap();
    else ADD_FAILURE() << "unknown step " << step;
    if (!trace.empty()) trace += " ";
    trace += out ? "[" + *out + "]" : state(c, seekOp);
  }
  return trace;
}

struct Case {
  const char* name;
  int order;
  const char* steps;
  const char* expected;
};

const Case kCases[] = {
    {"RecordOrder", 0, "top;skip;skip -1;bottom;skip;skip -1;top;skip -1;skip 3;goto 9;goto 2",
     "1 2 1 7 8E 7 1 1B 4 8E 2"},
    {"SkipInOrder", 1, "top;skip;skip 2;bottom;skip;skip -1;skip -10;skip 4;name",
     "2 7 1 6 8E 6 2B 4 [Meyer     ]"},
    {"SkipFromEndOfFile", 1, "bottom;skip;skip;skip -2", "6 8E 8E 3"},
    {"SeekText", 1, "seek MEYER;skip;seek ME;seek MEYERX;seek ALBERS;skip;skip",
     "1F 4 1F 8E 2F 7 5"},
    {"SoftSeek", 1, "soft MF;soft ZZ;soft \x9A;soft A;soft MEYER", "3 6 8E 2F 1F"},
    {"SeekLast", 1, "last MEYER;skip;last ALBERS;skip -1;last MX;last B", "4F 3 7F 2 8E 5F"},
    {"NumberKeys", 2, "nseek 7;nseek 8;nsoft 8;nseek -99.99;top;skip 3;bottom;nsoft 200", "4F 8E 1 2F 2 4 7 7"},
    // Largest number first, also for numbers without a leading blank;
    // a soft seek stops at the next smaller number.
    {"DescendingNumbers", 4,
     "top;skip;skip;bottom;skip -1;dnseek 100;dnsoft 250;dnsoft 600;dnsoft -50;dnseek -99.99;dnsoft -100;dnseek 0;skip",
     "7 3 1 2 5 3F 3 7 2 2F 8E 5F 2"},
    {"DescendingKeys", 3, "top;skip;dseek Meyer;skip;skip;bottom;skip -1;dseek Zander;dseek MEYER", "6 3 1F 4 5 7 2 3F 8E"},
    {"DeletedShownAndHidden", 1,
     "show;goto 4;del;top;skip 4;hide;top;skip 4;seek MEYER;skip;last MEYER;goto 4;recall;last MEYER;show",
     "7 4 4* 2 4* 4* 2 3 1F 3 1F 4* 4 4F 4"},
    {"DeletedEveryRecord", 0, "hide;goto 1;del;goto 2;del;top;skip;bottom;skip -1;show",
     "7 1 1* 2 2* 3 4 7 6 6"},
    {"AppendsJoinTheOrder", 1, "app Albers;count;seek ALBERS;skip;skip;skip;order 0;bottom;name",
     "8 [8] 2F 7 8 5 5 8 [Albers    ]"},
    {"MemoTexts", 0, "goto 3;memo Zeile 1\r\nZeile 2 \x84\x94\x81\xE1;skip;goto 3;getmemo;goto 2;getmemo",
     "3 3 4 3 [Zeile 1\r\nZeile 2 \x84\x94\x81\xE1] 2 []"},
    // Every record goes, memo texts too; numbering starts at 1 again and
    // every order takes the new records.
    {"Zap", 1, "goto 3;memo Text;zap;count;top;seek MEYER;order 0;goto 1;order 1;app Neu;count;getmemo;top;skip;"
     "app Albers;seek ALBERS;skip;seek NEU;order 3;top;order 2;top;order 0;bottom;skip -1",
     "3 3 1EB [0] 1EB 1E 1E 1E 1E 1 [1] [] 1 2E 2 2F 1 1F 1 1 1 1 1 2 1"},
};

// A test with a server session whose tables lie in a folder of its own
// (one schema on the server), dropped afterwards.
class Conformance : public testing::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    folder_ = "C:\\" + schema_ + "\\";
    session_ = std::make_shared<ServerSession>(settings_);
    installOpener(session_);
  }
  void TearDown() override {
    table::closeAll();
    installOpener(nullptr);
    session_.reset();
    try {
      PgConnection c(settings_);
      c.exec("DROP SCHEMA IF EXISTS " + schemaOf(folder_ + "X.DBF") + " CASCADE", "test schema");
    } catch (...) {
    }
    ServerTest::TearDown();
  }
  std::string folder_;
  std::shared_ptr<ServerSession> session_;
};

TEST_F(Conformance, BothEnginesFollowTheCases) {
  table::testing::TempDir dir;
  for (const Case& k : kCases) {
    lang::threadSettings().deleted = false;
    std::unique_ptr<RecordCursor> local = createLocalTable(dir.path(std::string(k.name) + ".DBF"), kStructure, kOrders);
    ServerTable::create(*conn_, k.name, kStructure, kOrders);
    std::unique_ptr<RecordCursor> server = ServerTable::open(*conn_, k.name);
    std::unique_ptr<RecordCursor> area =
        createServerArea(*session_, folder_ + k.name + ".DBF", kStructure, kOrders, std::string("S_") + k.name);
    for (RecordCursor* c : {local.get(), server.get(), area.get()}) {
      const char* engine = c == local.get() ? "NTX" : c == server.get() ? "server" : "server work area";
      fill(*c);
      c->setOrder(k.order);
      EXPECT_EQ(run(*c, k.steps), k.expected) << k.name << " on the " << engine << " engine";
      lang::threadSettings().deleted = false;
    }
  }
}

TEST_F(Conformance, EmptyTable) {
  table::testing::TempDir dir;
  std::unique_ptr<RecordCursor> local = createLocalTable(dir.path("LEER.DBF"), kStructure, kOrders);
  ServerTable::create(*conn_, "LEER", kStructure, kOrders);
  std::unique_ptr<RecordCursor> server = ServerTable::open(*conn_, "LEER");
  std::unique_ptr<RecordCursor> area = createServerArea(*session_, folder_ + "LEER.DBF", kStructure, kOrders, "S_LEER");
  for (RecordCursor* c : {local.get(), server.get(), area.get()}) {
    EXPECT_EQ(run(*c, "top;bottom;skip;skip -1;seek A;soft A;count;order 0;top"), "1EB 1EB 1E 1EB 1E 1E [0] 1E 1EB")
        << (c == local.get() ? "NTX" : c == server.get() ? "server" : "server work area");
  }
}

// A shared table is not zapped on either engine: the records stay.
TEST_F(Conformance, ZapNeedsTheTableAlone) {
  table::testing::TempDir dir;
  { createLocalTable(dir.path("TEILEN.DBF"), kStructure, kOrders); }
  { createServerArea(*session_, folder_ + "TEILEN.DBF", kStructure, kOrders, "S_TEILEN"); }
  for (const std::string& engine : {std::string("DBFNTX"), std::string("ADSDBE")}) {
    const std::string path = engine == "DBFNTX" ? dir.path("TEILEN.DBF") : folder_ + "TEILEN.DBF";
    table::WorkArea* w = table::useArea(true, engine, path, "Z_" + engine, true);
    ASSERT_NE(w, nullptr) << engine;
    table::AreaScope scope(w->number());
    w->append(true);
    w->unlock();
    std::string message;
    try {
      w->zap();
    } catch (const std::exception& e) {
      message = e.what();
    }
    EXPECT_NE(message.find("exclusive"), std::string::npos) << engine << ": " << message;
    EXPECT_EQ(w->lastRec(), 1u) << engine;
    table::closeArea();
  }
}

}  // namespace
}  // namespace qx::server
