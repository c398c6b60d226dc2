// Bulk operations: copy, text export and import, append from, sort, export,
// index creation with conditions.
#include "platform/table/bulk.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/table/test_util.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;

// Each test gets its own temporary directory and reaches it in two ways: C++ calls build paths
// with p(), while expressions run through lang::eval prepend the public variable cDir.
// makeSource() leaves SRC as the current area, and several tests run their first command functions
// on it without selecting it.
class BulkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setting belongs to the thread and would outlast a test. With it off, deleted records are
    // still visited, which the append test needs to find Carl.
    lang::threadSettings().deleted = false;
    lang::declarePublic("cDir", Value(dir.path("")));
  }
  void TearDown() override { closeAll(); }
  std::string p(const std::string& n) { return dir.path(n); }

  // SRC: NAME C6, NR N5.1, DAT D, OK L, TEXT M.
  WorkArea* makeSource() {
    createTable(p("SRC"), {{"NAME", 'C', 6, 0}, {"NR", 'N', 5, 1}, {"DAT", 'D', 8, 0}, {"OK", 'L', 1, 0},
                           {"TEXT", 'M', 10, 0}});
    WorkArea* w = useArea(true, "", p("SRC"), "", false);
    struct Row {
      const char* name;
      double nr;
      int day;
      bool ok;
      const char* memo;
    } rows[] = {{"Otto", 1.5, 1, true, "first memo"}, {"Anna", -2, 2, false, ""},
                {"Berta", 10.25, 3, true, "third"},   {"Carl", 7, 0, false, "x"}};
    for (const Row& r : rows) {
      EXPECT_TRUE(w->append());
      w->put("NAME", Value(r.name));
      w->put("NR", Value(r.nr));
      // Day 0 stands for an empty date, so it bypasses the calendar conversion. Carl's row uses it
      // to exercise blank dates in the text formats.
      w->put("DAT", Value::date(r.day ? lang::julianFromYmd(2024, 1, r.day) : 0));
      w->put("OK", Value(r.ok));
      w->put("TEXT", Value::memo(r.memo));
    }
    w->unlock();
    return w;
  }
  // Walks the area in its current order, so an index decides both the sequence and which records
  // appear. Trailing blanks are trimmed, and the area is left at end of file, so callers must
  // reposition before reading a field.
  std::vector<std::string> column(WorkArea* w, const char* field) {
    std::vector<std::string> out;
    for (w->goTop(); !w->eof(); w->skip()) {
      Value v = w->get(field);
      std::string s = v.isText() ? v.text() : std::to_string(v.asDouble());
      while (!s.empty() && s.back() == ' ') s.pop_back();
      out.push_back(s);
    }
    return out;
  }
  // TearDown() runs before this member is destroyed, so the tables are closed while their
  // directory still exists.
  TempDir dir;
};

TEST_F(BulkTest, CopyToWithFieldsConditionAndCount) {
  WorkArea* src = makeSource();
  Scope s;
  s.forCond = Value(lang::compileBlock("{|| OK}"));
  // Field names match regardless of case, the list's order becomes the new table's order, and the
  // unknown NOSUCH is skipped without an error. Hence three fields, NR first, and two records for
  // the rows whose OK is true.
  EXPECT_EQ(copyTo(*src, p("DST"), {"nr", "NAME", "TEXT", "NOSUCH"}, s), 2u);
  EXPECT_TRUE(src->eof());
  WorkArea* d = useArea(true, "", p("DST"), "", false);
  ASSERT_EQ(d->fieldCount(), 3);
  EXPECT_EQ(d->fieldName(1), "NR");
  EXPECT_EQ(d->fieldName(2), "NAME");
  EXPECT_EQ(column(d, "NAME"), (std::vector<std::string>{"Otto", "Berta"}));
  d->goTo(2);
  EXPECT_EQ(d->get("TEXT").text(), "third");
  EXPECT_DOUBLE_EQ(d->get("NR").asDouble(), 10.3);  // stored with one decimal
  // NEXT 2 from record 2, through the command function.
  lang::eval("DBSELECTAREA('SRC'), DBGOTO(2), __DBCOPY(cDir + 'DST2', , , , 2)");
  WorkArea* d2 = useArea(true, "", p("DST2"), "", false);
  EXPECT_EQ(column(d2, "NAME"), (std::vector<std::string>{"Anna", "Berta"}));
  // The field list was left out in that call, which means all five fields.
  EXPECT_EQ(d2->fieldCount(), 5);
  // Copying onto a table that is open fails and leaves it whole.
  Scope all;
  try {
    copyTo(*src, p("SRC"), {}, all);
    ADD_FAILURE() << "copied onto an open table";
  } catch (const lang::RuntimeError& e) {
    EXPECT_EQ(e.info()->genCode, lang::kGenOpen);
  }
  // The refusal must come before the target is touched: a copy that emptied SRC first would lose
  // its own source.
  EXPECT_EQ(src->lastRec(), 4u);
  src->goTo(3);
  EXPECT_EQ(src->get("NAME").text(), "Berta ");
}

