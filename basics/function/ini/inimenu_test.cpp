/*
 * Runs the menu INI and window-position functions against real files in a temporary folder made
 * for each test. The fixture points the path publics at that folder and empties the two cached
 * INIs, so the first call in a test loads from disk. A test therefore writes its QXMENU.INI and
 * marker files before it calls INIMENU. Desktop size and dpi are set explicitly, which keeps
 * results independent of the screen.
 */
#include "basics/function/ini/inimenu.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_memo.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"

namespace qx {
namespace {

using test::PublicsKept;

using lang::Value;

// Thrown by the quit handler in place of ending the process, so control leaves loadMenuIni at the
// quit and the test can catch it.
struct QuitCalledByMenu {};


// Holds the temporary folder and the changed publics for one test. GoogleTest builds a new fixture
// object for each test, so no folder is shared between them.
class MenuIni : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qxmenuXXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, hence the modifiable string rather than a literal.
    dir_ = ::mkdtemp(tmpl.data());
    std::filesystem::create_directory(dir_ + "/temp");
    std::string win = os::toWindowsPath(dir_).path;  // "C:\tmp\qxmenu..."
    // The code under test joins drive, directory and file name without adding separators, so the
    // directory and temp values must end in a backslash. The drive is C:, which makes
    // developerSetup false, and positions are therefore read and written.
    for (auto [name, value] : {std::pair{"cQXLaufwerk", win.substr(0, 2)},
                               std::pair{"cQXVerzeichniss", win.substr(2) + "\\"},
                               std::pair{"cQXTemp", win + "\\temp\\"}, std::pair{"cQXFirma", std::string("\\QX5\\FIRMA1\\")}})
      setPublic(name, Value(value));
    // Values that are no arrays make the next INIMENU or INIMenuGetInfo load its file again.
    setPublic("aMenuIni", Value());
    setPublic("aMenuInfoLocal", Value());
    // Sets the default 1920 x 1080 at 96 dpi as an override, so the GUI backend is not asked.
    setMenuDesktop({});
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);  // the reports are confirmed
    setQuitHandler([](int) { throw QuitCalledByMenu{}; });
  }
  void TearDown() override {
    dialogs::setConfirmBoxesAtOnce(false);
    setQuitHandler(nullptr);
    setMenuDesktop({});
    setPublic("aMenuIni", Value());
    setPublic("aMenuInfoLocal", Value());
    std::filesystem::remove_all(dir_);
  }
  // Writes the file in binary mode with explicit CR LF, so the line ends are the same on every
  // platform.
  void menuIni(std::initializer_list<std::string_view> lines) {
    std::ofstream f(dir_ + "/QXMENU.INI", std::ios::binary);
    for (auto l : lines) f << l << "\r\n";
  }
  // Only the existence of a marker file counts; its content is never looked at.
  void marker(const std::string& name) { std::ofstream(dir_ + "/temp/" + name) << "x"; }
  // Flattens a value for comparison: texts as they are, numbers as integers, anything else as its
  // type letter.
  static std::string show(const Value& v) {
    if (v.isText()) return v.text();
    if (v.isNumber()) return std::to_string(v.asInt());
    return std::string(1, v.typeLetter());
  }
  std::vector<std::string> attributes(std::string_view kind, std::string_view mask, std::string_view param = {}) {
    Value r = INIMENU(kind, mask, param);
    std::vector<std::string> out;
    for (const Value& v : r.arr().items) out.push_back(show(v));
    return out;
  }
  // Being a member, it is constructed before SetUp overwrites these publics and destroyed after
  // TearDown. The two cached INIs are not in the list, so TearDown empties them by hand.
  PublicsKept kept_{{"cQXLaufwerk", "cQXVerzeichniss", "cQXTemp", "cQXFirma", "CP_Insert", "CP_Schrift", "CP_FREMDSPRACHE"}};
  std::string dir_;
};

