// Index files whose header holds an expression that is not plain are refused
// as damaged when they are opened, before anything evaluates it; plain keys
// and keys the installed check vouches for open as before.
#include "platform/table/indexkey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/error.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;

int gRuns = 0;
Value countRun(lang::Args&) {
  ++gRuns;
  return Value("");
}

class IndexKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lang::threadSettings().exclusive = false;
    lang::registerFunction("IDXTEST_LAUF", &countRun, "IDXKEYTEST");
    gRuns = 0;
    createTable(p("KUNDEN"), {{"NAME", 'C', 10, 0}, {"NR", 'N', 6, 0}, {"DAT", 'D', 8, 0}});
    WorkArea* w = useArea(true, "", p("KUNDEN"), "KU", false);
    ASSERT_NE(w, nullptr);
    for (const char* n : {"Meier", "Abel"}) {
      ASSERT_TRUE(w->append());
      w->put("NAME", Value(n));
    }
    w->orderCreate(p("KN"), "NAME", {}, false);
    closeAll();
  }
  void TearDown() override {
    closeAll();
    setIndexExpressionCheck({});
  }
  std::string p(const std::string& name) { return dir.path(name); }
  // Writes another key (and FOR) expression into the header of KN.NTX.
  void patchHeader(const std::string& key, const std::string& cond = "") {
    std::string bytes = testing::readFile(dir.native("KN.NTX"));
    ASSERT_GE(bytes.size(), 1024u);
    std::memset(&bytes[22], 0, 256);
    std::memcpy(&bytes[22], key.data(), key.size());
    std::memset(&bytes[282], 0, 256);
    std::memcpy(&bytes[282], cond.data(), cond.size());
    testing::writeFile(dir.native("KN.NTX"), bytes);
  }
  // Opens KUNDEN with KN.NTX; the runtime error's general code, 0 when it opened.
  int openWithIndex() {
    WorkArea* w = useArea(true, "", p("KUNDEN"), "KU", true);
    EXPECT_NE(w, nullptr);
    try {
      w->orderListAdd(p("KN"));
    } catch (const lang::RuntimeError& e) {
      lastError = e.info()->description;
      return e.info()->genCode;
    }
    return 0;
  }
  std::string lastError;
  TempDir dir;
};

TEST_F(IndexKeyTest, PlainExpressionsAreFieldsLiteralsOperatorsAndPureFunctions) {
  createTable(p("T"), {{"NAME", 'C', 10, 0}, {"NR", 'N', 6, 0}, {"DAT", 'D', 8, 0}});
  WorkArea* w = useArea(true, "", p("T"), "T", false);
  ASSERT_NE(w, nullptr);
  const Table& t = w->table();
  struct Case {
    const char* text;
    bool plain;
  } cases[] = {
      {"NAME", true},
      {"", true},
      {"upper(name)+STR(NR,6)+DTOS(DAT)", true},
      {"FIELD->NAME + T->(STR(NR))", true},
      {"DESCEND(NAME)", true},
      {"IIF(NR > 0, \"A\", 'B') + LEFT(NAME, 3) + [x]", true},
      {"NAME+IDXTEST_LAUF()", false},         // a function that is not the runtime's pure one
      {"FERASE(\"KUNDEN.DBF\")", false},
      {"NAME+cVariable", false},              // a name that is no field
      {"OTHER->NAME", false},                 // another area
      {"M->NAME", false},
      {"&cMacro", false},
      {"NAME+&(cMacro)", false},
      {"EVAL({|| FERASE('X')})", false},
      {"(cX := NAME)", false},
      {"oObjekt:Methode()", false},
      {"NAME[1]", false},
      {"\"unclosed", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isPlainIndexExpression(c.text, t, "T"), c.plain) << c.text;
}

TEST_F(IndexKeyTest, AKeyThatRunsCodeIsRefusedAsADamagedIndexAndNeverRuns) {
  patchHeader("LEFT(NAME+IDXTEST_LAUF(),10)");
  EXPECT_EQ(openWithIndex(), lang::kGenCorruption);
  EXPECT_NE(lastError.find("damaged index"), std::string::npos) << lastError;
  EXPECT_NE(lastError.find("IDXTEST_LAUF"), std::string::npos) << lastError;
  WorkArea* w = currentArea();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->orderCount(), 0);
  ASSERT_TRUE(w->append());
  w->put("NAME", Value("Neu"));
  w->unlock();
  EXPECT_EQ(gRuns, 0);
}