TEST_F(BulkTest, SdfAndDelimitedTextExactBytes) {
  WorkArea* src = makeSource();
  copyToText(*src, p("OUT.SDF"), {"NAME", "NR", "DAT", "OK", "TEXT"}, Scope{}, TextForm{true, ""});
  std::string sdf = testing::readFile(dir.native("OUT.SDF"));
  // Columns follow each other without separators at their field widths, 6+5+8+1 = 20 characters.
  // Otto's line is "Otto  ", "  1.5", "20240101" and "T"; Carl's empty date becomes eight blanks.
  // TEXT was requested, but a memo contributes nothing to the line.
  EXPECT_EQ(sdf,
            "Otto    1.520240101T\r\n"
            "Anna   -2.020240102F\r\n"
            "Berta  10.320240103T\r\n"
            "Carl    7.0        F\r\n"
            "\x1a");
  lang::eval("DBSELECTAREA('SRC'), __DBDELIM(.T., cDir + 'OUT.CSV', , {'NAME','NR','DAT','OK'}, {|| NR > 0})");
  std::string csv = testing::readFile(dir.native("OUT.CSV"));
  // Here values are trimmed and only text is quoted. Carl's empty date leaves nothing between its
  // commas, and Anna is missing because -2 fails the condition.
  EXPECT_EQ(csv,
            "\"Otto\",1.5,20240101,T\r\n"
            "\"Berta\",10.3,20240103,T\r\n"
            "\"Carl\",7.0,,F\r\n"
            "\x1a");
  // Back in: a table of the same structure gets the same values.
  copyStructure(*src, p("BACK"), {"NAME", "NR", "DAT", "OK"});
  // Opening BACK makes it the current area, and the imports below that do not select an area rely
  // on this.
  WorkArea* b = useArea(true, "", p("BACK"), "", false);
  // A default TextForm reads the comma-separated form. The closing 0x1A byte does not count as a
  // fourth record.
  EXPECT_EQ(appendFromText(*b, p("OUT.CSV"), {}, TextForm{}), 3u);
  b->goTo(2);
  EXPECT_EQ(b->get("NAME").text(), "Berta ");
  EXPECT_DOUBLE_EQ(b->get("NR").asDouble(), 10.3);
  EXPECT_EQ(b->get("DAT").julian(), lang::julianFromYmd(2024, 1, 3));
  EXPECT_TRUE(b->get("OK").logical());
  b->goTo(3);
  EXPECT_EQ(b->get("DAT").julian(), 0);
  EXPECT_FALSE(b->get("OK").logical());
  // SDF in: fixed columns.
  lang::eval("__DBZAP(), __DBSDF(.F., cDir + 'OUT.SDF')");
  // The file lines up with BACK although it was written from five fields, because the memo took up
  // no columns.
  EXPECT_EQ(b->lastRec(), 4u);
  b->goTo(2);
  EXPECT_EQ(b->get("NAME").text(), "Anna  ");
  EXPECT_DOUBLE_EQ(b->get("NR").asDouble(), -2.0);
  EXPECT_EQ(b->get("DAT").julian(), lang::julianFromYmd(2024, 1, 2));
  // Quoted commas and blank-separated text.
  testing::writeFile(dir.native("Q.TXT"), "\"a,b\",3,,T\r\n\x1a");
  lang::eval("__DBZAP(), __DBDELIM(.F., cDir + 'Q.TXT')");
  b->goTop();
  EXPECT_EQ(b->get("NAME").text(), "a,b   ");
  EXPECT_DOUBLE_EQ(b->get("NR").asDouble(), 3.0);
  // BLANK separates values with one space and drops the quotes. The final 1 limits the export to
  // one record counted from the current one, so DBGOTOP() is needed to get Otto.
  lang::eval("DBSELECTAREA('SRC'), DBGOTOP(), __DBDELIM(.T., cDir + 'B.TXT', 'BLANK', {'NAME','NR'}, , , 1)");
  EXPECT_EQ(testing::readFile(dir.native("B.TXT")), "Otto 1.5\r\n\x1a");
  // The text engines by name in a copy and an append.
  lang::eval("DBSELECTAREA('SRC'), __DBCOPY(cDir + 'OUT2.ASC', , , , , , , 'SDFDBE')");
  // The engine name alone turns the table copy into a text export. Without a field list the bytes
  // equal those of the export that named all five fields.
  EXPECT_EQ(testing::readFile(dir.native("OUT2.ASC")), sdf);
  lang::eval("DBSELECTAREA('BACK'), __DBZAP(), __DBAPP(cDir + 'OUT.CSV', , , , , , , 'DELDBE')");
  EXPECT_EQ(b->lastRec(), 3u);
  // Conditions on the lines' values: FOR, then WHILE (stops at Anna's -2).
  lang::eval("__DBZAP(), __DBDELIM(.F., cDir + 'OUT.CSV', , , {|| NR > 5})");
  EXPECT_EQ(column(b, "NAME"), (std::vector<std::string>{"Berta", "Carl"}));
  // Berta and Carl would satisfy NR > 0 as well, so getting Otto alone shows that reading ended at
  // Anna instead of merely leaving her out.
  lang::eval("__DBZAP(), __DBSDF(.F., cDir + 'OUT.SDF', , , {|| NR > 0})");
  EXPECT_EQ(column(b, "NAME"), (std::vector<std::string>{"Otto"}));
}

