// Interoperability with an independent reader and writer of DBF files:
// Debian's python3-dbf.  Skipped when that module is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/lang/dates.h"
#include "platform/lang/settings.h"
#include "platform/os/os_testutil.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;

// The two fixed paths are tried in order for execute permission; the bare name is the fallback
// when neither can be run.
std::string python() {
  for (const char* p : {"/usr/bin/python3", "/usr/local/bin/python3"})
    if (::access(p, X_OK) == 0) return p;
  return "python3";
}

// Runs python with a script and arguments (no shell); returns exit status and output.
int runPython(const std::string& script, const std::vector<std::string>& args, std::string& out) {
  // With -c, python puts "-c" itself into sys.argv[0], so args[0] reaches the script as
  // sys.argv[1].
  std::vector<std::string> argv = {python(), "-c", script};
  argv.insert(argv.end(), args.begin(), args.end());
  return os::test::runProgram(argv, out);
}

// A failed import ends python with a nonzero status, which the tests turn into a skip. Python is
// started anew on each call.
bool haveDbf() {
  std::string out;
  return runPython("import dbf", {}, out) == 0;
}

// Prints one line per record, its fields joined by bars, with a closing DEL for deleted records.
// Strings lose their trailing blanks, and what is then longer than 30 characters prints as its
// length and first 12 characters: the memo of 1000 characters ends in a blank and comes out as
// "999:memo text me". A date prints in ISO form, an empty one as None.
const char* kReadScript = R"(
import sys, dbf
t = dbf.Table(sys.argv[1], codepage='cp850')
t.open()
for r in t:
    vals = []
    for name in t.field_names:
        v = r[name]
        if isinstance(v, str):
            v = v.rstrip()
            if len(v) > 30: v = '%d:%s' % (len(v), v[:12])
        elif v is None:
            v = 'None'
        elif hasattr(v, 'isoformat'):
            v = v.isoformat()
        vals.append(str(v))
    print('|'.join(vals) + ('|DEL' if dbf.is_deleted(r) else ''))
t.close()
)";

// The parameter is the table flavor, so each TEST_P runs once per flavor; the FoxPro run adds a
// RATE field of type F.
class Interop : public ::testing::TestWithParam<Flavor> {};

TEST_P(Interop, WrittenHereReadThere) {
  if (!haveDbf()) GTEST_SKIP() << "python3-dbf is not installed";
  TempDir dir;
  const Flavor flavor = GetParam();
  const std::string path = dir.path("OUT.DBF");
  Structure s = {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 10, 2}, {"CNT", 'N', 5, 0},
                 {"DAY", 'D', 8, 0},   {"OK", 'L', 1, 0},       {"NOTE", 'M', 10, 0}};
  // RATE goes last, so that the positions 0 to 5 used by putField below hold for both flavors and
  // RATE is 6.
  if (flavor == Flavor::FoxPro) s.push_back({"RATE", 'F', 10, 4});
  Table::create(path, s, flavor);
  std::string memo;
  for (int i = 0; i < 100; ++i) memo += "memo text ";
  {
    // The handle lives only in this block, so the table is closed before python opens the file.
    OpenOptions o;
    o.flavor = flavor;
    auto t = Table::open(path, o);
    struct Row {
      const char* name;
      double amount;
      int cnt;
      // A julian day of 0 is the empty date, which python reports as None.
      std::int32_t day;
      bool ok;
      std::string note;
      bool deleted;
    } rows[] = {{"abc", 12.5, 7, lang::julianFromYmd(2026, 1, 2), true, memo, false},
                {"Z\x81rich", -3.25, -12, 0, false, "", false},
                {"gone", 0, 0, lang::julianFromYmd(1999, 12, 31), true, "short", true}};
    for (const Row& row : rows) {
      std::string r = t->blankRecord();
      t->putField(r.data(), 0, Value(row.name));
      t->putField(r.data(), 1, Value(row.amount));
      t->putField(r.data(), 2, Value(row.cnt));
      t->putField(r.data(), 3, Value::date(row.day));
      t->putField(r.data(), 4, Value(row.ok));
      t->putField(r.data(), 5, Value(row.note));
      if (flavor == Flavor::FoxPro) t->putField(r.data(), 6, Value(1.5));
      // The mark is set in the record's bytes before the append, so the record goes into the table
      // already deleted.
      Table::setDeleted(r.data(), row.deleted);
      ASSERT_NE(t->appendRecord(r.data()), 0u);
    }
  }
  std::string out;
  ASSERT_EQ(runPython(kReadScript, {dir.native("OUT.DBF")}, out), 0) << out;
  std::string rate = flavor == Flavor::FoxPro ? "|1.5" : "";
  // Byte 0x81 is ü in code page 850, which the script names when it opens the table. AMOUNT has
  // decimals and prints 0 as 0.0, CNT has none and prints 0. The deleted record is still listed.
  EXPECT_EQ(out, "abc|12.5|7|2026-01-02|True|999:memo text me" + rate + "\n" +
                     "Zürich|-3.25|-12|None|False|" + rate + "\n" +
                     "gone|0.0|0|1999-12-31|True|short" + rate + "|DEL\n");
}

