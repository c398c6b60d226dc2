#include "basics/function/helpers/codepage.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/html.h"
#include "platform/lang/registry.h"
#include "platform/os/codepage.h"

namespace qx {
namespace {

std::string bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

TEST(Codepage, Dos2OemTable) {
  // Every row of the table: DOS code page 850 -> Windows code page 1252.
  const int table[][2] = {
      {248, 176}, {253, 178}, {252, 179}, {230, 181}, {131, 226}, {136, 234}, {140, 238}, {150, 251},
      {182, 194}, {210, 202}, {215, 206}, {234, 219}, {133, 224}, {138, 232}, {141, 236}, {151, 249},
      {183, 192}, {212, 200}, {222, 204}, {235, 217}, {147, 244}, {226, 212}, {155, 248}, {245, 167},
      {148, 246}, {129, 252}, {132, 228}, {153, 214}, {154, 220}, {142, 196}, {225, 223},
  };
  for (const auto& row : table) EXPECT_EQ(DOS2OEM(bytes({row[0]})), bytes({row[1]})) << row[0];
  // Converted once: the DOS a-circumflex becomes 226, which is not looked up again.
  EXPECT_EQ(DOS2OEM(bytes({131, 136})), bytes({226, 234}));
  // ASCII and the characters 1252 lacks (box drawing) pass unchanged.
  EXPECT_EQ(DOS2OEM(bytes({'A', 'z', 0, 201, 176})), bytes({'A', 'z', 0, 201, 176}));
}

TEST(Codepage, Dos2OemKeepsEveryCharacterBothCodePagesHave) {
  // Each of the 256 bytes of code page 850: what 1252 can hold arrives as the
  // same character in UTF-8 and comes back as the same byte.
  int geteilt = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string dos = bytes({b});
    const std::string utf8 = os::cp850ToUtf8(dos);
    const std::string win = DOS2OEM(dos);
    std::size_t pos = 0;
    if (!os::hasCharacter(os::CodePage::Cp1252, os::decodeUtf8(utf8, pos))) {
      EXPECT_EQ(win, dos) << b;
      continue;
    }
    ++geteilt;
    EXPECT_EQ(os::cp1252ToUtf8(win), utf8) << b;
    EXPECT_EQ(os::cp1252ToCp850(win), dos) << b;
  }
  EXPECT_EQ(geteilt, 128 + 97);  // ASCII and the 97 upper characters 850 and 1252 share
  // The texts the connect exchange lost.
  EXPECT_EQ(os::cp1252ToUtf8(DOS2OEM(os::utf8ToCp850("Café ½ kg, Señor, García, ça"))), "Café ½ kg, Señor, García, ça");
}

TEST(Codepage, Oem2DosUmlauts) {
  EXPECT_EQ(OEM2DOS(bytes({246, 228, 252, 214, 196, 220, 223})), bytes({148, 132, 129, 153, 142, 154, 225}));
  EXPECT_EQ(OEM2DOS(bytes({'a', 233, 131})), bytes({'a', 233, 131}));
}

TEST(Codepage, UpperOem) {
  EXPECT_EQ(UpperOem(bytes({'a', 'b', 246, 252, 228, 223})), bytes({'A', 'B', 214, 220, 196, 223}));
  EXPECT_EQ(UpperOem("Mueller 12"), "MUELLER 12");
}

TEST(Html, EscapesAndEntities) {
  struct Fall {
    std::string in;
    bool entities;
    std::string out;
  };
  const Fall cases[] = {
      {"a < b & c", true, "a &lt; b &amp; c"},
      {"x > y", true, "x &gt; y"},
      {"1\r\n2", true, "1<br>2"},
      {"1\r2\n3", true, "1\r2\n3"},
      {bytes({252}), true, "&uuml;"},          // Windows ü
      {bytes({129}), true, "&uuml;"},          // DOS ü
      {bytes({246, 214, 223}), true, "&ouml;&Ouml;&szlig;"},
      {bytes({130, 155, 253, 248, 245}), true, "&eacute;&Oslash;&sup2;&deg;&sect;"},
      {"it's " + bytes({239}), false, "it&rsquo;s &acute;"},
      {bytes({'<', 129, '>'}), false, std::string("&lt;").append(bytes({129})).append("&gt;")},
      {"&auml;", true, "&amp;auml;"},
  };
  for (const auto& c : cases) EXPECT_EQ(TXT2HTML(c.in, c.entities), c.out) << c.in;
}

TEST(Html, ToOemConvertsTheResult) {
  // é of code page 1252 (233) is 130 in code page 850.
  EXPECT_EQ(TXT2HTML(bytes({233}), false, true), bytes({130}));
  EXPECT_EQ(lang::callFunction("TXT2HTML", {lang::Value("a&b")}).text(), "a&amp;b");
}

}  // namespace
}  // namespace qx