TEST_F(BulkTest, AppendFromMatchesFieldsByNameWithCondition) {
  WorkArea* src = makeSource();
  src->goTo(4);
  ASSERT_TRUE(src->rlock());
  src->deleteRecord();
  // The append opens SRC by itself, so nothing may still hold it.
  closeAll();
  // Target: other order, one field of another type, one the source lacks.
  createTable(p("TGT"), {{"EXTRA", 'C', 3, 0}, {"OK", 'C', 1, 0}, {"NAME", 'C', 4, 0}, {"TEXT", 'M', 10, 0},
                         {"NR", 'N', 8, 2}});
  lang::eval("DBUSEAREA(.T., , cDir + 'TGT', , .T.)");
  lang::eval("__DBAPP(cDir + 'SRC', , {|| NR <> -2})");
  WorkArea* t = currentArea();
  ASSERT_NE(t, nullptr);
  // Appending opens and closes another area on the way; the target has to be current again
  // afterwards.
  EXPECT_EQ(t->alias(), "TGT");
  EXPECT_EQ(lang::eval("SELECT()").asInt(), t->number());
  // NAME is only four wide in the target, so "Berta" is cut to "Bert".
  EXPECT_EQ(column(t, "NAME"), (std::vector<std::string>{"Otto", "Bert", "Carl"}));
  t->goTo(1);
  EXPECT_EQ(t->get("OK").text(), " ");  // logical into text: not taken
  EXPECT_EQ(t->get("TEXT").text(), "first memo");
  EXPECT_DOUBLE_EQ(t->get("NR").asDouble(), 1.5);
  t->goTo(3);
  EXPECT_TRUE(t->deleted());  // the deleted mark comes along
  // The source area is closed again.
  EXPECT_EQ(areaByAlias("SRC"), nullptr);
}