TEST_F(MenuIni, SectionsByMaskKindAndParameter) {
  menuIni({"[PARAMETER]", "HAUPTMENU-TITEL = 'QX'", "SCHRIFT = 'P'", "BREITSCHRIFT = 'P'", "ZEICHENHOEHE = 1",
           "ZEICHENBREITE = 1", "RECHTS VERSCHIEBEN = 1", "HOEHE VERSCHIEBEN = 1", "ZEILENHOEHE = 1",
           "SCHRIFTGROESSE = 0", "[E-ALLE]", "ZEICHENHOEHE = 2", "BREITSCHRIFT = 'E'", "[E-ALLE2]",
           "BREITSCHRIFT = 'E2'", "+FENSTERHOEHE = 7", "[KUNDE]", "SCHRIFT = 'K'"});
  // With /SAY the section E-ALLE is skipped: ZEICHENHOEHE comes from PARAMETER as 1, not as 2.
  // SCHRIFT is K since the mask's own section comes first.
  EXPECT_EQ(attributes("E", "KUNDE", "/SAY"), (std::vector<std::string>{"K", "E2", "1", "1", "1", "1", "1", "7"}));
  EXPECT_EQ(attributes("E", "KUNDE"), (std::vector<std::string>{"K", "E", "2", "1", "1", "1", "1", "0"}));
  // Neither the mask nor the kind has a section here, so PARAMETER supplies everything;
  // +FENSTERHOEHE is in none of them and reads as 0.
  EXPECT_EQ(attributes("M", "ANDERE"), (std::vector<std::string>{"P", "P", "1", "1", "1", "1", "1", "0"}));
  EXPECT_TRUE(lang::getVariable("CP_Insert").isLogical());
  EXPECT_FALSE(lang::getVariable("CP_Insert").logical());
  EXPECT_EQ(lang::getVariable("CP_Schrift").asInt(), 1);
}

TEST_F(MenuIni, LevelsPickTheAlternatives) {
  menuIni({"[PARAMETER]", "HAUPTMENU-TITEL = 'QX'", "SCHRIFTGROESSE = 0",
           "SCHRIFT = {'10.Courier','13.Courier','16.Courier'}", "BREITSCHRIFT = {'8.Arial','9.Arial'}",
           "ZEICHENHOEHE = 12", "[EINS]", "SCHRIFTGROESSE = 1", "[DREI]", "SCHRIFTGROESSE = 3"});
  marker("QXINSERT.ON");
  // The prefix QX is the menu title. Both markers exist, and the higher level has to win.
  marker("QXSCHRIFTGROESSE.2");
  marker("QXSCHRIFTGROESSE.1");
  auto a = attributes("E", "X");
  EXPECT_EQ(lang::getVariable("CP_Schrift").asInt(), 2);
  EXPECT_TRUE(lang::getVariable("CP_Insert").logical());
  EXPECT_EQ(a[0], "13.Courier");
  EXPECT_EQ(a[1], "9.Arial");
  EXPECT_EQ(a[2], "12");
  // The mask's own SCHRIFTGROESSE of 3 overrides CP_Schrift. BREITSCHRIFT has only two
  // alternatives, so the last one, 9.Arial, stands in for level 3.
  a = attributes("E", "DREI");
  EXPECT_EQ(a[0], "16.Courier");
  EXPECT_EQ(a[1], "9.Arial");
  EXPECT_EQ(attributes("E", "EINS")[0], "10.Courier");
}

TEST_F(MenuIni, HighDpiWithoutTitle) {
  setMenuDesktop({1920, 1080, 120});
  menuIni({"[PARAMETER]", "SCHRIFTGROESSE = 1", "SCHRIFT = {'10.Courier','13.Courier New','16.Courier'}"});
  // No title is set, so the marker name has no prefix.
  marker("SCHRIFTGROESSE.E");
  // The INI asks for level 1, but 120 dpi without a title forces level 2, whose 13.Courier New is
  // replaced by the first font.
  EXPECT_EQ(attributes("E", "X")[0], "10.Courier");
  EXPECT_EQ(lang::getVariable("CP_Schrift").asInt(), 2);
  EXPECT_EQ(lang::threadSettings().numbered[37].text(), "1");
  // The setting belongs to the thread and the fixture does not restore it, so it would otherwise
  // reach later tests.
  lang::threadSettings().numbered.erase(37);
}

