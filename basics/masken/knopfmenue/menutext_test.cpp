// The generated sections of the push-button menu and the keyboard layouts.
#include "basics/masken/knopfmenue/menutext.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/literal.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"

namespace qx::knopfmenue {
namespace {

Value pairs(std::vector<std::pair<const char*, Value>> list) {
  Value out = Value::newArray();
  for (auto& [k, v] : list) out.arr().items.push_back(Value::array({Value(k), v}));
  return out;
}

std::vector<std::string> lines(const std::string& t) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t p = t.find("\r\n"); p != std::string::npos; p = t.find("\r\n", from)) {
    out.push_back(t.substr(from, p - from));
    from = p + 2;
  }
  if (from < t.size()) out.push_back(t.substr(from));
  return out;
}

TEST(MenuFormText, FrameHasAClickLineOnlyInHideMode) {
  const auto plain = lines(menuFormText("DIALOG", Value::newArray(), false, Value(), ""));
  ASSERT_EQ(plain.size(), 6u);
  EXPECT_EQ(plain[0], "     [RAHMEN]");
  EXPECT_EQ(plain[5],
            "     GraBox   = if(valtype(oGra:oItemParent)=\"O\",oGra:oItemParent:MenuGet(\"MENURAHMEN\",oGra,0),nil)");
  const auto hide = lines(menuFormText("DIALOG", Value::newArray(), true, Value(), ""));
  ASSERT_EQ(hide.size(), 8u);
  EXPECT_EQ(hide[6], "");
  EXPECT_EQ(hide[7], "GraMenuClick = oGra:oItemParent:HideModus(3,oGra)");
}

TEST(MenuFormText, ButtonTemplateTakesSizesAndExtraLines) {
  const Value subs = pairs({{"%Breite", Value(25)}, {"%Hoehe", lang::numberValue(1.3, 1)}});
  const auto plain = lines(menuFormText("MENUPB", subs, false, Value(), ""));
  ASSERT_EQ(plain.size(), 8u);
  EXPECT_EQ(plain[2], "   PosSize = {{0,0},{25,1.3},\"<AUTOPOS>\"}");
  EXPECT_EQ(plain.back(),
            "   GraOK       = if(valtype(oGra:oItemParent)=\"O\",oGra:oItemParent:MenuGet(\"HAKEN\",oGra,CopyNr),nil)");
  const auto extra = lines(menuFormText("MENUPB", subs, false, Value("   FARBE = 4\r\n   :x = 1\r\n"), ""));
  ASSERT_EQ(extra.size(), 10u);
  EXPECT_EQ(extra[8], "   FARBE = 4");
  EXPECT_EQ(extra[9], "   :x = 1");
}

TEST(MenuFormText, ArrowPassesItsValueAsNumberAndItsSignAsText) {
  const Value subs = pairs({{"%Pos", Value("/R/V")}, {"%Wert", Value("-102")}, {"%Zeichen", Value(">")},
                            {"%Breite", Value(3)}, {"%Hoehe", Value(2)}});
  const auto l = lines(menuFormText("NAV", subs, false, Value(), ""));
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[2], "   PosSize     = {{0,0},{3,2},\"/R/V\"}");
  EXPECT_EQ(l[4], "   GraStringAt = if(valtype(oGra:oItemParent)=\"O\",oGra:oItemParent:MenuGet(\"NAV\",oGra,\">\"),nil)");
  EXPECT_EQ(l[5], "   GraMenuClick= if(valtype(oGra:oItemParent)=\"O\",oGra:oItemParent:MenuGet(\"NAVCLICK\",oGra,-102),nil)");
}

TEST(MenuFormText, DotsTakeTheElementsColourOrSix) {
  struct Case {
    const char* colour;
    const char* line;
  } cases[] = {{"", "   FARBE        = (6)"}, {"nFarbe+1", "   FARBE        = nFarbe+1"}};
  for (const Case& c : cases) {
    const auto l = lines(menuFormText("PUNKTE", pairs({{"%Hoehe", Value(2)}}), false, Value(), c.colour));
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[2], c.line);
    EXPECT_EQ(l[3], "   PosSize      = {{0,0},{1,2},\"<-\"}");
    EXPECT_EQ(l[6], "");
  }
  EXPECT_EQ(menuFormText("UNBEKANNT", Value::newArray(), false, Value(), ""), "");
}

Value layers() {
  auto off = [] { return Value::array({Value(false), Value(0)}); };
  return Value::array({off(), off(), off()});
}

TEST(KeyboardLayout, KeysBecomeEntriesWithTheirCommands) {
  struct Case {
    const char* layout;
    const char* entries;
    const char* layers;
  } cases[] = {
      {"a|b|c", "{{\"a\",nil,\"::{1,97,1}\"},{\"b\",nil,\"::{1,98,2}\"},{\"c\",nil,\"::{1,99,3}\"}}",
       "{{.f.,0},{.f.,0},{.f.,0}}"},
      {"Enter", "{{\"Enter\",nil,\"::{1,69,1}\"}}", "{{.f.,0},{.f.,0},{.f.,0}}"},
      {"x|[Zahlen*]|[Zahlen_]",
       "{{\"x\",nil,\"::{1,120,1}\"},{\"Zahlen\",nil,'::{3,\"Zahlen*\",2}'},{\"Zahlen\",nil,'::{3,\"Zahlen_\",3}'}}",
       "{{.f.,0},{.f.,0},{.f.,0}}"},
      {"q|Strg|Alt Gr",
       "{{\"q\",nil,\"::{1,113,1}\"},{\"Strg /FARBEBG={1,1,0} /FARBE={1,6,0}\",nil,\"::{2,1,         2}\"},"
       "{\"Alt Gr /FARBEBG={2,1,0} /FARBE={2,6,0}\",nil,\"::{2,2,         3}\"}}",
       "{{.f.,2},{.f.,3},{.f.,0}}"},
      {"{'ESC', nil, xbeK_ESC}|{'Ende', 99, 'qEnde()'}",
       "{{\"ESC\",nil,\"::{1,27,1}\"},{\"Ende\",99,\"qEnde()\"}}", "{{.f.,0},{.f.,0},{.f.,0}}"},
      {"", "{}", "{{.f.,0},{.f.,0},{.f.,0}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    Value l = layers();
    const Value list = keyboardEntries(c.layout, l);
    EXPECT_EQ(Variable2Text(list), c.entries);
    EXPECT_EQ(Variable2Text(l), c.layers);
  }
}

}  // namespace
}  // namespace qx::knopfmenue
