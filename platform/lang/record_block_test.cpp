#include "platform/lang/record_block.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/vars.h"
#include "platform/lang/workarea_hooks.h"

namespace qx::lang {
namespace {

// A table engine stand-in for passes over records: areas by alias, each an
// opening of a table (a token never used before, field names, rows), all on
// one current row; numbers, texts and logicals also as typed reads, as the
// engine gives them.
class PassAreas : public test::FakeAliasHooks {
 public:
  struct Table {
    std::uint64_t token = 0;
    std::vector<std::string> names;
    std::vector<std::vector<Value>> rows;
  };
  std::map<std::string, Table> areas;  // by upper-case alias
  std::size_t row = 0;
  int getFieldCalls = 0;

  // Opens a table in the area under a new token.
  void open(const std::string& alias, std::vector<std::string> names, std::vector<std::vector<Value>> rows) {
    static std::uint64_t tokens = 100;
    areas[alias] = {++tokens, std::move(names), std::move(rows)};
  }
  std::uint64_t currentTableToken() override {
    auto it = areas.find(current);
    return it == areas.end() ? 0 : it->second.token;
  }
  int fieldPos(std::string_view name) override {
    auto it = areas.find(current);
    if (it == areas.end()) return 0;
    for (std::size_t i = 0; i < it->second.names.size(); ++i)
      if (upper(it->second.names[i]) == upper(name)) return static_cast<int>(i + 1);
    return 0;
  }
  Value& field(int pos) { return areas.at(current).rows.at(row).at(static_cast<std::size_t>(pos - 1)); }
  Value getField(int pos) override {
    ++getFieldCalls;
    return field(pos);
  }
  bool readField(int pos, FieldRead& out) override {
    const Value& v = field(pos);
    if (v.isNumber()) {
      out.kind = v.isInteger() ? FieldRead::Kind::Int : FieldRead::Kind::Dbl;
      out.i = v.asInt();
      out.d = v.asDouble();
    } else if (v.isText()) {
      out.kind = FieldRead::Kind::Txt;
      out.p = v.text().data();
      out.n = v.text().size();
    } else if (v.isLogical()) {
      out.kind = FieldRead::Kind::Log;
      out.b = v.logical();
    } else {
      return false;
    }
    return true;
  }
  void putField(int pos, const Value& v) override { field(pos) = v; }
  // SELECT: another area current.
  void select(const std::string& alias) {
    current = alias;
    workAreasChanged();
  }

