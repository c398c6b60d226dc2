// The exchange log check and the notes of the last runs.
#include "basics/filial/filpruef.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "basics/filial/filhilfe.h"
#include "basics/filial/filial_testutil.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/queue.h"
#include "platform/gui/window.h"
#include "platform/lang/dates.h"
#include "platform/lang/thread.h"

namespace qx::filial {
namespace {

using lang::Value;

// Runs the checks on the test tables with the clock held at a fixed moment, so that ages in hours
// and head lines can be compared literally.
class Pruefung : public test::FilialTables {
 protected:
  void SetUp() override {
    FilialTables::SetUp();
    // The former clock is remembered before the switch. uhr_ belongs to the fixture, so TearDown
    // must put the old one back before the object goes away.
    alt_ = &lang::clock();
    lang::setClock(&uhr_);  // 17.12.2026 10:30:00
  }
  void TearDown() override {
    lang::setClock(alt_);
    FilialTables::TearDown();
  }
  // Appends one log line. The order of the calls is the order of age for the check, which goes by
  // record number and not by DATUM and UHR.
  void zeile(const char* stelle, const char* art, const char* ok, const char* datum, const char* uhr,
             const char* antwort = "") {
    table::WorkArea& log = *table::areaByAlias("FILLOG");
    ASSERT_TRUE(log.append());
    log.put("GSTELLE", Value(stelle));
    log.put("EXP_IMP", Value(art));
    log.put("OK", Value(ok));
    log.put("DATUM", Value(datum));
    log.put("UHR", Value(uhr));
    log.put("ANTW_DATUM", Value(antwort));
    log.unlock();
  }
  // The exchange log emptied (zapped under exclusive use, opened shared again).
  void leeren() {
    closedbfAlias("FILLOG");
    // The last argument false opens the table exclusively, which zap needs; the area is then
    // closed and reopened shared, the way the check expects to find FILLOG.
    table::WorkArea* a = table::useArea(true, "DBFNTX", dataPath("QXFILLOG.DBF"), "FILLOG", false);
    ASSERT_NE(a, nullptr);
    a->zap();
    closedbfAlias("FILLOG");
    ASSERT_NE(table::useArea(true, "DBFNTX", dataPath("QXFILLOG.DBF"), "FILLOG", true), nullptr);
  }
  std::string bericht() {
    Fil_LogPruef();
    const std::string t = read("k/QX5/FIRMA1/QXFIL_PRUEF_ALL.LOG");
    // The head line itself starts with a line break, so the search begins at position 2 to find
    // the break that ends it, and 2 more characters skip that one.
    return t.substr(t.find("\r\n", 2) + 2);  // without the head line
  }
  // 37800 seconds after midnight, that is 10:30:00.
  lang::VirtualClock uhr_{10 * 3600 + 30 * 60, lang::stod("20261217")};
  lang::Clock* alt_ = nullptr;
};

// The log has no lines here, so neither an age nor an acknowledgement can be reported.
TEST_F(Pruefung, TheHeadLineAndNoFindings) {
  Fil_LogPruef();
  EXPECT_EQ(read("k/QX5/FIRMA1/QXFIL_PRUEF_ALL.LOG"), "\r\nPr\x81" "flauf am 17.12.2026/10:30:00\r\n Keine Fehler !");
}

TEST_F(Pruefung, AnExportThatAnImportFollowedWithoutAcknowledgementIsReported) {
  zeile("B1", "E", "J", "20261217", "08:00:00");
  zeile("B1", "I", "J", "20261217", "09:00:00");
  zeile("B2", "I", "J", "20261217", "08:00:00");
  zeile("B2", "E", "J", "20261217", "09:00:00");  // the export is the newest: nothing
  // Not finished (OK is blank), so the check passes over it although it was appended last.
  zeile("B2", "E", " ", "20261217", "07:00:00");
  // The counterpart appears with its field's padding, hence the gap before "vom".
  EXPECT_EQ(bericht(), "*FEHLER* Export B1         vom 17.12.2026/08:00:00 ohne Check-In\r\n");
}

// Each case gives export and import the same moment, so that the two limits can be told apart.
// 16.12. 04:00 is 30 hours back: above the default 24 for both, but below the 40 set for exports
// in the last case, while "viel" is no number and leaves the import limit at 24.
TEST_F(Pruefung, OldLastRunsAreReportedAfterTheirLimits) {
  const struct { const char* parameter; const char* datum; const char* uhr; const char* erwartet; } faelle[] = {
      {"", "20261216", "04:00:00",
       "*FEHLER*  Import B1         vom 16.12.2026/04:00:00 vor   30 Std.\r\n"
       "*ACHTUNG* Letzter Export B1         vom 16.12.2026/04:00:00 vor   30 Std.\r\n"},
      {"", "20261216", "10:59:00", " Keine Fehler !"},  // exactly 24 hours: minutes do not count
      {"PRUEF-MAX-IMPORT=\"viel\"\nPRUEF-MAX-EXPORT=40\n", "20261216", "04:00:00",
       "*FEHLER*  Import B1         vom 16.12.2026/04:00:00 vor   30 Std.\r\n"},
  };
  for (const auto& f : faelle) {
    definitionen(f.parameter);
    leeren();
    // Acknowledged, because the import appended next would otherwise add a missing Check-In
    // finding to the expected text.
    zeile("B1", "E", "J", f.datum, f.uhr, "20261216");
    zeile("B1", "I", "J", f.datum, f.uhr);
    // The newest line of all; if the kind were ignored, it would hide the old runs behind an age
    // of 0 hours.
    zeile("B1", "W", "J", "20261217", "10:00:00");  // neither import nor export
    EXPECT_EQ(bericht(), f.erwartet) << f.parameter << f.uhr;
  }
}

TEST_F(Pruefung, NotesOfTheLastRunsAndWhetherTheSetWasFetched) {
  setPublic("cp_datum", Value("17.12.2026"));
  Fil_LogPruef();
  // Without this the notes would be written under the name of an empty counterpart.
  table::areaByAlias("FILSYS")->goTo(1);  // the check leaves the table at its end
  FIL_LetzterExport_Import("EXPORT");
  FIL_LetzterExport_Import("IMPORT");
  EXPECT_EQ(read("k/QX5/FIRMA1/QXFIL_B1_EXPORT.LOG"), "Letzter EXPORT am 17.12.2026/10:30:00\r\n");
  EXPECT_EQ(read("k/QX5/FIRMA1/QXFIL_MELDUNG.LOG"),
            "Letzter EXPORT am 17.12.2026/10:30:00\r\nLetzter IMPORT am 17.12.2026/10:30:00\r\n"
            "\r\nPr\x81" "flauf am 17.12.2026/10:30:00\r\n Keine Fehler !");
  // No set has been written yet, which already counts as fetched. The empty file created next is
  // enough to turn the answer, since just its existence is asked.
  EXPECT_TRUE(Fil_Abgeholt());
  write("k/FIL/TRANS/B1/QXKENN.DBF", "");
  EXPECT_FALSE(Fil_Abgeholt());
}


// The log box on the main window: made once, at its place below right,
// fetched again only when the file's time changes, the window's area
// coloured 3 for "*FEHLER*" and 0 otherwise.
TEST_F(Pruefung, TheLogBoxFollowsTheFileAndColoursTheWindowForErrors) {
  test::PublicsKept box({"cLetzteFileTime", "oFilCrtBox", "oQXHaupt"});
  // This leftover must not keep the first call from fetching the text.
  setPublic("cLetzteFileTime", Value("10:00:00"));  // the hosting's watch uses the name too
  auto haupt = gui::test::make<gui::Dialog>("GuiDialog", {}, gui::test::xy(0, 0), gui::test::xy(800, 600));
  haupt->create();
  gui::GuiThread::current().setAppWindow(haupt);
  setPublic("oQXHaupt", haupt->self());
  const std::string datei = "K:\\QX5\\FIRMA1\\QXFIL_PRUEF_ALL.LOG";
  const std::filesystem::path nativ = native("k/QX5/FIRMA1/QXFIL_PRUEF_ALL.LOG");
  // Sets the file time explicitly, so that the three versions (seconds 0, 7 and 9) differ however
  // fast the test runs.
  auto schreiben = [&](const std::string& text, int sekunde) {
    write("k/QX5/FIRMA1/QXFIL_PRUEF_ALL.LOG", text);
    std::filesystem::last_write_time(nativ, std::filesystem::file_time_type(std::chrono::seconds(1800000000 + sekunde)));
  };
  // -1 stands for no numeric colour, so an area that was not coloured cannot pass as 0.
  auto flaeche = [&] { const Value c = haupt->drawingArea()->colorBG(); return c.isNumber() ? c.asInt() : -1; };
  schreiben("Pruefung\r\n*ACHTUNG* Letzter Export B1\r\n", 0);
  EXPECT_EQ(Fil_SichtLOG(datei, 300, 100), "");
  auto mle = std::dynamic_pointer_cast<gui::Mle>(gui::partOf(lang::getVariable("oFilCrtBox")));
  ASSERT_NE(mle, nullptr);
  const gui::Rect r = mle->rect();
  // Right edge 10 and lower edge 80 away from the window's: x = 490 and y = 420 in a window of 800
  // by 600.
  EXPECT_EQ(r.x, 800 - 300 - 10);
  EXPECT_EQ(r.y, 600 - 100 - 80);
  EXPECT_EQ(r.w, 300);
  EXPECT_EQ(mle->editBuffer(), "Pruefung\r\n*ACHTUNG* Letzter Export B1\r\n");
  EXPECT_EQ(flaeche(), 0) << "a warning is no error";
  // unchanged file: nothing fetched again
  mle->setEditBuffer("von Hand");
  // The text set by hand would be overwritten by a fetch, so its survival shows that the unchanged
  // time ended the call early.
  Fil_SichtLOG(datei, 300, 100);
  EXPECT_EQ(mle->editBuffer(), "von Hand");
  // a new time: fetched again, an error colours the window
  schreiben("Pruefung\r\n*FEHLER*  Import B1\r\n", 7);
  Fil_SichtLOG(datei, 300, 100);
  EXPECT_EQ(mle->editBuffer(), "Pruefung\r\n*FEHLER*  Import B1\r\n");
  EXPECT_EQ(flaeche(), 3);
  EXPECT_EQ(gui::partOf(lang::getVariable("oFilCrtBox")), mle) << "one box per program instance";
  // The colour must also go back once the error has left the file.
  schreiben(" Keine Fehler !", 9);
  Fil_SichtLOG(datei, 300, 100);
  EXPECT_EQ(flaeche(), 0);
  // The box goes before the window it stands on, and the window is withdrawn as application window
  // before it is destroyed.
  mle->destroy();
  gui::GuiThread::current().setAppWindow(nullptr);
  haupt->destroy();
}

}  // namespace
}  // namespace qx::filial