TEST_F(IndexKeyTest, AForConditionThatRunsCodeIsRefusedToo) {
  patchHeader("NAME", "IDXTEST_LAUF() == \"\"");
  EXPECT_EQ(openWithIndex(), lang::kGenCorruption);
  EXPECT_NE(lastError.find("FOR condition"), std::string::npos) << lastError;
  EXPECT_EQ(gRuns, 0);
}

TEST_F(IndexKeyTest, PlainKeysOpenAndTheInstalledCheckVouchesForOthers) {
  patchHeader("UPPER(NAME)");
  EXPECT_EQ(openWithIndex(), 0) << lastError;
  closeAll();

  patchHeader("LEFT(NAME+IDXTEST_LAUF(),10)");
  std::string askedPath, askedKey;
  setIndexExpressionCheck([&](std::string_view path, std::string_view key, std::string_view) {
    askedPath = path;
    askedKey = key;
    return key == "LEFT(NAME+IDXTEST_LAUF(),10)";
  });
  EXPECT_EQ(openWithIndex(), 0) << lastError;
  EXPECT_EQ(askedKey, "LEFT(NAME+IDXTEST_LAUF(),10)");
  EXPECT_NE(askedPath.find("KN"), std::string::npos) << askedPath;
  closeAll();

  // Created by the program itself, an order is not asked about.
  setIndexExpressionCheck([](std::string_view, std::string_view, std::string_view) { return false; });
  WorkArea* w = useArea(true, "", p("KUNDEN"), "KU", false);
  ASSERT_NE(w, nullptr);
  EXPECT_NO_THROW(w->orderCreate(p("KN2"), "LEFT(NAME+IDXTEST_LAUF(),10)", {}, false));
  EXPECT_GT(gRuns, 0);
}

}  // namespace
}  // namespace qx::table

namespace qx::table {

// A key of character fields joined by "+" is known by its fields (the
// server engine and the DATEV look-ups take its bytes straight from them);
// anything else, a number, a date or a function among its parts, is not.
TEST(CharacterFieldKey, OnlyCharacterFieldsJoinedByPlus) {
  std::vector<Field> fs(4);
  fs[0].name = "ART", fs[0].type = 'C', fs[0].len = 1;
  fs[1].name = "KONTONR", fs[1].type = 'C', fs[1].len = 7, fs[1].offset = 1;
  fs[2].name = "BETRAG", fs[2].type = 'N', fs[2].len = 12;
  fs[3].name = "DATUM", fs[3].type = 'D', fs[3].len = 8;
  const struct {
    const char* key;
    std::vector<std::size_t> fields;
  } faelle[] = {
      {"ART+KONTONR", {0, 1}},     {" art + KontoNr ", {0, 1}}, {"KONTONR", {1}},
      {"KONTONR+ART+ART", {1, 0, 0}}, {"ART+BETRAG", {}},       {"ART+DATUM", {}},
      {"ART+STR(BETRAG,12,2)", {}}, {"UPPER(KONTONR)", {}},      {"ART+", {}},
      {"RECH->ART", {}},            {"ART+NUMMER", {}},          {"", {}},
  };
  for (const auto& f : faelle) EXPECT_EQ(characterFieldKey(f.key, fs), f.fields) << f.key;
}

}  // namespace qx::table