 protected:
  bool hasArea(const std::string& alias) const override { return areas.count(alias) != 0; }
};

using test::described;

Value amount(double d) { return Value::number(d, 14, 2); }

class RecordBlockTest : public ::testing::Test {
 protected:
  void SetUp() override { installWorkAreaHooks(&areas_); }
  void TearDown() override { installWorkAreaHooks(nullptr); }
  // The journal BUCH (BETRAG N 14.2, MENGE N 5) current, and LIEF beside it.
  void openJournal() {
    areas_.areas.clear();
    areas_.open("BUCH", {"NAME", "BETRAG", "OK", "MENGE"},
                {{Value("A"), amount(1.25), Value(true), Value::integer(3, 5)},
                 {Value("B"), amount(-0.1), Value(false), Value::integer(-2, 5)},
                 {Value("C"), amount(1000000.07), Value(true), Value::integer(0, 5)},
                 {Value("D"), amount(0.3), Value(true), Value::integer(12, 5)},
                 {Value("E"), amount(99999.99), Value(false), Value::integer(7, 5)}});
    areas_.open("LIEF", {"LNR", "OK", "NAME", "BETRAG"},
                {{Value(1), Value(false), Value("x"), Value::number(0.125, 8, 3)},
                 {Value(2), Value(true), Value("y"), Value::number(7.5, 8, 3)},
                 {Value(3), Value(true), Value("z"), Value::number(-2.375, 8, 3)},
                 {Value(4), Value(false), Value("w"), Value::number(1, 8, 3)},
                 {Value(5), Value(true), Value("v"), Value::number(10.5, 8, 3)}});
    areas_.current = "BUCH";
    areas_.row = 0;
    workAreasChanged();
  }
  PassAreas areas_;
};

// A pass of the block over the rows `steps` names, the change made before
// step 2, its block run as DBEVAL runs it (RecordBlock) or called: after
// each step the sum's variable (M->nS) and the field NS where the current
// table has one, or the error that stopped the pass.
struct PassCase {
  const char* what;
  const char* block;
  bool direct;  // the block runs without a call
  std::function<void(PassAreas&)> change;
};

// The field's position, value, type, decimals, table and area a pass reads
// are those of the moment: a table reopened (with or without the
// generation moving), another area selected, the field renamed or gone (a
// variable of its name read then), the sum's variable become a field, a
// text where a number was, and a record changed under the pass (as another
// program's commit seen at the next move) each leave the pass of a running
// sum exactly as the called block leaves it, record by record.
TEST_F(RecordBlockTest, ThePassFollowsTheTableAsTheCalledBlock) {
  const std::vector<std::vector<Value>> other = {{amount(5), Value("p"), Value(true)},
                                                 {amount(6.5), Value("q"), Value(false)},
                                                 {amount(-7.25), Value("r"), Value(true)},
                                                 {amount(8), Value("s"), Value(true)},
                                                 {amount(9.75), Value("t"), Value(true)}};
  auto reopened = [other](std::vector<std::string> names) {
    return [other, names](PassAreas& a) {
      a.open("BUCH", names, other);
      workAreasChanged();
    };
  };
  auto thousandths = [](bool moved) {
    return [moved](PassAreas& a) {
      a.open("BUCH", {"OK", "BETRAG"},
             {{Value(true), Value::number(1, 6, 3)}, {Value(true), Value::number(2.5, 6, 3)},
              {Value(true), Value::number(0.001, 6, 3)}, {Value(false), Value::number(4.125, 6, 3)},
              {Value(true), Value::number(-1, 6, 3)}});
      if (moved) workAreasChanged();
    };
  };
  const PassCase cases[] = {
      {"reopened, the field elsewhere", "{|| nS += BETRAG}", true, reopened({"BETRAG", "NAME", "OK"})},
      {"reopened, the generation not moved", "{|| nS := nS + BETRAG}", true,
       [other](PassAreas& a) { a.open("BUCH", {"BETRAG", "NAME", "OK"}, other); }},
      {"reopened with other decimals", "{|| nS -= BETRAG}", true, thousandths(true)},
      {"reopened with other decimals, the generation not moved", "{|| nS -= BETRAG}", true, thousandths(false)},
      {"reopened with whole numbers", "{|| nS += BETRAG}", true,
       [](PassAreas& a) {
         a.open("BUCH", {"BETRAG"},
                {{Value::integer(1, 5)}, {Value::integer(2, 5)}, {Value::integer(-3, 5)}, {Value::integer(40, 5)},
                 {Value::integer(5, 5)}});
         workAreasChanged();
       }},
      {"another area selected", "{|| nS += BETRAG}", true, [](PassAreas& a) { a.select("LIEF"); }},
      {"another area selected, under a condition", "{|| IIF(OK, nS += BETRAG, NIL)}", true,
       [](PassAreas& a) { a.select("LIEF"); }},
      {"the field renamed: the private of its old name", "{|| nS += BETRAG}", true,
       reopened({"BETRAG2", "NAME", "OK"})},
      {"no table in the area: the private of the name", "{|| nS += BETRAG}", true,
       [](PassAreas& a) { a.select("NONE"); }},
      {"the field gone and no variable of its name", "{|| nS += MENGE}", true, reopened({"BETRAG", "NAME", "OK"})},
      {"the sum's variable become a field", "{|| nS += BETRAG}", true,
       [](PassAreas& a) {
         a.open("BUCH", {"NS", "BETRAG"},
                {{amount(1), amount(2)}, {amount(3), amount(4)}, {amount(5), amount(6)}, {amount(7), amount(8)},
                 {amount(9), amount(10)}});
         workAreasChanged();
       }},
      {"a text where the number was", "{|| nS += BETRAG}", true, reopened({"NAME", "BETRAG", "OK"})},
      {"the record changed under the pass", "{|| nS += BETRAG}", true,
       [](PassAreas& a) { a.areas["BUCH"].rows[1][1] = amount(250.5); }},
      {"the record changed under a condition", "{|| IIF(BETRAG > 0, nS++, NIL)}", true,
       [](PassAreas& a) { a.areas["BUCH"].rows[1][1] = amount(3); }},
      {"a literal, another area selected", "{|| nS += 2}", true, [](PassAreas& a) { a.select("LIEF"); }},
      {"a private, another area selected", "{|| nS := nS - nK}", true, [](PassAreas& a) { a.select("LIEF"); }},
      {"a count under a condition, reopened", "{|| IIF(OK, nS--, NIL)}", true, reopened({"BETRAG", "NAME", "OK"})},
      {"a field of an alias", "{|| nS += LIEF->BETRAG}", false,
       [](PassAreas& a) {
         a.open("LIEF", {"BETRAG"}, {{amount(1)}, {amount(2)}, {amount(3)}, {amount(4)}, {amount(5)}});
         workAreasChanged();
       }},
  };
  const std::size_t steps[] = {0, 1, 1, 2, 3, 4};  // row 1 read twice: before and after the change
  for (const PassCase& c : cases) {
    std::string trace[2];
    for (const bool direct : {true, false}) {
      openJournal();
      PrivateScope scope;
      declarePrivate("nS", Value(0.5));
      declarePrivate("BETRAG", Value(7.25));  // shadowed while the field is there
      declarePrivate("nK", Value::number(0.125, 6, 3));
      const Value block = eval(c.block);
      const RecordBlock body(block);
      EXPECT_EQ(body.direct(), c.direct) << c.what;
      std::string& out = trace[direct ? 0 : 1];
      try {
        for (std::size_t i = 0; i < std::size(steps); ++i) {
          if (i == 2) c.change(areas_);
          areas_.row = steps[i];
          if (direct) {
            body.run();
          } else {
            Args none(nullptr, 0);
            evalBlock(block, none);
          }
          out += described(eval("M->nS"));
          if (const int pos = areas_.fieldPos("NS")) out += " field " + described(areas_.field(pos));
          out += "; ";
        }
      } catch (const RuntimeError& e) {
        out += "error " + std::to_string(e.info()->genCode) + " " + e.info()->operation + " at step " +
               std::to_string(areas_.row);
      }
    }
    EXPECT_EQ(trace[0], trace[1]) << c.what << ": " << c.block;
  }
}

// The pass reads a plain field typed from the record, its value once per
// table opening (for its decimals), and each record's number anew.
TEST_F(RecordBlockTest, APlainFieldIsReadTypedAndItsValueOncePerTable) {
  openJournal();
  PrivateScope scope;
  declarePrivate("nS", Value(0));
  const RecordBlock body(eval("{|| nS += BETRAG}"));
  ASSERT_TRUE(body.direct());
  const double want[] = {1.25, 1.15, 1000001.22, 1000001.52, 1100001.51};
  for (std::size_t r = 0; r < 5; ++r) {
    areas_.row = r;
    body.run();
    EXPECT_NEAR(getVariable("nS").asDouble(), want[r], 1e-6);
  }
  // (the first record is the body's own: it finds the private's slot)
  EXPECT_LE(areas_.getFieldCalls, 2);
  EXPECT_EQ(described(getVariable("nS")), described(eval("0 + 1.25 - 0.1 + 1000000.07 + 0.3 + 99999.99")));
  const int before = areas_.getFieldCalls;
  areas_.select("LIEF");
  areas_.row = 1;
  body.run();
  EXPECT_EQ(areas_.getFieldCalls, before + 1);
  EXPECT_EQ(getVariable("nS").decimals(), 3);
}

}  // namespace
}  // namespace qx::lang
