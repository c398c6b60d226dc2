// The quick search over the merchandise customers as a clerk works it in
// qxfwin on the demo company: the search hook KD_XSUCHE (reached by name
// from definition data) opens the dialog "XFIND KUNDE" over the demo's
// full-text index of QXKUNDE; the clerk types "Müller", the hit list shows
// the demo customer, Enter takes it and the customer table stands on it.
// A text without hit is refused with "FALSCHE", Esc puts the table back.
// Headless and, where the Qt backend is built, under Qt (offscreen here, on
// an X server when QT_QPA_PLATFORM=xcb); the pictures are kept under
// screenshots/xsuche/.
#include <string>

#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

using XSucheMenue = MenueProgramm<>;

TEST_F(XSucheMenue, TheClerkFindsMuellerAmongTheCustomers) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    const int code = alsSachbearbeiter(
        // the table on its last customer; the search text, its hits, the take
        "{\"EVAL\", \"opendbf('QXKUNDE'), KUNDE->(DBGOTO(3)), nXs := KD_XSUCHE(), "
        "QxStrfile(STR(nXs, 2) + '|' + KUNDE->KNR + '|' + TRIM(KUNDE->NAME1) + '|' + ALIAS() + '|' + "
        "STR(n_lkey, 3), 'R:\\SHOT\\TREFFER.TXT', .F.)\"}, "
        "\"m\x81ller\", " + bildSchritt("XFIND") + ", 13, " + bildSchritt("XFIND_LISTE") + ", 13, "
        // no hit: refused, the text stays; Esc puts the table back
        "{\"EVAL\", \"KUNDE->(DBGOTO(2)), KD_XSUCHE(), QxStrfile(KUNDE->KNR + '|' + STR(n_lkey, 3), "
        "'R:\\SHOT\\OHNE.TXT', .F.)\"}, \"paris\", 13, 13, 27");
    EXPECT_EQ(code, 0) << output_;
    // the hook's 9, the demo's Müller (00001, cp850 0x81), the table
    // selected, the key reset
    EXPECT_EQ(read("SHOT/TREFFER.TXT"), " 9|00001|M\x81ller Maschinenbau GmbH|KUNDE|  0") << output_;
    EXPECT_EQ(read("SHOT/OHNE.TXT"), "00002|  0") << output_;
    for (const char* bild : {"XFIND", "XFIND_LISTE"}) {
      const std::string pruefung = read(std::string("SHOT/") + bild + ".TXT");
      EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << bild << ": " << pruefung;
    }
  }
  bilderBehalten("xsuche", {"XFIND", "XFIND_LISTE"});
}

}  // namespace
}  // namespace qx::fibu::test
