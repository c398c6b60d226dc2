/*
 * Pins down the key maps, the umlaut codes, the marker functions and qxsay, partly by direct calls
 * and partly through lang::callFunction, which covers the registration by name as well. The key
 * tests are tables of input and expected code. The qxsay test builds its own table and index in a
 * temporary directory and checks after each lookup that record and work area are where they were.
 */
#include "basics/function/dialogs/funktionstasten.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

// The table includes the ends of the ranges and the codes just past them: 65659 (F12) gives -11,
// while 65660 and 589948 come back unchanged.
TEST(AlteFunktionsTasten, KeyTable) {
  const long long cases[][2] = {
      {65574, 5},   {65576, 24},  {65575, 4},   {65573, 19},  {65648, 28},  {65649, -1},
      {65657, -9},  {65658, -10}, {65659, -11}, {589936, -20}, {589945, -29}, {589947, -31},
      {27, 27},     {65563, 27},  {97, 97},     {13, 13},     {9, 9},       {0, 0},
      {65660, 65660}, {589948, 589948}, {589862, 589862},
  };
  for (const auto& c : cases) EXPECT_EQ(AlteFunktionsTasten(c[0]), c[1]) << c[0];
}

TEST(AlteFunktionsTasten, OtherValuesUnchanged) {
  using lang::Value;
  EXPECT_EQ(AlteFunktionsTasten(Value("x")).text(), "x");
  EXPECT_TRUE(AlteFunktionsTasten(Value()).isNil());
  // The upper-case spelling shows that a registered name is found in another case too.
  EXPECT_EQ(lang::callFunction("ALTEFUNKTIONSTASTEN", {Value(65657)}).asInt(), -9);
  EXPECT_EQ(lang::callFunction("AlteFunktionsTasten", {Value(65563)}).asInt(), 27);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

using lang::Value;

// -41 is the last code to be mapped, to 65649 + 41 - 1 = 65689; -42 lies outside and stays.
TEST(NeueFunktionsTasten, KeyTable) {
  const long long cases[][2] = {
      {5, 65574},  {24, 65576}, {28, 65648}, {-1, 65649}, {-9, 65657}, {-10, 65658}, {-11, 65659},
      {-12, 65660}, {-41, 65689}, {-42, -42}, {27, 27},    {4, 4},      {19, 19},      {106, 106},
      {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(NeueFunktionsTasten(c[0]), c[1]) << c[0];
  EXPECT_EQ(NeueFunktionsTasten(Value()).asInt(), 0);
  EXPECT_EQ(NeueFunktionsTasten(Value("x")).asInt(), 0);
  EXPECT_EQ(lang::callFunction("NEUEFUNKTIONSTASTEN", {Value(-9)}).asInt(), 65657);
}

TEST(NeueFunktionsTasten, InverseOnlyForTheFunctionKeys) {
  for (long long c = -11; c <= -1; ++c) EXPECT_EQ(AlteFunktionsTasten(NeueFunktionsTasten(c)), c) << c;
  EXPECT_EQ(AlteFunktionsTasten(NeueFunktionsTasten(28)), 28);
  EXPECT_EQ(AlteFunktionsTasten(NeueFunktionsTasten(5)), 5);
  // Ctrl+F1 goes to the classic -20, which comes back as a plain code.
  EXPECT_EQ(NeueFunktionsTasten(AlteFunktionsTasten(589936)), 65668);
  // Classic right and left stay what they are.
  EXPECT_EQ(NeueFunktionsTasten(4), 4);
}

// 132 is itself the DOS code that 228 turns into. It stays 132, so a second pass does not change a
// converted code.
TEST(TastUMLAUT, WindowsToDosCodes) {
  const int cases[][2] = {{196, 142}, {228, 132}, {220, 154}, {252, 129}, {214, 153},
                          {246, 148}, {223, 225}, {65, 65},   {132, 132}};
  for (const auto& c : cases) EXPECT_EQ(lang::callFunction("TastUMLAUT", {Value(c[0])}).asInt(), c[1]) << c[0];
  EXPECT_TRUE(lang::callFunction("TastUMLAUT", {Value()}).isNil());
  EXPECT_EQ(lang::callFunction("UMLAUT", {Value("Ärger")}).text(), "Ärger");
}

TEST(SideButtonMarkers, AllowTheField) {
  for (const char* f : {"F6on", "F7on", "F8on", "F6off", "F7off", "F8off"})
    EXPECT_EQ(lang::callFunction(f, {}).asInt(), 0) << f;
}

TEST(qxsay, TextRecordsByName) {
  test::PublicsKept kept({"cp_sbname"});
  setPublic("cp_sbname", Value("Meier"));
  // mkdtemp needs the six X at the end and overwrites them in place, so it gets a writable buffer.
  std::string tmpl = (std::filesystem::temp_directory_path() / "qxsayXXXXXX").string();
  std::string dir = ::mkdtemp(tmpl.data());
  std::string win = os::toWindowsPath(dir).path + "\\";
  table::Table::create(win + "QXMENU.DBF", {{"KEY", 'C', 17, 0}, {"TEXT", 'C', 40, 0}});
  table::Table::create(win + "QXOTHER.DBF", {{"A", 'C', 1, 0}});
  table::WorkArea* menu = table::useArea(true, "", win + "QXMENU.DBF", "MENU", false);
  // Pads the name to 15 places as qxsay does; with "TT" this fills the 17 places of KEY.
  auto add = [&](const std::string& name, const std::string& text) {
    std::string key = name;
    key.resize(15, ' ');
    menu->append();
    menu->put("KEY", Value("TT" + key));
    menu->put("TEXT", Value(text));
    menu->commit();
  };
  add("KOPF", "  Kopfzeile  ");
  add("NAME", "&cp_sbname");
  add("SUMME", "&1+2");
  menu->orderCreate(win + "QXMENU.NTX", "KEY", Value(), false);
  // Record 2 is NAME, so a lookup that lands on record 1 or 3, or finds nothing, has to come back
  // to it visibly.
  menu->goTo(2);
  table::useArea(true, "", win + "QXOTHER.DBF", "OTHER", false);
  const int caller = table::currentAreaNumber();

  // The long name is cut to "KOPF-UND-EIN-LA", which differs from the padded "KOPF" and so finds
  // no record.
  struct Case {
    const char* name;
    Value want;
  } cases[] = {{"KOPF", Value("Kopfzeile")}, {"NAME", Value("Meier")}, {"SUMME", Value(3)},
               {"FEHLT", Value("")},          {"KOPF-UND-EIN-LANGER-REST", Value("")}};
  for (const auto& c : cases) {
    Value got = lang::callFunction("qxsay", {Value(c.name)});
    // The type is compared first: SUMME must give the number 3, not the text "3".
    EXPECT_TRUE(got.type() == c.want.type() && (got.isText() ? got.text() == c.want.text() : got.asInt() == c.want.asInt()))
        << c.name;
    EXPECT_EQ(menu->recno(), 2u) << c.name;
    EXPECT_EQ(table::currentAreaNumber(), caller) << c.name;
  }
  table::closeAll();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qx
