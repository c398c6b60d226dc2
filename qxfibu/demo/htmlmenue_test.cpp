// The HTML print as the clerk starts it in qxfwin: Listen / HTML-Kontenplan
// prints the chart of accounts as linked pages into the temp folder; the
// demo has no viewer, so the clerk is told so ("FALSCHE RUNDAT", Enter) and
// then where the pages are (Enter).  Headless and, where the Qt backend is
// built, under Qt (offscreen here, on an X server through ctest's xvfb
// entry); the message's screen check and picture under screenshots/html/.
#include <filesystem>
#include <string>
#include <vector>

#include "basics/druck/htmldruck_test_util.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

using HtmlMenue = MenueProgramm<>;

TEST_F(HtmlMenue, TheClerkPrintsTheChartOfAccountsFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    const std::filesystem::path temp = dir_ / "TEMP";  // the clerk's temp folder
    std::filesystem::create_directories(temp);
    for (int k = 1; k < 10; ++k) std::filesystem::remove(temp / ("KONTEN" + std::to_string(k) + ".HTM"));
    // While the missing viewer is told, the print window is still open
    // behind the message: its screen check too.
    const std::string druckFenster =
        "{\"EVAL\", \"aF := GuiTestScreen(oDruckHtml, 'R:\\SHOT\\HTML_DRUCK.PNG'), "
        "QxStrfile(IF(VALTYPE(aF) == 'A', Variable2Text(aF), ''), 'R:\\SHOT\\HTML_DRUCK.TXT', .F.)\"}";
    const int code = alsSachbearbeiter("{\"MENUBAR\", \"Listen\", \"HTML-Kontenplan\"}, " + bildSchritt("HTML_RUNDAT") +
                                       ", " + druckFenster + ", 13, 13");
    EXPECT_EQ(code, 0) << output_;
    std::vector<std::string> seiten;
    for (int k = 1; std::filesystem::exists(temp / ("KONTEN" + std::to_string(k) + ".HTM")); ++k)
      seiten.push_back(temp / ("KONTEN" + std::to_string(k) + ".HTM"));
    ASSERT_GE(seiten.size(), 2u) << output_;
    const std::vector<std::string> gelesen = qx::test::htmlSeitenLesen(seiten, dir_ / "SHOT/leser.py");
    ASSERT_EQ(gelesen.size(), seiten.size());
    for (const std::string& g : gelesen) EXPECT_EQ(g.substr(0, 3), "ok ") << g;
    for (const char* b : {"HTML_RUNDAT", "HTML_DRUCK"}) {
      const std::string pruefung = read(std::string("SHOT/") + b + ".TXT");
      EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << b << ": " << pruefung;
    }
  }
  bilderBehalten("html", {"HTML_RUNDAT", "HTML_DRUCK"});
}

}  // namespace
}  // namespace qx::fibu::test
