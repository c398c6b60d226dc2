// Client notifications of a work area: an object registered as client gets
// the table event with the action code for each action, in order, while the
// area stands on the record concerned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::table {
namespace {

using lang::Value;

struct Listener : lang::Object {
  std::vector<std::pair<int, long long>> got;  // code, record number seen
  std::vector<int> events;
};

void declareListener() {
  static bool done = false;
  if (done) return;
  done = true;
  lang::ClassBuilder<Listener>("QxTestTableListener")
      .method("notify",
              [](Listener& l, lang::Args& a) {
                l.events.push_back(static_cast<int>(a[0].asInt()));
                l.got.emplace_back(static_cast<int>(a[1].asInt()), lang::eval("RECNO()").asInt());
                return Value();
              })
      .build();
}

TEST(NotifyTest, ClientGetsEachActionInOrder) {
  declareListener();
  testing::TempDir dir;
  lang::declarePublic("cDir", Value(dir.path("")));
  createTable(dir.path("N"), {{"NAME", 'C', 8, 0}});
  WorkArea* w = useArea(true, "", dir.path("N"), "", false);
  for (const char* n : {"B", "A", "C"}) {
    ASSERT_TRUE(w->append());
    w->put(1, Value(n));
  }
  w->orderCreate(dir.path("NN"), "NAME", {}, false);
  Value obj = lang::eval("QxTestTableListener():new()");
  ASSERT_TRUE(obj.isObject());
  auto* l = dynamic_cast<Listener*>(obj.object().get());
  ASSERT_NE(l, nullptr);
  lang::declarePublic("oCli", obj);
  lang::eval("DBREGISTERCLIENT(oCli)");
  lang::eval("DBGOTO(1)");                      // 10 on record 1
  lang::eval("DBSKIP()");                       // 9 on record 3 (C after B)
  lang::eval("DBSEEK('A')");                    // 11 on record 2
  lang::eval("FIELDPUT(1, 'AA'), DBSKIP()");    // 5 on record 2, then 9 on record 1
  lang::eval("DBDELETE()");                     // 6 on record 1
  lang::eval("DBAPPEND()");                     // 7 on record 4
  lang::eval("DBSUSPENDNOTIFICATIONS(), DBGOTOP(), DBRESUMENOTIFICATIONS()");
  lang::eval("DBGOBOTTOM()");                   // 10 on record 3 (the blank key sorts first)
  lang::eval("FIELDPUT(1, 'CC')");
  lang::eval("DBCLOSEAREA()");                  // 5 for the pending write, then 1
  std::vector<std::pair<int, long long>> want = {{10, 1}, {9, 3}, {11, 2}, {5, 2}, {9, 1},
                                                 {6, 1},  {7, 4}, {10, 3}, {5, 3}, {1, 3}};
  EXPECT_EQ(l->got, want);
  for (int e : l->events) EXPECT_EQ(e, 1049600);
}

}  // namespace
}  // namespace qx::table