TEST_F(MenuIni, MissingMenuIniEndsTheProgram) {
  EXPECT_THROW(INIMENU("E", "X"), QuitCalledByMenu);
  auto boxes = dialogs::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " QXMENU.INI nicht vorhanden! ");
}

TEST_F(MenuIni, WindowPositions) {
  std::string file = INIMenuInfoFile();
  // One of the two underscores after QXMASKENINFO belongs to the fixed name, the other replaces
  // the company's leading backslash.
  EXPECT_TRUE(file.ends_with("\\temp\\QXMASKENINFO__QX5_FIRMA1_.INI")) << file;
  setMenuDesktop({1024, 768, 96});
  Value dflt = Value::array({Value(100), Value(100)});
  // Nothing remembered yet: the default.
  EXPECT_EQ(INIMenuGetInfo(dflt, "EMASK-KUNDE", "POS").arr().items[0].asInt(), 100);

  struct Set {
    const char* key;
    int a, b;
    // Covers the limits of storing: 2000 is still accepted and -11 is not. A size needs a second
    // number of at least 30, and its key is recognised in lower case too.
    bool saved;
  } sets[] = {{"SIZE", 600, 20, false}, {"POS", 2500, 10, false}, {"POS", 2000, 10, true},
              {"POS", -11, 10, false}, {"size", 600, 40, true}};
  for (const auto& s : sets) {
    // An empty array rather than an empty Value: each case starts with nothing remembered, and
    // storing is not refused for want of a loaded INI.
    setPublic("aMenuInfoLocal", Value::newArray());
    INIMenuSetInfo(Value::array({Value(s.a), Value(s.b)}), "T", s.key);
    Value got = INIFind(lang::getVariable("aMenuInfoLocal"), Value("T"), s.key);
    EXPECT_EQ(got.isArray(), s.saved) << s.key << s.a << "," << s.b;
  }

  struct Get {
    int x, y;
    Value size;
    int wantX, wantY;
  } gets[] = {{300, 700, Value::array({Value(50), Value(200)}), 100, 568},
              {-50, 20, Value(), 100, 100},
              {-5, 20, Value(), -5, 20},
              {1040, 20, Value(), 100, 100},
              {300, 700, Value(), 300, 700}};
  for (const auto& g : gets) {
    setPublic("aMenuInfoLocal", Value::newArray());
    INIMenuSetInfo(Value::array({Value(g.x), Value(g.y)}), "EMASK-KUNDE", "POS");
    Value r = INIMenuGetInfo(dflt, "EMASK-KUNDE", "POS", g.size);
    ASSERT_TRUE(r.isArray());
    EXPECT_EQ(r.arr().items[0].asInt(), g.wantX) << g.x << "," << g.y;
    EXPECT_EQ(r.arr().items[1].asInt(), g.wantY) << g.x << "," << g.y;
  }
  // A value of another type than the default is ignored.
  EXPECT_EQ(INIMenuGetInfo(Value("x"), "EMASK-KUNDE", "POS").text(), "x");

  // The file holds what was set, written without waiting for the disk; a
  // new program instance reads it back.
  const std::uint64_t waits = INIDiskWaits();
  INIMenuSetInfo(Value::array({Value(300), Value(700)}), "EMASK-KUNDE", "POS");
  EXPECT_EQ(INIDiskWaits(), waits);
  // Drops the copy in memory, so the values below can only come from the file.
  setPublic("aMenuInfoLocal", Value());
  Value r = INIMenuGetInfo(dflt, "EMASK-KUNDE", "POS");
  EXPECT_EQ(r.arr().items[0].asInt(), 300);
  EXPECT_EQ(r.arr().items[1].asInt(), 700);
}

}  // namespace
}  // namespace qx