// Goes both ways: python creates the table and three records, they are checked here field by
// field, then a fourth is appended here and python reads the file again.
TEST_P(Interop, WrittenThereReadHere) {
  if (!haveDbf()) GTEST_SKIP() << "python3-dbf is not installed";
  TempDir dir;
  const Flavor flavor = GetParam();
  // There is no CNT here, so the fields after AMOUNT sit one position earlier than in the other
  // test. Python counts records from 0: t[2] is record 3 here.
  const char* script = R"(
import sys, dbf
kind = sys.argv[2]
spec = 'name C(10); amount N(10,2); day D; ok L; note M'
if kind == 'fp': spec += '; rate F(10,4)'
t = dbf.Table(sys.argv[1], spec, dbf_type=kind, codepage='cp850')
t.open(dbf.READ_WRITE)
extra = (2.5,) if kind == 'fp' else ()
t.append(('abc', 12.5, dbf.Date(2026, 1, 2), True, 'memo text ' * 100) + extra)
t.append(('Zürich', -3.25, None, False, '') + extra)
t.append(('third', 1, dbf.Date(2000, 2, 29), False, 'x') + extra)
dbf.delete(t[2])
t.close()
)";
  std::string out;
  ASSERT_EQ(runPython(script, {dir.native("py.dbf"), flavor == Flavor::FoxPro ? "fp" : "db3"}, out), 0) << out;
  OpenOptions o;
  o.flavor = flavor;
  auto t = Table::open(dir.path("PY.DBF"), o);
  ASSERT_EQ(t->recCount(), 3u);
  EXPECT_EQ(t->flavor(), flavor);
  Record r1(*t, 1, t->record(1));
  // A character field comes back at its full width, 3 letters and 7 blanks; a memo comes back at
  // its own length.
  EXPECT_EQ(r1.field("NAME").text(), "abc       ");
  EXPECT_DOUBLE_EQ(r1.field("AMOUNT").asDouble(), 12.5);
  EXPECT_EQ(r1.field("DAY").julian(), lang::julianFromYmd(2026, 1, 2));
  EXPECT_TRUE(r1.field("OK").logical());
  std::string memo;
  for (int i = 0; i < 100; ++i) memo += "memo text ";
  EXPECT_EQ(r1.field("NOTE").text(), memo);
  if (flavor == Flavor::FoxPro) {
    EXPECT_DOUBLE_EQ(r1.field("RATE").asDouble(), 2.5);
  }
  Record r2(*t, 2, t->record(2));
  EXPECT_EQ(r2.field("NAME").text(), "Z\x81rich    ");  // code page 850
  EXPECT_DOUBLE_EQ(r2.field("AMOUNT").asDouble(), -3.25);
  // Python wrote None, an empty date, which reads as day 0.
  EXPECT_EQ(r2.field("DAY").julian(), 0);
  EXPECT_FALSE(r2.field("OK").logical());
  EXPECT_EQ(r2.field("NOTE").text(), "");
  EXPECT_FALSE(r2.deleted());
  Record r3(*t, 3, t->record(3));
  EXPECT_TRUE(r3.deleted());
  EXPECT_EQ(r3.field("NOTE").text(), "x");
  // Appending here to python's file keeps it readable there.
  std::string rec = t->blankRecord();
  // Fields are found by name, since their positions differ from those of the test above.
  t->putField(rec.data(), t->fieldIndex("NAME"), Value("here"));
  t->putField(rec.data(), t->fieldIndex("OK"), Value(true));
  t->putField(rec.data(), t->fieldIndex("DAY"), Value::date(lang::julianFromYmd(2026, 12, 17)));
  t->putField(rec.data(), t->fieldIndex("NOTE"), Value("appended memo"));
  t->putField(rec.data(), t->fieldIndex("AMOUNT"), Value(7));
  ASSERT_EQ(t->appendRecord(rec.data()), 4u);
  // Closes the table before python opens the file.
  t.reset();
  out.clear();
  ASSERT_EQ(runPython(kReadScript, {dir.native("py.dbf")}, out), 0) << out;
  // Only part of the line is looked for, because in the FoxPro run a RATE that was never set
  // follows. The 7 put into AMOUNT, which has two decimals, prints as 7.0.
  EXPECT_NE(out.find("here|7.0|2026-12-17|True|appended memo"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Flavors, Interop, ::testing::Values(Flavor::DBase3, Flavor::FoxPro));

// A lock written by a program that does not move the table's change mark
// (python3-dbf writes the record in place and nothing else; so do older
// releases and other dBase tools), while this program has the table open
// and has read the record: a guard's read (readCommitted) sees it.
TEST(InteropGuard, AGuardReadsTheRecordAnotherProgramChangedWithoutTheMark) {
  if (!haveDbf()) GTEST_SKIP() << "python3-dbf is not installed";
  lang::threadSettings().exclusive = false;
  TempDir dir;
  createTable(dir.path("INFO"), {{"ART", 'C', 2, 0}, {"TEXT", 'C', 10, 0}});
  WorkArea* w = useArea(true, "", dir.path("INFO"), "", true);
  ASSERT_NE(w, nullptr);
  // TEXT is never put, so it is blank in both records until python writes to it.
  for (const char* art : {"P0", "P1"}) {
    ASSERT_TRUE(w->append());
    w->put("ART", Value(art));
    w->unlock();
  }
  // Record 2 is t[1] in the script. Reading TEXT before python's change makes the area hold the
  // old blank value; without this read the later check could pass on a first read from the file.
  w->goTo(2);
  ASSERT_EQ(w->get("TEXT").text(), std::string(10, ' '));
  const std::uint64_t mark = w->table().markNow();
  std::string out;
  ASSERT_EQ(runPython(R"(
import sys, dbf
t = dbf.Table(sys.argv[1], codepage='cp850')
t.open(dbf.READ_WRITE)
with t[1] as r:
    r.text = 'J'
t.close()
)",
                      {dir.native("INFO.DBF")}, out),
            0)
      << out;
  // Had the mark moved, the area could notice the change through it, and the check below would
  // prove nothing about readCommitted.
  ASSERT_EQ(w->table().markNow(), mark) << "the other program moved the mark: nothing to show";
  // There is no goTo in between: the new value must arrive on the current record, and the area
  // must stay on record 2.
  w->readCommitted();
  EXPECT_EQ(w->get("TEXT").text(), "J" + std::string(9, ' '));
  EXPECT_EQ(w->recno(), 2u);
  closeAll();
}

}  // namespace
}  // namespace qx::table
