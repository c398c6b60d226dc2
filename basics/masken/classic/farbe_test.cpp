/*
 * Checks colour codes and window titles against fixed tables. The colour cases run each code as
 * foreground and as background; the title cases set CP_FAKODE first, because EmaskTitel reads that
 * variable anew on each call.
 */
#include "basics/masken/classic/farbe.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/error.h"
#include "platform/lang/vars.h"

namespace qx::classic {
namespace {

using lang::Value;

TEST(MaskColour, CodeTextPicksTheTableEntryOrTheDefault) {
  // fg and bg differ only where the number falls outside 1..20: "F=21" gives entry 10 (colour 1)
  // or entry 20 (colour -34). "F=&3+4" is evaluated to 7 and gives colour 15 either way.
  struct Fall {
    const char* code;
    int fg, bg;
  } faelle[] = {
      {"F=01", 2, 2},    {"F=10", 1, 1},     {"F=20", -34, -34}, {"F=7", 15, 15},  {"F=7 ", 15, 15},
      {"F=07", 15, 15},  {"F=123", 12, 12},  {"F=21", 1, -34},   {"F=00", 1, -34}, {"F=", 1, -34},
      {"F=-5", 1, -34},  {"F=16", -1, -1},   {"F=19", -255, -255},
      {"F=&3+4", 15, 15}, {"F=&25", 1, -34}, {"F=&'x'", 1, -34},
  };
  for (const auto& f : faelle) {
    EXPECT_EQ(Emask_HFarbe(f.code, true), f.fg) << f.code;
    EXPECT_EQ(Emask_HFarbe(f.code, false), f.bg) << f.code;
  }
}

TEST(MaskColour, FailingCodeExpressionRaises) {
  EXPECT_THROW(Emask_HFarbe("F=&NichtDa_Farbe()", true), lang::RuntimeError);
}

TEST(MaskTitle, CompanyCodeAddedOnce) {
  qx::test::PublicsKept kept({"CP_FAKODE"});
  lang::releasePublic("CP_FAKODE");
  EXPECT_EQ(EmaskTitel(Value("Kontenpflege  ")).text(), "Kontenpflege  ");
  EXPECT_EQ(EmaskTitel(Value()).text(), "");

  // The code is stored with a trailing blank, so the expected titles also show that it is trimmed
  // before it is compared and appended.
  lang::declarePublic("CP_FAKODE", Value("M1 "));
  struct Fall {
    const char* titel;
    const char* erwartet;
  } faelle[] = {
      {"Kontenpflege", "Kontenpflege M1"},
      {"Kontenpflege M1", "Kontenpflege M1"},  // twice through: once
      {"  Konten  ", "Konten M1"},
      {"", "M1"},
  };
  for (const auto& f : faelle) EXPECT_EQ(EmaskTitel(Value(f.titel)).text(), f.erwartet) << f.titel;
  EXPECT_EQ(EmaskTitel(EmaskTitel(Value("Buchen"))).text(), "Buchen M1");

  lang::setVariable("CP_FAKODE", Value(""));
  EXPECT_EQ(EmaskTitel(Value("Konten pflege ")).text(), "Konten pflege ");
  EXPECT_EQ(EmaskTitel(Value("Konten")).text(), "Konten");
}

}  // namespace
}  // namespace qx::classic