TEST_F(BulkTest, SortToAndExportInOrder) {
  WorkArea* src = makeSource();
  lang::eval("__DBSORT(cDir + 'SORTED', {'OK/D', 'NAME'})");
  WorkArea* s = useArea(true, "", p("SORTED"), "", false);
  // Descending on a logical puts true before false, and NAME orders within each group: Berta and
  // Otto, then Anna and Carl.
  EXPECT_EQ(column(s, "NAME"), (std::vector<std::string>{"Berta", "Otto", "Anna", "Carl"}));
  s->goTo(1);
  EXPECT_EQ(s->get("TEXT").text(), "third");
  closeArea();
  lang::eval("DBSELECTAREA('SRC'), __DBSORT(cDir + 'SORTED2', {'NR/D'}, {|| !OK})");
  s = useArea(true, "", p("SORTED2"), "", false);
  EXPECT_EQ(column(s, "NAME"), (std::vector<std::string>{"Carl", "Anna"}));
  closeArea();
  // Export in the current order.
  selectArea(src->number());
  // The new index becomes the controlling order, and both exports below follow it: -2, 1.5, 7,
  // 10.3.
  src->orderCreate(p("SRCNR"), "NR", {}, false);
  EXPECT_EQ(exportTo(*src, p("EXP")), 4u);
  WorkArea* e = useArea(true, "", p("EXP"), "", false);
  EXPECT_EQ(column(e, "NAME"), (std::vector<std::string>{"Anna", "Otto", "Carl", "Berta"}));
  // Record numbers in the export follow the key order, so Berta, record 3 in SRC, is record 4
  // here. Her memo must have moved with her.
  e->goTo(4);
  EXPECT_EQ(e->get("TEXT").text(), "third");
  // The command function, with a condition.
  lang::eval("DBSELECTAREA('SRC'), DBEXPORT(cDir + 'EXP2', {'NAME'}, {|| NR > 0})");
  WorkArea* e2 = useArea(true, "", p("EXP2"), "", false);
  EXPECT_EQ(e2->fieldCount(), 1);
  EXPECT_EQ(column(e2, "NAME"), (std::vector<std::string>{"Otto", "Carl", "Berta"}));
}

TEST_F(BulkTest, IndexCreationWithConditionsAndProgress) {
  makeSource();
  // Public, so that the progress block compiled inside lang::eval can reach it.
  lang::declarePublic("aProg", Value::array({}));
  // WHILE from a start record, progress block per record.
  lang::eval("ORDCONDSET(, , , {|| RECNO() <= 3}, {|n| AADD(aProg, n)}, 1, 2)");
  // The build takes up the conditions set just before: it starts at record 2 and ends when RECNO()
  // passes 3, leaving two keys.
  lang::eval("ORDCREATE(cDir + 'PART', , 'NAME')");
  WorkArea* w = currentArea();
  EXPECT_EQ(w->index()->check(), 2u);
  EXPECT_EQ(column(w, "NAME"), (std::vector<std::string>{"Anna", "Berta"}));
  EXPECT_EQ(lang::eval("LEN(aProg)").asInt(), 2);
  // The first value is 2, matching the start record and not a running count from 1.
  EXPECT_EQ(lang::eval("aProg[1]").asInt(), 2);
  // FOR condition: stored in the file and kept on changes.
  lang::eval("ORDCONDSET('OK')");
  lang::eval("DBCREATEINDEX(cDir + 'OKS', 'NAME')");
  // DBCREATEINDEX replaces the open order list, so PART is no longer in it.
  EXPECT_EQ(w->orderCount(), 1);
  EXPECT_EQ(w->index()->forExpr(), "OK");
  // Otto is record 1, so the earlier start at record 2 did not carry over to this index.
  EXPECT_EQ(column(w, "NAME"), (std::vector<std::string>{"Berta", "Otto"}));
  // The top record in this order is Berta. Clearing field 4, OK, makes her fail the condition, and
  // her key must leave the index.
  lang::eval("DBGOTOP(), RLOCK(), FIELDPUT(4, .F.), DBUNLOCK()");
  EXPECT_EQ(column(w, "NAME"), (std::vector<std::string>{"Otto"}));
  // Anna is not in the index, so she is reached with no order in focus. Her key must still be
  // added, since open orders are maintained even when they do not control the area.
  lang::eval("ORDSETFOCUS(0), DBGOTO(2), RLOCK(), FIELDPUT(4, .T.), DBUNLOCK(), ORDSETFOCUS(1)");
  EXPECT_EQ(column(w, "NAME"), (std::vector<std::string>{"Anna", "Otto"}));
  EXPECT_EQ(w->index()->check(), 2u);
  // Unique: one record per key.
  lang::eval("ORDCREATE(cDir + 'UOK', , 'OK', , .T.)");
  // Two true and two false records give two keys. Had the condition OK still applied, only the
  // true key would remain.
  EXPECT_EQ(w->index()->check(), 2u);
  EXPECT_TRUE(w->index()->unique());
}

// A disk that fills during an export (a file size limit in a child process
// stands for it): the target keeps what it held, nothing is left beside it;
// with room, the new file is in its place.
TEST_F(BulkTest, AnExportThatRunsOutOfRoomLeavesTheTargetAsItWas) {
  // A record takes 1+60+10 = 71 bytes, so 3000 of them need about 213,000, well beyond the 65,536
  // allowed below. The text form, at 62 bytes a line, exceeds it too.
  createTable(p("BIG"), {{"NAME", 'C', 60, 0}, {"TEXT", 'M', 10, 0}});
  {
    WorkArea* w = useArea(true, "", p("BIG"), "", false);
    for (int i = 0; i < 3000; ++i) {
      ASSERT_TRUE(w->append());
      w->put("NAME", Value("Zeile " + std::to_string(i)));
      if (i % 10 == 0) w->put("TEXT", Value::memo("Notiz " + std::to_string(i)));
    }
    closeAll();
  }
  WorkArea* src = makeSource();
  copyTo(*src, p("OUT"), {}, Scope{});
  copyToText(*src, p("OUT.SDF"), {}, Scope{}, TextForm{true, ""});
  closeAll();
  const std::string oldDbf = testing::readFile(dir.native("OUT.DBF"));
  const std::string oldDbt = testing::readFile(dir.native("OUT.DBT"));
  const std::string oldSdf = testing::readFile(dir.native("OUT.SDF"));
  auto files = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.native(""))) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to make two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = files();
  for (bool text : {false, true}) {
    SCOPED_TRACE(text ? "text" : "table");
    // The size limit applies to a whole process and a lowered hard limit cannot normally be raised
    // again, so it is set in a child. Exit code 0 means the export raised the expected error; the
    // other codes tell which step went wrong.
    const int code = testing::inChild([&] {
      WorkArea* w = useArea(true, "", p("BIG"), "", false);
      if (!w) return 1;
      // By default this signal ends the process. Ignored, it lets the write fail with an error
      // that the export can report.
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit room{64 * 1024, 64 * 1024};
      if (::setrlimit(RLIMIT_FSIZE, &room) != 0) return 2;
      try {
        if (text) copyToText(*w, p("OUT.SDF"), {}, Scope{}, TextForm{true, ""});
        else copyTo(*w, p("OUT"), {}, Scope{});
      } catch (const lang::RuntimeError&) {
        return 0;
      }
      return 3;  // it fitted
    });
    ASSERT_EQ(code, 0);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
    EXPECT_TRUE(testing::readFile(dir.native("OUT.DBF")) == oldDbf) << "the table was changed";
    EXPECT_TRUE(testing::readFile(dir.native("OUT.DBT")) == oldDbt) << "the memo file was changed";
    EXPECT_TRUE(testing::readFile(dir.native("OUT.SDF")) == oldSdf) << "the text file was changed";
    EXPECT_EQ(files(), before);
  }
  WorkArea* w = useArea(true, "", p("BIG"), "", false);
  EXPECT_EQ(copyTo(*w, p("OUT"), {}, Scope{}), 3000u);
  copyToText(*w, p("OUT.SDF"), {}, Scope{}, TextForm{true, ""});
  EXPECT_EQ(files(), before);
  WorkArea* out = useArea(true, "", p("OUT"), "", false);
  EXPECT_EQ(out->lastRec(), 3000u);
  // Record 11 was written with i = 10, one of the rows that carry a memo.
  out->goTo(11);
  EXPECT_EQ(out->get("TEXT").text(), "Notiz 10");
  EXPECT_NE(testing::readFile(dir.native("OUT.SDF")).find("Zeile 2999"), std::string::npos);
}

}  // namespace
}  // namespace qx::table
